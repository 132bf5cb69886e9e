/*
 * Builds the five pages of a device settings tab widget, loads them from a TDeviceInfo record
 * (Doldur), writes them back into a record (Oku) and blanks them (Temizle). Three pieces of state
 * tie these together. FDolduruluyor mutes change tracking while the code itself sets values.
 * FDegisenler collects the controls the operator touched, so a list nobody touched leaves the
 * record's value alone. FCihaz points at the record loaded last; daylight grid edits go straight
 * into it. The Protokole_Gore_Ayarla, Akis_Kontrol_Ayarla and ADC_Sayfasi_Ayarla methods only
 * enable, caption or tick controls for a given record.
 */
#include "network_window/Network_Pages.h"

#include "controls/ColumnsProperties.h"
#include "controls/Gizli_Sekmeler.h"
#include "controls/KGrid.h"
#include "controls/KvnHexEdit.h"
#include "controls/Number_Edit.h"
#include "network_tool/Network_Device.h"
#include "utility/kMath.h"
#include "utility/kZaman.h"
#include "utility/widgets/kGoruntu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rates offered by the baud list. Temizle picks index 10, which is "230400".
const QStringList kBaudlar = {"300",   "600",   "1200",  "2400",   "4800",  "9600",
                              "19200", "38400", "57600", "115200", "230400"};
// MTU shown for every protocol type except cptFIFOPack, whose stored MTU is shown instead.
constexpr quint32 kSabitMTU = 1365;
constexpr int kGunIsigiKenar = 4; // text margin of the daylight grid's cells

// Cuts or zero-pads the bytes to exactly six, so the formatter always gets six. An empty array
// shows six zero bytes.
QString Mac_Yazisi(const QByteArray& Mac)
{
    return Bytes_To_MAC_Str(Mac.left(6).leftJustified(6, '\0'));
}

// Each octet edit is limited to 0..255, so the quint8 cast keeps the typed value.
QByteArray Dortlu_Oku(const std::array<TNumberEdit*, 4>& E)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(quint8(E[size_t(i)]->Value()));
    return b;
}

// Bytes past the end of B show as 0, so a short or empty array clears the remaining edits.
void Dortlu_Yaz(const std::array<TNumberEdit*, 4>& E, const QByteArray& B)
{
    for (int i = 0; i < 4; ++i)
        E[size_t(i)]->setValue(i < B.size() ? quint8(B.at(i)) : 0);
}

// A line is in the set when the bit numbered by its enum value is set.
bool Set_Icerir(quint8 Set, TNetADCSendLine L)
{
    return Set & (1u << int(L));
}

// Sets one bit per line at the position of its enum value; a repeated line changes nothing.
quint8 Set_Of(std::initializer_list<TNetADCSendLine> Lines)
{
    quint8 s = 0;
    for (TNetADCSendLine l : Lines)
        s |= quint8(1u << int(l));
    return s;
}

// The octet edits move on by themselves: "." goes to the next one, and so does
// a third digit that makes a valid byte.
void Oktet_Tusu(TNumberEdit* E, QChar& Key)
{
    // The Tab is posted rather than sent, so it reaches the edit only after the current key has
    // been handled.
    auto tab = [E] {
        QCoreApplication::postEvent(E,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    };
    if (Key == QLatin1Char('.')) {
        // The emptied key is handed back in place of the dot, and focus moves on.
        Key = QChar();
        tab();
        return;
    }
    if (!Key.isDigit())
        return;
    // Predicts the text as it will be after this key: a selection is replaced by the digit,
    // otherwise the digit goes in at the cursor.
    QString t = E->text();
    int at = E->cursorPosition();
    if (E->hasSelectedText()) {
        at = E->selectionStart();
        t.remove(at, E->selectedText().size());
    }
    t.insert(at, Key);
    // For example, "25" plus "5" gives "255", which moves on; "25" plus "6" gives "256", which
    // stays.
    if (t.size() > 2 && t.toInt() < 256)
        tab();
}

} // namespace

// The zone list is built before the pages because NTP_Sayfasi fills its list from FBolgeler.
// Offsets are stored in seconds: zone(1, 5, 45) gives 5*3600 + 45*60 = 20700. The lists hold 39
// zones: UTC, 12 whole western hours plus -3:30 and -9:30, 14 whole eastern hours plus the 10
// partial ones from extra.
TNetworkPages::TNetworkPages(QTabWidget* Tabs) : QObject(Tabs)
{
    // Time zones: UTC, the western zones, then the eastern ones with the
    // half- and three-quarter-hour zones after their whole hour.
    auto zone = [this](int Sign, int H, int M) {
        auto r = std::make_unique<TNTPRegionalInfo>();
        r->Regional_Time_Difference = qint64(Sign) * (H * 3600 + M * 60);
        FBolgeler.push_back(std::move(r));
    };
    zone(1, 0, 0);
    for (int h = 1; h <= 12; ++h) {
        zone(-1, h, 0);
        if (h == 3 || h == 9)
            zone(-1, h, 30);
    }
    const QMap<int, QList<int>> extra = {{3, {30}},     {4, {30}}, {5, {30, 45}}, {6, {30}},
                                         {8, {30, 45}}, {9, {30}}, {10, {30}},    {12, {45}}};
    for (int h = 1; h <= 14; ++h) {
        zone(1, h, 0);
        for (int m : extra.value(h))
            zone(1, h, m);
    }

    // Tab order fixes the indices used below: 0 network, 1 serial, 2 TCP options, 3 NTP, 4 analog.
    // Only the network and NTP tabs stay visible.
    Tabs->addTab(Ag_Sayfasi(), QStringLiteral("Ağ Ayarları      "));
    // The network page is given its object name here, after it is added, because Ag_Sayfasi does
    // not name it.
    Tabs->widget(0)->setObjectName(QStringLiteral("TabSheet_Network"));
    Tabs->addTab(Seri_Sayfasi(), QStringLiteral("Seri İletişim      "));
    Tabs->addTab(Secenekler_Sayfasi(), QStringLiteral("TCP Tercihleri      "));
    Tabs->addTab(NTP_Sayfasi(), QStringLiteral("NTP      "));
    Tabs->addTab(ADC_Sayfasi(), QStringLiteral("Analog      "));
    // Pages without a tab; no key or wheel walks onto them either.
    for (int i : {1, 2, 4})
        kSekme::Gizle(Tabs, i);
    // Starts with blank pages and no record, so a daylight cell edit calls OnNoDevice until Doldur
    // runs.
    Temizle();
}

TNetworkPages::~TNetworkPages() = default;

// Minutes for each item of Combo_NTP_Update_Time, in the same order: index 4 is "1 saat" = 60, and
// index 7 is "24 saat" = 1440.
const std::array<int, 8>& TNetworkPages::Periyotlar()
{
    static const std::array<int, 8> p = {1, 5, 15, 30, 60, 360, 720, 1440};
    return p;
}

