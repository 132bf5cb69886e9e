/*
 * Builds and runs the program's main window: a gradient top bar, a left bar of device buttons with
 * the sound slider, and a tab control of pages, with a progress panel and a wait panel floating
 * over the central widget. It is the TCihazPenceresi of device operations, giving them panel
 * locking, presence checks, hold and release, and warnings. Direct commands go to
 * TDogrudanKomutlar and the announcement bar to TAnonsIslemleri. The pages are filled once, by a
 * timer that the first show starts. Slider moves reach the device through two single-shot timers,
 * and transfers report through callbacks that drive the progress panel and hand back the abort
 * flag.
 */
#include "app/Form_Main.h"

#include "app/Anons_Islemleri.h"
#include "app/Dogrudan_Komutlar.h"
#include "app/Kayit.h"
#include "app/Resimler.h"
#include "app/dialogs/Form_Hakkinda.h"
#include "app/dialogs/Form_Sifre_Islemleri.h"
#include "app/pages/Dosya_Sayfasi.h"
#include "app/pages/Okul_Sayfasi.h"
#include "app/pages/PlayList_Sayfasi.h"
#include "app/pages/TimeListPlay_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "controls/Gizli_Sekmeler.h"
#include "controls/GradPanel.h"
#include "controls/ImageButton.h"
#include "controls/KvnGifImage.h"
#include "controls/KvnListView.h"
#include "controls/Number_Edit.h"
#include "data/widgets/DB_Settings.h"
#include "data/widgets/Main_Class.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"
#include "utility/Timing.h"
#include "utility/Web_Adresi.h"
#include "utility/kStr.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

namespace {

// Top of the slider's range; a device level is this minus the slider position.
constexpr int kSesSeviyesiEnFazla = 1024;
// Least width of the progress panel; Metne_Sigdir may widen it to fit its texts.
constexpr int kIlerlemeGenisligi = 420;

QTimer* zamanlayici(QObject* Sahip, int Aralik)
{
    auto* t = new QTimer(Sahip);
    t->setInterval(Aralik);
    // Single-shot, so starting the timer again restarts the countdown; this is what lets slider
    // moves replace one another.
    t->setSingleShot(true); // each start gives one run
    return t;
}

// The frame's panels share one soft blue gradient (colours in the panels' BGR form).
void panel_renkleri(TGradPanel* Panel, TGradPanel::TGradientStyle Yon)
{
    Panel->SetBeginColor(0xF5E8DD);
    Panel->SetEndColor(0xE0C3A9);
    Panel->SetGradientStyle(Yon);
}

} // namespace

// Raising and activating as well as showing brings an already open window to the front.
void ShowMainForm(QWidget* Form)
{
    Form->show();
    Form->raise();
    Form->activateWindow();
}

TFormMain::TFormMain(TMainClass& Model, QWidget* AParent) : QMainWindow(AParent), FModel(Model)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Tunestra 6.0"));
    setWindowIcon(kResimler::Program_Ikonu());
    resize(1000, 680);

    // A 1 ms timer moves the first filling out of the show event into the event loop, after the
    // window is on screen.
    FTimer_FormShow = zamanlayici(this, 1);
    FTimer_VolatileSoundLevel = zamanlayici(this, 1);
    // The stored level is sent 1000 ms after the last successful volatile send, so a drag writes
    // the device's stored level once.
    FTimer_SetSoundLevel = zamanlayici(this, 1000);
    connect(FTimer_FormShow, &QTimer::timeout, this, &TFormMain::Timer_FormShowTimer);
    connect(FTimer_VolatileSoundLevel, &QTimer::timeout, this,
            &TFormMain::Timer_VolatileSoundLevelTimer);
    connect(FTimer_SetSoundLevel, &QTimer::timeout, this, &TFormMain::Timer_SetSoundLevelTimer);

    auto* merkez = new QWidget(this);
    auto* dikey = new QVBoxLayout(merkez);
    dikey->setContentsMargins(0, 0, 0, 0);
    dikey->setSpacing(0);
    setCentralWidget(merkez);

    // The menu is built first because FMenuItem_Time_Service is handed to the direct commands
    // below. The panels must exist before their buttons are collected into d.
    Olustur_Menu();
    Olustur_Ust_Panel();
    dikey->addWidget(FPanel_Ust);
    auto* govde = new QHBoxLayout;
    govde->setContentsMargins(0, 0, 0, 0);
    govde->setSpacing(0);
    dikey->addLayout(govde, 1);
    Olustur_Sol_Panel();
    govde->addWidget(FPanel_Left);
    Olustur_Sayfalar();
    govde->addWidget(FPanel_Body, 1);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Both floating panels are parented to the central widget, so they must be built after
    // setCentralWidget. They sit in no layout and are placed by Panel_Progress_Ortala.
    Olustur_Ilerleme_Paneli();
    Olustur_Bekleme_Paneli();

    TKomutDenetimleri d;
    d.Btn_StopSound = FBtn_StopSound;
    d.Btn_PauseSound = FBtn_PauseSound;
    d.Btn_Get_Sound = FBtn_Get_Sound;
    d.ImageButton_Role_Tetikle = FImageButton_Role_Tetikle;
    d.ImageButton_Zaman_Ayarla = FImageButton_Zaman_Ayarla;
    d.MenuItem_Time_Service = FMenuItem_Time_Service;
    d.TrackBar_SoundLevel = FTrackBar_SoundLevel;
    d.Label_Ses_Seviyesi = FLabel_Ses_Seviyesi;
    d.Ses_Zamanlayicilarini_Durdur = [this] { Ses_Zamanlayicilarini_Durdur(); };
    FKomutlar = new TDogrudanKomutlar(*this, FModel, d, this);

    // The page getter is called only when an announcement needs the chosen file, after
    // Olustur_Sayfalar has created FDosya_Sayfasi.
    FAnonslar = new TAnonsIslemleri(
        FModel, FPanel_Anonslar, [this](const QString& Dosya) { Dosya_Yurut(Dosya); },
        [this] { return FDosya_Sayfasi->Secili_Dosya_Adi(); }, this);
    // The bar's own menu is the file list's: "Anonslara Ekle" and "Yürüt" of the chosen file.
    FPanel_Anonslar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FPanel_Anonslar, &QWidget::customContextMenuRequested, this, [this](const QPoint& P) {
        FDosya_Sayfasi->PopupMenu_Panel_Anonslar()->popup(FPanel_Anonslar->mapToGlobal(P));
    });

    FPageControl1->setFocus();
    ShowMainForm(this);
}

