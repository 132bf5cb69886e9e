/*
 * Builds and runs the school-bell page: a weekday list with check boxes and a context menu, two
 * melody grids, two lesson-time grids and a send button. Each grid is wrapped in a TIzgara, so the
 * selected day's record in Model().TimeListSchool can fill the grids (AssignTo) and take them back
 * (Assign). Choosing a day only records Selected_Day and restarts a 10 ms single-shot timer, and
 * the timer's timeout refills the grids. Ticking a box, committing a cell, paste and clear store
 * the week at once. FOlaylar_Bagli switches the day list's handlers off while code itself checks
 * or selects days, so those changes neither store nor schedule a refill.
 */
#include "app/pages/Okul_Sayfasi.h"

#include "app/Gun_Listesi.h"
#include "app/Resimler.h"
#include "app/Sarki_Kutusu.h"
#include "app/pages/Sayfa_Cercevesi.h"
#include "controls/ColumnsProperties.h"
#include "controls/GridComboBox.h"
#include "controls/KGrid.h"
#include "controls/KvnListView.h"
#include "data/Haftalik_Liste.h"
#include "data/widgets/Main_Class.h"
#include "utility/kZaman.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace {

using DT = TDataCellProperties;

// Columns of the two melody grids.
struct TMelodiSutunlari
{
    // Indexes of the song, duration and song-length columns within one melody grid.
    int Sarki;
    int Sure;
    int Uzunluk;
};
// The lesson-melody grid keeps song, duration and length in columns 1, 2 and 3, as its four column
// records read.
constexpr TMelodiSutunlari kMelodiler{1, 2, 3};
// The special-melody grid puts its start time in column 2, so duration and length move to 3 and 4.
// Column 1 holds the song in both grids, which is why Izgara_Kontrol_Gosterildi checks only
// kMelodiler.Sarki.
constexpr TMelodiSutunlari kOzel{1, 3, 4};

// Builds one column record from a width, a cell data type, an alignment and Atla as its Jump flag.
// Kenar sets both margins (4 unless given), the font is a fixed 8-point Tahoma, and Gri picks grey
// text over black.
TColumnRecord sutun(int Genislik, int Tur, bool Atla, kGoruntu::TTextAlignment Hiza, int Kenar = 4,
                    bool Gri = false)
{
    TColumnRecord R;
    R.Jump = Atla;
    R.MarginX = Kenar;
    R.MarginY = Kenar;
    R.ColWidth = Genislik;
    R.Alignment = Hiza;
    R.Color = kGridColor::clWindow;
    R.Font.Name = QStringLiteral("Tahoma");
    R.Font.Size = 8;
    R.Font.Charset = 1;
    // The song length follows from the song chosen; it is shown, not typed.
    R.Font.Color = Gri ? kColor::clGrayText : kGridColor::clBlack;
    R.DataType = Tur;
    return R;
}

// Turns a count of seconds into time text through kZaman, as used for the song lengths held in
// combo item data.
QString saat_metni(qint64 Saniye)
{
    return kZaman::Normal_Saat_Kalibi(kZaman::SecondToTime(Saniye), false);
}

// Runs Islem for each double click on the watched grid.
class TCiftTiklama : public QObject
{
public:
    // Parented to the watched widget, so the filter is deleted with it; installing itself makes
    // every event of Hedef pass through eventFilter first.
    TCiftTiklama(QWidget* Hedef, std::function<void()> Islem)
        : QObject(Hedef), FIslem(std::move(Islem))
    {
        Hedef->installEventFilter(this);
    }

protected:
    // A double click is consumed by returning true, so the watched widget never handles it itself;
    // every other event goes on unchanged.
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::MouseButtonDblClick) {
            FIslem();
            return true;
        }
        return false;
    }

private:
    std::function<void()> FIslem;
};

} // namespace

