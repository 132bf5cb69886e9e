/*
 * Builds the tool's three modal dialogs: the about box, the script path and parameter editor, and
 * the device password entry. Each closes with done(1) for its OK button; the two that can be
 * cancelled close with done(2). The parameter editor round-trips a script name: Yukle splits it
 * into a path and grid rows, and Script_Name joins them back. The password dialog limits input by
 * a key filter and a validator together, and hands out the typed bytes as the decimal text of a
 * 64-bit number. Pictures are drawn with QPainter at run time.
 */
#include "network_window/Network_Dialoglari.h"

#include "controls/ColumnsProperties.h"
#include "controls/KGrid.h"
#include "network_tool/Script_Yolu.h"
#include "utility/Web_Adresi.h"
#include "utility/kCrypto.h"
#include "utility/kMath.h"
#include "utility/kSistem.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// The byte count is cut to whole kilobytes, not rounded, e.g. 1536000 bytes → 1500; the group
// separator falls back to '.' when the locale has none.
QString Kilobayt(double Bayt)
{
    const QLocale l;
    return kMath::Basamakla_Ozel(qint64(Bayt / 1024.0), l.decimalPoint().at(0),
                                 l.groupSeparator().isEmpty() ? QChar(u'.')
                                                              : l.groupSeparator().at(0),
                                 false, false, 0, false, false);
}

// The device packs the password's bytes as they are typed, so only the
// printable ASCII characters 33..127 may stand in it, however the text came:
// typed, pasted or dropped. Anything else is taken out of the new text before
// it is cut to the length, so a pasted blank costs no character after it.
class TSifreKarakterleri : public QValidator
{
public:
    // The longest password kept; any longer input is cut to these 8 characters.
    static constexpr int kUzunluk = 8;

    using QValidator::QValidator;

    // Both ends are inclusive, so space (32) and every control character below it are refused.
    static bool Gecerli(QChar C) { return C.unicode() >= 33 && C.unicode() <= 127; }

    // Invalid text is repaired rather than refused, so the state is always Acceptable. E.g. Input
    // "ab cd" with Pos 3 gives "abcd" with Pos 2; ten valid characters with the cursor at the end
    // give the first 8 and Pos 8.
    State validate(QString& Input, int& Pos) const override
    {
        QString kept;
        int pos = 0;
        for (int i = 0; i < Input.size(); ++i) {
            if (!Gecerli(Input.at(i)))
                continue;
            kept += Input.at(i);
            // Only kept characters before the old cursor move it, so the cursor stays right after
            // the same character.
            if (i < Pos)
                ++pos;
        }
        Input = kept.left(kUzunluk);
        // Clamped because the cut to 8 characters may remove characters that stood before the
        // cursor.
        Pos = qMin(pos, kUzunluk);
        return Acceptable;
    }
};

// The tool's picture: devices joined to one another over the network.
QPixmap Ag_Resmi()
{
    // A 48×48 transparent picture, so the dialog needs no image file.
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF merkez(24, 24);
    // Four corner nodes joined to a centre hub; the lines are drawn first so the filled circles
    // cover their ends.
    const QPointF uclar[] = {{8, 8}, {40, 8}, {8, 40}, {40, 40}};
    g.setPen(QPen(QColor(90, 110, 140), 2));
    for (const QPointF& u : uclar)
        g.drawLine(merkez, u);
    g.setBrush(QColor(40, 110, 200));
    g.drawEllipse(merkez, 8, 8);
    g.setBrush(QColor(120, 180, 240));
    for (const QPointF& u : uclar)
        g.drawEllipse(u, 5, 5);
    return p;
}

// The picture of the link to the maker's web page: a globe.
QPixmap Web_Resmi()
{
    // A 24×24 globe: an outer circle, a narrow inner ellipse as a meridian, then the equator and
    // the axis.
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 0, 255), 1.5));
    g.setBrush(QColor(220, 235, 255));
    const QRectF kure(2, 2, 20, 20);
    g.drawEllipse(kure);
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRectF(7, 2, 10, 20));
    g.drawLine(QPointF(2, 12), QPointF(22, 12));
    g.drawLine(QPointF(12, 2), QPointF(12, 22));
    return p;
}

