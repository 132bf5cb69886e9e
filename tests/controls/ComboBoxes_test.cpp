/*
 * Tests two combo boxes. For TMyComboBox: only operator selections are reported, through OnSelect
 * and then OnSelected, and OnSelected carries the prior index. SetValue picks an item only on an
 * exact match. For TKvnComboBox: matching ignores blanks and Turkish letter case, an automatic
 * item holds unknown text, read-only and wheel switches are honoured, and templates are saved to
 * and loaded from the Sablonlar section of an ini file. items lists the entries so they can be
 * compared in one check.
 */
#include "EditTestSupport.h"
#include "controls/KvnComboBox.h"
#include "controls/MyComboBox.h"
#include "support/Input.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

QStringList items(const QComboBox& C)
{
    QStringList r;
    for (int i = 0; i < C.count(); ++i)
        r << C.itemText(i);
    return r;
}

TEST(MyComboBox, ReportsOperatorSelectionsWithThePriorItem)
{
    EditWindow w;
    auto* c = w.Add(new TMyComboBox);
    c->addItems({"0", "1", "2", "3", "4", "5"});
    c->setCurrentIndex(2);
    // Loaded records index 2 as the prior item. Each Down key then reports the index it left: 2,
    // 3, then 4.
    c->Loaded();
    QStringList log;
    c->OnSelect = [&](QObject* s) {
        EXPECT_EQ(s, c);
        log << QStringLiteral("select");
    };
    c->OnSelected = [&](QObject*, int prior) { log << QStringLiteral("prior %1").arg(prior); };
    ASSERT_TRUE(w.Show(c));
    QTest::keyClick(c, Qt::Key_Down);
    QTest::keyClick(c, Qt::Key_Down);
    QTest::keyClick(c, Qt::Key_Down);
    EXPECT_EQ(c->currentIndex(), 5);
    EXPECT_EQ(log, (QStringList{"select", "prior 2", "select", "prior 3", "select", "prior 4"}));
    log.clear();
    c->setCurrentIndex(1);
    // The prior index tracks only operator changes, so the Up key below reports 5, the last
    // operator choice, not 1.
    EXPECT_TRUE(log.isEmpty()) << "a selection by code is not reported";
    QTest::keyClick(c, Qt::Key_Up);
    EXPECT_EQ(log, (QStringList{"select", "prior 5"}));
}

TEST(MyComboBox, AFreshListInAShownWindowReportsAClickedItemWithTheItemShownFirst)
{
    EditWindow w;
    auto* c = w.Add(new TMyComboBox);
    c->addItems({"Zil", "Marş", "Anons", "Müzik"});
    c->setCurrentIndex(1);
    QStringList log;
    c->OnSelected = [&](QObject*, int prior) { log << QStringLiteral("prior %1").arg(prior); };
    ASSERT_TRUE(w.Show(c));
    // A change by code leaves the prior index at 1, the item shown first, and that is what the
    // click on Müzik reports.
    c->SetValue(QStringLiteral("Anons")); // by code: the prior item stays the one first shown

    ASSERT_TRUE(input::Choose(c, QStringLiteral("Müzik")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.isEmpty(); }, 5000));
    EXPECT_EQ(c->currentIndex(), 3);
    EXPECT_EQ(log, (QStringList{"prior 1"}));

    // The loading step has run; calling it now changes nothing.
    c->setCurrentIndex(0);
    c->Loaded();
    // Loaded has no effect after the first selection, so the prior index stays 3 even though index
    // 0 is now current.
    EXPECT_EQ(c->PriorItemIndex(), 3);
}

TEST(MyComboBox, SetValueSelectsOnlyAnExactItem)
{
    TMyComboBox c;
    c.addItems({"Ders", "Teneffüs"});
    c.setCurrentIndex(1);
    EXPECT_EQ(c.SetValue(QStringLiteral("ders")), -1);
    EXPECT_EQ(c.currentIndex(), 1);
    EXPECT_EQ(c.TextValue(), QStringLiteral("Teneffüs"));
    EXPECT_EQ(c.SetValue(QStringLiteral("Ders")), 0);
    EXPECT_EQ(c.currentIndex(), 0);
    // Loaded never ran and only code changed the selection, so there is no prior index.
    EXPECT_EQ(c.PriorItemIndex(), -1);
    // TextValue is exposed as a Qt property, so setting it by name selects the item.
    EXPECT_TRUE(c.setProperty("TextValue", QStringLiteral("Teneffüs")));
    EXPECT_EQ(c.currentIndex(), 1);
}

