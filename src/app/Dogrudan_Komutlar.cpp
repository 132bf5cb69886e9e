/*
 * Runs the commands that act on the current device at once. The constructor binds each image
 * button to its handler, shows the starting states and ties the time-service menu item to the
 * stored flag. Each device handler opens a TCihazIslemi, whose scope does the rule's clean-up on
 * every exit. The handler runs the rule's presence check where it asks for one, then calls the
 * device library with the socket's source, port and device number. On success it updates the
 * picture through a _Goster helper; on failure it reports through Basarisiz with the library's
 * ResponseCmd. The time-service item changes the system setting first and stores the flag after
 * it, turning the system back when storing fails.
 */
#include "app/Dogrudan_Komutlar.h"

#include "app/Cihaz_Islemi.h"
#include "app/Resimler.h"
#include "app/Saat_Servisi.h"
#include "app/dialogs/Form_Cihaz_Zamani.h"
#include "controls/ImageButton.h"
#include "data/widgets/Main_Class.h"
#include "utility/widgets/kEkran.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QSlider>
#include <exception>

TDogrudanKomutlar::TDogrudanKomutlar(TCihazPenceresi& Pencere, TMainClass& Model,
                                     const TKomutDenetimleri& D, QWidget* Sahip)
    : QObject(Sahip), FPencere(Pencere), FModel(Model), FD(D), FSahip(Sahip)
{
    // Each button paired with the member it runs; the loop below gives every button the same click
    // wiring.
    const std::pair<TImageButton*, void (TDogrudanKomutlar::*)()> dugmeler[] = {
        {FD.Btn_StopSound, &TDogrudanKomutlar::Btn_StopSoundClick},
        {FD.Btn_PauseSound, &TDogrudanKomutlar::Btn_PauseSoundClick},
        {FD.Btn_Get_Sound, &TDogrudanKomutlar::Btn_Get_SoundClick},
        {FD.ImageButton_Role_Tetikle, &TDogrudanKomutlar::ImageButton_Role_TetikleClick},
        {FD.ImageButton_Zaman_Ayarla, &TDogrudanKomutlar::ImageButton_Zaman_AyarlaClick},
    };
    for (const auto& [dugme, isleyici] : dugmeler) {
        // The handler is called through the member pointer on this object, so the buttons must not
        // outlive it.
        dugme->OnClick = [this, isleyici](QObject*) { (this->*isleyici)(); };
        dugme->Loaded();
        dugme->setEnabled(true);
    }
    // The displayed states start as playing, sound on and relay off; each helper sets both the
    // flag and the picture.
    Duraklat_Goster(false);
    Ses_Goster(false);
    Role_Goster(false);

    FD.MenuItem_Time_Service->setCheckable(true);
    // The tick starts from the stored flag, not from what the system currently does.
    FD.MenuItem_Time_Service->setChecked(FModel.DB.Settings.Saat_Sunucu);
    FD.MenuItem_Time_Service->setEnabled(true);
    connect(FD.MenuItem_Time_Service, &QAction::triggered, this,
            &TDogrudanKomutlar::MenuItem_Time_ServiceClick);
}

TMDeviceLib& TDogrudanKomutlar::Lib() const
{
    return *FModel.DeviceLib.FMDeviceLib();
}

// The button shows the action of the next click: when paused it carries the play picture and
// "Yürüt", otherwise the pause picture.
void TDogrudanKomutlar::Duraklat_Goster(bool Duraklatildi)
{
    FDuraklatildi = Duraklatildi;
    FD.Btn_PauseSound->SetPicture(Duraklatildi ? kResimler::Yurut() : kResimler::Duraklat());
    FD.Btn_PauseSound->setToolTip(Duraklatildi ? QStringLiteral("   Yürüt   ")
                                               : QStringLiteral("   Duraklat   "));
}

