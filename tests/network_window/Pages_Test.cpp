// The configuration pages, the device list's layout and the tool's message
// boxes against the test network device between two network namespaces the
// test makes (the window runs in-process, offscreen, in the tool's one, driven
// by mouse and keys; the outer test reads what every device took), and the
// tool's small dialogs on their own.

#include "controls/KGrid.h"
#include "controls/KvnListView.h"
#include "controls/Number_Edit.h"
#include "netdevice_sim/Sim_Records.h"
#include "network_tool/Network_Device.h"
#include "network_window/Form_Network_Main.h"
#include "network_window/Network_Araci.h"
#include "network_window/Network_Dialoglari.h"
#include "support/Input.h"
#include "support/NetNamespaces.h"
#include "support/TempHome.h"
#include "utility/kZaman.h"
#include "utility/widgets/kMesaj.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char kInner[] = "TUNESTRA_PAGES_INNER";

bool Inner()
{
    return qEnvironmentVariableIsSet(kInner);
}

// A device whose field holds a value its control has no item for, and how a
// device reads that field out of a write.
struct TOutside
{
    const char* Mac;
    const char* Setting;
    const char* Field;
    const char* Control; // the control that shows the field, if any
    const char* Shown;   // what it shows ("" for no item)
    quint32 Reported;
    std::function<quint32(const sim::ConverterWrite&)> Written;
};

const TOutside kOutside[] = {
    {"0010710000B1", "baud=460800", "baud rate", "Combo_Baudrate", "460800", 460800,
     [](const sim::ConverterWrite& w) { return w.Baudrate; }},
    {"0010710000B2", "parity=4", "parity", "Combo_Parity", "", 4,
     [](const sim::ConverterWrite& w) { return quint32(w.Parity); }},
    {"0010710000B3", "data=9", "data bits", "Combo_Data_Bits", "", 9,
     [](const sim::ConverterWrite& w) { return quint32(w.Data_Bits); }},
    {"0010710000B4", "stop=2", "stop bits", "Combo_Stop_Bits", "", 2,
     [](const sim::ConverterWrite& w) { return quint32(w.Stop_Bits); }},
    {"0010710000B5", "dtr=3", "DTR", "Combo_DTR", "", 3,
     [](const sim::ConverterWrite& w) { return quint32(quint8(w.Flow.at(0))); }},
    {"0010710000B6", "rts=7", "RTS", "Combo_RTS", "", 7,
     [](const sim::ConverterWrite& w) { return quint32(quint8(w.Flow.at(3))); }},
    {"0010710000B7", "method=5", "method", "Combo_Metod", "", 5,
     [](const sim::ConverterWrite& w) { return quint32(w.Method); }},
    {"0010710000B8", "period=45", "update period", "Combo_NTP_Update_Time", "1 dakika", 45,
     [](const sim::ConverterWrite& w) { return w.NTP_Request; }},
    // A model without analog input: the box shows nothing ticked.
    {"0010710000B9", "model=17,adc=1", "analog lines of a model without analog input", nullptr,
     nullptr, 1, [](const sim::ConverterWrite& w) { return quint32(w.ADC_Lines); }},
    // A line the list has no item for: its first item stands in.
    {"0010710000BA", "model=2,adc=4", "analog line outside the list", "Combo_Gonderim_Hatti",
     "Tümü", 4, [](const sim::ConverterWrite& w) { return quint32(w.ADC_Lines); }},
};

// A device whose period the operator chooses, a client and a server with
// their own close times, the widest rows of the list, and one that never
// acknowledges a write.
const char kChosen[] = "0010710000C1";
const char kClient[] = "0010710000C2";
const char kServer[] = "0010710000C3";
const char kNoAck[] = "0010710000C5";