// A grid of the page as the school week reads and writes it: data rows from 1 on.
class TOkulSayfasi::TIzgara : public TVeritabani::TSchoolGrid
{
public:
    // Keeps the grid without owning it: the page owns the grid through Qt's parent chain and owns
    // this adapter through a unique_ptr.
    explicit TIzgara(TKGrid* Grid) : FGrid(Grid) {}
    QString Cell(int ACol, int ARow) const override { return FGrid->Get_Cell(ACol, ARow); }
    void SetCell(int ACol, int ARow, const QString& AText) override
    {
        FGrid->Set_Cell(ACol, ARow, AText);
    }
    // Rows before the first data row are not counted; a lesson grid of ten rows with data from row
    // 1 reports nine.
    int RowCount() const override { return FGrid->RowCount() - FGrid->FirstDataRow(); }
    void BeginUpdate() override { FGrid->BeginUpdate(false); }
    void EndUpdate() override { FGrid->EndUpdate(false); }
    void Clear() override { FGrid->Clear(false, 0); }

private:
    TKGrid* FGrid;
};

// Builds the day list and its menu, the four grids and their adapters, the send button, the layout
// and the refill timer; none of this reads the week until Doldur.
TOkulSayfasi::TOkulSayfasi(TSayfaCercevesi& Form, QWidget* AParent) : QWidget(AParent), FForm(Form)
{
    using namespace kGoruntu;
    FListView_Gunler_Okul = new TKvnListView(this);
    FListView_Gunler_Okul->setObjectName(QStringLiteral("ListView_Gunler_Okul"));
    Gun_Listesi_Kur(FListView_Gunler_Okul);
    FListView_Gunler_Okul->setFixedWidth(170);
    // A snapshot of each box's check state, needed because itemChanged fires for any change to an
    // item; the handler compares against it so it acts only when a box really flipped.
    for (int i = 0; i < FListView_Gunler_Okul->Count(); ++i)
        FKutular << FListView_Gunler_Okul->Checked(i);
    connect(FListView_Gunler_Okul, &QTreeWidget::itemSelectionChanged, this,
            &TOkulSayfasi::Gunler_Secimi_Degisti);
    connect(FListView_Gunler_Okul, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* Item, int) {
                const int Index = FListView_Gunler_Okul->indexOfTopLevelItem(Item);
                // indexOfTopLevelItem gives -1 for anything that is not one of the top-level day
                // items, and such items are ignored.
                if (Index < 0 || Index >= FKutular.size())
                    return;
                const bool Kutu = Item->checkState(0) == Qt::Checked;
                if (Kutu == FKutular.at(Index))
                    return;
                // The snapshot follows the box even while handlers are detached, so the boxes that
                // Doldur sets become the baseline for the next click.
                FKutular[Index] = Kutu;
                // A change made while detached, as in Doldur, stops here and stores nothing.
                if (FOlaylar_Bagli)
                    ListView_Gunler_OkulItemChecked(Index);
            });
    // Keys go to ListView_Gunler_OkulKeyDown, which gives Ctrl+C, Ctrl+X and Ctrl+V the same
    // actions as the menu.
    FListView_Gunler_Okul->OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
        ListView_Gunler_OkulKeyDown(Key, Shift);
    };

    FPopup_Okul = new QMenu(FListView_Gunler_Okul);
    FPopup_Okul->setObjectName(QStringLiteral("Popup_Okul"));
    // Adds one menu action with its object name and wires it to a page method. The shortcut in
    // each title is only text; the key-down handler is what handles the keys.
    auto oge = [this](const QString& Baslik, const QString& Ad, void (TOkulSayfasi::*Islem)()) {
        QAction* a = FPopup_Okul->addAction(Baslik);
        a->setObjectName(Ad);
        connect(a, &QAction::triggered, this, Islem);
        return a;
    };
    oge(QStringLiteral("Kes           Ctrl+X"), QStringLiteral("MenuItem_TimeListSchool_Cut"),
        &TOkulSayfasi::MenuItem_TimeListSchool_CutClick);
    oge(QStringLiteral("Kopyala    Ctrl+C"), QStringLiteral("MenuItem_TimeListSchool_Copy"),
        &TOkulSayfasi::MenuItem_TimeListSchool_CopyClick);
    FPopup_Okul->addSeparator();
    FMenuItem_Paste =
        oge(QStringLiteral("Yapıştır     Ctrl+V"), QStringLiteral("MenuItem_TimeListSchool_Paste"),
            &TOkulSayfasi::MenuItem_TimeListSchool_PasteClick);
    // Stays disabled until the first copy or cut enables it, in step with FPano_Dolu.
    FMenuItem_Paste->setEnabled(false);
    FPopup_Okul->addSeparator();
    oge(QStringLiteral("Temizle"), QStringLiteral("MenuItem_TimeListSchool_Clear"),
        &TOkulSayfasi::MenuItem_TimeListSchool_ClearClick);
    FListView_Gunler_Okul->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request carries a point in viewport coordinates, so the point is mapped from the
    // viewport to open the menu under the cursor.
    connect(FListView_Gunler_Okul, &QWidget::customContextMenuRequested, FPopup_Okul,
            [this](const QPoint& Pos) {
                FPopup_Okul->popup(FListView_Gunler_Okul->viewport()->mapToGlobal(Pos));
            });

    // Ten row titles give each lesson grid nine lessons, 18 over both groups: an empty title for
    // row 0, which holds no data, followed by 1.Ders to 9.Ders.
    QStringList Dersler = {QString()};
    for (int i = 1; i <= 9; ++i)
        Dersler << QStringLiteral("%1.Ders").arg(i);
    // An empty corner title, then one column per bell, matching the four records of
    // Ders_Sutunlari.
    const QStringList Zil_Basliklari = {QString(), QStringLiteral("Öğrenci"),
                                        QStringLiteral("Öğretmen"), QStringLiteral("Ders Çıkışı")};
    // Four columns and four rows: row 0, plus one row each for the student, teacher and
    // lesson-exit bell. The last column is greyed because Izgara_Degisti and Izgara_Sarki_Secildi
    // fill it.
    FGrid_TimeList_Melodiler = Izgara_Olustur(
        QStringLiteral("Grid_TimeList_Melodiler"),
        {QString(), QStringLiteral("Parça Adı"), QStringLiteral("Süre"), QStringLiteral("Uzunluk")},
        {QString(), QStringLiteral("Öğrenci Zili"), QStringLiteral("Öğretmen Zili"),
         QStringLiteral("Ders Çıkış Zili")},
        {sutun(83, DT::cdtText, true, talLeftCenter),
         sutun(260, DT::cdtComboBox, false, talLeftCenter),
         sutun(75, DT::cdtTimeHrMinSec, false, talCenter),
         sutun(75, DT::cdtTimeHrMinSec, true, talCenter, 4, true)});
    QStringList Bos_Satirlar;
    // The loop's bound is inclusive, giving Melodi_Sayisi + 1 empty titles: one for row 0 and one
    // per special melody, so 21 rows if it were 20.
    for (int i = 0; i <= TVeritabani::TTimeListSchoolOzelMelodiList::Melodi_Sayisi; ++i)
        Bos_Satirlar << QString();
    FGrid_TimeList_Ozel_Melodiler =
        Izgara_Olustur(QStringLiteral("Grid_TimeList_Ozel_Melodiler"),
                       {QString(), QStringLiteral("Parça Adı"), QStringLiteral("Başlama Saati"),
                        QStringLiteral("Süre"), QStringLiteral("Uzunluk")},
                       Bos_Satirlar,
                       {sutun(12, DT::cdtText, true, talLeftCenter),
                        sutun(195, DT::cdtComboBox, false, talLeftCenter),
                        sutun(90, DT::cdtTimeHrMn, false, talCenter),
                        sutun(65, DT::cdtTimeHrMinSec, false, talCenter),
                        sutun(65, DT::cdtTimeHrMinSec, true, talLeftCenter, 6, true)});
    // Shared by both lesson grids: a title column, then an hour-and-minute column for each of the
    // three bells.
    const QList<TColumnRecord> Ders_Sutunlari = {
        sutun(45, DT::cdtText, false, talLeftCenter), sutun(64, DT::cdtTimeHrMn, false, talCenter),
        sutun(64, DT::cdtTimeHrMn, false, talCenter), sutun(64, DT::cdtTimeHrMn, false, talCenter)};
    FGrid_TimeList_Sabah = Izgara_Olustur(QStringLiteral("Grid_TimeList_Sabah"), Zil_Basliklari,
                                          Dersler, Ders_Sutunlari);
    FGrid_TimeList_Oglen = Izgara_Olustur(QStringLiteral("Grid_TimeList_Oglen"), Zil_Basliklari,
                                          Dersler, Ders_Sutunlari);
    // Made after the grids because the adapters keep the grid pointers. Izgaralari_Doldur and
    // Kaydet_TimeListSchool hand them to the day record.
    FMelodiler = std::make_unique<TIzgara>(FGrid_TimeList_Melodiler);
    FOzel = std::make_unique<TIzgara>(FGrid_TimeList_Ozel_Melodiler);
    FSabah = std::make_unique<TIzgara>(FGrid_TimeList_Sabah);
    FOglen = std::make_unique<TIzgara>(FGrid_TimeList_Oglen);
    // All four grids report changes and open their editor on a double click; only the melody grids
    // also get the song-combo handlers.
    Izgara_Olaylari(FGrid_TimeList_Melodiler, true);
    Izgara_Olaylari(FGrid_TimeList_Ozel_Melodiler, true);
    Izgara_Olaylari(FGrid_TimeList_Sabah, false);
    Izgara_Olaylari(FGrid_TimeList_Oglen, false);

    FBtn_Send_Time_School =
        new QPushButton(kResimler::Gonder(), QStringLiteral(" Cihaza Gönder "), this);
    FBtn_Send_Time_School->setObjectName(QStringLiteral("Btn_Send_Time_School"));
    connect(FBtn_Send_Time_School, &QPushButton::clicked, this,
            &TOkulSayfasi::Btn_Send_Time_SchoolClick);

    // Stacks a caption label above a grid, and the grid takes all the extra height.
    auto etiketli = [this](const QString& Etiket, TKGrid* Grid) {
        auto* kutu = new QVBoxLayout;
        kutu->addWidget(new QLabel(Etiket, this));
        kutu->addWidget(Grid, 1);
        return kutu;
    };
    // The melody grids stack in columns 0 and 1, while the morning and afternoon grids each span
    // both rows in columns 2 and 3. Row 1 stretches, so the special melodies get the spare height.
    auto* izgaralar = new QGridLayout;
    izgaralar->addLayout(etiketli(QStringLiteral("Ders Melodileri:"), FGrid_TimeList_Melodiler), 0,
                         0, 1, 2);
    izgaralar->addLayout(etiketli(QStringLiteral("Özel Melodiler:"), FGrid_TimeList_Ozel_Melodiler),
                         1, 0, 1, 2);
    izgaralar->addLayout(etiketli(QStringLiteral("Sabah Grubu:"), FGrid_TimeList_Sabah), 0, 2, 2,
                         1);
    izgaralar->addLayout(etiketli(QStringLiteral("Öğlen Grubu:"), FGrid_TimeList_Oglen), 0, 3, 2,
                         1);
    izgaralar->setRowStretch(1, 1);

    auto* ust = new QHBoxLayout;
    ust->addWidget(FBtn_Send_Time_School);
    ust->addStretch(1);
    auto* govde = new QHBoxLayout;
    govde->addWidget(FListView_Gunler_Okul);
    govde->addLayout(izgaralar, 1);
    auto* dikey = new QVBoxLayout(this);
    dikey->addLayout(ust);
    dikey->addLayout(govde, 1);

    // Each day selection restarts this timer, so selections closer together than 10 ms end in one
    // refill, and that refill runs after the selection handling has returned.
    FTimer_Program_Oku_Okul = new QTimer(this);
    FTimer_Program_Oku_Okul->setObjectName(QStringLiteral("Timer_Program_Oku_Okul"));
    FTimer_Program_Oku_Okul->setInterval(10);
    FTimer_Program_Oku_Okul->setSingleShot(true);
    connect(FTimer_Program_Oku_Okul, &QTimer::timeout, this,
            &TOkulSayfasi::Timer_Program_Oku_OkulTimer);
}

