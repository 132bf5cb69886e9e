/*
 * Drives the serial-port settings dialog TSerialFrm with Qt Test mouse clicks and key presses, and
 * checks both what it shows and what it writes back into a TComPort. Doldur gives a port
 * non-default values in every shown field and in two hidden ones, so a value read from the port
 * can be told apart from a default. Steps handed to Dialogda act on the dialog that the following
 * ShowSetupDialog call opens, and that call's result tells OK from Cancel. One test reads the
 * termios flags of an open line, and the last runs an inner test in a child process to see that a
 * failed step ends the dialog.
 */
#include "SerialFrmDialog.h"
#include "device/CPort.h"
#include "device/Pty_Cifti.h"
#include "device/widgets/CPortFrm.h"
#include "support/ChildRun.h"
#include "support/InnerTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <termios.h>

namespace {

// Collects the texts of all items of a combo box in index order, so a whole list can be compared
// with one EXPECT_EQ.
QStringList Ogeler(const QComboBox* c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i)
        items << c->itemText(i);
    return items;
}

// Collects the captions of a group's buttons in the order QButtonGroup::buttons returns them; the
// expected lists below depend on that order.
QStringList Baslik(const QButtonGroup* g)
{
    QStringList items;
    for (QAbstractButton* b : g->buttons())
        items << b->text();
    return items;
}

