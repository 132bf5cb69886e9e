/*
 * Drives the password-change dialog as a user would, then checks both what it showed and what a
 * later login accepts. Every test starts from the pair eski / eski sifre that SetUp stores. change
 * registers a whenShown callback and runs the dialog with exec. The callback types the three
 * values, presses OK once, records the dialog's state in an Outcome, and presses Btn_Iptal if the
 * dialog stayed open. loginWith answers the login prompt the same way and returns what Sifre_Sor
 * decided.
 */
#include "AppTestSupport.h"
#include "app/dialogs/Form_Sifre_Islemleri.h"
#include "app/dialogs/Form_Sifre_Sor.h"
#include "app/Sifre.h"
#include "support/Input.h"
#include "utility/Sifre_Ozeti.h"
#include "utility/TIniFileEx.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Expected message when the two new passwords are refused.
const QString kHataliSifre = QStringLiteral("Hatalı şifre!");
// Expected message for an empty user name and for a failed login.
const QString kHataliGiris = QStringLiteral("Hatalı kullanıcı adı veya şifre!");

class PasswordChangeTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        TSifre s;
        s.UserName = QStringLiteral("eski");
        s.Password = QStringLiteral("eski sifre");
        ASSERT_TRUE(s.Sakla());
    }

    // result stays -1 until exec returns. name and first point into a dialog that is destroyed
    // when change returns, so they are only compared with focusAfter and never dereferenced.
    struct Outcome
    {
        int result = -1;
        bool openAfterOk = false;
        QString userShown, passwordShown, againShown; // as the dialog came up
        QString passwordAfter, againAfter;            // after the first OK
        QWidget* focusAfter = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* first = nullptr;
    };

    // Opens the dialog as the main window does, types the three values and presses OK once.
    Outcome change(const QString& User, const QString& Password, const QString& Again)
    {
        Outcome o;
        whenShown<TFormSifreIslemleri>([&](TFormSifreIslemleri* d) {
            // Waits until Timer_Show has stopped, so the three values read below are the ones the
            // dialog settled on before typing starts.
            EXPECT_TRUE(QTest::qWaitFor([d] { return !d->Timer_Show->isActive(); }));
            o.userShown = d->Edit_Yeni_Kullanici_Adi->text();
            o.passwordShown = d->Edit_Yeni_Sifre->text();
            o.againShown = d->Edit_Yeni_Sifre_Tekrar->text();
            EXPECT_TRUE(input::TypeInto(d->Edit_Yeni_Kullanici_Adi, User));
            EXPECT_TRUE(input::TypeInto(d->Edit_Yeni_Sifre, Password));
            EXPECT_TRUE(input::TypeInto(d->Edit_Yeni_Sifre_Tekrar, Again));
            EXPECT_TRUE(input::Click(d->Btn_Tamam));
            o.openAfterOk = d->isVisible();
            o.passwordAfter = d->Edit_Yeni_Sifre->text();
            o.againAfter = d->Edit_Yeni_Sifre_Tekrar->text();
            o.focusAfter = d->focusWidget();
            o.name = d->Edit_Yeni_Kullanici_Adi;
            o.first = d->Edit_Yeni_Sifre;
            // A refused OK leaves the dialog up, so it is cancelled here and exec returns
            // Rejected.
            if (o.openAfterOk) {
                EXPECT_TRUE(input::Click(d->Btn_Iptal));
            }
        });
        // The callback is already registered, and exec blocks until the dialog closes.
        TFormSifreIslemleri d(nullptr);
        o.result = d.exec();
        return o;
    }

    bool loginWith(const QString& User, const QString& Password)
    {
        TSifre s;
        // The stored pair is loaded just before the prompt, so it reflects the latest write.
        s.Yukle();
        whenShown<TFormSifreSor>([User, Password](TFormSifreSor* f) {
            EXPECT_TRUE(input::TypeInto(f->Edit_Kullanici_Adi, User));
            EXPECT_TRUE(input::TypeInto(f->Edit_Sifre, Password));
            EXPECT_TRUE(input::Click(f->Btn_Tamam));
        });
        return s.Sifre_Sor();
    }
};

} // namespace

