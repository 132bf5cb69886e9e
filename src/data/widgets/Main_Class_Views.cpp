#include "controls/KvnListView.h"
#include "data/widgets/Liste_Nesnesi.h"
#include "data/widgets/Main_Class.h"
#include "utility/kMath.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>

namespace {

// Painting stays off while a view is rebuilt or read, so that a long list is
// not redrawn once per row; restored even when a step throws. What comes back
// is the view's own switch, not what it inherits: inside a window whose
// painting is held for its first fill, copying the inherited "off" would
// leave the view dark after the window is painted again.
class TGuncellemeModu
{
public:
    explicit TGuncellemeModu(TKvnListView* Liste)
        : FListe(Liste), FOnceki(!Liste->testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        FListe->setUpdatesEnabled(false);
    }
    ~TGuncellemeModu() { FListe->setUpdatesEnabled(FOnceki); }
    TGuncellemeModu(const TGuncellemeModu&) = delete;
    TGuncellemeModu& operator=(const TGuncellemeModu&) = delete;

private:
    TKvnListView* FListe;
    bool FOnceki;
};

// Rows made for a view before the view holds them. A view told of each new row
// and of each of its texts one by one spends most of a fill of tens of
// thousands of card files on those notices; made apart, the rows go in with
// one. Rows not handed over, because a step threw, are freed here.
class TYeniSatirlar
{
public:
    explicit TYeniSatirlar(TKvnListView* Liste) : FListe(Liste), FCheckboxes(Liste->Checkboxes()) {}
    ~TYeniSatirlar() { qDeleteAll(FSatirlar); }
    TYeniSatirlar(const TYeniSatirlar&) = delete;
    TYeniSatirlar& operator=(const TYeniSatirlar&) = delete;

    // The row is made the way the view's own rows are (check box when the view
    // shows them), but no object is put beside it.
    QTreeWidgetItem* Yeni()
    {
        FSatirlar.append(new QTreeWidgetItem);
        QTreeWidgetItem* Item = FSatirlar.constLast();
        Item->setFlags(Item->flags() & ~Qt::ItemIsDropEnabled);
        if (FCheckboxes)
            Item->setCheckState(0, Qt::Unchecked);
        return Item;
    }
    void Teslim_Et()
    {
        FListe->addTopLevelItems(FSatirlar);
        FSatirlar.clear();
    }

private:
    TKvnListView* FListe;
    bool FCheckboxes;
    QList<QTreeWidgetItem*> FSatirlar;
};

// Rebuilds a view: cleared and filled while frozen; then Sonra (the selection,
// which needs the rows laid out), a repaint and one turn of pending events.
template <class TDoldur, class TSonra>
void Yeniden_Doldur(TKvnListView* Liste, TDoldur&& Doldur, TSonra&& Sonra)
{
    {
        TGuncellemeModu Mod(Liste);
        Liste->Clear();
        TYeniSatirlar Satirlar(Liste);
        Doldur(Satirlar);
        Satirlar.Teslim_Et();
    }
    Sonra();
    Liste->viewport()->update();
    QCoreApplication::processEvents();
}

template <class TDoldur> void Yeniden_Doldur(TKvnListView* Liste, TDoldur&& Doldur)
{
    Yeniden_Doldur(Liste, std::forward<TDoldur>(Doldur), [] {});
}

// One new row, its sub-items appended from column 1 on. The numbers travel
// with the sub-items.
class TSatir
{
public:
    TSatir(TYeniSatirlar& Satirlar, const QString& Baslik) : Item(Satirlar.Yeni())
    {
        Item->setText(0, Baslik);
    }
    TSatir& Alt(const QString& Text)
    {
        Item->setText(++FSutun, Text);
        return *this;
    }
    TSatir& Alt(const QString& Text, qint64 Nesne)
    {
        Alt(Text);
        Set_SubItem_Object(Item, FSutun, Nesne);
        return *this;
    }