// Day codes in list order. The tens digit runs 1..6 and then 0, and the units digit runs 1..4,
// giving 11..14, 21..24, ..., 61..64 and finally 1..4: 28 codes. Both the day list and the
// text-to-code lookup use this order.
QList<int> TNetworkPages::Gun_Kodlari()
{
    QList<int> codes;
    for (int w : {1, 2, 3, 4, 5, 6, 0})
        for (int n = 1; n <= 4; ++n)
            codes << w * 10 + n;
    return codes;
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

TNumberEdit* TNetworkPages::Sayi(const QString& Name, qint64 Min, qint64 Max)
{
    // Number edit wired to Degisti. The max length is the digit count of Max: 65535 allows 5
    // characters, and 4294967295 allows 10.
    auto* e = new TNumberEdit;
    e->setObjectName(Name);
    e->Value_Limit()->setMaxValue(Max);
    e->Value_Limit()->setMinValue(Min);
    e->setShowIsZero(true);
    e->setMaxLength(int(QString::number(Max).size()));
    e->OnChange = [this](QObject* S) { Degisti(S); };
    return e;
}

QCheckBox* TNetworkPages::Kutu(const QString& Name, const QString& Caption)
{
    auto* c = new QCheckBox(Caption);
    c->setObjectName(Name);
    // clicked fires only on operator clicks, not on setChecked, so code-driven ticks never reach
    // FDegisenler.
    connect(c, &QCheckBox::clicked, this, [this, c] { Degisti(c); });
    return c;
}

QComboBox* TNetworkPages::Secim(const QString& Name, const QStringList& Items)
{
    auto* c = new QComboBox;
    c->setObjectName(Name);
    c->addItems(Items);
    // activated fires only on an operator's choice, so setCurrentIndex calls are not recorded as
    // changes.
    connect(c, &QComboBox::activated, this, [this, c] { Degisti(c); });
    return c;
}

QLineEdit* TNetworkPages::Yazi(const QString& Name, int MaxLength)
{
    auto* e = new QLineEdit;
    e->setObjectName(Name);
    e->setMaxLength(MaxLength);
    // textEdited ignores setText, so only typing marks the edit changed.
    connect(e, &QLineEdit::textEdited, this, [this, e] { Degisti(e); });
    return e;
}

// Four 0..255 edits named Name plus 1..4 (for example "IP_Adr_1".."IP_Adr_4"), stored into the
// caller's array by reference so Dortlu_Oku and Dortlu_Yaz can reach them.
QWidget* TNetworkPages::Adres_Dortlusu(const QString& Name, std::array<TNumberEdit*, 4>& Edits)
{
    auto* w = new QWidget;
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    for (int i = 0; i < 4; ++i) {
        TNumberEdit* e = Sayi(QStringLiteral("%1%2").arg(Name).arg(i + 1), 0, 255);
        e->setFixedWidth(40);
        e->setAlignment(Qt::AlignCenter);
        e->OnKeyPress = [e](QObject*, QChar& Key) { Oktet_Tusu(e, Key); };
        Edits[size_t(i)] = e;
        l->addWidget(e);
        if (i < 3)
            l->addWidget(new QLabel(QStringLiteral(".")));
    }
    l->addStretch();
    return w;
}

QWidget* TNetworkPages::Ag_Sayfasi()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    Label_Network = new QLabel;
    Label_Network->setObjectName(QStringLiteral("Label_Network"));
    Label_Network->setTextFormat(Qt::PlainText);
    v->addWidget(Label_Network);

    auto* adres = new QGroupBox(QStringLiteral("Adres"));
    auto* f = new QFormLayout(adres);
    struct Row
    {
        const char* Caption;
        const char* Name;
        std::array<TNumberEdit*, 4>* Edits;
        bool Hidden;
    };
    // Each row's label and address widget are kept in FAdres_Parcalari for DHCP_Goster. The second
    // DNS row is hidden but still filled, read and enabled like the others.
    const Row rows[] = {{"Cihaz IP Adresi", "IP_Adr_", &IP_Adr, false},
                        {"Alt Ağ Maskesi", "Alt_Ag_", &Alt_Ag, false},
                        {"Varsayılan Ağ Geçidi", "Ag_Gecidi_", &Ag_Gecidi, false},
                        {"DNS Sunucu Adresi", "DNS_Sunucu_1_", &DNS1, false},
                        {"2.DNS Sunucu", "DNS_Sunucu_2_", &DNS2, true}};
    for (const Row& r : rows) {
        QWidget* q = Adres_Dortlusu(QString::fromLatin1(r.Name), *r.Edits);
        auto* label = new QLabel(QString::fromUtf8(r.Caption));
        f->addRow(label, q);
        FAdres_Parcalari << label << q;
        if (r.Hidden) {
            label->hide();
            q->hide();
        }
    }
    Dinleme_Portu = Sayi(QStringLiteral("Dinleme_Portu"), 0, 65535);
    Dinleme_Portu->setFixedWidth(70);
    auto* port_label = new QLabel(QStringLiteral("Port No"));
    f->addRow(port_label, Dinleme_Portu);
    // The listen port and its label form the local-port group that Protokole_Gore_Ayarla enables
    // for server mode.
    FYerel_Port_Grubu << Dinleme_Portu << port_label;
    Check_DHCP_Enable = Kutu(QStringLiteral("Check_DHCP_Enable"),
                             QStringLiteral(" Otomatik olarak bir IP adresi al"));
    // Connected after Kutu's own connection, so Degisti records the click before the address
    // fields are enabled or disabled.
    connect(Check_DHCP_Enable, &QCheckBox::clicked, this, [this] { DHCP_Goster(); });
    f->addRow(Check_DHCP_Enable);
    v->addWidget(adres);

    // Everything else of the page is kept on a hidden panel: the values still
    // travel in every write.
    auto* gizli = new QWidget;
    gizli->setObjectName(QStringLiteral("Panel_Gizli"));
    auto* g = new QFormLayout(gizli);
    g->addRow(QStringLiteral("Sunucu IP"),
              Adres_Dortlusu(QStringLiteral("Sunucu_IP_Adr_"), Sunucu_IP));
    Sunucu_Port = Sayi(QStringLiteral("Sunucu_Port"), 0, 65535);
    g->addRow(QStringLiteral("Sunucu Portu"), Sunucu_Port);
    // The server address edits and port form the group enabled for client modes.
    for (auto* e : Sunucu_IP)
        FSunucu_Grubu << e;
    FSunucu_Grubu << Sunucu_Port;
    Edit_Sunucu_MAC = Yazi(QStringLiteral("Edit_Sunucu_MAC"), 17);
    Edit_Sunucu_MAC->setReadOnly(true);
    g->addRow(QStringLiteral("Sunucu MAC"), Edit_Sunucu_MAC);
    Combo_Calisma_Protokolu = Secim(
        QStringLiteral("Combo_Calisma_Protokolu"),
        {"HTTP Server", "HTTP Client", "TCP Server", "TCP Client", "UDP Server", "UDP Client"});
    g->addRow(QStringLiteral("Protokol"), Combo_Calisma_Protokolu);
    Edit_TCP_MTU = Sayi(QStringLiteral("Edit_TCP_MTU"), 100, 1396);
    g->addRow(QStringLiteral("TCP MTU"), Edit_TCP_MTU);
    g->addRow(new QLabel(QStringLiteral("(Maks. 100 ~ 1396 bayt)")));
    Edit_Cihaz_Adi = Yazi(QStringLiteral("Edit_Cihaz_Adi"), 16);
    g->addRow(QStringLiteral("Cihaz Adı"), Edit_Cihaz_Adi);
    // Range matches the quint32 cast in Oku.
    Edit_Cihaz_Id = Sayi(QStringLiteral("Edit_Cihaz_Id"), 0, 4294967295LL);
    g->addRow(QStringLiteral("Cihaz Id"), Edit_Cihaz_Id);
    Label_Zaman = new QLabel;
    Label_Zaman->setObjectName(QStringLiteral("Label_Zaman"));
    // Shown only by Servis_Modu_Ac; it lies on the hidden panel as well.
    Label_Zaman->hide();
    g->addRow(QStringLiteral("Cihaz Zamanı"), Label_Zaman);

    auto* http = new QGroupBox(QStringLiteral("HTTP"));
    http->setObjectName(QStringLiteral("Group_Http"));
    auto* h = new QFormLayout(http);
    Edit_Host_Name = Yazi(QStringLiteral("Edit_Host_Name"), 63);
    h->addRow(QStringLiteral("Alan Adı"), Edit_Host_Name);
    Edit_Script_Name = Yazi(QStringLiteral("Edit_Script_Name"), 255);
    Edit_Script_Name->setReadOnly(true);
    {
        // The path is edited in its own dialog, which encodes every value.
        auto* row = new QWidget;
        auto* rh = new QHBoxLayout(row);
        rh->setContentsMargins(0, 0, 0, 0);
        rh->addWidget(Edit_Script_Name, 1);
        Btn_Parametre_Islemleri = new QToolButton;
        Btn_Parametre_Islemleri->setObjectName(QStringLiteral("Btn_Parametre_Islemleri"));
        Btn_Parametre_Islemleri->setText(QStringLiteral("..."));
        rh->addWidget(Btn_Parametre_Islemleri);
        h->addRow(QStringLiteral("Dosya Yolu"), row);
    }
    Combo_Metod = Secim(QStringLiteral("Combo_Metod"), {"GET", "POST", "GET  (URL Kodlamasız)"});
    h->addRow(QStringLiteral("Metod"), Combo_Metod);
    Edit_Http_Time_Out = Sayi(QStringLiteral("Edit_Http_Time_Out"), 0, 65535);
    h->addRow(QStringLiteral("Timeout (sn)"), Edit_Http_Time_Out);
    Check_Keep_Alive = Kutu(QStringLiteral("Check_Keep_Alive"), QStringLiteral(" Keep-Alive"));
    h->addRow(Check_Keep_Alive);
    Check_Web_Request = Kutu(QStringLiteral("Check_Web_Request"), QStringLiteral(" Web Modu"));
    h->addRow(Check_Web_Request);
    // The whole HTTP box is one group, enabled only for HTTP clients or panel devices.
    FHttp_Grubu << http;
    g->addRow(http);
    Check_LCD_Swap = Kutu(QStringLiteral("Check_LCD_Swap"), QStringLiteral(" LCD Swap"));
    g->addRow(Check_LCD_Swap);
    gizli->hide();
    v->addWidget(gizli);
    v->addStretch();
    return page;
}