QStringList Devices()
{
    QStringList d;
    int ip = 0x10;
    const auto tag = [&ip](const QString& Mac, const QString& More) {
        return QStringLiteral("tag=<GetC801>,len=500,model=17,mac=%1,ip=0AC800%2,%3")
            .arg(Mac)
            .arg(ip++, 2, 16, QLatin1Char('0'))
            .arg(More);
    };
    for (const TOutside& o : kOutside)
        d << tag(QString::fromLatin1(o.Mac), QString::fromLatin1(o.Setting));
    d << tag(QString::fromLatin1(kChosen), QStringLiteral("period=45"))
      << tag(QString::fromLatin1(kClient), QStringLiteral("mode=1,close=111"))
      << tag(QString::fromLatin1(kServer), QStringLiteral("close=222"))
      << tag(QStringLiteral("0020170008A1"), QStringLiteral("name=Konferans Salonu"))
      << tag(QString::fromLatin1(kNoAck), QStringLiteral("fault=no-ack"))
      << QStringLiteral("kind=fifo,mac=0010710000C4,ip=0AC80030,name=Koridor Zil Ust,model=150");
    return d;
}

// The last configuration record each device took, by its MAC (the first six
// bytes of a record address the device).
QMap<QByteArray, sim::ConverterWrite> Writes(const QStringList& Log)
{
    QMap<QByteArray, sim::ConverterWrite> w;
    for (const QString& l : Log) {
        const qsizetype at = l.indexOf(QStringLiteral("SetConf "));
        if (at < 0)
            continue;
        const QByteArray record = QByteArray::fromHex(l.mid(at + 8).toLatin1());
        w[record.left(6)] = sim::Parse_Converter_Write(record, 0);
    }
    return w;
}

} // namespace

// ---------------------------------------------------------------------------
// Outside: namespaces, devices and what they took
// ---------------------------------------------------------------------------

TEST(NetworkPages, WhatTheOperatorDidNotTouchGoesBackAsItWasRead)
{
    if (Inner())
        GTEST_SKIP() << "runs from outside the namespaces";
    TNetNamespaces ns;
    if (!ns.Skip.isEmpty())
        GTEST_SKIP() << ns.Skip.toStdString();
    ASSERT_TRUE(ns.Start_Devices(Devices())) << ns.Device_Error.toStdString();
    QString log;
    EXPECT_EQ(ns.Run_In_Tool_NS(QCoreApplication::applicationFilePath(),
                                {QStringLiteral("--gtest_filter=PagesInner*")},
                                {{QString::fromLatin1(kInner), QStringLiteral("1")}}, &log),
              0)
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("[  FAILED  ]"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("[  SKIPPED ]"))) << log.toStdString();
    const QStringList device = ns.Device_Log();
    const QMap<QByteArray, sim::ConverterWrite> w = Writes(device);

    for (const TOutside& o : kOutside) {
        SCOPED_TRACE(o.Field);
        const QByteArray mac = QByteArray::fromHex(o.Mac);
        ASSERT_TRUE(w.contains(mac)) << device.join('\n').toStdString();
        EXPECT_EQ(w[mac].Listen_Port, 5002);
        EXPECT_EQ(o.Written(w[mac]), o.Reported);
    }
    // The operator's own choice goes out.
    ASSERT_TRUE(w.contains(QByteArray::fromHex(kChosen)));
    EXPECT_EQ(w[QByteArray::fromHex(kChosen)].NTP_Request, 5u);
    // Each device keeps its own close time, whichever was shown before it.
    ASSERT_TRUE(w.contains(QByteArray::fromHex(kServer)));
    EXPECT_EQ(w[QByteArray::fromHex(kServer)].Close_Seconds, 222);
    ASSERT_TRUE(w.contains(QByteArray::fromHex(kClient)));
    EXPECT_EQ(w[QByteArray::fromHex(kClient)].Close_Seconds, 111);
    // The address change was turned down at its confirmation.
    EXPECT_FALSE(device.join('\n').contains(QStringLiteral("SetIP")));
}

// ---------------------------------------------------------------------------
// Inside the tool's namespace
// ---------------------------------------------------------------------------

