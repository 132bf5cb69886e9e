#pragma once

#include "device/Wave_Header.h"
#include "utility/DateTime.h"
#include "utility/TList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QEventLoop;
class QIODevice;
class QObject;
class TAHaberlesme;
class TLinkClock;

// The device command library: one operation per device command. Every
// operation takes the device's address first (an IPv4 address or a serial
// port name, the TCP port or baud rate, the device number) and returns
// whether the device carried it out; the reason for a failure is left in
// ResponseCmd. There is no queue: while an exchange runs every new command is
// refused without sending, with Hat_Mesgul as its result.
class TMDeviceLib
{
public:
    // Size and free space of the device's storage card, in kilobytes.
    class TDiskInfo
    {
    public:
        enum TDiskInfoConvertType
        {
            ctAll,
            ctBytes,
            ctKB,
            ctMB,
            ctGB
        };

        quint64 DiskSize = 0;
        quint64 DiskSpace = 0;

        // Value in bytes with two decimals and its unit.
        static QString ToString(quint64 Value, TDiskInfoConvertType ConvertType,
                                bool Kesiri_Tamamla);
        QString StrDiskSize() const;
        QString StrDiskSpace() const;
    };

    struct TFileInfo
    {
        QString FileName;
        qint64 FileSize = 0;
        quint32 SamplesPerSec = 0;
        TDateTime PlayTime; // playing time as a time of day
    };

    // A file on the PC or on the device.
    class TSendFile
    {
    public:
        bool Cancel = false;
        int Index = 0;
        QString FileName;
        qint64 FileSize = 0;
        TDateTime PlayTime; // playing time as a time of day
        quint32 SamplesPerSec = 0;
    };

    class TFileList : public TList<TSendFile>
    {
    };

    using TPlayList = TWavePlayList;
    using TTimeList = TWavePlayList;

    // Progress of a list-file upload; the callback may replace the block about
    // to be sent or set Abort.
    using TEventSendFile = std::function<void(TMDeviceLib* Sender, int Max, int Pos,
                                              QByteArray& SendBuf, bool Complete, bool& Abort)>;
    using TEventSendFiles =
        std::function<void(TMDeviceLib* Sender, int Max, int Pos, const QString& FileName,
                           bool Complete, bool& Abort)>;
    using TEventDeleteFiles = TEventSendFiles;

    // Tells a stop request's maker when the wait it ended has ended, off the
    // thread that waits. It sleeps until a request or the library's end
    // wakes it.
    class TMainThread : public QThread
    {
    public:
        explicit TMainThread(TMDeviceLib* Owner);
        // Asks for a stop. Islem_Stop turns true once it is served, and then
        // Bekleyen (when given) is told to quit, by an event on its thread.
        void Stop_Process(QEventLoop* Bekleyen = nullptr);
        // Forgets the loop given to Stop_Process, before it goes away.
        void Bekleyeni_Birak();
        // For a thread without an event loop: sleeps until the request is
        // served or Ms ms have passed.
        void Sunulmasini_Bekle(int Ms);
        // The library's end: the worker ends at once, also while it waits
        // for a link's wait to end.
        void Bitir();

        std::atomic<bool> Islem_Stop{false};
        TMDeviceLib* DeviceLib;

    protected:
        void run() override;

    private:
        std::mutex FKilit;
        std::condition_variable FUyandir;
        bool FIslemi_Durdur = false;
        std::atomic<bool> Kanal_Stop{false};
        QEventLoop* FBekleyen = nullptr;
    };

    // The devices' version from which the combined clock commands and the
    // newer list-file layout exist.
    static constexpr int Yeni_Surum = 370;

    // Sizes of the command-158 block and the command-156 chunk.
    static constexpr int Liste_Blok_Verisi = 7867;
    static constexpr int Dosya_Parcasi = 8000;
    static constexpr int Dosya_Adi_Alani = 128;

    explicit TMDeviceLib(TLinkClock* Clock = nullptr);
    ~TMDeviceLib();
    TMDeviceLib(const TMDeviceLib&) = delete;
    TMDeviceLib& operator=(const TMDeviceLib&) = delete;

    TAHaberlesme* Haberlesme() const { return FHaberlesme.get(); }

    // While it lives, each command of the library gives up once one connect time-out
    // (CommCore_Const::Zaman_Asimi) has passed on the link's clock, and fails as a time-out
    // (code 3), whatever connect or reply the link would still wait for. For a device that
    // has just let a reply or a connect time out: a connect it takes late and a reply it then
    // withholds would each wait their own time-out.
    class TKisa_Bekleyis
    {
    public:
        explicit TKisa_Bekleyis(TMDeviceLib& Lib);
        ~TKisa_Bekleyis();
        TKisa_Bekleyis(const TKisa_Bekleyis&) = delete;
        TKisa_Bekleyis& operator=(const TKisa_Bekleyis&) = delete;