QWidget* TNetworkPages::Seri_Sayfasi()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Seri_Iletisim"));
    auto* f = new QFormLayout(page);
    Combo_Baudrate = Secim(QStringLiteral("Combo_Baudrate"), kBaudlar);
    // A device may run at a rate the list does not offer: the box shows and
    // keeps whatever number it reports, and the operator may type one too.
    Combo_Baudrate->setEditable(true);
    // NoInsert keeps typed rates out of the list, so Doldur's reset of the list shows only
    // kBaudlar.
    Combo_Baudrate->setInsertPolicy(QComboBox::NoInsert);
    // activated does not fire for typed text, so the line edit's own edits are tracked. Oku reads
    // the text, not the index.
    connect(Combo_Baudrate->lineEdit(), &QLineEdit::textEdited, this,
            [this] { Degisti(Combo_Baudrate); });
    f->addRow(QStringLiteral("Baudrate"), Combo_Baudrate);
    Combo_Parity = Secim(QStringLiteral("Combo_Parity"), {"None", "Odd", "Even"});
    f->addRow(QStringLiteral("Parity"), Combo_Parity);
    Combo_Data_Bits = Secim(QStringLiteral("Combo_Data_Bits"), {"5", "6", "7", "8"});
    f->addRow(QStringLiteral("Data Bits"), Combo_Data_Bits);
    Combo_Stop_Bits = Secim(QStringLiteral("Combo_Stop_Bits"), {"1", "2"});
    f->addRow(QStringLiteral("Stop Bits"), Combo_Stop_Bits);
    Break_Sinyali = Kutu(QStringLiteral("Break_Sinyali"), QStringLiteral(" Break Sinyali"));
    f->addRow(Break_Sinyali);
    GroupBox_Akis_Kontrolu = new QGroupBox(QStringLiteral("Akış Kontrolü"));
    GroupBox_Akis_Kontrolu->setObjectName(QStringLiteral("GroupBox_Akis_Kontrolu"));
    auto* a = new QFormLayout(GroupBox_Akis_Kontrolu);
    Combo_DTR = Secim(QStringLiteral("Combo_DTR"), {"Data Bildirim Modu", "Etkin", "El Sıkışma"});
    a->addRow(QStringLiteral("DTR"), Combo_DTR);
    Check_DSR_Sensitivity =
        Kutu(QStringLiteral("Check_DSR_Sensitivity"), QStringLiteral(" Bağlantı Kontrol"));
    a->addRow(Check_DSR_Sensitivity);
    Check_DCD_Sensitivity =
        Kutu(QStringLiteral("Check_DCD_Sensitivity"), QStringLiteral(" DCD Duyarlı"));
    Check_DCD_Sensitivity->hide();
    a->addRow(Check_DCD_Sensitivity);
    Combo_RTS = Secim(QStringLiteral("Combo_RTS"), {"Devre Dışı", "Etkin", "El Sıkışma"});
    a->addRow(QStringLiteral("RTS"), Combo_RTS);
    Check_CTS_Flow = Kutu(QStringLiteral("Check_CTS_Flow"), QStringLiteral(" CTS Enable"));
    Check_CTS_Flow->hide();
    a->addRow(Check_CTS_Flow);
    f->addRow(GroupBox_Akis_Kontrolu);
    return page;
}

QWidget* TNetworkPages::Secenekler_Sayfasi()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Secenekler"));
    auto* f = new QFormLayout(page);
    Edit_Gonderme_Durumu_Miktar = Sayi(QStringLiteral("Edit_Gonderme_Durumu_Miktar"), 0, 65535);
    f->addRow(QStringLiteral("Miktar (1~1024)"), Edit_Gonderme_Durumu_Miktar);
    Edit_Gonderme_Durumu_Sure = Sayi(QStringLiteral("Edit_Gonderme_Durumu_Sure"), 0, 65535);
    f->addRow(QStringLiteral("Süre (milisaniye)"), Edit_Gonderme_Durumu_Sure);
    // Two hex digits, read back by AsByte in Oku.
    Edit_Gonderme_Durumu_Isaret = new TKvnHexEdit;
    Edit_Gonderme_Durumu_Isaret->setObjectName(QStringLiteral("Edit_Gonderme_Durumu_Isaret"));
    Edit_Gonderme_Durumu_Isaret->setMaxLength(2);
    connect(Edit_Gonderme_Durumu_Isaret, &QLineEdit::textEdited, this,
            [this] { Degisti(Edit_Gonderme_Durumu_Isaret); });
    f->addRow(QStringLiteral("İşaret (Hex)"), Edit_Gonderme_Durumu_Isaret);
    Check_Kati_TCP_Kurallari =
        Kutu(QStringLiteral("Check_Kati_TCP_Kurallari"), QStringLiteral(" Tam denetim"));
    f->addRow(Check_Kati_TCP_Kurallari);
    Check_Baska_Host_Baglanabilir = Kutu(QStringLiteral("Check_Baska_Host_Baglanabilir"),
                                         QStringLiteral(" Her bağlantı isteğine olumlu yanıt ver"));
    f->addRow(Check_Baska_Host_Baglanabilir);
    Check_TCP_Client_Kapat =
        Kutu(QStringLiteral("Check_TCP_Client_Gonderilen_Veriler_Bitince_Baglantiyi_Kapat"),
             QStringLiteral(" Veri yoksa bağlantıyı kapat"));
    f->addRow(Check_TCP_Client_Kapat);
    // Range up to the largest qint32, matching the cast in Oku.
    Edit_TCP_Client_Veri_Bitti_Suresi =
        Sayi(QStringLiteral("Edit_TCP_Client_Veri_Bitti_Suresi"), 0, 2147483647LL);
    f->addRow(QStringLiteral("saniye"), Edit_TCP_Client_Veri_Bitti_Suresi);
    Edit_Kapanis_Durumu_Sure = Sayi(QStringLiteral("Edit_Kapanis_Durumu_Sure"), 0, 65535);
    f->addRow(QStringLiteral("Hareketsiz Süre (0~65535 sn)"), Edit_Kapanis_Durumu_Sure);
    // Eight hex digits, read back by AsCardinal. The edit stays hidden but is still filled and
    // written.
    Edit_Kapanis_Durumu_Kod = new TKvnHexEdit;
    Edit_Kapanis_Durumu_Kod->setObjectName(QStringLiteral("Edit_Kapanis_Durumu_Kod"));
    Edit_Kapanis_Durumu_Kod->setMaxLength(8);
    Edit_Kapanis_Durumu_Kod->hide();
    connect(Edit_Kapanis_Durumu_Kod, &QLineEdit::textEdited, this,
            [this] { Degisti(Edit_Kapanis_Durumu_Kod); });
    f->addRow(Edit_Kapanis_Durumu_Kod);
    return page;
}

