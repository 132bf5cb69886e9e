/*
 * Tests the widget helpers under Qt: message boxes sent through a replaceable display function,
 * opening web links, the single-instance lock, the busy cursor, window centring, Esc handling on
 * dialogs, drawing text and converting pictures. MessageRecorder swaps in a recording display for
 * as long as it lives, so most message tests read back the TMesaj that would have been shown and
 * never open a box. The one test that needs a real box first sets the display to an empty
 * function. The test that expects the second copy to end the process reruns this binary as a child
 * process, because that path ends the process it runs in.
 */
#include "support/ChildRun.h"
#include "support/InnerTest.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kGoruntu.h"
#include "utility/widgets/kMesaj.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Records what would have been shown and answers with a chosen button.
class MessageRecorder
{
public:
    // Every recorded message answers with reply as the pressed button, Ok unless one is given.
    explicit MessageRecorder(QMessageBox::StandardButton reply = QMessageBox::Ok)
    {
        // Gosterici_Ayarla returns the display it replaces; keeping it in old lets the destructor
        // put it back, so later tests see the display they had before.
        old = kMesaj::Gosterici_Ayarla([this, reply](const kMesaj::TMesaj& m) {
            shown.push_back(m);
            return reply;
        });
    }
    ~MessageRecorder() { kMesaj::Gosterici_Ayarla(old); }
    std::vector<kMesaj::TMesaj> shown;

private:
    kMesaj::TGosterici old;
};

// This overload takes only text and style, and its title comes from the application display name.
// Even with style 48 it gives NoIcon, while the overload with a control and a title gives Warning
// for 48.
TEST(Mesaj, PlainBoxHasTheProgramsTitleNoIconAndBeeps)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tunestra"));
    MessageRecorder rec;
    EXPECT_EQ(kMesaj::Mesaj(QStringLiteral("Cihaz ile bağlantı kurulamıyor!"), 48), kMesaj::IDOK);
    ASSERT_EQ(rec.shown.size(), 1u);
    const auto& m = rec.shown[0];
    EXPECT_EQ(m.Metin, QStringLiteral("Cihaz ile bağlantı kurulamıyor!"));
    EXPECT_EQ(m.Baslik, QStringLiteral("Tunestra"));
    EXPECT_EQ(m.Ikon, QMessageBox::NoIcon);
    EXPECT_EQ(m.Dugmeler, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(m.Bip);
    EXPECT_TRUE(m.Ekran_Ortasi);
}

TEST(Mesaj, StyleFlagsGiveIconButtonsAndAnswers)
{
    // The expected values fit a split of the style: the 0x?0 digit picks the icon (0x10 Critical,
    // 0x20 Question, 0x30 Warning, 0x40 Information) and the low digit picks the buttons (0 Ok, 1
    // Ok/Cancel, 3 Yes/No/Cancel, 4 Yes/No). For example 0x24 gives a Question with Yes and No. A
    // box closed with NoButton counts as IDCANCEL.
    struct Case
    {
        int style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton pressed;
        int answer;
    } cases[] = {
        {48, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, kMesaj::IDOK},
        {16, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, kMesaj::IDOK},
        {0, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::NoButton, kMesaj::IDCANCEL},
        {0x24, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         kMesaj::IDNO},
        {0x43, QMessageBox::Information, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Yes, kMesaj::IDYES},
        {0x01, QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
         kMesaj::IDCANCEL},
    };
    QMainWindow main;
    // The line edit is a child, and the box's owner is expected to be the control's top-level
    // window, here main, not the control itself.
    auto* child = new QLineEdit(&main);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        MessageRecorder rec(c.pressed);
        EXPECT_EQ(kMesaj::Mesaj(child, QStringLiteral("x"), QStringLiteral("Başlık"), c.style),
                  c.answer);
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.shown[0].Ikon, c.icon);
        EXPECT_EQ(rec.shown[0].Dugmeler, c.buttons);
        EXPECT_EQ(rec.shown[0].Baslik, QStringLiteral("Başlık"));
        EXPECT_EQ(rec.shown[0].Sahip, &main) << "owned by the control's window";
        EXPECT_TRUE(rec.shown[0].Bip);
    }
    MessageRecorder rec;
    // A null control gives a box with no owner.
    kMesaj::Mesaj(nullptr, QStringLiteral("x"), QStringLiteral("y"), 0);
    EXPECT_EQ(rec.shown.at(0).Sahip, nullptr);
}

