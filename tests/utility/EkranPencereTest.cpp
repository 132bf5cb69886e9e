/*
 * Exercises the kEkran and kSistem widget helpers against real Qt widgets on the primary screen.
 * The helpers cover placing and sizing windows in the available area, finding windows by class or
 * title, reading control texts, mapping points and the cursor, enabling menus and closing on Esc,
 * pixel checks of the menu item painters, application fonts, and opacity fades. Most tests build a
 * widget, show it and call processEvents so the window system applies its geometry. They then
 * compare against rectangles computed from availableGeometry, so the expectations hold on any
 * screen size. An 800×600 block adds numbers that can be checked by hand.
 */
#include "support/ManualClock.h"
#include "support/SkipOrFail.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kSistem_Gui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The usable part of the primary screen, without space the platform reserves for panels. Every
// placement expectation below is computed from it.
QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A shown top-level window of a given outer size.
struct Window
{
    explicit Window(QSize outer = QSize(300, 200))
    {
        w.show();
        // The window is shown first so its frame margins are known, then those margins (frame size
        // minus client size) are subtracted so the outer frame gets the requested size. For
        // example, 300×200 with 10 px of side margins and 30 px of title bar gives a client of
        // 290×170.
        w.resize(outer - (w.frameGeometry().size() - w.size()));
        // Lets the window system apply the resize before any test reads frameGeometry.
        QApplication::processEvents();
    }
    QRect frame() const { return w.frameGeometry(); }
    QWidget w;
};

TEST(EkranGeometri, PlacesAndSizesInTheAvailableArea)
{
    const QRect a = area();
    struct Case
    {
        const char* name;
        QSize start;
        std::function<void(QWidget*)> op;
        QRect expected;
    } cases[] = {
        {"Ekrana_Gore_Boyutlandir",
         {300, 200},
         [](QWidget* w) {
             // Moves to a known offset first. The expected rectangle shows the offset is kept
             // while the size becomes the full area size.
             w->move(area().topLeft() + QPoint(10, 20));
             kEkran::Ekrana_Gore_Boyutlandir(w);
         },
         QRect(a.topLeft() + QPoint(10, 20), a.size())},
        {"Form_Ekrani_Kapla", {300, 200}, [](QWidget* w) { kEkran::Form_Ekrani_Kapla(w); }, a},
        {"Monitore_Gore_Boyutlandir",
         {300, 200},
         [](QWidget* w) { kEkran::Monitore_Gore_Boyutlandir(w, nullptr); },
         a},
        {"Form_Ortala",
         {300, 200},
         [](QWidget* w) { kEkran::Form_Ortala(w); },
         QRect(a.x() + (a.width() - 300 + 1) / 2, a.y() + (a.height() - 200 + 1) / 2, 300, 200)},
        {"Form_Pozisyonu size",
         {300, 200},
         [](QWidget* w) { kEkran::Form_Pozisyonu(w, 400, 301); },
         QRect(a.x() + (a.width() - 400 + 1) / 2, a.y() + (a.height() + 1 - 301) / 2, 400, 301)},
        {"Form_Pozisyonu minimum",
         {300, 200},
         [](QWidget* w) {
             // With a second value of 2000 the vertical centre is 1000, whatever the screen: y =
             // 2000/2 − 200/2 = 900. The width rises to the 500 minimum while the height stays
             // 200.
             kEkran::Form_Pozisyonu(w, kEkran::TEnAz{500, 2000});
         },
         QRect(a.x() + (a.width() - 500 + 1) / 2, 1000 - 100, 500, 200)},
        {"Form_Pozisyonu minimum keeps wider",
         {600, 200},
         [](QWidget* w) {
             // A width above the 500 minimum is kept (600). With a second value of 0 the vertical
             // centre comes from the area's bottom edge: on a 600-high area at top 0, y = 600/2 −
             // 100 = 200.
             kEkran::Form_Pozisyonu(w, kEkran::TEnAz{500, 0});
         },
         QRect(a.x() + (a.width() - 600 + 1) / 2, (a.bottom() + 1) / 2 - 100, 600, 200)},
        {"Form_Saga_Yasla",
         {300, 200},
         [](QWidget* w) { kEkran::Form_Saga_Yasla(w); },
         QRect(a.right() + 1 - 300, a.top(), 300, 200)},
        {"Form_Saga_Dose",
         {300, 200},
         [](QWidget* w) { kEkran::Form_Saga_Dose(w); },
         QRect(a.right() + 1 - 300, a.top(), 300, a.height())},
    };
    // Each case gets a fresh window, so one operation's geometry does not carry into the next.
    // Centring rounds the leftover up: on a 1025-wide area the leftover 725 gives x offset 363.
    for (const Case& c : cases) {
        Window win(c.start);
        c.op(&win.w);
        // Flushes the pending move and resize before reading the frame.
        QApplication::processEvents();
        EXPECT_EQ(win.frame(), c.expected) << c.name;
    }

    // The test platform's screen: the numbers a reader can check by hand.
    if (a == QRect(0, 0, 800, 600)) {
        // On an 800×600 area, centring a 400×300 frame gives (800−400)/2 = 200 and (600−300)/2 =
        // 150. Docking right and filling the height then gives x = 800−400 with height 600.
        Window win(QSize(400, 300));
        kEkran::Form_Ortala(&win.w);
        EXPECT_EQ(win.frame().topLeft(), QPoint(200, 150));
        kEkran::Form_Saga_Dose(&win.w);
        EXPECT_EQ(win.frame(), QRect(400, 0, 400, 600));
    }
    // Sentinel values show whether GetTaskbar writes to its output when it reports no taskbar.
    QRect bar(1, 2, 3, 4);
    // Only when nothing reserves space (available area equals the full screen) is it certain no
    // taskbar exists, so the no-taskbar expectations are checked just then.
    if (a == QGuiApplication::primaryScreen()->geometry()) {
        EXPECT_FALSE(kEkran::GetTaskbar(bar));
        EXPECT_EQ(bar, QRect(1, 2, 3, 4));
        EXPECT_EQ(kEkran::Gorev_Cubugu_Yuksekligi(), 0);
    }
}