// Defined here, where TIzgara is complete, as a std::unique_ptr to an incomplete type requires.
TOkulSayfasi::~TOkulSayfasi() = default;

TMainClass& TOkulSayfasi::Model() const
{
    return FForm.Model();
}

// Satir_Basliklari sets the row count and the ColCaptions, and Basliklar sets the RowCaptions. The
// column records go in as hex-encoded column data before Loaded(). Sutunlar must not be empty,
// because its first record sets the caption width.
TKGrid* TOkulSayfasi::Izgara_Olustur(const QString& Ad, const QStringList& Basliklar,
                                     const QStringList& Satir_Basliklari,
                                     const QList<TColumnRecord>& Sutunlar)
{
    auto* Grid = new TKGrid(this);
    Grid->setObjectName(Ad);
    Grid->SetColCount(int(Sutunlar.size()));
    Grid->SetRowCount(int(Satir_Basliklari.size()));
    // Fewer rows than a new grid has: the table holds its row captions' painting until its
    // next layout, which may come while the window's first fill holds all painting, and then
    // it could not take it back. Nothing is shown yet, so it is given back here.
    Grid->verticalHeader()->setUpdatesEnabled(true);
    Grid->GridCaptions().RowCaptions.SetCaptions(Basliklar);
    Grid->GridCaptions().ColCaptions.SetCaptions(Satir_Basliklari);
    Grid->GridCaptions().ColCaptions.SetWidth(Sutunlar.first().ColWidth);
    Grid->GridColumns().SetData({kColumnStream::ToHex(kColumnStream::Encode(Sutunlar))});
    Grid->SetRowSelectColors(TKGrid::rscListView);
    Grid->SetRowDeselectHidden(true);
    Grid->Loaded();
    // The minimum width is 4 plus each column's width plus 1. For a lesson grid that is 4 + 46 + 3
    // × 65 = 245; for the lesson-melody grid it is 4 + 84 + 261 + 76 + 76 = 501.
    int Genislik = 4;
    for (const TColumnRecord& R : Sutunlar)
        Genislik += R.ColWidth + 1;
    Grid->setMinimumWidth(Genislik);
    return Grid;
}

