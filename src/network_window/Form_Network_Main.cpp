/*
 * Runs the device-settings dialog: it searches the networks for devices through TNetworkCommands,
 * lists them in Board_List, shows the selected one on TNetworkPages, and writes, configures,
 * resets or time-syncs devices. Each row keeps its device's Index on column 1, and rows are mapped
 * back through FKomutlar->Devices() whenever a device is needed. FIslem_Suruyor marks an operation
 * in progress: while it is set, searches, commands and closing refuse to start, and a selection
 * change does not refill the pages. Commands take the selected device's key first and look the
 * device up again after each wait.
 */
#include "network_window/Form_Network_Main.h"

#include "controls/Gizli_Sekmeler.h"
#include "controls/KvnListView.h"
#include "controls/Number_Edit.h"
#include "controls/RptHorLine.h"
#include "network_tool/Bootloader.h"
#include "network_window/Network_Pages.h"
#include "network_window/Ping_Sayfasi.h"
#include "utility/Timing.h"
#include "utility/kZaman.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each row keeps its device's Index under this data role on column 1. Renkleri_Yaz, Secili_Cihaz
// and Satiri read it back to find the device through Devices().Liste.
constexpr int kIndexRole = Qt::UserRole + 1;

// The connection images of the list, by the connection state a device
// reports: 1 connected (a filled dot), 2 not connected (an empty ring). Any
// other value has an empty image of the same size, so the rows stay aligned.
constexpr int kBaglanmis = 1;
constexpr int kBaglanti_Yok = 2;

// Draws a 12×12 transparent image with an 8-pixel circle at (2,2): filled green for state 1, a
// grey ring for state 2. The list rows and the legend both use it.
QIcon Baglanti_Resmi(quint32 Index)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    if (Index == kBaglanmis || Index == kBaglanti_Yok) {
        const bool connected = Index == kBaglanmis;
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(connected ? QColor(0, 140, 0) : QColor(128, 128, 128), 2));
        g.setBrush(connected ? QBrush(QColor(0, 200, 0)) : QBrush(Qt::NoBrush));
        g.drawEllipse(QRectF(2, 2, 8, 8));
    }
    return QIcon(p);
}

// Older protocol types show a fixed version by generation: none and old devices show 1.0, 200/201
// show 2.0, 300/301 show 3.0, and 400/401 show 4.0. Every other type shows the firmware's own
// version through TDeviceList::GetVersion.
QString Surum_Yazisi(const TDeviceInfo& D)
{
    using P = TCommProtocolType;
    switch (D.Protocol_Type) {
    case P::cptNone:
    case P::cptOldDevice:
        return QStringLiteral("1.0");
    case P::cptDevice200:
    case P::cptDevice201:
        return QStringLiteral("2.0");
    case P::cptDevice300:
    case P::cptDevice301:
        return QStringLiteral("3.0");
    case P::cptDevice400:
    case P::cptDevice401:
        return QStringLiteral("4.0");
    default:
        return TDeviceList::GetVersion(D.Firmware_Info.Version);
    }
}

// A cursor shown for the length of one operation.
class TKumSaati
{
public:
    // Pushes the wait cursor on construction and pops it in the destructor, so every way out of
    // the holding scope restores the cursor once.
    TKumSaati() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TKumSaati() { QApplication::restoreOverrideCursor(); }
};

// A label that passes a double click on to OnDblClick when one is set. The not-found panel uses
// it, so a double click on that panel picks a device just as a double click on the list does.
class TBulunamadiPaneli : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (OnDblClick)
            OnDblClick();
    }
};

} // namespace

