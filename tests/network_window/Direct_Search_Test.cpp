// "IP ile Doğrudan Ara" on loopback: the test device answers at 127.0.0.1 only, so 127.0.0.2 is
// an address where nobody answers, while the list still shows the device found before.

#include "controls/KvnListView.h"
#include "netdevice_sim/NetDevice_Sim.h"
#include "network_tool/Test_Ports.h"
#include "network_window/Form_Network_Main.h"
#include "support/Input.h"
#include "utility/widgets/kMesaj.h"

#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Calls Painted each time one of Widgets paints: what the overlay shows then is what the
// operator sees, however fast or slow the machine is.
class TPaintWatch : public QObject
{
public:
    TPaintWatch(const QList<QWidget*>& Widgets, std::function<void()> Painted)
        : FPainted(std::move(Painted))
    {
        for (QWidget* W : Widgets) {
            FWidgets << W;
            W->installEventFilter(this);
        }
    }
    ~TPaintWatch() override
    {
        for (const QPointer<QWidget>& W : FWidgets)
            if (W)
                W->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::Paint)
            FPainted();
        return false;
    }

private:
    QList<QPointer<QWidget>> FWidgets;
    std::function<void()> FPainted;
};

class DirectSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = kMesaj::Gosterici_Ayarla([this](const kMesaj::TMesaj& M) {
            FMessages << M;
            return QMessageBox::Ok;
        });
        const quint16 first = Free_Port_Pair();
        const quint16 second = Free_Port_Pair();
        ASSERT_NE(first, 0);
        ASSERT_NE(second, 0);
        FDevice = std::make_unique<sim::NetDeviceSim>(
            QList<quint16>{quint16(first + 1), quint16(second + 1)},
            QHostAddress(QHostAddress::LocalHost));
        ASSERT_TRUE(FDevice->Is_Listening());
        FDevice->Config.IP = QByteArray::fromHex("7F000001");
        FForm = std::make_unique<TFormNetworkMain>(nullptr, Loopback_Settings(first, second));
        FForm->Kapanis_Bekleme_Ms = 0;
        QSignalSpy shown(FForm.get(), &TFormNetworkMain::Arama_Bitti);
        FForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
        FForm->activateWindow();
        // Every showing starts a search of its own over the adapters.
        ASSERT_TRUE(shown.count() > 0 || shown.wait(30000));
        FMessages.clear();
    }
    void TearDown() override
    {
        FForm.reset();
        kMesaj::Gosterici_Ayarla(FSaved);
    }

    // What the overlay showed at one moment of a search.
    struct Sample
    {
        QString Text;
        int Maximum = -1;
        bool Bar = false;
    };

    // The operator chooses "Dosya" -> "IP ile Doğrudan Ara", types Address and presses Enter;
    // returns what the overlay showed while the search ran.
    QList<Sample> Search(const QString& Address)
    {
        QList<Sample> seen;
        auto* overlay = FForm->findChild<QWidget*>(QStringLiteral("Panel_Layer"));
        auto* text = FForm->findChild<QLabel*>(QStringLiteral("Panel_Mesaj"));
        auto* bar = FForm->findChild<QProgressBar*>(QStringLiteral("Gosterge"));
        EXPECT_TRUE(overlay && text && bar);
        if (!overlay || !text || !bar)
            return seen;
        // The address query opens once the menu has closed; the operator answers it then.
        // Meanwhile and afterwards the overlay is looked at as the search goes, and each time
        // its caption or bar paints.
        const auto look = [&] {
            if (overlay->isVisible())
                seen << Sample{text->isVisible() ? text->text() : QString(), bar->maximum(),
                               bar->isVisible()};
        };
        const TPaintWatch painted({text, bar}, look);
        QElapsedTimer waited;
        waited.start();
        bool answered = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!answered) {
                auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                if (d && d->isVisible()) {
                    answered = true;
                    auto* e = d->findChild<QLineEdit*>();
                    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(e, Address);
                    QTest::keyClick(e, Qt::Key_Return);
                } else if (waited.elapsed() > 20000) {
                    answered = true;
                    ADD_FAILURE() << "the address query did not open";
                }
                return;
            }
            look();
        });
        watch.start(5);
        QSignalSpy done(FForm.get(), &TFormNetworkMain::Arama_Bitti);
        EXPECT_TRUE(input::ChooseFromMenuBar(FForm->findChild<QMenuBar*>(), QStringLiteral("Dosya"),
                                             QStringLiteral("IP ile Doğrudan Ara")));
        EXPECT_TRUE(done.count() > 0 || done.wait(30000));
        return seen;
    }

    std::unique_ptr<sim::NetDeviceSim> FDevice;
    std::unique_ptr<TFormNetworkMain> FForm;
    kMesaj::TGosterici FSaved;
    QList<kMesaj::TMesaj> FMessages;
};

} // namespace

TEST_F(DirectSearch, AnAddressThatAnswersIsAddedAndOneNobodyUsesIsReportedAfterAVisibleWait)
{
    Search(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.value(0).Metin.toStdString();
    ASSERT_EQ(FForm->Board_List()->Count(), 1);

    const QList<Sample> seen = Search(QStringLiteral("127.0.0.2"));
    // While it waits, the bar runs as a busy bar (no end to stand at) under the address awaited.
    bool waiting = false;
    for (const Sample& s : seen)
        waiting =
            waiting ||
            (s.Maximum == 0 &&
             s.Text == QStringLiteral("\"127.0.0.2\"   adresindeki cihazın yanıtı bekleniyor..."));
    EXPECT_TRUE(waiting) << seen.size();
    // The list keeps the device found before, and the operator is told that nobody answered.
    EXPECT_EQ(FForm->Board_List()->Count(), 1);
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_EQ(FMessages[0].Metin, QStringLiteral("Cihaz bulunamadı!\n\"127.0.0.2\" adresinden "
                                                 "hiçbir cihaz yanıt vermedi."));
    EXPECT_EQ(FMessages[0].Ikon, QMessageBox::Warning);
    EXPECT_TRUE(FForm->Board_List()->isEnabled());
    EXPECT_EQ(FForm->findChild<QProgressBar*>(QStringLiteral("Gosterge"))->maximum(), 100);
}

TEST_F(DirectSearch, TheWaitEndsWithoutABarThatStillReadsAsWaiting)
{
    // One address that answers and one where nobody does: either way, from its showing until
    // after the answer is in or the time is up, the waiting caption never stands over a bar
    // that has an end.
    for (const QString& address : {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}) {
        SCOPED_TRACE(address.toStdString());
        const QString waitingText =
            QStringLiteral("\"%1\"   adresindeki cihazın yanıtı bekleniyor...").arg(address);
        const QList<Sample> seen = Search(address);
        int waiting = 0, overFullBar = 0, withoutBar = 0;
        for (const Sample& s : seen)
            if (s.Text == waitingText) {
                ++waiting;
                overFullBar += s.Bar && s.Maximum != 0;
                withoutBar += !s.Bar;
            }
        EXPECT_GT(waiting, 0) << seen.size();
        EXPECT_EQ(overFullBar, 0) << "times the waiting caption stood over a bar with an end";
        EXPECT_EQ(withoutBar, 0) << "times the waiting caption stood without its bar";
        EXPECT_FALSE(FForm->findChild<QWidget*>(QStringLiteral("Panel_Layer"))->isVisible());
    }
    EXPECT_EQ(FMessages.size(), 1);
}