void TOkulSayfasi::Izgara_Olaylari(TKGrid* Grid, bool Melodi)
{
    // Every grid's committed edits go through Izgara_Degisti, which stores the shown day.
    Grid->OnGridChanged = [this](TKGrid* Sender, QWidget* AControl, int ACol, int ARow,
                                 QString& Value) {
        Izgara_Degisti(Sender, AControl, ACol, ARow, Value);
    };
    // Enter and F2 open the editor through the grid's own keys; a double click does it here.
    new TCiftTiklama(Grid->viewport(), [Grid] { Grid->ShowColumnControl(); });
    if (!Melodi)
        return;
    // The song column's combo is refilled each time it opens, and a pick sets the row's length at
    // once.
    Grid->OnGridShowControl = [this](TKGrid* Sender, QWidget* AControl, int ACol, int, bool&) {
        Izgara_Kontrol_Gosterildi(Sender, AControl, ACol);
    };
    Grid->OnGridComboSelect = [this](TKGrid* Sender, QWidget* AControl, int, int ARow) {
        Izgara_Sarki_Secildi(Sender, AControl, ARow);
    };
}

// --- first fill and day selection ----------------------------------------------------------

void TOkulSayfasi::Doldur()
{
    // The grids are filled first from the stored Selected_Day; the boxes and the selection are
    // then set with handlers detached.
    TVeritabani::TTimeListSchool& Okul = Model().TimeListSchool;
    Izgaralari_Doldur();
    // Detached so that SetChecked stores nothing and Select starts no timer; the scope guard
    // re-attaches on every way out, an exception included.
    FOlaylar_Bagli = false;
    const auto bagla = qScopeGuard([this] { FOlaylar_Bagli = true; });
    for (int i = 0; i < FListView_Gunler_Okul->Count(); ++i)
        FListView_Gunler_Okul->SetChecked(i, Okul.Get_Day(i + 1).Checked);
    FListView_Gunler_Okul->Select(Okul.Selected_Day - 1, true, true);
}