class PagesInner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Inner())
            GTEST_SKIP() << "runs inside the namespaces the NetworkPages test makes";
        FSaved = kMesaj::Gosterici_Ayarla([this](const kMesaj::TMesaj& m) {
            Messages << m;
            return QMessageBox::Ok;
        });
        Arac = std::make_unique<TNetworkAraci>();
        W = &Arac->Form();
        W->Kapanis_Bekleme_Ms = 0;
        QSignalSpy done(W, &TFormNetworkMain::Arama_Bitti);
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W));
        W->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W));
        ASSERT_TRUE(done.count() > 0 || done.wait(60000));
        ASSERT_EQ(W->Board_List()->Count(), Devices().size());
    }

    void TearDown() override
    {
        W = nullptr;
        Arac.reset();
        if (Inner())
            kMesaj::Gosterici_Ayarla(FSaved);
    }

    template <typename T> T* Find(const QString& Name) const
    {
        T* c = W->findChild<T*>(Name);
        EXPECT_NE(c, nullptr) << Name.toStdString();
        return c;
    }

    ::testing::AssertionResult Select(const char* Mac)
    {
        const QString text = Bytes_To_MAC_Str(QByteArray::fromHex(Mac));
        TKvnListView* list = W->Board_List();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->text(1) == text) {
                list->scrollToItem(list->Items(i));
                return input::ClickRow(list, i);
            }
        return ::testing::AssertionFailure() << "no device " << Mac << " in the list";
    }

    ::testing::AssertionResult Tab(int Index)
    {
        auto* tabs = Find<QTabWidget>(QStringLiteral("PageControl1"));
        return input::Click(tabs->tabBar(), tabs->tabBar()->tabRect(Index).center());
    }

    // Types another port into "Port No" and presses "Cihaza Yaz".
    void Edit_Port_And_Write()
    {
        EXPECT_TRUE(Tab(0));
        EXPECT_TRUE(input::TypeInto(W->Dinleme_Portu(), QStringLiteral("5002")));
        EXPECT_TRUE(input::Click(Find<QToolButton>(QStringLiteral("Btn_Gonder"))));
    }

    QStringList Texts() const
    {
        QStringList r;
        for (const kMesaj::TMesaj& m : Messages)
            r << m.Metin;
        return r;
    }

    std::unique_ptr<TNetworkAraci> Arac;
    TFormNetworkMain* W = nullptr;
    QList<kMesaj::TMesaj> Messages;
    kMesaj::TGosterici FSaved;
};

TEST_F(PagesInner, ValuesOutsideAListAreShownAsTheyCanBeAndWrittenBack)
{
    for (const TOutside& o : kOutside) {
        SCOPED_TRACE(o.Field);
        ASSERT_TRUE(Select(o.Mac));
        if (o.Control) {
            EXPECT_EQ(Find<QComboBox>(QString::fromLatin1(o.Control))->currentText(),
                      QString::fromUtf8(o.Shown));
        }
        Edit_Port_And_Write();
        EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
        Messages.clear();
    }
}

TEST_F(PagesInner, APeriodTheOperatorChoosesIsWritten)
{
    ASSERT_TRUE(Select(kChosen));
    ASSERT_TRUE(Tab(3));
    ASSERT_TRUE(input::Choose(Find<QComboBox>(QStringLiteral("Combo_NTP_Update_Time")),
                              QStringLiteral("5 dakika")));
    Edit_Port_And_Write();
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
}

TEST_F(PagesInner, EveryDeviceShowsAndKeepsItsOwnCloseTime)
{
    // The client is shown first: showing makes it a server, as every device
    // the pages show becomes.
    auto* close = Find<TNumberEdit>(QStringLiteral("Edit_TCP_Client_Veri_Bitti_Suresi"));
    ASSERT_TRUE(Select(kClient));
    EXPECT_EQ(close->Value(), 111);
    ASSERT_TRUE(Select(kServer));
    EXPECT_EQ(close->Value(), 222);
    Edit_Port_And_Write();
    ASSERT_TRUE(Select(kClient));
    EXPECT_EQ(close->Value(), 111);
    Edit_Port_And_Write();
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('\n').toStdString();
}

