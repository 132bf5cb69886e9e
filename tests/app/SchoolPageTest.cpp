/*
 * Checks the school-bell page of the main form through real mouse and key events on its day list
 * and grids. After each step the test compares the week stored in the database byte for byte with
 * a week built from local Day and Melody values. The helpers be, block, melodyBytes, dayBytes and
 * weekBytes rebuild the stored layout, so each test states its expected week as plain data.
 * PrepareWeek runs before Open so the page starts from the prepared week, and StoredWeek reads the
 * stored bytes back afterwards. The tests also cover cutting, pasting and clearing whole days, and
 * sending the week to the test device.
 */
#include "AppFixture.h"
#include "HiddenPageInput.h"
#include "app/Form_Main.h"
#include "app/pages/Okul_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "controls/KGrid.h"
#include "controls/KvnListView.h"
#include "data/widgets/Main_Class.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

using namespace app_test;

namespace {

// The stored school week written out by hand from its layout: a block is a 4-byte big-endian
// length and its bytes, integers are big-endian, a time is 8 bytes and -1 when empty.
QByteArray be(quint64 v, int width)
{
    // Writes v into width bytes, most significant byte first, shifting right by 8 per byte. For
    // example, be(0x0102, 4) gives 00 00 01 02. Bits above width*8 are dropped, so -1 cast to
    // quint64 gives width bytes of 0xFF.
    QByteArray out(width, '\0');
    for (int i = width - 1; i >= 0; --i, v >>= 8)
        out[i] = char(v & 0xFF);
    return out;
}

QByteArray block(const QByteArray& bytes)
{
    // The size prefix is always 4 bytes, so an empty array becomes a block of four zero bytes and
    // nothing more.
    return be(quint64(bytes.size()), 4) + bytes;
}

struct Melody
{
    QByteArray name;
    // A default Melody is the empty form: an empty name block and three 8-byte fields of -1.
    qint64 start = -1, playing = -1, length = -1;
};

QByteArray melodyBytes(const Melody& m)
{
    // The name block comes first, then start, playing and length, 8 bytes each, in the order the
    // stored layout uses. For example, {"a.snd", 0, 600, 600} takes 4+5 bytes for the name and 24
    // for the times.
    return block(m.name) + be(quint64(m.start), 8) + be(quint64(m.playing), 8) +
           be(quint64(m.length), 8);
}

struct Day
{
    bool checked = false;
    Melody student, teacher, exit;
    QList<Melody> special; // the rest of the 20 are empty
    // Keyed by (lesson, bell). Any pair not in the map is written as -1.
    QMap<QPair<int, int>, qint64> bells;
};

QByteArray dayBytes(const Day& d)
{
    QByteArray special;
    // There are always 20 special slots. value(i) gives a default, empty Melody past the end of
    // the list, so a day with one special melody still writes 20 blocks.
    for (int i = 0; i < 20; ++i)
        special += block(melodyBytes(d.special.value(i)));
    QByteArray bells;
    // 18 lessons times 3 bells gives 54 times, written lesson by lesson: (1,1), (1,2), (1,3),
    // (2,1), and so on.
    for (int lesson = 1; lesson <= 18; ++lesson)
        for (int bell = 1; bell <= 3; ++bell)
            bells += be(quint64(d.bells.value({lesson, bell}, -1)), 8);
    // A day is one checked byte, then the student, teacher and exit melodies, the special set and
    // the bell set, each wrapped in its own block. The special and bell sets are blocks around
    // their inner blocks.
    return QByteArray(1, d.checked ? '\1' : '\0') + block(melodyBytes(d.student)) +
           block(melodyBytes(d.teacher)) + block(melodyBytes(d.exit)) + block(special) +
           block(bells);
}

QByteArray weekBytes(const QList<Day>& days)
{
    QByteArray out;
    // There are always seven days, Monday first. value(i) fills missing days with a default Day,
    // so weekBytes({monday, tuesday}) means the other five are unticked and empty.
    for (int i = 0; i < 7; ++i)
        out += block(dayBytes(days.value(i)));
    return out;
}

constexpr qint64 hm(int h, int m)
{
    // Seconds since midnight; hm(8, 30) is 30600.
    return h * 3600 + m * 60;
}

class SchoolPage : public AppFixture
{
protected:
    // Unticks all seven days before Fill runs, so only the days Fill ticks are on. The tests call
    // this before Open, so the page loads this week.
    static void PrepareWeek(const std::function<void(TVeritabani::TTimeListSchool&)>& Fill)
    {
        TVeritabani db;
        db.Open();
        TVeritabani::TTimeListSchool week;
        for (int d = 1; d <= 7; ++d)
            week.Get_Day(d).Checked = false;
        Fill(week);
        db.Save_TimeListScholl(week);
    }