void TDogrudanKomutlar::Ses_Goster(bool Kapali)
{
    FSes_Kapali = Kapali;
    FD.Btn_Get_Sound->SetPicture(Kapali ? kResimler::Ses_Kapali() : kResimler::Ses_Acik());
    FD.Btn_Get_Sound->setToolTip(Kapali ? QStringLiteral("   Sesi Aç   ")
                                        : QStringLiteral("   Sesi Kapat   "));
    // The slider is disabled while the sound is off, so a level move cannot send a level while the
    // device is silenced.
    FD.TrackBar_SoundLevel->setEnabled(!Kapali);
}

void TDogrudanKomutlar::Role_Goster(bool Acik)
{
    FRole_Acik = Acik;
    FD.ImageButton_Role_Tetikle->SetPicture(Acik ? kResimler::Role_Acik() : kResimler::Role());
}

void TDogrudanKomutlar::Btn_StopSoundClick()
{
    TCihazIslemi islem(FPencere, TCihazIslemiTuru::Durdur);
    if (!islem.Denetle())
        return;
    const auto& s = FModel.Socket;
    // The pause flag is not touched here, so after a stop the pause button still shows what it
    // showed before.
    if (!Lib().StopSound(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value)))
        islem.Basarisiz(QStringLiteral("Çalma durdurulamadı!"), Lib().ResponseCmd());
}

void TDogrudanKomutlar::Btn_PauseSoundClick()
{
    TCihazIslemi islem(FPencere, TCihazIslemiTuru::Duraklat);
    if (!islem.Denetle())
        return;
    const auto& s = FModel.Socket;
    const quint32 port = quint32(s.Port.Value), no = quint32(s.Device_Num.Value);
    // FDuraklatildi chooses the command. The flag and picture change only when the device accepted
    // it, so a failed pause leaves the next click trying to pause again.
    if (!FDuraklatildi) {
        if (Lib().PauseSound(s.Source, port, no))
            Duraklat_Goster(true);
        else
            islem.Basarisiz(QStringLiteral("Çalma duraklatılamadı!"), Lib().ResponseCmd());
    } else {
        if (Lib().ResumeSound(s.Source, port, no))
            Duraklat_Goster(false);
        else
            islem.Basarisiz(QStringLiteral("Çalma sürdürülemedi!"), Lib().ResponseCmd());
    }
}

void TDogrudanKomutlar::Btn_Get_SoundClick()
{
    TCihazIslemi islem(FPencere, TCihazIslemiTuru::Ses_Ac_Kapa);
    // Whether a device is configured is passed in, so a rule that needs a configured device
    // refuses without asking the device.
    if (!islem.Denetle(!FModel.Devices.IsEmpty()))
        return;
    // Pending level timers are stopped and queued events run before switching, so a delayed
    // volatile or stored send cannot reach the device after this command.
    FD.Ses_Zamanlayicilarini_Durdur();
    QCoreApplication::processEvents();
    const auto& s = FModel.Socket;
    const quint32 port = quint32(s.Port.Value), no = quint32(s.Device_Num.Value);
    const int en_fazla = FD.TrackBar_SoundLevel->maximum();
    if (!FSes_Kapali) {
        // Silenced at once, but not stored: the device keeps its level for switching back on.
        if (!Lib().VolatileSound(s.Source, port, no, quint32(en_fazla - en_fazla))) {
            islem.Basarisiz(QStringLiteral("Ses kapatılamadı!"), Lib().ResponseCmd());
            return;
        }
        Ses_Goster(true);
        return;
    }
    // The slider runs upside down, so the device level is maximum minus position: with maximum
    // 1024 and position 824 the level sent is 200.
    const int seviye = en_fazla - FD.TrackBar_SoundLevel->value();
    if (!Lib().SetSound(s.Source, port, no, quint32(seviye))) {
        islem.Basarisiz(QStringLiteral("Ses açılamadı!"), Lib().ResponseCmd());
        return;
    }
    Ses_Goster(false);
    FD.Label_Ses_Seviyesi->setText(QString::number(seviye));
    // Only the first device's stored level is updated, and only after the device accepted the new
    // level.
    FModel.Devices[0]->Sound_Level = seviye;
    // A failed save leaves the device on and the window showing sound on; only the stored level is
    // lost, and the error is shown.
    try {
        FModel.DB.Save_DevicesList(FModel.Devices);
    } catch (const std::exception& e) {
        FPencere.Hata(QStringLiteral("Ses seviyesi kaydedilemedi: ") + QString::fromUtf8(e.what()));
    }
}