    private:
        TMDeviceLib& FLib;
        int FOnceki;
    };

    // Several commands that a stop request ends as one call (an upload's "İptal"). Every
    // operation of the library is such a call by itself; this one spans what its caller does
    // while it lives. A stop request (Durdur, StopProcess) made at any moment of a call, from
    // any thread, ends the wait that runs, a connect's or a reply's, at once, and the
    // operations of several steps take no further step. From then on the device is asked once
    // more only, for one connect time-out at most (the upload's end of file): a device that
    // answers is asked as before, while one that lets that go by, or whose answer is stopped
    // as well, is asked nothing more, and each further command of the call fails at once as a
    // time-out (code 3). A device that has stopped answering would otherwise cost each
    // remaining step a time-out of its own. A request made before a call or after it does
    // nothing to it.
    class TDurdurulabilir
    {
    public:
        explicit TDurdurulabilir(TMDeviceLib& Lib);
        ~TDurdurulabilir();
        TDurdurulabilir(const TDurdurulabilir&) = delete;
        TDurdurulabilir& operator=(const TDurdurulabilir&) = delete;

        // Whether a stop request came while it lived.
        bool Durduruldu() const;

    private:
        friend class TMDeviceLib;
        // An operation of the library itself: Durdur reaches it only inside a caller's.
        TDurdurulabilir(TMDeviceLib& Lib, bool Operatore_Acik);
        TMDeviceLib& FLib;
        bool FOnceki_Acik;
        // The link's count of stop requests when it began.
        quint64 FBaslangic = 0;
    };
    // The operator's stop of the call a caller's TDurdurulabilir holds. Without one it does
    // nothing: a stop that no such call takes must not end the wait of a later command.
    void Durdur();
    // The result code of a command the device did not answer: its reply or its connect
    // timed out, or no connect was taken. The device may be gone.
    static bool Yanit_Vermedi(quint8 Kod) { return Kod == 3 || Kod == 5; }

    bool IsBusy() const;
    // Whether the worker has served the last stop request (StopProcess gives up waiting for
    // it after a grace period and returns all the same).
    bool StopServed() const;
    bool Send_Bytes(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                    const QByteArray& Data, int TimeOut, bool Yanit_Verisini_Ayir,
                    bool Baglantiyi_Kapat = false);
    bool Send_Bytes_For_LCD(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                            quint8 a, quint8 b, quint8 c, quint8 d, const QByteArray& Text,
                            int TimeOut, bool Yanit_Verisini_Ayir);
    quint8 ResponseCmd() const;
    // The last command failed with code 8 (the connection ended before its
    // reply) and it changes the device: the device may have carried it out.
    bool Uygulanmis_Olabilir() const;
    QByteArray ResponseData() const;
    quint32 ResponseSize() const;

    static void SetTimeOut(int TimeOut);
    static bool COM_Port_mu(const QString& Source);
    QString Port_Name() const;
    static quint8 Checksum_Hesapla(const QByteArray& Value, quint32 Len);
    static QByteArray Paket_Hazirla(quint32 Device_Num, quint8 Cmd, const QByteArray& Data);
    static QString LibVersion();

    // The name field of the protocol: 128 ANSI bytes, cut or padded with zeros.
    static QByteArray Dosya_Adi_Alani_Hazirla(const QString& FileName);
    // The name a file gets on the card: the name field of its trimmed name without folder.
    // Two names name the same device file exactly when these are equal.
    static QByteArray Cihazdaki_Ad(const QString& FileName);
    // The name without its folder; both kinds of slash and a drive colon count.
    static QString Klasorsuz_Ad(const QString& FileName);
    // How many bytes of the name field a file's name on the card takes in the
    // device's code page; more than Dosya_Adi_Alani would be cut short.
    static int Ad_Bayt_Sayisi(const QString& FileName);
    // The digits of a version text as a number; false when it has none (or too
    // many to be one).
    static bool Surum_Numarasi(const QString& Version, int& Numara);
    // Whether the clock commands carry the moment: they send the year as two
    // digits, so only 01.01.2000 00:00:00 up to the end of 2099 arrives as it is
    // meant. The date-writing commands refuse any other moment without sending.
    static bool Saat_Tasinabilir(const TDateTime& Zaman);