TEST(EkranPencere, FindsWindowsByClassOrTitle)
{
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Zil Ayarları"));
    main.show();
    main.move(area().topLeft() + QPoint(30, 40));
    QApplication::processEvents();

    // The cases show that class and title are trimmed, and that a class matching nothing ("Yok")
    // still lets the title match. Both empty finds nothing, and so does an unknown title alone.
    struct Case
    {
        const char* cls;
        const char* title;
        QWidget* expected;
    } cases[] = {
        {" QMainWindow ", "", &main},   {"", " Zil Ayarları ", &main},
        {"Yok", "Zil Ayarları", &main}, {"", "", nullptr},
        {"Yok", "", nullptr},           {"", "Başka", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kEkran::Pencere_Handle(QString::fromUtf8(c.cls), QString::fromUtf8(c.title)),
                  c.expected)
            << c.cls << "/" << c.title;

    // Sentinel rectangle: on success it becomes the frame geometry. On failure the expectations
    // show the top-left is kept and the bottom is set to 0.
    QRect r(5, 6, 7, 8);
    EXPECT_EQ(kEkran::Nesne_Pozisyonu_Bul(QStringLiteral("QMainWindow"), QString(), r), &main);
    EXPECT_EQ(r, main.frameGeometry());
    r = QRect(5, 6, 7, 8);
    EXPECT_EQ(kEkran::Nesne_Pozisyonu_Bul(QString(), QStringLiteral("Yok"), r), nullptr);
    EXPECT_EQ(r.bottom(), 0);
    EXPECT_EQ(r.topLeft(), QPoint(5, 6));

    // Pencere holds the outer frame and Istemci the client area in global coordinates.
    kEkran::TPencereBilgisi info;
    ASSERT_TRUE(kEkran::GetWindowInfo(&main, info));
    EXPECT_EQ(info.Pencere, main.frameGeometry());
    EXPECT_EQ(info.Istemci, QRect(main.mapToGlobal(QPoint(0, 0)), main.size()));
    EXPECT_TRUE(info.Gorunur);
    EXPECT_EQ(info.Sinif_Adi, QStringLiteral("QMainWindow"));
    EXPECT_EQ(info.Baslik, QStringLiteral("Zil Ayarları"));
    EXPECT_FALSE(kEkran::GetWindowInfo(nullptr, info));
}

TEST(EkranPencere, TextsOfControls)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("Pencere"));
    auto* edit = new QLineEdit(QStringLiteral("abc"), &w);
    auto* label = new QLabel(QStringLiteral("Etiket"), &w);
    auto* button = new QPushButton(QStringLiteral("&Tamam"), &w);
    auto* combo = new QComboBox(&w);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setCurrentIndex(1);
    auto* text = new QPlainTextEdit(QStringLiteral("x\ny"), &w);
    auto* plain = new QWidget(&w);
    // A button keeps its & marker, a combo gives its current item, a top-level widget gives its
    // title, a plain child gives empty text, and null gives empty text and class name.
    struct Case
    {
        const QWidget* control;
        QString text;
        const char* cls;
    } cases[] = {
        {edit, QStringLiteral("abc"), "QLineEdit"},
        {label, QStringLiteral("Etiket"), "QLabel"},
        {button, QStringLiteral("&Tamam"), "QPushButton"},
        {combo, QStringLiteral("b"), "QComboBox"},
        {text, QStringLiteral("x\ny"), "QPlainTextEdit"},
        {&w, QStringLiteral("Pencere"), "QWidget"},
        {plain, QString(), "QWidget"},
        {nullptr, QString(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kEkran::GetText(c.control), c.text) << c.cls;
        EXPECT_EQ(kEkran::GetClassName(c.control), QString::fromLatin1(c.cls));
    }
    EXPECT_EQ(kEkran::Get_Window_Caption(&w), QStringLiteral("Pencere"));
}

