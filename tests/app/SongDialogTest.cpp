/*
 * Checks the dialog for adding songs to a play list. It covers the dialog's starting state, the
 * all-songs box that switches the song panel, the length shown for a chosen song, the OK check and
 * its message, Enter and Esc handling, and the bounds of the loop count. run builds the dialog
 * with three songs, as the play-list page would, and hands it to runDialog. runDialog runs the
 * test's action and returns a DialogOutcome holding the result and whether the dialog is still
 * open.
 */
#include "AppTestSupport.h"
#include "app/dialogs/Form_PlayList_Sarki_Ekle.h"
#include "controls/MyComboBox.h"
#include "controls/Number_Edit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The only message these tests expect, raised when OK finds neither a chosen song nor the
// all-songs box ticked.
const QString kBosSarki = QStringLiteral("Şarkı adı boş geçilemez!");

class SongDialogTest : public AppTest
{
protected:
    using Outcome = DialogOutcome;

    // Shows the dialog filled as the play-list page fills it and lets Action work on it.
    Outcome run(std::function<void(TFormPlayListSarkiEkle*)> Action)
    {
        // The lengths 185, 3725 and 0 seconds cover a minutes-only song, an hour-long song and a
        // zero-length song.
        TFormPlayListSarkiEkle dialog;
        dialog.setWindowTitle(QStringLiteral("Ekle"));
        dialog.Dosyalari_Doldur({{QStringLiteral("zil.mp3"), 185},
                                 {QStringLiteral("marş.mp3"), 3725},
                                 {QStringLiteral("sessiz.mp3"), 0}});
        return runDialog(dialog, Action);
    }
};

} // namespace

