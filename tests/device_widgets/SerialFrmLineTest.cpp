#include "SerialFrmDialog.h"
#include "device/CPort.h"
#include "device/Pty_Cifti.h"
#include "device/widgets/CPortFrm.h"
#include "support/Input.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <termios.h>

namespace {

bool Ayni(const TComAyarlari& a, const TComAyarlari& b)
{
    return a.PortNum == b.PortNum && a.BaudRate == b.BaudRate && a.DataBits == b.DataBits &&
           a.StopBits == b.StopBits && a.Parity == b.Parity && a.FlowControl == b.FlowControl;
}

// An open line, as a pseudo terminal: it takes no parity, also when other
// settings change with it.
class SerialFrmLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.ok()) << "socat made no pty pair";
        ASSERT_TRUE(port.SetPortNum(line.a));
        port.SetBaudRate(TBaudRate::br19200);
        ASSERT_EQ(port.Open(), 0);
        before = port.Ayarlar();
        line_before = ayarlar();
    }

    termios ayarlar() const
    {
        termios t{};
        EXPECT_EQ(::tcgetattr(port.Handle(), &t), 0);
        return t;
    }

    // Even parity and the DTR line on: the line refuses the first, so neither
    // may be set.
    static void Refused_Choice(TSerialFrm* d)
    {
        ASSERT_TRUE(input::Choose(d->ComboParity, QStringLiteral("Even")));
        ASSERT_TRUE(input::Tick(d->RadioDTR->button(int(TDTRFlowControl::dtrEnable))));
        ASSERT_EQ(d->RadioDTR->checkedId(), int(TDTRFlowControl::dtrEnable));
        ASSERT_TRUE(input::Click(d->ButtonOK));
        QApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        Explained(d);
    }

    // The first line says that nothing changed, the next one why.
    static void Explained(TSerialFrm* d)
    {
        ASSERT_TRUE(d->LabelHata->isVisible());
        const QStringList lines = d->LabelHata->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << d->LabelHata->text().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Port bu ayarları almadı; hiçbir şey değişmedi."));
        EXPECT_EQ(lines[1], QStringLiteral("Eşlik: Even istendi, hat None aldı (kod 7: "
                                           "SetCommState fonksiyonu başarısız)"));
    }

    void Unchanged()
    {
        EXPECT_TRUE(Ayni(port.Ayarlar(), before));
        ASSERT_TRUE(port.Connected());
        const termios t = ayarlar();
        EXPECT_EQ(t.c_cflag, line_before.c_cflag);
        EXPECT_EQ(t.c_iflag, line_before.c_iflag);
        EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
    }

    Pty_Cifti line;
    TComPort port;
    TComAyarlari before;
    termios line_before{};
};

TEST_F(SerialFrmLine, ARefusedValueIsExplainedAndCancelLeavesThePortAsItWas)
{
    bool checked = false;
    Dialogda([&](TSerialFrm* d) {
        Refused_Choice(d);
        Unchanged();
        checked = true;
        ASSERT_TRUE(input::Click(d->ButtonCancel));
    });
    EXPECT_FALSE(ShowSetupDialog(port));
    EXPECT_TRUE(checked);
    Unchanged();

    // The port still opens, with its old settings.
    port.Close();
    ASSERT_EQ(port.Open(), 0);
    const termios t = ayarlar();
    EXPECT_EQ(::cfgetospeed(&t), speed_t(B19200));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), 0u);
    EXPECT_TRUE(Ayni(port.Ayarlar(), before));
}

// The line takes a new speed and drops the parity that came with it; the
// line would have kept the speed without parity, and the port would not have
// opened again with what it stored.
TEST_F(SerialFrmLine, ANewSpeedWithEvenParityIsRefusedWithWhyAndTheDialogStaysOpen)
{
    bool checked = false;
    Dialogda([&](TSerialFrm* d) {
        ASSERT_TRUE(input::Choose(d->ComboBaudRate, QStringLiteral("57600")));
        ASSERT_TRUE(input::Choose(d->ComboParity, QStringLiteral("Even")));
        ASSERT_TRUE(input::Click(d->ButtonOK));
        QApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        Explained(d);
        Unchanged();
        checked = true;
        ASSERT_TRUE(input::Click(d->ButtonCancel));
    });
    EXPECT_FALSE(ShowSetupDialog(port));
    EXPECT_TRUE(checked);
    Unchanged();
    port.Close();
    EXPECT_EQ(port.Open(), 0) << port.Ayar_Hatasi().toStdString();
    EXPECT_TRUE(Ayni(port.Ayarlar(), before));
}

TEST_F(SerialFrmLine, AfterARefusalAValueTheLineTakesGoesThroughWithTheRest)
{
    Dialogda([](TSerialFrm* d) {
        Refused_Choice(d);
        ASSERT_TRUE(input::Choose(d->ComboParity, QStringLiteral("None")));
        ASSERT_TRUE(input::Choose(d->ComboStopBits, QStringLiteral("2")));
        ASSERT_TRUE(input::Click(d->ButtonOK));
    });
    EXPECT_TRUE(ShowSetupDialog(port));
    EXPECT_EQ(port.Parity().Bits(), TParityBits::prNone);
    EXPECT_EQ(port.StopBits(), TStopBits::sbTwoStopBits);
    EXPECT_EQ(port.FlowControl().ControlDTR(), TDTRFlowControl::dtrEnable);
    EXPECT_TRUE(ayarlar().c_cflag & CSTOPB);
}

// One and a half stop bits are offered only with five data bits: the keys
// pass over them otherwise, and leaving five data bits takes two stop bits.
TEST(SerialFrm, OneAndAHalfStopBitsOnlyWithFiveDataBits)
{
    TComPort port;
    Dialogda([](TSerialFrm* d) {
        EXPECT_EQ(d->ComboDataBits->currentText(), QStringLiteral("8"));
        EXPECT_EQ(d->ComboStopBits->currentText(), QStringLiteral("1"));
        QTest::keyClick(d->ComboStopBits, Qt::Key_Down);
        EXPECT_EQ(d->ComboStopBits->currentText(), QStringLiteral("2"));
        QTest::keyClick(d->ComboStopBits, Qt::Key_Up);
        EXPECT_EQ(d->ComboStopBits->currentText(), QStringLiteral("1"));

        ASSERT_TRUE(input::Choose(d->ComboDataBits, QStringLiteral("5")));
        QTest::keyClick(d->ComboStopBits, Qt::Key_Down);
        EXPECT_EQ(d->ComboStopBits->currentText(), QStringLiteral("1.5"));
        ASSERT_TRUE(input::Choose(d->ComboDataBits, QStringLiteral("6")));
        EXPECT_EQ(d->ComboStopBits->currentText(), QStringLiteral("2"));

        ASSERT_TRUE(input::Choose(d->ComboDataBits, QStringLiteral("5")));
        ASSERT_TRUE(input::Choose(d->ComboStopBits, QStringLiteral("1.5")));
        ASSERT_TRUE(input::Click(d->ButtonOK));
    });
    EXPECT_TRUE(ShowSetupDialog(port));
    EXPECT_EQ(port.DataBits(), TDataBits::dbFive);
    EXPECT_EQ(port.StopBits(), TStopBits::sbOne5StopBits);
}

} // namespace