TEST(Mesaj, JoinedValues)
{
    const QVariantList abc = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const QVariantList abcd = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                               QStringLiteral("D")};
    // With a carriage return as the separator, the values are joined on it, and the shown text
    // turns each one into a newline. With '|', two values share a line, as in "AB\nCD\n" for four
    // values; the shown text loses the final newline, and an odd last value stands alone
    // ("AB\nC"). Non-text values use their text form (2.5 becomes "2.5"), and an empty list gives
    // an empty string. The overload that takes a dialog type does not beep, and mtError gives
    // Critical.
    struct Case
    {
        QVariantList values;
        QChar sep;
        QString joined, shown;
    } cases[] = {
        {abc, QChar(13), QStringLiteral("A\rB\rC"), QStringLiteral("A\nB\nC")},
        {abcd, QLatin1Char('|'), QStringLiteral("AB\nCD\n"), QStringLiteral("AB\nCD")},
        {abc, QLatin1Char('|'), QStringLiteral("AB\nC"), QStringLiteral("AB\nC")},
        {{1, 2.5, QStringLiteral("x")},
         QLatin1Char(','),
         QStringLiteral("1,2.5,x"),
         QStringLiteral("1,2.5,x")},
        {{}, QLatin1Char(','), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joined.toStdString());
        EXPECT_EQ(kMesaj::Birlestir(c.values, c.sep), c.joined);
        MessageRecorder rec;
        kMesaj::Mesaj(c.values, c.sep, kMesaj::TMsgDlgType::mtError);
        ASSERT_EQ(rec.shown.size(), 1u);
        EXPECT_EQ(rec.shown[0].Metin, c.shown);
        EXPECT_EQ(rec.shown[0].Ikon, QMessageBox::Critical);
        EXPECT_FALSE(rec.shown[0].Bip);
    }
}

TEST(Mesaj, TheRealBoxShowsTextAsPlainText)
{
    // An empty display makes Mesaj build a real QMessageBox.
    kMesaj::Gosterici_Ayarla({});
    QString seenText;
    Qt::TextFormat seenFormat = Qt::AutoText;
    // The zero-delay timer runs inside the box's modal loop, reads the active box and clicks Ok so
    // that the call returns. PlainText means markup such as <b> is shown as written.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seenText = box->text();
        seenFormat = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    const int r = kMesaj::Mesaj(nullptr, QStringLiteral("<b>cihaz</b>"), QStringLiteral("x"), 0);
    EXPECT_EQ(r, kMesaj::IDOK);
    EXPECT_EQ(seenText, QStringLiteral("<b>cihaz</b>"));
    EXPECT_EQ(seenFormat, Qt::PlainText);
}

TEST(WebLink, OnlyWebAddressesAreOpened)
{
    std::vector<QUrl> opened;
    auto old = kSistem::Adres_Acici_Ayarla([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    struct Case
    {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.org/a?b=c", true},
        {"http://example.org", true},
        {" HTTPS://example.org ", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"", false},
        {"/usr/bin/xterm", false},
        {"mailto:a@b.c", false},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(kSistem::GetWebLink(nullptr, QString::fromUtf8(c.url), 3), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    }
    kSistem::Adres_Acici_Ayarla(old);
}

TEST(SingleInstanceGui, SecondCopyIsToldWhenAsked)
{
    // A fresh UUID in the name keeps this lock apart from other runs and other tests.
    const QString name =
        QStringLiteral("tunestra-gui-") + QUuid::createUuid().toString(QUuid::Id128);
    MessageRecorder rec;
    // The first call takes the lock and returns 0 without a message. Later calls with the same
    // name return Zaten_Var, and the third argument decides whether the user is told. With the
    // second argument false, the process keeps running.
    EXPECT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name, false, true), 0u);
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name, false, false), kSistem::Zaten_Var);
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name, false, true), kSistem::Zaten_Var);
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].Metin,
              QStringLiteral("Bu programın başka bir kopyası şuan çalışıyor..!    "));
    EXPECT_EQ(rec.shown[0].Baslik, QStringLiteral("Çoklu Yükleme"));
    EXPECT_EQ(rec.shown[0].Ikon, QMessageBox::Information);
}

