/*
 * Drives the device-clock dialog and the main window's direct commands through real clicks and
 * keys against a test device on loopback. The direct commands covered are pause and resume, stop,
 * the sound switch, the relay and the time-service menu entry. Each test checks which command
 * bytes reach the device, what state the device and window end in, and which messages the operator
 * would see. ClockDialog builds TFormCihazZamani on its own, with a device clock that moves only
 * by FDeviceMs, while DirectCommands uses AppFixture's whole main window. The time-service tests
 * put a folder of recorded tools first on PATH, so every call to timedatectl or Time_Sync is
 * logged and its exit code is chosen by the test.
 */
#include "AppFixture.h"
#include "app/Dogrudan_Komutlar.h"
#include "app/Form_Main.h"
#include "app/dialogs/Form_Cihaz_Zamani.h"
#include "controls/EditDate.h"
#include "controls/ImageButton.h"
#include "controls/OrderInput.h"
#include "controls/Panel_Buttons.h"
#include "data/widgets/Main_Class.h"
#include "device/CommCore.h"
#include "device/MDevice_Lib.h"
#include "support/StandInProgram.h"
#include "utility/widgets/kEkran.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace app_test;

namespace {

// The device's clock as the test device keeps it, in the dialog's text forms.
QString shown(const TFormCihazZamani& d)
{
    // Gives "dd.MM.yyyy HH:mm:ss", the form the cases compare with: the date edit's raw text, a
    // space, then the time control's text.
    return d.Edit_Tarih->Edit()->text() + QLatin1Char(' ') + d.Edit_Saat->Text();
}

// The operator clicks into an edit, empties it and types Digits.
void typeInto(QLineEdit* Edit, const QString& Digits)
{
    // A click at x = 3 puts the caret at the start, and setFocus makes sure of the focus. Home,
    // Delete, Home then leave the caret on the first place, so Digits fill the mask from its
    // start.
    QTest::mouseClick(Edit, Qt::LeftButton, {}, QPoint(3, Edit->height() / 2));
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_Home);
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClick(Edit, Qt::Key_Home);
    QTest::keyClicks(Edit, Digits);
}

class ClockDialog : public AppTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the private HOME and the message recorder exist before the
        // dialog is built.
        AppTest::SetUp();
        // The dialog reaches the device over loopback, at the port it listens on, as device number
        // 1.
        ASSERT_TRUE(FDevice.listenTcp());
        FSocket.Source = QStringLiteral("127.0.0.1");
        FSocket.Port.Value = FDevice.tcpPort();
        FSocket.Device_Num.Value = 1;
        // FLib and FSocket are declared before FDialog, so they are destroyed after it.
        FDialog = std::make_unique<TFormCihazZamani>(FLib, FSocket);
        FDialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FDialog.get()));
    }

    // The device is switched off: its connection ends and nothing takes a new one.
    void Unplug()
    {
        // Listening stops before the open connections close, so the dialog's next attempt finds
        // nothing to connect to.
        FDevice.stopListening();
        FDevice.closeConnections();
    }

    QList<quint8> Commands() const
    {
        QList<quint8> out;
        // The command byte of each frame, in the order the frames were received.
        for (const test_device::Frame& f : FDevice.received())
            out << f.command;
        return out;
    }

    test_device::Device FDevice;
    // The device's clock runs on this, in ms; it stands still until a test moves it, so that
    // readings are compared to the second.
    qint64 FDeviceMs = 0;
    // Declared after FDevice and FDeviceMs, which it uses from construction on; its clock reads
    // FDeviceMs through the lambda.
    test_device::CommandDevice FState{FDevice, [this] { return FDeviceMs; }};
    TMDeviceLib FLib;
    TDevicesLib::TDeviceSocket FSocket;
    std::unique_ptr<TFormCihazZamani> FDialog;
};

class DirectCommands : public AppFixture
{
protected:
    void OpenWithDevice(int SoundLevel = 300)
    {
        // The device starts before the data is prepared with SoundLevel. Its log is cleared after
        // Open, so start-up traffic is not counted by Commands().
        StartDevice();
        PrepareData({}, {}, SoundLevel);
        Open();
        FDevice->clearLog();
    }

    TImageButton* Button(const char* Name) const { return Child<TImageButton>(FForm.get(), Name); }

