// Every dialog of the program, opened as its caller opens it: each edit and combo box is
// shown whole, one line of its font high and wide enough for its mask or text, and Qt has
// nothing to warn about. Then the timed-play group dialog takes a start time typed by the
// operator into its edit.

#include "support/DialogSizes.h"

#include "AppFixture.h"
#include "HiddenPageInput.h"
#include "app/dialogs/Form_Cihaz_Zamani.h"
#include "app/dialogs/Form_Hakkinda.h"
#include "app/dialogs/Form_PanelButtons_Ekle.h"
#include "app/dialogs/Form_PlayList_Sarki_Ekle.h"
#include "app/dialogs/Form_Sifre_Islemleri.h"
#include "app/dialogs/Form_Sifre_Sor.h"
#include "app/dialogs/Form_TimeListPlay_Sarki_Ekle.h"
#include "app/dialogs/Form_TimeList_Sarki_Ekle.h"
#include "app/pages/TimeListPlay_Sayfasi.h"
#include "controls/ImageButton.h"
#include "controls/MyComboBox.h"
#include "controls/OrderInput.h"
#include "data/widgets/DB_Settings.h"
#include "device/MDevice_Lib.h"

#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

using namespace app_test;

namespace {

// Two song names, one of them with Turkish letters. The number beside each matches the song length
// the edit case uses (95 s for the first).
const TSarkilar kSongs = {{QStringLiteral("Zil_Sesi_01.mp3"), 95},
                          {QStringLiteral("İstiklal Marşı.mp3"), 210}};

class DialogSizes : public AppTest
{
protected:
    // The device library the clock dialog is built on; it outlives every dialog the test builds.
    TMDeviceLib FLib;
};

TEST_F(DialogSizes, EveryDialogShowsEveryEditWholeAndWithoutWarnings)
{
    TDevicesLib::TDeviceSocket socket;
    // Each entry is a name for failure messages plus a factory. The edit cases fill their fields,
    // so the measured widths hold real text.
    sizes::CheckDialogs({
        {"clock", [&] { return std::make_unique<TFormCihazZamani>(FLib, socket); }},
        {"time-list song, add",
         [] {
             auto d = std::make_unique<TFormTimeListSarkiEkle>();
             d->setWindowTitle(QStringLiteral("Ekle"));
             d->Dosyalari_Doldur(kSongs);
             return d;
         }},
        {"time-list song, edit",
         [] {
             auto d = std::make_unique<TFormTimeListSarkiEkle>();
             d->setWindowTitle(QStringLiteral("Düzelt"));
             d->Dosyalari_Doldur(kSongs);
             // A play time of 90 s inside the 95 s song, as an existing entry that is being edited
             // would have.
             d->Calma_Suresi = kZaman::SecondToTime(90);
             d->Sarki_Uzunlugu = kZaman::SecondToTime(95);
             d->Combo_Dosya->SetValue(kSongs[0].first);
             d->Edit_Aciklama->setText(QStringLiteral("Sabah zili"));
             d->Edit_Baslama_Saati->setText(QStringLiteral("08:30:00"));
             return d;
         }},
        {"timed-play group",
         [] {
             auto d = std::make_unique<TFormTimeListPlaySarkiEkle>();
             // ClearForm fills the fields as they stand before a new group is entered.
             d->ClearForm();
             return d;
         }},
        {"play-list song",
         [] {
             auto d = std::make_unique<TFormPlayListSarkiEkle>();
             d->setWindowTitle(QStringLiteral("Ekle"));
             d->Dosyalari_Doldur(kSongs);
             return d;
         }},
        {"announcement",
         [] {
             auto d = std::make_unique<TFormPanelButtonsEkle>();
             d->Dosyalari_Doldur(kSongs);
             d->Combo_Dosya->SetValue(kSongs[1].first);
             return d;
         }},
        {"password change", [] { return std::make_unique<TFormSifreIslemleri>(); }},
        {"login", [] { return std::make_unique<TFormSifreSor>(); }},
        {"about", [] { return std::make_unique<TFormHakkinda>(); }},
        {"database location", [] { return std::make_unique<TFormDBSettings>(); }},
    });
}

// The groups as stored: "start/window/days" each.
QStringList StoredGroupTimes()
{
    TVeritabani db;
    db.Open();
    TVeritabani::TTimeListPlayGroups list;
    db.Load_TimeListPlayGroups(list);
    QStringList out;
    // One "start/window/days" line per group, in stored order; GetWeekDays gives the days as a
    // single number.
    for (qint64 i = 0; i < list.Count(); ++i)
        out << QStringLiteral("%1/%2/%3")
                   .arg(kZaman::Normal_Saat_Kalibi(list[i]->Baslama_Saati, false),
                        kZaman::Normal_Saat_Kalibi(list[i]->Calma_Suresi, false))
                   .arg(list[i]->GetWeekDays());
    return out;
}

class GroupDialogInput : public AppFixture
{
};

TEST_F(GroupDialogInput, AStartTimeTypedIntoTheGroupDialogIsStoredWithTheGroup)
{
    // One song in the data and no lists.
    PrepareData({{QStringLiteral("a.snd"), 600}}, {});
    Open();
    TTimeListPlaySayfasi* page = FForm->TimeListPlay_Sayfasi();
    // The timed-play page is hidden in the normal window; Gizli_Sayfayi_Goster brings it up so its
    // Ekle button can be clicked.
    FForm->Gizli_Sayfayi_Goster(page);
    // The main window must be active for the clicks that follow to be taken.
    ASSERT_TRUE(MakeActive(FForm.get()));

    // Collects Qt's warnings from here on, and the last check expects none.
    sizes::WarningRecorder warnings;
    bool typed = false;
    OnNextDialog<TFormTimeListPlaySarkiEkle>([&](TFormTimeListPlaySarkiEkle* d) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        TOrderInput* start = d->Edit_Baslama_Saati;
        // On the hour's first digit, half way down the edit.
        const QPoint at(6, start->Edit()->y() + start->Edit()->height() / 2);
        ASSERT_TRUE(start->isVisible());
        // The point must lie inside the start control, and the widget under it must be the edit
        // itself. A control drawn too small, or one covered by a sibling, fails here rather than
        // during the typing.
        ASSERT_TRUE(start->rect().contains(at))
            << "the start edit is " << start->width() << "x" << start->height();
        QWidget* target = d->childAt(start->mapTo(d, at));
        ASSERT_EQ(target, start->Edit()) << sizes::Name(target ? target : d).toStdString();
        // The point is mapped from the control into the edit's own coordinates for the click.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(start, at));
        ASSERT_TRUE(WaitFor([start] { return start->Edit()->hasFocus(); }, 5000));
        // Four digits fill the hours and minutes, and the seconds keep their 00.
        QTest::keyClicks(start->Edit(), "0915");
        EXPECT_EQ(start->Text(), QStringLiteral("09:15:00"));
        typed = true;
        QTest::mouseClick(d->Btn_Tamam, Qt::LeftButton);
    });
    // The dialog is modal, so this click returns only after the handler above has pressed Tamam.
    QTest::mouseClick(page->Btn_TimeListPlay_Ekle(), Qt::LeftButton);
    // Delivers the events still queued before the database is read.
    QApplication::processEvents();

    ASSERT_TRUE(typed);
    // The window 23:59:59 and the days 254 are what the dialog stored untouched; only the start
    // time was typed.
    EXPECT_EQ(StoredGroupTimes(), QStringList{"09:15:00/23:59:59/254"});
    EXPECT_EQ(sizes::Text(warnings.Warnings()), "");
}

} // namespace