QWidget* TNetworkPages::NTP_Sayfasi()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_NTP"));
    auto* outer = new QVBoxLayout(page);
    auto* f = new QFormLayout;
    outer->addLayout(f);
    outer->addStretch();
    Combo_NTP_Server_Name = new QComboBox;
    Combo_NTP_Server_Name->setObjectName(QStringLiteral("Combo_NTP_Server_Name"));
    Combo_NTP_Server_Name->setEditable(true);
    Combo_NTP_Server_Name->addItems({"pool.ntp.org", "tr.pool.ntp.org", "europe.pool.ntp.org"});
    // editTextChanged also fires for setEditText, but Doldur and Temizle raise FDolduruluyor, so
    // those calls are not recorded.
    connect(Combo_NTP_Server_Name, &QComboBox::editTextChanged, this,
            [this] { Degisti(Combo_NTP_Server_Name); });
    f->addRow(QStringLiteral("NTP Sunucu Adı"), Combo_NTP_Server_Name);
    f->addRow(QStringLiteral("NTP Sunucu IP"),
              Adres_Dortlusu(QStringLiteral("Edit_NTP_IP"), NTP_IP));
    Edit_NTP_Port = Sayi(QStringLiteral("Edit_NTP_Port"), 0, 65535);
    f->addRow(QStringLiteral("NTP Sunucu Portu"), Edit_NTP_Port);
    Edit_NTP_Server_MAC = Yazi(QStringLiteral("Edit_NTP_Server_MAC"), 17);
    Edit_NTP_Server_MAC->setReadOnly(true);
    f->addRow(QStringLiteral("NTP Sunucu MAC"), Edit_NTP_Server_MAC);
    // Only the first zero offset, which is the leading UTC entry, gets the spelled-out UTC text;
    // the others use the offset format.
    QStringList zones;
    for (const auto& z : FBolgeler)
        zones << (z->Regional_Time_Difference == 0 && zones.isEmpty()
                      ? QStringLiteral("(UTC) Eşgüdümlü Evrensel Saat")
                      : TNTPRegionalInfo::ToUTCDisplay(z->Regional_Time_Difference));
    Combo_Regional_Time_Differences =
        Secim(QStringLiteral("Combo_Regional_Time_Differences"), zones);
    f->addRow(QStringLiteral("Bölgesel Saat Farkı"), Combo_Regional_Time_Differences);
    // Hidden, and its text is replaced by Bolge_Etiketi_Yaz whenever a zone is loaded or picked.
    Label_Regional_Adding_Difference = new QLabel(QStringLiteral("(UTC+03:00)"));
    Label_Regional_Adding_Difference->setObjectName(
        QStringLiteral("Label_Regional_Adding_Difference"));
    Label_Regional_Adding_Difference->hide();
    f->addRow(Label_Regional_Adding_Difference);
    Combo_NTP_Update_Time = Secim(QStringLiteral("Combo_NTP_Update_Time"),
                                  {"1 dakika", "5 dakika", "15 dakika", "30 dakika", "1 saat",
                                   "6 saat", "12 saat", "24 saat"});
    f->addRow(QStringLiteral("Güncelleme Periyodu"), Combo_NTP_Update_Time);
    Check_Daylight =
        Kutu(QStringLiteral("Check_Daylight"), QStringLiteral(" Gün ışığından yararlanma süresi"));
    // The grid stays disabled while no record is loaded, even if the box is ticked.
    connect(Check_Daylight, &QCheckBox::clicked, this,
            [this] { Grid_Daylight->setEnabled(FCihaz && Check_Daylight->isChecked()); });
    f->addRow(Check_Daylight);
    Grid_Daylight = new TKGrid;
    Grid_Daylight->setObjectName(QStringLiteral("Grid_Daylight"));
    Grid_Daylight->SetColCount(4);
    Grid_Daylight->SetRowCount(3);
    Grid_Daylight->SetFixedCols(1);
    Grid_Daylight->SetFixedRows(1);
    // The header row names the month, day and time columns; the header column names row 1
    // (forward) and row 2 (back). This matches Set_Cell(col, row) in Gun_Isigi_Yaz.
    Grid_Daylight->GridCaptions().RowCaptions.SetCaptions(
        {QString(), QStringLiteral("Ay"), QStringLiteral("Gün"), QStringLiteral("Saat")});
    Grid_Daylight->GridCaptions().ColCaptions.SetCaptions(
        {QString(), QStringLiteral("İleri Alma Zamanı"), QStringLiteral("Geri Alma Zamanı")});
    Grid_Daylight->GridCaptions().ColCaptions.SetWidth(120);
    // Column editors: the month and the day code from lists, the time typed.
    QList<TColumnRecord> cols;
    const int types[] = {TColumnCellDataType::cdtNone, TColumnCellDataType::cdtComboBox,
                         TColumnCellDataType::cdtComboBox, TColumnCellDataType::cdtTimeHrMn};
    const int widths[] = {120, 75, 115, 50};
    for (int col = 0; col < 4; ++col) {
        TColumnRecord r;
        r.Jump = col == 0;
        r.ColWidth = widths[col];
        r.MarginX = kGunIsigiKenar;
        r.MarginY = 2;
        r.Alignment = kGoruntu::talLeftCenter;
        r.DataType = types[col];
        cols << r;
    }
    // The column records are encoded to hex and loaded as the grid's column data. The list editors
    // are looked up after Loaded().
    Grid_Daylight->GridColumns().SetData({kColumnStream::ToHex(kColumnStream::Encode(cols))});
    Grid_Daylight->Loaded();
    // Item data holds the month number 1..12 and, for the day list, the day code from Gun_Kodlari.
    if (auto* months = qobject_cast<QComboBox*>(Grid_Daylight->ColumnControl(1)))
        for (int m = 1; m <= 12; ++m)
            months->addItem(kZaman::MonthName(m, false), m);
    if (auto* days = qobject_cast<QComboBox*>(Grid_Daylight->ColumnControl(2)))
        for (int code : Gun_Kodlari())
            days->addItem(DaylightSavingDayToStr(code), code);
    // Measures the list editors' size hints, so it runs after their items are added.
    Gun_Isigi_Sutunlari();
    // Cell edits go straight into FCihaz, not through Oku.
    Grid_Daylight->OnGridChanged = [this](TKGrid*, QWidget*, int Col, int Row, QString& Value) {
        Gun_Isigi_Hucresi_Degisti(Col, Row, Value);
    };
    Grid_Daylight->setFixedHeight(90);
    Grid_Daylight->setEnabled(false);
    f->addRow(Grid_Daylight);
    return page;
}

QWidget* TNetworkPages::ADC_Sayfasi()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_ADC"));
    auto* v = new QVBoxLayout(page);
    Check_ADC_Etkin =
        Kutu(QStringLiteral("Check_ADC_Etkin"), QStringLiteral(" Analog Sensör Kullanımı"));
    v->addWidget(Check_ADC_Etkin);
    GroupBox_ADC = new QGroupBox;
    GroupBox_ADC->setObjectName(QStringLiteral("GroupBox_ADC"));
    auto* f = new QFormLayout(GroupBox_ADC);
    Combo_Gonderim_Hatti =
        Secim(QStringLiteral("Combo_Gonderim_Hatti"), {"Tümü", "Ethernet", "Seri Kanal"});
    f->addRow(QStringLiteral("Gönderim Hattı"), Combo_Gonderim_Hatti);
    Edit_Gonderim_Suresi = Sayi(QStringLiteral("Edit_Gonderim_Suresi"), 0, 4294967295LL);
    f->addRow(QStringLiteral("Veri Gönderim Aralığı (milisaniye)"), Edit_Gonderim_Suresi);
    v->addWidget(GroupBox_ADC);
    Memo_ADC_Aciklama = new QPlainTextEdit;
    Memo_ADC_Aciklama->setObjectName(QStringLiteral("Memo_ADC_Aciklama"));
    Memo_ADC_Aciklama->setReadOnly(true);
    // Fixed help text describing the analog packet format.
    Memo_ADC_Aciklama->setPlainText(QStringList{
        "Paket Formatı:", "          <DeviceId>Cihaz Id</DeviceId>",
        "          <Value>Voltaj Değeri</Value>", "",
        "Örnek:", "          <DeviceId>1234</DeviceId>", "          <Value>0.7387</Value>"}
                                        .join(QLatin1Char('\n')));
    v->addWidget(Memo_ADC_Aciklama);
    return page;
}