void TDogrudanKomutlar::ImageButton_Role_TetikleClick()
{
    // No presence check is asked here; the operation's scope still applies the rest of the Role
    // rule when it ends.
    TCihazIslemi islem(FPencere, TCihazIslemiTuru::Role);
    // The command asks for the opposite of the displayed state, and the display follows only when
    // the device accepted it.
    const bool ac = !FRole_Acik;
    const auto& s = FModel.Socket;
    if (Lib().Trigger_Relay(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value), ac)) {
        Role_Goster(ac);
        return;
    }
    islem.Basarisiz(ac ? QStringLiteral("Amphi açılamadı!") : QStringLiteral("Amphi kapatılamadı!"),
                    Lib().ResponseCmd());
}

void TDogrudanKomutlar::ImageButton_Zaman_AyarlaClick()
{
    // A modal dialog working on the same library and socket; nothing here depends on its result.
    TFormCihazZamani form(Lib(), FModel.Socket, FSahip);
    form.exec();
}

bool TDogrudanKomutlar::Saat_Sunucu_Kaydet(bool Acik)
{
    TVeritabani& db = FModel.DB;
    // The previous value is kept so the in-memory flag can be restored when the database throws.
    const bool onceki = db.Settings.Saat_Sunucu;
    db.Settings.Saat_Sunucu = Acik;
    try {
        // Saving and then reloading makes the return value reflect what the database actually
        // holds. A reload that reads back a different value returns false with no message.
        db.SaveSettings(true);
        db.LoadSettings(true);
        return db.Settings.Saat_Sunucu == Acik;
    } catch (const std::exception& e) {
        db.Settings.Saat_Sunucu = onceki;
        FPencere.Hata(QStringLiteral("Otomatik saat güncelleme ayarı kaydedilemedi: ") +
                      QString::fromUtf8(e.what()));
        return false;
    }
}

void TDogrudanKomutlar::MenuItem_Time_ServiceClick()
{
    QAction* oge = FD.MenuItem_Time_Service;
    const bool acik = FModel.DB.Settings.Saat_Sunucu;
    // The item ticks itself when chosen; the mark follows the stored flag, which changes only
    // once the helper reports that the system's setting changed.
    oge->setChecked(acik);
    // Guards against a second click while the helper runs, since the item stays enabled and events
    // may be processed meanwhile.
    if (FSaat_Servisi_Calisiyor)
        return;
    FSaat_Servisi_Calisiyor = true;
    kEkran::Kum_Saati();
    // On every exit the cursor returns, the tick mark is set from the stored flag (changed only on
    // full success), and the guard is cleared.
    const auto son = qScopeGuard([&] {
        kEkran::Normal_Imlec();
        oge->setChecked(FModel.DB.Settings.Saat_Sunucu);
        FSaat_Servisi_Calisiyor = false;
    });

    const QString konum = FModel.DB.Settings.Program_Konumu;
    // The system is asked for the opposite of the stored flag: when it is on, the click turns the
    // service off.
    const kSaatServisi::TSonuc sonuc = kSaatServisi::Ayarla(konum, !acik);
    if (!sonuc.Basarili) {
        FPencere.Hata((acik ? QStringLiteral("Otomatik saat güncelleme kapatılamadı!\n")
                            : QStringLiteral("Otomatik saat güncelleme açılamadı!\n")) +
                      sonuc.Neden);
        return;
    }
    if (!Saat_Sunucu_Kaydet(!acik))
        // What is stored is what the system does: the change is taken back.
        kSaatServisi::Ayarla(konum, acik);
}