// FDI is a separate device record that holds the copied settings for paste. FKomutlar gets
// Gorunumu_Temizle as its Liste_Degisecek hook before the list is first cleared. resize comes last
// because Varsayilan_Boyut measures the list and pages that Olustur builds.
TFormNetworkMain::TFormNetworkMain(QWidget* AParent, const TNetworkSettings& Settings)
    : QDialog(AParent), FKomutlar(std::make_unique<TNetworkCommands>(Settings)),
      FDI(TDeviceList::Add_Device())
{
    setObjectName(QStringLiteral("FormNetworkMain"));
    setWindowTitle(QStringLiteral("Cihaz Ayarları"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    Olustur();
    FKomutlar->Liste_Degisecek = [this] { Gorunumu_Temizle(); };
    Listeyi_Temizle();
    Adaptorleri_Yukle();
    resize(Varsayilan_Boyut());
}

// Each column takes the larger of its header's size hint and its sample text plus two average
// character widths. The list then adds its frame, scroll bar and icon width, and the whole adds
// the layout's side margins, one spacing and the pages' size hint. The width is at least 900 and
// the height is fixed at 620.
QSize TFormNetworkMain::Varsayilan_Boyut() const
{
    // Wide enough for a list row of the widest address, MAC and version a
    // device reports next to the pages, so nothing is cut at the first look.
    const QFontMetrics fm = FBoard_List->fontMetrics();
    const QString ornek[] = {QStringLiteral("255.255.255.255"), QStringLiteral("DD-DD-DD-DD-DD-DD"),
                             QStringLiteral("99.9.9"), QStringLiteral("TFT-000   (TNB-000)"),
                             QString(16, QLatin1Char('n'))};
    const int pay = 2 * fm.averageCharWidth();
    int liste = 2 * FBoard_List->frameWidth() +
                FBoard_List->verticalScrollBar()->sizeHint().width() +
                FBoard_List->iconSize().expandedTo(QSize(16, 16)).width();
    // ornek holds one sample per column and is indexed by the column number, so it must keep pace
    // with the list's five columns.
    for (int c = 0; c < FBoard_List->columnCount(); ++c)
        liste +=
            qMax(FBoard_List->header()->sectionSizeHint(c), fm.horizontalAdvance(ornek[c]) + pay);
    const QMargins m = FAlan->layout()->contentsMargins();
    const int genislik = m.left() + m.right() + FAlan->layout()->spacing() + liste +
                         FPageControl1->sizeHint().width();
    return QSize(qMax(900, genislik), 620);
}

void TFormNetworkMain::Sutunlari_Uydur()
{
    for (int c = 0; c < FBoard_List->columnCount(); ++c)
        FBoard_List->resizeColumnToContents(c);
}

TFormNetworkMain::~TFormNetworkMain() = default;

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

QMenuBar* TFormNetworkMain::Menu_Olustur()
{
    // act gives each action its object name, which Menu_Komutu and Servis_Modu_Ac use to find it
    // later, and connects it to a copy of Do.
    auto* bar = new QMenuBar(this);
    auto act = [this](QMenu* M, const QString& Name, const QString& Text,
                      std::function<void()> Do) {
        QAction* a = M->addAction(Text);
        a->setObjectName(Name);
        connect(a, &QAction::triggered, this, [Do] { Do(); });
        return a;
    };
    QMenu* dosya = bar->addMenu(QStringLiteral("Dosya"));
    act(dosya, QStringLiteral("MenuItem_Ara"), QStringLiteral("Ara"),
        [this] { Ara(TAramaTuru::Ara); });
    act(dosya, QStringLiteral("MenuItem_Ekle"), QStringLiteral("Ekle"),
        [this] { Ara(TAramaTuru::Ekle); });
    act(dosya, QStringLiteral("MenuItem_Manual_Ara"), QStringLiteral("IP ile Doğrudan Ara"),
        [this] { Ara(TAramaTuru::IP_Ile); });
    dosya->addSeparator();
    QMenu* ayar = dosya->addMenu(QStringLiteral("Cihaz Ayarları"));
    ayar->setObjectName(QStringLiteral("Menu_Cihaz_Ayarlari"));
    act(ayar, QStringLiteral("MenuItem_Ozel_Ara"), QStringLiteral("Özel Ara"),
        [this] { Ozel_Ara(); });
    act(ayar, QStringLiteral("MenuItem_Yapilandir"), QStringLiteral("Cihazı Yapılandır"),
        [this] { Btn_Cihazi_YapilandirClick(); });
    act(ayar, QStringLiteral("MenuItem_Fabrika"), QStringLiteral("Fabrika Ayarlarına Dön"),
        [this] { Btn_Fabrika_AyarlariClick(); });
    act(ayar, QStringLiteral("MenuItem_Saat_Esitle"), QStringLiteral("Saat Eşitle"),
        [this] { MenuItem_Saat_EsitleClick(); });
    // Resets and the address change of every device are kept out of the
    // operator's reach: hidden and disabled, service mode included.
    FGizli_Komutlar = {act(ayar, QStringLiteral("MenuItem_IP_Degistir"),
                           QStringLiteral("IP Değiştir"), [this] { MenuItem_IP_DegistirClick(); }),
                       act(ayar, QStringLiteral("MenuItem_Resetle"), QStringLiteral("Resetle"),
                           [this] { MenuItem_Secili_Cihazi_ResetleClick(); }),
                       act(ayar, QStringLiteral("MenuItem_Tum_Cihazlari_Resetle"),
                           QStringLiteral("Tüm Cihazları Resetle"),
                           [this] { MenuItem_Tum_Cihazlari_ResetleClick(); })};
    // They stay so because Kontrolleri_Etkinlestir skips FGizli_Komutlar whenever it enables
    // actions, and Servis_Modu_Ac shows none of them.
    for (QAction* a : FGizli_Komutlar) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // Hidden, like the Btn_Password button that emits the same Sifre_Girisi_Istendi signal.
    QAction* sifre = act(ayar, QStringLiteral("MenuItem_Sifre_Girisi"),
                         QStringLiteral("Şifre Girişi"), [this] { emit Sifre_Girisi_Istendi(); });
    sifre->setVisible(false);
    dosya->addSeparator();
    act(dosya, QStringLiteral("MenuItem_Cikis"), QStringLiteral("Çıkış"), [this] { reject(); });

    // Help menu: kept hidden in this version.
    QMenu* yardim = bar->addMenu(QStringLiteral("Yardım"));
    // Hiding the menu's own action hides the whole menu; the About item inside it is still created
    // and connected.
    yardim->menuAction()->setVisible(false);
    act(yardim, QStringLiteral("MenuItem_Hakkinda"), QStringLiteral("Hakkında"),
        [this] { emit Hakkinda_Istendi(); });
    return bar;
}

// button adds each tool button to the bar's layout in call order, so the calls below set the order
// on screen: firewall, network settings, the adapter combo, search and write. Then come the hidden
// add, id and password buttons, the hidden pick button and command panel, a stretch, and the
// hidden port panel.
QWidget* TFormNetworkMain::Adaptor_Bar_Olustur()
{
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("Panel_Adaptor"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    auto button = [this, h](const QString& Name, const QString& Text, const QString& Hint) {
        auto* b = new QToolButton;
        b->setObjectName(Name);
        b->setText(Text);
        b->setToolTip(Hint);
        b->setAutoRaise(true);
        h->addWidget(b);
        return b;
    };
    QToolButton* fw = button(QStringLiteral("Btn_Firewall"), QStringLiteral("Güvenlik Duvarı"),
                             QStringLiteral("   Güvenlik Duvarı   "));
    connect(fw, &QToolButton::clicked, this, [this] { emit Guvenlik_Duvari_Istendi(); });
    QToolButton* net = button(QStringLiteral("Btn_Network_Settings"), QStringLiteral("Ağ Ayarları"),
                              QStringLiteral("   Ağ Ayarları   "));
    connect(net, &QToolButton::clicked, this, [this] { emit Ag_Ayarlari_Istendi(); });
    FCombo_Network = new QComboBox;
    FCombo_Network->setObjectName(QStringLiteral("Combo_Network"));
    FCombo_Network->setMinimumWidth(160);
    h->addWidget(FCombo_Network);
    FBtn_Ara_Adaptor = button(QStringLiteral("Btn_Ara_Adaptor"), QStringLiteral("Ara"),
                              QStringLiteral("   Ara   "));
    connect(FBtn_Ara_Adaptor, &QToolButton::clicked, this, [this] { Ara(TAramaTuru::Ara); });
    FBtn_Gonder = button(QStringLiteral("Btn_Gonder"), QStringLiteral("Cihaza Yaz"),
                         QStringLiteral("   Cihaza Yaz   "));
    connect(FBtn_Gonder, &QToolButton::clicked, this, [this] { Btn_GonderClick(); });
    FBtn_Ekle_Adaptor = button(QStringLiteral("Btn_Ekle_Adaptor"), QStringLiteral("Ara-Biriktir"),
                               QStringLiteral("   Ara-Biriktir   "));
    FBtn_Ekle_Adaptor->hide();
    connect(FBtn_Ekle_Adaptor, &QToolButton::clicked, this, [this] { Ara(TAramaTuru::Ekle); });
    FBtn_Device_Id_Uret =
        button(QStringLiteral("Btn_Device_Id_Uret"), QStringLiteral("Id Değiştir"),
               QStringLiteral("   Id Değiştir   "));
    FBtn_Device_Id_Uret->hide();
    connect(FBtn_Device_Id_Uret, &QToolButton::clicked, this,
            [this] { Btn_Device_Id_UretClick(); });
    QToolButton* pw = button(QStringLiteral("Btn_Password"), QStringLiteral("Şifre"),
                             QStringLiteral("   Şifre Girişi   "));
    pw->hide();
    connect(pw, &QToolButton::clicked, this, [this] { emit Sifre_Girisi_Istendi(); });
    // The pick button closes the window as a double click does; its panel of
    // command buttons repeats the menu commands. Neither is shown: the pick is
    // made with a double click and the commands from the menus.
    QToolButton* sec =
        button(QStringLiteral("Btn_Cihaz_Sec"), QStringLiteral("Cihazı Seç "), QString());
    sec->hide();
    connect(sec, &QToolButton::clicked, this, [this] { Board_ListDblClick(); });
    auto* komut_panel = new QWidget;
    komut_panel->setObjectName(QStringLiteral("Panel_Komutlar"));
    auto* kh = new QHBoxLayout(komut_panel);
    kh->setContentsMargins(0, 0, 0, 0);
    auto panel_button = [kh](const QString& Name, const QString& Text, const QString& Hint) {
        auto* b = new QToolButton;
        b->setObjectName(Name);
        b->setText(Text);
        b->setToolTip(Hint);
        b->setAutoRaise(true);
        kh->addWidget(b);
        return b;
    };
    connect(panel_button(QStringLiteral("Btn_Fabrika"), QStringLiteral("F"), QString()),
            &QToolButton::clicked, this, [this] { Btn_Fabrika_AyarlariClick(); });
    connect(panel_button(QStringLiteral("Btn_Yapilandir"), QStringLiteral("Y"), QString()),
            &QToolButton::clicked, this, [this] { Btn_Cihazi_YapilandirClick(); });
    FBtn_Id_Degistir =
        panel_button(QStringLiteral("Btn_Id_Degistir"), QStringLiteral("Id Değiştir"),
                     QStringLiteral("   Id Değiştir   "));
    FBtn_Id_Degistir->hide();
    connect(FBtn_Id_Degistir, &QToolButton::clicked, this, [this] { Btn_Device_Id_UretClick(); });
    komut_panel->hide();
    komut_panel->setEnabled(false);
    h->addWidget(komut_panel);
    h->addStretch();
    auto* port_panel = new QWidget;
    port_panel->setObjectName(QStringLiteral("Panel_Port"));
    auto* ph = new QHBoxLayout(port_panel);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->addWidget(new QLabel(QStringLiteral("Broadcast Port")));
    FCombo_Port = new QComboBox;
    FCombo_Port->setObjectName(QStringLiteral("Combo_Port"));
    // Index 0 ("67") selects the first local and device port pair, and any other index selects the
    // second. Only activated is connected, so the pair changes on the user's choice and not when
    // code sets the index.
    FCombo_Port->addItems({QStringLiteral("67"), QStringLiteral("5000")});
    ph->addWidget(FCombo_Port);
    connect(FCombo_Port, &QComboBox::activated, this, [this](int I) {
        Set_Port_Cifti(
            I != 0 ? TPortPair{CommonClass::kSecondLocalPort, CommonClass::kSecondDevicePort}
                   : TPortPair{CommonClass::kFirstLocalPort, CommonClass::kFirstDevicePort});
    });
    port_panel->hide();
    h->addWidget(port_panel);
    return bar;
}

void TFormNetworkMain::Olustur()
{
    // The dialog's layout holds the menu bar, the adapter bar, the separator line, FAlan with the
    // list and pages side by side, and the status bar. The busy overlay lies outside it.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    FMenu = Menu_Olustur();
    v->setMenuBar(FMenu);
    FPanel_Adaptor = Adaptor_Bar_Olustur();
    v->addWidget(FPanel_Adaptor);
    // The silver line that parts the adapter bar from the list, 6 pixels below the bar.
    auto* ayirac = new QWidget;
    ayirac->setObjectName(QStringLiteral("Panel_Ayirac"));
    auto* av = new QVBoxLayout(ayirac);
    av->setContentsMargins(0, 6, 0, 0);
    av->setSpacing(0);
    FRptHorLine1 = new TRptHorLine;
    FRptHorLine1->setObjectName(QStringLiteral("RptHorLine1"));
    // A fixed 511×3 line held at the left, so it does not stretch with the window.
    FRptHorLine1->resize(511, 3);
    FRptHorLine1->SetPen(QPen(QColor(0xC0, 0xC0, 0xC0)));
    av->addWidget(FRptHorLine1, 0, Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(ayirac);

    FAlan = new QWidget;
    auto* h = new QHBoxLayout(FAlan);
    h->setContentsMargins(4, 4, 4, 4);
    auto* sol = new QWidget;
    auto* sv = new QVBoxLayout(sol);
    sv->setContentsMargins(0, 0, 0, 0);
    FBoard_List = new TKvnListView;
    FBoard_List->setObjectName(QStringLiteral("Board_List"));
    FBoard_List->setColumnCount(5);
    FBoard_List->setHeaderLabels({QStringLiteral("IP Adresi"), QStringLiteral("MAC Adresi"),
                                  QStringLiteral("Version"), QStringLiteral("Model"),
                                  QStringLiteral("Cihaz Adı")});
    FBoard_List->setSelectionMode(QAbstractItemView::SingleSelection);
    FBoard_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FBoard_List->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets eventFilter take Ctrl+C, Ctrl+V and typed characters before the list handles
    // them.
    FBoard_List->installEventFilter(this);
    // While FIslem_Suruyor is set, selection changes do not refill the pages. Clears and fills
    // raise the flag so they cause no refill per removed or added row.
    connect(FBoard_List, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!FIslem_Suruyor)
            Secili_Cihazi_Goster();
    });
    connect(FBoard_List, &QTreeWidget::itemDoubleClicked, this, [this] { Board_ListDblClick(); });
    sv->addWidget(FBoard_List, 1);

    // Legend of the list's colours and images.
    auto* legend = new QWidget;
    auto* lg = new QHBoxLayout(legend);
    lg->setContentsMargins(0, 0, 0, 0);
    auto renk = [lg](const QColor& C, const QString& Text) {
        auto* l = new QLabel(Text);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, C);
        l->setPalette(p);
        lg->addWidget(l);
    };
    renk(QColor(255, 0, 0), QStringLiteral("MAC çakışması"));
    renk(QColor(0, 0, 255), QStringLiteral("IP çakışması"));
    renk(QColor(255, 0, 255), QStringLiteral("Cihaz yapılandırılmamış"));
    for (int c : {kBaglanmis, kBaglanti_Yok}) {
        auto* img = new QLabel;
        img->setObjectName(c == kBaglanmis ? QStringLiteral("Image_Baglanmis")
                                           : QStringLiteral("Image_Baglanti_Yok"));
        img->setPixmap(Baglanti_Resmi(c).pixmap(12, 12));
        lg->addWidget(img);
        lg->addWidget(new QLabel(c == kBaglanmis ? QStringLiteral("Bağlanmış")
                                                 : QStringLiteral("Bağlantı yok")));
    }
    lg->addStretch();
    sv->addWidget(legend);
    h->addWidget(sol, 1);

    // A child of FBoard_List, so it sits over the list's area rather than in the layout.
    // resizeEvent sets its geometry, and Cihaz_Bulunamadi_Goster sets it again each time it shows
    // the panel.
    FPanel_Cihaz_Bulunamadi =
        new TBulunamadiPaneli(QStringLiteral("Cihaz Bulunamadı"), FBoard_List);
    FPanel_Cihaz_Bulunamadi->setObjectName(QStringLiteral("Panel_Cihaz_Bulunamadi"));
    FPanel_Cihaz_Bulunamadi->setAlignment(Qt::AlignCenter);
    FPanel_Cihaz_Bulunamadi->setAutoFillBackground(true);
    QFont big = FPanel_Cihaz_Bulunamadi->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    FPanel_Cihaz_Bulunamadi->setFont(big);
    FPanel_Cihaz_Bulunamadi->setFrameShape(QFrame::Box);
    FPanel_Cihaz_Bulunamadi->hide();
    // The cast holds because the panel was created as a TBulunamadiPaneli just above.
    static_cast<TBulunamadiPaneli*>(FPanel_Cihaz_Bulunamadi)->OnDblClick = [this] {
        Board_ListDblClick();
    };

    FPageControl1 = new QTabWidget;
    FPageControl1->setObjectName(QStringLiteral("PageControl1"));
    FPages = new TNetworkPages(FPageControl1);
    // OnChange sends every page edit to Edit_Change, which writes it into the selected device.
    // OnNoDevice shows the select-a-device message, and the name field takes at most 16
    // characters.
    FPages->OnChange = [this](QObject* S) { Edit_Change(S); };
    FPages->OnNoDevice = [this] { Mesaj_Goster(QStringLiteral("Lütfen, bir cihaz seçiniz."), 0); };
    FPages->Edit_Cihaz_Adi->setMaxLength(16);
    FPing1 = new TPingPage(TPingPage::TTur::Gizli);
    FPing1->setObjectName(QStringLiteral("TabSheet_Test"));
    FPageControl1->addTab(FPing1, QStringLiteral("Ping      "));
    kSekme::Gizle(FPageControl1, 5);
    FPanel_Firmware = new QWidget;
    FPanel_Firmware->setObjectName(QStringLiteral("Panel_Firmware"));
    auto* fl = new QVBoxLayout(FPanel_Firmware);
    fl->setContentsMargins(0, 0, 0, 0);
    FPageControl1->addTab(FPanel_Firmware, QStringLiteral("Firmware      "));
    FPing2 = new TPingPage(TPingPage::TTur::Gorunur);
    FPing2->setObjectName(QStringLiteral("TabSheet_Ping"));
    FPageControl1->addTab(FPing2, QStringLiteral("Ping      "));
    // Both ping pages ask for the selected device's address as their target, or get an empty
    // string when none is selected. While a ping runs they disable the pages and show the busy
    // cursor; afterwards they restore both and give the list the focus.
    for (TPingPage* p : {FPing1, FPing2}) {
        p->Hedef = [this]() -> QString {
            TDeviceInfo* d = Secili_Cihaz();
            return d ? Bytes_To_IP_Str(d->Device_IP) : QString();
        };
        p->Sayfalar_Etkin = [this](bool On) {
            FPageControl1->setEnabled(On);
            if (On) {
                kEkran::Normal_Imlec();
                FBoard_List->setFocus();
            } else {
                kEkran::Kum_Saati();
            }
        };
        p->Mesaj = [this](const QString& M, int T) { Mesaj_Goster(M, T); };
    }
    // The pages keep the width their controls need; the list takes the rest.
    h->addWidget(FPageControl1, 0);
    v->addWidget(FAlan, 1);

    FStatus = new QStatusBar;
    FStatus_Text = new QLabel;
    FStatus_Text->setObjectName(QStringLiteral("Status_Text"));
    FStatus_Text->setMinimumWidth(100);
    FStatus->addWidget(FStatus_Text);
    v->addWidget(FStatus);

    // The busy overlay over the list and the pages.
    FPanel_Layer = new QFrame(this);
    // A child of the dialog outside its layout, so it floats above the list and pages. resizeEvent
    // places it, and Bekleme_Goster shows it and raises it over its siblings.
    FPanel_Layer->setObjectName(QStringLiteral("Panel_Layer"));
    FPanel_Layer->setFrameShape(QFrame::StyledPanel);
    FPanel_Layer->setAutoFillBackground(true);
    auto* lv = new QVBoxLayout(FPanel_Layer);
    FPanel_Mesaj = new QLabel(QStringLiteral("Lütfen, bekleyiniz..."));
    FPanel_Mesaj->setObjectName(QStringLiteral("Panel_Mesaj"));
    FPanel_Mesaj->setTextFormat(Qt::PlainText);
    FPanel_Mesaj->setAlignment(Qt::AlignCenter);
    lv->addWidget(FPanel_Mesaj);
    FGosterge = new QProgressBar;
    FGosterge->setObjectName(QStringLiteral("Gosterge"));
    lv->addWidget(FGosterge);
    FPanel_Layer->hide();

    // Single shot and started by showEvent, so the first search begins 100 ms after the window is
    // shown, once the event loop has been able to paint it.
    FTimer_Show = new QTimer(this);
    FTimer_Show->setSingleShot(true);
    FTimer_Show->setInterval(100);
    connect(FTimer_Show, &QTimer::timeout, this, [this] { Ara(TAramaTuru::Ara); });
    // Drives the eight colour changes of the not-found panel, 25 ms apart.
    FTimer_Cihaz_Bulunamadi = new QTimer(this);
    FTimer_Cihaz_Bulunamadi->setSingleShot(true);
    FTimer_Cihaz_Bulunamadi->setInterval(25);
    connect(FTimer_Cihaz_Bulunamadi, &QTimer::timeout, this,
            [this] { Timer_Cihaz_BulunamadiTimer(); });
    // Each timeout adds 1 to the bar and restarts the timer only while the value is below the
    // maximum. Gosterge_Baslat(1, 10) therefore runs ten steps and leaves the timer stopped, which
    // is what Gosterge_Bekle waits for.
    FTimer_Gosterge = new QTimer(this);
    FTimer_Gosterge->setSingleShot(true);
    connect(FTimer_Gosterge, &QTimer::timeout, this, [this] {
        FGosterge->setValue(FGosterge->value() + 1);
        if (FGosterge->value() < FGosterge->maximum())
            FTimer_Gosterge->start();
    });

    FPopup_Liste = new QMenu(this);
    auto pop = [this](const QString& Name, const QString& Text, std::function<void()> Do) {
        QAction* a = FPopup_Liste->addAction(Text);
        a->setObjectName(Name);
        connect(a, &QAction::triggered, this, [Do] { Do(); });
        return a;
    };
    pop(QStringLiteral("MenuItem_IP_Ile_Ara"), QStringLiteral("IP ile Doğrudan Ara"),
        [this] { Ara(TAramaTuru::IP_Ile); });
    FPopup_Liste->addSeparator();
    pop(QStringLiteral("MenuItem_Kopyala"), QStringLiteral("Kopyala                      Ctrl+C"),
        [this] { MenuItem_KopyalaClick(); });
    pop(QStringLiteral("MenuItem_Yapistir"),
        QStringLiteral("Yapıştır                       Ctrl+V"), [this] { Yapistir(false); })
        ->setVisible(false);
    pop(QStringLiteral("MenuItem_Yapistir_MAC"), QStringLiteral("Yapıştır  (MAC Adresi Dahil)"),
        [this] { Yapistir(true); })
        ->setVisible(false);
    FPopup_Liste->addSeparator();
    // These copies of the device commands start hidden; Servis_Modu_Ac shows them by their object
    // names.
    for (auto [name, text, fn] :
         {std::tuple<QString, QString, std::function<void()>>{
              QStringLiteral("MenuItem_Popup_Fabrika"), QStringLiteral("Fabrika Ayarları"),
              [this] { Btn_Fabrika_AyarlariClick(); }},
          {QStringLiteral("MenuItem_Popup_Yapilandir"), QStringLiteral("Cihazı Yapıladır"),
           [this] { Btn_Cihazi_YapilandirClick(); }},
          {QStringLiteral("MenuItem_Popup_Saat_Esitle"), QStringLiteral("Saat Eşitle"),
           [this] { MenuItem_Saat_EsitleClick(); }}})
        pop(name, text, fn)->setVisible(false);
    // The reset menu is attached to nothing: nothing opens it.
    auto* reset = new QMenu(this);
    reset->setObjectName(QStringLiteral("PopupMenu_Reset"));
    reset->addAction(QStringLiteral("Seçili Cihazı Resetle"))
        ->setObjectName(QStringLiteral("MenuItem_Secili_Cihazi_Resetle"));
    reset->addAction(QStringLiteral("Tüm Cihazları Resetle"))
        ->setObjectName(QStringLiteral("MenuItem_Reset_Tum_Cihazlar"));
    connect(reset->actions().at(0), &QAction::triggered, this,
            [this] { MenuItem_Secili_Cihazi_ResetleClick(); });
    connect(reset->actions().at(1), &QAction::triggered, this,
            [this] { MenuItem_Tum_Cihazlari_ResetleClick(); });
    // The popup opens only while the list is enabled, so never during a search or command, at the
    // clicked point mapped out of the viewport.
    connect(FBoard_List, &QWidget::customContextMenuRequested, this, [this](const QPoint& P) {
        if (FBoard_List->isEnabled())
            FPopup_Liste->popup(FBoard_List->viewport()->mapToGlobal(P));
    });
}

// Searches every QAction child of the dialog by object name, the popup's included, and returns
// nullptr when no action has that name.
QAction* TFormNetworkMain::Menu_Komutu(const QString& Name) const
{
    return findChild<QAction*>(Name);
}

// Fields 1 to 4 map to the pages' IP_Adr[0] to IP_Adr[3]; any other number gives nullptr.
TNumberEdit* TFormNetworkMain::IP_Adr(int I) const
{
    return I >= 1 && I <= 4 ? FPages->IP_Adr[size_t(I - 1)] : nullptr;
}

TNumberEdit* TFormNetworkMain::Dinleme_Portu() const
{
    return FPages->Dinleme_Portu;
}

// A null panel, or the panel already docked, changes nothing. An earlier, different panel is
// detached first by clearing its parent, so it is no longer deleted along with this page. The new
// panel is then reparented into Panel_Firmware's layout and shown.
void TFormNetworkMain::Firmware_Yerlestir(QWidget* Panel)
{
    if (!Panel || FFirmware_Paneli == Panel)
        return;
    if (FFirmware_Paneli)
        FFirmware_Paneli->setParent(nullptr);
    FFirmware_Paneli = Panel;
    Panel->setParent(FPanel_Firmware);
    FPanel_Firmware->layout()->addWidget(Panel);
    Panel->show();
}

// Keeps the text as typed and hands its number to FKomutlar: "123" gives 123, while empty text or
// text that is not an unsigned 64-bit number gives 0.
void TFormNetworkMain::Set_Device_Password(const QString& Decimal_Text)
{
    FDevice_Password = Decimal_Text;
    bool ok = false;
    const quint64 key = Decimal_Text.trimmed().toULongLong(&ok);
    FKomutlar->Device_Key = ok ? key : 0;
}

// Shows the id buttons, turns on the pages' service mode and shows the popup's device commands.
// FServis_Modu also enables the F1/F2 searches and is passed to every page fill. The reset and
// IP-change commands stay hidden.
void TFormNetworkMain::Servis_Modu_Ac()
{
    FServis_Modu = true;
    FBtn_Device_Id_Uret->show();
    FBtn_Id_Degistir->show();
    FPages->Servis_Modu_Ac();
    for (const char* n :
         {"MenuItem_Popup_Fabrika", "MenuItem_Popup_Yapilandir", "MenuItem_Popup_Saat_Esitle"})
        if (QAction* a = Menu_Komutu(QString::fromLatin1(n)))
            a->setVisible(true);
}

// ---------------------------------------------------------------------------
// Showing, keys, closing
// ---------------------------------------------------------------------------

void TFormNetworkMain::showEvent(QShowEvent* E)
{
    // Gosteriliyor is emitted before anything else here, so its receivers run before any search.
    // The tooltip is set on each show, and the search itself waits for FTimer_Show.
    QDialog::showEvent(E);
    emit Gosteriliyor();
    FPages->Check_TCP_Client_Kapat->setToolTip(
        QStringLiteral("   Sunucuya sürekli olarak bağlı kalınmasını engellemek için kullanılır.   "
                       "\n   Seri kanaldan veri gelince sunucuya bağlanıp verileri yollar.   "
                       "\n   Yollama işleminden sonra bağlantıyı kapatır.   "));
    FBtn_Ara_Adaptor->setFocus();
    FTimer_Show->start();
}

// Keeps the overlay half as wide as FAlan and 90 pixels high, a quarter of the width in from its
// left and a third of the height down from its top. An FAlan of 800×600 at (0, 50) gives (200,
// 250) with size 400×90. The not-found panel spans the list less 10 pixels on each side, at least
// 100 wide, a third of the way down.
void TFormNetworkMain::resizeEvent(QResizeEvent* E)
{
    QDialog::resizeEvent(E);
    if (FPanel_Layer && FAlan) {
        const QRect r = FAlan->geometry();
        FPanel_Layer->setGeometry(r.left() + r.width() / 4, r.top() + r.height() / 3, r.width() / 2,
                                  90);
    }
    if (FPanel_Cihaz_Bulunamadi)
        FPanel_Cihaz_Bulunamadi->setGeometry(10, FBoard_List->height() / 3,
                                             qMax(100, FBoard_List->width() - 20), 50);
}

void TFormNetworkMain::keyPressEvent(QKeyEvent* E)
{
    // Escape closes the window as the tool's other windows do; nothing else
    // leaves the dialog's default handling (Enter does not close it).
    if (E->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(E);
}

void TFormNetworkMain::keyReleaseEvent(QKeyEvent* E)
{
    // Only in service mode and with no operation running: F1 starts a search that clears the list,
    // and F2 starts one that adds to it. Otherwise the dialog handles the key.
    if (FServis_Modu && !FIslem_Suruyor) {
        if (E->key() == Qt::Key_F1) {
            Ara(TAramaTuru::Ara);
            return;
        }
        if (E->key() == Qt::Key_F2) {
            Ara(TAramaTuru::Ekle);
            return;
        }
    }
    QDialog::keyReleaseEvent(E);
}

bool TFormNetworkMain::eventFilter(QObject* O, QEvent* E)
{
    // Ctrl+C copies and Ctrl+V pastes without the MAC, and both keys stop there. A single
    // printable character, or Enter turned into "\r", goes out through Liste_Karakteri. A receiver
    // that sets handled to true consumes the key; otherwise it passes on to the list as usual.
    if (O == FBoard_List && E->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(E);
        if (k->modifiers() & Qt::ControlModifier) {
            if (k->key() == Qt::Key_C) {
                MenuItem_KopyalaClick();
                return true;
            }
            if (k->key() == Qt::Key_V) {
                Yapistir(false);
                return true;
            }
        }
        QString t = k->text();
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            t = QStringLiteral("\r");
        if (t.size() == 1 && (t.at(0).isPrint() || t.at(0) == QLatin1Char('\r'))) {
            bool handled = false;
            emit Liste_Karakteri(t.at(0), handled);
            if (handled)
                return true;
        }
    }
    return QDialog::eventFilter(O, E);
}

// Refused while an operation runs. Escape, the exit item and a double click all end here. The
// window hides first and then waits Kapanis_Bekleme_Ms before closing; zero or a negative value
// skips the wait.
void TFormNetworkMain::done(int R)
{
    if (FIslem_Suruyor)
        return; // the operation in progress ends first
    hide();
    if (Kapanis_Bekleme_Ms > 0)
        kZaman::Wait(quint64(Kapanis_Bekleme_Ms));
    QDialog::done(R);
}

// Secili_Cihaz is called for its side effect: with no row selected it selects the remembered row
// again and updates FSonSecilen, so the dialog closes with a current row. The result code is
// kSecimSonucu.
void TFormNetworkMain::Board_ListDblClick()
{
    Secili_Cihaz();
    done(kSecimSonucu);
}

// ---------------------------------------------------------------------------
// Overlay, progress, panels
// ---------------------------------------------------------------------------

void TFormNetworkMain::Mesaj_Goster(const QString& Msg, int Type)
{
    kMesaj::Mesaj(this, Msg, windowTitle(), Type);
}

// Besides the list, pages and adapter bar, every plain action of each top-level menu, submenu
// actions included, takes the new state. Actions that open submenus are left alone, and the hidden
// commands stay disabled even when enabling. processEvents lets the change paint before a blocking
// operation starts.
void TFormNetworkMain::Kontrolleri_Etkinlestir(bool Enabled)
{
    FBoard_List->setEnabled(Enabled);
    FPageControl1->setEnabled(Enabled);
    FPanel_Adaptor->setEnabled(Enabled);
    for (QAction* top : FMenu->actions())
        if (QMenu* m = top->menu())
            for (QAction* a : m->findChildren<QAction*>())
                if (!a->menu())
                    a->setEnabled(Enabled && !FGizli_Komutlar.contains(a));
    QCoreApplication::processEvents();
}

// An empty Msg hides the caption and leaves only the bar. Hiding keeps the last text, and each
// show raises the overlay so it stays above the list and pages.
void TFormNetworkMain::Bekleme_Goster(bool Show, const QString& Msg)
{
    if (Show) {
        FPanel_Mesaj->setVisible(!Msg.isEmpty());
        FPanel_Mesaj->setText(Msg);
    }
    FPanel_Layer->setVisible(Show);
    if (Show)
        FPanel_Layer->raise();
    QCoreApplication::processEvents();
}

// Resets the bar to zero with the given maximum, shows it, and starts one step every Interval
// milliseconds on FTimer_Gosterge.
void TFormNetworkMain::Gosterge_Baslat(int Interval, int Max)
{
    FGosterge->setMaximum(Max);
    FGosterge->setValue(0);
    FGosterge->show();
    QCoreApplication::processEvents();
    FTimer_Gosterge->setInterval(Interval);
    FTimer_Gosterge->start();
}

// A local event loop polls every 5 ms and quits once the step timer has stopped; if the timer has
// already stopped, the loop is never entered. Events keep being handled meanwhile, so the window
// repaints.
void TFormNetworkMain::Gosterge_Bekle()
{
    // The ten steps run on their timer; the window keeps running meanwhile.
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!FTimer_Gosterge->isActive())
            loop.quit();
    });
    poll.start(5);
    if (FTimer_Gosterge->isActive())
        loop.exec();
}