// ---------------------------------------------------------------------------
// Fill, store, clear
// ---------------------------------------------------------------------------

void TNetworkPages::Degisti(QObject* Sender)
{
    // While the code itself sets values, nothing is recorded or forwarded.
    if (FDolduruluyor)
        return;
    FDegisenler.insert(Sender);
    // Keeps the hidden offset label in step with the chosen zone.
    if (Sender == Combo_Regional_Time_Differences)
        Bolge_Etiketi_Yaz();
    if (OnChange)
        OnChange(Sender);
}

int TNetworkPages::Secilen(const QComboBox* C) const
{
    // Returns -1 for a list the operator never used, so Oku keeps the record's value. For example,
    // a parity of 5 shows blank and stays 5 unless the operator picks one.
    return FDegisenler.contains(C) ? C->currentIndex() : -1;
}

void TNetworkPages::DHCP_Goster()
{
    // Ticking DHCP disables every address row and label, including the hidden second DNS row.
    const bool on = !Check_DHCP_Enable->isChecked();
    for (QWidget* w : FAdres_Parcalari)
        w->setEnabled(on);
}

void TNetworkPages::Bolge_Etiketi_Yaz()
{
    const int i = Combo_Regional_Time_Differences->currentIndex();
    // An index of -1, as left by Temizle, leaves the label as it was.
    if (i >= 0 && i < int(FBolgeler.size()))
        Label_Regional_Adding_Difference->setText(
            QStringLiteral("(") +
            TNTPRegionalInfo::ToUTCDisplay(FBolgeler[size_t(i)]->Regional_Time_Difference) +
            QStringLiteral(")"));
}

void TNetworkPages::Gun_Isigi_Sutunlari()
{
    // Every column as wide as the longest text it can show, or as its list
    // editor, and the grid as wide as its columns: nothing hides behind a
    // scroll bar.
    const QFontMetrics fm = Grid_Daylight->fontMetrics();
    // Width of the widest text plus the cell margin on both sides and one average character of
    // room.
    const auto widest = [&fm](const QStringList& Texts) {
        int w = 0;
        for (const QString& t : Texts)
            w = qMax(w, fm.horizontalAdvance(t));
        return w + 2 * kGunIsigiKenar + fm.averageCharWidth();
    };
    QStringList months{QStringLiteral("Ay")}, days{QStringLiteral("Gün")};
    for (int m = 1; m <= 12; ++m)
        months << kZaman::MonthName(m, false);
    for (int code : Gun_Kodlari())
        days << DaylightSavingDayToStr(code);
    const int widths[] = {
        widest({QStringLiteral("İleri Alma Zamanı"), QStringLiteral("Geri Alma Zamanı")}),
        widest(months), widest(days), widest({QStringLiteral("Saat"), QStringLiteral("00:00")})};
    // Starts with the frame on both sides, so the minimum width covers the frame and every column.
    int total = 2 * Grid_Daylight->frameWidth();
    for (int col = 0; col < 4; ++col) {
        int w = widths[col];
        // A list editor wider than its longest text sets the column width instead.
        if (const QWidget* editor = Grid_Daylight->ColumnControl(col))
            w = qMax(w, editor->sizeHint().width());
        Grid_Daylight->SetColWidths(col, w);
        total += w;
    }
    Grid_Daylight->setMinimumWidth(total);
}

void TNetworkPages::Gun_Isigi_Yaz(const TDeviceInfo& D)
{
    const TDaylightSavingTimeRec* recs[] = {&D.NTP.Daylight_Saving_Time.Begin_Time,
                                            &D.NTP.Daylight_Saving_Time.End_Time};
    for (int row = 1; row <= 2; ++row) {
        const TDaylightSavingTimeRec& r = *recs[row - 1];
        const QString month = kZaman::MonthName(r.MonthOfYear, false);
        const QString day = DaylightSavingDayToStr(r.DayOfTheMonth);
        Grid_Daylight->Set_Cell(1, row, month);
        Grid_Daylight->Set_Cell(2, row, day);
        // The time is written only when both month and day have text. Minutes 150 gives "02:30";
        // 1500 gives 25 hours, which wraps to "01:00".
        Grid_Daylight->Set_Cell(3, row,
                                !month.isEmpty() && !day.isEmpty()
                                    ? QStringLiteral("%1:%2")
                                          .arg(r.Minutes / 60 % 24, 2, 10, QLatin1Char('0'))
                                          .arg(r.Minutes % 60, 2, 10, QLatin1Char('0'))
                                    : QString());
    }
}

bool TNetworkPages::ADC_Destekli(const TDeviceInfo& D)
{
    // A record with no send lines counts as unsupported, whatever its model.
    if (D.ADC.Gonderme_Hatti == 0)
        return false;
    const int m = int(D.Device_Model);
    // Supported models are these fixed numbers and ranges.
    return (m >= 1 && m <= 11) || m == 18 || (m >= 87 && m <= 100) || m == 102 || m == 147 ||
           m == 148 || (m >= 155 && m <= 159);
}

