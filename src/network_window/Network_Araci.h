#pragma once

#include "network_tool/Network_Commands.h"

#include <QObject>
#include <QStringList>
#include <memory>

class TFormFirmware;
class TFormNetworkMain;

// The network tool as the program uses it: the tool window with the firmware
// page docked into it, its dialogs, the service-mode code typed on the device
// list and the shortcuts to the desktop's network and firewall settings.
class TNetworkAraci : public QObject
{
    Q_OBJECT
public:
    explicit TNetworkAraci(QWidget* AParent = nullptr,
                           const TNetworkSettings& Settings = TNetworkSettings());
    ~TNetworkAraci() override;

    TFormNetworkMain& Form() const { return *FForm; }
    TFormFirmware& Firmware() const { return *FFirmware; }

    // The service-mode code in the stored-text scrambler's form: the setting
    // when one is kept in "Settings.ini", else the built-in default.
    static QString Servis_Kodu_Sifreli();
    // The characters typed on the device list since the tool was created.
    QString Yazilan() const { return FPassword; }

    // The desktop tools the two shortcuts start, first one found wins.
    QList<QStringList> Ag_Ayarlari_Araclari = {{QStringLiteral("nm-connection-editor")}};
    QList<QStringList> Guvenlik_Duvari_Araclari = {{QStringLiteral("firewall-config")}};
    // Starts the first installed tool of the list detached, with an argument
    // list and the caller's own rights; false with a message when none is there.
    bool Kisayol_Calistir(const QList<QStringList>& Araclar, const QString& Ne);

    void Parametre_Islemleri();
    void Sifre_Girisi();
    void Hakkinda();

protected:
    bool eventFilter(QObject* O, QEvent* E) override;

private:
    void Liste_Karakteri(QChar Key, bool& Handled);
    void Servis_Kodunu_Dene();
    void Firmware_Yerlestir();

    std::unique_ptr<TFormNetworkMain> FForm;
    std::unique_ptr<TFormFirmware> FFirmware;
    QString FPassword;
};