TEST(EkranPencere, PointsCursorAndOrigins)
{
    QWidget w;
    w.setGeometry(QRect(area().topLeft() + QPoint(50, 60), QSize(300, 200)));
    auto* frame = new QWidget(&w);
    frame->setGeometry(10, 20, 200, 150);
    auto* edit = new QLineEdit(QStringLiteral("Merhaba dünya"), frame);
    edit->setGeometry(5, 7, 150, 30);
    w.show();
    QApplication::processEvents();

    // ParentOrigin sums offsets up to the top-level: the edit at (5,7) inside the frame at (10,20)
    // gives (15,27), and the top-level itself gives (0,0).
    EXPECT_EQ(kEkran::ParentOrigin(edit), QPoint(15, 27));
    EXPECT_EQ(kEkran::ParentOrigin(frame), QPoint(10, 20));
    EXPECT_EQ(kEkran::ParentOrigin(&w), QPoint(0, 0));

    const QPoint inEdit = edit->mapToGlobal(QPoint(3, 4));
    QString t;
    EXPECT_EQ(kEkran::HandleAndTextFromPoint(inEdit, t), edit);
    EXPECT_EQ(t, QStringLiteral("Merhaba dünya"));
    // Selects 5 characters from index 8 of "Merhaba dünya", which is "dünya".
    edit->setSelection(8, 5);
    EXPECT_EQ(kEkran::HandleAndSelectTextFromPoint(inEdit, t), edit);
    EXPECT_EQ(t, QStringLiteral("dünya"));
    // (190,140) lies inside the 200×150 frame but outside the edit, which ends at x 155 and y 37,
    // so the frame is the widget found.
    EXPECT_EQ(kEkran::GetPointHandle(frame->mapToGlobal(QPoint(190, 140))), frame);

    QCursor::setPos(inEdit);
    EXPECT_EQ(kEkran::GetCursorPos(), inEdit);
    EXPECT_EQ(kEkran::Imlecin_Penceredeki_Yeri(edit), QPoint(3, 4));
    // The cursor at edit-local (3,4) is (3,4)+(5,7)+(10,20) = (18,31) in the top-level.
    EXPECT_EQ(kEkran::Imlecin_Penceredeki_Yeri(&w), QPoint(18, 31));
    // The point overload gives the cursor minus the given point: inEdit − (inEdit − (7,9)) =
    // (7,9).
    EXPECT_EQ(kEkran::Imlecin_Penceredeki_Yeri(inEdit - QPoint(7, 9)), QPoint(7, 9));
}

