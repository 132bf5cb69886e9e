/*
 * Builds the network tool around one window: it owns the main window and the firmware form, docks
 * the firmware panel into the window at construction and on every showing, and routes the window's
 * dialog and shortcut requests to the dialogs and desktop programs started here. Before each
 * docking, the window's current port pair is copied into the firmware form. Letters and digits
 * typed on the device list collect in FPassword; Enter on the list compares their scrambled form
 * with the stored or built-in code and opens service mode on a match. Destruction cuts every
 * connection first, then frees the firmware form before the window.
 */
#include "network_window/Network_Araci.h"

#include "controls/KvnListView.h"
#include "network_tool/Network_Device.h"
#include "network_window/Form_Firmware.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Dialoglari.h"
#include "utility/TIniFileEx.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

namespace {

// The built-in service-mode code, in the stored-text scrambler's form only.
constexpr char kServisKoduSifreli[] = "C2874CE8";
// The key in the "Settings" section of Settings.ini; when it has a non-empty value, that value
// replaces the built-in code.
const QString kServisKoduAnahtari = QStringLiteral("prm_servis");

// The settings file under the user's generic config location, e.g. a path ending in
// "/tunestra/Settings.ini"; it is rebuilt on each call.
QString Ayar_Dosyasi()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tunestra/Settings.ini");
}

} // namespace

TNetworkAraci::TNetworkAraci(QWidget* AParent, const TNetworkSettings& Settings)
    : QObject(AParent), FForm(std::make_unique<TFormNetworkMain>(AParent, Settings)),
      FFirmware(std::make_unique<TFormFirmware>())
{
    // Copies the window's current local and device ports into the firmware form;
    // Firmware_Yerlestir runs this before each docking, so the firmware page always holds the pair
    // the window last used.
    FFirmware->Islem_Oncesi = [this] {
        const TPortPair pair = FForm->Port_Cifti();
        FFirmware->FLocalPort = pair.Local;
        FFirmware->FRemotePort = pair.Device;
    };
    // Gosteriliyor fires on every showing before the search starts, so the panel is docked again
    // and the ports are refreshed each time the window opens.
    connect(FForm.get(), &TFormNetworkMain::Gosteriliyor, this, [this] { Firmware_Yerlestir(); });
    connect(FForm.get(), &TFormNetworkMain::Hakkinda_Istendi, this, [this] { Hakkinda(); });
    connect(FForm.get(), &TFormNetworkMain::Sifre_Girisi_Istendi, this, [this] { Sifre_Girisi(); });
    connect(FForm.get(), &TFormNetworkMain::Parametre_Islemleri_Istendi, this,
            [this] { Parametre_Islemleri(); });
    connect(FForm.get(), &TFormNetworkMain::Ag_Ayarlari_Istendi, this,
            [this] { Kisayol_Calistir(Ag_Ayarlari_Araclari, QStringLiteral("Ağ ayarları")); });
    connect(FForm.get(), &TFormNetworkMain::Guvenlik_Duvari_Istendi, this, [this] {
        Kisayol_Calistir(Guvenlik_Duvari_Araclari, QStringLiteral("Güvenlik duvarı"));
    });
    // Both objects live in one thread, so the default connection is direct and a Handled set here
    // reaches the emitter before it decides whether the list gets the key.
    connect(FForm.get(), &TFormNetworkMain::Liste_Karakteri, this,
            [this](QChar Key, bool& Handled) { Liste_Karakteri(Key, Handled); });
    // The filter takes Enter away from the list to check the code; every other key goes through
    // unchanged.
    FForm->Board_List()->installEventFilter(this);
    // Keeps the firmware page's adapter, address and board model in step with every device the
    // pages show.
    connect(FForm.get(), &TFormNetworkMain::Cihaz_Gosterildi, FFirmware.get(),
            &TFormFirmware::Cihazi_Goster);
    // The button is found by its object name; when the window has no such button, nothing is
    // connected.
    if (auto* b = FForm->findChild<QToolButton*>(QStringLiteral("Btn_Parametre_Islemleri")))
        connect(b, &QToolButton::clicked, this, [this] { Parametre_Islemleri(); });
    // Docks once at construction, so the firmware page is filled even before the first showing.
    Firmware_Yerlestir();
}

TNetworkAraci::~TNetworkAraci()
{
    // The window's teardown sends its list events and signals; none may reach
    // this half-destroyed tool, nor a window that is no longer whole.
    FForm->Board_List()->removeEventFilter(this);
    disconnect(FForm->Board_List(), nullptr, this, nullptr);
    disconnect(FForm.get(), nullptr, this, nullptr);
    // The firmware panel sits in the tool's page; free it before the tool.
    FFirmware.reset();
    FForm.reset();
}

void TNetworkAraci::Firmware_Yerlestir()
{
    // The ports are refreshed before the panel is docked, so the page never shows a stale pair.
    FFirmware->Islem_Oncesi();
    FForm->Firmware_Yerlestir(FFirmware->Panel_Form());
}

