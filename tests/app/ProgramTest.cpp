/*
 * Runs Programi_Calistir in-process on the AppFixture and checks how start-up ends. Each test
 * writes a login and usually prepares data. It then either reacts to the next modal dialog through
 * OnNextModal or swaps TFormDBSettings::Calistir for a counting stub. After the run it checks the
 * return code, the messages gathered in FMessages and whether a visible TFormMain is left. The
 * happy path can only see the main window while the program's own event loop runs, so it polls
 * from inside that loop, checks the filled form and then closes it.
 */
#include "app/Program.h"

#include "AppFixture.h"
#include "app/Form_Main.h"
#include "app/pages/PlayList_Sayfasi.h"
#include "controls/KvnListView.h"
#include "data/widgets/DB_Settings.h"
#include "data/widgets/Main_Class.h"
#include "support/Input.h"
#include "utility/kSistem.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSlider>
#include <QTabWidget>

using namespace app_test;

namespace {

class ProgramStart : public AppFixture
{
protected:
    // Finds the login dialog's fields and OK button by object name, types into them and clicks.
    // ASSERT_TRUE only returns from this helper, so the calling test carries on even if a control
    // is missing.
    static void LogIn(QWidget* Dialog, const QString& User, const QString& Password)
    {
        QLineEdit* user = Child<QLineEdit>(Dialog, "Edit_Kullanici_Adi");
        QLineEdit* password = Child<QLineEdit>(Dialog, "Edit_Sifre");
        QAbstractButton* ok = Child<QAbstractButton>(Dialog, "Btn_Tamam");
        ASSERT_TRUE(user && password && ok);
        EXPECT_TRUE(input::TypeInto(user, User));
        EXPECT_TRUE(input::TypeInto(password, Password));
        EXPECT_TRUE(input::Click(ok));
    }

    // Returns the first visible TFormMain among the top-level widgets, or nullptr. Hidden or
    // closed forms don't count, which is how the failure tests prove that no main window was left
    // up.
    static TFormMain* MainWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFormMain*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }
};

} // namespace

TEST_F(ProgramStart, LogsInShowsTheFilledWindowAndSendsNothingMeanwhile)
{
    StartDevice();
    WriteLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
    // The playlist later shows marş.snd first, in the order of the second list. The 300 reappears
    // inverted on the sound-level slider as 1024 - 300 = 724.
    PrepareData({{"zil.snd", 12}, {"marş.snd", 95}}, {{"marş.snd", 95}, {"zil.snd", 12}}, 300);

    const QString name = UniqueProgramName();
    bool seen = false;
    OnNextModal([&](QWidget* login) {
        EXPECT_EQ(login->windowTitle(), QStringLiteral("Programa Giriş Penceresi"));
        // Blanks around the name are trimmed away before it is compared.
        LogIn(login, QStringLiteral("  %1 ").arg(QString::fromLatin1(kUser)),
              QString::fromLatin1(kPassword));
        // The timer is parented to qApp and started inside the modal callback, so it keeps ticking
        // every 5 ms in the program's loop after the login dialog has gone.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            TFormMain* form = MainWindow();
            // Checking before Dolduruldu would find an empty playlist, so each tick returns early
            // until the form is filled.
            if (!form || !form->Dolduruldu())
                return;
            poll->stop();
            // deleteLater rather than delete, because this lambda is running inside the timer's
            // own timeout signal.
            poll->deleteLater();
            seen = true;
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Tunestra 6.0"));
            EXPECT_EQ(QApplication::applicationName(), name); // the title is the program's name
            QTabWidget* pages = form->PageControl1();
            EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheet_TimeList"));
            EXPECT_FALSE(pages->isTabVisible(0));
            EXPECT_FALSE(pages->isTabVisible(2));
            EXPECT_EQ(pages->tabText(3), QStringLiteral("Çalma Listesi    "));
            TKvnListView* view = form->PlayList_Sayfasi()->ListView_PlayList();
            ASSERT_EQ(view->Count(), 2);
            EXPECT_EQ(view->Items(0)->text(0), QStringLiteral("marş.snd"));
            // 95 seconds is shown as 00:01:35.
            EXPECT_EQ(view->Items(0)->text(1), QStringLiteral("00:01:35"));
            EXPECT_EQ(form->TrackBar_SoundLevel()->value(), 1024 - 300);
            // Start-up and the first fill leave the device alone.
            EXPECT_TRUE(FDevice->received().isEmpty());
            // If the form never fills, this is never reached and seen stays false, which the check
            // after the run reports.
            form->close();
        });
        poll->start(5);
    });

    EXPECT_EQ(Programi_Calistir({name}), 0);
    EXPECT_TRUE(seen);
    // On failure, the gathered message texts are printed joined with '|'.
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    // The run must reset the global MainClass, so no model outlives Programi_Calistir.
    EXPECT_EQ(MainClass, nullptr);
}