TFormMain::~TFormMain() = default;

TMDeviceLib& TFormMain::DeviceLib() const
{
    return *FModel.DeviceLib.FMDeviceLib();
}

// --- building the window -------------------------------------------------------------------

void TFormMain::Olustur_Menu()
{
    QMenu* dosya = menuBar()->addMenu(QStringLiteral("Dosya"));
    QAction* cihaz = dosya->addAction(QStringLiteral("Cihaz Seçimi"));
    cihaz->setObjectName(QStringLiteral("CihazSeimi1"));
    connect(cihaz, &QAction::triggered, this, &TFormMain::CihazSeimi1Click);
    FMenuItem_Time_Service = dosya->addAction(QStringLiteral("Otomatik Saat Güncelle"));
    FMenuItem_Time_Service->setObjectName(QStringLiteral("MenuItem_Time_Service"));
    QAction* sifre = dosya->addAction(QStringLiteral("Şifre Değiştir"));
    sifre->setObjectName(QStringLiteral("MenuItem_Password_Password"));
    connect(sifre, &QAction::triggered, this, &TFormMain::MenuItem_Password_PasswordClick);
    dosya->addSeparator();
    QAction* vt = dosya->addAction(QStringLiteral("Veritabanı Ayarları"));
    vt->setObjectName(QStringLiteral("MenuItem_DB_Settings"));
    connect(vt, &QAction::triggered, this, &TFormMain::MenuItem_DB_SettingsClick);
    dosya->addSeparator();
    QAction* cikis = dosya->addAction(QStringLiteral("Çıkış"));
    cikis->setObjectName(QStringLiteral("MenuItem_Kapat"));
    connect(cikis, &QAction::triggered, this, &QWidget::close);

    QMenu* yardim = menuBar()->addMenu(QStringLiteral("Yardım"));
    QAction* web = yardim->addAction(Web_Adresi());
    web->setObjectName(QStringLiteral("MenuItem_WebHost"));
    connect(web, &QAction::triggered, this, &TFormMain::MenuItem_WebHostClick);
    yardim->addSeparator();
    QAction* hakkinda = yardim->addAction(QStringLiteral("Kestrova® Tunestra Hakkında"));
    hakkinda->setObjectName(QStringLiteral("MenuItem_Hakkinda"));
    connect(hakkinda, &QAction::triggered, this, [this] {
        TFormHakkinda Form(this);
        Form.exec();
    });
}