    // Reads the raw Time_List_Buffer column of the Okul table. weekBytes is compared against these
    // bytes.
    static QByteArray StoredWeek()
    {
        TVeritabani db;
        db.Open();
        auto q = db.CreateQuery(QStringLiteral("SELECT Time_List_Buffer FROM Okul;"));
        q->Open();
        return q->FieldByName(QStringLiteral("Time_List_Buffer")).AsBytes();
    }

    // A failed activation is a fatal failure of this helper only, so the calling test carries on.
    void Open()
    {
        AppFixture::Open();
        FPage = FForm->Okul_Sayfasi();
        FDays = FPage->ListView_Gunler_Okul();
        FForm->Gizli_Sayfayi_Goster(FPage);
        ASSERT_TRUE(MakeActive(FForm.get()));
    }

    // Days are 1-based here and rows are 0-based. The wait on Timer_Program_Oku_Okul is needed
    // because the grids only switch to the new day once that timer has stopped.
    void SelectDay(int Day)
    {
        ClickRow(FDays, Day - 1);
        // The grids follow the day list after a short delay.
        ASSERT_TRUE(WaitFor([this] { return !FPage->Timer_Program_Oku_Okul()->isActive(); }));
        ASSERT_EQ(FDays->ItemIndex(), Day - 1);
    }

    static void ClickCell(TKGrid* Grid, int Col, int Row)
    {
        // Clicks the centre of the cell rectangle in viewport coordinates. processEvents lets the
        // grid handle the click before the next step.
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Grid->CellRect(Col, Row).center());
        QApplication::processEvents();
    }

    // Types into a cell the way the operator does: the first key opens the editor, the rest go
    // to it, Enter closes it.
    static void TypeInto(TKGrid* Grid, int Col, int Row, const QString& Keys)
    {
        ClickCell(Grid, Col, Row);
        for (QChar c : Keys) {
            // After the first key the cell editor holds focus, so each key goes to the focused
            // widget. The grid is the fallback while nothing has focus. Only Latin-1 characters
            // survive toLatin1.
            QWidget* target = QApplication::focusWidget();
            QTest::keyClick(target ? target : Grid, c.toLatin1());
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }

    // Opens a song cell's pick list with F2, steps down Steps times and takes the song with Enter.
    static void PickSong(TKGrid* Grid, int Row, int Steps)
    {
        // Column 1 is the song column in both the melody grid and the special grid.
        ClickCell(Grid, 1, Row);
        QTest::keyClick(Grid, Qt::Key_F2);
        QApplication::processEvents();
        // F2 must have opened a combo-box editor with focus; otherwise the helper fails here.
        auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_TRUE(combo);
        for (int i = 0; i < Steps; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Return);
        QApplication::processEvents();
        // Enter must have taken the song and closed the editor.
        ASSERT_FALSE(Grid->InEditMode());
    }

    // Sends keys to the day list. The default Ctrl modifier makes Keys(Qt::Key_V) a Ctrl+V.
    void Keys(int Key, Qt::KeyboardModifiers Mods = Qt::ControlModifier)
    {
        QTest::keyClick(FDays, Qt::Key(Key), Mods);
        QApplication::processEvents();
    }

    // Column 0 is skipped; the cells of columns 1 and onward are collected in order.
    Lines Row(TKGrid* Grid, int R) const
    {
        QStringList out;
        for (int c = 1; c < Grid->ColCount(); ++c)
            out << Grid->Get_Cell(c, R);
        return out;
    }

    TOkulSayfasi* FPage = nullptr;
    TKvnListView* FDays = nullptr;
};

// Song lengths are in seconds: 600 shows as 00:10:00 and 3725 as 01:02:05.
const QList<Song> kCard = {{"a.snd", 600}, {"b.snd", 75}, {"c.snd", 3725}};

} // namespace

