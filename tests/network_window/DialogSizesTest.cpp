// Every window of the network tool: the tool window on each of its pages (the firmware page
// among them) and its dialogs. Each edit and combo box is
// shown whole, one line of its font high and wide enough for its text, and Qt has nothing to
// warn about.

#include "support/DialogSizes.h"

#include "network_tool/Test_Ports.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"
#include "network_window/Network_Dialoglari.h"
#include "utility/widgets/kMesaj.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

class NetworkDialogSizes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = kMesaj::Gosterici_Ayarla([](const kMesaj::TMesaj&) { return QMessageBox::Ok; });
    }
    void TearDown() override { kMesaj::Gosterici_Ayarla(FSaved); }

    kMesaj::TGosterici FSaved;
};

TEST_F(NetworkDialogSizes, TheToolWindowShowsEveryEditWholeOnEveryPage)
{
    // The tool searches loopback on free ports, where nothing answers: its pages show their
    // fields empty or at their defaults.
    const quint16 first = Free_Port_Pair();
    const quint16 second = Free_Port_Pair();
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    TNetworkSettings s = Loopback_Settings(first, second);

    sizes::WarningRecorder warnings;
    TNetworkAraci tool(nullptr, s);
    tool.Form().Kapanis_Bekleme_Ms = 0;
    QSignalSpy done(&tool.Form(), &TFormNetworkMain::Arama_Bitti);
    tool.Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool.Form()));
    ASSERT_TRUE(done.count() > 0 || done.wait(30000));
    QApplication::processEvents();
    sizes::Keep(&tool.Form(), "network-tool");

    EXPECT_EQ(sizes::Text(sizes::Problems(&tool.Form())), "");
    EXPECT_EQ(sizes::Text(warnings.Warnings()), "");
}

TEST_F(NetworkDialogSizes, EveryDialogOfTheToolShowsEveryEditWhole)
{
    sizes::CheckDialogs({
        {"about", [] { return std::make_unique<TFormNetworkHakkinda>(); }},
        {"parameters",
         [] {
             auto d = std::make_unique<TFormNetworkParametreIslemleri>();
             d->Yukle(QStringLiteral("api/kayit?no=5&ad=Koridor"));
             return d;
         }},
        {"device password", [] { return std::make_unique<TFormDevicePassword>(); }},
    });
}

} // namespace