void TFormMain::Olustur_Ust_Panel()
{
    FPanel_Ust = new TGradPanel(this);
    FPanel_Ust->setObjectName(QStringLiteral("Panel_Ust"));
    FPanel_Ust->setFixedHeight(64);
    panel_renkleri(FPanel_Ust, TGradPanel::TGradientStyle::gsVertical);
    auto* satir = new QHBoxLayout(FPanel_Ust);
    satir->setContentsMargins(8, 4, 8, 4);
    FImageButton_Role_Tetikle =
        Resim_Dugmesi(FPanel_Ust, kResimler::Role(), QStringLiteral("   Amphi Aç/Kapa"),
                      QStringLiteral("ImageButton_Role_Tetikle"));
    satir->addWidget(FImageButton_Role_Tetikle);
    FPanel_Anonslar = new QWidget(FPanel_Ust);
    FPanel_Anonslar->setObjectName(QStringLiteral("Panel_Anonslar"));
    satir->addWidget(FPanel_Anonslar, 1);
    FImageButton_Kapat =
        Resim_Dugmesi(FPanel_Ust, kResimler::Kapat(), QStringLiteral("   Çıkış   "),
                      QStringLiteral("ImageButton_Kapat"));
    FImageButton_Kapat->OnClick = [this](QObject*) {
        kZaman::Bekle(25);
        close();
    };
    satir->addWidget(FImageButton_Kapat);
}

void TFormMain::Olustur_Sol_Panel()
{
    FPanel_Left = new TGradPanel(this);
    FPanel_Left->setObjectName(QStringLiteral("Panel_Left"));
    FPanel_Left->setFixedWidth(64);
    panel_renkleri(FPanel_Left, TGradPanel::TGradientStyle::gsHorizontal);
    auto* sutun = new QVBoxLayout(FPanel_Left);
    sutun->setContentsMargins(4, 8, 4, 8);
    sutun->setSpacing(10);
    FImageButton_Zaman_Ayarla =
        Resim_Dugmesi(FPanel_Left, kResimler::Saat(), QStringLiteral("   Cihaz Zamanını Ayarla"),
                      QStringLiteral("ImageButton_Zaman_Ayarla"));
    FBtn_StopSound = Resim_Dugmesi(FPanel_Left, kResimler::Durdur(), QStringLiteral("   Durdur   "),
                                   QStringLiteral("Btn_StopSound"));
    FBtn_PauseSound =
        Resim_Dugmesi(FPanel_Left, kResimler::Duraklat(), QStringLiteral("   Duraklat   "),
                      QStringLiteral("Btn_PauseSound"));
    for (TImageButton* b : {FImageButton_Zaman_Ayarla, FBtn_StopSound, FBtn_PauseSound})
        sutun->addWidget(b, 0, Qt::AlignHCenter);
    sutun->addStretch(1);

    FBtn_Get_Sound =
        Resim_Dugmesi(FPanel_Left, kResimler::Ses_Acik(), QStringLiteral("   Sesi Kapat   "),
                      QStringLiteral("Btn_Get_Sound"));
    sutun->addWidget(FBtn_Get_Sound, 0, Qt::AlignHCenter);
    auto* hoparlor = new QLabel(FPanel_Left);
    hoparlor->setPixmap(kResimler::Hoparlor());
    hoparlor->setToolTip(QStringLiteral("   Ses Seviyesi   "));
    sutun->addWidget(hoparlor, 0, Qt::AlignHCenter);

    FTrackBar_SoundLevel = new QSlider(Qt::Vertical, FPanel_Left);
    FTrackBar_SoundLevel->setObjectName(QStringLiteral("TrackBar_SoundLevel"));
    // With range 0 to 1024 and inverted appearance, position 0 sits at the top and maps to level
    // 1024.
    FTrackBar_SoundLevel->setRange(0, kSesSeviyesiEnFazla);
    FTrackBar_SoundLevel->setTickPosition(QSlider::NoTicks);
    // Position 0 is at the top, and the top is the loudest.
    FTrackBar_SoundLevel->setInvertedAppearance(true);
    FTrackBar_SoundLevel->setInvertedControls(true);
    FTrackBar_SoundLevel->setMinimumHeight(160);
    // The FSesOlayiBagli check lets code set the slider (first filling, re-entry during
    // processEvents) without sending anything to the device.
    connect(FTrackBar_SoundLevel, &QSlider::valueChanged, this, [this] {
        if (FSesOlayiBagli)
            TrackBar_SoundLevelChange();
    });
    sutun->addWidget(FTrackBar_SoundLevel, 0, Qt::AlignHCenter);
    FLabel_Ses_Seviyesi = new QLabel(FPanel_Left);
    FLabel_Ses_Seviyesi->setObjectName(QStringLiteral("Label_Ses_Seviyesi"));
    // The label stays hidden but still carries the last level the device accepted.
    FLabel_Ses_Seviyesi->hide();
    sutun->addWidget(FLabel_Ses_Seviyesi);
}

