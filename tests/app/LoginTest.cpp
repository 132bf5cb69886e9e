/*
 * Tests the login window and the stored login pair together. storePair writes a name and password
 * through TSifre::Sakla. login loads a TSifre, registers Action with whenShown so it runs on the
 * TFormSifreSor once that window appears, and then returns what Sifre_Sor reports. type and fill
 * enter text into the two edits, and tabTo walks the focus with Tab. The tests read the ini file
 * directly and collect shown messages in FMessages, checking storage, trimming, rejection,
 * cancelling, Enter, dragging, the cursor and the window's shape.
 */
#include "AppTestSupport.h"
#include "app/dialogs/Form_Sifre_Sor.h"
#include "app/Sifre.h"
#include "data/Veritabani.h"
#include "data/Veritabani_Sabitleri.h"
#include "support/Input.h"
#include "utility/Sifre_Ozeti.h"
#include "utility/TIniFileEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

const QString kKullanici = QStringLiteral("yönetici");
// The inner space has to survive, because the trimming cases add spaces only around it.
const QString kSifre = QStringLiteral("Gizli 42");
// texts() must match these exactly, letter for letter.
const QString kHataliGiris = QStringLiteral("Hatalı kullanıcı adı veya şifre!");
const QString kKullaniciYok =
    QStringLiteral("Kayıtlı kullanıcı bulunamadı: tunestra-setup ile oluşturun");

class LoginTest : public AppTest
{
protected:
    // ASSERT_TRUE inside this helper returns only from the helper; the failure is recorded, but
    // the calling test goes on.
    void storePair(const QString& User, const QString& Password)
    {
        TSifre s;
        s.UserName = User;
        s.Password = Password;
        ASSERT_TRUE(s.Sakla());
    }

    // Logs in with the login window, letting Action work on it.
    bool login(std::function<void(TFormSifreSor*)> Action, TSifre* Sifre = nullptr)
    {
        TSifre own;
        // Callers pass Sifre when they want to read its UserId after the window has closed;
        // otherwise a local object is used.
        TSifre& s = Sifre ? *Sifre : own;
        // The stored pair is loaded first, and the typed pair is judged against it.
        s.Yukle();
        // Action is registered before Sifre_Sor so that it is in place when the window is shown.
        whenShown<TFormSifreSor>(Action);
        return s.Sifre_Sor(nullptr);
    }

    static std::function<void(TFormSifreSor*)> type(const QString& User, const QString& Password)
    {
        // User and Password are captured by value, so the lambda stays valid after the caller's
        // strings are gone.
        return [User, Password](TFormSifreSor* f) {
            fill(f, User, Password);
            EXPECT_TRUE(input::Click(f->Btn_Tamam));
        };
    }

    // Types the pair into the window's two edits.
    static void fill(TFormSifreSor* f, const QString& User, const QString& Password)
    {
        EXPECT_TRUE(input::TypeInto(f->Edit_Kullanici_Adi, User));
        EXPECT_TRUE(input::TypeInto(f->Edit_Sifre, Password));
    }

    // Moves the focus with Tab, from the name edit on, until it reaches W.
    static bool tabTo(TFormSifreSor* f, QWidget* W)
    {
        // Starting from a click on the name edit makes the Tab count start from a known widget.
        if (!input::Click(f->Edit_Kullanici_Adi))
            return false;
        // There are at most six presses, and the loop stops as soon as W has the focus; if W is
        // never reached, false is returned.
        for (int i = 0; i < 6 && QApplication::focusWidget() != W; ++i)
            input::Key(Qt::Key_Tab);
        return QApplication::focusWidget() == W;
    }
};

} // namespace

TEST_F(LoginTest, StoredPairIsADigestAndNotTheClearPassword)
{
    storePair(kKullanici, kSifre);
    const QString ini = TSifre::IniFile();
    const QString stored = TIniFileEx::Ini_Oku(ini, kLoginSection, kLoginPasswordKey);
    // The stored value must pass as a digest and must verify against the clear password.
    EXPECT_TRUE(kSifreOzeti::Ozet_Mi(stored));
    EXPECT_TRUE(kSifreOzeti::Dogrula(kSifre, stored));
    EXPECT_EQ(TIniFileEx::Ini_Oku(ini, kLoginSection, kLoginUserKey), kKullanici);

    TSifre s;
    s.Yukle();
    EXPECT_EQ(s.UserName, kKullanici);
    // After Yukle, Password holds the digest, not the clear text.
    EXPECT_EQ(s.Password, stored);
    EXPECT_EQ(s.UserId, 0);
    // Storing again keeps the digest as it is instead of hashing it once more.
    ASSERT_TRUE(s.Sakla());
    EXPECT_EQ(TIniFileEx::Ini_Oku(ini, kLoginSection, kLoginPasswordKey), stored);
    EXPECT_EQ(TSifre::IniFile(), TVeritabani::Ini_File());
}