// Stops the stepping and shows a full bar for half a second, so the end can be seen, before hiding
// it.
void TFormNetworkMain::Gosterge_Bitir()
{
    FTimer_Gosterge->stop();
    FGosterge->setValue(FGosterge->maximum());
    kZaman::Wait(500);
    FGosterge->hide();
    QCoreApplication::processEvents();
}

// Each call first stops any blink in progress, resets its count and hides the panel, so a new show
// always starts from the first colour. Showing also beeps, places the panel over the list and
// starts the blink timer.
void TFormNetworkMain::Cihaz_Bulunamadi_Goster(bool Show)
{
    FTimer_Cihaz_Bulunamadi->stop();
    FBlink_Tag = 0;
    FPanel_Cihaz_Bulunamadi->hide();
    if (Show) {
        QApplication::beep();
        FPanel_Cihaz_Bulunamadi->setGeometry(10, FBoard_List->height() / 3,
                                             qMax(100, FBoard_List->width() - 20), 50);
        FPanel_Cihaz_Bulunamadi->show();
        FPanel_Cihaz_Bulunamadi->raise();
        FTimer_Cihaz_Bulunamadi->start();
    }
}

// Each tick paints one state: even counts are red with white text, odd counts are white with grey
// text. The timer restarts while the count is below 8, so eight ticks (0 to 7) run for about 200
// ms, and the panel stays in the last, odd state.
void TFormNetworkMain::Timer_Cihaz_BulunamadiTimer()
{
    QPalette p = FPanel_Cihaz_Bulunamadi->palette();
    const bool even = FBlink_Tag % 2 == 0;
    p.setColor(QPalette::Window, even ? QColor(255, 0, 0) : QColor(255, 255, 255));
    p.setColor(QPalette::WindowText, even ? QColor(255, 255, 255) : QColor(128, 128, 128));
    FPanel_Cihaz_Bulunamadi->setPalette(p);
    FPanel_Cihaz_Bulunamadi->update();
    FBoard_List->viewport()->update();
    ++FBlink_Tag;
    if (FBlink_Tag < 8)
        FTimer_Cihaz_Bulunamadi->start();
}

