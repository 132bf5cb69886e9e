// Starts the real program binary under a private X server, logs in with real
// key presses and checks that the main window comes up and draws; then does the
// first journey with the real pointer against a test device.

#include "AppFixture.h"
#include "app/Form_Main.h"
#include "app/dialogs/Form_PlayList_Sarki_Ekle.h"
#include "controls/ImageButton.h"
#include "device/Wave_Header.h"
#include "support/SkipOrFail.h"
#include "support/Xvfb.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr char ChildMarker[] = "TUNESTRA_REAL_PROGRAM_CHILD";

QString binDir()
{
    const QString dir = qEnvironmentVariable("TUNESTRA_BIN_DIR");
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : dir;
}

// xdotool, with the test's own events running meanwhile: a test device living in this
// process must answer the program while the pointer moves.
QString xdo(const QStringList& Args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), Args);
    if (!p.waitForStarted(10000))
        return {};
    app_test::WaitFor([&p] { return p.state() == QProcess::NotRunning; }, 30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString waitWindow(const QString& Title, int TimeoutMs = 30000)
{
    QString id;
    app_test::WaitFor(
        [&] {
            id = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--name"),
                      QStringLiteral("^%1$").arg(QRegularExpression::escape(Title))})
                     .section(QLatin1Char('\n'), 0, 0);
            return !id.isEmpty();
        },
        TimeoutMs);
    return id;
}

QPoint windowOrigin(const QString& Id)
{
    const QString geometry = xdo({QStringLiteral("getwindowgeometry"), Id});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(geometry);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
}

void clickAt(QPoint P)
{
    xdo({QStringLiteral("mousemove"), QString::number(P.x()), QString::number(P.y()),
         QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
         QStringLiteral("1")});
}

void focusWindow(const QString& Id)
{
    xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), Id, QStringLiteral("60"),
         QStringLiteral("40")});
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), Id});
}

void screenshot(const char* Name)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(QCoreApplication::applicationDirPath() +
                                                         QLatin1Char('/') + QLatin1String(Name));
}

// The program's places under Home (its config, data and a private runtime folder), the login
// the first-run set-up makes, and the X platform.
QProcessEnvironment programEnvironment(const QString& Home)
{
    const QString run = Home + QStringLiteral("/run");
    QDir().mkpath(run);
    QFile::setPermissions(run,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), Home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), Home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("TUNESTRA_USER"), QString::fromLatin1(app_test::kUser));
    env.insert(QStringLiteral("TUNESTRA_PASSWORD"), QString::fromLatin1(app_test::kPassword));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

// The first-run set-up makes the login and the database, as the run command does.
void runSetup(const QProcessEnvironment& Env)
{
    QProcess setup;
    setup.setProcessEnvironment(Env);
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(binDir() + QStringLiteral("/tunestra-setup"), {});
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAll().toStdString();
}

// Types the set-up's login into the login window with real keys; Main is the main window's id
// after.
void logIn(QProcess& Program, QString& Main)
{
    const QString login = waitWindow(QStringLiteral("Programa Giriş Penceresi"));
    ASSERT_FALSE(login.isEmpty()) << Program.readAll().toStdString();
    // Without a window manager the keyboard follows the pointer: focusWindow puts it over the
    // window.
    focusWindow(login);
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
         QString::fromLatin1(app_test::kUser)});
    xdo({QStringLiteral("key"), QStringLiteral("Tab")});
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
         QString::fromLatin1(app_test::kPassword)});
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    Main = waitWindow(QStringLiteral("Tunestra 6.0"));
    ASSERT_FALSE(Main.isEmpty()) << Program.readAll().toStdString();
}

