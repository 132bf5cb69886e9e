/*
 * Builds a TMesaj from each Mesaj overload and hands it to present, which beeps when asked and
 * then calls the presenter set through Gosterici_Ayarla, or shows a modal QMessageBox through
 * showBox when none is set. The presenter lives in one function-local static, so a replacement
 * applies to every later message until it is swapped back. The button pressed is mapped by answer
 * to the IDxxx numbers, so all three overloads return values comparable with the same constants.
 * Every message text first passes through shown, which turns each kind of line break into LF.
 */
#include "utility/widgets/kMesaj.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace kMesaj {

namespace {

// Order matters: CR LF is replaced first, else "\r\n" would become two line breaks; for example
// "a\r\nb\rc" gives "a\nb\nc".
QString shown(const QVariant& v)
{
    QString t = v.toString();
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QMessageBox::StandardButton showBox(const TMesaj& m)
{
    QMessageBox box(m.Ikon, m.Baslik, m.Metin, m.Dugmeler, m.Sahip);
    // Texts may come from devices or files: never read as markup.
    box.setTextFormat(Qt::PlainText);
    // A box with no owner has no window to sit over, so it is centred on the primary screen's
    // available area; adjustSize runs first so rect() already has the final size when the centre
    // is taken.
    if (m.Ekran_Ortasi || !m.Sahip) {
        box.adjustSize();
        if (const QScreen* s = QGuiApplication::primaryScreen())
            box.move(s->availableGeometry().center() - box.rect().center());
    }
    return QMessageBox::StandardButton(box.exec());
}

// Function-local static, built on first use and shared by present and Gosterici_Ayarla; it stays
// empty until a presenter is set.
TGosterici& presenter()
{
    static TGosterici p;
    return p;
}

QMessageBox::StandardButton present(const TMesaj& m)
{
    if (m.Bip)
        QApplication::beep();
    // An empty std::function tests false, so an unset or cleared presenter falls back to the modal
    // box.
    return presenter() ? presenter()(m) : showBox(m);
}

int answer(QMessageBox::StandardButton b)
{
    // A presenter may return any standard button; every one outside these seven, NoButton
    // included, counts as cancel.
    switch (b) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL; // closed without a button
    }
}

} // namespace

TGosterici Gosterici_Ayarla(TGosterici Gosterici)
{
    // The current presenter is moved out before the new one is moved in; handing the returned one
    // back later restores the earlier state.
    TGosterici old = std::move(presenter());
    presenter() = std::move(Gosterici);
    return old;
}

int Mesaj(QWidget* Bicim, const QVariant& Mesaj, const QString& Baslik, int MesajTipi)
{
    TMesaj m;
    // The box is owned by the top-level window that holds Bicim, not by the widget itself.
    m.Sahip = Bicim ? Bicim->window() : nullptr;
    m.Metin = shown(Mesaj);
    m.Baslik = Baslik;
    m.Bip = true;
    // The high four bits pick the icon and the low four the buttons; for example MB_YESNO |
    // MB_ICONQUESTION = 0x24 gives a question icon with Yes and No. Unknown values fall back to no
    // icon and a single OK.
    switch (MesajTipi & 0xF0) {
    case MB_ICONERROR:
        m.Ikon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        m.Ikon = QMessageBox::Question;
        break;
    case MB_ICONWARNING:
        m.Ikon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        m.Ikon = QMessageBox::Information;
        break;
    default:
        m.Ikon = QMessageBox::NoIcon;
        break;
    }
    switch (MesajTipi & 0x0F) {
    case MB_OKCANCEL:
        m.Dugmeler = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MB_ABORTRETRYIGNORE:
        m.Dugmeler = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        break;
    case MB_YESNOCANCEL:
        m.Dugmeler = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MB_YESNO:
        m.Dugmeler = QMessageBox::Yes | QMessageBox::No;
        break;
    case MB_RETRYCANCEL:
        m.Dugmeler = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    default:
        m.Dugmeler = QMessageBox::Ok;
        break;
    }
    return answer(present(m));
}

int Mesaj(const QVariant& Mesaj, int MesajTipi)
{
    Q_UNUSED(MesajTipi); // chooses only the sound, and there is one
    TMesaj m;
    m.Metin = shown(Mesaj);
    m.Baslik = QGuiApplication::applicationDisplayName();
    m.Bip = true;
    // This overload never has an owner, so the box is always centred on the screen.
    m.Ekran_Ortasi = true;
    return answer(present(m));
}

int Mesaj(const QVariantList& Mesajlar, QChar Ayirac, TMsgDlgType MesajTipi)
{
    TMesaj m;
    // With "|", for example {"Ad: ", "X", "Yas: ", "5"} joins to "Ad: X\nYas: 5\n", whose last
    // line break is dropped below.
    m.Metin = shown(Birlestir(Mesajlar, Ayirac));
    if (m.Metin.endsWith(QLatin1Char('\n')))
        m.Metin.chop(1); // the last pair's line break would show as an empty line
    m.Ekran_Ortasi = true;
    // mtCustom keeps the default NoIcon, and Bip stays false in every case, so this overload is
    // silent.
    switch (MesajTipi) {
    case TMsgDlgType::mtWarning:
        m.Ikon = QMessageBox::Warning;
        m.Baslik = QStringLiteral("Uyarı");
        break;
    case TMsgDlgType::mtError:
        m.Ikon = QMessageBox::Critical;
        m.Baslik = QStringLiteral("Hata");
        break;
    case TMsgDlgType::mtInformation:
        m.Ikon = QMessageBox::Information;
        m.Baslik = QStringLiteral("Bilgi");
        break;
    case TMsgDlgType::mtConfirmation:
        m.Ikon = QMessageBox::Question;
        m.Baslik = QStringLiteral("Onay");
        break;
    case TMsgDlgType::mtCustom:
        m.Baslik = QGuiApplication::applicationDisplayName();
        break;
    }
    return answer(present(m));
}

QString Birlestir(const QVariantList& Mesajlar, QChar Ayirac)
{
    QString out;
    if (Ayirac == QLatin1Char('|')) {
        // The first value of each pair is written as is and the second is followed by a line
        // break; an odd last value gets none, so {a, b, c} gives "ab\nc".
        for (qsizetype i = 0; i < Mesajlar.size(); i += 2) {
            out += Mesajlar[i].toString();
            if (i + 1 < Mesajlar.size())
                out += Mesajlar[i + 1].toString() + QLatin1Char('\n');
        }
        return out;
    }
    // For example {1, 2, 3} with "," gives "1,2,3," and the trailing "," is chopped; an empty list
    // gives an empty string.
    for (const QVariant& v : Mesajlar)
        out += v.toString() + Ayirac;
    if (out.endsWith(Ayirac))
        out.chop(1);
    return out;
}

} // namespace kMesaj