TEST(EkranPencere, ActiveWindowAndItsFocusedControl)
{
    QWidget w;
    w.setGeometry(QRect(area().topLeft() + QPoint(40, 30), QSize(300, 200)));
    auto* edit = new QLineEdit(&w);
    edit->setGeometry(10, 12, 100, 25);
    w.show();
    // Activation and focus are set explicitly, because showing a window does not by itself make
    // the window system activate it.
    QApplication::setActiveWindow(&w);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(kSistem::GetActiveWindow(), &w);
    EXPECT_EQ(kSistem::GetFocusedControlRect(),
              QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()));
    w.hide();
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(kSistem::GetActiveWindow(), nullptr);
    // With no active window, the focused-control rectangle falls back to the full primary screen.
    EXPECT_EQ(kSistem::GetFocusedControlRect(), QGuiApplication::primaryScreen()->geometry());
}

TEST(EkranMenu, EnablesEverythingBelowTheBarExceptTheListed)
{
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("Dosya"));
    QAction* open = file->addAction(QStringLiteral("Aç"));
    QAction* quit = file->addAction(QStringLiteral("Çık"));
    QMenu* sub = file->addMenu(QStringLiteral("Son"));
    QAction* recent = sub->addAction(QStringLiteral("a.mp3"));
    QAction* own = bar.addAction(QStringLiteral("Yardım"));

    // Disables every action under the bar's menus except quit; the bar's own top-level actions
    // keep their state.
    kEkran::Set_Main_Menu(&bar, false, {quit});
    EXPECT_FALSE(open->isEnabled());
    EXPECT_TRUE(quit->isEnabled());
    EXPECT_FALSE(sub->menuAction()->isEnabled());
    EXPECT_FALSE(recent->isEnabled());
    EXPECT_TRUE(file->menuAction()->isEnabled()) << "the bar's own items keep theirs";
    EXPECT_TRUE(own->isEnabled());

    // Enabling takes no exception list and re-enables the actions and submenus under the menus.
    kEkran::Set_Main_Menu(&bar, true);
    for (QAction* a : {open, quit, sub->menuAction(), recent})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST(EkranMenu, EscClosesTheFirstOfSeveralWindowsOnlyWhenNoneHasAListOpen)
{
    QDialog first, second;
    auto* combo = new QComboBox(&second);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    first.show();
    second.show();
    QApplication::processEvents();
    // An open combo list must stop Esc from closing either window.
    combo->showPopup();
    kEkran::Form_Kapat(QList<QWidget*>{&first, &second}, Qt::Key_Escape);
    EXPECT_TRUE(first.isVisible());
    combo->hidePopup();
    QApplication::processEvents();
    // Return is not a closing key.
    kEkran::Form_Kapat(QList<QWidget*>{&first, &second}, Qt::Key_Return);
    EXPECT_TRUE(first.isVisible());
    // 27 is the Escape key code passed as a plain integer. Only the first window in the list is
    // rejected and hidden; the second stays shown.
    kEkran::Form_Kapat(QList<QWidget*>{&first, &second}, 27);
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(first.result(), QDialog::Rejected);
    EXPECT_TRUE(second.isVisible());
    kEkran::Form_Kapat(QList<QWidget*>{}, 27); // nothing to close, nothing happens
}

// A menu item painted without smoothing, so every ink pixel has exactly the pen's colour.
QImage paintItem(void (*painter)(QPainter&, const QRect&, const QAction*, bool, const QFont&),
                 const QAction* a, bool selected, QSize size = QSize(220, 26))
{
    QImage img(size, QImage::Format_RGB32);
    // Magenta marks pixels the painter leaves untouched; counting magenta later checks that the
    // whole rectangle is painted.
    img.fill(Qt::magenta);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont f = QApplication::font();
    f.setStyleStrategy(QFont::NoAntialias);
    // A fixed pixel size keeps glyph sizes independent of the screen's DPI.
    f.setPixelSize(14);
    painter(p, QRect(QPoint(0, 0), size), a, selected, f);
    return img;
}

int count(const QImage& img, const QColor& c, const QRect& in = QRect())
{
    // A null rectangle (the default) means the whole image. Colours are compared as rgb() values,
    // so alpha is ignored.
    const QRect r = in.isNull() ? img.rect() : in;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y).rgb() == c.rgb();
    return n;
}