void TFormNetworkMain::Durum_Yaz()
{
    // Counts the devices in FKomutlar's list, not the rows shown.
    FStatus_Text->setText(QStringLiteral("Toplam %1 Cihaz").arg(FKomutlar->Devices().Count()));
}

void TFormNetworkMain::Hatalari_Goster(const QString& Baslik)
{
    // Duplicate errors are removed, and nothing is shown when none remain. When any message
    // mentions "port 67", a note is added on the capability that port needs and on the search
    // having gone on with ports 5000/5001.
    QStringList errors = FKomutlar->Errors();
    errors.removeDuplicates();
    if (errors.isEmpty())
        return;
    QString text = Baslik + QLatin1Char('\n') + errors.join(QLatin1Char('\n'));
    if (errors.join(QString()).contains(QStringLiteral("port 67")))
        text += QStringLiteral("\n\n67 numaralı port için programın cap_net_bind_service yetkisi "
                               "olmalıdır (setcap). 5000/5001 portlarıyla arama sürdü.");
    Mesaj_Goster(text, 16);
}

// ---------------------------------------------------------------------------
// Search and the list
// ---------------------------------------------------------------------------

void TFormNetworkMain::Adaptorleri_Yukle()
{
    // The combo's first item is "Tüm Ağlar", followed by each adapter address in list order, so
    // index 0 means searching through every adapter.
    FAdaptors.LoadAdaptors(false);
    FCombo_Network->clear();
    FCombo_Network->addItems(FAdaptors.ToList(QStringLiteral("Tüm Ağlar")));
    FCombo_Network->setCurrentIndex(0);
}

