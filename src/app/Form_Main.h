#pragma once

#include "app/Cihaz_Islemi.h"
#include "controls/GradPanel.h"
#include "device/MDevice_Lib.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAbstractScrollArea;
class QAction;
class QMenu;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;

class TImageButton;
class TKvnGifImage;
class TMainClass;
class TDosyaSayfasi;
class TPlayListSayfasi;

// The program's main window: the frame around the operator's pages, the
// panels of direct device commands, the announcement bar, the sound-level
// slider, the progress and wait panels and the menu. The pages reach the
// current device through the helpers below, which every device operation of
// the window shares.
class TFormMain : public QMainWindow, public TCihazPenceresi
{
    Q_OBJECT
public:
    // Builds the window over the model and shows it at once; its first show
    // starts the one-time fill.
    explicit TFormMain(TMainClass& Model, QWidget* AParent = nullptr);
    ~TFormMain() override;

    TMainClass& Model() const { return FModel; }
    TMDeviceLib& DeviceLib() const;

    // TCihazPenceresi
    void SetForm(bool AEnable) override;
    bool DeviceControl(bool KumSaati) override;
    bool WaitPlay(bool AWait) override;
    void Uyari(const QString& Mesaj) override;

    bool PlayListEnable(bool AEnable);
    bool TimeListEnable(bool AEnable);
    // Plays a file of the device's card; a refusal is reported.
    void Dosya_Yurut(const QString& Dosya_Adi);
    // The slider's maximum minus Value: turns a position into a sound level and back.
    int ConvertToSoundLevel(int Value) const;

    // Progress of a transfer. A transfer starts with Aktarim_Baslat, which
    // clears an earlier abort and names what is sent in the progress panel.
    void Aktarim_Baslat(const QString& Dosya_Etiketi);
    void OnSendFile(TMDeviceLib* Sender, int AMax, int APos, QByteArray& SendBuf, bool Complete,
                    bool& Abort);
    void OnSendFiles(TMDeviceLib* Sender, int AMax, int APos, const QString& FileName,
                     bool Complete, bool& Abort);
    TMDeviceLib::TEventSendFile SendFile_Olayi();
    TMDeviceLib::TEventSendFiles SendFiles_Olayi();
    void Panel_Progress_Ortala(QWidget* APanel);

    // The wait panel: centred, Genislik pixels wide, with its message and its animation running.
    void Bekle_Goster(const QString& Mesaj, int Genislik);
    void Bekle_Gizle();
    // The labels of the wait and progress panels.
    QList<QLabel*> Bekleme_Etiketleri() const;

    // Controls the tests and the pages look at.
    TGradPanel* Panel_Ust() const { return FPanel_Ust; }
    TGradPanel* Panel_Left() const { return FPanel_Left; }
    QTabWidget* PageControl1() const { return FPageControl1; }
    QWidget* Panel_Progress() const { return FPanel_Progress; }
    QWidget* Panel_Bekle() const { return FPanel_Bekle; }
    QWidget* Panel_Anonslar() const { return FPanel_Anonslar; }
    QSlider* TrackBar_SoundLevel() const { return FTrackBar_SoundLevel; }
    QLabel* Label_Ses_Seviyesi() const { return FLabel_Ses_Seviyesi; }
    QTimer* Timer_VolatileSoundLevel() const { return FTimer_VolatileSoundLevel; }
    QTimer* Timer_SetSoundLevel() const { return FTimer_SetSoundLevel; }
    QPushButton* Btn_Abort_Send_Files() const { return FBtn_Abort_Send_Files; }
    TPlayListSayfasi* PlayList_Sayfasi() const { return FPlayList_Sayfasi; }
    TDosyaSayfasi* Dosya_Sayfasi() const { return FDosya_Sayfasi; }
    // True once the one-time fill after the first show has run.
    bool Dolduruldu() const { return FDolduruldu; }

    static QString Web_Adresi();

signals:
    // The one-time fill has run.
    void Ilk_Doldurma_Bitti();
    // The window was closed; the program ends with it.
    void Kapandi();

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void Olustur_Menu();
    void Olustur_Ust_Panel();
    void Olustur_Sol_Panel();
    void Olustur_Sayfalar();
    void Olustur_Ilerleme_Paneli();
    void Olustur_Bekleme_Paneli();

    void Timer_FormShowTimer();
    void Anonslari_Yukle();
    void TrackBar_SoundLevelChange();
    void Timer_VolatileSoundLevelTimer();
    void Timer_SetSoundLevelTimer();
    void Ses_Zamanlayicilarini_Durdur();
    void Ilerleme(int AMax, int APos, bool Complete, bool& Abort);
    // Widens the panel to fit its texts, at least to Genislik; true when its width changed.
    static bool Metne_Sigdir(QWidget* APanel, int Genislik);

    void MenuItem_DB_SettingsClick();
    void MenuItem_Password_PasswordClick();
    void MenuItem_WebHostClick();

    TMainClass& FModel;
    bool FAbortSendFiles = false;
    bool FDolduruldu = false;
    bool FSesOlayiBagli = true;

    TGradPanel* FPanel_Ust = nullptr;
    TGradPanel* FPanel_Left = nullptr;
    QWidget* FPanel_Body = nullptr;
    QWidget* FPanel_Anonslar = nullptr;
    TImageButton* FImageButton_Kapat = nullptr;
    TImageButton* FImageButton_Role_Tetikle = nullptr;
    TImageButton* FImageButton_Zaman_Ayarla = nullptr;
    TImageButton* FBtn_StopSound = nullptr;
    TImageButton* FBtn_PauseSound = nullptr;
    TImageButton* FBtn_Get_Sound = nullptr;
    QSlider* FTrackBar_SoundLevel = nullptr;
    QLabel* FLabel_Ses_Seviyesi = nullptr;
    QTabWidget* FPageControl1 = nullptr;
    TPlayListSayfasi* FPlayList_Sayfasi = nullptr;
    TDosyaSayfasi* FDosya_Sayfasi = nullptr;

    QWidget* FPanel_Progress = nullptr;
    QProgressBar* FProgress = nullptr;
    QPushButton* FBtn_Abort_Send_Files = nullptr;
    QLabel* FLabel_Progress_Percent = nullptr;
    QLabel* FLabel_FileName = nullptr;
    QLabel* FLabel_Progress = nullptr;

    QWidget* FPanel_Bekle = nullptr;
    TKvnGifImage* FGifImage_Bekle = nullptr;
    QLabel* FLabel_Mesaj = nullptr;

    QAction* FMenuItem_Time_Service = nullptr;

    QTimer* FTimer_FormShow = nullptr;
    QTimer* FTimer_VolatileSoundLevel = nullptr;
    QTimer* FTimer_SetSoundLevel = nullptr;
};

// A picture button of the window with its hint; the objectName is the control's name.
TImageButton* Resim_Dugmesi(QWidget* Sahip, const QPixmap& Resim, const QString& Ipucu,
                            const QString& Ad);

// The pop-up menu of a list of songs: "Anonslara Ekle" (shown, disabled until the
// announcement dialog exists) and "Yürüt", which runs Yurut. The entries are named
// Ekle_Adi and Yurut_Adi.
QMenu* Sarki_Menusu(QAbstractScrollArea* Liste, const QString& Ekle_Adi, const QString& Yurut_Adi,
                    const std::function<void()>& Yurut);

// Shows the window and brings it to the front.
void ShowMainForm(QWidget* Form);