    // A left click of the operator on one of the window's picture buttons.
    void Click(const char* Name)
    {
        TImageButton* b = Button(Name);
        ASSERT_NE(b, nullptr) << Name;
        // A hidden or disabled button would ignore the click without a trace, so both conditions
        // are asserted first.
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << Name;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    // The operator opens "Dosya" on the menu bar and clicks the entry named Name.
    void ChooseFromFileMenu(const char* Name)
    {
        QMenuBar* bar = FForm->menuBar();
        // The menu bar's first action is taken as "Dosya". value(0) gives null on an empty bar,
        // and the next line catches that.
        QAction* dosya = bar->actions().value(0);
        ASSERT_NE(dosya, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(dosya).center());
        QMenu* menu = dosya->menu();
        ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
        // The entry is looked up by object name anywhere in the window, then clicked where the
        // open menu shows it.
        QAction* entry = FForm->findChild<QAction*>(QString::fromLatin1(Name));
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    }
};

} // namespace

// --- the clock dialog ------------------------------------------------------------------------

TEST_F(ClockDialog, OpensEmptyAndReadsNothingUntilAsked)
{
    // A fresh dialog has an empty date, a time control holding only its ':' separators, and
    // nothing sent to the device.
    EXPECT_EQ(FDialog->windowTitle(), QStringLiteral("Cihaz Zamanı"));
    EXPECT_EQ(FDialog->Edit_Tarih->Value(), QString());
    EXPECT_EQ(FDialog->Edit_Saat->Text().trimmed().remove(QLatin1Char(':')), QString());
    EXPECT_TRUE(FDevice.received().isEmpty());
    for (const char* name : {"Btn_Cihaz_Zamani_Oku", "Btn_Cihaz_Zamani_Yaz",
                             "Btn_PC_Zamanini_Cihaza_Yaz", "Btn_Tamam"})
        EXPECT_NE(Child<QPushButton>(FDialog.get(), name), nullptr) << name;
}

// The cases run in order on one dialog and one connection, and only the first accepted write
// carries 51. V3.7.0 and V3.6.9 send different command lists, so reordering the cases changes the
// expected lists. The years 2000 and 2099 are written, while 1999 and 2100 are refused before
// anything is sent.
TEST_F(ClockDialog, WritesOnlyWhatTheTwoDigitYearCarriesWithTheVersionsCommands)
{
    struct Case
    {
        const char* version;
        const char* date;
        const char* time;
        bool written;
        QList<quint8> commands;
        const char* after;
    };
    const QList<Case> cases = {
        {"V3.7.0", "31121999", "235959", false, {}, ""},
        // The first setting goes second on the link's connection, with the
        // link's check before it.
        {"V3.7.0", "01012000", "000000", true, {60, 51, 68, 60, 69}, "01.01.2000 00:00:00"},
        {"V3.6.9", "01012000", "000000", true, {60, 54, 52, 60, 53, 55}, "01.01.2000 00:00:00"},
        {"V3.6.9", "31121999", "235959", false, {}, ""},
        {"V3.7.0", "31122099", "235959", true, {60, 68, 60, 69}, "31.12.2099 23:59:59"},
        {"V3.6.9", "01012100", "000000", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.date + " " + c.time);
        FState.version = c.version;
        // The clock is reset each case to one fixed moment, so a refused write shows as a clock
        // left exactly there.
        FState.clock = QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1));
        FDevice.clearLog();
        FMessages.clear();
        // Date and time are typed as bare digits, ddMMyyyy and HHmmss, into the masked edits.
        typeInto(FDialog->Edit_Tarih->Edit(), QString::fromLatin1(c.date));
        typeInto(FDialog->Edit_Saat->Edit(), QString::fromLatin1(c.time));
        QTest::mouseClick(FDialog->Btn_Cihaz_Zamani_Yaz, Qt::LeftButton);
        EXPECT_EQ(Commands(), c.commands);
        if (c.written) {
            EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
            // After a write, the dialog and the device's clock both show the written moment.
            EXPECT_EQ(shown(*FDialog), QString::fromLatin1(c.after));
            EXPECT_EQ(FState.clock.now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                      QString::fromLatin1(c.after));
        } else {
            // A refused date gives a single "Geçersiz tarih!" under the caption "Uyarı", and the
            // clock is left untouched.
            EXPECT_EQ(texts(), QStringList{QStringLiteral("Geçersiz tarih!")});
            EXPECT_EQ(FMessages.value(0).Baslik, QStringLiteral("Uyarı"));
            EXPECT_EQ(FState.clock.now(), QDateTime(QDate(2026, 5, 4), QTime(3, 2, 1)));
        }
        // Either way, the dialog and its write button are usable again for the next case.
        EXPECT_TRUE(FDialog->isEnabled());
        EXPECT_TRUE(FDialog->Btn_Cihaz_Zamani_Yaz->isEnabled());
    }
}