void TFormNetworkMain::Listeyi_Temizle()
{
    // The view goes first, as Gorunumu_Temizle's comment requires; only then is adding turned off
    // and the device list cleared.
    Gorunumu_Temizle();
    FKomutlar->Enable_Add = false;
    FKomutlar->Devices().Clear();
}

// The previous FIslem_Suruyor value is put back rather than false, so a clear made during a search
// or write does not end that operation's busy state.
void TFormNetworkMain::Gorunumu_Temizle()
{
    // Rows and pages point into the list; they go before its devices do.
    const bool was = FIslem_Suruyor;
    FIslem_Suruyor = true; // no page fill for the selection the clear drops
    FBoard_List->Clear();
    FIslem_Suruyor = was;
    FSonSecilen = -1;
    FPages->Temizle();
}

// Refused while busy. With "all networks" or nothing chosen, the adapters are reloaded so the
// search uses the interfaces as they are now; a chosen adapter stays. A cancelled IP dialog ends
// here before anything changes. Only a plain search clears the list; an add or direct search keeps
// it and adds the answers.
void TFormNetworkMain::Ara(TAramaTuru Tur)
{
    if (FIslem_Suruyor)
        return;
    if (FCombo_Network->currentIndex() < 1)
        Adaptorleri_Yukle();
    QString ip;
    if (Tur == TAramaTuru::IP_Ile) {
        bool ok = false;
        ip = QInputDialog::getText(this, QStringLiteral("IP ile Ara"), QStringLiteral("IP Adresi"),
                                   QLineEdit::Normal, QStringLiteral("192.168.1."), &ok);
        if (!ok)
            return;
    }
    if (Tur == TAramaTuru::Ara)
        Listeyi_Temizle();

    FIslem_Suruyor = true;
    FPages->Check_LCD_Swap->hide();
    FStatus_Text->clear();
    Cihaz_Bulunamadi_Goster(false);
    Kontrolleri_Etkinlestir(false);
    FGosterge->setMaximum(100);
    FGosterge->setValue(0);
    FGosterge->show();
    {
        TKumSaati busy;
        Bekleme_Goster(true);
        // Moves the bar and pumps events once for each percent the search reports.
        const auto progress = [this](int P) {
            FGosterge->setValue(P);
            QCoreApplication::processEvents();
        };
        if (Tur == TAramaTuru::IP_Ile) {
            // One pass whose length depends on whether anyone answers: the bar runs as a busy
            // bar and the overlay names what is awaited, so a silent address never looks done.
            // The bar turns busy first, as the caption's showing lets the window paint.
            FGosterge->setRange(0, 0);
            Bekleme_Goster(true, Dogrudan_Bekleme_Metni(ip));
            FKomutlar->Ara(TNetworkCommands::TSearchKind::Dogrudan, {}, ip);
            // The wait is over and had no steps to finish: a full bar under the waiting
            // caption would read as still waiting, so both go before the outcome is shown.
            FGosterge->hide();
            FGosterge->setRange(0, 100);
        } else {
            // A chosen adapter is searched alone; with index 0, every address from the last load
            // is used.
            const QStringList adapters = FCombo_Network->currentIndex() > 0
                                             ? QStringList{FCombo_Network->currentText()}
                                             : FAdaptors.Addresses();
            FKomutlar->Ara(Tur == TAramaTuru::Ekle ? TNetworkCommands::TSearchKind::Ekle
                                                   : TNetworkCommands::TSearchKind::Ara,
                           adapters, QString(), progress);
            Gosterge_Bitir();
        }
        Bekleme_Goster(false);
    }
    // Arama_Sonu ends the busy state for every kind of search.
    Arama_Sonu(QStringLiteral("Arama sırasında hata oluştu:"), true);
    // A direct search adds to the list, so a list that still shows devices says nothing about
    // this address; a send that failed has been named above.
    if (Tur == TAramaTuru::IP_Ile && FKomutlar->Yanit_Sayisi() == 0 &&
        FKomutlar->Errors().isEmpty())
        Mesaj_Goster(Dogrudan_Yanitsiz_Metni(ip), 48);
}