TEST_F(SchoolPage, EditsInTheGridsAreStoredAtOnceInTheStoredForm)
{
    PrepareData(kCard, {});
    PrepareWeek([](TVeritabani::TTimeListSchool& w) {
        for (int d = 1; d <= 5; ++d)
            w.Get_Day(d).Checked = true;
        // Tuesday's bell at lesson 4, bell 3 shows that edits to Monday leave Tuesday's stored
        // bells alone.
        w.Get_Day(2).Ders_Zil_Saatleri.Saatler(4, 3) = hm(11, 50);
    });
    Open();
    // Monday to Friday start ticked and the weekend unticked, as PrepareWeek set them.
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(FDays->Checked(d), d < 5) << d;
    ASSERT_EQ(FDays->ItemIndex(), 0);
    EXPECT_EQ(FPage->Grid_TimeList_Melodiler()->GridCaptions().ColCaptions.Captions().value(2),
              QStringLiteral("Öğretmen Zili"));

    TKGrid* melodies = FPage->Grid_TimeList_Melodiler();
    TKGrid* special = FPage->Grid_TimeList_Ozel_Melodiler();
    PickSong(melodies, 1, 1); // a.snd for the student bell
    // Picking a song fills both the playing time and the length with its 600 seconds.
    EXPECT_EQ(Row(melodies, 1), (QStringList{"a.snd", "00:10:00", "00:10:00"}));
    PickSong(melodies, 3, 3); // c.snd for the exit bell
    EXPECT_EQ(Row(melodies, 3), (QStringList{"c.snd", "01:02:05", "01:02:05"}));
    // Column 2 is the playing time, so the exit bell now plays 30 of c.snd's 3725 seconds.
    TypeInto(melodies, 2, 3, QStringLiteral("000030")); // it plays half a minute
    // The pick list is indexed the same way as above: one step gave a.snd, two give b.snd and
    // three give c.snd.
    PickSong(special, 1, 2);
    // Column 2 of the special grid is the start time; "0815" becomes 08:15, stored as hm(8, 15).
    TypeInto(special, 2, 1, QStringLiteral("0815"));
    EXPECT_EQ(Row(special, 1), (QStringList{"b.snd", "08:15", "00:01:15", "00:01:15"}));
    // The first cell of the morning grid is lesson 1, bell 1.
    TypeInto(FPage->Grid_TimeList_Sabah(), 1, 1, QStringLiteral("0830"));
    // Row 1, column 2 of the afternoon grid lands on lesson 10, bell 2, as the expected bells
    // below show.
    TypeInto(FPage->Grid_TimeList_Oglen(), 2, 1, QStringLiteral("1305"));

    Day monday;
    monday.checked = true;
    // Picking a song sets start to 0, not -1.
    monday.student = {"a.snd", 0, 600, 600};
    monday.exit = {"c.snd", 0, 30, 3725};
    monday.special = {{"b.snd", hm(8, 15), 75, 75}};
    monday.bells = {{{1, 1}, hm(8, 30)}, {{10, 2}, hm(13, 5)}};
    Day tuesday;
    tuesday.checked = true;
    tuesday.bells = {{{4, 3}, hm(11, 50)}};
    // Wednesday to Friday are ticked but carry no values.
    Day ringing;
    ringing.checked = true;
    QList<Day> week = {monday, tuesday, ringing, ringing, ringing, Day(), Day()};
    // No save step was taken: every grid edit above is already in the stored week.
    EXPECT_EQ(StoredWeek(), weekBytes(week));

    // Ticking Saturday shows it and stores its box; unticking Monday does the same.
    ClickCheck(FDays, 5);
    // Ticking a box also selects that day, and Saturday's grids are empty.
    EXPECT_EQ(FDays->ItemIndex(), 5);
    EXPECT_TRUE(Row(melodies, 1).join(QString()).isEmpty());
    week[5].checked = true;
    EXPECT_EQ(StoredWeek(), weekBytes(week));
    ClickCheck(FDays, 0);
    // Unticking Monday selects it again. Its values stay and only its box changes in the stored
    // week.
    EXPECT_EQ(Row(melodies, 1), (QStringList{"a.snd", "00:10:00", "00:10:00"}));
    week[0].checked = false;
    EXPECT_EQ(StoredWeek(), weekBytes(week));

    // Taking the song away empties its times.
    ClickCell(melodies, 1, 1);
    QTest::keyClick(melodies, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(Row(melodies, 1), (QStringList{"", "", ""}));
    // Delete resets the whole student melody, including start, which goes back to -1 from 0.
    week[0].student = Melody();
    EXPECT_EQ(StoredWeek(), weekBytes(week));
    // No message box was raised during any of the steps.
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SchoolPage, CutPasteAndClearMoveWholeDays)
{
    PrepareData(kCard, {});
    PrepareWeek([](TVeritabani::TTimeListSchool& w) {
        w.Get_Day(1).Checked = true;
        w.Get_Day(1).Ogrenci.Assign(QStringLiteral("a.snd"), 0, 600, 600);
        w.Get_Day(1).Ders_Zil_Saatleri.Saatler(1, 1) = hm(8, 30);
        w.Get_Day(2).Ders_Zil_Saatleri.Saatler(2, 2) = hm(9, 40);
    });
    Open();
    // Snapshot of the stored week, used to show that cut and an early paste store nothing.
    const QByteArray before = StoredWeek();
    // Paste stays disabled until something has been cut or copied.
    EXPECT_FALSE(FPage->MenuItem_TimeListSchool_Paste()->isEnabled());

    // A paste before any copy leaves the day alone.
    Keys(Qt::Key_V);
    EXPECT_EQ(FPage->Grid_TimeList_Sabah()->Get_Cell(1, 1), QStringLiteral("08:30"));
    EXPECT_EQ(StoredWeek(), before);
    // The in-memory week in FModel is also untouched by the early paste.
    EXPECT_EQ(FModel->TimeListSchool.Get_Day(1).Ogrenci.Dosya_Adi, QStringLiteral("a.snd"));

    // Cut: the day empties in the grids and in memory; nothing is stored yet.
    Keys(Qt::Key_X);
    // A cut enables Paste even though nothing is stored yet.
    EXPECT_TRUE(FPage->MenuItem_TimeListSchool_Paste()->isEnabled());
    EXPECT_TRUE(FPage->Grid_TimeList_Sabah()->Get_Cell(1, 1).isEmpty());
    EXPECT_TRUE(FPage->Grid_TimeList_Melodiler()->Get_Cell(1, 1).isEmpty());
    EXPECT_EQ(StoredWeek(), before);

    // Paste onto Tuesday: its values, not its box, and the whole week is stored.
    SelectDay(2);
    EXPECT_EQ(FPage->Grid_TimeList_Sabah()->Get_Cell(2, 2), QStringLiteral("09:40"));
    // Pasting replaces all of Tuesday's values: its 9:40 bell goes and Monday's 8:30 arrives.
    Keys(Qt::Key_V);
    EXPECT_EQ(FPage->Grid_TimeList_Sabah()->Get_Cell(1, 1), QStringLiteral("08:30"));
    EXPECT_TRUE(FPage->Grid_TimeList_Sabah()->Get_Cell(2, 2).isEmpty());
    Day monday;
    monday.checked = true;
    Day tuesday;
    tuesday.student = {"a.snd", 0, 600, 600};
    tuesday.bells = {{{1, 1}, hm(8, 30)}};
    // Saving the whole week also stores the earlier cut: Monday stays ticked but empty, and
    // Tuesday takes Monday's values while staying unticked.
    EXPECT_EQ(StoredWeek(), weekBytes({monday, tuesday}));

    // Copy Tuesday onto Wednesday, then "Temizle" from the day list's menu on Tuesday.
    Keys(Qt::Key_C);
    SelectDay(3);
    Keys(Qt::Key_V);
    SelectDay(2);
    QMenu* menu = FPage->Popup_Okul();
    // Right-clicks row 0 of column 1 of the day list. Some platforms never open the menu on the
    // click itself, hence the 3000 ms wait and the fallback signal.
    QTest::mouseClick(FDays->viewport(), Qt::RightButton, {}, CellPoint(FDays, 1, 0));
    bool shown = WaitFor([menu] { return menu->isVisible(); }, 3000);
    if (!shown) // a platform without a context-menu event on a right click
        emit FDays->customContextMenuRequested(CellPoint(FDays, 1, 0));
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    QAction* clear = menu->findChild<QAction*>(QStringLiteral("MenuItem_TimeListSchool_Clear"));
    ASSERT_TRUE(clear);
    // Triggering the action directly avoids clicking at a spot inside the menu.
    clear->trigger();
    menu->hide();
    QApplication::processEvents();
    EXPECT_TRUE(FPage->Grid_TimeList_Sabah()->Get_Cell(1, 1).isEmpty());
    // Monday is ticked and empty, Tuesday is cleared, and Wednesday holds Tuesday's copied values
    // but stays unticked.
    EXPECT_EQ(StoredWeek(), weekBytes({monday, Day(), tuesday}));
    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(SchoolPage, UntickingEveryDaySilencesTheDeviceWithAnEmptyWeek)
{
    StartDevice();
    PrepareData(kCard, {});
    // The existing time list has entries on days 1 and 3, so the send must replace them.
    StoreTimeList({{1, "a.snd", 3600, 5}, {3, "b.snd", 7200, 6}});
    PrepareWeek([](TVeritabani::TTimeListSchool& w) {
        for (int d : {1, 3}) {
            w.Get_Day(d).Checked = true;
            w.Get_Day(d).Ogrenci.Assign(QStringLiteral("a.snd"), 0, 10, 600);
            w.Get_Day(d).Ders_Zil_Saatleri.Saatler(1, 1) = hm(8, 30);
        }
    });
    Open();
    // A non-empty file on the device shows that the send overwrites it.
    FState->listFiles.insert("TimeList.LST", QByteArray("the week sent before"));
    ASSERT_TRUE(FDays->Checked(0));
    ASSERT_TRUE(FDays->Checked(2));
    ClickCheck(FDays, 0);
    ClickCheck(FDays, 2);
    ASSERT_FALSE(FDays->Checked(0));
    ASSERT_FALSE(FDays->Checked(2));
    // Clears the device log so Holds only sees what the send does.
    FDevice->clearLog();

    QTest::mouseClick(FPage->Btn_Send_Time_School(), Qt::LeftButton);
    QApplication::processEvents();

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    // A list of no entries: its count alone.
    EXPECT_EQ(FState->listFiles.value("TimeList.LST"), QByteArray(4, '\0'));
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    // Every in-memory time-list day is emptied, not only the days that were unticked.
    for (int d = 1; d <= 7; ++d)
        EXPECT_TRUE(FModel->TimeLists.Days(d).IsEmpty()) << d;
    EXPECT_TRUE(StoredTimeList().isEmpty());
    EXPECT_EQ(FForm->TimeList_Sayfasi()->ListView_TimeList()->Count(), 0);
    // The bells stay set on the unticked days, ready to be ticked again.
    Day off;
    off.student = {"a.snd", 0, 10, 600};
    off.bells = {{{1, 1}, hm(8, 30)}};
    // Days 1 and 3 keep their melodies and bells in the stored week, now unticked.
    EXPECT_EQ(StoredWeek(), weekBytes({off, Day(), off}));
    EXPECT_TRUE(PanelsEnabled());
}

TEST_F(SchoolPage, SendingPutsTheBellsWeekOnTheDeviceAndInPlaceOfTheTimeList)
{
    StartDevice();
    PrepareData(kCard, {});
    PrepareWeek([](TVeritabani::TTimeListSchool& w) {
        auto& monday = w.Get_Day(1);
        monday.Checked = true;
        monday.Ogrenci.Assign(QStringLiteral("a.snd"), 0, 10, 600);
        monday.Cikis.Assign(QStringLiteral("c.snd"), 0, 30, 3725); // the teacher bell has no file
        monday.Ozel.Get_Item(0)->Assign(QStringLiteral("b.snd"), hm(8, 15), 75, 75);
        monday.Ders_Zil_Saatleri.Saatler(1, 1) = hm(8, 30);
        monday.Ders_Zil_Saatleri.Saatler(1, 2) = hm(8, 32);
        monday.Ders_Zil_Saatleri.Saatler(1, 3) = hm(9, 10);
        monday.Ders_Zil_Saatleri.Saatler(2, 2) = hm(9, 20); // only the teacher bell
        // Tuesday does not ring: its bells are left out.
        w.Get_Day(2).Ogrenci.Assign(QStringLiteral("a.snd"), 0, 10, 600);
        w.Get_Day(2).Ders_Zil_Saatleri.Saatler(1, 1) = hm(8, 0);
        w.Get_Day(3).Checked = true;
        w.Get_Day(3).Cikis.Assign(QStringLiteral("c.snd"), 0, 30, 3725);
        // Wednesday rings only its exit melody at lesson 10, bell 3.
        w.Get_Day(3).Ders_Zil_Saatleri.Saatler(10, 3) = hm(14, 0);
    });
    Open();
    FDevice->clearLog();

    QTest::mouseClick(FPage->Btn_Send_Time_School(), Qt::LeftButton);
    QApplication::processEvents();

    EXPECT_TRUE(FMessages.isEmpty()) << texts().join(QLatin1Char('|')).toStdString();
    const QList<ListEntry> sent = ParseListFile(FState->listFiles.value("TimeList.LST"));
    struct Expected
    {
        const char* name;
        int day;
        qint64 start;
        int playing;
    };
    // Entries come in order of start time within each day, with the special melody at 8:15 first.
    // Playing comes from the melody's playing field (10, 30, 75), not its length. The teacher bell
    // has no file but is still sent, with an empty name and 0. Tuesday is not sent because it is
    // unticked.
    const Expected expected[] = {{"b.snd", 1, hm(8, 15), 75}, {"a.snd", 1, hm(8, 30), 10},
                                 {"", 1, hm(8, 32), 0},       {"c.snd", 1, hm(9, 10), 30},
                                 {"", 1, hm(9, 20), 0},       {"c.snd", 3, hm(14, 0), 30}};
    ASSERT_EQ(sent.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].name, QByteArray(expected[i].name));
        EXPECT_EQ(sent[i].weekDay, expected[i].day);
        EXPECT_EQ(sent[i].start, quint64(expected[i].start));
        EXPECT_EQ(sent[i].playing, quint32(expected[i].playing));
        // Each sent entry plays once.
        EXPECT_EQ(sent[i].loops, 1);
    }
    EXPECT_EQ(Holds(), (QList<int>{1, 0}));
    EXPECT_TRUE(PanelsEnabled());

    // The time-list page shows the new Monday, and the new week is stored.
    TKvnListView* list = FForm->TimeList_Sayfasi()->ListView_TimeList();
    Lines monday;
    for (int i = 0; i < list->Count(); ++i)
        monday << list->Items(i)->text(0);
    // Monday's five entries are listed by how they were made: one special melody, then the
    // student, teacher and exit bells of lesson 1, then lesson 2's teacher bell.
    EXPECT_EQ(monday, (QStringList{"1.Özel Melodi", "1.Ders - Öğrenci", "1.Ders - Öğretmen",
                                   "1.Ders - Çıkış", "2.Ders - Öğretmen"}));
    TVeritabani db;
    db.Open();
    TVeritabani::TTimeLists stored;
    db.Load_TimeList(stored);
    // The stored time list holds 5 Monday entries, none on Tuesday and 1 on Wednesday, the same as
    // was sent.
    EXPECT_EQ(stored.Days(1).Count(), 5);
    EXPECT_TRUE(stored.Days(2).IsEmpty());
    EXPECT_EQ(stored.Days(3).Count(), 1);
}