void TNetworkPages::Doldur(TDeviceInfo& D, bool Servis_Modu)
{
    // Raised first and lowered last, so no value set below counts as an operator change.
    FDolduruluyor = true;
    FCihaz = &D;
    // Changes recorded for the previous record are dropped, so Secilen starts at -1 for every
    // list.
    FDegisenler.clear();
    const TCommProtocolType pt = D.Protocol_Type;
    using P = TCommProtocolType;
    // The flow-control box shows only for these protocol types. Its values are still read and
    // written for the others.
    GroupBox_Akis_Kontrolu->setVisible(pt == P::cptDevice200 || pt == P::cptDevice300 ||
                                       pt == P::cptDevice400 || pt == P::cptDevice600 ||
                                       pt == P::cptDevice620 || pt == P::cptDevice700 ||
                                       pt == P::cptDevice800);
    Label_Network->setText(QStringLiteral("Network  (") + D.Bound_IP + QStringLiteral(")"));

    Dortlu_Yaz(IP_Adr, D.Device_IP);
    Dortlu_Yaz(Alt_Ag, D.Subnet_Mask);
    Dortlu_Yaz(Ag_Gecidi, D.Gateway_IP);
    Dortlu_Yaz(DNS1, D.DNS_IP[0]);
    Dortlu_Yaz(DNS2, D.DNS_IP[1]);
    Dortlu_Yaz(Sunucu_IP, D.Sunucu_IP);
    Check_DHCP_Enable->setChecked(D.DHCP_Enable);
    DHCP_Goster();

    // The TCP rules a device of this protocol supports.
    if (pt < P::cptDevice300) {
        Check_Kati_TCP_Kurallari->setText(
            QStringLiteral(" Tam denetim (Bu özellik desteklenmiyor)"));
        Check_Kati_TCP_Kurallari->setEnabled(false);
        Check_Kati_TCP_Kurallari->setChecked(false);
        Check_TCP_Client_Kapat->setEnabled(false);
        Check_TCP_Client_Kapat->setChecked(false);
    } else {
        Check_Kati_TCP_Kurallari->setText(QStringLiteral(" Tam denetim"));
        Check_Kati_TCP_Kurallari->setEnabled(true);
        Check_Kati_TCP_Kurallari->setChecked(D.Kati_TCP_Kurallari);
        if (pt >= P::cptDevice400 && D.Calisma_Modu != TCalismaModu::cmServer) {
            Check_TCP_Client_Kapat->setEnabled(true);
            Check_TCP_Client_Kapat->setChecked(D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat);
        } else {
            Check_TCP_Client_Kapat->setEnabled(false);
            Check_TCP_Client_Kapat->setChecked(false);
        }
    }

    // The close time is stored with every change whatever the mode, so every
    // device shows its own: a value left from the device shown before would
    // be written into this one.
    Edit_TCP_Client_Veri_Bitti_Suresi->setValue(D.TCP_Client_Veri_Bitti_Kapat_Suresi);

    // The list is rebuilt so a rate typed earlier is dropped. An unlisted rate gets index -1 but
    // still shows through setEditText.
    Combo_Baudrate->clear();
    Combo_Baudrate->addItems(kBaudlar);
    const QString baud = QString::number(D.UART.Baudrate);
    Combo_Baudrate->setCurrentIndex(kBaudlar.indexOf(baud));
    Combo_Baudrate->setEditText(baud);
    // A parity above 2 shows blank; Secilen then keeps it unless the operator chooses.
    Combo_Parity->setCurrentIndex(int(D.UART.Parity) <= 2 ? int(D.UART.Parity) : -1);
    // A stored 8 data bits selects index 3, which is "8".
    Combo_Data_Bits->setCurrentIndex(int(D.UART.Data_Bits) - 5);
    Combo_Stop_Bits->setCurrentIndex(int(D.UART.Stop_Bits));
    Break_Sinyali->setChecked(D.UART.Break_Signal);
    Combo_DTR->setCurrentIndex(int(D.Flow_Control.DTR_Control));
    Check_DSR_Sensitivity->setChecked(D.Flow_Control.DSR_Enable);
    Check_DCD_Sensitivity->setChecked(D.Flow_Control.DCD_Enable);
    Combo_RTS->setCurrentIndex(int(D.Flow_Control.RTS_Control));
    Check_CTS_Flow->setChecked(D.Flow_Control.RTS_Control == TUARTRTSControl::rcRTSHandShake);

    Dinleme_Portu->setValue(D.Listen_Port);
    Sunucu_Port->setValue(D.Sunucu_Portu);
    // Every device is shown, and written, as a TCP server.
    D.Calisma_Protokolu = TCalismaProtokolu::cpTCP;
    D.Calisma_Modu = TCalismaModu::cmServer;
    Combo_Calisma_Protokolu->setCurrentIndex(2);
    // For cptFIFOPack the stored MTU is shown; for other types 1365 is shown and Oku writes it
    // back.
    Edit_TCP_MTU->setValue(pt == P::cptFIFOPack ? D.TCP_MTU : kSabitMTU);

    Edit_Gonderme_Durumu_Miktar->setValue(D.Opsiyonlar.Miktar);
    Edit_Gonderme_Durumu_Sure->setValue(D.Opsiyonlar.Bekleme_Suresi);
    // Two upper-case hex digits, for example 10 gives "0A". The close code below uses eight.
    Edit_Gonderme_Durumu_Isaret->setText(
        QStringLiteral("%1").arg(D.Opsiyonlar.Gonderme_Isareti, 2, 16, QLatin1Char('0')).toUpper());
    // Always ticked here; Oku writes true regardless of the box.
    Check_Baska_Host_Baglanabilir->setChecked(true);
    Edit_Kapanis_Durumu_Sure->setValue(D.Kapanma_Durumu.Bos_Zaman);
    Edit_Kapanis_Durumu_Kod->setText(
        QStringLiteral("%1").arg(D.Kapanma_Durumu.Kapanis_Kodu, 8, 16, QLatin1Char('0')).toUpper());

    // Cut to the same lengths as the edits' limits, and Oku cuts the same way.
    Edit_Host_Name->setText(D.Host_Name.trimmed().left(63));
    Edit_Script_Name->setText(D.Script_Name.trimmed().left(255));
    Edit_Script_Name->setToolTip(Edit_Script_Name->text().toHtmlEscaped());
    Edit_Http_Time_Out->setValue(D.TimeOut);
    Edit_Sunucu_MAC->setText(Mac_Yazisi(D.Sunucu_MAC));
    Combo_Metod->setCurrentIndex(int(D.Method) <= 2 ? int(D.Method) : -1);
    Check_Keep_Alive->setChecked(D.Keep_Alive);
    Check_Web_Request->setChecked(false);
    // Outside cptFIFOPack the swap flag is shown from the method: index 1 means ticked. Oku maps
    // it back the same way.
    Check_LCD_Swap->setChecked(pt == P::cptFIFOPack ? D.Device_Options.GLCD_CS_Swap
                                                    : Combo_Metod->currentIndex() == 1);
    Edit_Cihaz_Id->setValue(D.Device_Id);
    // The device id is formatted as a date and time counted in seconds; the label shows only in
    // service mode.
    Label_Zaman->setText(kZaman::ConvertToDateTime(kZaman::SecondToDateTime(D.Device_Id, true),
                                                   kZaman::TShowTimeParams(), QStringLiteral("."),
                                                   QStringLiteral("  ")));
    Edit_Cihaz_Adi->setText(D.Cihaz_Adi);
    Edit_Gonderim_Suresi->setValue(D.ADC.Veri_Gonderme_Araligi);

    Check_LCD_Swap->setVisible(TDeviceList::Is_GLCD_Device(D.Device_Model) &&
                               !TDeviceList::Is_TFT_Device(D.Device_Model));
    // Ethernet and relay-card models hide keep-alive and always allow the id to be edited. Other
    // models allow id editing only in service mode.
    if (TDeviceList::Is_Ethernet_Device(D.Device_Model) ||
        TDeviceList::Is_Relay_Card_Device(D.Device_Model)) {
        Check_Keep_Alive->setVisible(false);
        Edit_Cihaz_Id->setReadOnly(false);
    } else {
        Check_Keep_Alive->setVisible(true);
        Edit_Cihaz_Id->setReadOnly(!Servis_Modu);
    }

    Combo_NTP_Server_Name->setEditText(D.NTP.Server_Name);
    Dortlu_Yaz(NTP_IP, D.NTP.Server_IP);
    Edit_NTP_Port->setValue(D.NTP.Server_Port);
    Edit_NTP_Server_MAC->setText(Mac_Yazisi(D.NTP.Sunucu_MAC));
    QList<const TNTPRegionalInfo*> rows;
    for (const auto& z : FBolgeler)
        rows << z.get();
    Combo_Regional_Time_Differences->setCurrentIndex(
        TNTPRegionalInfo::SetItemIndex(rows, D.NTP.Regional_Time_Difference));
    // Position of the stored period in Periyotlar. A value that is not listed gives size(), which
    // shows item 0 ("1 dakika"); Oku keeps the stored value unless the operator picks.
    const int period =
        int(std::find(Periyotlar().begin(), Periyotlar().end(), int(D.NTP.RequestTime)) -
            Periyotlar().begin());
    Combo_NTP_Update_Time->setCurrentIndex(period < int(Periyotlar().size()) ? period : 0);
    Check_Daylight->setChecked(D.NTP.Daylight_Saving_Time.Enabled);
    Gun_Isigi_Yaz(D);

    const bool adc = ADC_Destekli(D);
    Check_ADC_Etkin->setChecked(adc);
    Memo_ADC_Aciklama->setEnabled(adc);
    const bool eth = Set_Icerir(D.ADC.Gonderme_Hatti, TNetADCSendLine::adcSLEthernet);
    const bool uart = Set_Icerir(D.ADC.Gonderme_Hatti, TNetADCSendLine::adcSLUART);
    // Index 0 ("Tümü") covers no analog support, both lines, and a set holding neither known line.
    // Ethernet alone gives 1 and UART alone gives 2.
    Combo_Gonderim_Hatti->setCurrentIndex(!adc || (eth && uart) ? 0 : eth ? 1 : uart ? 2 : 0);

    Bolge_Etiketi_Yaz();
    // Enabled by the box alone here; FCihaz is already set.
    Grid_Daylight->setEnabled(Check_Daylight->isChecked());
    FDolduruluyor = false;
}