QString TFormNetworkMain::Dogrudan_Bekleme_Metni(const QString& Ip)
{
    // The typed text passes through Clean_Host. Only when Is_Unicast_Host accepts the result is
    // that address named in the caption; otherwise the caption speaks of devices in general.
    // Dogrudan_Yanitsiz_Metni makes the same choice for the no-answer message.
    const QString adres = Clean_Host(Ip);
    return Is_Unicast_Host(adres)
               ? QStringLiteral("\"%1\"   adresindeki cihazın yanıtı bekleniyor...").arg(adres)
               : QStringLiteral("Cihazların yanıtı bekleniyor...");
}

QString TFormNetworkMain::Dogrudan_Yanitsiz_Metni(const QString& Ip)
{
    const QString adres = Clean_Host(Ip);
    return Is_Unicast_Host(adres)
               ? QStringLiteral("Cihaz bulunamadı!\n\"%1\" adresinden hiçbir cihaz yanıt "
                                "vermedi.")
                     .arg(adres)
               : QStringLiteral("Cihaz bulunamadı!\nHiçbir cihaz yanıt vermedi.");
}

// The busy flag drops and the controls come back first. The list is then filled, or the blinking
// not-found panel is shown when no device is known. Errors are shown after the list is on screen,
// and Arama_Bitti carries the number of rows shown.
void TFormNetworkMain::Arama_Sonu(const QString& Hata_Basligi, bool Listeye_Odak)
{
    FIslem_Suruyor = false;
    Kontrolleri_Etkinlestir(true);
    Durum_Yaz();
    if (FKomutlar->Devices().Count() > 0)
        Listeyi_Doldur();
    else
        Cihaz_Bulunamadi_Goster(true);
    if (Listeye_Odak && FBoard_List->isEnabled())
        FBoard_List->setFocus();
    Hatalari_Goster(Hata_Basligi);
    emit Arama_Bitti(FBoard_List->Count());
}

void TFormNetworkMain::Ozel_Ara()
{
    if (FIslem_Suruyor)
        return;
    FIslem_Suruyor = true;
    Cihaz_Bulunamadi_Goster(false);
    Kontrolleri_Etkinlestir(false);
    {
        TKumSaati busy;
        Bekleme_Goster(true, QStringLiteral("Cihazlar yapılandırılıyor..."));
        // Passes a clock that returns kZaman's current time in seconds as a quint32. The call runs
        // under the overlay and ends like a search, except that the focus stays where it is.
        FKomutlar->Ozel_Ara(
            [] { return quint32(kZaman::DateTimeToSecond(TDateTime::now(), true)); });
        Bekleme_Goster(false);
    }
    Arama_Sonu(QStringLiteral("Özel arama sırasında hata oluştu:"), false);
}

// Columns are address, MAC, version, model and name, and column 1 also stores the device's Index
// for the reverse lookup. A non-blank PCB model is appended in brackets after three spaces: model
// "X" with PCB "Y" gives "X   (Y)". The icon follows the connection state.
void TFormNetworkMain::Satir_Yaz(QTreeWidgetItem* Item, const TDeviceInfo& D)
{
    Item->setText(0, Bytes_To_IP_Str(D.Device_IP));
    Item->setText(1, Bytes_To_MAC_Str(D.Device_MAC));
    Item->setData(1, kIndexRole, D.Index);
    Item->setText(2, Surum_Yazisi(D));
    QString model = TDeviceList::GetDeviceModel(D.Device_Model);
    if (!D.Device_PCB_Model.trimmed().isEmpty())
        model += QStringLiteral("   (") + D.Device_PCB_Model + QStringLiteral(")");
    Item->setText(3, model);
    Item->setText(4, D.Cihaz_Adi);
    Item->setIcon(0, Baglanti_Resmi(D.Firmware_Info.Connection));
}

// One colour per row, by priority: a duplicate MAC is red, otherwise a duplicate IP is blue,
// otherwise an uninitialised MAC is magenta. A row with none of these, or whose index no longer
// finds a device, gets the default brush from the invalid colour.
void TFormNetworkMain::Renkleri_Yaz()
{
    for (int i = 0; i < FBoard_List->Count(); ++i) {
        QTreeWidgetItem* item = FBoard_List->Items(i);
        const TDeviceInfo* d = FKomutlar->Devices().Liste(item->data(1, kIndexRole).toInt());
        QColor c;
        if (d && d->Mukerrer_MAC)
            c = QColor(255, 0, 0);
        else if (d && d->Mukerrer_IP)
            c = QColor(0, 0, 255);
        else if (d && d->No_Init_MAC)
            c = QColor(255, 0, 255);
        for (int col = 0; col < 5; ++col)
            item->setForeground(col, c.isValid() ? QBrush(c) : QBrush());
    }
    FBoard_List->viewport()->update();
}

// Rows are added in TNetworkCommands::Sirali's order, each device is marked Liste_Tamam, and page
// refills are held off meanwhile. Duplicates are marked before the colours, which read those
// flags. FSonSecilen is reset so the first row, selected next, becomes the remembered one, and the
// pages are filled once for it. Columns refit even when the list is empty.
void TFormNetworkMain::Listeyi_Doldur()
{
    const bool was = FIslem_Suruyor;
    FIslem_Suruyor = true; // no page fill per inserted row
    FBoard_List->Clear();
    TDeviceList& list = FKomutlar->Devices();
    for (TDeviceInfo* d : TNetworkCommands::Sirali(list)) {
        d->Liste_Tamam = true;
        Satir_Yaz(FBoard_List->Add(), *d);
    }
    FIslem_Suruyor = was;
    if (FBoard_List->Count() > 0) {
        list.Mukerrer_MAC_Ayarla();
        Renkleri_Yaz();
        FSonSecilen = -1;
        FBoard_List->Select(0, true, true);
        Secili_Cihazi_Goster();
    }
    Sutunlari_Uydur();
}