    // --- single commands ---------------------------------------------------------
    bool Send_Cmd_OK(const QString& Source, quint32 Cihaz_No);
    bool Stop_Process(const QString& Source, quint32 Port, quint32 Device_Num);
    // A stop request for the running call, from any thread or timer (TDurdurulabilir tells
    // what it does to the call). From another thread it returns once the wait it ended has
    // ended; on the call's own thread at once.
    bool StopProcess();
    bool Device_Num_Change(const QString& Source, quint32 Port, quint32 Device_Num,
                           quint32 Device_Id, quint32 New_Device_Num);
    bool Device_Control(const QString& Source, quint32 Port, quint32 Device_Num);
    bool Write_Date(const QString& Source, quint32 Port, quint32 Device_Num, const TDateTime& Date);
    bool Read_Date(const QString& Source, quint32 Port, quint32 Device_Num, TDateTime& Date);
    bool Write_Time(const QString& Source, quint32 Port, quint32 Device_Num, const TDateTime& Time);
    bool Read_Time(const QString& Source, quint32 Port, quint32 Device_Num, TDateTime& Time);
    bool Write_DateTime(const QString& Source, quint32 Port, quint32 Device_Num,
                        const TDateTime& Date);
    bool Read_DateTime(const QString& Source, quint32 Port, quint32 Device_Num, TDateTime& Date);
    bool Write_Baudrate(const QString& Source, quint32 Port, quint32 Device_Num, quint32 Baudrate);
    bool Read_Baudrate(const QString& Source, quint32 Port, quint32 Device_Num, quint32& Baudrate);
    bool Read_Device_Name(const QString& Source, quint32 Port, quint32 Device_Num,
                          QString& Device_Name);
    bool Read_Device_Type(const QString& Source, quint32 Port, quint32 Device_Num,
                          QString& Device_Type);
    bool Read_Device_Version(const QString& Source, quint32 Port, quint32 Device_Num,
                             QString& Version);
    bool Read_Device_Serial_Number(const QString& Source, quint32 Port, quint32 Device_Num,
                                   QString& Serial_Number);
    bool Write_Device_Name(const QString& Source, quint32 Port, quint32 Device_Num,
                           const QString& Device_Name);
    bool Manufacture_Settings(const QString& Source, quint32 Port, quint32 Device_Num);
    bool Write_Daylight_Saving_Time(const QString& Source, quint32 Port, quint32 Device_Num,
                                    bool Enable);
    bool Read_Daylight_Saving_Time(const QString& Source, quint32 Port, quint32 Device_Num,
                                   bool& Enable);
    bool Reset(const QString& Source, quint32 Port, quint32 Device_Num);
    bool PlaySound(const QString& Source, quint32 Port, quint32 Device_Num,
                   const QString& FileName);
    bool StopSound(const QString& Source, quint32 Port, quint32 Device_Num);
    bool PauseSound(const QString& Source, quint32 Port, quint32 Device_Num);
    bool ResumeSound(const QString& Source, quint32 Port, quint32 Device_Num);
    bool VolatileSound(const QString& Source, quint32 Port, quint32 Device_Num, quint32 SoundLevel);
    bool SetSound(const QString& Source, quint32 Port, quint32 Device_Num, quint32 SoundLevel);
    bool GetSound(const QString& Source, quint32 Port, quint32 Device_Num, quint32& SoundLevel);
    bool GetDiskInfo(const QString& Source, quint32 Port, quint32 Device_Num, TDiskInfo& Disk_Info);
    bool WaitPlay(const QString& Source, quint32 Port, quint32 Device_Num, bool AWait);
    bool Trigger_Relay(const QString& Source, quint32 Port, quint32 Device_Num, bool Trigger);
    bool Write_PlayList_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                               bool Enable);
    bool Read_PlayList_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                              bool& Enable);
    bool Write_PlayList_Random_Access_Status(const QString& Source, quint32 Port,
                                             quint32 Device_Num, bool Enable);
    bool Read_PlayList_Random_Access_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                                            bool& Enable);
    bool FirstPlay(const QString& Source, quint32 Port, quint32 Device_Num);
    bool PriorPlay(const QString& Source, quint32 Port, quint32 Device_Num);
    bool NextPlay(const QString& Source, quint32 Port, quint32 Device_Num);
    bool LastPlay(const QString& Source, quint32 Port, quint32 Device_Num);
    bool Write_TimeList_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                               bool Enable);
    bool Read_TimeList_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                              bool& Enable);

    // --- files (MDevice_Files.cpp) ----------------------------------------------------
    bool SendFile(const QString& Source, quint32 Port, quint32 Device_Num, const QString& FileName,
                  QIODevice& AStream, const TEventSendFile& EventProc);
    bool SendPlayList(const QString& Source, quint32 Port, quint32 Device_Num,
                      const QString& PlayList_FileName, const TPlayList& APlayList,
                      const TEventSendFile& EventProc);
    bool SendTimeList(const QString& Source, quint32 Port, quint32 Device_Num,
                      const QString& TimeList_FileName, const TTimeList& ATimeList,
                      const TEventSendFile& EventProc);
    bool SendFiles(const QString& Source, quint32 Port, quint32 Device_Num,
                   const TFileList& FileList, const TEventSendFiles& EventProc);
    // Refused, when given, receives the indices of the items the device did
    // not delete, so that the caller can keep them.
    bool DeleteFiles(const QString& Source, quint32 Port, quint32 Device_Num,
                     const TFileList& FileList, const TEventDeleteFiles& EventProc,
                     QList<qint64>* Refused = nullptr);
    bool LoadFiles(const QString& Source, quint32 Port, quint32 Device_Num, TFileList& FileList);
    bool GetFileInfo(const QString& Source, quint32 Port, quint32 Device_Num,
                     const QString& FileName, TFileInfo& File_Info);

    // The result code left when a list file could not be built because a name
    // does not fit its field; nothing was sent.
    static constexpr quint8 Ad_Sigmiyor = 200;
    // The result code left when a file on the PC is empty or cannot be read;
    // nothing of it was sent.
    static constexpr quint8 Dosya_Okunamadi = 201;
    // The result code left when the link was busy with another exchange and a
    // command or a step was therefore not sent.
    static constexpr quint8 Hat_Mesgul = 202;
    // The result code of a wait that a stop request ended, also left for a step of an
    // operation that a stop made it leave untaken.
    static constexpr quint8 Durduruldu_Kodu = 8;