void TNetworkPages::Oku(TDeviceInfo& D)
{
    // Text, number and box fields are always copied back. Lists go through Secilen and are copied
    // only when the operator used them.
    D.Device_IP = Dortlu_Oku(IP_Adr);
    D.Subnet_Mask = Dortlu_Oku(Alt_Ag);
    D.Gateway_IP = Dortlu_Oku(Ag_Gecidi);
    D.DNS_IP[0] = Dortlu_Oku(DNS1);
    D.DNS_IP[1] = Dortlu_Oku(DNS2);
    D.Listen_Port = quint16(Dinleme_Portu->Value());
    D.DHCP_Enable = Check_DHCP_Enable->isChecked();
    D.Sunucu_IP = Dortlu_Oku(Sunucu_IP);
    D.Sunucu_Portu = quint16(Sunucu_Port->Value());
    D.Calisma_Protokolu = TCalismaProtokolu::cpTCP;
    D.Calisma_Modu = TCalismaModu::cmServer;
    D.TCP_MTU = quint32(Edit_TCP_MTU->Value());
    D.Cihaz_Adi = Edit_Cihaz_Adi->text().trimmed();
    D.Device_Id = quint32(Edit_Cihaz_Id->Value());
    D.Host_Name = Edit_Host_Name->text().trimmed().left(63);
    D.Script_Name = Edit_Script_Name->text().trimmed().left(255);
    using P = TCommProtocolType;
    // For cptDevice800/801 panel devices that are not access devices, a changed swap box is copied
    // into the method list (ticked = 1). The list is then marked changed so Secilen returns its
    // index.
    if (D.Protocol_Type == P::cptFIFOPack) {
        D.Device_Options.GLCD_CS_Swap = Check_LCD_Swap->isChecked();
    } else if ((D.Protocol_Type == P::cptDevice800 || D.Protocol_Type == P::cptDevice801) &&
               TDeviceList::Is_Panel_Device(D.Device_Model) &&
               !TDeviceList::Is_Access_Device(D.Device_Model) &&
               FDegisenler.contains(Check_LCD_Swap)) {
        // These devices carry the swap flag in the method field.
        FDolduruluyor = true;
        Combo_Metod->setCurrentIndex(Check_LCD_Swap->isChecked() ? 1 : 0);
        FDolduruluyor = false;
        FDegisenler.insert(Combo_Metod);
    }
    if (const int i = Secilen(Combo_Metod); i >= 0)
        D.Method = TMethod(i);
    D.TimeOut = quint32(Edit_Http_Time_Out->Value());
    D.Keep_Alive = Check_Keep_Alive->isChecked();
    // Web mode is always written off, in the options of cptFIFOPack records and in the main field
    // for all others.
    if (D.Protocol_Type == P::cptFIFOPack)
        D.Device_Options.Web_Request = false;
    else
        D.Web_Request = false;
    // The typed or chosen rate is parsed from the text; text that is not a number gives 0.
    D.UART.Baudrate = qint32(kMath::Str_Int(Combo_Baudrate->currentText(), 0));
    if (const int i = Secilen(Combo_Parity); i >= 0)
        D.UART.Parity = TUARTParity(i);
    if (const int i = Secilen(Combo_Data_Bits); i >= 0)
        D.UART.Data_Bits = quint8(i + 5);
    if (const int i = Secilen(Combo_Stop_Bits); i >= 0)
        D.UART.Stop_Bits = TUARTStopBits(i);
    D.UART.Break_Signal = Break_Sinyali->isChecked();
    if (const int i = Secilen(Combo_DTR); i >= 0)
        D.Flow_Control.DTR_Control = TUARTDTRControl(i);
    D.Flow_Control.DSR_Enable = Check_DSR_Sensitivity->isChecked();
    D.Flow_Control.DCD_Enable = Check_DCD_Sensitivity->isChecked();
    if (const int i = Secilen(Combo_RTS); i >= 0)
        D.Flow_Control.RTS_Control = TUARTRTSControl(i);
    D.Flow_Control.CTS_Enable = Check_CTS_Flow->isChecked();
    D.Opsiyonlar.Miktar = quint16(Edit_Gonderme_Durumu_Miktar->Value());
    D.Opsiyonlar.Bekleme_Suresi = quint16(Edit_Gonderme_Durumu_Sure->Value());
    D.Opsiyonlar.Gonderme_Isareti = Edit_Gonderme_Durumu_Isaret->AsByte();
    D.Kati_TCP_Kurallari = Check_Kati_TCP_Kurallari->isChecked();
    // Always true, matching the box that Doldur always ticks.
    D.Kapanma_Durumu.Her_Baglanti_Istegine_Olumlu_Yanit_Ver = true;
    D.TCP_Client_Veriler_Bitince_Baglantiyi_Kapat = Check_TCP_Client_Kapat->isChecked();
    D.TCP_Client_Veri_Bitti_Kapat_Suresi = qint32(Edit_TCP_Client_Veri_Bitti_Suresi->Value());
    D.Kapanma_Durumu.Bos_Zaman = quint16(Edit_Kapanis_Durumu_Sure->Value());
    D.Kapanma_Durumu.Kapanis_Kodu = Edit_Kapanis_Durumu_Kod->AsCardinal();

    const bool adc = Check_ADC_Etkin->isChecked();
    GroupBox_ADC->setEnabled(adc);
    Memo_ADC_Aciklama->setEnabled(adc);
    // The box and the list show only the lines the page knows of, and nothing
    // for a model without analog input: the set is the operator's only once
    // either of them was used.
    if (FDegisenler.contains(Check_ADC_Etkin) || FDegisenler.contains(Combo_Gonderim_Hatti)) {
        const int i = Combo_Gonderim_Hatti->currentIndex();
        D.ADC.Gonderme_Hatti =
            !adc     ? 0
            : i == 1 ? Set_Of({TNetADCSendLine::adcSLEthernet})
            : i == 2 ? Set_Of({TNetADCSendLine::adcSLUART})
                     : Set_Of({TNetADCSendLine::adcSLEthernet, TNetADCSendLine::adcSLUART});
    }
    D.ADC.Veri_Gonderme_Araligi = quint32(Edit_Gonderim_Suresi->Value());

    D.NTP.Server_Name = Combo_NTP_Server_Name->currentText().trimmed();
    D.NTP.Server_IP = Dortlu_Oku(NTP_IP);
    D.NTP.Server_Port = quint16(Edit_NTP_Port->Value());
    // Secilen gives -1 unless a zone was picked, and the bounds check then keeps the record's
    // offset.
    const int zone = Secilen(Combo_Regional_Time_Differences);
    if (zone >= 0 && zone < int(FBolgeler.size()))
        D.NTP.Regional_Time_Difference = FBolgeler[size_t(zone)]->Regional_Time_Difference;
    // A period the list does not hold is shown as its first item; only the
    // operator's choice replaces it.
    if (const int period = Secilen(Combo_NTP_Update_Time); period >= 0)
        D.NTP.RequestTime = quint32(Periyotlar()[size_t(period)]);
    // The daylight times are not read here; each cell edit has already been written into FCihaz.
    D.NTP.Daylight_Saving_Time.Enabled = Check_Daylight->isChecked();
}

