/*
 * Builds the frameless login window from one picture drawn by Resim_Ciz: a rounded gradient panel
 * with a title, a rule and a close cross. The picture also gives the window its shape through
 * kGoruntu::Region_Image. Labels, edits and buttons sit on it at fixed coordinates. Keys go to Tus
 * through a TTusOnizleme, so Enter and Esc act wherever the focus is. Presses on the picture and
 * on its two labels pass through eventFilter. A press there either arms the cross or starts a
 * drag: the window system moves the window when it can, and otherwise each mouse move places it by
 * hand.
 */
#include "app/dialogs/Form_Sifre_Sor.h"

#include "app/Tus_Onizleme.h"
#include "data/Veritabani_Sabitleri.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kGoruntu.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QWindow>

namespace {

// The corner radius is used for both the fill and the outline, so the window's cut-out shape
// follows the drawn border.
constexpr int kKoseYaricapi = 14;

QLabel* etiket(QWidget* Parent, const QString& Text, const QRect& Rect)
{
    auto* l = new QLabel(Text, Parent);
    l->setGeometry(Rect);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

QLineEdit* kutu(QWidget* Parent, const QString& Name, int MaxLength, const QRect& Rect)
{
    auto* e = new QLineEdit(Parent);
    e->setObjectName(Name);
    e->setMaxLength(MaxLength);
    e->setGeometry(Rect);
    return e;
}

} // namespace

QImage TFormSifreSor::Resim_Ciz()
{
    QImage img = kGoruntu::Bos_Goruntu(Boyut.width(), Boyut.height());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath kenar;
    // The rectangle is inset half a pixel and is one pixel smaller, so the 1-pixel outline falls
    // on whole pixels inside the image: for 293x201 it spans 0.5..292.5 by 0.5..200.5.
    kenar.addRoundedRect(QRectF(0.5, 0.5, Boyut.width() - 1, Boyut.height() - 1), kKoseYaricapi,
                         kKoseYaricapi);
    QLinearGradient zemin(0, 0, 0, Boyut.height());
    zemin.setColorAt(0.0, QColor(0x2b, 0x5d, 0x8c));
    zemin.setColorAt(1.0, QColor(0x0f, 0x27, 0x44));
    p.fillPath(kenar, zemin);
    p.setPen(QPen(QColor(0x9c, 0xc3, 0xe6), 1.0));
    p.drawPath(kenar);

    // A thin band under the title.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    p.drawLine(QPointF(16, 38.5), QPointF(Boyut.width() - 16, 38.5));

    QFont baslik = p.font();
    baslik.setBold(true);
    baslik.setPointSize(13);
    p.setFont(baslik);
    p.setPen(Qt::white);
    p.drawText(QRect(18, 6, 200, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tunestra"));

    // The cross fills the spot that cancels, so what is seen is what is hit.
    const QRectF carpi = QRectF(Kapatma_Alani).adjusted(0, 0, 1, 1);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRoundedRect(carpi.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The diagonals start 4 pixels inside each corner of the 15x15 box: here from (261,11) to
    // (268,18), and from (268,11) to (261,18).
    p.drawLine(carpi.topLeft() + QPointF(4, 4), carpi.bottomRight() - QPointF(4, 4));
    p.drawLine(carpi.topRight() + QPointF(-4, 4), carpi.bottomLeft() + QPointF(4, -4));
    return img;
}

// There is no title bar, so the drawn cross and the drag by picture stand in for its close button
// and its move.
TFormSifreSor::TFormSifreSor(QWidget* Parent) : QDialog(Parent, Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Programa Giriş Penceresi"));
    setFixedSize(Boyut);
    // With a translucent background, the transparent pixels outside the rounded outline show what
    // lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);

    const QImage resim = Resim_Ciz();
    Image_Resim = new QLabel(this);
    Image_Resim->setObjectName(QStringLiteral("Image_Resim"));
    Image_Resim->setGeometry(QRect(QPoint(0, 0), Boyut));
    Image_Resim->setPixmap(QPixmap::fromImage(resim));
    // Mouse tracking lets moves with no button pressed reach eventFilter, so the cursor can change
    // when it hovers over the cross.
    Image_Resim->setMouseTracking(true);

    Label_Kullanici_Adi = etiket(this, QStringLiteral("Kullanıcı Adı"), {30, 62, 90, 22});
    Label_Sifre = etiket(this, QStringLiteral("Şifre"), {30, 96, 90, 22});
    Edit_Kullanici_Adi =
        kutu(this, QStringLiteral("Edit_Kullanici_Adi"), kLoginMaxLength, {124, 62, 138, 22});
    Edit_Sifre = kutu(this, QStringLiteral("Edit_Sifre"), kLoginMaxLength, {124, 96, 138, 22});
    Edit_Sifre->setEchoMode(QLineEdit::Password);

    // Kept for a per-user code the login does not ask for.
    Label_User_Code = etiket(this, QStringLiteral("Kullanıcı Kodu"), {30, 130, 90, 22});
    Edit_User_Code = kutu(this, QStringLiteral("Edit_User_Code"), 12, {124, 130, 138, 22});
    Edit_User_Code->setEchoMode(QLineEdit::Password);
    Edit_User_Code->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), Edit_User_Code));
    // The code row stays hidden and disabled, so it takes neither focus nor input; its validator
    // would accept only digits, up to 12 of them.
    Label_User_Code->hide();
    Label_User_Code->setEnabled(false);
    Edit_User_Code->hide();
    Edit_User_Code->setEnabled(false);

    Btn_Tamam = new QPushButton(QStringLiteral("Tamam"), this);
    Btn_Tamam->setObjectName(QStringLiteral("Btn_Tamam"));
    Btn_Tamam->setGeometry(70, 156, 75, 26);
    Btn_Tamam->setDefault(true);
    Btn_Iptal = new QPushButton(QStringLiteral("İptal"), this);
    Btn_Iptal->setObjectName(QStringLiteral("Btn_Iptal"));
    Btn_Iptal->setGeometry(155, 156, 75, 26);
    // OK, like Enter in Tus, accepts without checking the entry here.
    connect(Btn_Tamam, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Iptal, &QPushButton::clicked, this, &QDialog::reject);

    // Only the picture and the two labels are filtered. Presses on the edits and buttons reach
    // those widgets as usual and never start a drag.
    for (QWidget* w :
         {static_cast<QWidget*>(Image_Resim), static_cast<QWidget*>(Label_Kullanici_Adi),
          static_cast<QWidget*>(Label_Sifre)})
        w->installEventFilter(this);
    // Tus returns true only for the keys it acts on; every other key goes on to the focused
    // widget.
    new TTusOnizleme(this, [this](QKeyEvent* E) { return Tus(E->key()); });

    kGoruntu::Region_Image(this, resim);
    Edit_Kullanici_Adi->setFocus();
}

void TFormSifreSor::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    kEkran::Form_Pozisyonu(this);
}