// The leading stretch pushes the buttons to the right; the layout has no parent until the caller
// adds it.
QHBoxLayout* Dugme_Satiri(std::initializer_list<QPushButton*> Buttons)
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    for (QPushButton* b : Buttons)
        h->addWidget(b);
    return h;
}

} // namespace

// ---------------------------------------------------------------------------
// About
// ---------------------------------------------------------------------------

TFormNetworkHakkinda::TFormNetworkHakkinda(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("FormNetworkHakkinda"));
    setWindowTitle(QStringLiteral("Kestrova® Linkora Hakkında"));
    auto* v = new QVBoxLayout(this);
    Image2 = new QLabel;
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(Ag_Resmi());
    auto* baslik = new QLabel(QStringLiteral("Linkora"));
    QFont f = baslik->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    baslik->setFont(f);
    auto* ust = new QHBoxLayout;
    ust->addWidget(Image2);
    ust->addWidget(baslik, 1);
    v->addLayout(ust);
    v->addWidget(
        new QLabel(QStringLiteral("Linkora   (Version 10.9.4, Derleme 230921, 64-bit Yayını)")));
    v->addWidget(new QLabel(QStringLiteral("Tüm hakları saklıdır.")));
    v->addWidget(new QLabel(QStringLiteral("Bu program telif hakkı yasalarıyla korunmaktadır.")));
    Label_Sistem_Adi = new QLabel;
    Label_Sistem_Adi->setObjectName(QStringLiteral("Label_Sistem_Adi"));
    // PlainText makes the system name show literally, whatever characters it holds.
    Label_Sistem_Adi->setTextFormat(Qt::PlainText);
    Label_Hafiza_Kapasitesi = new QLabel;
    Label_Hafiza_Kapasitesi->setObjectName(QStringLiteral("Label_Hafiza_Kapasitesi"));
    Label_Hafiza_Boslugu = new QLabel;
    Label_Hafiza_Boslugu->setObjectName(QStringLiteral("Label_Hafiza_Boslugu"));
    v->addWidget(Label_Sistem_Adi);
    v->addWidget(Label_Hafiza_Kapasitesi);
    v->addWidget(Label_Hafiza_Boslugu);
    WebLabel = new QLabel;
    WebLabel->setObjectName(QStringLiteral("WebLabel"));
    // The address is shown as plain text; the click is handled by eventFilter, not by link
    // handling.
    WebLabel->setTextFormat(Qt::PlainText);
    WebLabel->setText(Web_Adresi());
    WebLabel->setCursor(Qt::PointingHandCursor);
    // The label and the icon both open the address, through the same eventFilter.
    WebLabel->installEventFilter(this);
    QPalette p = WebLabel->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    WebLabel->setPalette(p);
    QuickHigh = new QLabel;
    QuickHigh->setObjectName(QStringLiteral("QuickHigh"));
    QuickHigh->setPixmap(Web_Resmi());
    QuickHigh->setCursor(Qt::PointingHandCursor);
    QuickHigh->setToolTip(Web_Adresi());
    QuickHigh->installEventFilter(this);
    auto* web = new QHBoxLayout;
    web->addWidget(QuickHigh);
    web->addWidget(WebLabel, 1);
    v->addLayout(web);
    Btn_OK = new QPushButton(QStringLiteral("Tamam"));
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    connect(Btn_OK, &QPushButton::clicked, this, [this] { done(1); });
    v->addLayout(Dugme_Satiri({Btn_OK}));
}

// System name and memory are read again on each showing, so they are current when the box opens;
// the position is set after the base class has shown it.
void TFormNetworkHakkinda::showEvent(QShowEvent* E)
{
    QDialog::showEvent(E);
    kEkran::Form_Pozisyonu(this);
    Label_Sistem_Adi->setText(kSistem::GetOSName());
    const kSistem::TBellekDurumu b = kSistem::Bellek_Durumu();
    Label_Hafiza_Kapasitesi->setText(QStringLiteral("Bellek kapasitesi ") + Kilobayt(b.Kapasite) +
                                     QStringLiteral("  KB"));
    Label_Hafiza_Boslugu->setText(QStringLiteral("Boş bellek ") + Kilobayt(b.Bos) +
                                  QStringLiteral("  KB"));
}