void runUnderX()
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment env = programEnvironment(home.path());
    ASSERT_NO_FATAL_FAILURE(runSetup(env));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(binDir() + QStringLiteral("/tunestra"), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    QString main;
    ASSERT_NO_FATAL_FAILURE(logIn(program, main));
    QThread::msleep(500); // let the first fill paint

    // The screenshot: the main window covers a good part of the screen with more than
    // one colour (its panels, tabs and list), where the bare X server shows one.
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    const QImage image = shot.toImage();
    ASSERT_FALSE(image.isNull());
    const QString saved =
        QCoreApplication::applicationDirPath() + QStringLiteral("/main-window.png");
    image.save(saved);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << "screenshot " << saved.toStdString();

    // A second start while this copy runs ends at once, silently, without a window.
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(binDir() + QStringLiteral("/tunestra"), {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitWindow(QStringLiteral("Programa Giriş Penceresi"), 300).isEmpty());

    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
}

} // namespace

namespace {

// --- the journey -------------------------------------------------------------------------

constexpr char JourneyMarker[] = "TUNESTRA_REAL_JOURNEY_CHILD";

// Where the operator clicks, in the program's windows: measured on windows of the same
// code built here, under the same X server, fonts and style.
struct Places
{
    QPoint fileTab, uploadButton, playTab, addButton, sendButton, exitButton;
    QPoint allSongs, ok;
};

Places measure(TMainClass& Model)
{
    Places p;
    TFormMain form(Model);
    form.setWindowTitle(QStringLiteral("olcu"));
    app_test::WaitFor([&form] { return form.Dolduruldu(); });
    QTabWidget* pages = form.PageControl1();
    auto at = [&form](QWidget* W, QPoint Pos) { return W->mapTo(&form, Pos); };
    p.fileTab = at(pages->tabBar(), pages->tabBar()->tabRect(4).center());
    p.playTab = at(pages->tabBar(), pages->tabBar()->tabRect(3).center());
    pages->setCurrentIndex(4);
    QApplication::processEvents();
    QWidget* upload = form.findChild<QPushButton*>(QStringLiteral("Btn_Dosya_Ekle"));
    p.uploadButton = at(upload, upload->rect().center());
    pages->setCurrentIndex(3);
    QApplication::processEvents();
    QWidget* add = form.findChild<TImageButton*>(QStringLiteral("Btn_PlayList_Ekle"));
    p.addButton = at(add, add->rect().center());
    QWidget* send = form.findChild<QPushButton*>(QStringLiteral("Btn_Send_Play_List"));
    p.sendButton = at(send, send->rect().center());
    QWidget* exit = form.findChild<TImageButton*>(QStringLiteral("ImageButton_Kapat"));
    p.exitButton = at(exit, exit->rect().center());
    form.hide();

    TFormPlayListSarkiEkle dialog;
    dialog.Dosyalari_Doldur({{QStringLiteral("Gong.wav"), 1}});
    dialog.show();
    app_test::WaitFor([] { return false; }, 200);
    p.allSongs =
        dialog.Check_Tumunu_Ekle->mapTo(&dialog, QPoint(8, dialog.Check_Tumunu_Ekle->height() / 2));
    p.ok = dialog.Btn_Tamam->mapTo(&dialog, dialog.Btn_Tamam->rect().center());
    dialog.hide();
    return p;
}

void journeyUnderX()
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The program's places are this process's too, so the test can name the device in the
    // database that the set-up makes.
    const QProcessEnvironment env = programEnvironment(home.path());
    for (const char* place : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        qputenv(place, env.value(QString::fromLatin1(place)).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(false);
    ASSERT_NO_FATAL_FAILURE(runSetup(env));

    test_device::Device device;
    ASSERT_TRUE(device.listenTcp());
    test_device::CommandDevice card(device);
    {
        TVeritabani db;
        db.Open();
        TList<TDevicesLib::TDeviceInfo> devices;
        auto* d = devices.Add();
        d->DB_Id = -1;
        d->Socket.Source = QStringLiteral("127.0.0.1");
        d->Socket.Port.Value = device.tcpPort();
        d->Socket.Device_Num.Value = 1;
        d->Device_Type = TDevicesLib::dtTunestra100;
        d->Sound_Level = 300;
        db.Save_DevicesList(devices);
    }
    // A one-second tone to upload.
    const QString wav = home.path() + QStringLiteral("/Gong.wav");
    {
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(app_test::MonoWav16(8000, 8000,
                                    [](int i) { return qint16((i % 40 < 20) ? 6000 : -6000); }));
    }

    Places places;
    {
        TMainClass model;
        MainClass = &model;
        ASSERT_TRUE(model.Baslat());
        places = measure(model);
        MainClass = nullptr;
    }

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(binDir() + QStringLiteral("/tunestra"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });

    QString main;
    ASSERT_NO_FATAL_FAILURE(logIn(program, main));
    const QPoint origin = windowOrigin(main);

    // "Dosya Yönetimi": "   Parça Yükle" → "Cihaza Gönder", then the file in the file dialog.
    clickAt(origin + places.fileTab);
    clickAt(origin + places.uploadButton);
    xdo({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    const QString files = waitWindow(QStringLiteral("Cihaza Gönderilecek Dosyaları Seçiniz"));
    ASSERT_FALSE(files.isEmpty()) << program.readAll().toStdString();
    screenshot("journey-1-file-dialog.png");
    focusWindow(files);
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), wav});
    xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(app_test::WaitFor(
        [&] {
            if (!card.card.contains("Gong.wav"))
                return false;
            for (const test_device::Frame& f : device.received())
                if (f.command == 67)
                    return true;
            return false;
        },
        60000))
        << program.readAll().toStdString();
    EXPECT_EQ(card.card.value("Gong.wav").data.size(), 16 + 8000);
    app_test::WaitFor([] { return false; }, 500); // the list is stored and drawn
    screenshot("journey-2-uploaded.png");

    // "Çalma Listesi": "+", all songs, "Tamam", then "Cihaza Gönder ".
    clickAt(origin + places.playTab);
    clickAt(origin + places.addButton);
    const QString dialog = waitWindow(QStringLiteral("Ekle"));
    ASSERT_FALSE(dialog.isEmpty()) << "the + button opened no dialog";
    const QPoint dialogOrigin = windowOrigin(dialog);
    clickAt(dialogOrigin + places.allSongs);
    clickAt(dialogOrigin + places.ok);
    clickAt(origin + places.sendButton);
    ASSERT_TRUE(app_test::WaitFor([&] { return card.listFiles.contains("PlayList.LST"); }, 60000))
        << program.readAll().toStdString();
    app_test::WaitFor([] { return false; }, 500);
    screenshot("journey-3-sent.png");
    const QList<app_test::ListEntry> sent =
        app_test::ParseListFile(card.listFiles.value("PlayList.LST"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].name, QByteArray("Gong.wav"));
    EXPECT_EQ(sent[0].loops, 1);

    // The red exit button ends the program.
    clickAt(origin + places.exitButton);
    EXPECT_TRUE(app_test::WaitFor([&] { return program.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
}

} // namespace

TEST(RealProgram, UploadAddSendAndExitWithTheMouse)
{
    if (qEnvironmentVariableIsSet(JourneyMarker)) {
        journeyUnderX();
        return;
    }
    if (const QString why = XvfbMissing(); !why.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(why);
    if (TWave::DecoderPath().isEmpty())
        TUNESTRA_SKIP_OR_FAIL(QStringLiteral("the lame decoder is not installed"));
    qputenv("TUNESTRA_BIN_DIR", binDir().toLocal8Bit());
    RunUnderXvfb(JourneyMarker, QStringLiteral("RealProgram.UploadAddSendAndExitWithTheMouse"));
}

TEST(RealProgram, StartsLogsInAndShowsTheMainWindowUnderX)
{
    if (qEnvironmentVariableIsSet(ChildMarker)) {
        runUnderX();
        return;
    }
    if (const QString why = XvfbMissing(); !why.isEmpty())
        TUNESTRA_SKIP_OR_FAIL(why);
    qputenv("TUNESTRA_BIN_DIR", binDir().toLocal8Bit());
    RunUnderXvfb(ChildMarker,
                 QStringLiteral("RealProgram.StartsLogsInAndShowsTheMainWindowUnderX"));
}