bool TFormSifreSor::Tus(int Key)
{
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        kEkran::Form_Kapat(this, Key);
        return true;
    default:
        return false;
    }
}

void TFormSifreSor::Image_ResimMouseMove(const QPoint& Pos)
{
    // The last hover position is kept, but a press on the picture overwrites it with the press's
    // own position.
    FSon_Konum = Pos;
    if (Kapatma_Alani.contains(Pos))
        Image_Resim->setCursor(Qt::PointingHandCursor);
    else
        Image_Resim->unsetCursor();
}

// Any mouse grab is released first, so the window system can take the pointer. If startSystemMove
// succeeds, no manual drag is armed. Otherwise the offset from the window's corner is kept: a
// press at (500,300) with the window at (400,250) stores (100,50), and each move then places the
// window at the pointer minus that offset.
void TFormSifreSor::Surukle_Basla(const QPoint& Global_Pos)
{
    if (QWidget* g = QWidget::mouseGrabber())
        g->releaseMouse();
    QWindow* w = windowHandle();
    if (w && w->startSystemMove())
        return;
    FElle_Suruklu = true;
    FSurukle_Farki = Global_Pos - pos();
}

bool TFormSifreSor::eventFilter(QObject* Watched, QEvent* Event)
{
    const bool resim = Watched == Image_Resim;
    switch (Event->type()) {
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(Event);
        // During a manual drag, moves with the left button held only move the window and skip the
        // cursor update over the cross.
        if (FElle_Suruklu && (m->buttons() & Qt::LeftButton)) {
            move(m->globalPosition().toPoint() - FSurukle_Farki);
            return true;
        }
        if (resim)
            Image_ResimMouseMove(m->position().toPoint());
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(Event);
        if (resim)
            FSon_Konum = m->position().toPoint();
        // Only a press on the picture inside the cross arms it; a press on a label never does.
        // Every press is consumed here.
        FKapatmaBasili = resim && Kapatma_Alani.contains(FSon_Konum);
        if (!FKapatmaBasili)
            Surukle_Basla(m->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(Event);
        FElle_Suruklu = false;
        // Cancel needs both the press and the release inside the cross; releasing elsewhere only
        // disarms it. Any release ends a manual drag.
        if (resim && FKapatmaBasili) {
            FKapatmaBasili = false;
            if (Kapatma_Alani.contains(m->position().toPoint()))
                reject();
        }
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(Watched, Event);
}