TEST(EkranMenu, ItemPainters)
{
    // Menu_Basligi drops single & markers and turns && into a literal &. In "&&&A" the pair
    // becomes & and the lone & before A is removed, giving "&A"; a trailing & is dropped.
    struct Caption
    {
        const char* in;
        const char* out;
    } captions[] = {{"&Dosya", "Dosya"},
                    {"Kes && Yapıştır", "Kes & Yapıştır"},
                    {"Son&", "Son"},
                    {"&&&A", "&A"},
                    {"", ""}};
    for (const Caption& c : captions)
        EXPECT_EQ(kEkran::Menu_Basligi(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // Colours come from the palette used for QMenu, so the expectations follow the current style.
    const QPalette pal = QApplication::palette("QMenu");
    const QColor menuBack = pal.color(QPalette::Window);
    const QColor titleBack = pal.color(QPalette::Button);
    const QColor ink = pal.color(QPalette::Active, QPalette::WindowText);
    const QColor grey = pal.color(QPalette::Disabled, QPalette::WindowText);
    QAction a(QStringLiteral("&Dosya Ğğç"));
    QAction same(QStringLiteral("Dosya Ğğç"));

    const QImage thin = paintItem(kEkran::MenuItem_Ince_Cizim, &a, false);
    EXPECT_EQ(thin.pixelColor(1, 1), menuBack);
    EXPECT_GT(count(thin, ink), 0);
    // Identical images for captions with and without & show that the marker is removed before
    // drawing.
    EXPECT_EQ(thin, paintItem(kEkran::MenuItem_Ince_Cizim, &same, false)) << "the & is not drawn";
    // The selected background is a fixed colour rather than a palette colour.
    EXPECT_EQ(paintItem(kEkran::MenuItem_Ince_Cizim, &a, true).pixelColor(1, 1),
              QColor(0xFF, 0xEE, 0xC2));
    EXPECT_EQ(paintItem(kEkran::MenuItem_Ince_Cizim_Baslik, &a, false).pixelColor(1, 1), titleBack);
    EXPECT_EQ(count(thin, Qt::magenta), 0) << "the whole rectangle is painted";

    const QImage bold = paintItem(kEkran::MenuItem_Kalin_Cizim, &a, false);
    // The bold painter leaves more ink pixels than the thin one for the same caption.
    EXPECT_GT(count(bold, ink), count(thin, ink));
    EXPECT_GE(kEkran::Menu_Satir_Yuksekligi(QApplication::font(), true),
              QFontMetrics(QApplication::font()).height());

    // Skipped when the style draws disabled text in the normal ink colour, since the two could not
    // be told apart.
    if (grey != ink) {
        a.setEnabled(false);
        const QImage off = paintItem(kEkran::MenuItem_Ince_Cizim, &a, false);
        EXPECT_EQ(count(off, ink), 0);
        EXPECT_GT(count(off, grey), 0);
    }

    // The check stands in the square at the left when the item has no picture.
    QAction check(QStringLiteral("Tekrar"));
    check.setCheckable(true);
    // The 26×26 square at the left of the 220×26 item, where a check mark or icon goes.
    const QRect box(0, 0, 26, 26);
    EXPECT_EQ(count(paintItem(kEkran::MenuItem_Ince_Cizim, &check, false), ink, box), 0);
    check.setChecked(true);
    EXPECT_GT(count(paintItem(kEkran::MenuItem_Ince_Cizim, &check, false), ink, box), 0);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    check.setIcon(QIcon(red));
    // Once an icon is set, its red pixels fill that square.
    EXPECT_GT(count(paintItem(kEkran::MenuItem_Ince_Cizim, &check, false), Qt::red, box), 0);
}

// Counts the font-change notices a window gets.
class FontChanges : public QObject
{
public:
    int seen = 0;
    // Counts ApplicationFontChange events reaching the watched object and lets every event through
    // by returning false.
    bool eventFilter(QObject*, QEvent* e) override
    {
        seen += e->type() == QEvent::ApplicationFontChange;
        return false;
    }
};

TEST(SistemFont, ApplicationFontsComeAndGo)
{
    // A font file shipped with the build's own packages, outside the system's font folders:
    // adding it for this program is visible, and nothing is installed for the user.
    const QString file = QStringLiteral("/usr/share/qt6/doc/global/template/style/icomoon.ttf");
    // Needs a font file outside the system's font folders, so that adding it changes what FindFont
    // reports; without one, the support macro skips or fails the test.
    if (!QFile::exists(file))
        TUNESTRA_SKIP_OR_FAIL(file + QStringLiteral(" (from qt6-base-dev) is missing; the test "
                                                    "needs a font outside the system's folders"));
    QWidget top;
    FontChanges changes;
    top.installEventFilter(&changes);

    // Precondition: the family must be unknown before it is added.
    ASSERT_FALSE(kSistem::FindFont(QStringLiteral("icomoon")));
    ASSERT_TRUE(kSistem::AddFont(file));
    // The lookup ignores case: the same family is found as "IcoMoon" and checked absent as
    // "icomoon".
    EXPECT_TRUE(kSistem::FindFont(QStringLiteral("IcoMoon")));
    EXPECT_EQ(changes.seen, 1);
    // Adding the same file again reports success without a second font-change notice.
    EXPECT_TRUE(kSistem::AddFont(file)) << "already added";
    EXPECT_EQ(changes.seen, 1);
    EXPECT_TRUE(kSistem::RemoveFont(file));
    EXPECT_FALSE(kSistem::FindFont(QStringLiteral("icomoon")));
    EXPECT_EQ(changes.seen, 2);
    // Removing a file that is no longer added fails.
    EXPECT_FALSE(kSistem::RemoveFont(file));

    QTemporaryDir dir;
    QFile notAFont(dir.filePath(QStringLiteral("x.ttf")));
    ASSERT_TRUE(notAFont.open(QIODevice::WriteOnly));
    notAFont.write("not a font");
    notAFont.close();
    // A file with a font extension but invalid contents is refused, as is a missing file; neither
    // sends a notice, so the count stays 2.
    EXPECT_FALSE(kSistem::AddFont(notAFont.fileName()));
    EXPECT_FALSE(kSistem::AddFont(dir.filePath(QStringLiteral("yok.ttf"))));
    EXPECT_FALSE(kSistem::FindFont(QString()));
    EXPECT_EQ(changes.seen, 2);
}

TEST(SistemSaydam, OpacityFollowsThePercentage)
{
    // When opening, alpha is percent × 255 / 100 rounded to nearest: 50 gives 127.5, so 128, and 1
    // gives 2.55, so 3. When closing it is 255 minus that: 40 gives 255 − 102 = 153. The percent
    // is clamped to 0..100, so 150 opening gives 255, and −5 gives 0 opening or 255 closing.
    struct Case
    {
        qint64 percent;
        bool opening;
        int alpha;
    } cases[] = {
        {0, true, 0},    {50, true, 128}, {100, true, 255}, {1, true, 3},  {40, false, 153},
        {100, false, 0}, {0, false, 255}, {150, true, 255}, {-5, true, 0}, {-5, false, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kSistem::Saydamlik(c.percent, c.opening), c.alpha) << c.percent;
}

TEST(SistemSaydam, FadesInAndOutAndEndsOpaque)
{
    ManualClock clock(1000, 7);
    kZaman::TScopedClock scoped(clock);
    QWidget w;
    std::vector<int> steps;
    // The callback receives each alpha step; at least five rising steps from 0 to 255 are
    // required.
    kSistem::Transparent_FormShow(&w, 200, [&](int a) { steps.push_back(a); });
    EXPECT_TRUE(w.isVisible());
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 255);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));

    steps.clear();
    kSistem::Transparent_FormClose(&w, 200, [&](int a) { steps.push_back(a); });
    EXPECT_FALSE(w.isVisible());
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps.front(), 255);
    EXPECT_EQ(steps.back(), 0);
    // Closing reports the steps in falling order, from 255 down to 0.
    EXPECT_TRUE(std::is_sorted(steps.rbegin(), steps.rend()));
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0) << "shown again later, it is visible";

    // A window that frees itself on closing is not touched afterwards.
    QPointer<QWidget> self(new QWidget);
    self->setAttribute(Qt::WA_DeleteOnClose);
    // Uses the default callbacks. With WA_DeleteOnClose the close deletes the widget, and the
    // QPointer turns null once the deferred deletes are sent.
    kSistem::Transparent_FormShow(self, 50);
    kSistem::Transparent_FormClose(self, 50);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(self.isNull());
}

} // namespace