// Inner half of the next test, in a process of its own: a second copy must end the process
// with code 0.
TUNESTRA_INNER_TEST(SingleInstanceGui, ChildEndsOnSecondCopy)
{
    const QString name = qEnvironmentVariable("TUNESTRA_SECOND_COPY_NAME");
    ASSERT_FALSE(name.isEmpty()) << "the lock's name was not passed on";
    // The first call takes the lock. The second finds it taken, and with the second argument true
    // it must end the process with code 0 before the marker is printed.
    kSistem::Programin_Baska_Kopyasi_Calisiyormu(name, true, false);
    kSistem::Programin_Baska_Kopyasi_Calisiyormu(name, true, false);
    // Flushing makes sure that, if the marker is printed, it reaches the pipe the parent reads.
    std::puts("STILL RUNNING");
    std::fflush(stdout);
}

// Ties the inner test to the wrapper that runs it; the returned text is what the wrapper hands to
// TInnerRun for its arguments.
const QString kChildEndsOnSecondCopy = WrappedInnerTests(
    "SingleInstanceGui.ChildEndsOnSecondCopy", {"SingleInstanceGui.SecondCopyEndsWithCodeZero"});

TEST(SingleInstanceGui, SecondCopyEndsWithCodeZero)
{
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TUNESTRA_SECOND_COPY_NAME"),
               QStringLiteral("tunestra-exit-") + QUuid::createUuid().toString(QUuid::Id128));
    // The offscreen platform lets the child start a GUI without a display. Merged channels put
    // stderr and stdout in one output.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const TInnerRun run;
    const QString& inner = kChildEndsOnSecondCopy;
    child.start(QCoreApplication::applicationFilePath(), run.Arguments(inner));
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    // A crash is turned into -1, so it can never pass as a clean exit code.
    EXPECT_TRUE(run.EndedTheProcess(
        child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1, out, inner));
    EXPECT_FALSE(out.contains(QStringLiteral("STILL RUNNING"))) << out.toStdString();
}

TEST(Ekran, BusyCursorDoesNotStack)
{
    // Starting from the normal cursor, two Kum_Saati calls push only one override cursor: a single
    // restore leaves none.
    kEkran::Normal_Imlec();
    kEkran::Kum_Saati();
    kEkran::Kum_Saati();
    EXPECT_TRUE(kEkran::Mesgul_Imleci_Acik());
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "one level only";
    kEkran::Kum_Saati();
    kEkran::Normal_Imlec();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // An I-beam override set beforehand does not survive: after Kum_Saati and Normal_Imlec no
    // override cursor is left at all.
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);
    kEkran::Kum_Saati();
    EXPECT_TRUE(kEkran::Mesgul_Imleci_Acik());
    kEkran::Normal_Imlec();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Ekran, CentringInTheAvailableArea)
{
    // The expected points fit (extent − size + 1) / 2, rounded half to even, added to the area's
    // edge. For example, (1080 − 400 + 1) / 2 = 340.5 gives 340, and (1080 − 398 + 1) / 2 = 341.5
    // gives 342.
    struct Case
    {
        QRect area;
        QSize size;
        QPoint at;
    } cases[] = {
        {QRect(0, 0, 1920, 1080), QSize(400, 300), QPoint(760, 390)},
        {QRect(48, 0, 1872, 1080), QSize(400, 300), QPoint(48 + 736, 390)}, // bar on the left
        {QRect(0, 40, 1920, 1040), QSize(400, 400), QPoint(760, 40 + 320)}, // bar on top
        {QRect(0, 0, 1920, 1080), QSize(400, 400), QPoint(760, 340)},       // 340.5 -> 340
        {QRect(0, 0, 1920, 1080), QSize(400, 398), QPoint(760, 342)},       // 341.5 -> 342
    };
    for (const auto& c : cases)
        EXPECT_EQ(kEkran::Orta_Nokta(c.area, c.size), c.at);

    QWidget w;
    w.resize(300, 200);
    w.show();
    // Form_Pozisyonu centres the frame, not the client area, in the available area of the widget's
    // own screen.
    kEkran::Form_Pozisyonu(&w);
    EXPECT_EQ(w.frameGeometry().topLeft(),
              kEkran::Orta_Nokta(w.screen()->availableGeometry(), w.frameGeometry().size()));
}