void TOkulSayfasi::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // The day list takes focus so its Ctrl shortcuts work at once.
    FListView_Gunler_Okul->setFocus();
}

void TOkulSayfasi::Gunler_Secimi_Degisti()
{
    // Selections made by code while detached do not reach the model.
    if (FOlaylar_Bagli)
        Select_TimeListSchool();
}

void TOkulSayfasi::Select_TimeListSchool()
{
    // With no current row nothing changes.
    const int Index = FListView_Gunler_Okul->ItemIndex();
    if (Index < 0)
        return;
    FTimer_Program_Oku_Okul->stop();
    // Selected_Day moves now, but FGosterilen_Gun keeps the old day until the timer refills, so a
    // store in between writes the grids back to the day they show.
    Model().TimeListSchool.Selected_Day = Index + 1;
    // Stopping first makes start count the interval again from now.
    FTimer_Program_Oku_Okul->start();
}

void TOkulSayfasi::Timer_Program_Oku_OkulTimer()
{
    FTimer_Program_Oku_Okul->stop();
    Izgaralari_Doldur();
}

void TOkulSayfasi::Izgaralari_Doldur()
{
    // Refills all four grids from the selected day's record and marks that day as shown; every
    // store afterwards writes into this day.
    const TVeritabani::TTimeListSchool& Okul = Model().TimeListSchool;
    // An editor left open would write its text into the day shown next.
    for (TKGrid* Grid : {FGrid_TimeList_Melodiler, FGrid_TimeList_Ozel_Melodiler,
                         FGrid_TimeList_Sabah, FGrid_TimeList_Oglen})
        if (Grid->InEditMode())
            Grid->setFocus();
    Okul.Selected().AssignTo(*FMelodiler, *FOzel, *FSabah, *FOglen);
    // Set after the fill, so FGosterilen_Gun never names a day whose record the grids do not yet
    // hold.
    FGosterilen_Gun = Okul.Selected_Day;
}

