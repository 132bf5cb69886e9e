#pragma once

#include "app/pages/Sayfa_Cercevesi.h"
#include "controls/GradPanel.h"
#include "device/MDevice_Lib.h"
#include "network_tool/Network_Commands.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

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
class TAnonsIslemleri;
class TDogrudanKomutlar;
class TNetworkAraci;
class TDosyaSayfasi;
class TOkulSayfasi;
class TPlayListSayfasi;
class TTimeListPlaySayfasi;
class TTimeListSayfasi;

// The program's main window: the frame around the operator's pages, the
// panels of direct device commands, the announcement bar, the sound-level
// slider, the progress and wait panels and the menu. The pages reach it only
// through TSayfaCercevesi.
class TFormMain : public QMainWindow, public TSayfaCercevesi
{
    Q_OBJECT
public:
    // Builds the window over the model and shows it at once; its first show
    // starts the one-time fill.
    explicit TFormMain(TMainClass& Model, QWidget* AParent = nullptr);
    ~TFormMain() override;

    // TSayfaCercevesi
    TMainClass& Model() const override { return FModel; }
    TMDeviceLib& DeviceLib() const override;
    void SetForm(bool AEnable) override;
    bool DeviceControl(bool KumSaati) override;
    bool WaitPlay(bool AWait) override;
    void Uyari(const QString& Mesaj) override;
    bool Islem_Yok() const override;
    bool PlayListEnable(bool AEnable) override;
    bool TimeListEnable(bool AEnable) override;
    void Dosya_Yurut(const QString& Dosya_Adi) override;
    void Aktarim_Baslat(const QString& Dosya_Etiketi) override;
    void OnSendFiles(TMDeviceLib* Sender, int AMax, int APos, const QString& FileName,
                     bool Complete, bool& Abort) override;
    TMDeviceLib::TEventSendFile SendFile_Olayi() override;
    TMDeviceLib::TEventSendFiles SendFiles_Olayi() override;
    void Bekle_Goster(const QString& Mesaj, int Genislik) override;
    void Bekle_Gizle() override;
    QList<QLabel*> Bekleme_Etiketleri() const override;
    bool TimeList_Gonder(const TVeritabani::TTimeLists& Hafta) override;
    bool Yeni_Haftayi_Gonder(const TVeritabani::TTimeLists& Hafta) override;
    void ListView_Anonslara_Ekle(const QString& AFileName) override;
    bool Anons_Ekleme_Var() const override;

    // The slider's maximum minus Value: turns a position into a sound level and back.
    int ConvertToSoundLevel(int Value) const;

    void OnSendFile(TMDeviceLib* Sender, int AMax, int APos, QByteArray& SendBuf, bool Complete,
                    bool& Abort);
    void Panel_Progress_Ortala(QWidget* APanel);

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
    TTimeListPlaySayfasi* TimeListPlay_Sayfasi() const { return FTimeListPlay_Sayfasi; }
    TOkulSayfasi* Okul_Sayfasi() const { return FOkul_Sayfasi; }
    // The timed-play and school pages have no tab for the operator; this gives the page its
    // tab and shows it, for the tests and for looking at a page by hand.
    void Gizli_Sayfayi_Goster(QWidget* Sayfa);
    TTimeListSayfasi* TimeList_Sayfasi() const { return FTimeList_Sayfasi; }
    TDogrudanKomutlar* Komutlar() const { return FKomutlar; }
    TAnonsIslemleri* Anonslar() const { return FAnonslar; }
    // True once the one-time fill after the first show has run.
    bool Dolduruldu() const { return FDolduruldu; }

    static QString Web_Adresi();
    // Opens the maker's web page in the desktop's browser; where none opens it (no browser
    // installed), says so with the address, which the operator can then type in by hand.
    static void Web_Sayfasini_Ac(QWidget* Sahip);

    // The network tool the device pick shows; made on first use and kept, so
    // its service mode and last search last for the program's run.
    TNetworkAraci& Network_Araci();
    // Where the network tool searches; tests keep it on loopback.
    TNetworkSettings Network_Ayarlari;
    // "Cihaz Seçimi": the device picked in the network tool becomes the one
    // device the program works with.
    void CihazSeimi1Click();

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
    std::unique_ptr<TNetworkAraci> FNetwork_Araci;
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
    TTimeListPlaySayfasi* FTimeListPlay_Sayfasi = nullptr;
    TOkulSayfasi* FOkul_Sayfasi = nullptr;
    TTimeListSayfasi* FTimeList_Sayfasi = nullptr;
    TDogrudanKomutlar* FKomutlar = nullptr;
    TAnonsIslemleri* FAnonslar = nullptr;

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

// Shows the window and brings it to the front.
void ShowMainForm(QWidget* Form);