QString TNetworkAraci::Servis_Kodu_Sifreli()
{
    // The file is read on each check, so a changed setting counts at the next Enter without a
    // restart.
    const QString stored =
        TIniFileEx::Ini_Oku(Ayar_Dosyasi(), QStringLiteral("Settings"), kServisKoduAnahtari);
    // A missing or empty setting falls back to the built-in default; both sides are compared only
    // in scrambled form.
    return stored.isEmpty() ? QString::fromLatin1(kServisKoduSifreli) : stored;
}

void TNetworkAraci::Liste_Karakteri(QChar Key, bool& Handled)
{
    // Upper-casing is used only for the test: the character is stored as typed, so 'a' passes as
    // 'A' but adds 'a' to the buffer.
    const QString upper = kStr::Buyuk_Harfe_Cevir_Ingilizce(QString(Key));
    const QChar u = upper.isEmpty() ? Key : upper.at(0);
    // Only ASCII digits and letters are collected and kept from the list; any other key goes on to
    // the list and leaves the buffer as it is.
    if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')) {
        FPassword += Key;
        Handled = true;
    }
}

void TNetworkAraci::Servis_Kodunu_Dene()
{
    // The code only counts as the first characters typed since the tool was
    // created: a wrong character makes it unmatchable until the next start.
    if (kStr::Sifreli_Yazi(FPassword) == Servis_Kodu_Sifreli())
        FForm->Servis_Modu_Ac();
}

bool TNetworkAraci::eventFilter(QObject* O, QEvent* E)
{
    // Return and Enter are both swallowed whether or not the code matched, so the list never acts
    // on them.
    if (O == FForm->Board_List() && E->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(E);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Servis_Kodunu_Dene();
            return true;
        }
    }
    return QObject::eventFilter(O, E);
}

bool TNetworkAraci::Kisayol_Calistir(const QList<QStringList>& Araclar, const QString& Ne)
{
    // A busy cursor is shown while PATH is searched; it is reset below on every path out.
    kEkran::Kum_Saati();
    QStringList denenen;
    bool started = false;
    // Each entry is a program name followed by its arguments; empty entries are skipped, and a
    // program that is found but fails to start lets the next entry be tried.
    for (const QStringList& arac : Araclar) {
        if (arac.isEmpty())
            continue;
        // Every name tried is recorded, found or not, so the message can list them all.
        denenen << arac.front();
        const QString program = QStandardPaths::findExecutable(arac.front());
        if (program.isEmpty())
            continue;
        started = QProcess::startDetached(program, arac.mid(1));
        if (started)
            break;
    }
    kEkran::Normal_Imlec();
    // With the default list this reads "Ağ ayarları açılamadı: bu bilgisayarda
    // nm-connection-editor bulunamadı."; it is also shown when a found program failed to start.
    if (!started)
        kMesaj::Mesaj(FForm.get(),
                      Ne + QStringLiteral(" açılamadı: bu bilgisayarda ") +
                          denenen.join(QStringLiteral(", ")) + QStringLiteral(" bulunamadı."),
                      QStringLiteral("Uyarı"), kMesaj::MB_ICONWARNING);
    return started;
}

void TNetworkAraci::Parametre_Islemleri()
{
    // Secili_Cihaz selects a row itself when none is selected, so this is null only when the list
    // is empty.
    const TDeviceInfo* selected = FForm->Secili_Cihaz();
    if (!selected) {
        kMesaj::Mesaj(FForm.get(), QStringLiteral("Lütfen, bir cihaz seçiniz!"),
                      QStringLiteral("Uyarı"), kMesaj::MB_ICONWARNING);
        return;
    }
    // The dialog runs its own event loop: the device is found again after it.
    const TCihazAnahtari key = selected->Anahtar();
    // Declared outside the block so the edit below still sees the record after the dialog has been
    // destroyed.
    TDeviceInfo* d = nullptr;
    {
        TFormNetworkParametreIslemleri dlg(FForm.get());
        dlg.Yukle(selected->Script_Name);
        // Any result but 1 (Tamam), including İptal, Escape or closing the window, changes
        // nothing.
        if (dlg.exec() != 1)
            return;
        // The dialog's event loop may have replaced the list, so the device is found again by its
        // key; `selected` must not be used past this point.
        d = FForm->Komutlar().Devices().Bul(key);
        if (!d) {
            FForm->Cihaz_Kayboldu();
            return;
        }
        // The dialog rebuilds the name from the path edit and every parameter row.
        d->Script_Name = dlg.Script_Name();
    }
    // The window's script edit, found by its object name, shows the new name; nothing is sent to
    // the device here.
    if (auto* e = FForm->findChild<QLineEdit*>(QStringLiteral("Edit_Script_Name"))) {
        e->setText(d->Script_Name);
        // Escaped because a tooltip may be shown as rich text.
        e->setToolTip(d->Script_Name.toHtmlEscaped());
    }
}

void TNetworkAraci::Sifre_Girisi()
{
    TFormDevicePassword dlg(FForm.get());
    // Only Tamam (result 1) stores the password, as the decimal text of the 64-bit number.
    if (dlg.exec() == 1)
        FForm->Set_Device_Password(dlg.Sifre_Sayisi());
}

void TNetworkAraci::Hakkinda()
{
    TFormNetworkHakkinda dlg(FForm.get());
    dlg.exec();
}