TEST_F(SongDialogTest, StartsEmptyWithOnePlay)
{
    TFormPlayListSarkiEkle d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Parça Ekle"));
    EXPECT_EQ(d.Edit_Loop_Count->text(), QStringLiteral("1"));
    EXPECT_TRUE(d.Edit_Sure->isReadOnly());
    EXPECT_FALSE(d.Edit_Sure->isEnabled());
    EXPECT_FALSE(d.Combo_Dosya->isEditable());
    EXPECT_EQ(d.Combo_Dosya->maxVisibleItems(), 20);
    EXPECT_EQ(d.Check_Tumunu_Ekle->text(), QStringLiteral(" Tüm parçaları ekle"));
    d.Dosyalari_Doldur({{QStringLiteral("a.mp3"), 5}});
    EXPECT_EQ(d.Combo_Dosya->count(), 1);
    // Filling the list chooses nothing, so the text is empty and the length is 0.
    EXPECT_EQ(d.Combo_Dosya->currentText(), QString()); // nothing chosen for the operator
    EXPECT_EQ(d.Sarki_Uzunlugu(), 0);
    // Each control is found by its object name.
    for (const char* name : {"Check_Tumunu_Ekle", "Panel_Sarki", "Combo_Dosya", "Edit_Loop_Count",
                             "Edit_Sure", "Btn_Tamam", "Btn_Iptal"})
        EXPECT_NE(d.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(SongDialogTest, TickingAllSongsSwitchesTheSongPanel)
{
    TFormPlayListSarkiEkle d;
    d.Check_Tumunu_Ekle->click();
    EXPECT_FALSE(d.Panel_Sarki->isEnabled());
    d.Check_Tumunu_Ekle->click();
    EXPECT_TRUE(d.Panel_Sarki->isEnabled());
}

TEST_F(SongDialogTest, ChoosingASongShowsItsLength)
{
    struct Case
    {
        int index;
        const char* shown;
        int seconds;
    } cases[] = {{0, "00:03:05", 185}, {1, "01:02:05", 3725}, {2, "00:00:00", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        QString shown, song;
        int seconds = -1;
        run([&](TFormPlayListSarkiEkle* d) {
            // A stale "x" is written first, so the check only passes if choosing a song rewrites
            // the field. For example, 185 seconds is shown as 00:03:05.
            d->Edit_Sure->setText(QStringLiteral("x"));
            PickWithKeys(d->Combo_Dosya, c.index);
            shown = d->Edit_Sure->text();
            seconds = d->Sarki_Uzunlugu();
            d->Btn_Tamam->click();
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(seconds, c.seconds);
    }
}

TEST_F(SongDialogTest, OkNeedsASongOrAllSongs)
{
    struct Case
    {
        const char* name;
        bool tick;
        int song; // -1: none chosen
        bool accepted;
    } cases[] = {
        {"all songs, none chosen", true, -1, true},
        {"all songs and one chosen", true, 1, true},
        {"one chosen", false, 0, true},
        {"nothing", false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMessages.clear();
        const Outcome o = run([&c](TFormPlayListSarkiEkle* d) {
            if (c.song >= 0)
                PickWithKeys(d->Combo_Dosya, c.song);
            if (c.tick)
                d->Check_Tumunu_Ekle->click();
            d->Btn_Tamam->click();
        });
        // A refused OK still gives a Rejected result but leaves the dialog open. An accepted one
        // closes it.
        EXPECT_EQ(o.result, c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(o.openAfter, !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(FMessages.isEmpty());
        } else {
            ASSERT_EQ(texts(), QStringList{kBosSarki});
            // The empty-song message also beeps.
            EXPECT_TRUE(FMessages[0].Bip);
        }
    }
}

TEST_F(SongDialogTest, EnterRunsTheOkCheckAndEscCancels)
{
    struct Case
    {
        const char* name;
        bool chosen;
        Qt::Key key;
        std::function<QWidget*(TFormPlayListSarkiEkle*)> target;
        int result;
        QStringList messages;
    } cases[] = {
        {"Enter in the loop count, no song",
         false,
         Qt::Key_Return,
         [](TFormPlayListSarkiEkle* d) { return d->Edit_Loop_Count; },
         QDialog::Rejected,
         {kBosSarki}},
        {"Enter in the loop count",
         true,
         Qt::Key_Return,
         [](TFormPlayListSarkiEkle* d) { return d->Edit_Loop_Count; },
         QDialog::Accepted,
         {}},
        {"Enter on the cancel button",
         true,
         Qt::Key_Enter,
         [](TFormPlayListSarkiEkle* d) { return d->Btn_Iptal; },
         QDialog::Accepted,
         {}},
        {"Esc on the OK button",
         true,
         Qt::Key_Escape,
         [](TFormPlayListSarkiEkle* d) { return d->Btn_Tamam; },
         QDialog::Rejected,
         {}},
        {"Esc in the check box",
         false,
         Qt::Key_Escape,
         [](TFormPlayListSarkiEkle* d) { return d->Check_Tumunu_Ekle; },
         QDialog::Rejected,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FMessages.clear();
        // Enter goes through the OK check even on Btn_Iptal and accepts once a song is chosen. Esc
        // rejects even on Btn_Tamam and raises no message.
        const Outcome o = run([&c](TFormPlayListSarkiEkle* d) {
            if (c.chosen)
                PickWithKeys(d->Combo_Dosya, 0);
            QWidget* w = c.target(d);
            w->setFocus();
            QTest::keyClick(w, c.key);
        });
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(texts(), c.messages);
    }
}

TEST_F(SongDialogTest, LoopCountStaysWithinWhatTheDeviceCounts)
{
    struct Case
    {
        const char* typed;
        int count;
        const char* text;
    } cases[] = {
        {"3", 3, "3"},           {"65535", 65535, "65535"},
        {"65536", 6553, "6553"}, {"99999", 9999, "9999"},
        {"0", 1, "1"},           {"", 1, "1"},
        {"-5", 1, "1"},          {"1a2", 12, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int count = -1;
        QString text;
        const Outcome o = run([&](TFormPlayListSarkiEkle* d) {
            PickWithKeys(d->Combo_Dosya, 0);
            d->Edit_Loop_Count->setFocus();
            // Selecting all and pressing Backspace clears the starting "1" before typing.
            d->Edit_Loop_Count->selectAll();
            QTest::keyClick(d->Edit_Loop_Count, Qt::Key_Backspace);
            // 65535 is the limit. Typing "65536" stops at "6553" because the last digit would pass
            // the limit, and "99999" stops at "9999". "0", an empty field and "-5" all become 1,
            // and the letter in "1a2" is dropped, leaving 12.
            QTest::keyClicks(d->Edit_Loop_Count, QString::fromLatin1(c.typed));
            QTest::keyClick(d->Edit_Loop_Count, Qt::Key_Return);
            count = d->Loop_Count();
            text = d->Edit_Loop_Count->text();
        });
        EXPECT_EQ(o.result, QDialog::Accepted);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}