TEST(KvnComboBox, MatchesIgnoringBlanksAndTurkishCase)
{
    TKvnComboBox c;
    c.addItems({"Zil", "El Sıkışma", "İstiklal Marşı"});
    struct
    {
        const char* Text;
        int Index;
    } cases[] = {
        {"EL SIKIŞMA", 1},     {"ELSIKIŞMA", 1},       {"el sıkışma", 1},
        {" El\tSıkışma ", 1},  {"EL SİKİŞMA", -1}, // dotted capitals are another letter
        {"istiklal marşı", 2}, {"ISTIKLAL MARŞI", -1}, {"Zi", -1},
    };
    for (const auto& m : cases)
        EXPECT_EQ(c.MatchIndex(QString::fromUtf8(m.Text)), m.Index) << m.Text;
    // A matching text selects the stored item, and Text returns the item's own spelling.
    c.setText(QStringLiteral("EL SIKIŞMA"));
    EXPECT_EQ(c.currentIndex(), 1);
    EXPECT_EQ(c.Text(), QStringLiteral("El Sıkışma"));
}

TEST(KvnComboBox, AutomaticItemIsReplacedNotAdded)
{
    TKvnComboBox c;
    c.addItems({"9600", "19200"});
    // With the automatic item on, an unknown text takes one extra entry: 57600 replaces 38400
    // instead of being added. A known text only moves the selection, and the extra entry stays.
    c.AutomaticText()->setEnabled(true);
    c.setText(QStringLiteral("38400"));
    c.setText(QStringLiteral("57600"));
    EXPECT_EQ(items(c), (QStringList{"9600", "19200", "57600"}));
    EXPECT_EQ(c.currentIndex(), 2);
    c.setText(QStringLiteral("9600"));
    EXPECT_EQ(c.currentIndex(), 0);
    EXPECT_EQ(items(c).size(), 3);

    // An item appended after the automatic one moves it back to the end.
    c.addItem(QStringLiteral("115200"));
    // The old automatic entry 57600 is dropped and the new text goes after 115200, at the end.
    c.setText(QStringLiteral("230400"));
    EXPECT_EQ(items(c), (QStringList{"9600", "19200", "115200", "230400"}));

    // Items removed by code never leave a stale index behind.
    c.clear();
    c.addItems({"a", "b"});
    c.setText(QStringLiteral("c"));
    EXPECT_EQ(items(c), (QStringList{"a", "b", "c"}));

    TKvnComboBox p;
    p.addItems({"a", "b"});
    p.AutomaticText()->setEnabled(true);
    // Position 0 puts the automatic entry first; any negative position reads back as -1.
    p.AutomaticText()->setPosition(0);
    p.setText(QStringLiteral("x"));
    p.setText(QStringLiteral("y"));
    EXPECT_EQ(items(p), (QStringList{"y", "a", "b"}));
    p.AutomaticText()->setPosition(-5);
    EXPECT_EQ(p.AutomaticText()->Position(), -1);
}

TEST(KvnComboBox, WithoutAutomaticAnUnknownTextChangesNothing)
{
    TKvnComboBox c;
    c.addItems({"Açık", "Kapalı"});
    c.setCurrentIndex(1);
    // Without the automatic item an unknown text adds no entry and does not become the shown text.
    c.setText(QStringLiteral("Yarım"));
    EXPECT_EQ(items(c).size(), 2);
    EXPECT_NE(c.Text(), QStringLiteral("Yarım"));
}

TEST(KvnComboBox, ReadOnlyPassesKeysToTheWindowOnly)
{
    EditWindow w;
    auto* c = w.Add(new TKvnComboBox);
    c->addItems({"a", "b", "c"});
    c->setReadOnly(true);
    QList<int> downs;
    c->OnKeyDown = [&](QObject*, int& k, Qt::KeyboardModifiers) { downs << k; };
    ASSERT_TRUE(w.Show(c));
    QTest::keyClick(c, Qt::Key_Down);
    QTest::keyClick(c, Qt::Key_C);
    EXPECT_EQ(c->currentIndex(), 0);
    // Read-only: both keys reach OnKeyDown, but neither moves the selection.
    EXPECT_EQ(downs, (QList<int>{Qt::Key_Down, Qt::Key_C}));
    c->setReadOnly(false);
    QTest::keyClick(c, Qt::Key_Down);
    EXPECT_EQ(c->currentIndex(), 1);
}