TEST(Ekran, EscClosesOnlyWhenNoEditorOrListIsOpen)
{
    QDialog dlg;
    auto* table = new QTableWidget(2, 2, &dlg);
    auto* combo = new QComboBox(&dlg);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("x")));
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // With no cell editor and no open list, the dialog may close.
    EXPECT_TRUE(kEkran::Form_Kapansin(&dlg));

    table->setFocus();
    table->editItem(table->item(0, 0));
    QApplication::processEvents();
    // After the events are handled, focus is on the cell editor, a child other than the table
    // itself.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, table);
    EXPECT_FALSE(kEkran::Form_Kapansin(&dlg));
    // Esc is ignored while a cell is being edited, so the dialog stays open.
    kEkran::Form_Kapat(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());

    table->setFocus(); // the editor loses the focus and closes
    table->closePersistentEditor(table->item(0, 0));
    QApplication::processEvents();
    // An open combo popup also blocks closing, until it is hidden again.
    combo->showPopup();
    EXPECT_FALSE(kEkran::Form_Kapansin(&dlg));
    combo->hidePopup();
    QApplication::processEvents();
    EXPECT_TRUE(kEkran::Form_Kapansin(&dlg));

    // Enter does not close. Key_Escape and the plain code 27 both close the dialog as Rejected.
    kEkran::Form_Kapat(&dlg, Qt::Key_Enter);
    EXPECT_TRUE(dlg.isVisible());
    kEkran::Form_Kapat(&dlg, 27);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(Ekran, ParentForm)
{
    QMainWindow main;
    auto* dlg = new QDialog(&main);
    auto* edit = new QLineEdit(dlg);
    // GetParentForm returns the nearest dialog, and a dialog returns itself. With true it goes up
    // to the top window, and null gives null.
    EXPECT_EQ(kEkran::GetParentForm(edit), dlg);
    EXPECT_EQ(kEkran::GetParentForm(dlg), dlg);
    EXPECT_EQ(kEkran::GetParentForm(edit, true), &main);
    EXPECT_EQ(kEkran::GetParentForm(nullptr), nullptr);

    QPointer<QWidget> w(new QWidget);
    // QPointer becomes null at once, so Form_Free deletes the widget right away, not later.
    EXPECT_TRUE(kEkran::Form_Free(w));
    EXPECT_TRUE(w.isNull());
}