void TOkulSayfasi::ListView_Gunler_OkulItemChecked(int Index)
{
    // Detached so that the selection below starts no timer and does not pass through
    // Select_TimeListSchool.
    FOlaylar_Bagli = false;
    const auto bagla = qScopeGuard([this] { FOlaylar_Bagli = true; });
    FListView_Gunler_Okul->Select(Index, true, true);
    // Any pending refill is dropped, and the grids are refilled right away instead.
    FTimer_Program_Oku_Okul->stop();
    Model().TimeListSchool.Selected_Day = Index + 1;
    // Without this refill FGosterilen_Gun would still be the old day, and the store would write
    // the new tick to the wrong record. For example, ticking day 3 while day 1 shows would store
    // day 1 with day 1's box.
    Izgaralari_Doldur();
    Kaydet_TimeListSchool();
}

void TOkulSayfasi::ListView_Gunler_OkulKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Only Ctrl combinations are handled: Key is set to 0 for C, X and V and left unchanged for
    // every other key.
    if (!Shift.testFlag(Qt::ControlModifier))
        return;
    switch (Key) {
    case Qt::Key_C:
        Key = 0;
        MenuItem_TimeListSchool_CopyClick();
        break;
    case Qt::Key_X:
        Key = 0;
        MenuItem_TimeListSchool_CutClick();
        break;
    case Qt::Key_V:
        Key = 0;
        MenuItem_TimeListSchool_PasteClick();
        break;
    default:
        break;
    }
}