void TFormNetworkHakkinda::keyPressEvent(QKeyEvent* E)
{
    // Escape is kept from QDialog, so QDialog's own reject on Escape never runs.
    kEkran::Form_Kapat(this, E->key());
    if (E->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(E);
}

bool TFormNetworkHakkinda::eventFilter(QObject* O, QEvent* E)
{
    // Opens on button release, not press, and the event is consumed.
    if ((O == WebLabel || O == QuickHigh) && E->type() == QEvent::MouseButtonRelease) {
        kSistem::Web_Adresini_Ac(this, Web_Adresi());
        return true;
    }
    return QDialog::eventFilter(O, E);
}

// ---------------------------------------------------------------------------
// Script path and parameters
// ---------------------------------------------------------------------------

TFormNetworkParametreIslemleri::TFormNetworkParametreIslemleri(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("FormNetworkParametreIslemleri"));
    setWindowTitle(QStringLiteral("Dosya Yolu"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit_Script_Name = new QLineEdit;
    Edit_Script_Name->setObjectName(QStringLiteral("Edit_Script_Name"));
    // The edit is cut to the longest path the script name allows.
    Edit_Script_Name->setMaxLength(Script_Yolu::kMaxUzunluk);
    form->addRow(QStringLiteral("Dosya Yolu"), Edit_Script_Name);
    v->addLayout(form);

    Grid_Params = new TKGrid;
    Grid_Params->setObjectName(QStringLiteral("Grid_Params"));
    // Three columns (a 12-wide fixed first column, a 130-wide name and a 171-wide value) and two
    // rows: the header row and one empty data row.
    Grid_Params->SetColCount(3);
    Grid_Params->SetRowCount(2);
    Grid_Params->SetFixedCols(1);
    QList<TColumnRecord> columns;
    for (int c = 0; c < 3; ++c) {
        TColumnRecord r;
        r.Jump = c == 0;
        r.ColWidth = c == 0 ? 12 : (c == 1 ? 130 : 171);
        r.MarginX = 4;
        r.MarginY = 4;
        r.Alignment = kGoruntu::talLeftCenter;
        r.DataType = c == 0 ? TDataCellProperties::cdtNone : TDataCellProperties::cdtText;
        columns << r;
    }
    // The column layout reaches the grid as hex-encoded stream text; Loaded is called after the
    // data is set.
    Grid_Params->GridColumns().SetData({kColumnStream::ToHex(kColumnStream::Encode(columns))});
    Grid_Params->Loaded();
    // Row 0 holds the column titles; data starts at row 1.
    Grid_Params->Set_Cell(1, 0, QStringLiteral("Parametre Adı"));
    Grid_Params->Set_Cell(2, 0, QStringLiteral("Parametre Değeri"));
    Grid_Params->setMinimumSize(340, 160);
    v->addWidget(Grid_Params, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Parametre Ekle  "));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Parametre Sil     "));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    Btn_Tamam = new QPushButton(QStringLiteral("Tamam"));
    Btn_Tamam->setObjectName(QStringLiteral("Btn_Tamam"));
    Btn_Iptal = new QPushButton(QStringLiteral("İptal"));
    Btn_Iptal->setObjectName(QStringLiteral("Btn_Iptal"));
    auto* h = new QHBoxLayout;
    h->addWidget(BitBtn1);
    h->addWidget(BitBtn2);
    h->addStretch();
    h->addWidget(Btn_Tamam);
    h->addWidget(Btn_Iptal);
    v->addLayout(h);
    // With no auto-default button, Enter pressed in the edit or the grid clicks nothing.
    for (QPushButton* b : {BitBtn1, BitBtn2, Btn_Tamam, Btn_Iptal})
        b->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The new row gets the cursor in its name column, ready for typing.
        const int row = Grid_Params->AddRow(nullptr, true);
        Grid_Params->SetColRow(1, row);
        Grid_Params->setFocus();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        const int row = Grid_Params->Row();
        // Only a data row inside the grid is deleted; with the cursor on the header row nothing
        // happens.
        if (row >= Grid_Params->FirstDataRow() && row < Grid_Params->RowCount())
            Grid_Params->DeleteRow(row, false);
    });
    connect(Btn_Tamam, &QPushButton::clicked, this, [this] { done(1); });
    connect(Btn_Iptal, &QPushButton::clicked, this, [this] { done(2); });
}