TEST(KvnComboBox, WheelOffKeepsTheSelectionOfAClosedList)
{
    EditWindow w;
    auto* c = w.Add(new TKvnComboBox);
    c->addItems({"a", "b", "c"});
    int wheels = 0;
    c->OnMouseWheel = [&](QObject*, Qt::KeyboardModifiers, int, QPoint, bool&) { ++wheels; };
    ASSERT_TRUE(w.Show(c));
    auto wheel = [&] {
        const QPointF at(c->width() / 2, c->height() / 2);
        QWheelEvent e(at, c->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c, &e);
    };
    c->setMouseWheel(false);
    wheel();
    EXPECT_EQ(c->currentIndex(), 0);
    c->setMouseWheel(true);
    wheel();
    EXPECT_EQ(c->currentIndex(), 1);
    // OnMouseWheel sees both wheel turns; only the one with the wheel switched on changes the
    // item.
    EXPECT_EQ(wheels, 2);
}

TEST(KvnComboBox, TemplatesSurviveSaveAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Sablon.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Sections around Sablonlar and three stored keys let the test see that other sections
        // survive a save and that surplus keys go.
        f.write("[Diger]\r\nk=v\r\n[Sablonlar]\r\ns0000=00\r\ns0001=00\r\ns0002=00\r\n[Son]\r\nx="
                "1\r\n");
    }
    TKvnComboBox c;
    // A blank name is ignored. A name equal to an earlier one except for case replaces that
    // template: the item keeps "Sabah Zili", but its stored name becomes "SABAH ZİLİ" with the new
    // lines.
    c.Add_Sablon(QStringLiteral("Sabah Zili"), QStringList{"08:30", "Öğrenci"});
    c.Add_Sablon(QStringLiteral("  "), QStringList{"ignored"});
    c.Add_Sablon(QStringLiteral("Öğle"), {});
    c.addItem(QStringLiteral("Şablonsuz"));
    c.Add_Sablon(QStringLiteral("SABAH ZİLİ"), QStringList{"09:00"});
    EXPECT_EQ(items(c), (QStringList{"Sabah Zili", "Öğle", "Şablonsuz"}));
    EXPECT_EQ(*c.Get_Sablon(0), (QStringList{"SABAH ZİLİ", "09:00"}));
    // Index 2 is Şablonsuz, which has no template, and index 7 is past the end; both give an empty
    // optional.
    EXPECT_FALSE(c.Get_Sablon(2).has_value());
    EXPECT_FALSE(c.Get_Sablon(7).has_value());
    c.setCurrentIndex(1);
    // -1 stands for the current item. Öğle has no lines, so only its name comes back.
    EXPECT_EQ(*c.Get_Sablon(-1), QStringList{"Öğle"});
    ASSERT_TRUE(c.Save_Sablon(file));

    TKvnComboBox back;
    QStringList captions{"old"};
    // Load_Sablon replaces the items and overwrites the caption list with their names. Şablonsuz
    // had no template, so it was not saved.
    ASSERT_TRUE(back.Load_Sablon(file, &captions));
    EXPECT_EQ(items(back), (QStringList{"SABAH ZİLİ", "Öğle"}))
        << "an item without lines is dropped";
    EXPECT_EQ(captions, items(back));
    EXPECT_EQ(*back.Get_Sablon(0), (QStringList{"SABAH ZİLİ", "09:00"}));

    // The other sections are kept, and a smaller list leaves no old keys behind.
    back.Remove(QStringLiteral("sabah zili"));
    ASSERT_TRUE(back.Save_Sablon(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    EXPECT_TRUE(stored.startsWith("[Diger]\r\nk=v\r\n[Sablonlar]\r\ns0000="));
    EXPECT_FALSE(stored.contains("s0001"));
    EXPECT_TRUE(stored.endsWith("[Son]\r\nx=1\r\n"));
    TKvnComboBox again;
    ASSERT_TRUE(again.Load_Sablon(file));
    EXPECT_EQ(items(again), QStringList{"Öğle"});
    // A missing file makes Load_Sablon return false.
    EXPECT_FALSE(again.Load_Sablon(dir.filePath(QStringLiteral("missing.ini"))));
}

} // namespace
