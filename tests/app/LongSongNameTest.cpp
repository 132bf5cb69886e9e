#include "AppFixture.h"
#include "HiddenPageInput.h"
#include "app/pages/Dosya_Sayfasi.h"
#include "app/Form_Main.h"
#include "app/dialogs/Form_PanelButtons_Ekle.h"
#include "app/dialogs/Form_PlayList_Sarki_Ekle.h"
#include "app/dialogs/Form_TimeListPlay_Sarki_Ekle.h"
#include "app/dialogs/Form_TimeList_Sarki_Ekle.h"
#include "app/pages/PlayList_Sayfasi.h"
#include "app/pages/TimeListPlay_Sayfasi.h"
#include "app/pages/TimeList_Sayfasi.h"
#include "controls/ImageButton.h"
#include "controls/KvnListView.h"
#include "controls/MyComboBox.h"
#include "data/widgets/Main_Class.h"
#include "support/Input.h"

#include <QAbstractItemView>
#include <QMenu>

using namespace app_test;

namespace {

// A name of 120 characters, as a school names its ceremony recordings.
const QString kLongName =
    QStringLiteral("Okulun yıl sonu töreni için hazırlanan İstiklal Marşı ve Gençlik Marşı koro "
                   "kaydı - 2026 bahar dönemi, son prova - A.snd");

// One of the dialogs that offer the card's songs: how the operator opens it, and how the
// operator picks a song in it (false when the song cannot be picked).
struct SongDialog
{
    const char* what;
    std::function<void(TFormMain&, TMainClass&)> open;
    std::function<bool(QWidget*, const QString&)> pick;
};

// Picks Name from the dialog's song box with the mouse; its open list stays within the
// dialog.
bool PickFromBox(QWidget* Dialog, const QString& Name)
{
    auto* box = Dialog->findChild<TMyComboBox*>(QStringLiteral("Combo_Dosya"));
    if (!box)
        return false;
    EXPECT_TRUE(input::Choose(box, Name));
    const QRect list = box->view()->window()->geometry();
    const QRect dialog = Dialog->geometry();
    EXPECT_LE(list.right(), dialog.right()) << list.right() << " > " << dialog.right();
    return box->currentText() == Name;
}

// Ticks the row of Name in the group dialog's file list with the mouse.
bool TickInList(QWidget* Dialog, const QString& Name)
{
    auto* d = qobject_cast<TFormTimeListPlaySarkiEkle*>(Dialog);
    if (!d)
        return false;
    TKvnListView* files = d->ListView_FileList;
    for (int i = 0; i < files->Count(); ++i)
        if (files->Items(i)->text(0).trimmed() == Name) {
            ClickCheck(files, i);
            return files->Checked(i);
        }
    return false;
}

// A click on the tab of Page.
void ShowTab(TFormMain& Form, QWidget* Page)
{
    QTabWidget* pages = Form.PageControl1();
    ASSERT_TRUE(
        input::Click(pages->tabBar(), pages->tabBar()->tabRect(pages->indexOf(Page)).center()));
    ASSERT_EQ(pages->currentWidget(), Page);
}

const QList<SongDialog> kDialogs = {
    {"play list song",
     [](TFormMain& Form, TMainClass&) {
         ShowTab(Form, Form.PlayList_Sayfasi());
         ASSERT_TRUE(input::Click(Child<QWidget>(Form.PlayList_Sayfasi(), "Btn_PlayList_Ekle")));
     },
     PickFromBox},
    {"time list song",
     [](TFormMain& Form, TMainClass&) {
         ShowTab(Form, Form.TimeList_Sayfasi());
         ASSERT_TRUE(input::Click(Form.TimeList_Sayfasi()->Btn_TimeList_Ekle()));
     },
     PickFromBox},
    {"announcement",
     [](TFormMain& Form, TMainClass&) {
         // "Anonslara Ekle" of the first file on the file page.
         TDosyaSayfasi* page = Form.Dosya_Sayfasi();
         ShowTab(Form, page);
         TKvnListView* files = page->ListView_FileList();
         ASSERT_TRUE(input::ClickRow(files, 0));
         ASSERT_TRUE(input::RightClick(files->viewport(), input::RowCentre(files, 0)));
         ASSERT_TRUE(input::ClickMenuEntry(page->PopupMenu_Panel_Anonslar(),
                                           QStringLiteral("MenuItem_Buton_Ekle")));
     },
     PickFromBox},
    {"timed play group",
     [](TFormMain& Form, TMainClass&) {
         Form.Gizli_Sayfayi_Goster(Form.TimeListPlay_Sayfasi());
         ASSERT_TRUE(input::Click(Form.TimeListPlay_Sayfasi()->Btn_TimeListPlay_Ekle()));
     },
     TickInList},
};

class LongSongName : public AppFixture
{
protected:
    // Opens the window over a card holding Card.
    void OpenWithCard(const QList<Song>& Card)
    {
        StartOver();
        PrepareData(Card, {});
        Open();
        ASSERT_TRUE(MakeActive(FForm.get()));
    }

    // The width the dialog opened with; Pick, when given, runs on it before it is cancelled.
    int OpenedWidth(const SongDialog& Dialog, const QString& Pick = {})
    {
        int width = -1;
        bool picked = false;
        OnNextModal([&](QWidget* d) {
            width = d->width();
            if (!Pick.isEmpty())
                picked = Dialog.pick(d, Pick);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Dialog.open(*FForm, *FModel);
        EXPECT_TRUE(WaitFor([&] { return width >= 0 && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(Pick.isEmpty() || picked) << Pick.toStdString();
        return width;
    }
};

} // namespace

TEST_F(LongSongName, EachSongDialogKeepsItsWidthAndTheLongNameCanStillBePicked)
{
    ASSERT_EQ(kLongName.size(), 120);
    QList<int> normal;
    OpenWithCard({{"zil.snd", 5}});
    for (const SongDialog& d : kDialogs)
        normal << OpenedWidth(d);

    OpenWithCard({{"zil.snd", 5}, {kLongName, 95}});
    for (qsizetype i = 0; i < kDialogs.size(); ++i) {
        SCOPED_TRACE(kDialogs[i].what);
        EXPECT_GT(normal[i], 0);
        EXPECT_EQ(OpenedWidth(kDialogs[i], kLongName), normal[i]);
    }
}