private:
    bool Yaz(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
             const QByteArray& Data = {}, int TimeOut = -1);
    // A read succeeds only when the reply holds at least En_Az bytes, so that
    // no decoder reads past what came.
    bool Oku(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd, int En_Az,
             const QByteArray& Data = {}, int TimeOut = -1);
    bool Oku_Yazi(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                  QString& Text);
    bool Oku_Mantiksal(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                       bool& Value);
    bool Yeni_Surum_mu(const QString& Source, quint32 Port, quint32 Device_Num, bool& Yeni);
    // The link's clock, on which the time since an operation began is measured.
    qint64 Simdi_MSec() const;
    // Sets FSon_Komut and the busy flag around one exchange of the link.
    bool Degisim(quint8 Cmd, const std::function<bool()>& Gonder);
    // The operation `Cagri` was stopped: true, with the code of a stopped wait (8) left as the
    // result of the step it does not take.
    bool Durdurulduysa_Kes(const TDurdurulabilir& Cagri);
    // Takes the stop requests the call has not taken yet: the next command is then the
    // question whether the device is still there (unless the device has already let the
    // question go by).
    void Durdurmalari_Al();
    // While another exchange holds the link a command is not sent: true, with Hat_Mesgul left
    // as the refused command's result and nothing of the running exchange touched.
    bool Mesgulse_Reddet();
    // Sends clock command 52, 54 or 68 carrying the moment `An` gives when
    // asked, which is right before each sending.
    bool Saat_Komutu(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                     const std::function<TDateTime()>& An);
    bool Liste_Gonder(const QString& Source, quint32 Port, quint32 Device_Num,
                      const QString& FileName, const TWavePlayList& AList,
                      const TEventSendFile& EventProc);
    void Sonuc_Kodu(quint8 Code) { FOzel_Sonuc = Code; }
    // The command of the last exchange.
    quint8 FSon_Komut = 0;

    std::unique_ptr<TAHaberlesme> FHaberlesme;
    std::unique_ptr<TMainThread> FMainThread;
    int FOzel_Sonuc = -1; // a result of our own, set when nothing was sent
    // The longest an exchange may last (ms, link clock) while a TKisa_Bekleyis lives; 0 for
    // no bound of our own. It is the link's time bound, not a stop.
    int FAzami_Bekleyis = 0;
    // Where an operation the operator may stop stands (TDurdurulabilir).
    enum class TDurma : quint8
    {
        Yok,      // not stopped
        Istendi,  // stopped: the next command is the one more question
        Yanitli,  // the device answered after the stop
        Yanitsiz, // it did not: nothing more goes out
    };
    TDurma FDurma = TDurma::Yok;
    // A caller's TDurdurulabilir lives: Durdur has a call to stop.
    bool FDurdurulabilir = false;
};