// Draws onto a white 300×300 picture, so any non-white pixel is ink from the text.
QImage paint(kGoruntu::TTextAlignment a, const QRect& r, const QPoint& margins, const QString& t)
{
    QImage img(300, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    kGoruntu::SetTextAlign(p, a, r, margins, t, false);
    return img;
}

// The first and last rows that hold ink, or -1.
std::pair<int, int> inkRows(const QImage& img)
{
    int first = -1, last = -1;
    // The scan stops at the first ink pixel of each row, because one is enough to mark the row.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST(Goruntu, TextMeasures)
{
    const QFont f;
    // An empty text measures 0. Otherwise the width and height equal QFontMetrics'
    // horizontalAdvance and height for the font.
    EXPECT_EQ(kGoruntu::Text_Width(f, QString()), 0);
    EXPECT_EQ(kGoruntu::Text_Width(f, QStringLiteral("Ğğç")),
              QFontMetrics(f).horizontalAdvance(QStringLiteral("Ğğç")));
    EXPECT_LT(kGoruntu::Text_Width(f, QStringLiteral("ab")),
              kGoruntu::Text_Width(f, QStringLiteral("abab")));
    EXPECT_EQ(kGoruntu::Text_Height(f, QStringLiteral("x")), QFontMetrics(f).height());
    QFont big = f;
    big.setPixelSize(40);
    EXPECT_GT(kGoruntu::Text_Height(big, QStringLiteral("x")),
              kGoruntu::Text_Height(f, QStringLiteral("x")));
}

TEST(Goruntu, BottomAlignedTextStopsBelowTheRectangle)
{
    // The rectangle's bottom edge is y = 10 + 100 = 110. With bottom alignment, the first line
    // starts one line height above it, the second line starts at the edge and draws below it, and
    // nothing reaches a further line below.
    const int lh = kGoruntu::Satir_Yuksekligi(QFont());
    const QRect r(10, 10, 200, 100);
    const auto [first, last] =
        inkRows(paint(kGoruntu::talBottomLeft, r, QPoint(2, 2), QStringLiteral("Hx\nHx\nHx")));
    ASSERT_GE(first, 0);
    EXPECT_GE(first, 110 - lh); // the first line one line height above the bottom
    EXPECT_GT(last, 110);       // the second starts at the bottom edge
    EXPECT_LT(last, 110 + lh);  // no third line
}

TEST(Goruntu, MarginsCountOnlyWhereTheyShould)
{
    const QRect r(0, 0, 200, 120);
    const QString t = QStringLiteral("abc\ndef");
    // Centred text ignores both margins. Top-centre ignores the vertical margin but not the
    // horizontal one, and left alignment does use the vertical margin.
    EXPECT_EQ(paint(kGoruntu::talCenter, r, QPoint(40, 30), t),
              paint(kGoruntu::talCenter, r, QPoint(0, 0), t));
    EXPECT_EQ(paint(kGoruntu::talTopCenter, r, QPoint(0, 30), t),
              paint(kGoruntu::talTopCenter, r, QPoint(0, 0), t));
    EXPECT_NE(paint(kGoruntu::talTopCenter, r, QPoint(30, 0), t),
              paint(kGoruntu::talTopCenter, r, QPoint(0, 0), t));
    EXPECT_NE(paint(kGoruntu::talLeft, r, QPoint(0, 30), t),
              paint(kGoruntu::talLeft, r, QPoint(0, 0), t));
}

TEST(Goruntu, WindowShapedByThePicture)
{
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter(&img).fillRect(5, 5, 10, 10, Qt::blue);
    QWidget w;
    w.resize(20, 20);
    // The mask keeps the blue square from (5,5) to (14,14) and cuts away the red border, which
    // (1,1) and (16,16) fall in.
    kGoruntu::Region_Image(&w, img);
    EXPECT_TRUE(w.mask().contains(QPoint(7, 7)));
    EXPECT_FALSE(w.mask().contains(QPoint(1, 1)));
    EXPECT_FALSE(w.mask().contains(QPoint(16, 16)));
}

TEST(Goruntu, PicturesAsBytes)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(qRgb(10, 200, 30));
    img.setPixel(1, 1, qRgb(255, 0, 0));
    struct Case
    {
        kGoruntu::TGoruntuTipi kind;
        char digit;
        bool exact;
    } cases[] = {
        {kGoruntu::gtBmp, '1', true},
        {kGoruntu::gtIcon, '2', true},
        {kGoruntu::gtPng, '4', true},
        {kGoruntu::gtJpeg, '6', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digit);
        QByteArray bytes;
        // Goruntu_Al writes one digit for the kind, followed by the encoded file, and returns the
        // kind. Goruntu_Tipi reads the kind back from that digit. JPEG is lossy, so its decoded
        // picture is compared only by size.
        ASSERT_EQ(kGoruntu::Goruntu_Al(img, c.kind, bytes), c.kind);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes[0], c.digit);
        EXPECT_EQ(kGoruntu::Goruntu_Tipi(bytes), c.kind);
        QImage back;
        ASSERT_TRUE(kGoruntu::Goruntu_Ver(bytes, back));
        EXPECT_EQ(back.size(), img.size());
        if (c.exact) {
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), img);
        }
        QByteArray again;
        // Without the digit, the overload finds the kind from the file bytes themselves and
        // rebuilds exactly the same prefixed bytes.
        EXPECT_EQ(kGoruntu::Goruntu_Al(bytes.mid(1), again), c.kind) << "kind found from the file";
        EXPECT_EQ(again, bytes);
    }
    QByteArray none = "x";
    // An unsupported kind gives gtYok and empties the output, even when it held bytes before.
    EXPECT_EQ(kGoruntu::Goruntu_Al(img, kGoruntu::gtMetaFile, none), kGoruntu::gtYok);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(kGoruntu::Goruntu_Al(QImage(), kGoruntu::gtPng, none), kGoruntu::gtYok);
    // An unknown digit, empty bytes or a non-digit first character all give gtYok.
    for (const QByteArray& b :
         {QByteArray("7abc"), QByteArray(""), QByteArray("/x"), QByteArray("Aabc")})
        EXPECT_EQ(kGoruntu::Goruntu_Tipi(b), kGoruntu::gtYok) << b.toStdString();
    QImage untouched(1, 1, QImage::Format_RGB32);
    // A failed decode leaves the target picture unchanged.
    EXPECT_FALSE(kGoruntu::Goruntu_Ver(QByteArray("4not a png"), untouched));
    EXPECT_FALSE(kGoruntu::Goruntu_Ver(QByteArray("0"), untouched));
    EXPECT_EQ(untouched.size(), QSize(1, 1));
}