TEST_F(ClockDialog, ReadsAndWritesThePCsTimeAndSaysWhatFailed)
{
    // A read shows the device's clock in the dialog.
    FState.clock = QDateTime(QDate(2031, 7, 9), QTime(14, 5, 6));
    QTest::mouseClick(FDialog->Btn_Cihaz_Zamani_Oku, Qt::LeftButton);
    EXPECT_EQ(shown(*FDialog), QStringLiteral("09.07.2031 14:05:06"));
    EXPECT_TRUE(FMessages.isEmpty());

    QTest::mouseClick(FDialog->Btn_PC_Zamanini_Cihaza_Yaz, Qt::LeftButton);
    // The PC's time is written within two minutes of now, and the dialog shows it.
    EXPECT_LT(qAbs(FState.clock.now().secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(shown(*FDialog), FState.clock.now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    EXPECT_TRUE(FMessages.isEmpty());

    // Every failure says why under its first line, as the main window's operations do; the
    // dialog's own box keeps its caption and warning icon.
    const QString refused = QStringLiteral("Cihaz komutu reddetti (kod 1).");
    struct Case
    {
        const char* what;
        std::function<void()> fault;
        // A member pointer that chooses which of the dialog's buttons the case clicks.
        QPushButton* TFormCihazZamani::*button;
        QString message;
    };
    // Each case arms one fault, clicks one button and checks the single message that results.
    // refuse without a code gives the "kod 1" seen in the expected text. In the PC-write case,
    // refusing 69 lets the write through but fails the read after it, so the message is the
    // read's. Unplug cannot be undone in this fixture, which is why its cases come last.
    const QList<Case> cases = {
        {"read refused", [&] { FState.refuse(69); }, &TFormCihazZamani::Btn_Cihaz_Zamani_Oku,
         QStringLiteral("Cihaz zamanı okunamadı!\n") + refused},
        // Code 0 without the six bytes of the time is no reply of this command; with six
        // bytes that name no day the device said nothing was wrong, and the line says so.
        {"read answered with code 0 but no time", [&] { FState.refuse(69, 0); },
         &TFormCihazZamani::Btn_Cihaz_Zamani_Oku,
         QStringLiteral("Cihaz zamanı okunamadı!\nCihazın yanıtı bozuk geldi.")},
        {"read answered with code 0 and no such day",
         [&] {
             // A hand-made reply for command 69, carrying code 0 and the data given here.
             test_device::Reply r;
             r.data = QByteArray::fromHex("000D1A19FFFF");
             FDevice.queueReply(69, r);
         },
         &TFormCihazZamani::Btn_Cihaz_Zamani_Oku,
         QStringLiteral("Cihaz zamanı okunamadı!\nİşlem tamamlanamadı; cihaz bir hata kodu "
                        "bildirmedi.")},
        {"write refused", [&] { FState.refuse(68); }, &TFormCihazZamani::Btn_Cihaz_Zamani_Yaz,
         QStringLiteral("Cihaz zamanı yazılamadı!\n") + refused},
        {"PC write refused", [&] { FState.refuse(68); },
         &TFormCihazZamani::Btn_PC_Zamanini_Cihaza_Yaz,
         QStringLiteral("Cihaz zamanı yazılamadı!\n") + refused},
        {"written but not read back", [&] { FState.refuse(69); },
         &TFormCihazZamani::Btn_PC_Zamanini_Cihaza_Yaz,
         QStringLiteral("Cihaz zamanı okunamadı!\n") + refused},
        // The device goes away for good: these come last.
        {"no device to read", [&] { Unplug(); }, &TFormCihazZamani::Btn_Cihaz_Zamani_Oku,
         QStringLiteral("Cihaz zamanı okunamadı!\nCihaza bağlanılamadı.")},
        {"no device to write", [&] { Unplug(); }, &TFormCihazZamani::Btn_PC_Zamanini_Cihaza_Yaz,
         QStringLiteral("Cihaz zamanı yazılamadı!\nCihaza bağlanılamadı.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FMessages.clear();
        c.fault();
        QTest::mouseClick(FDialog.get()->*c.button, Qt::LeftButton);
        // A refusal stays until it is allowed, so both commands are allowed again before the next
        // case.
        FState.allow(68);
        FState.allow(69);
        EXPECT_EQ(texts(), QStringList{c.message}) << texts().join('|').toStdString();
        EXPECT_EQ(FMessages.value(0).Baslik, QStringLiteral("Uyarı"));
        EXPECT_EQ(FMessages.value(0).Ikon, QMessageBox::Warning);
        // The dialog and its read button stay enabled after every failure.
        EXPECT_TRUE(FDialog->isEnabled());
        EXPECT_TRUE(FDialog->Btn_Cihaz_Zamani_Oku->isEnabled());
    }
}

// The device's clock runs on from the moment it was set, also when only its time or only its
// date was set by the older commands; a later reading shows the time that passed since.
TEST_F(ClockDialog, TheDevicesClockRunsOnFromTheMomentItWasSet)
{
    struct Case
    {
        const char* version;
        const char* date;
        const char* time;
        qint64 later;
        const char* read;
    };
    // Each case writes, moves the device clock on by later ms and reads back. 08:30:00 plus 8 s
    // reads 08:30:08, and 31.12.2029 23:59:58 plus 3 s crosses into 01.01.2030 00:00:01.
    const QList<Case> cases = {
        {"V3.7.0", "15032026", "083000", 8000, "15.03.2026 08:30:08"},
        {"V3.6.9", "31122029", "235958", 3000, "01.01.2030 00:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FState.version = c.version;
        FMessages.clear();
        typeInto(FDialog->Edit_Tarih->Edit(), QString::fromLatin1(c.date));
        typeInto(FDialog->Edit_Saat->Edit(), QString::fromLatin1(c.time));
        QTest::mouseClick(FDialog->Btn_Cihaz_Zamani_Yaz, Qt::LeftButton);
        // The device clock moves only by this amount; without it, the read would show the written
        // moment.
        FDeviceMs += c.later;
        QTest::mouseClick(FDialog->Btn_Cihaz_Zamani_Oku, Qt::LeftButton);
        EXPECT_EQ(shown(*FDialog).toStdString(), c.read);
        EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(ClockDialog, EscClosesIt)
{
    FDialog->Edit_Tarih->Edit()->setFocus();
    // Esc in the date edit reaches the dialog, which closes as rejected.
    QTest::keyClick(FDialog->Edit_Tarih->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(FDialog->isVisible());
    EXPECT_EQ(FDialog->result(), QDialog::Rejected);
}

// --- the main window's direct commands -------------------------------------------------------

TEST_F(DirectCommands, TheClockButtonOpensTheDialogOnTheCurrentDevice)
{
    OpenWithDevice();
    FState->clock = QDateTime(QDate(2030, 2, 3), QTime(4, 5, 6));
    QString seen;
    // Runs when the dialog comes up modally; Tamam closes it so the button click below returns.
    OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<TFormCihazZamani*>(w);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->Btn_Cihaz_Zamani_Oku, Qt::LeftButton);
        seen = shown(*d);
        QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
    Click("ImageButton_Zaman_Ayarla");
    EXPECT_EQ(seen, QStringLiteral("03.02.2030 04:05:06"));
}

TEST_F(DirectCommands, PauseAndResumeFollowWhatTheDeviceDid)
{
    OpenWithDevice();
    FState->playing = "a.snd";
    TImageButton* pause = Button("Btn_PauseSound");

    // The first click pauses: the command pair ends in 103, the device is paused and the tooltip
    // now offers "Yürüt".
    Click("Btn_PauseSound");
    EXPECT_EQ(Commands(), (QList<quint8>{51, 103}));
    EXPECT_TRUE(FState->paused);
    EXPECT_EQ(pause->toolTip(), QStringLiteral("   Yürüt   "));
    EXPECT_TRUE(PanelsEnabled());

    FDevice->clearLog();
    // With 104 refused, the resume fails: the tooltip keeps "Yürüt" and one message names the
    // failure.
    FState->refuse(104);
    Click("Btn_PauseSound");
    EXPECT_EQ(Commands(), (QList<quint8>{51, 104}));
    EXPECT_EQ(pause->toolTip(), QStringLiteral("   Yürüt   "));
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].Metin.startsWith(QStringLiteral("Çalma sürdürülemedi!")));

    // Once 104 is allowed, the same click resumes and the tooltip returns to "Duraklat".
    FState->allow(104);
    FDevice->clearLog();
    Click("Btn_PauseSound");
    EXPECT_EQ(Commands(), (QList<quint8>{51, 104}));
    EXPECT_FALSE(FState->paused);
    EXPECT_EQ(pause->toolTip(), QStringLiteral("   Duraklat   "));
}

// A play the device answers late: while it waits, the controls that would start a second
// command are off, so a click on "Durdur" neither reaches the device nor is taken for a device
// that cannot be reached, and the play ends with the device's answer. Once it has, "Durdur"
// stops it.
TEST_F(DirectCommands, StopPressedWhileAPlayWaitsStartsNothingAndStopsOnceThePlayEnded)
{
    StartDevice();
    PrepareData({{"zil.snd", 5}}, {});
    {
        TVeritabani db;
        db.Open();
        db.Save_Anonslar({{0, QStringLiteral("Zil"), QStringLiteral("zil.snd")}});
    }
    Open();
    FState->card.insert("zil.snd", {});
    FDevice->clearLog();
    // The device answers the play only after the operator has pressed "Durdur".
    test_device::Reply held;
    // The silent reply makes the device give no answer to 101 by itself.
    held.silent = true;
    FDevice->queueReply(101, held);
    bool pressed = false;
    // Fires once, on the first frame, which the test expects to be 101. The deferred click runs
    // from the event loop while the program still waits for the play's answer, and sendRaw then
    // sends that answer.
    QObject::connect(
        FDevice.get(), &test_device::Device::frameReceived, FForm.get(),
        [&](const test_device::Frame& f) {
            if (f.command != 101)
                return;
            QTimer::singleShot(0, FForm.get(), [&] {
                TImageButton* stop = Button("Btn_StopSound");
                QTest::mouseClick(stop, Qt::LeftButton, {}, stop->rect().center());
                pressed = true;
                FDevice->sendRaw(test_device::buildFrame(1, 0, {}));
            });
        },
        Qt::SingleShotConnection);
    ASSERT_EQ(FModel->Anonslar.Count(), 1);
    TdxButton* play = FModel->Anonslar[0]->Button;
    // Returns once the late answer has ended the play.
    QTest::mouseClick(play, Qt::LeftButton, {}, play->rect().center());
    ASSERT_TRUE(pressed);
    EXPECT_EQ(texts(), QStringList{}) << texts().join(QLatin1Char('|')).toStdString();
    // Only 101 reached the device: the Durdur click during the wait sent nothing, and no message
    // was shown.
    EXPECT_EQ(Commands(), QList<quint8>{101});
    EXPECT_TRUE(PanelsEnabled());

    // With something playing, Durdur now sends 51 and 102, and the device stops.
    FState->playing = "zil.snd";
    Click("Btn_StopSound");
    EXPECT_EQ(Commands(), (QList<quint8>{101, 51, 102}));
    EXPECT_TRUE(FState->playing.isEmpty());
    EXPECT_EQ(texts(), QStringList{}) << texts().join(QLatin1Char('|')).toStdString();
}

// Where a command can still meet the link held by another (nothing in the window holds back
// what runs then), it is not sent and the message says that another command still runs, never
// that the device cannot be reached.
TEST_F(DirectCommands, ACommandRefusedWhileAnotherRunsSaysSoAndSendsNothing)
{
    OpenWithDevice();
    const QString busy =
        QStringLiteral("\nCihaz başka bir işlemi sürdürüyor; o bitince yeniden deneyin.");
    struct Case
    {
        const char* button;
        QString message;
    };
    const QList<Case> cases = {
        // The presence check is what is refused here.
        {"Btn_PauseSound", QStringLiteral("İşlem başlatılamadı!") + busy},
        {"Btn_StopSound", QStringLiteral("İşlem başlatılamadı!") + busy},
        // No check: the command itself is refused.
        {"ImageButton_Role_Tetikle", QStringLiteral("Amphi açılamadı!") + busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FMessages.clear();
        FDevice->clearLog();
        // The communication object is marked busy only around the click. The refusal therefore
        // comes from the held link, and the cases that follow start free.
        FForm->DeviceLib().Haberlesme()->Mesgul = true;
        Click(c.button);
        FForm->DeviceLib().Haberlesme()->Mesgul = false;
        EXPECT_EQ(texts(), QStringList{c.message}) << texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(PanelsEnabled());
    }
    // No frame reached the device in any case, and the pause and relay states are unchanged.
    EXPECT_TRUE(FDevice->received().isEmpty());
    EXPECT_FALSE(FForm->Komutlar()->Duraklatildi());
    EXPECT_FALSE(FForm->Komutlar()->Role_Acik());
}

TEST_F(DirectCommands, PausingAnAbsentDeviceSaysSoAndKeepsTheButton)
{
    OpenWithDevice();
    // The device stops listening and drops its connections, so the pause cannot reach it.
    FDevice->stopListening();
    FDevice->closeConnections();
    Click("Btn_PauseSound");
    EXPECT_EQ(texts(), QStringList{QStringLiteral(
                           "Cihaz ile bağlantı kurulamıyor!\nCihaza bağlanılamadı.")});
    // The tooltip still offers "Duraklat", and the window is not marked paused.
    EXPECT_EQ(Button("Btn_PauseSound")->toolTip(), QStringLiteral("   Duraklat   "));
    EXPECT_FALSE(FForm->Komutlar()->Duraklatildi());
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(DirectCommands, StopChecksThenStopsAndLeavesThePauseButton)
{
    OpenWithDevice();
    FState->playing = "a.snd";
    Click("Btn_PauseSound");
    FDevice->clearLog();
    // Stop after a pause sends 51 and 102, and the window stays marked paused.
    Click("Btn_StopSound");
    EXPECT_EQ(Commands(), (QList<quint8>{51, 102}));
    EXPECT_TRUE(FState->playing.isEmpty());
    EXPECT_TRUE(FForm->Komutlar()->Duraklatildi());
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(DirectCommands, TheSoundSwitchSilencesWithoutStoringAndRestoresTheSlidersLevel)
{
    OpenWithDevice(300);
    QSlider* slider = FForm->TrackBar_SoundLevel();
    TImageButton* sound = Button("Btn_Get_Sound");
    // The slider's position converts back to the 300 the data was prepared with.
    ASSERT_EQ(FForm->ConvertToSoundLevel(slider->value()), 300);

    Click("Btn_Get_Sound");
    ASSERT_EQ(Commands(), (QList<quint8>{51, 105}));
    // Silencing sends a level of four zero bytes and disables the slider.
    EXPECT_EQ(FDevice->received().last().data, QByteArray(4, '\0'));
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(sound->toolTip(), QStringLiteral("   Sesi Aç   "));

    // The level the slider showed before goes back, stored by the device and the database.
    FDevice->clearLog();
    Click("Btn_Get_Sound");
    // Switching back sends 106, and the device, the label and the database all hold 300 again.
    ASSERT_EQ(Commands(), (QList<quint8>{51, 106}));
    EXPECT_EQ(FState->soundLevel, 300u);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(sound->toolTip(), QStringLiteral("   Sesi Kapat   "));
    EXPECT_EQ(FForm->Label_Ses_Seviyesi()->text(), QStringLiteral("300"));
    // Read through a freshly opened database, so the stored level is what actually reached it.
    TVeritabani db;
    db.Open();
    TList<TDevicesLib::TDeviceInfo> devices;
    db.Load_DevicesList(devices);
    ASSERT_EQ(devices.Count(), 1);
    EXPECT_EQ(devices[0]->Sound_Level, 300);
    EXPECT_TRUE(FMessages.isEmpty());

    // A refusal keeps the switch as it was and says so.
    FState->refuse(105);
    // With 105 refused, the slider stays enabled and the switch stays on sound.
    Click("Btn_Get_Sound");
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_FALSE(FForm->Komutlar()->Ses_Kapali());
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].Metin.startsWith(QStringLiteral("Ses kapatılamadı!")));
}

TEST_F(DirectCommands, WithoutAConfiguredDeviceTheSoundSwitchDoesNothingAtAll)
{
    // No StartDevice here, so no device is configured: the click sends nothing and shows nothing.
    PrepareData({}, {});
    Open();
    Click("Btn_Get_Sound");
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_FALSE(FForm->Komutlar()->Ses_Kapali());
    EXPECT_TRUE(FForm->TrackBar_SoundLevel()->isEnabled());
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(DirectCommands, TheRelaySwitchesOnlyWhenTheDeviceDidAndSaysWhyItFailed)
{
    OpenWithDevice();
    struct Case
    {
        const char* what;
        bool refused;
        QByteArray sent;
        bool on;
        const char* message;
    };
    // The cases run in order on one relay state, and the refused switch-off starts from the on
    // state the second case left. A refused case keeps the previous state. Code 7, given to
    // refuse, appears in the message, and the data byte is 1 to switch on and 0 to switch off.
    const QList<Case> cases = {
        {"switching on refused", true, "\x01", false,
         "Amphi açılamadı!\nCihaz komutu reddetti (kod 7)."},
        {"switched on", false, "\x01", true, ""},
        {"switching off refused", true, QByteArray(1, '\0'), true,
         "Amphi kapatılamadı!\nCihaz komutu reddetti (kod 7)."},
        {"switched off", false, QByteArray(1, '\0'), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FDevice->clearLog();
        FMessages.clear();
        // Each case sets 114 refused or allowed, since a refusal stays until it is allowed.
        if (c.refused)
            FState->refuse(114, 7);
        else
            FState->allow(114);
        Click("ImageButton_Role_Tetikle");
        // No presence check: the one command goes out at once.
        ASSERT_EQ(Commands(), QList<quint8>{114});
        EXPECT_EQ(FDevice->received().last().data, c.sent);
        EXPECT_EQ(FState->relay, c.on);
        // Both the device's relay and the window's flag follow what the device did.
        EXPECT_EQ(FForm->Komutlar()->Role_Acik(), c.on);
        EXPECT_EQ(texts(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
}

// --- the time service ------------------------------------------------------------------------

TEST_F(DirectCommands, TheTimeServiceFlagFollowsOnlyWhatTheHelperDid)
{
    PrepareData({}, {});
    Open();
    // The menu entry is found by object name and starts out enabled and unchecked.
    QAction* item = FForm->findChild<QAction*>(QStringLiteral("MenuItem_Time_Service"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    ASSERT_FALSE(item->isChecked());

    struct Case
    {
        const char* what;
        int toolCode;
        QStringList calls;
        QList<bool> flags;
        QStringList messages;
    };
    // In the first case the helper succeeds, so two clicks turn the flag on and then off, with
    // set-ntp true and then false. In the second, timedatectl exits 1 and prints "Access denied",
    // so the flag stays off. Both clicks then ask for true again, and each gives the message with
    // the tool's words.
    const QList<Case> cases = {
        {"the helper succeeds", 0, {"[set-ntp][true]", "[set-ntp][false]"}, {true, false}, {}},
        {"the system refuses",
         1,
         {"[set-ntp][true]", "[set-ntp][true]"},
         {false, false},
         {"Otomatik saat güncelleme açılamadı!\nSaat eşitleme programının yanıtı: timedatectl "
          "ayarı değiştirmedi: Access denied",
          "Otomatik saat güncelleme açılamadı!\nSaat eşitleme programının yanıtı: timedatectl "
          "ayarı değiştirmedi: Access denied"}},
    };
    const QByteArray savedPath = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStandInFolder tools;
        // The folder holds a timedatectl that exits with the case's code, prints "Access denied"
        // and has its calls recorded.
        ASSERT_TRUE(tools.write(QStringLiteral("timedatectl"), c.toolCode,
                                QStringLiteral("Access denied")));
        // The stand-in comes first and the helper is found beside the program; the machine's
        // own setting is never reached.
        qputenv("PATH", (tools.path() + QLatin1Char(':') + qEnvironmentVariable("TUNESTRA_BIN_DIR"))
                            .toLocal8Bit());
        FMessages.clear();
        for (bool flag : c.flags) {
            ChooseFromFileMenu("MenuItem_Time_Service");
            // The busy cursor going off marks the end of the helper's run, and up to 60 s is
            // allowed for it.
            ASSERT_TRUE(WaitFor([&] { return !kEkran::Mesgul_Imleci_Acik(); }, 60000));
            // The flag is checked in three places: the menu entry, the model's settings and a
            // freshly opened database.
            EXPECT_EQ(item->isChecked(), flag);
            EXPECT_EQ(FModel->DB.Settings.Saat_Sunucu, flag);
            TVeritabani db;
            db.Open();
            EXPECT_EQ(db.Settings.Saat_Sunucu, flag);
        }
        qputenv("PATH", savedPath);
        // Each call is recorded as its arguments, each one in brackets.
        EXPECT_EQ(tools.calls(QStringLiteral("timedatectl")), c.calls);
        EXPECT_EQ(texts(), c.messages);
    }
}

TEST_F(DirectCommands, AMissingHelperLeavesTheFlagAndSaysWhy)
{
    PrepareData({}, {});
    Open();
    TStandInFolder empty;
    const QByteArray savedPath = qgetenv("PATH");
    // PATH holds only an empty folder, so Time_Sync cannot be found. The message says so with an
    // error icon, and the flag stays off.
    qputenv("PATH", empty.path().toLocal8Bit());
    ChooseFromFileMenu("MenuItem_Time_Service");
    ASSERT_TRUE(WaitFor([&] { return !kEkran::Mesgul_Imleci_Acik(); }, 60000));
    qputenv("PATH", savedPath);
    EXPECT_FALSE(FForm->findChild<QAction*>(QStringLiteral("MenuItem_Time_Service"))->isChecked());
    EXPECT_FALSE(FModel->DB.Settings.Saat_Sunucu);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Otomatik saat güncelleme açılamadı!\nSaat "
                                                  "eşitleme programı (Time_Sync) bulunamadı.")});
    EXPECT_EQ(FMessages.value(0).Ikon, QMessageBox::Critical);
}

TEST_F(DirectCommands, AFailingHelpersOwnWordsComeUnderATurkishMessage)
{
    PrepareData({}, {});
    Open();
    struct Case
    {
        const char* what;
        int code;
        const char* said;
        const char* message;
    };
    const QList<Case> cases = {
        {"in English", 1, "Failed to set NTP: Interactive authentication required.",
         "Otomatik saat güncelleme açılamadı!\nSaat eşitleme programının yanıtı: Failed to set "
         "NTP: Interactive authentication required."},
        {"saying nothing", 3, "",
         "Otomatik saat güncelleme açılamadı!\nSaat eşitleme programı 3 koduyla bitti."},
    };
    const QByteArray savedPath = qgetenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The helper itself is the stand-in, so what it prints is all the program gets.
        TStandInFolder tools;
        // Time_Sync itself exits with the case's code and prints the case's text.
        ASSERT_TRUE(tools.write(QStringLiteral("Time_Sync"), c.code, QString::fromUtf8(c.said)));
        qputenv("PATH", tools.path().toLocal8Bit());
        FMessages.clear();
        ChooseFromFileMenu("MenuItem_Time_Service");
        ASSERT_TRUE(WaitFor([&] { return !kEkran::Mesgul_Imleci_Acik(); }, 60000));
        qputenv("PATH", savedPath);
        // The program calls Time_Sync with these three arguments.
        EXPECT_EQ(tools.calls(QStringLiteral("Time_Sync")),
                  QStringList{QStringLiteral("[/install][/silent][/autostart]")});
        // The printed text follows "Saat eşitleme programının yanıtı:"; when nothing is printed,
        // the line gives the exit code instead.
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(
            FForm->findChild<QAction*>(QStringLiteral("MenuItem_Time_Service"))->isChecked());
        EXPECT_FALSE(FModel->DB.Settings.Saat_Sunucu);
    }
}