void TFormMain::Olustur_Sayfalar()
{
    FPanel_Body = new QWidget(this);
    FPanel_Body->setObjectName(QStringLiteral("Panel_Body"));
    auto* yerlesim = new QVBoxLayout(FPanel_Body);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    FPageControl1 = new QTabWidget(FPanel_Body);
    FPageControl1->setObjectName(QStringLiteral("PageControl1"));
    yerlesim->addWidget(FPageControl1);

    // The play-list page is created first but added fourth. The tab indices are 0 timed play, 1
    // time lists, 2 school, 3 play list, 4 files.
    FPlayList_Sayfasi = new TPlayListSayfasi(*this, FPageControl1);
    FPlayList_Sayfasi->setObjectName(QStringLiteral("TabSheet_PlayList"));
    FTimeListPlay_Sayfasi = new TTimeListPlaySayfasi(*this, FPageControl1);
    FTimeListPlay_Sayfasi->setObjectName(QStringLiteral("TabSheet_TimeListPlay"));
    FPageControl1->addTab(FTimeListPlay_Sayfasi, QStringLiteral("Zaman Listeleri    "));
    FTimeList_Sayfasi = new TTimeListSayfasi(*this, FPageControl1);
    FTimeList_Sayfasi->setObjectName(QStringLiteral("TabSheet_TimeList"));
    FPageControl1->addTab(FTimeList_Sayfasi, QStringLiteral("Zaman Listeleri    "));
    FOkul_Sayfasi = new TOkulSayfasi(*this, FPageControl1);
    FOkul_Sayfasi->setObjectName(QStringLiteral("TabSheet_TimeListSchool"));
    FPageControl1->addTab(FOkul_Sayfasi, QStringLiteral("Ders Saatleri    "));
    FPageControl1->addTab(FPlayList_Sayfasi, QStringLiteral("Çalma Listesi    "));
    FDosya_Sayfasi = new TDosyaSayfasi(*this, FPageControl1);
    FDosya_Sayfasi->setObjectName(QStringLiteral("TabSheet_FileManagement"));
    FPageControl1->addTab(FDosya_Sayfasi, QStringLiteral("Dosya Yönetimi    "));
    // The timed-play and school pages have no tab of their own, and no key or wheel reaches them.
    FPageControl1->setCurrentIndex(1);
    kSekme::Gizle(FPageControl1, 0);
    kSekme::Gizle(FPageControl1, 2);
}

void TFormMain::Gizli_Sayfayi_Goster(QWidget* Sayfa)
{
    // A page that is not in the tab control is ignored.
    const int Index = FPageControl1->indexOf(Sayfa);
    if (Index < 0)
        return;
    kSekme::Goster(FPageControl1, Index);
    FPageControl1->setCurrentIndex(Index);
}

void TFormMain::Olustur_Ilerleme_Paneli()
{
    auto* p = new QFrame(centralWidget());
    p->setObjectName(QStringLiteral("Panel_Progress"));
    p->setFrameShape(QFrame::StyledPanel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    p->setFixedSize(kIlerlemeGenisligi, 120);
    auto* l = new QVBoxLayout(p);
    FLabel_FileName = new QLabel(p);
    FLabel_FileName->setObjectName(QStringLiteral("Label_FileName"));
    FLabel_FileName->setTextFormat(Qt::PlainText);
    l->addWidget(FLabel_FileName);
    auto* satir = new QHBoxLayout;
    FProgress = new QProgressBar(p);
    FProgress->setObjectName(QStringLiteral("Progress"));
    FProgress->setTextVisible(false);
    // The bar ends with range 0 to 1 at value 0; Ilerleme sets the real maximum for each report.
    FProgress->setRange(0, 0);
    FProgress->setMaximum(1);
    FProgress->setValue(0);
    satir->addWidget(FProgress, 1);
    FLabel_Progress_Percent = new QLabel(p);
    FLabel_Progress_Percent->setObjectName(QStringLiteral("Label_Progress_Percent"));
    FLabel_Progress_Percent->setMinimumWidth(40);
    satir->addWidget(FLabel_Progress_Percent);
    l->addLayout(satir);
    auto* alt = new QHBoxLayout;
    FLabel_Progress = new QLabel(p);
    FLabel_Progress->setObjectName(QStringLiteral("Label_Progress"));
    alt->addWidget(FLabel_Progress, 1);
    FBtn_Abort_Send_Files = new QPushButton(QStringLiteral("İptal"), p);
    FBtn_Abort_Send_Files->setObjectName(QStringLiteral("Btn_Abort_Send_Files"));
    connect(FBtn_Abort_Send_Files, &QPushButton::clicked, this, [this] {
        // The transfer looks at the flag between its steps; a step that waits for a device gone
        // silent is ended as well, or the click would count only once that wait ran out.
        FAbortSendFiles = true;
        // What follows the click (the device asked once more, the partial file) may take a
        // few seconds: the panel says that the click was taken and what it waits for.
        FBtn_Abort_Send_Files->setEnabled(false);
        FLabel_Progress->setText(QStringLiteral("İptal ediliyor; cihazdan yanıt bekleniyor..."));
        DeviceLib().Durdur();
    });
    alt->addWidget(FBtn_Abort_Send_Files);
    l->addLayout(alt);
    p->hide();
    FPanel_Progress = p;
}

void TFormMain::Olustur_Bekleme_Paneli()
{
    auto* p = new QFrame(centralWidget());
    p->setObjectName(QStringLiteral("Panel_Bekle"));
    p->setFrameShape(QFrame::StyledPanel);
    p->setAutoFillBackground(true);
    p->setFixedSize(320, 90);
    auto* l = new QHBoxLayout(p);
    FGifImage_Bekle = new TKvnGifImage(p);
    FGifImage_Bekle->setObjectName(QStringLiteral("GifImage_Bekle"));
    FGifImage_Bekle->LoadFromData(kResimler::Bekle_Gif());
    l->addWidget(FGifImage_Bekle);
    FLabel_Mesaj = new QLabel(p);
    FLabel_Mesaj->setObjectName(QStringLiteral("Label_Mesaj"));
    FLabel_Mesaj->setTextFormat(Qt::PlainText);
    l->addWidget(FLabel_Mesaj, 1);
    p->hide();
    FPanel_Bekle = p;
}

// --- first show and fill -------------------------------------------------------------------

void TFormMain::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    // An unset "Tag" property reads as 0, so only the first show starts the filling.
    if (FTimer_FormShow->property("Tag").toInt() == 0)
        FTimer_FormShow->start();
}

