/*
 * Tests the dialog that adds a song to a time list. The fixture fills its file combo with three
 * songs of 185, 3725 and 0 seconds, hands the dialog to runDialog with an action, and collects
 * three things: the result, whether the dialog was still open, and the playing time formatted as
 * hours, minutes and seconds. 3725 seconds formats as 01:02:05, which is why choosing index 1
 * shows that value in both time fields. Messages from the checks gather in FMessages, so a test
 * that expects none can look for an empty list.
 */
#include "AppTestSupport.h"
#include "app/dialogs/Form_TimeList_Sarki_Ekle.h"
#include "controls/MyComboBox.h"
#include "controls/OrderInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class TimeListSongDialog : public AppTest
{
protected:
    // What one run reports; result stays -1 and openAfter false unless runDialog sets them.
    struct Outcome
    {
        int result = -1;
        bool openAfter = false;
        QString playing;
    };

    // Shows the dialog filled as the time-list page fills it and lets Action work on it.
    Outcome run(std::function<void(TFormTimeListSarkiEkle*)> Action)
    {
        TFormTimeListSarkiEkle dialog;
        dialog.setWindowTitle(QStringLiteral("Ekle"));
        dialog.Dosyalari_Doldur({{QStringLiteral("zil.snd"), 185},
                                 {QStringLiteral("marş.snd"), 3725},
                                 {QStringLiteral("sessiz.snd"), 0}});
        // playing is read from Calma_Suresi after runDialog returns, so it holds the field's value
        // even when the dialog was rejected.
        const DialogOutcome r = runDialog(dialog, Action);
        return {r.result, r.openAfter, kZaman::Normal_Saat_Kalibi(dialog.Calma_Suresi, false)};
    }

    // Types a playing time over the field's mask, as the operator does.
    static void typePlaying(TFormTimeListSarkiEkle* d, const QString& Text)
    {
        d->Edit_Calma_Suresi->setText(Text);
    }
};

const QString kBos = QStringLiteral("Şarkı adı boş geçilemez!");
const QString kKisa = QStringLiteral("Çalma süresi bir saniyeden az olamaz!");
const QString kUzun = QStringLiteral("Çalma süresi, parça süresinden büyük olamaz!");

} // namespace

TEST_F(TimeListSongDialog, StartsEmptyWithItsFields)
{
    TFormTimeListSarkiEkle d;
    // The dialog's own title; run replaces it with "Ekle", as the time-list page does.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Şarkı Ekle"));
    EXPECT_EQ(d.Edit_Baslama_Saati->Text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(d.Edit_Calma_Suresi->Text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(d.Edit_Aciklama->maxLength(), 255);
    EXPECT_TRUE(d.Edit_Sarki_Uzunlugu->isReadOnly());
    EXPECT_FALSE(d.Edit_Sarki_Uzunlugu->isEnabled());
    EXPECT_FALSE(d.Combo_Dosya->isEditable());
    EXPECT_EQ(d.Combo_Dosya->maxVisibleItems(), 20);
    for (const char* name : {"Combo_Dosya", "Edit_Aciklama", "Edit_Baslama_Saati",
                             "Edit_Calma_Suresi", "Edit_Sarki_Uzunlugu", "Btn_Tamam", "Btn_Iptal"})
        EXPECT_NE(d.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(TimeListSongDialog, ChoosingASongPlaysItWhole)
{
    const Outcome o = run([](TFormTimeListSarkiEkle* d) {
        PickWithKeys(d->Combo_Dosya, 1);
        EXPECT_EQ(d->Combo_Dosya->currentText(), QStringLiteral("marş.snd"));
        EXPECT_EQ(d->Edit_Calma_Suresi->Text(), QStringLiteral("01:02:05"));
        EXPECT_EQ(d->Edit_Sarki_Uzunlugu->text(), QStringLiteral("01:02:05"));
        QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
    EXPECT_EQ(o.result, QDialog::Accepted);
    EXPECT_EQ(o.playing, QStringLiteral("01:02:05"));
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(TimeListSongDialog, TheChecksSayWhyAndKeepTheDialogOpen)
{
    struct Case
    {
        const char* what;
        int song; // -1: none chosen
        QString playing;
        QString message; // empty: accepted
        QString kept;
    };
    // Index 0 is zil.snd at 185 s (00:03:05), so 00:03:06 is one second over and 00:03:05 is the
    // largest time accepted. Index 2 is sessiz.snd at 0 s, so even one second is too long.
    const QList<Case> cases = {
        {"no song", -1, "00:00:10", kBos, {}},
        {"zero playing time", 0, "00:00:00", kKisa, {}},
        {"one second longer than the song", 0, "00:03:06", kUzun, {}},
        {"exactly the song", 0, "00:03:05", {}, "00:03:05"},
        {"one second", 0, "00:00:01", {}, "00:00:01"},
        {"a song of no length", 2, "00:00:01", kUzun, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives across the loop, so messages from the previous case must be cleared
        // before counting this case's messages.
        FMessages.clear();
        const Outcome o = run([&c](TFormTimeListSarkiEkle* d) {
            if (c.song >= 0)
                PickWithKeys(d->Combo_Dosya, c.song);
            typePlaying(d, c.playing);
            // Enter anywhere runs the same check as "Tamam".
            QTest::keyClick(d->Edit_Aciklama, Qt::Key_Return);
        });
        if (c.message.isEmpty()) {
            EXPECT_EQ(o.result, QDialog::Accepted);
            EXPECT_FALSE(o.openAfter);
            EXPECT_EQ(o.playing, c.kept);
            EXPECT_TRUE(FMessages.isEmpty());
        } else {
            // A failed check leaves the dialog open when the action ends, and the run then reports
            // Rejected with exactly that one message.
            EXPECT_TRUE(o.openAfter);
            EXPECT_EQ(o.result, QDialog::Rejected);
            EXPECT_EQ(texts(), QStringList{c.message});
        }
    }
}

TEST_F(TimeListSongDialog, EscapeCancels)
{
    const Outcome o = run([](TFormTimeListSarkiEkle* d) {
        PickWithKeys(d->Combo_Dosya, 0);
        QTest::keyClick(d->Edit_Aciklama, Qt::Key_Escape);
    });
    EXPECT_EQ(o.result, QDialog::Rejected);
    // Escape rejects without leaving the dialog open, unlike a failed check.
    EXPECT_FALSE(o.openAfter);
}