TEST_F(LoginTest, StoringReportsAFailedWrite)
{
    // A directory is created at the ini path, so writing the file has to fail.
    QDir().mkpath(TSifre::IniFile()); // the file's place is taken by a folder
    TSifre s;
    s.UserName = kKullanici;
    s.Password = kSifre;
    EXPECT_FALSE(s.Sakla());
    // Even when the write fails, Sakla has already replaced the clear password with a digest.
    EXPECT_TRUE(kSifreOzeti::Ozet_Mi(s.Password)); // no clear password kept either way
}

TEST_F(LoginTest, TypedPairIsJudgedTrimmedAgainstTheStoredOne)
{
    storePair(kKullanici, kSifre);
    struct Case
    {
        QString user, password;
        // The cases cover trimming on both fields, case-sensitive names, a wrong password and
        // empty fields.
        bool accepted;
    } cases[] = {
        {kKullanici, kSifre, true},
        {QStringLiteral("  ") + kKullanici + QStringLiteral("  "), kSifre, true},
        {kKullanici, QStringLiteral(" ") + kSifre + QStringLiteral(" "), true},
        {QStringLiteral("Yönetici"), kSifre, false}, // names are case-sensitive
        {kKullanici, QStringLiteral("gizli 42"), false},
        {kKullanici, QString(), false},
        {QString(), kSifre, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.user + QStringLiteral(" / ") + c.password).toStdString());
        // Clearing before each case means texts() sees only this case's messages.
        FMessages.clear();
        TSifre s;
        EXPECT_EQ(login(type(c.user, c.password), &s), c.accepted);
        EXPECT_EQ(s.UserId, 1); // set by any confirmed window, right or wrong
        if (c.accepted) {
            EXPECT_TRUE(FMessages.isEmpty());
        } else {
            // A rejected pair gives exactly one message, with Bip set and no icon.
            ASSERT_EQ(texts(), QStringList{kHataliGiris});
            EXPECT_TRUE(FMessages[0].Bip);
            EXPECT_EQ(FMessages[0].Ikon, QMessageBox::NoIcon);
        }
    }
}