    QTreeWidgetItem* Item;

private:
    int FSutun = 0;
};

// Texts that many rows share, such as a length or a rate, made once per fill
// and shared by those rows instead of made and kept anew for each.
template <class TAnahtar> class TOrtakMetinler
{
public:
    template <class TYap> QString Al(const TAnahtar& Anahtar, TYap&& Yap)
    {
        auto It = FMetinler.constFind(Anahtar);
        if (It == FMetinler.cend())
            It = FMetinler.insert(Anahtar, Yap());
        return *It;
    }

private:
    QHash<TAnahtar, QString> FMetinler;
};

QString Saat(const TDateTime& Zaman)
{
    return kZaman::ConvertToTime(Zaman, false, false);
}

// The rate is stored in Hz and shown in kHz, as its unit says (8000 ->
// "8 KHz", 22050 -> "22,05 KHz" with the system's decimal mark). Worked out in
// whole numbers, so no rate ever shows a rounding tail.
QString KHz(quint32 SamplesPerSec)
{
    QString Metin = QString::number(SamplesPerSec / 1000);
    if (const quint32 Kesir = SamplesPerSec % 1000) {
        QString Basamaklar = QString::number(Kesir).rightJustified(3, QLatin1Char('0'));
        while (Basamaklar.endsWith(QLatin1Char('0')))
            Basamaklar.chop(1);
        Metin += kMath::Ondalik_Ayiraci() + Basamaklar;
    }
    return Metin + QStringLiteral(" KHz");
}

// The lengths and rates of a card's files, each distinct one written once.
class TDosyaMetinleri
{
public:
    QString Sure(const TDateTime& Zaman)
    {
        return FSureler.Al(Zaman.totalMSecs(), [&] { return Saat(Zaman); });
    }
    QString Frekans(quint32 SamplesPerSec)
    {
        return FFrekanslar.Al(SamplesPerSec, [&] { return KHz(SamplesPerSec); });
    }

private:
    TOrtakMetinler<qint64> FSureler;
    TOrtakMetinler<quint32> FFrekanslar;
};

// Times typed or shown as HH:MM:SS; a bare time lands on 01.01.0001.
TDateTime Saat_Oku(const QString& Text)
{
    return kZaman::ConvertToDateTime(Text, QStringLiteral("."));
}

} // namespace

void TMainClass::DeviceListToList(TKvnListView* Liste)
{
    if (!Liste)
        return;
    Yeniden_Doldur(Liste, [&](TYeniSatirlar& Satirlar) {
        for (qint64 i = 0; i < Devices.Count(); ++i) {
            const TDevicesLib::TDeviceInfo& d = *Devices[i];
            TSatir(Satirlar, d.MAC)
                .Alt(d.Socket.Source, d.DB_Id)
                .Alt(d.Version)
                .Alt(TDevicesLib::ConvertToDeviceType(d.Device_Type))
                .Alt(d.Device_Name);
        }
    });
}

void TMainClass::DeviceListFromList(TKvnListView* Liste)
{
    if (!Liste)
        return;
    TGuncellemeModu Mod(Liste);
    Devices.Clear();
    for (int i = 0; i < Liste->Count(); ++i) {
        const QTreeWidgetItem* Item = Liste->Items(i);
        TDevicesLib::TDeviceInfo* d = Devices.Add();
        d->DB_Id = SubItem_Object(Item, 1);
        d->MAC = Item->text(0);
        d->Socket.Source = Item->text(1);
        d->Version = Item->text(2);
        d->Device_Type = TDevicesLib::ConvertToDeviceType(Item->text(3));
        d->Device_Name = Item->text(4);
        d->Sound_Level = 0;
    }
}

void TMainClass::FileListFromList(TKvnListView*) {}

