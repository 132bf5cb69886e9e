// The tool's script-path and device-password dialogs, driven by mouse and
// keys in-process.

#include "controls/KGrid.h"
#include "network_window/Network_Dialoglari.h"
#include "support/Input.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(ScriptPathDialog, ANameOfBlanksAndControlCharactersOnlyIsDropped)
{
    // The names: a tab; a tab, a blank, CR and LF; a unit separator and a
    // blank. Each would go out as an empty name and vanish at the next OK.
    TFormNetworkParametreIslemleri dlg;
    dlg.Yukle(QStringLiteral("api/kayit?%09=a&%09%20%0D%0A=b&%1F%20=c&no=5"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_EQ(dlg.Grid_Params->Get_Cell(1, 1), QStringLiteral("\t"));
    ASSERT_TRUE(input::Click(dlg.Btn_Tamam));
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.Script_Name(), QStringLiteral("api/kayit?no=5"));
}

class PasswordDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dlg));
        Dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg));
        QApplication::clipboard()->setText(QStringLiteral("a b\tçd\u00a0e"));
        ASSERT_TRUE(input::Click(Dlg.Edit_Device_Password));
    }

    TFormDevicePassword Dlg;
};

TEST_F(PasswordDialog, APasteWithCtrlVTakesOnlyWhatCanBeTyped)
{
    QTest::keyClick(Dlg.Edit_Device_Password, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Dlg.Edit_Device_Password->text(), QStringLiteral("abde"));
}

TEST_F(PasswordDialog, APasteFromTheContextMenuTakesOnlyWhatCanBeTyped)
{
    QTest::keyClicks(Dlg.Edit_Device_Password, QStringLiteral("x"));
    QLineEdit* e = Dlg.Edit_Device_Password;
    ASSERT_TRUE(input::RightClick(e, e->rect().center()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QStringLiteral("&Paste")))
            paste = a;
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(input::Click(menu, menu->actionGeometry(paste).center()));
    EXPECT_EQ(e->text(), QStringLiteral("xabde"));
    Dlg.Edit_Device_Password->insert(QStringLiteral(" \u015f!"));
    EXPECT_EQ(e->text(), QStringLiteral("xabde!"));
    // The typed password is what is packed.
    ASSERT_TRUE(input::Click(Dlg.Btn_Ok));
    EXPECT_EQ(Dlg.Sifre_Sayisi(), QString::number(0x7861626465210000ULL));
}