void TFormMain::Timer_FormShowTimer()
{
    FTimer_FormShow->stop();
    FTimer_FormShow->setProperty("Tag", 1); // later shows fill nothing
    // Repaints of the page area are held off while the five pages fill; the guard turns them back
    // on and repaints, even if a fill throws.
    FPanel_Body->setUpdatesEnabled(false);
    const auto kilit = qScopeGuard([this] {
        FPanel_Body->setUpdatesEnabled(true);
        FPanel_Body->update();
    });

    FTimeList_Sayfasi->Doldur();
    FDosya_Sayfasi->Doldur();
    FPlayList_Sayfasi->Doldur();
    FOkul_Sayfasi->Doldur();
    FTimeListPlay_Sayfasi->Doldur();

    {
        // The slider is set with its handler disconnected, so the initial position sends no level
        // to the device.
        FSesOlayiBagli = false;
        const auto bagla = qScopeGuard([this] { FSesOlayiBagli = true; });
        // With no device the stored level is taken as the maximum, which puts the slider at 0 (the
        // top). A stored level of 300 puts it at 724.
        const int seviye = FModel.Devices.IsEmpty() ? FTrackBar_SoundLevel->maximum()
                                                    : FModel.Devices[0]->Sound_Level;
        FTrackBar_SoundLevel->setValue(ConvertToSoundLevel(seviye));
    }

    FAnonslar->Yukle();
    FDolduruldu = true;
    // Signals that the pages, slider and announcements are loaded.
    emit Ilk_Doldurma_Bitti();
}

// --- shared device helpers -----------------------------------------------------------------

void TFormMain::SetForm(bool AEnable)
{
    FPanel_Ust->setEnabled(AEnable);
    FPanel_Left->setEnabled(AEnable);
    FPageControl1->setEnabled(AEnable);
}

bool TFormMain::DeviceControl(bool KumSaati)
{
    // The cursor guard restores the normal cursor even when the library call throws.
    if (KumSaati)
        kEkran::Kum_Saati();
    bool sonuc = false;
    {
        const auto imlec = qScopeGuard([KumSaati] {
            if (KumSaati)
                kEkran::Normal_Imlec();
        });
        const auto& s = FModel.Socket;
        sonuc = DeviceLib().Device_Control(s.Source, quint32(s.Port.Value),
                                           quint32(s.Device_Num.Value));
    }
    if (!sonuc) {
        // The operation ends here: a wait panel that stood for it would tell the operator,
        // under the failure, that something is still on its way.
        Bekle_Gizle();
        // The message is built from the library's result code, so a check refused because another
        // command is running says so.
        Uyari(Baglanti_Hatasi(DeviceLib().ResponseCmd()));
    }
    return sonuc;
}

bool TFormMain::WaitPlay(bool AWait)
{
    const auto& s = FModel.Socket;
    return DeviceLib().WaitPlay(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value),
                                AWait);
}