void TNetworkPages::Temizle()
{
    // Clears FCihaz, so grid edits call OnNoDevice until the next Doldur.
    FDolduruluyor = true;
    FCihaz = nullptr;
    FDegisenler.clear();
    for (auto* q : {&IP_Adr, &Alt_Ag, &Ag_Gecidi, &DNS1, &DNS2, &Sunucu_IP, &NTP_IP})
        Dortlu_Yaz(*q, QByteArray(4, 0));
    for (QCheckBox* c :
         {Check_DHCP_Enable, Check_Keep_Alive, Check_Web_Request, Check_LCD_Swap, Break_Sinyali,
          Check_DSR_Sensitivity, Check_DCD_Sensitivity, Check_CTS_Flow, Check_Kati_TCP_Kurallari,
          Check_Baska_Host_Baglanabilir, Check_TCP_Client_Kapat, Check_ADC_Etkin, Check_Daylight})
        c->setChecked(false);
    // Defaults: 230400 baud, no parity, 8 data bits and 1 stop bit.
    Combo_Baudrate->setCurrentIndex(10);
    Combo_Parity->setCurrentIndex(0);
    Combo_Data_Bits->setCurrentIndex(3);
    Combo_Stop_Bits->setCurrentIndex(0);
    Combo_DTR->setCurrentIndex(0);
    Combo_RTS->setCurrentIndex(0);
    for (TNumberEdit* e :
         {Dinleme_Portu, Sunucu_Port, Edit_TCP_MTU, Edit_Cihaz_Id, Edit_Http_Time_Out,
          Edit_Gonderme_Durumu_Miktar, Edit_Gonderme_Durumu_Sure, Edit_TCP_Client_Veri_Bitti_Suresi,
          Edit_Kapanis_Durumu_Sure, Edit_Gonderim_Suresi, Edit_NTP_Port})
        e->setValue(0);
    Combo_Calisma_Protokolu->setCurrentIndex(2);
    Combo_Metod->setCurrentIndex(0);
    Combo_Gonderim_Hatti->setCurrentIndex(0);
    for (QLineEdit* e : {static_cast<QLineEdit*>(Edit_Gonderme_Durumu_Isaret),
                         static_cast<QLineEdit*>(Edit_Kapanis_Durumu_Kod), Edit_Cihaz_Adi,
                         Edit_Host_Name, Edit_Script_Name, Edit_Sunucu_MAC, Edit_NTP_Server_MAC})
        e->clear();
    Label_Zaman->clear();
    Label_Network->clear();
    Combo_NTP_Server_Name->setEditText(QString());
    // Update period and zone show blank, and Bolge_Etiketi_Yaz leaves the label as it is.
    Combo_NTP_Update_Time->setCurrentIndex(-1);
    Combo_Regional_Time_Differences->setCurrentIndex(-1);
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 3; ++col)
            Grid_Daylight->Set_Cell(col, row, QString());
    Grid_Daylight->setEnabled(false);
    // The DHCP box was unticked above, so this re-enables every address row.
    DHCP_Goster();
    FDolduruluyor = false;
}

// ---------------------------------------------------------------------------
// Enabling
// ---------------------------------------------------------------------------

void TNetworkPages::Protokole_Gore_Ayarla(const TDeviceInfo& D)
{
    // Every protocol-dependent control is first disabled, and then only the ones this protocol and
    // mode use are enabled. Protocols other than UDP, TCP and HTTP keep them all disabled.
    auto set = [](const QList<QWidget*>& L, bool On) {
        for (QWidget* w : L)
            w->setEnabled(On);
    };
    Check_Kati_TCP_Kurallari->setEnabled(false);
    Check_TCP_Client_Kapat->setEnabled(false);
    Edit_TCP_Client_Veri_Bitti_Suresi->setEnabled(false);
    set(FYerel_Port_Grubu, false);
    set(FSunucu_Grubu, false);
    set(FHttp_Grubu, false);
    const bool client = D.Calisma_Modu == TCalismaModu::cmClient;
    switch (D.Calisma_Protokolu) {
    case TCalismaProtokolu::cpUDP:
        set(client ? FSunucu_Grubu : FYerel_Port_Grubu, true);
        break;
    case TCalismaProtokolu::cpTCP:
    case TCalismaProtokolu::cpHTTP:
        // Strict TCP rules need cptDevice300 or later, for both client and server.
        Check_Kati_TCP_Kurallari->setEnabled(D.Protocol_Type >= TCommProtocolType::cptDevice300);
        if (client) {
            // Close-when-done needs cptDevice400 or later, and its time edit follows that box's
            // enabled state.
            Check_TCP_Client_Kapat->setEnabled(D.Protocol_Type >= TCommProtocolType::cptDevice400);
            Edit_TCP_Client_Veri_Bitti_Suresi->setEnabled(Check_TCP_Client_Kapat->isEnabled());
            set(FSunucu_Grubu, true);
            // The HTTP box opens for HTTP clients, and for TCP clients on panel devices.
            if (D.Calisma_Protokolu == TCalismaProtokolu::cpHTTP ||
                TDeviceList::Is_Panel_Device(D.Device_Model))
                set(FHttp_Grubu, true);
        } else {
            set(FYerel_Port_Grubu, true);
            // This box is never disabled above; the server branch only enables it.
            Check_Baska_Host_Baglanabilir->setEnabled(true);
        }
        break;
    }
}

void TNetworkPages::Akis_Kontrol_Ayarla(const TDeviceInfo& D)
{
    // CTS is ticked only for RTS handshake. The DSR box's caption and width follow the DTR list:
    // index 0 shows the wider "Bağlantı Kontrol" caption.
    Check_CTS_Flow->setChecked(D.Flow_Control.RTS_Control == TUARTRTSControl::rcRTSHandShake);
    if (Combo_DTR->currentIndex() != 0) {
        Check_DSR_Sensitivity->setFixedWidth(81);
        Check_DSR_Sensitivity->setText(QStringLiteral(" DSR Duyarlı"));
    } else {
        Check_DSR_Sensitivity->setFixedWidth(98);
        Check_DSR_Sensitivity->setText(QStringLiteral(" Bağlantı Kontrol"));
    }
}

void TNetworkPages::ADC_Sayfasi_Ayarla(const TDeviceInfo& D)
{
    // Same model and send-line test that Doldur uses for the analog box.
    const bool on = ADC_Destekli(D);
    GroupBox_ADC->setEnabled(on);
    Combo_Gonderim_Hatti->setEnabled(on);
    Edit_Gonderim_Suresi->setEnabled(on);
}

void TNetworkPages::Servis_Modu_Ac()
{
    // The time label sits on the hidden panel, and the id becomes editable for every model.
    Label_Zaman->show();
    Edit_Cihaz_Id->setReadOnly(false);
}

void TNetworkPages::Gun_Isigi_Hucresi_Degisti(int Col, int Row, const QString& Value)
{
    // Loading the grid in Doldur or clearing it in Temizle must not write into the record.
    if (FDolduruluyor)
        return;
    if (!FCihaz) {
        if (OnNoDevice)
            OnNoDevice();
        return;
    }
    // Row 0 is the header row; rows 1 and 2 are the forward and back times.
    if (Row < 1 || Row > 2)
        return;
    TDaylightSavingTimeRec& r = Row == 1 ? FCihaz->NTP.Daylight_Saving_Time.Begin_Time
                                         : FCihaz->NTP.Daylight_Saving_Time.End_Time;
    if (Col == 1) {
        // The shown month name is matched back to its number. Text that matches no name leaves the
        // stored month unchanged.
        for (int m = 1; m <= 12; ++m)
            if (kZaman::MonthName(m, false) == Value)
                r.MonthOfYear = quint8(m);
    } else if (Col == 2) {
        // The shown day text is matched back to its code in Gun_Kodlari order. Unmatched text
        // leaves the code unchanged.
        for (int code : Gun_Kodlari())
            if (DaylightSavingDayToStr(code) == Value)
                r.DayOfTheMonth = quint8(code);
    } else if (Col == 3) {
        const TDateTime t = kZaman::ConvertToTime(Value);
        // Stored as minutes since midnight: "02:30" gives 2*60 + 30 = 150.
        r.Minutes = t.hour() * 60 + t.minute();
    }
}