// Returns the selected row's device, or nullptr for an empty list or a row whose index finds no
// device. FSonSecilen keeps the last row: when it is out of range it takes the current row or 0,
// and when nothing is selected that row is selected again without a page refill. Example: with 3
// rows, none selected and FSonSecilen at 7, row 0 is selected and its device returned.
TDeviceInfo* TFormNetworkMain::Secili_Cihaz()
{
    if (FBoard_List->Count() == 0) {
        FSonSecilen = -1;
        return nullptr;
    }
    if (FSonSecilen < 0 || FSonSecilen >= FBoard_List->Count())
        FSonSecilen = qMax(0, FBoard_List->ItemIndex());
    if (FBoard_List->ItemIndex() < 0) {
        const bool was = FIslem_Suruyor;
        FIslem_Suruyor = true;
        FBoard_List->Select(FSonSecilen, true, true);
        FIslem_Suruyor = was;
    }
    FSonSecilen = FBoard_List->ItemIndex();
    QTreeWidgetItem* item = FBoard_List->Items(FSonSecilen);
    return item ? FKomutlar->Devices().Liste(item->data(1, kIndexRole).toInt()) : nullptr;
}

// Fills the pages from the device, then adjusts them to its protocol, flow control and ADC
// settings. Cihaz_Gosterildi carries the adapter the device was found through, its address and its
// PCB model, the same three values TFormFirmware::Cihazi_Goster takes.
void TFormNetworkMain::Secili_Cihazi_Goster()
{
    TDeviceInfo* d = Secili_Cihaz();
    if (!d) {
        FPages->Temizle();
        return;
    }
    FPages->Doldur(*d, FServis_Modu);
    FPages->Protokole_Gore_Ayarla(*d);
    FPages->Akis_Kontrol_Ayarla(*d);
    FPages->ADC_Sayfasi_Ayarla(*d);
    emit Cihaz_Gosterildi(d->Bound_IP, Bytes_To_IP_Str(d->Device_IP), d->Device_PCB_Model);
}

void TFormNetworkMain::Edit_Change(QObject* Sender)
{
    // Every edit is read back into the selected device at once, and the protocol layout is rebuilt
    // only when the protocol combo itself changed. The address column is then refreshed from the
    // device and the columns refit.
    TDeviceInfo* d = Secili_Cihaz();
    if (!d)
        return;
    FPages->Oku(*d);
    FPages->Akis_Kontrol_Ayarla(*d);
    FPages->ADC_Sayfasi_Ayarla(*d);
    if (Sender == FPages->Combo_Calisma_Protokolu)
        FPages->Protokole_Gore_Ayarla(*d);
    // The list shows the address as it is being typed.
    if (QTreeWidgetItem* item = FBoard_List->Items(FSonSecilen)) {
        item->setText(0, Bytes_To_IP_Str(d->Device_IP));
        Sutunlari_Uydur();
    }
}

// ---------------------------------------------------------------------------
// Copy and paste
// ---------------------------------------------------------------------------

bool TFormNetworkMain::Secim_Kontrol()
{
    // Returns false with a message when the list is empty or no row is selected, and callers stop
    // there.
    if (FBoard_List->Count() == 0) {
        Mesaj_Goster(QStringLiteral("Öncelikle \"Ara\" butonunu kullanarak cihazları bulunuz."), 0);
        return false;
    }
    if (FBoard_List->ItemIndex() < 0) {
        Mesaj_Goster(QStringLiteral("Lütfen, bir cihaz seçiniz."), 0);
        return false;
    }
    return true;
}

// Copies the whole selected record, MAC included, into FDI, marks that a copy exists, and makes
// both paste items of the popup visible.
void TFormNetworkMain::MenuItem_KopyalaClick()
{
    if (!Secim_Kontrol())
        return;
    TDeviceInfo* d = Secili_Cihaz();
    if (!d)
        return;
    FDI->Assign(d, true);
    FKopyalandi = true;
    Menu_Komutu(QStringLiteral("MenuItem_Yapistir"))->setVisible(true);
    Menu_Komutu(QStringLiteral("MenuItem_Yapistir_MAC"))->setVisible(true);
}

// With Mac_Dahil false, the target keeps its own MAC. After the paste, the pages, the row and the
// columns are rewritten from the device. Duplicate flags are worked out again before the colours,
// since a pasted MAC or address can now clash with another row.
void TFormNetworkMain::Yapistir(bool Mac_Dahil)
{
    if (!Secim_Kontrol())
        return;
    // Nothing copied yet: pasting the empty record would wipe the device's
    // settings (a write would then take its address away).
    if (!FKopyalandi) {
        Mesaj_Goster(QStringLiteral("Önce bir cihazın ayarlarını kopyalayınız (Ctrl+C)."), 0);
        return;
    }
    TDeviceInfo* d = Secili_Cihaz();
    if (!d)
        return;
    d->Assign(FDI.get(), Mac_Dahil);
    Secili_Cihazi_Goster();
    if (QTreeWidgetItem* item = FBoard_List->Items(FSonSecilen))
        Satir_Yaz(item, *d);
    Sutunlari_Uydur();
    FKomutlar->Devices().Mukerrer_MAC_Ayarla();
    Renkleri_Yaz();
}

// ---------------------------------------------------------------------------
// Writes and device commands
// ---------------------------------------------------------------------------

void TFormNetworkMain::Yazma_Sonu(bool Ok, bool Listede, const QString& Hata, int Type)
{
    // Shared end of a write: a 250 ms wait, the overlay hidden, the busy state cleared and the
    // controls enabled, then duplicates and colours refreshed. Messages come last, after the focus
    // returns to the list. A device no longer found is reported as gone; a failed write shows the
    // errors, or "no confirmation from the device" when there are none.
    kZaman::Wait(250);
    Bekleme_Goster(false);
    FIslem_Suruyor = false;
    Kontrolleri_Etkinlestir(true);
    FKomutlar->Devices().Mukerrer_MAC_Ayarla();
    Renkleri_Yaz();
    QCoreApplication::processEvents();
    FBoard_List->setFocus();
    if (!Listede)
        Cihaz_Kayboldu();
    else if (!Ok)
        Hata_Goster(Hata, Type, QStringLiteral("Cihazdan onay gelmedi."));
}

// Refuses while busy or without a valid selection. Otherwise it takes the selected device's key,
// marks the window busy and disables the controls. Every caller here ends through Yazma_Sonu or
// Gostergeli_Gonder, which clear the busy state again.
std::optional<TCihazAnahtari> TFormNetworkMain::Komut_Baslat()
{
    if (FIslem_Suruyor || !Secim_Kontrol())
        return std::nullopt;
    const TDeviceInfo* d = Secili_Cihaz();
    if (!d)
        return std::nullopt;
    const TCihazAnahtari key = d->Anahtar();
    FIslem_Suruyor = true;
    Kontrolleri_Etkinlestir(false);
    return key;
}

// Looks the device up again by its key, so a device dropped from the list while a command ran
// yields nullptr.
TDeviceInfo* TFormNetworkMain::Listedeki(const TCihazAnahtari& Key) const
{
    return FKomutlar->Devices().Bul(Key);
}

void TFormNetworkMain::Cihaz_Kayboldu()
{
    Mesaj_Goster(QStringLiteral("Seçilen cihaz artık listede yok. Lütfen, cihazları yeniden "
                                "arayınız."),
                 48);
}

// Finds the row by comparing each row's device address with D, and returns nullptr when no row
// shows it.
QTreeWidgetItem* TFormNetworkMain::Satiri(const TDeviceInfo& D) const
{
    for (int i = 0; i < FBoard_List->Count(); ++i) {
        QTreeWidgetItem* item = FBoard_List->Items(i);
        if (FKomutlar->Devices().Liste(item->data(1, kIndexRole).toInt()) == &D)
            return item;
    }
    return nullptr;
}