TEST_F(PagesInner, ListColumnsAndTheDaylightGridShowAllTheyHoldAtTheFirstSize)
{
    TKvnListView* list = W->Board_List();
    const QFontMetrics fm = list->fontMetrics();
    const int icon = list->iconSize().isValid()
                         ? list->iconSize().width()
                         : list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    for (int col = 0; col < list->columnCount(); ++col) {
        SCOPED_TRACE(list->headerItem()->text(col).toStdString());
        int need = list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(col));
        for (int row = 0; row < list->Count(); ++row) {
            QTreeWidgetItem* item = list->Items(row);
            int w = fm.horizontalAdvance(item->text(col));
            if (!item->icon(col).isNull())
                w += icon;
            if (col == 0 && list->rootIsDecorated())
                w += list->indentation();
            need = qMax(need, w);
        }
        EXPECT_GE(list->columnWidth(col), need);
    }
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_LE(list->header()->length(), list->viewport()->width());

    ASSERT_TRUE(Tab(3));
    auto* grid = Find<TKGrid>(QStringLiteral("Grid_Daylight"));
    ASSERT_TRUE(grid->isVisible());
    const QFontMetrics gm = grid->fontMetrics();
    auto widest = [&gm](const QStringList& Texts) {
        int w = 0;
        for (const QString& t : Texts)
            w = qMax(w, gm.horizontalAdvance(t));
        return w;
    };
    QStringList months{QStringLiteral("Ay")}, days{QStringLiteral("Gün")};
    for (int m = 1; m <= 12; ++m)
        months << kZaman::MonthName(m, false);
    for (int w = 0; w <= 6; ++w)
        for (int n = 1; n <= 4; ++n)
            days << DaylightSavingDayToStr(w * 10 + n);
    EXPECT_GE(grid->ColWidths(0),
              widest({QStringLiteral("İleri Alma Zamanı"), QStringLiteral("Geri Alma Zamanı")}));
    EXPECT_GE(grid->ColWidths(1), widest(months));
    EXPECT_GE(grid->ColWidths(2), widest(days));
    EXPECT_GE(grid->ColWidths(3), widest({QStringLiteral("Saat"), QStringLiteral("00:00")}));
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    // The last column, "Saat", ends inside the grid.
    const int last = grid->horizontalHeader()->count() - 1;
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last),
              grid->viewport()->width());
}

// The tool's boxes as the operator sees them.
class PagesInnerBoxes : public PagesInner
{
protected:
    void SetUp() override
    {
        PagesInner::SetUp();
        if (Inner())
            kMesaj::Gosterici_Ayarla({});
    }

    // Runs Step on the next modal dialog of type T once it is up.
    template <typename T> void Next(std::function<void(T*)> Step)
    {
        auto* poll = new QTimer(W);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, Step] {
            auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            Step(d);
        });
        poll->start(5);
    }

    TTempHome FHome; // no stored service code: the built-in one counts
};

TEST_F(PagesInnerBoxes, MessageAndConfirmationBoxesCarryTheToolsCaption)
{
    ASSERT_EQ(W->windowTitle(), QStringLiteral("Cihaz Ayarları"));
    // A write the device never acknowledges ends with a message.
    QString caption;
    Next<QMessageBox>([&caption](QMessageBox* b) {
        caption = b->windowTitle();
        EXPECT_TRUE(input::Click(b->button(QMessageBox::Ok)));
    });
    ASSERT_TRUE(Select(kNoAck));
    Edit_Port_And_Write();
    EXPECT_EQ(caption, W->windowTitle());

    // The address change of every device, in service mode, asks first; "No"
    // sends nothing.
    QTest::keyClicks(W->Board_List(), QStringLiteral("TN25"));
    QTest::keyClick(W->Board_List(), Qt::Key_Return);
    ASSERT_TRUE(W->Servis_Modu());
    caption.clear();
    Next<QInputDialog>(
        [](QInputDialog* d) { QTest::keyClick(d->findChild<QLineEdit*>(), Qt::Key_Return); });
    Next<QMessageBox>([&caption](QMessageBox* b) {
        caption = b->windowTitle();
        EXPECT_TRUE(input::Click(b->button(QMessageBox::No)));
    });
    QMenuBar* bar = W->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* dosya = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QStringLiteral("Dosya"))
            dosya = a;
    ASSERT_NE(dosya, nullptr);
    ASSERT_TRUE(input::Click(bar, bar->actionGeometry(dosya).center()));
    ASSERT_TRUE(input::ClickMenuEntry(dosya->menu(), QStringLiteral("Cihaz Ayarları")));
    ASSERT_TRUE(input::ClickMenuEntry(W->findChild<QMenu*>(QStringLiteral("Menu_Cihaz_Ayarlari")),
                                      QStringLiteral("IP Değiştir")));
    EXPECT_EQ(caption, W->windowTitle());
}

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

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