// --- grids ---------------------------------------------------------------------------------

void TOkulSayfasi::Izgara_Kontrol_Gosterildi(TKGrid* Grid, QWidget* AControl, int ACol)
{
    // Only the combo in column 1, the song column of both melody grids, is filled. Each item's
    // data is the song's length in seconds, which the pick and change handlers read.
    auto* Combo = qobject_cast<TGridComboBox*>(AControl);
    if (!Combo || ACol != kMelodiler.Sarki)
        return;
    // Refilled on every opening, so the list follows the current song files.
    Combo->clear();
    for (const auto& [ad, saniye] : Kart_Sarkilari(Model()))
        Combo->addItem(ad, saniye);
    // Not editable, so only listed songs can be picked.
    Combo->setEditable(false);
    Combo->setMaxVisibleItems(30);
    Q_UNUSED(Grid);
}

void TOkulSayfasi::Izgara_Sarki_Secildi(TKGrid* Grid, QWidget* AControl, int ARow)
{
    // With nothing picked (index -1) the row is left as it is.
    auto* Combo = qobject_cast<QComboBox*>(AControl);
    if (!Combo || Combo->currentIndex() < 0)
        return;
    // Writes only the length column, so a 95-second song shows saat_metni(95) there at once; the
    // duration column is set when the edit is committed in Izgara_Degisti.
    const TMelodiSutunlari& S = Grid == FGrid_TimeList_Melodiler ? kMelodiler : kOzel;
    Grid->Set_Cell(S.Uzunluk, ARow, saat_metni(Combo->currentData().toInt()));
}

void TOkulSayfasi::Izgara_Degisti(TKGrid* Grid, QWidget* AControl, int ACol, int ARow,
                                  const QString& Value)
{
    // In a melody grid's song column both time cells follow the song; any other cell is only
    // stored.
    const bool Melodi = Grid == FGrid_TimeList_Melodiler || Grid == FGrid_TimeList_Ozel_Melodiler;
    if (Melodi && ACol == kMelodiler.Sarki) {
        const TMelodiSutunlari& S = Grid == FGrid_TimeList_Melodiler ? kMelodiler : kOzel;
        std::optional<qint64> Saniye;
        auto* Combo = qobject_cast<QComboBox*>(AControl);
        // The combo's data is used only while its current text is the committed Value; otherwise
        // the length is looked up in the song file list by name.
        if (Combo && Combo->currentIndex() >= 0 && Combo->currentText() == Value) {
            Saniye = Combo->currentData().toInt();
        } else if (!Value.isEmpty()) {
            const TVeritabani::TFileLists& Dosyalar = Model().FileLists;
            // A linear search: the first file with the same name wins, and the loop stops once a
            // length is found.
            for (qint64 i = 0; i < Dosyalar.Count() && !Saniye; ++i)
                if (Dosyalar[i]->Dosya_Adi == Value)
                    Saniye = kZaman::TimeToSecond(Dosyalar[i]->Sarki_Uzunlugu);
        }
        // An empty or unknown song clears both time cells. A known song sets duration and length
        // to the same text, so the duration starts equal to the song's length.
        const QString Metin = Saniye ? saat_metni(*Saniye) : QString();
        Grid->Set_Cell(S.Sure, ARow, Metin);
        Grid->Set_Cell(S.Uzunluk, ARow, Metin);
    }
    // Any committed change in any grid stores the shown day and then the week.
    Kaydet_TimeListSchool();
}