void TMainClass::FileListToList(TKvnListView* Liste,
                                const TVeritabani::TTimeListPlayList* ATimePlayList, bool Add_KHz,
                                bool Add_PlayingTime)
{
    if (!Liste)
        return;
    auto Grup_Sarkisi = [&](const QString& Dosya_Adi) -> const TVeritabani::TTimeListPlayRec* {
        if (!ATimePlayList)
            return nullptr;
        const QString Ad = kStr::Trim(Dosya_Adi);
        for (qint64 g = 0; g < ATimePlayList->Count(); ++g)
            if (kStr::Trim((*ATimePlayList)[g]->Dosya_Adi) == Ad)
                return (*ATimePlayList)[g];
        return nullptr;
    };
    Yeniden_Doldur(Liste, [&](TYeniSatirlar& Satirlar) {
        TDosyaMetinleri Metinler;
        for (qint64 i = 0; i < FileLists.Count(); ++i) {
            const TVeritabani::TFileList& f = *FileLists[i];
            const TVeritabani::TTimeListPlayRec* Sarki = Grup_Sarkisi(f.Dosya_Adi);
            TSatir Satir(Satirlar, f.Dosya_Adi);
            Satir.Alt(Metinler.Sure(f.Sarki_Uzunlugu), f.DB_Id);
            if (Add_KHz)
                Satir.Alt(Metinler.Frekans(f.SamplesPerSec));
            if (Add_PlayingTime)
                Satir.Alt(Metinler.Sure(Sarki ? Sarki->Calma_Suresi : f.Sarki_Uzunlugu));
            Satir.Item->setCheckState(0, Sarki ? Qt::Checked : Qt::Unchecked);
        }
    });
}

void TMainClass::FileListToList(TKvnListView* Liste, QLabel* ALabel)
{
    if (!Liste)
        return;
    Yeniden_Doldur(
        Liste,
        [&](TYeniSatirlar& Satirlar) {
            TDosyaMetinleri Metinler;
            for (qint64 i = 0; i < FileLists.Count(); ++i) {
                const TVeritabani::TFileList& f = *FileLists[i];
                TSatir(Satirlar, f.Dosya_Adi)
                    .Alt(
                        TMDeviceLib::TDiskInfo::ToString(quint64(qMax<qint64>(0, f.Dosya_Uzunlugu)),
                                                         TMDeviceLib::TDiskInfo::ctMB, true))
                    .Alt(Metinler.Sure(f.Sarki_Uzunlugu), f.DB_Id)
                    .Alt(Metinler.Frekans(f.SamplesPerSec));
            }
        },
        [&] {
            if (ALabel)
                ALabel->setText(QStringLiteral("Toplam %1 dosya").arg(Liste->Count()));
        });
}

void TMainClass::FileListToList(QStringList& Liste, QList<int>& Saniyeler)
{
    Liste.clear();
    Saniyeler.clear();
    for (qint64 i = 0; i < FileLists.Count(); ++i) {
        Liste.append(FileLists[i]->Dosya_Adi);
        Saniyeler.append(int(kZaman::TimeToSecond(FileLists[i]->Sarki_Uzunlugu)));
    }
}

void TMainClass::TimeListToList(TVeritabani::TTimeLists::TWeekDay WeekDay, TKvnListView* Liste)
{
    if (!Liste)
        return;
    const TVeritabani::TTimeList& Gun = TimeLists.Days(WeekDay);
    Yeniden_Doldur(Liste, [&](TYeniSatirlar& Satirlar) {
        for (qint64 i = 0; i < Gun.Count(); ++i) {
            const TVeritabani::TTimeListRec& r = *Gun[i];
            TSatir(Satirlar, r.Aciklama)
                .Alt(r.Dosya_Adi, r.DB_Id)
                .Alt(Saat(r.Baslama_Saati), r.Sira_No)
                .Alt(Saat(r.Calma_Suresi))
                .Alt(Saat(r.Sarki_Uzunlugu));
        }
    });
}

void TMainClass::TimeListFromList(TVeritabani::TTimeLists::TWeekDay WeekDay, bool ASend,
                                  TKvnListView* Liste)
{
    if (!Liste)
        return;
    TGuncellemeModu Mod(Liste);
    TVeritabani::TTimeList& Gun = TimeLists.Days(WeekDay);
    Gun.NoSend = !ASend;
    Gun.Clear();
    for (int i = 0; i < Liste->Count(); ++i) {
        const QTreeWidgetItem* Item = Liste->Items(i);
        TVeritabani::TTimeListRec* r = Gun.Add();
        r->DB_Id = SubItem_Object(Item, 1);
        r->Sira_No = i + 1;
        r->Aciklama = Item->text(0);
        r->Dosya_Adi = Item->text(1);
        r->Haftanin_Gunu = WeekDay;
        // Start times of a day all sit on one fixed date so they order by time alone.
        r->Baslama_Saati = Saat_Oku(QStringLiteral("01.01.2000 ") + Item->text(2));
        r->Calma_Suresi = Saat_Oku(Item->text(3));
        r->Sarki_Uzunlugu = Saat_Oku(Item->text(4));
    }
}