TEST_F(LoginTest, IncompleteStoredPairAcceptsNothingAndSaysHowToMakeOne)
{
    struct Case
    {
        const char* name;
        QString user, password;
    } cases[] = {
        {"no password", kKullanici, QString()},
        {"no user", QString(), kSifre},
        {"nothing stored", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a missing file, so only the keys written below exist.
        QFile::remove(TSifre::IniFile());
        if (!c.user.isEmpty())
            TIniFileEx::Ini_Yaz(TSifre::IniFile(), kLoginSection, kLoginUserKey, c.user);
        if (!c.password.isEmpty())
            TIniFileEx::Ini_Yaz(TSifre::IniFile(), kLoginSection, kLoginPasswordKey,
                                kSifreOzeti::Olustur(c.password));
        FMessages.clear();
        // The same values that are stored get typed, yet nothing is accepted.
        EXPECT_FALSE(login(type(c.user, c.password)));
        EXPECT_EQ(texts(), QStringList{kKullaniciYok});
    }
}

TEST_F(LoginTest, PasswordStoredInClearIsNotAccepted)
{
    // Only a digest counts: a clear value put into the file by hand is no way in.
    TIniFileEx::Ini_Yaz(TSifre::IniFile(), kLoginSection, kLoginUserKey, kKullanici);
    // The clear password goes straight into the password key, with no digest.
    TIniFileEx::Ini_Yaz(TSifre::IniFile(), kLoginSection, kLoginPasswordKey, kSifre);
    EXPECT_FALSE(login(type(kKullanici, kSifre)));
    // This is handled like a missing pair, with the same advice message.
    EXPECT_EQ(texts(), QStringList{kKullaniciYok});
}

TEST_F(LoginTest, CancellingEndsSilently)
{
    storePair(kKullanici, kSifre);
    struct Case
    {
        const char* name;
        std::function<void(TFormSifreSor*)> cancel;
    } cases[] = {
        {"cancel button", [](TFormSifreSor* f) { EXPECT_TRUE(input::Click(f->Btn_Iptal)); }},
        {"Esc in the name edit",
         [](TFormSifreSor* f) {
             EXPECT_TRUE(input::Click(f->Edit_Kullanici_Adi));
             EXPECT_TRUE(input::Key(Qt::Key_Escape));
         }},
        {"Esc on the OK button",
         [](TFormSifreSor* f) {
             EXPECT_TRUE(tabTo(f, f->Btn_Tamam));
             EXPECT_TRUE(input::Key(Qt::Key_Escape));
         }},
        {"cross, top left corner",
         [](TFormSifreSor* f) {
             EXPECT_TRUE(input::Click(f->Image_Resim, {257, 7}));
         }},
        {"cross, bottom right corner",
         [](TFormSifreSor* f) {
             EXPECT_TRUE(input::Click(f->Image_Resim, {271, 21}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMessages.clear();
        TSifre s;
        EXPECT_FALSE(login(
            [&c](TFormSifreSor* f) {
                // The correct pair is filled in first, so only the cancel action can make login
                // return false.
                fill(f, kKullanici, kSifre);
                c.cancel(f);
            },
            &s));
        EXPECT_TRUE(FMessages.isEmpty());
        // Cancelling leaves UserId at 0, while a confirmed window sets it to 1.
        EXPECT_EQ(s.UserId, 0);
    }
}

TEST_F(LoginTest, EnterConfirmsWhereverTheFocusIs)
{
    storePair(kKullanici, kSifre);
    struct Case
    {
        const char* name;
        std::function<QWidget*(TFormSifreSor*)> target;
        Qt::Key key;
    } cases[] = {
        {"name edit", [](TFormSifreSor* f) { return f->Edit_Kullanici_Adi; }, Qt::Key_Return},
        {"password edit", [](TFormSifreSor* f) { return f->Edit_Sifre; }, Qt::Key_Enter},
        {"cancel button", [](TFormSifreSor* f) { return f->Btn_Iptal; }, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(login([&c](TFormSifreSor* f) {
            fill(f, kKullanici, kSifre);
            EXPECT_TRUE(tabTo(f, c.target(f)));
            EXPECT_TRUE(input::Key(c.key));
        }));
    }
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(LoginTest, OutsideTheCrossAPressDragsTheWindow)
{
    storePair(kKullanici, kSifre);
    bool stillOpen = false;
    QPoint moved;
    EXPECT_FALSE(login([&](TFormSifreSor* f) {
        // (272,21) is one pixel right of the cross, so this click must leave the window open.
        EXPECT_TRUE(input::Click(f->Image_Resim, {272, 21}));
        stillOpen = f->isVisible();

        // Where the window system does not move the window, the window follows the mouse.
        const QPoint start = f->pos();
        const QPoint from = f->Image_Resim->mapToGlobal(QPoint(100, 10));
        // These are synthetic press, move and release events with a global offset of (30,20); the
        // window must move by that same offset.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 10), QPointF(from), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(f->Label_Kullanici_Adi, &press);
        QMouseEvent drag(QEvent::MouseMove, QPointF(130, 30), QPointF(from + QPoint(30, 20)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(f->Label_Kullanici_Adi, &drag);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(130, 30),
                            QPointF(from + QPoint(30, 20)), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(f->Label_Kullanici_Adi, &release);
        moved = f->pos() - start;
        // Cancelling ends the login, which is why login returns false here.
        EXPECT_TRUE(input::Click(f->Btn_Iptal));
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(moved, QPoint(30, 20));
}

TEST_F(LoginTest, HandCursorOnlyOverTheCross)
{
    TFormSifreSor f;
    f.show();
    // over sends a button-less move to the picture and reads the resulting cursor shape.
    const auto over = [&f](QPoint p) {
        QMouseEvent m(QEvent::MouseMove, QPointF(p), QPointF(f.Image_Resim->mapToGlobal(p)),
                      Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(f.Image_Resim, &m);
        return f.Image_Resim->cursor().shape();
    };
    EXPECT_EQ(over({257, 7}), Qt::PointingHandCursor);
    EXPECT_EQ(over({100, 100}), Qt::ArrowCursor);
    EXPECT_EQ(over({271, 21}), Qt::PointingHandCursor);
    EXPECT_EQ(over({272, 21}), Qt::ArrowCursor);
    // (264,22) is one row below the cross's bottom edge at y 21, so it gets the arrow.
    EXPECT_EQ(over({264, 22}), Qt::ArrowCursor);
}

TEST_F(LoginTest, WindowLooksAsTheOperatorExpects)
{
    TFormSifreSor f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Programa Giriş Penceresi"));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    // At 293x201, the points (0,0) and (292,200) checked below are the window's outermost corner
    // pixels.
    EXPECT_EQ(f.size(), QSize(293, 201));
    EXPECT_EQ(f.Edit_Kullanici_Adi->maxLength(), 15);
    EXPECT_EQ(f.Edit_Sifre->maxLength(), 15);
    EXPECT_EQ(f.Edit_Sifre->echoMode(), QLineEdit::Password);
    // The user-code edit exists but stays both disabled and hidden.
    EXPECT_FALSE(f.Edit_User_Code->isEnabled());
    EXPECT_TRUE(f.Edit_User_Code->isHidden());
    // These object names must stay stable, since findChild finds the widgets by them.
    for (const char* name : {"Edit_Kullanici_Adi", "Edit_Sifre", "Btn_Tamam", "Btn_Iptal"})
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    // The window is cut to the picture's rounded outline; the cross lies inside it.
    const QRegion shape = f.mask();
    // The corners fall outside the rounded mask, while the centre and both cross corners lie
    // inside it.
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(292, 200)));
    EXPECT_TRUE(shape.contains(QPoint(146, 100)));
    EXPECT_TRUE(shape.contains(QPoint(257, 7)));
    EXPECT_TRUE(shape.contains(QPoint(271, 21)));
}