bool TFormMain::PlayListEnable(bool AEnable)
{
    const auto& s = FModel.Socket;
    return DeviceLib().Write_PlayList_Status(s.Source, quint32(s.Port.Value),
                                             quint32(s.Device_Num.Value), AEnable);
}

bool TFormMain::TimeListEnable(bool AEnable)
{
    const auto& s = FModel.Socket;
    return DeviceLib().Write_TimeList_Status(s.Source, quint32(s.Port.Value),
                                             quint32(s.Device_Num.Value), AEnable);
}

bool TFormMain::Islem_Yok() const
{
    // The page control is disabled only through SetForm(false), so an enabled control means no
    // operation currently holds the panels.
    return FPageControl1->isEnabled();
}

bool TFormMain::TimeList_Gonder(const TVeritabani::TTimeLists& Hafta)
{
    return FTimeList_Sayfasi->TimeList_Gonder(Hafta);
}

bool TFormMain::Yeni_Haftayi_Gonder(const TVeritabani::TTimeLists& Hafta)
{
    // The time-list page is told that the week changed before the new week is sent.
    FTimeList_Sayfasi->Hafta_Degisti();
    return FTimeList_Sayfasi->TimeList_Gonder(Hafta);
}

void TFormMain::ListView_Anonslara_Ekle(const QString& AFileName)
{
    FAnonslar->ListView_Anonslara_Ekle(AFileName);
}

bool TFormMain::Anons_Ekleme_Var() const
{
    return true;
}

void TFormMain::Uyari(const QString& Mesaj)
{
    kMesaj::Mesaj(Mesaj, kMesaj::MB_ICONWARNING);
}

void TFormMain::Dosya_Yurut(const QString& Dosya_Adi)
{
    // The operation's rule decides the checks and the failure message; a failure adds the reason
    // from ResponseCmd.
    TCihazIslemi islem(*this, TCihazIslemiTuru::Dosya_Yurut);
    const auto& s = FModel.Socket;
    if (!DeviceLib().PlaySound(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value),
                               Dosya_Adi))
        islem.Basarisiz(DeviceLib().ResponseCmd());
}

int TFormMain::ConvertToSoundLevel(int Value) const
{
    // The same mapping works both ways, since maximum minus (maximum minus x) is x: slider 824
    // gives level 200, and level 200 gives slider 824.
    return FTrackBar_SoundLevel->maximum() - Value;
}

// --- transfers -----------------------------------------------------------------------------

void TFormMain::Aktarim_Baslat(const QString& Dosya_Etiketi)
{
    // Must be called before each transfer; otherwise a previous abort would leave the flag set and
    // end the new transfer at its first report.
    FAbortSendFiles = false;
    FBtn_Abort_Send_Files->setEnabled(true);
    FLabel_FileName->setText(Dosya_Etiketi);
}

void TFormMain::Ilerleme(int AMax, int APos, bool Complete, bool& Abort)
{
    // The abort flag is handed back on every report, and this is how the transfer learns of a
    // click on "İptal".
    Abort = FAbortSendFiles;
    // A negative maximum counts as 0, which the bar shows as busy. The position is held within 0
    // to maximum: APos -5 shows 0.
    FProgress->setMaximum(qMax(AMax, 0));
    FProgress->setValue(qBound(0, APos, qMax(AMax, 0)));
    // The percentage uses 64-bit arithmetic and the bounded value: AMax 200 and APos 50 give 25%,
    // and AMax 0 gives 0%.
    const int yuzde = AMax > 0 ? int(qint64(FProgress->value()) * 100 / AMax) : 0;
    FLabel_Progress_Percent->setText(QString::number(yuzde) + QLatin1Char('%'));
    if (Complete) {
        // The finished bar stays visible for a moment before the panel hides and the bar resets to
        // 0.
        kZaman::Bekle(500);
        FPanel_Progress->hide();
        FProgress->setValue(0);
    } else {
        const bool genisledi = Metne_Sigdir(FPanel_Progress, kIlerlemeGenisligi);
        // The panel is re-centred when it first appears or when its width changed, not on every
        // report.
        if (FPanel_Progress->isHidden() || genisledi)
            Panel_Progress_Ortala(FPanel_Progress);
        FPanel_Progress->show();
        FPanel_Progress->raise();
    }
}

void TFormMain::OnSendFile(TMDeviceLib*, int AMax, int APos, QByteArray&, bool Complete,
                           bool& Abort)
{
    FLabel_Progress->setText(QStringLiteral("%1 / %2").arg(APos).arg(AMax));
    Ilerleme(AMax, APos, Complete, Abort);
}