TEST_F(PasswordChangeTest, FillsOnlyTheUserName)
{
    const Outcome o = change(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(o.userShown, QStringLiteral("eski"));
    EXPECT_TRUE(o.passwordShown.isEmpty());
    EXPECT_TRUE(o.againShown.isEmpty());

    // This second dialog is never executed; it is only inspected for its title, field limits, echo
    // modes and object names.
    TFormSifreIslemleri d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Şifre Değiştir"));
    for (QLineEdit* e : {d.Edit_Yeni_Kullanici_Adi, d.Edit_Yeni_Sifre, d.Edit_Yeni_Sifre_Tekrar})
        EXPECT_EQ(e->maxLength(), 15) << e->objectName().toStdString();
    EXPECT_EQ(d.Edit_Yeni_Sifre->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.Edit_Yeni_Sifre_Tekrar->echoMode(), QLineEdit::Password);
    for (const char* name :
         {"Edit_Yeni_Kullanici_Adi", "Edit_Yeni_Sifre", "Edit_Yeni_Sifre_Tekrar", "Btn_Tamam"})
        EXPECT_NE(d.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(PasswordChangeTest, PasswordsThatDoNotMatchExactlyAreRefused)
{
    // A trailing blank or a change of case counts as a mismatch. Two empty or blank-only passwords
    // are refused even though they match.
    struct Case
    {
        const char* name;
        QString password, again;
    } cases[] = {
        {"different", QStringLiteral("yeni1"), QStringLiteral("yeni2")},
        {"one trailing blank", QStringLiteral("yeni1"), QStringLiteral("yeni1 ")},
        {"case", QStringLiteral("Yeni1"), QStringLiteral("yeni1")},
        {"both empty", QString(), QString()},
        {"both blanks only", QStringLiteral("   "), QStringLiteral("   ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMessages.clear();
        const Outcome o = change(QStringLiteral("yeni"), c.password, c.again);
        EXPECT_TRUE(o.openAfterOk);
        EXPECT_EQ(o.result, QDialog::Rejected);
        ASSERT_EQ(texts(), QStringList{kHataliSifre});
        EXPECT_EQ(FMessages[0].Baslik, QStringLiteral("Uyarı"));
        EXPECT_EQ(FMessages[0].Ikon, QMessageBox::Warning);
        // After a refusal, both password fields are emptied and the focus returns to the first
        // one.
        EXPECT_TRUE(o.passwordAfter.isEmpty());
        EXPECT_TRUE(o.againAfter.isEmpty());
        EXPECT_EQ(o.focusAfter, o.first);
    }
    // None of the refused attempts changed the stored login.
    EXPECT_TRUE(loginWith(QStringLiteral("eski"), QStringLiteral("eski sifre")));
}

TEST_F(PasswordChangeTest, EmptyUserNameIsRefused)
{
    for (const QString& user : {QString(), QStringLiteral("   ")}) {
        FMessages.clear();
        const Outcome o = change(user, QStringLiteral("yeni1"), QStringLiteral("yeni1"));
        EXPECT_TRUE(o.openAfterOk);
        EXPECT_EQ(texts(), QStringList{kHataliGiris});
        // For a bad user name, the focus goes to the name field instead.
        EXPECT_EQ(o.focusAfter, o.name);
    }
    EXPECT_TRUE(loginWith(QStringLiteral("eski"), QStringLiteral("eski sifre")));
}

TEST_F(PasswordChangeTest, NewPairIsStoredTrimmedAndLetsTheNextLoginIn)
{
    // Blanks around both the user name and the password are trimmed before storing.
    const Outcome o = change(QStringLiteral(" yeni "), QStringLiteral(" yeni şifre "),
                             QStringLiteral(" yeni şifre "));
    EXPECT_EQ(o.result, QDialog::Accepted);
    EXPECT_TRUE(FMessages.isEmpty());

    TSifre s;
    s.Yukle();
    EXPECT_EQ(s.UserName, QStringLiteral("yeni"));
    // Status equals Degisim_Durumu() and is 42 characters long. The stored Password is checked
    // with kSifreOzeti::Dogrula rather than compared as text.
    EXPECT_EQ(s.Status, TSifre::Degisim_Durumu());
    EXPECT_EQ(s.Status.size(), 42);
    EXPECT_TRUE(kSifreOzeti::Dogrula(QStringLiteral("yeni şifre"), s.Password));

    EXPECT_TRUE(loginWith(QStringLiteral("yeni"), QStringLiteral("yeni şifre")));
    EXPECT_TRUE(FMessages.isEmpty());
    // The old pair is now refused with the login message.
    EXPECT_FALSE(loginWith(QStringLiteral("eski"), QStringLiteral("eski sifre")));
    EXPECT_EQ(texts(), QStringList{kHataliGiris});
}

TEST_F(PasswordChangeTest, FailedWriteKeepsTheDialogOpen)
{
    // The settings file's place is taken by a folder, so nothing can be written there.
    ASSERT_TRUE(QFile::remove(TSifre::IniFile()));
    ASSERT_TRUE(QDir().mkpath(TSifre::IniFile()));
    const Outcome o =
        change(QStringLiteral("yeni"), QStringLiteral("yeni1"), QStringLiteral("yeni1"));
    EXPECT_TRUE(o.openAfterOk);
    EXPECT_EQ(o.result, QDialog::Rejected);
    ASSERT_EQ(FMessages.size(), 1);
    // The reason names the file that could not be written.
    EXPECT_TRUE(FMessages[0].Metin.startsWith(QStringLiteral("Şifre kaydedilemedi!\n\n")));
    EXPECT_TRUE(FMessages[0].Metin.contains(TSifre::IniFile())) << FMessages[0].Metin.toStdString();
    EXPECT_EQ(FMessages[0].Baslik, QStringLiteral("Uyarı"));
}

TEST_F(PasswordChangeTest, EscCancelsWithoutStoring)
{
    whenShown<TFormSifreIslemleri>([](TFormSifreIslemleri* d) {
        EXPECT_TRUE(input::TypeInto(d->Edit_Yeni_Sifre, QStringLiteral("yeni1")));
        EXPECT_TRUE(input::TypeInto(d->Edit_Yeni_Sifre_Tekrar, QStringLiteral("yeni1")));
        // Escape cancels before OK is ever pressed, so nothing is stored and no message appears.
        EXPECT_TRUE(input::Key(Qt::Key_Escape));
    });
    TFormSifreIslemleri d;
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_TRUE(loginWith(QStringLiteral("eski"), QStringLiteral("eski sifre")));
}

TEST_F(PasswordChangeTest, AWriteThatFailsPartWayLeavesOneWholeLogin)
{
    // The settings file takes the first `taken` writes and refuses the ones after them.
    for (const int taken : {0, 1, 2}) {
        SCOPED_TRACE(taken);
        TSifre eski;
        eski.UserName = QStringLiteral("eski");
        eski.Password = QStringLiteral("eski sifre");
        // The old pair is stored again at the start of each round, before the hook is set.
        ASSERT_TRUE(eski.Sakla());
        FMessages.clear();
        int writes = 0;
        // The hook counts every write attempt: with taken 1, the first write passes and every
        // later one is refused. It returns the previous hook, which is restored right after exec
        // so the logins below and the next round run without it.
        const auto previous = TIniFileEx::Yazma_Izni_Ayarla(
            [&writes, taken](const QString&) { return writes++ < taken; });

        bool stillOpen = false;
        whenShown<TFormSifreIslemleri>([&stillOpen](TFormSifreIslemleri* d) {
            EXPECT_TRUE(QTest::qWaitFor([d] { return !d->Timer_Show->isActive(); }));
            // Ctrl+A selects the shown name so that the typed one replaces it.
            QTest::keyClick(d->Edit_Yeni_Kullanici_Adi, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->Edit_Yeni_Kullanici_Adi, QStringLiteral("yeni"));
            QTest::keyClicks(d->Edit_Yeni_Sifre, QStringLiteral("yeni sifre"));
            QTest::keyClicks(d->Edit_Yeni_Sifre_Tekrar, QStringLiteral("yeni sifre"));
            QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
            stillOpen = d->isVisible();
            if (stillOpen)
                QTest::mouseClick(d->Btn_Iptal, Qt::LeftButton);
        });
        TFormSifreIslemleri d;
        const int result = d.exec();
        TIniFileEx::Yazma_Izni_Ayarla(previous);

        // The dialog's messages are saved before clearing, because a refused login adds a message
        // of its own.
        const QStringList shown = texts();
        FMessages.clear();
        const bool oldLogin = loginWith(QStringLiteral("eski"), QStringLiteral("eski sifre"));
        const bool newLogin = loginWith(QStringLiteral("yeni"), QStringLiteral("yeni sifre"));
        // Whichever way the write went, exactly one of the two logins must work.
        if (result == QDialog::Accepted) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
            EXPECT_TRUE(newLogin);
            EXPECT_FALSE(oldLogin);
        } else {
            EXPECT_TRUE(stillOpen);
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Şifre kaydedilemedi!\n\n")))
                << shown[0].toStdString();
            EXPECT_TRUE(oldLogin);
            EXPECT_FALSE(newLogin);
        }
    }
}