// Starts ten 1 ms steps, runs the send while they count, then waits for the rest before ending the
// busy state and finishing the bar. Bos_Panel shows the overlay without a caption; callers passing
// false have already shown it with their own caption.
bool TFormNetworkMain::Gostergeli_Gonder(const std::function<bool()>& Gonder, bool Bos_Panel)
{
    // Nothing answers these messages: the ten progress steps give the devices
    // time to act on them before the window takes commands again.
    bool ok = false;
    FIslem_Suruyor = true;
    Kontrolleri_Etkinlestir(false);
    {
        TKumSaati busy;
        if (Bos_Panel)
            Bekleme_Goster(true);
        Gosterge_Baslat(1, 10);
        ok = Gonder();
        Gosterge_Bekle();
    }
    FIslem_Suruyor = false;
    Kontrolleri_Etkinlestir(true);
    Gosterge_Bitir();
    Bekleme_Goster(false);
    return ok;
}

void TFormNetworkMain::Cihaza_Gostergeli_Gonder(
    const TCihazAnahtari& Key, const std::function<bool(const TDeviceInfo&)>& Gonder,
    bool Bos_Panel, const QString& Hata)
{
    // The device is looked up by key inside the send, after the overlay is up. A missing device
    // sends nothing and is reported as gone; a failed send shows its errors under Hata.
    bool listede = true;
    const bool ok = Gostergeli_Gonder(
        [&] {
            const TDeviceInfo* d = Listedeki(Key);
            listede = d != nullptr;
            return d && Gonder(*d);
        },
        Bos_Panel);
    FBoard_List->setFocus();
    if (!listede)
        Cihaz_Kayboldu();
    else if (!ok)
        Hata_Goster(Hata, 16);
}

void TFormNetworkMain::Hata_Goster(const QString& Baslik, int Type, const QString& Bilinmiyorsa)
{
    // Shows Baslik over FKomutlar's errors, one per line, or over Bilinmiyorsa when there are
    // none.
    QString why = FKomutlar->Errors().join(QLatin1Char('\n'));
    if (why.isEmpty())
        why = Bilinmiyorsa;
    Mesaj_Goster(Baslik + QLatin1Char('\n') + why, Type);
}

void TFormNetworkMain::Btn_GonderClick()
{
    // IP_No is emptied before the write and again after it. The write gets the device found by key
    // at that moment. Afterwards the row is rewritten from the device as it then stands, if it is
    // still listed, and Yazma_Sonu reports a device that is gone or a write that failed.
    const std::optional<TCihazAnahtari> key = Komut_Baslat();
    if (!key)
        return;
    Bekleme_Goster(
        true,
        QStringLiteral("\"%1\"   Adresli cihaza yazılıyor...").arg(Bytes_To_MAC_Str(key->MAC)));
    bool ok = false;
    {
        TKumSaati busy;
        FKomutlar->IP_No.clear();
        if (TDeviceInfo* d = Listedeki(*key))
            ok = FKomutlar->Konfigurasyon_Yaz(*d);
    }
    FKomutlar->IP_No.clear();
    const TDeviceInfo* d = Listedeki(*key);
    if (d)
        if (QTreeWidgetItem* item = Satiri(*d))
            Satir_Yaz(item, *d);
    Sutunlari_Uydur();
    Yazma_Sonu(ok, d != nullptr, QStringLiteral("İşlem başarısız!"), 16);
}

// The name is read from the page before anything changes. The clock is synced first; the device
// then gets factory values with that name and a newly generated MAC, and its key is taken again
// from the new MAC. The row, columns and pages show the new values before the write. After a
// successful write, the device's _Id fields take its new MAC and address, and a device missing at
// either lookup is reported as gone.
void TFormNetworkMain::Btn_Cihazi_YapilandirClick()
{
    std::optional<TCihazAnahtari> key = Komut_Baslat();
    if (!key)
        return;
    const QString name = FPages->Edit_Cihaz_Adi->text();
    Bekleme_Goster(true, QStringLiteral("Cihaz yapılandırılıyor..."));
    Saati_Esitle();
    bool ok = false;
    TDeviceInfo* d = Listedeki(*key);
    if (d) {
        TKumSaati busy;
        TNetworkCommands::Fabrika_Degerleri(*d, name);
        TDeviceInfo::MAC_Uret(d->Device_MAC);
        key = d->Anahtar(); // found by its new MAC from here on
        if (QTreeWidgetItem* item = Satiri(*d))
            Satir_Yaz(item, *d);
        Sutunlari_Uydur();
        Secili_Cihazi_Goster();
        FKomutlar->IP_No.clear();
        ok = FKomutlar->Konfigurasyon_Yaz(*d);
        d = Listedeki(*key);
        if (ok && d) {
            d->Device_MAC_Id = d->Device_MAC;
            d->Device_IP_Id = d->Device_IP;
        }
    }
    Yazma_Sonu(ok, d != nullptr, QStringLiteral("Cihaz yapılandırılamadı!"), 0);
}

// The clock is synced first. The overlay already carries this command's caption, so the send
// passes false for an empty panel.
void TFormNetworkMain::Btn_Fabrika_AyarlariClick()
{
    const std::optional<TCihazAnahtari> key = Komut_Baslat();
    if (!key)
        return;
    Bekleme_Goster(true, QStringLiteral("Cihaz fabrika ayarlarına döndürülüyor..."));
    Saati_Esitle();
    Cihaza_Gostergeli_Gonder(
        *key, [this](const TDeviceInfo& D) { return FKomutlar->Fabrika_Ayari_Gonder(D); }, false,
        QStringLiteral("Fabrika ayarları gönderilemedi!"));
}

// A reset shows the overlay with no caption.
void TFormNetworkMain::MenuItem_Secili_Cihazi_ResetleClick()
{
    const std::optional<TCihazAnahtari> key = Komut_Baslat();
    if (!key)
        return;
    Cihaza_Gostergeli_Gonder(
        *key, [this](const TDeviceInfo& D) { return FKomutlar->Secili_Reset_Gonder(D); }, true,
        QStringLiteral("Reset komutu gönderilemedi!"));
}

// Needs no selected device and sends to all devices at once; the busy state and progress steps
// come from Gostergeli_Gonder.
void TFormNetworkMain::MenuItem_Tum_Cihazlari_ResetleClick()
{
    if (FIslem_Suruyor)
        return;
    if (!Gostergeli_Gonder([this] { return FKomutlar->Tum_Reset_Gonder(); }, true))
        Hata_Goster(QStringLiteral("Reset komutu gönderilemedi!"), 16);
}

void TFormNetworkMain::MenuItem_Saat_EsitleClick()
{
    if (FIslem_Suruyor)
        return;
    Saati_Esitle();
}

// Sends the time under the wait cursor, and a failure shows the errors. The menu item runs it
// alone; configuring and the factory reset run it as their first step.
void TFormNetworkMain::Saati_Esitle()
{
    bool ok = false;
    {
        TKumSaati busy;
        ok = FKomutlar->Saat_Esitle();
    }
    if (!ok)
        Hata_Goster(QStringLiteral("Saat bilgisi gönderilemedi!"), 16);
}

// Asks for the new address, then for confirmation that every device's address will change;
// cancelling either ends the command. Only a failed send shows a message.
void TFormNetworkMain::MenuItem_IP_DegistirClick()
{
    if (FIslem_Suruyor)
        return;
    bool ok = false;
    const QString ip =
        QInputDialog::getText(this, QStringLiteral("IP Değiştir"), QStringLiteral("IP Adresi"),
                              QLineEdit::Normal, QStringLiteral("192.168.1."), &ok);
    if (!ok)
        return;
    if (kMesaj::Mesaj(this,
                      QStringLiteral("Tüm cihazların IP adresleri değiştirilecek.\rBu işlemi "
                                     "yapmak istediğinizdem emin misiniz?"),
                      windowTitle(), kMesaj::MB_YESNO | kMesaj::MB_ICONQUESTION) != kMesaj::IDYES)
        return;
    if (!FKomutlar->IP_Degistir(ip))
        Hata_Goster(QStringLiteral("IP değiştirme mesajı gönderilemedi!"), 16);
}

// Uses the current time in seconds from kZaman as the new id. With no device selected nothing is
// set, and Secim_Kontrol says why.
void TFormNetworkMain::Btn_Device_Id_UretClick()
{
    if (FIslem_Suruyor)
        return;
    TDeviceInfo* d = Secili_Cihaz();
    if (!d) {
        Secim_Kontrol();
        return;
    }
    const qint64 now = kZaman::DateTimeToSecond(TDateTime::now(), true);
    // Typed in, so the change is stored in the record as any edit is.
    FPages->Edit_Cihaz_Id->setValue(now);
    FPages->Label_Zaman->setText(
        kZaman::ConvertToDateTime(kZaman::SecondToDateTime(now, true), kZaman::TShowTimeParams(),
                                  QStringLiteral("."), QStringLiteral("  ")));
    // The device takes the id as a quint32, and Btn_GonderClick then writes the whole record.
    d->Device_Id = quint32(now);
    Btn_GonderClick();
}