TEST_F(ProgramStart, AWrongLoginEndsWithOneMessageAndNoWindow)
{
    WriteLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
    PrepareData({}, {});
    OnNextModal([](QWidget* login) {
        LogIn(login, QString::fromLatin1(kUser), QStringLiteral("zil-2026"));
    });
    EXPECT_EQ(Programi_Calistir({UniqueProgramName()}), 0);
    // Exactly one message, with no second message or window after it.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Hatalı kullanıcı adı veya şifre!")});
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(ProgramStart, ACancelledLoginEndsSilently)
{
    WriteLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
    PrepareData({}, {});
    OnNextModal([](QWidget* login) {
        QAbstractButton* cancel = Child<QAbstractButton>(login, "Btn_Iptal");
        EXPECT_TRUE(input::Click(cancel));
    });
    EXPECT_EQ(Programi_Calistir({UniqueProgramName()}), 0);
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(ProgramStart, ASecondCopyEndsSilentlyBeforeTheLogin)
{
    WriteLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
    PrepareData({}, {});
    const QString name = UniqueProgramName();
    // Runs the same-name check here first and gets 0. The run below then finds this process as a
    // copy already running.
    ASSERT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name), 0u); // the first copy

    bool dialogShown = false;
    QTimer watch;
    // Any modal dialog that does appear is recorded and closed, so a wrongly shown login can't
    // block the run.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget()) {
            dialogShown = true;
            QApplication::activeModalWidget()->close();
        }
    });
    watch.start(5);
    EXPECT_EQ(Programi_Calistir({name}), 0);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(ProgramStart, ASecondCopyEndsBeforeItOpensTheDatabase)
{
    // With the first copy running, neither a missing nor an unreadable database is looked
    // at: no location dialog, no error code, the file untouched.
    WriteLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
    const QString name = UniqueProgramName();
    ASSERT_EQ(kSistem::Programin_Baska_Kopyasi_Calisiyormu(name), 0u); // the first copy
    int offered = 0;
    const auto saved = TFormDBSettings::Calistir;
    // The stub stands in for the location dialog: it counts offers and always answers Rejected.
    TFormDBSettings::Calistir = [&](TFormDBSettings&) {
        ++offered;
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(Programi_Calistir({name}), 0);
    EXPECT_EQ(offered, 0);

    // 4096 'x' bytes make a file that exists but is no database. Its modification time must stay
    // the same across the second run.
    QDir().mkpath(TVeritabani::Data_Konumu());
    QFile db(TVeritabani::Data_Konumu() + TVeritabani::DB_Dosya_Adi);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(QByteArray(4096, 'x'));
    db.close();
    const QDateTime before = QFileInfo(db.fileName()).lastModified();
    EXPECT_EQ(Programi_Calistir({name}), 0);
    // Restored before the last checks, so a failing expectation can't leave the stub in place for
    // later tests.
    TFormDBSettings::Calistir = saved;
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(QFileInfo(db.fileName()).lastModified(), before);
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(ProgramStart, AMissingDatabaseSaysWhereItWasLookedForThenOffersTheLocationDialog)
{
    WriteLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
    int offered = 0;
    const auto saved = TFormDBSettings::Calistir;
    const QString where = TVeritabani::Data_Konumu() + TVeritabani::DB_Dosya_Adi;
    TFormDBSettings::Calistir = [&](TFormDBSettings&) {
        ++offered;
        // Told before the dialog came up.
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Veritabanı bulunamadı:\n") + where +
                                       QStringLiteral("\n\nVeritabanının yerini seçiniz.")});
        return int(QDialog::Rejected);
    };
    const int code = Programi_Calistir({UniqueProgramName()});
    TFormDBSettings::Calistir = saved;
    // Rejecting the location dialog gives a nonzero code and must not create the database file.
    EXPECT_NE(code, 0);
    EXPECT_EQ(offered, 1);
    EXPECT_FALSE(QFile::exists(TVeritabani::Data_Konumu() + TVeritabani::DB_Dosya_Adi));
}

TEST_F(ProgramStart, AnUnreadableDatabaseEndsWithAnErrorCodeNotACrash)
{
    WriteLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword));
    QDir().mkpath(TVeritabani::Data_Konumu());
    QFile db(TVeritabani::Data_Konumu() + TVeritabani::DB_Dosya_Adi);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(QByteArray(4096, 'x'));
    db.close();
    // An unreadable file gives code 2, not 0 and not a crash.
    EXPECT_EQ(Programi_Calistir({UniqueProgramName()}), 2);
    EXPECT_EQ(MainWindow(), nullptr);
    // The operator hears why, with the engine's reason.
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].Metin.startsWith(QStringLiteral("Veritabanı açılamadı!\n\n")))
        << FMessages[0].Metin.toStdString();
    // Being longer than the prefix shows that the engine's reason was appended after it.
    EXPECT_GT(FMessages[0].Metin.size(), QStringLiteral("Veritabanı açılamadı!\n\n").size());
}