void TFormNetworkParametreIslemleri::Yukle(const QString& Script_Name)
{
    // The path goes into the edit; with no parameters the grid keeps its single empty data row.
    const Script_Yolu::TParcalar p = Script_Yolu::Coz(Script_Name);
    Edit_Script_Name->setText(p.Yol);
    if (p.Parametreler.isEmpty())
        return;
    // One header row plus one row per parameter, e.g. 3 parameters → 4 rows, filled from row 1.
    Grid_Params->SetRowCount(int(p.Parametreler.size()) + 1);
    for (int i = 0; i < p.Parametreler.size(); ++i) {
        Grid_Params->Set_Cell(1, i + 1, p.Parametreler[i].Ad);
        Grid_Params->Set_Cell(2, i + 1, p.Parametreler[i].Deger);
    }
}

QString TFormNetworkParametreIslemleri::Script_Name() const
{
    QList<Script_Yolu::TParametre> rows;
    // Every data row is passed on, empty ones included, for Olustur to join with the path.
    for (int r = Grid_Params->FirstDataRow(); r < Grid_Params->RowCount(); ++r)
        rows << Script_Yolu::TParametre{Grid_Params->Get_Cell(1, r), Grid_Params->Get_Cell(2, r)};
    return Script_Yolu::Olustur(Edit_Script_Name->text(), rows);
}

void TFormNetworkParametreIslemleri::keyPressEvent(QKeyEvent* E)
{
    kEkran::Form_Kapat(this, E->key());
    // Return and Enter are kept from QDialog as well, so only the buttons close this dialog.
    if (E->key() != Qt::Key_Escape && E->key() != Qt::Key_Return && E->key() != Qt::Key_Enter)
        QDialog::keyPressEvent(E);
}

// ---------------------------------------------------------------------------
// Device password
// ---------------------------------------------------------------------------

TFormDevicePassword::TFormDevicePassword(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("FormDevicePassword"));
    setWindowTitle(QStringLiteral("Şifre Girişi"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit_Device_Password = new QLineEdit;
    Edit_Device_Password->setObjectName(QStringLiteral("Edit_Device_Password"));
    Edit_Device_Password->setEchoMode(QLineEdit::Password);
    // The validator has the edit as parent, so it is freed along with the edit.
    Edit_Device_Password->setValidator(new TSifreKarakterleri(Edit_Device_Password));
    Edit_Device_Password->installEventFilter(this);
    form->addRow(QStringLiteral("Cihaz Şifresi"), Edit_Device_Password);
    v->addLayout(form);
    Btn_Ok = new QPushButton(QStringLiteral("Tamam"));
    Btn_Ok->setObjectName(QStringLiteral("Btn_Ok"));
    Btn_Cancel = new QPushButton(QStringLiteral("İptal"));
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(Btn_Ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(2); });
    v->addLayout(Dugme_Satiri({Btn_Ok, Btn_Cancel}));
}

QString TFormDevicePassword::Sifre_Sayisi() const
{
    // The typed text becomes one unsigned 64-bit number, handed out as decimal text for
    // Set_Device_Password.
    return QString::number(kCrypto::Convert_ASCII_To_UInt64(Edit_Device_Password->text()));
}

void TFormDevicePassword::showEvent(QShowEvent* E)
{
    QDialog::showEvent(E);
    // Cleared on each showing, so a reopened dialog never shows the last password typed.
    Edit_Device_Password->clear();
    Edit_Device_Password->setFocus();
}

void TFormDevicePassword::keyPressEvent(QKeyEvent* E)
{
    kEkran::Form_Kapat(this, E->key());
    if (E->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(E);
}

bool TFormDevicePassword::eventFilter(QObject* O, QEvent* E)
{
    // Only the printable ASCII characters 33..127 and backspace reach the
    // edit as keys; the validator holds every other way in to the same rule.
    if (O == Edit_Device_Password && E->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(E);
        // Returning false lets the key reach the edit; returning true drops it.
        if (k->key() == Qt::Key_Backspace)
            return false;
        // Close, focus and cursor keys pass unchanged so the dialog and the edit still handle
        // them.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape ||
            k->key() == Qt::Key_Tab || k->key() == Qt::Key_Left || k->key() == Qt::Key_Right)
            return false;
        const QString t = k->text();
        // Only a single valid character passes; multi-character text and keys without text, such
        // as Home or End, are swallowed.
        if (t.size() == 1 && TSifreKarakterleri::Gecerli(t.at(0)))
            return false;
        return true;
    }
    return QDialog::eventFilter(O, E);
}
