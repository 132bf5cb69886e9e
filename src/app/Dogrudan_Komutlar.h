#pragma once

#include <QObject>
#include <functional>

class QAction;
class QLabel;
class QSlider;
class QWidget;
class TCihazPenceresi;
class TImageButton;
class TMainClass;
class TMDeviceLib;

// The main window's controls the direct commands work on.
struct TKomutDenetimleri
{
    TImageButton* Btn_StopSound = nullptr;
    TImageButton* Btn_PauseSound = nullptr;
    TImageButton* Btn_Get_Sound = nullptr;
    TImageButton* ImageButton_Role_Tetikle = nullptr;
    TImageButton* ImageButton_Zaman_Ayarla = nullptr;
    QAction* MenuItem_Time_Service = nullptr;
    QSlider* TrackBar_SoundLevel = nullptr;
    QLabel* Label_Ses_Seviyesi = nullptr;
    // Stops both sound-level timers, so a pending level send cannot overtake the switch.
    std::function<void()> Ses_Zamanlayicilarini_Durdur;
};

// The commands that act on the current device at once: stop, pause and resume, sound off and
// on, the relay, the clock dialog, and switching the system's network time synchronisation.
// The pause, sound and relay states start "playing", "on" and "off" with every start of the
// program (the device is never asked), and change only when the device carried the command out.
class TDogrudanKomutlar : public QObject
{
    Q_OBJECT
public:
    TDogrudanKomutlar(TCihazPenceresi& Pencere, TMainClass& Model, const TKomutDenetimleri& D,
                      QWidget* Sahip);

    void Btn_StopSoundClick();
    void Btn_PauseSoundClick();
    void Btn_Get_SoundClick();
    void ImageButton_Role_TetikleClick();
    void ImageButton_Zaman_AyarlaClick();
    void MenuItem_Time_ServiceClick();

    bool Duraklatildi() const { return FDuraklatildi; }
    bool Ses_Kapali() const { return FSes_Kapali; }
    bool Role_Acik() const { return FRole_Acik; }

private:
    TMDeviceLib& Lib() const;
    void Duraklat_Goster(bool Duraklatildi);
    void Ses_Goster(bool Kapali);
    void Role_Goster(bool Acik);
    // Stores the time-service flag; false (with the reason shown) when the database refused.
    bool Saat_Sunucu_Kaydet(bool Acik);

    TCihazPenceresi& FPencere;
    TMainClass& FModel;
    TKomutDenetimleri FD;
    QWidget* FSahip;
    bool FDuraklatildi = false;
    bool FSes_Kapali = false;
    bool FRole_Acik = false;
    bool FSaat_Servisi_Calisiyor = false;
};
