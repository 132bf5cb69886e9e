#pragma once

// A network device on UDP: answers searches, takes configuration writes and
// acknowledges them, logs resets, clock, address and factory messages, and in
// boot mode runs the bootloader and keeps the image written into it.

#include "netdevice_sim/Sim_Records.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>

class QUdpSocket;

namespace sim {

enum class ReplyKind
{
    Tag,
    FIFOPack
};

struct Faults
{
    int Drop_First = 0;              // replies swallowed before the first one goes out
    int Delay_Ms = 0;                // every reply goes out this much later
    bool Bad_Checksum = false;       // bootloader replies carry a wrong checksum
    bool Wrong_Command = false;      // bootloader replies name another command
    bool Wrong_Echo = false;         // block replies echo other bytes
    bool Ack_Other_MAC = false;      // a write is acknowledged with another MAC
    bool Ack_Without_OK = false;     // the acknowledgement lacks its "OK"
    bool No_Ack = false;             // a write is taken but never acknowledged
    bool Silent_After_Write = false; // after acknowledging a write it answers nothing
    int Boot_Quit_After = 0;         // > 0: the bootloader falls silent after this many blocks
};

class NetDeviceSim : public QObject
{
    Q_OBJECT
public:
    // Listens on the device port of each pair, on Address (any when null).
    NetDeviceSim(const QList<quint16>& Device_Ports, const QHostAddress& Address = QHostAddress(),
                 QObject* Parent = nullptr);
    ~NetDeviceSim() override;
    bool Is_Listening() const { return FListening; }

    DeviceConfig Config;
    ReplyKind Kind = ReplyKind::Tag;
    QByteArray Tag = "<GetC801>";
    int Length = 500;
    bool Panel = false;
    quint64 Key = 0;       // device password key of the scrambled records
    quint8 Prefix = 0x5A;  // prefix byte of scrambled replies
    int Extra_Replies = 0; // further copies of the search reply (other MACs)
    int Chunk_Bytes = 0;   // > 0: the search replies go out joined, cut into datagrams this long
    Faults Fault;

    // Bootloader.
    bool Boot_Mode = false;
    quint16 Boot_Port = 0; // > 0: the bootloader answers only frames that came to this port
    quint32 Chip_Id = 1768;
    quint32 Boot_Version = 0x0310;
    quint32 Boot_Date = 20210315;
    quint32 Boot_PCB = 7;
    QByteArray Image; // bytes written, from the first block address on
    quint32 Entry_Address = 0;
    bool Finished = false;
    QList<int> Commands; // bootloader commands in the order they came
    int MAM = -1;

    // Everything that came in, one line each ("GetConf", "SetConf <hex>",
    // "ResetAll <hex>", "Zaman <text>", "SetIP <hex>", "Yeniden <hex>",
    // "Boot <hex>", "Fabrika", "BootIP <hex>", and in boot mode one
    // "IAP <command> <from port>><to port>" for every bootloader frame).
    QStringList Log;
    QByteArray Last_Write; // record of the last configuration write, tags removed

private:
    void On_Ready();
    void Handle(QUdpSocket* s, const QByteArray& d, const QHostAddress& from, quint16 port);
    void Reply(QUdpSocket* s, const QByteArray& d, const QHostAddress& to, quint16 port);
    void Handle_Boot(QUdpSocket* s, const QByteArray& d, const QHostAddress& from, quint16 port);
    QByteArray Search_Reply(const DeviceConfig& c) const;

    QList<QUdpSocket*> FSockets;
    bool FListening = false;
    bool FSilent = false;
    int FDropped = 0;
    int FBlocks = 0;
};

} // namespace sim