// --- store ---------------------------------------------------------------------------------

void TOkulSayfasi::Haftayi_Kaydet()
{
    TMainClass& m = Model();
    // Only std::exception is caught. Its text goes to the frame's Hata, and the in-memory week
    // keeps the change.
    try {
        m.DB.Save_TimeListScholl(m.TimeListSchool);
    } catch (const std::exception& e) {
        FForm.Hata(QStringLiteral("Ders saatleri kaydedilemedi: ") +
                   QString::fromLocal8Bit(e.what()));
    }
}

void TOkulSayfasi::Kaydet_TimeListSchool()
{
    // With no day selected nothing is stored.
    if (FListView_Gunler_Okul->ItemIndex() < 0)
        return;
    // Uses the shown day, not Selected_Day, so a store while a refill is pending still lands on
    // the grids' own day; that day's box is row Gun - 1.
    const int Gun = FGosterilen_Gun;
    Model().TimeListSchool.Assign(Gun, FListView_Gunler_Okul->Checked(Gun - 1), *FMelodiler, *FOzel,
                                  *FSabah, *FOglen);
    Haftayi_Kaydet();
}

// --- clipboard -----------------------------------------------------------------------------

void TOkulSayfasi::MenuItem_TimeListSchool_CopyClick()
{
    TVeritabani::TTimeListSchool& Okul = Model().TimeListSchool;
    // Copy stores nothing. Okul.Day serves as the clipboard record, and the paste item becomes
    // usable from here on.
    FPano_Dolu = true;
    FMenuItem_Paste->setEnabled(true);
    Okul.Selected().Copy(Okul.Day);
    // The refill redraws the day and first leaves any open cell editor.
    Izgaralari_Doldur();
}

void TOkulSayfasi::MenuItem_TimeListSchool_CutClick()
{
    TVeritabani::TTimeListSchool& Okul = Model().TimeListSchool;
    FPano_Dolu = true;
    FMenuItem_Paste->setEnabled(true);
    // The cut changes the day in memory only; no store follows here, so it reaches the database
    // with the next store.
    Okul.Selected().Cut(Okul.Day);
    Izgaralari_Doldur();
}

void TOkulSayfasi::MenuItem_TimeListSchool_PasteClick()
{
    // Before any copy the clipboard day is empty: pasting it would wipe the day.
    if (!FPano_Dolu)
        return;
    TVeritabani::TTimeListSchool& Okul = Model().TimeListSchool;
    // Stores before refilling, so the database holds what the grids then show.
    Okul.Selected().Paste(Okul.Day);
    Haftayi_Kaydet();
    Izgaralari_Doldur();
}

void TOkulSayfasi::MenuItem_TimeListSchool_ClearClick()
{
    TVeritabani::TTimeListSchool& Okul = Model().TimeListSchool;
    // Clears the selected day's record, then stores and refills like a paste.
    Okul.Selected().Clear();
    Haftayi_Kaydet();
    Izgaralari_Doldur();
}

// --- send ----------------------------------------------------------------------------------

void TOkulSayfasi::Btn_Send_Time_SchoolClick()
{
    // The grids are stored first, so the week that is sent matches what is shown.
    Kaydet_TimeListSchool();
    TMainClass& m = Model();
    TVeritabani::TTimeLists W;
    // W is built from the school week and then takes the place of the week in m.TimeLists, which
    // the frame sends.
    kHaftalikListe::Okuldan_Olustur(m.TimeListSchool, W);
    // A week with no bell at all is sent as well: unticking every day is how a school
    // silences its bells.
    kHaftalikListe::Haftayi_Degistir(m.TimeLists, W);
    FForm.Yeni_Haftayi_Gonder(m.TimeLists);
}