TEST(Goruntu, ResizeAndCopy)
{
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::green);
    // Scales to exactly the requested size, and a zero dimension gives a null picture.
    const QImage half = kGoruntu::Boy_Ayarla(img, 5, 4);
    EXPECT_EQ(half.size(), QSize(5, 4));
    EXPECT_EQ(half.pixel(2, 2), qRgb(0, 255, 0));
    EXPECT_TRUE(kGoruntu::Boy_Ayarla(img, 0, 4).isNull());
    QImage copy = kGoruntu::CopyBitmap(img);
    copy.setPixel(0, 0, qRgb(0, 0, 0));
    // CopyBitmap gives a picture of its own: changing the copy leaves the source alone.
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 255, 0)) << "a copy, not a shared picture";
    const QImage empty = kGoruntu::Bos_Goruntu(3, 2);
    EXPECT_EQ(empty.size(), QSize(3, 2));
    // Bos_Goruntu is fully transparent.
    EXPECT_EQ(qAlpha(empty.pixel(1, 1)), 0);
}

TEST(Goruntu, ImageFromAListOnItsBackground)
{
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    icon.setPixel(1, 1, qRgb(0, 0, 255));
    const QList<QImage> list = {QImage(), icon};
    QImage dest;
    // Draws list entry 1 over the background colour, so its clear pixels take the magenta
    // background.
    kGoruntu::GetImage(list, 1, dest, QColor(255, 0, 255));
    ASSERT_EQ(dest.size(), QSize(4, 4));
    EXPECT_EQ(dest.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(dest.pixel(0, 0), qRgb(255, 0, 255));
    const QImage before = dest;
    // An index past the end and a null entry both leave dest as it was.
    kGoruntu::GetImage(list, 5, dest, Qt::red);
    kGoruntu::GetImage(list, 0, dest, Qt::red);
    EXPECT_EQ(dest, before);
}

TEST(Goruntu, Colours)
{
    // With no weights, each channel is an even average that rounds down: (0 + 255) / 2 = 127.5
    // gives 127. With weights 3 and 1, red is (200·3 + 0·1) / 4 = 150. Weights 0 and 0 give the
    // second colour.
    EXPECT_EQ(kGoruntu::Renk_Karistir(QColor(0, 100, 255), QColor(255, 0, 1)),
              QColor(127, 50, 128));
    EXPECT_EQ(kGoruntu::Renk_Karistir(QColor(200, 0, 0), QColor(0, 0, 200), 3, 1),
              QColor(150, 0, 50));
    EXPECT_EQ(kGoruntu::Renk_Karistir(QColor(200, 0, 0), QColor(0, 0, 200), 0, 0),
              QColor(0, 0, 200));
    EXPECT_EQ(kGoruntu::Renk_Karistir(QColor(255, 255, 255), QColor(255, 255, 255), 1, 1),
              QColor(255, 255, 255));
    struct Case
    {
        QColor c;
        quint16 v;
    } cases[] = {{QColor(255, 255, 255), 0xFFFF},
                 {QColor(255, 0, 0), 0xF800},
                 {QColor(0, 255, 0), 0x07E0},
                 {QColor(0, 0, 255), 0x001F},
                 {QColor(8, 4, 8), 0x0821}};
    for (const auto& c : cases) {
        EXPECT_EQ(kGoruntu::RGB24_To_RGB16(c.c), c.v);
        EXPECT_EQ(kGoruntu::RGB24_To_RGB16(kGoruntu::RGB16_To_RGB24(c.v)), c.v);
    }
}

} // namespace