void TFormMain::OnSendFiles(TMDeviceLib*, int AMax, int APos, const QString& FileName,
                            bool Complete, bool& Abort)
{
    using TDiskInfo = TMDeviceLib::TDiskInfo;
    FLabel_FileName->setText(FileName);
    FLabel_Progress->setText(
        TDiskInfo::ToString(quint64(qMax(APos, 0)), TDiskInfo::ctMB, true).trimmed() +
        QStringLiteral(" / ") +
        TDiskInfo::ToString(quint64(qMax(AMax, 0)), TDiskInfo::ctMB, true).trimmed());
    Ilerleme(AMax, APos, Complete, Abort);
}

TMDeviceLib::TEventSendFile TFormMain::SendFile_Olayi()
{
    // The callback captures this, so the window must outlive any transfer that holds it.
    return [this](TMDeviceLib* Sender, int AMax, int APos, QByteArray& SendBuf, bool Complete,
                  bool& Abort) { OnSendFile(Sender, AMax, APos, SendBuf, Complete, Abort); };
}

TMDeviceLib::TEventSendFiles TFormMain::SendFiles_Olayi()
{
    return [this](TMDeviceLib* Sender, int AMax, int APos, const QString& FileName, bool Complete,
                  bool& Abort) { OnSendFiles(Sender, AMax, APos, FileName, Complete, Abort); };
}

void TFormMain::Panel_Progress_Ortala(QWidget* APanel)
{
    // Centred in the whole window: the panel lives in the central widget, which the menu and
    // status bars push off the window's middle.
    const QSize dis = APanel->frameGeometry().size();
    // For a 1000×680 window and a 420×120 panel the point is (290, 230): vertically centred, then
    // 50 pixels up.
    const QPoint pencerede((width() - dis.width()) / 2, (height() - dis.height()) / 2 - 50);
    // The window's coordinates are mapped into the panel's parent, since move() works in the
    // parent's coordinates.
    APanel->move(APanel->parentWidget()->mapFrom(this, pencerede));
}

bool TFormMain::Metne_Sigdir(QWidget* APanel, int Genislik)
{
    // The given width is the least; the platform's font may need more for the texts, and
    // the window's width is the most.
    const int sinir = APanel->parentWidget() ? APanel->parentWidget()->width() : INT_MAX;
    // The size hint is used with the parent's width as the upper limit, but the limit never goes
    // below Genislik. Hint 500 in a parent 900 wide gives 500; the same hint in a parent 380 wide
    // gives 420.
    const int yeni = qMin(qMax(Genislik, APanel->sizeHint().width()), qMax(sinir, Genislik));
    // Returns false when the width is already right, so callers re-centre only after a real
    // change.
    if (APanel->width() == yeni && APanel->minimumWidth() == yeni)
        return false;
    APanel->setFixedWidth(yeni);
    return true;
}

void TFormMain::Bekle_Goster(const QString& Mesaj, int Genislik)
{
    FLabel_Mesaj->setText(Mesaj);
    Metne_Sigdir(FPanel_Bekle, Genislik);
    Panel_Progress_Ortala(FPanel_Bekle);
    FPanel_Bekle->show();
    FPanel_Bekle->raise();
    // The wait animation runs only while the panel is shown, and Bekle_Gizle stops it again.
    FGifImage_Bekle->Gif().SetAnimate(true);
}

void TFormMain::Bekle_Gizle()
{
    FPanel_Bekle->hide();
    FGifImage_Bekle->Gif().SetAnimate(false);
}

QList<QLabel*> TFormMain::Bekleme_Etiketleri() const
{
    // The text labels of the wait and progress panels.
    return {FLabel_Mesaj, FLabel_FileName, FLabel_Progress_Percent, FLabel_Progress};
}

void TFormMain::resizeEvent(QResizeEvent* Event)
{
    QMainWindow::resizeEvent(Event);
    // Each visible floating panel is re-centred, since no layout moves it when the window resizes.
    for (QWidget* p : {FPanel_Progress, FPanel_Bekle})
        if (p && p->isVisible())
            Panel_Progress_Ortala(p);
}

void TFormMain::closeEvent(QCloseEvent* Event)
{
    // Nothing is asked and nothing is stored: what the operator changed is already stored,
    // except a reordering of the play list that was not saved.
    QMainWindow::closeEvent(Event);
    // Emitted after the base close handling, on every close that reaches here.
    emit Kapandi();
}

// --- sound level ---------------------------------------------------------------------------

void TFormMain::Ses_Zamanlayicilarini_Durdur()
{
    FTimer_VolatileSoundLevel->stop();
    FTimer_SetSoundLevel->stop();
}

