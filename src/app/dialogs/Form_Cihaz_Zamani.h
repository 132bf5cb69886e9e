#pragma once

#include "device/Devices_Lib.h"

#include <QDialog>
#include <functional>

class QPushButton;
class TEditDate;
class TMDeviceLib;
class TOrderInput;

// "Cihaz Zamanı": reads the current device's clock, and sets it from the two edits or from
// the PC's clock. Nothing is read when it opens; every write is followed by a read, so the
// edits show what the device keeps. Which clock commands carry the moment is the command
// library's business (it asks the device's version).
class TFormCihazZamani : public QDialog
{
    Q_OBJECT
public:
    TFormCihazZamani(TMDeviceLib& Lib, const TDevicesLib::TDeviceSocket& Socket,
                     QWidget* Parent = nullptr);

    TEditDate* Edit_Tarih;
    TOrderInput* Edit_Saat;
    QPushButton* Btn_Cihaz_Zamani_Oku;
    QPushButton* Btn_Cihaz_Zamani_Yaz;
    QPushButton* Btn_PC_Zamanini_Cihaza_Yaz;
    QPushButton* Btn_Tamam;

    void Btn_Cihaz_Zamani_OkuClick();
    void Btn_Cihaz_Zamani_YazClick();
    void Btn_PC_Zamanini_Cihaza_YazClick();

    // The moment the edits show: the date edit's day at the time edit's time of day.
    TDateTime Girilen_Zaman() const;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // Runs one button's work with the dialog disabled and the busy cursor on.
    void Islem(const std::function<void()>& Is);
    void Oku();
    void Yaz(const TDateTime& An);
    void Uyari(const QString& Mesaj);

    TMDeviceLib& FLib;
    TDevicesLib::TDeviceSocket FSocket;
};