// A check box or radio button is clicked on its box, as the operator does.
void Tikla(QAbstractButton* b)
{
    // The point is 6 pixels from the left edge at half the height, e.g. (6, 10) for a
    // 20-pixel-high button, so the click lands on the indicator rather than on the caption.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

void Tikla(QButtonGroup* g, int id)
{
    // The id is the one the group registered for the button; the tests pass enum values cast to
    // int, such as int(TDTRFlowControl::dtrDisable).
    Tikla(g->button(id));
}

// A port with a value in every field the dialog shows, and some it does not.
void Doldur(TComPort& port)
{
    // ASSERT_TRUE inside a void helper returns only from Doldur on failure; the calling test goes
    // on with whatever was set so far.
    ASSERT_TRUE(port.SetPortNum(QStringLiteral("COM3")));
    port.SetBaudRate(TBaudRate::br19200);
    port.SetDataBits(TDataBits::dbSeven);
    port.SetStopBits(TStopBits::sbTwoStopBits);
    port.Parity().SetBits(TParityBits::prOdd);
    // The flow settings are gathered in a separate TComFlowControl and handed over whole; XonChar
    // and DSRSensitivity have no control in the dialog, so later tests use them to see that hidden
    // values survive OK.
    TComFlowControl f;
    f.SetOutDSRFlow(true);
    f.SetXonXoffIn(true);
    f.SetControlRTS(TRTSFlowControl::rtsToggle);
    f.SetControlDTR(TDTRFlowControl::dtrEnable);
    f.SetXonChar(0x05);
    f.SetDSRSensitivity(true);
    port.SetFlowControl(f);
}

TEST(SerialFrm, ShowsEveryListAndThePortsValues)
{
    TComPort port;
    Doldur(port);
    TSerialFrm frm;
    frm.Goster(port);

    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Communication Settings"));
    // Each list is compared in full and in order; Doldur's choices (COM3, 19200, 7, 2, Odd) must
    // then show up as the current items below.
    EXPECT_EQ(Ogeler(frm.ComboPort), QString("COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8").split(' '));
    EXPECT_EQ(Ogeler(frm.ComboBaudRate),
              QString("110 300 600 1200 2400 4800 9600 14400 19200 38400 56000 57600 115200 "
                      "128000 256000")
                  .split(' '));
    EXPECT_EQ(Ogeler(frm.ComboStopBits), QString("1 1.5 2").split(' '));
    EXPECT_EQ(Ogeler(frm.ComboDataBits), QString("5 6 7 8").split(' '));
    EXPECT_EQ(Ogeler(frm.ComboParity), QString("None Odd Even Mark Space").split(' '));
    EXPECT_EQ(Baslik(frm.RadioRTS), QString("Disable Enable Handshake Toggle").split(' '));
    EXPECT_EQ(Baslik(frm.RadioDTR), QString("Disable Enable Handshake").split(' '));
    EXPECT_EQ(frm.CheckCTS->text(), QStringLiteral("Cts output flow control"));
    EXPECT_EQ(frm.CheckDSR->text(), QStringLiteral("Dsr output flow control"));
    EXPECT_EQ(frm.CheckXonXoffOut->text(), QStringLiteral("Xon/Xoff output flow control"));
    EXPECT_EQ(frm.CheckXonXoffIn->text(), QStringLiteral("Xon/Xoff input flow control"));

    EXPECT_EQ(frm.ComboPort->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(frm.ComboBaudRate->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(frm.ComboDataBits->currentText(), QStringLiteral("7"));
    EXPECT_EQ(frm.ComboStopBits->currentText(), QStringLiteral("2"));
    EXPECT_EQ(frm.ComboParity->currentText(), QStringLiteral("Odd"));
    // Doldur set only DSR output and Xon/Xoff input, so the other two boxes must come up cleared.
    EXPECT_FALSE(frm.CheckCTS->isChecked());
    EXPECT_TRUE(frm.CheckDSR->isChecked());
    EXPECT_FALSE(frm.CheckXonXoffOut->isChecked());
    EXPECT_TRUE(frm.CheckXonXoffIn->isChecked());
    // checkedButton() is dereferenced here, so the test needs Goster to check one button in each
    // radio group.
    EXPECT_EQ(frm.RadioRTS->checkedButton()->text(), QStringLiteral("Toggle"));
    EXPECT_EQ(frm.RadioDTR->checkedButton()->text(), QStringLiteral("Enable"));
}

TEST(SerialFrm, PresetButtonsFillInTheirHandshakes)
{
    TComPort port;
    Doldur(port);
    TSerialFrm frm;
    frm.Goster(port);
    // The dialog is shown and waited on until exposed, so the mouse clicks below reach visible
    // widgets.
    frm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));

    // Renders the six handshake controls as one string: four 0/1 digits for CTS, DSR, Xon/Xoff out
    // and Xon/Xoff in, then the RTS and DTR captions, e.g. "1000 Handshake Disable" after RTS/CTS
    // from a cleared state.
    auto boxes = [&] {
        return QString("%1%2%3%4 %5 %6")
            .arg(int(frm.CheckCTS->isChecked()))
            .arg(int(frm.CheckDSR->isChecked()))
            .arg(int(frm.CheckXonXoffOut->isChecked()))
            .arg(int(frm.CheckXonXoffIn->isChecked()))
            .arg(frm.RadioRTS->checkedButton()->text(), frm.RadioDTR->checkedButton()->text());
    };
    QTest::mouseClick(frm.ButtonClearAll, Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringLiteral("0000 Disable Disable"));
    // The presets add to what is already set rather than replacing it: each later step keeps the
    // boxes of the earlier ones, and only Clear All resets all six.
    QTest::mouseClick(frm.ButtonRtsCts, Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringLiteral("1000 Handshake Disable"));
    QTest::mouseClick(frm.ButtonDtrDsr, Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringLiteral("1100 Handshake Handshake"));
    QTest::mouseClick(frm.ButtonXonXoff, Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringLiteral("1111 Handshake Handshake"));
    QTest::mouseClick(frm.ButtonClearAll, Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringLiteral("0000 Disable Disable"));
    // None of the preset buttons closes the dialog.
    EXPECT_TRUE(frm.isVisible());
}

TEST(SerialFrm, OkSetsTheChosenValuesAndKeepsWhatItDoesNotShow)
{
    TComPort port;
    Doldur(port);
    Dialogda([](TSerialFrm* d) {
        // Each Down moves one item on from Doldur's values, since the combos open on the port's
        // current settings.
        QTest::keyClick(d->ComboPort, Qt::Key_Down);     // COM4
        QTest::keyClick(d->ComboBaudRate, Qt::Key_Down); // 38400
        QTest::keyClick(d->ComboDataBits, Qt::Key_Down); // 8
        QTest::keyClick(d->ComboStopBits, Qt::Key_Up);   // 1: no 1.5 with 8 data bits
        // The second Up, already on the first item, keeps 1.
        QTest::keyClick(d->ComboStopBits, Qt::Key_Up);   // 1
        // End jumps to the last parity item.
        QTest::keyClick(d->ComboParity, Qt::Key_End);    // Space
        // The RTS/CTS preset ticks CTS and sets RTS to Handshake but leaves Doldur's DSR output
        // ticked, as OutDSRFlow shows below; the click that follows clears Xon/Xoff input.
        QTest::mouseClick(d->ButtonRtsCts, Qt::LeftButton);
        Tikla(d->CheckXonXoffIn);
        Tikla(d->RadioDTR, int(TDTRFlowControl::dtrDisable));
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    // OK makes ShowSetupDialog return true and write the choices into port.
    EXPECT_TRUE(ShowSetupDialog(port));

    EXPECT_EQ(port.PortNum(), QStringLiteral("COM4"));
    EXPECT_EQ(port.BaudRate(), TBaudRate::br38400);
    EXPECT_EQ(port.DataBits(), TDataBits::dbEight);
    EXPECT_EQ(port.StopBits(), TStopBits::sbOneStopBit);
    EXPECT_EQ(port.Parity().Bits(), TParityBits::prSpace);
    const TComFlowControl& f = port.FlowControl();
    EXPECT_TRUE(f.OutCTSFlow());
    EXPECT_TRUE(f.OutDSRFlow());
    EXPECT_FALSE(f.XonXoffOut());
    EXPECT_FALSE(f.XonXoffIn());
    EXPECT_EQ(f.ControlRTS(), TRTSFlowControl::rtsHandshake);
    EXPECT_EQ(f.ControlDTR(), TDTRFlowControl::dtrDisable);
    // XonChar and DSRSensitivity come through unchanged because the dialog has no control for
    // them.
    EXPECT_EQ(f.XonChar(), 0x05);
    EXPECT_TRUE(f.DSRSensitivity());
    // The written flow settings point back to the port that holds them.
    EXPECT_EQ(f.ComPort(), &port);
}

TEST(SerialFrm, CancelChangesNothing)
{
    TComPort port;
    Doldur(port);
    // A second port filled the same way serves as the reference, since port itself is what the
    // dialog may change.
    TComPort before;
    Doldur(before);
    Dialogda([](TSerialFrm* d) {
        QTest::keyClick(d->ComboBaudRate, Qt::Key_Home);
        QTest::keyClick(d->ComboParity, Qt::Key_Home);
        QTest::mouseClick(d->ButtonClearAll, Qt::LeftButton);
        QTest::mouseClick(d->ButtonCancel, Qt::LeftButton);
    });
    // Cancel makes ShowSetupDialog return false, and every field must match the reference, with
    // parity and flow compared through operator==.
    EXPECT_FALSE(ShowSetupDialog(port));

    EXPECT_EQ(port.PortNum(), before.PortNum());
    EXPECT_EQ(port.BaudRate(), before.BaudRate());
    EXPECT_EQ(port.DataBits(), before.DataBits());
    EXPECT_EQ(port.StopBits(), before.StopBits());
    EXPECT_TRUE(port.Parity() == before.Parity());
    EXPECT_TRUE(port.FlowControl() == before.FlowControl());
}

TEST(SerialFrm, ANameOutsideTheListIsShownAndKept)
{
    TComPort port;
    // The name is not one of COM1 to COM8; the dialog must still show it as the current text, and
    // OK must write it back unchanged.
    ASSERT_TRUE(port.SetPortNum(QStringLiteral("/dev/ttyUSB1")));
    Dialogda([](TSerialFrm* d) {
        EXPECT_EQ(d->ComboPort->currentText(), QStringLiteral("/dev/ttyUSB1"));
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowSetupDialog(port));
    EXPECT_EQ(port.PortNum(), QStringLiteral("/dev/ttyUSB1"));
}

// The stop bits chosen in the dialog reach an open line at once, like every
// other value the dialog sets.
TEST(SerialFrm, OkAppliesToAnOpenLine)
{
    Pty_Cifti line;
    ASSERT_TRUE(line.ok());
    TComPort port;
    ASSERT_TRUE(port.SetPortNum(line.a));
    // Open returns 0 when the line opened; only then is there a handle whose terminal attributes
    // can be read.
    ASSERT_EQ(port.Open(), 0);
    Dialogda([](TSerialFrm* d) {
        QTest::keyClick(d->ComboStopBits, Qt::Key_Down); // 2
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    EXPECT_TRUE(ShowSetupDialog(port));
    EXPECT_EQ(port.StopBits(), TStopBits::sbTwoStopBits);
    ASSERT_TRUE(port.Connected());
    termios t{};
    // tcgetattr reads back the terminal settings of the open handle; CSTOPB set in c_cflag means
    // two stop bits, so the choice reached the line itself and not only the port's fields.
    ASSERT_EQ(::tcgetattr(port.Handle(), &t), 0);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
}

// Inner half of the next test, in a process of its own: a step fails while
// the dialog is up, before the step that would close it.
TUNESTRA_INNER_TEST(SerialFrmInner, AStepFailsWithTheDialogOpen)
{
    TComPort port;
    ASSERT_TRUE(port.SetPortNum(QStringLiteral("COM3")));
    Dialogda([](TSerialFrm* d) {
        // The port holds COM3, so this ASSERT_EQ fails and returns from the step at once; the OK
        // click never happens and the dialog stays up.
        ASSERT_EQ(d->ComboPort->currentText(), QStringLiteral("COM4")) << "failing on purpose";
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    // The outer test expects this call to come back false, printed as "cancelled".
    const bool accepted = ShowSetupDialog(port);
    std::printf("the dialog ended %s\n", accepted ? "accepted" : "cancelled");
    // Flushed so the line reaches the parent's output even though the process ends soon after a
    // failed test.
    std::fflush(stdout);
}

// Names the inner test together with the outer test that starts it; the value is handed to
// run.Arguments when the child is started.
const QString kStepFails = WrappedInnerTests("SerialFrmInner.AStepFailsWithTheDialogOpen",
                                             {"SerialFrm.AFailedStepEndsTheDialogAndFailsAtOnce"});

// A failed step fails its test and the dialog's loop ends with it: the test
// goes on to its end instead of holding the dialog open until the run's
// time-out.
TEST(SerialFrm, AFailedStepEndsTheDialogAndFailsAtOnce)
{
    const TInnerRun run;
    QProcess child;
    // Standard output and error arrive as one stream, so the single readAll below sees the failure
    // message and the printed line together.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same test program, started with the arguments for the inner run.
    child.start(QCoreApplication::applicationFilePath(), run.Arguments(kStepFails));
    // Only a dialog left open keeps the inner run from ending.
    const bool ended = child.waitForFinished(120000);
    const QString out = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << "the inner run still holds the dialog open:\n" << out.toStdString();
    // Its report has the one inner test run and failed.
    const ::testing::AssertionResult passed =
        run.Passed(child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1, out);
    EXPECT_FALSE(passed);
    // The report must name exit code 1, 0 of 1 tests passed, and the inner test as the failed one.
    EXPECT_NE(std::string(passed.message())
                  .find("ended with code 1 and passed 0 of 1 tests; failed: "
                        "[SerialFrmInner.AStepFailsWithTheDialogOpen]"),
              std::string::npos)
        << passed.message();
    // All three texts must appear in the child's output: the step's own message, a line about the
    // still-open dialog, and the line printed after ShowSetupDialog returned.
    for (const char* seen :
         {"failing on purpose", "the settings dialog still open", "the dialog ended cancelled"})
        EXPECT_TRUE(out.contains(QLatin1String(seen))) << seen << " in\n" << out.toStdString();
}

} // namespace