void TFormMain::TrackBar_SoundLevelChange()
{
    // Each move cancels any pending sends. The handler is disconnected while queued events run, so
    // moves processed meanwhile do not re-enter. The 1 ms timer then reads whatever position the
    // slider has reached.
    Ses_Zamanlayicilarini_Durdur();
    FSesOlayiBagli = false;
    const auto bagla = qScopeGuard([this] { FSesOlayiBagli = true; });
    QCoreApplication::processEvents();
    FTimer_VolatileSoundLevel->start();
}

void TFormMain::Timer_VolatileSoundLevelTimer()
{
    Ses_Zamanlayicilarini_Durdur();
    QCoreApplication::processEvents();
    // Events run above may have restarted the volatile timer through a newer move; that newer run
    // then sends the latest position.
    if (FTimer_VolatileSoundLevel->isActive())
        return; // a newer move takes over
    const int seviye = ConvertToSoundLevel(FTrackBar_SoundLevel->value());
    const auto& s = FModel.Socket;
    if (DeviceLib().VolatileSound(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value),
                                  quint32(seviye))) {
        // The stored send is scheduled only after the device took the volatile level, and it
        // counts from this last successful send.
        FTimer_SetSoundLevel->start();
        FLabel_Ses_Seviyesi->setText(QString::number(seviye));
    }
}

void TFormMain::Timer_SetSoundLevelTimer()
{
    FTimer_SetSoundLevel->stop();
    // A pending volatile send means the slider moved again; the stored send waits for that one to
    // finish.
    if (FTimer_VolatileSoundLevel->isActive())
        return;
    const int seviye = ConvertToSoundLevel(FTrackBar_SoundLevel->value());
    const auto& s = FModel.Socket;
    if (!DeviceLib().SetSound(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value),
                              quint32(seviye)))
        return;
    FLabel_Ses_Seviyesi->setText(QString::number(seviye));
    // The level is written to the device first and then stored for the first device only, so the
    // next start restores it.
    if (!FModel.Devices.IsEmpty()) {
        FModel.Devices[0]->Sound_Level = seviye;
        Kaydet([this] { FModel.DB.Save_DevicesList(FModel.Devices); });
    }
}

// --- menu ----------------------------------------------------------------------------------

void TFormMain::MenuItem_DB_SettingsClick()
{
    // Only a saved location closes the window; a cancelled dialog leaves everything as it was.
    if (TFormDBSettings::SetDBLocation(FModel.DB, this) == TFormDBSettings::Kaydedildi)
        close(); // the next start opens the database in its new place
}

void TFormMain::MenuItem_Password_PasswordClick()
{
    TFormSifreIslemleri Form(this);
    Form.exec();
}

QString TFormMain::Web_Adresi()
{
    return ::Web_Adresi();
}

void TFormMain::Web_Sayfasini_Ac(QWidget* Sahip)
{
    kSistem::Web_Adresini_Ac(Sahip, Web_Adresi());
}

void TFormMain::MenuItem_WebHostClick()
{
    Web_Sayfasini_Ac(this);
}

// --- device pick ---------------------------------------------------------------------------

TNetworkAraci& TFormMain::Network_Araci()
{
    // Created on first use and kept, so later device picks reuse the same tool and its settings.
    if (!FNetwork_Araci)
        FNetwork_Araci = std::make_unique<TNetworkAraci>(this, Network_Ayarlari);
    return *FNetwork_Araci;
}

void TFormMain::CihazSeimi1Click()
{
    TFormNetworkMain& tool = Network_Araci().Form();
    // Any result other than kSecimSonucu counts as no pick.
    if (tool.exec() != TFormNetworkMain::kSecimSonucu)
        return;
    // A pick without a search has no boards listed, so the operator is told to search first.
    if (tool.Board_List()->Count() == 0) {
        kMesaj::Mesaj(this,
                      QStringLiteral("Öncelikle ara butonuna basarak cihazları bulun.\rDaha "
                                     "sonra seçim yapın."),
                      QString(), kMesaj::MB_OK);
        return;
    }
    try {
        // The new device starts with the slider's current level: slider 824 stores 200.
        FModel.DeviceListFromEdit(tool.IP_Adr(1)->Value(), tool.IP_Adr(2)->Value(),
                                  tool.IP_Adr(3)->Value(), tool.IP_Adr(4)->Value(),
                                  tool.Dinleme_Portu()->Value(),
                                  ConvertToSoundLevel(FTrackBar_SoundLevel->value()));
    } catch (const std::exception& e) {
        // The current device changes only once the pick is stored, so the old one stays
        // current; say that the pick was not taken.
        kMesaj::Mesaj(this,
                      QStringLiteral("Seçilen cihaz kaydedilemedi: ") + QString::fromUtf8(e.what()),
                      QStringLiteral("Hata"), kMesaj::MB_ICONERROR);
    }
}