void TMainClass::PlayListToList(TKvnListView* Liste)
{
    if (!Liste)
        return;
    Yeniden_Doldur(Liste, [&](TYeniSatirlar& Satirlar) {
        for (qint64 i = 0; i < PlayLists.Count(); ++i) {
            const TVeritabani::TPlayList& p = *PlayLists[i];
            TSatir(Satirlar, p.Dosya_Adi)
                .Alt(Saat(p.Sarki_Uzunlugu), p.DB_Id)
                .Alt(QString::number(p.Loop_Count), p.Sira_No);
        }
    });
}

void TMainClass::PlayListFromList(TKvnListView* Liste)
{
    if (!Liste)
        return;
    TGuncellemeModu Mod(Liste);
    PlayLists.Clear();
    for (int i = 0; i < Liste->Count(); ++i) {
        const QTreeWidgetItem* Item = Liste->Items(i);
        TVeritabani::TPlayList* p = PlayLists.Add();
        p->DB_Id = SubItem_Object(Item, 1);
        p->Sira_No = int(SubItem_Object(Item, 2));
        p->Dosya_Adi = Item->text(0);
        p->Sarki_Uzunlugu = Saat_Oku(Item->text(1));
        p->Loop_Count = int(kMath::Str_Int(Item->text(2), 0));
    }
}

void TMainClass::TimeListPlayGroupsToList(TKvnListView* Liste, const TDateTime& SelectedIndexTime)
{
    if (!Liste)
        return;
    Yeniden_Doldur(
        Liste,
        [&](TYeniSatirlar& Satirlar) {
            for (qint64 i = 0; i < TimeListPlay.Count(); ++i) {
                const TVeritabani::TTimeListPlayGroup& g = *TimeListPlay[i];
                TSatir(Satirlar, QString())
                    .Alt(Saat(g.Baslama_Saati).left(8), g.DB_Id)
                    .Alt(Saat(g.Calma_Suresi).left(8))
                    .Alt(g.WeekDaysToString());
            }
        },
        [&] {
            if (SelectedIndexTime != TDateTime()) {
                for (int i = 0; i < Liste->Count() && i < TimeListPlay.Count(); ++i)
                    if (TimeListPlay[i]->Baslama_Saati == SelectedIndexTime)
                        Liste->Select(i, true, true);
            } else if (Liste->Count() > 0) {
                Liste->Select(0, true, true);
            }
        });
}

void TMainClass::TimeListPlayGroupToList(TKvnListView* Liste, QTreeWidgetItem* TimeListPlayGroup_LI)
{
    if (!Liste)
        return;
    const TVeritabani::TTimeListPlayGroup* Grup = nullptr;
    if (TimeListPlayGroup_LI && TimeListPlayGroup_LI->treeWidget()) {
        const int Index =
            TimeListPlayGroup_LI->treeWidget()->indexOfTopLevelItem(TimeListPlayGroup_LI);
        // A row left over from an older fill may point past the groups.
        if (Index >= 0 && Index < TimeListPlay.Count())
            Grup = TimeListPlay[Index];
    }
    Yeniden_Doldur(Liste, [&](TYeniSatirlar& Satirlar) {
        if (!Grup)
            return;
        for (qint64 i = 0; i < Grup->PlayList.Count(); ++i) {
            const TVeritabani::TTimeListPlayRec& s = *Grup->PlayList[i];
            TSatir(Satirlar, s.Dosya_Adi)
                .Alt(Saat(s.Sarki_Uzunlugu))
                .Alt(Saat(s.Baslama_Saati), s.DB_Id)
                .Alt(Saat(s.Calma_Suresi_Temp));
        }
    });
}
