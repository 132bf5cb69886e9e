#include "app/pages/Dosya_Sayfasi.h"

#include "app/Kayit.h"
#include "app/Resimler.h"
#include "app/pages/Sayfa_Cercevesi.h"
#include "controls/KvnListView.h"
#include "controls/SelectDirectory.h"
#include "data/widgets/Main_Class.h"
#include "utility/Timing.h"
#include "utility/kMath.h"
#include "utility/kSistem.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <climits>

namespace {

constexpr int kSabitSutunGenisligi = 150;
constexpr int kDenemeSayisi = 5;
constexpr const char kDosyaSiralama[] = "Dosya_Adi";

QStringList Dosya_Sec(QWidget* Sahip, const QString& Baslik)
{
    QFileDialog OD(Sahip, Baslik);
    OD.setFileMode(QFileDialog::ExistingFiles);
    OD.setDefaultSuffix(QStringLiteral("mp3"));
    OD.setNameFilters(
        {QStringLiteral("Şarkılar (*.mp3 *.wav *.wave)"), QStringLiteral("Tüm Dosyalar (*)")});
    if (OD.exec() != QDialog::Accepted)
        return {};
    return OD.selectedFiles();
}

QString Klasor_Sec(QWidget* Sahip, const QString& Baslik)
{
    TSelectDirectory SelDir;
    SelDir.SetTitle(Baslik);
    return SelDir.Execute(Sahip) ? SelDir.SelDir() : QString();
}

QPushButton* dugme(QWidget* Sahip, const QString& Yazi, const QString& Ad)
{
    auto* b = new QPushButton(Yazi, Sahip);
    b->setObjectName(Ad);
    return b;
}

QLabel* etiket(QWidget* Sahip, const QString& Yazi, const QString& Ad)
{
    auto* l = new QLabel(Yazi, Sahip);
    l->setObjectName(Ad);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Failures that a second try may get past: the decoder that would not start, the work
// folder or the target that could not be written.
bool Yeniden_Denenir(TWaveHatasi::TTur Tur)
{
    switch (Tur) {
    case TWaveHatasi::Calisma_Klasoru:
    case TWaveHatasi::Cozucu_Baslamadi:
    case TWaveHatasi::Cozucu_Hatasi:
    case TWaveHatasi::Hedef_Yazilamadi:
        return true;
    default:
        return false;
    }
}

// True when Dosya lies inside Klasor (itself or below it).
bool Klasorde(const QString& Klasor, const QString& Dosya)
{
    const QString k = QDir::cleanPath(QFileInfo(Klasor).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(Dosya).absoluteFilePath()).startsWith(k);
}

// True when the two paths name one file: the same file through links or another spelling
// of the path. A target that does not exist yet is no file of anyone's.
bool Ayni_Dosya(const QString& Kaynak, const QString& Hedef)
{
    const QFileInfo hedef(Hedef);
    if (!hedef.exists())
        return false;
    const QString k = QFileInfo(Kaynak).canonicalFilePath();
    return !k.isEmpty() && k == hedef.canonicalFilePath();
}

TMDeviceLib::TSendFile* ekle(TMDeviceLib::TFileList& Liste, const TMDeviceLib::TSendFile& Kaynak)
{
    TMDeviceLib::TSendFile* f = Liste.Add();
    *f = Kaynak;
    return f;
}

} // namespace

TDosyaSayfasi::TDosyaSayfasi(TSayfaCercevesi& Form, QWidget* AParent)
    : QWidget(AParent), FForm(Form), FDosya_Secici(Dosya_Sec), FKlasor_Secici(Klasor_Sec)
{
    auto* dikey = new QVBoxLayout(this);
    auto* ust = new QHBoxLayout;
    dikey->addLayout(ust);

    FBtn_Dosya_Ekle =
        dugme(this, QStringLiteral("   Parça Yükle"), QStringLiteral("Btn_Dosya_Ekle"));
    FBtn_Dosya_Ekle->setIcon(kResimler::Ekle());
    connect(FBtn_Dosya_Ekle, &QPushButton::clicked, this, &TDosyaSayfasi::Btn_Dosya_EkleClick);
    FBtn_Delete_Files =
        dugme(this, QStringLiteral("Dosya Sil  "), QStringLiteral("Btn_Delete_Files"));
    FBtn_Delete_Files->setIcon(kResimler::Cikart());
    connect(FBtn_Delete_Files, &QPushButton::clicked, this, &TDosyaSayfasi::Btn_Delete_FilesClick);
    FBtn_Load_Files = dugme(this, QStringLiteral("Eşitle"), QStringLiteral("Btn_Load_Files"));
    FBtn_Load_Files->setIcon(kResimler::Gonder());
    connect(FBtn_Load_Files, &QPushButton::clicked, this, &TDosyaSayfasi::Btn_Load_FilesClick);
    for (QPushButton* b : {FBtn_Dosya_Ekle, FBtn_Delete_Files, FBtn_Load_Files})
        ust->addWidget(b);
    ust->addStretch(1);

    FPopupMenu_SD_Karta_Ekle = new QMenu(this);
    FPopupMenu_SD_Karta_Ekle->setObjectName(QStringLiteral("PopupMenu_SD_Karta_Ekle"));
    QAction* gonder = FPopupMenu_SD_Karta_Ekle->addAction(QStringLiteral("Cihaza Gönder"));
    gonder->setObjectName(QStringLiteral("MenuItem_SD_Karta_Dosya_Ekle"));
    gonder->setData(8);
    connect(gonder, &QAction::triggered, this,
            [this, gonder] { MenuItem_SD_Karta_Dosya_EkleClick(gonder); });
    QAction* kaydet = FPopupMenu_SD_Karta_Ekle->addAction(QStringLiteral("Klasöre Kaydet"));
    kaydet->setObjectName(QStringLiteral("MenuItem_Klasore_Dosya_Ekle"));
    kaydet->setData(8);
    connect(kaydet, &QAction::triggered, this,
            [this, kaydet] { MenuItem_Klasore_Dosya_EkleClick(kaydet); });

    // A spare of the upload menu whose entries choose the sample width: 8 or 10 bits by their
    // tags. No control opens it and its width entries are hidden, so every upload of the
    // operator stays 8-bit as the upload menu gives it.
    FYEDEK_PopupMenu_SD_Karta_Ekle = new QMenu(this);
    FYEDEK_PopupMenu_SD_Karta_Ekle->setObjectName(QStringLiteral("YEDEK_PopupMenu_SD_Karta_Ekle"));
    const auto yedek = [this](const QString& Baslik, const QString& Ad,
                              void (TDosyaSayfasi::*Islem)(QAction*)) {
        QMenu* alt = FYEDEK_PopupMenu_SD_Karta_Ekle->addMenu(Baslik);
        alt->menuAction()->setObjectName(Ad);
        const std::pair<QString, int> genislikler[] = {{QStringLiteral("  8 bit"), 8},
                                                       {QStringLiteral("10 bit"), 10}};
        for (const auto& [metin, tag] : genislikler) {
            QAction* a = alt->addAction(metin);
            a->setObjectName(Ad + QStringLiteral("_%1_Bit").arg(tag));
            a->setData(tag);
            a->setVisible(false);
            connect(a, &QAction::triggered, this, [this, a, Islem] { (this->*Islem)(a); });
        }
    };
    yedek(QStringLiteral("Cihaza Gönder"), QStringLiteral("YEDEK_MenuItem_SD_Karta_Dosya_Ekle"),
          &TDosyaSayfasi::MenuItem_SD_Karta_Dosya_EkleClick);
    yedek(QStringLiteral("Klasöre Kaydet"), QStringLiteral("YEDEK_MenuItem_Klasore_Dosya_Ekle"),
          &TDosyaSayfasi::MenuItem_Klasore_Dosya_EkleClick);

    auto* govde = new QHBoxLayout;
    dikey->addLayout(govde, 1);
    auto* sol = new QVBoxLayout;
    govde->addLayout(sol, 1);

    FListView_FileList = new TKvnListView(this);
    FListView_FileList->setObjectName(QStringLiteral("ListView_FileList"));
    FListView_FileList->setHeaderLabels({QStringLiteral("Parça Adı"), QStringLiteral("Boyut "),
                                         QStringLiteral("Parça Uzunluğu"),
                                         QStringLiteral("Frekans")});
    QHeaderView* baslik = FListView_FileList->header();
    baslik->setStretchLastSection(false);
    baslik->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 1; i <= 3; ++i) {
        baslik->setSectionResizeMode(i, QHeaderView::Fixed);
        baslik->resizeSection(i, kSabitSutunGenisligi);
        FListView_FileList->headerItem()->setTextAlignment(
            i, i == 1 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
    }
    FListView_FileList->SetMultiSelect(true);
    FListView_FileList->SetEditing(false);
    FListView_FileList->OnKeyDown = [this](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
        ListView_FileListKeyDown(Key, Shift);
    };
    FListView_FileList->OnDblClick = [this](QObject*) { MenuItem_Dosyalar_YurutClick(); };
    sol->addWidget(FListView_FileList, 1);
    FLabel_FileList_Count =
        etiket(this, QStringLiteral("Toplam 0 dosya"), QStringLiteral("Label_FileList_Count"));
    sol->addWidget(FLabel_FileList_Count);

    FPopupMenu_Panel_Anonslar = FForm.Sarki_Menusu(
        FListView_FileList, QStringLiteral("MenuItem_Buton_Ekle"),
        QStringLiteral("MenuItem_Dosyalar_Yurut"), [this] { MenuItem_Dosyalar_YurutClick(); },
        [this] { return Secili_Dosya(FListView_FileList); });
    FPopupMenu_Panel_Anonslar->setObjectName(QStringLiteral("PopupMenu_Panel_Anonslar"));
    // A spare of the list's menu with "Anonslara Ekle" alone; no control opens it.
    FPopupMenu_FileList_Anonslara_Ekle = new QMenu(this);
    FPopupMenu_FileList_Anonslara_Ekle->setObjectName(
        QStringLiteral("PopupMenu_FileList_Anonslara_Ekle"));
    QAction* anons =
        FPopupMenu_FileList_Anonslara_Ekle->addAction(QStringLiteral("Anonslara Ekle"));
    anons->setObjectName(QStringLiteral("MenuItem_FileList_Anonslara_Ekle"));
    connect(anons, &QAction::triggered, this,
            &TDosyaSayfasi::MenuItem_FileList_Anonslara_EkleClick);
    // The card panel.
    auto* kart = new QVBoxLayout;
    govde->addLayout(kart);
    FImage_SD_Disk = new QLabel(this);
    FImage_SD_Disk->setObjectName(QStringLiteral("Image_SD_Disk"));
    FImage_SD_Disk->setPixmap(kResimler::SD_Kart());
    kart->addWidget(FImage_SD_Disk, 0, Qt::AlignHCenter);
    FLabel_SD_Kart_Boyutu =
        etiket(this, QStringLiteral("SD Kart Boyutu"), QStringLiteral("Label_SD_Kart_Boyutu"));
    kart->addWidget(FLabel_SD_Kart_Boyutu, 0, Qt::AlignHCenter);
    FGosterge_Disk = new QProgressBar(this);
    FGosterge_Disk->setObjectName(QStringLiteral("Gosterge_Disk"));
    FGosterge_Disk->setRange(0, 100);
    FGosterge_Disk->setValue(0);
    FGosterge_Disk->setFixedWidth(200);
    kart->addWidget(FGosterge_Disk, 0, Qt::AlignHCenter);
    FLabel_Disk_Info =
        etiket(this, QStringLiteral("0,0 GB boş, 0 GB toplam"), QStringLiteral("Label_Disk_Info"));
    kart->addWidget(FLabel_Disk_Info, 0, Qt::AlignHCenter);
    kart->addStretch(1);

    // A double click on the card or any of these labels reads the card's space again.
    for (QWidget* w :
         {static_cast<QWidget*>(FImage_SD_Disk), static_cast<QWidget*>(FLabel_Disk_Info),
          static_cast<QWidget*>(FLabel_SD_Kart_Boyutu),
          static_cast<QWidget*>(FLabel_FileList_Count)})
        w->installEventFilter(this);
}

TMainClass& TDosyaSayfasi::Model() const
{
    return FForm.Model();
}

bool TDosyaSayfasi::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonDblClick) {
        // The wait and progress panels stay clickable while an operation runs and lets
        // events in; a refresh then would end by enabling the panels under that operation.
        if (FForm.Islem_Yok())
            Label_Disk_InfoDblClick();
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

TWaveBitsPerSample TDosyaSayfasi::Get_File_Wave_Format(qint64 AValue)
{
    return AValue == 8 ? wbps8Bits : wbps10Bits;
}

// --- showing -------------------------------------------------------------------------------

void TDosyaSayfasi::Doldur()
{
    // The frame builds its wait and progress panels after the pages, so their labels are
    // watched from the first fill on.
    for (QLabel* l : FForm.Bekleme_Etiketleri())
        if (l)
            l->installEventFilter(this);
    ShowDiskInfo();
    Listeyi_Goster();
}

void TDosyaSayfasi::ShowDiskInfo()
{
    const TMDeviceLib::TDiskInfo& d = Model().DiskInfo;
    FLabel_Disk_Info->setText(d.StrDiskSpace() + QStringLiteral(" boş,  ") + d.StrDiskSize() +
                              QStringLiteral(" toplam"));
    const double kullanilan = double(d.DiskSize) - double(d.DiskSpace);
    FGosterge_Disk->setMaximum(100);
    // A card that reports more free space than its size counts as empty.
    FGosterge_Disk->setValue(
        qBound(0, int(qRound(kMath::Bol(100.0 * kullanilan, double(d.DiskSize)))), 100));
}

bool TDosyaSayfasi::GetDiskInfo()
{
    TMDeviceLib::TDiskInfo okunan;
    const auto& s = Model().Socket;
    if (!FForm.DeviceLib().GetDiskInfo(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value),
                                       okunan))
        return false;
    Model().DiskInfo = okunan;
    Kaydet([this] { Model().DB.Save_DiskInfo(Model().DiskInfo); });
    ShowDiskInfo();
    return true;
}

void TDosyaSayfasi::Listeyi_Kaydet_Ve_Goster()
{
    TMainClass& m = Model();
    // Unstored, the list still shows what the card holds; the operator has been told.
    if (Kaydet([&m] { m.DB.Save_FileList(m.FileLists); }))
        m.DB.Load_FileList(m.FileLists, QString::fromLatin1(kDosyaSiralama));
    Listeyi_Goster();
}

void TDosyaSayfasi::Listeyi_Goster()
{
    // The rows are drawn with their columns' alignment, kept in the header.
    Model().FileListToList(FListView_FileList, FLabel_FileList_Count);
}

// --- reading the card ----------------------------------------------------------------------

void TDosyaSayfasi::Btn_Load_FilesClick()
{
    FForm.Aktarim_Baslat(QString());
    FForm.Bekle_Goster(QStringLiteral("Dosyalar yükleniyor. Lütfen, bekleyiniz..."), 295);
    TCihazIslemi islem(FForm, TCihazIslemiTuru::Dosya_Listele);
    const auto bekleme = qScopeGuard([this] { FForm.Bekle_Gizle(); });
    if (!islem.Denetle())
        return;
    TMDeviceLib::TFileList liste;
    if (!GetDiskInfo())
        return; // the card could not be read: the list stays as it was, and nothing is said
    const auto& s = Model().Socket;
    const bool okundu = FForm.DeviceLib().LoadFiles(s.Source, quint32(s.Port.Value),
                                                    quint32(s.Device_Num.Value), liste);
    // The device has been read: what is told from here on, a failure included, must not
    // stand over a panel that says the files are still on their way.
    FForm.Bekle_Gizle();
    if (!okundu) {
        islem.Basarisiz(FForm.DeviceLib().ResponseCmd());
        return;
    }
    Model().FileListAssigned(liste, false);
    Listeyi_Kaydet_Ve_Goster();
}

void TDosyaSayfasi::Label_Disk_InfoDblClick()
{
    TCihazIslemi islem(FForm, TCihazIslemiTuru::Disk_Bilgisi);
    if (!islem.Denetle())
        return;
    islem.Beklet();
    GetDiskInfo(); // a failed read is not reported
}

// --- playing -------------------------------------------------------------------------------

void TDosyaSayfasi::MenuItem_Dosyalar_YurutClick()
{
    const int satir = FListView_FileList->ItemIndex();
    if (satir >= 0 && FListView_FileList->Items(satir)->isSelected())
        FForm.Dosya_Yurut(FListView_FileList->Items(satir)->text(0));
}

QString TDosyaSayfasi::Secili_Dosya_Adi() const
{
    const int satir = FListView_FileList->ItemIndex();
    return satir >= 0 && FListView_FileList->Items(satir)->isSelected()
               ? FListView_FileList->Items(satir)->text(0)
               : QString();
}

void TDosyaSayfasi::MenuItem_FileList_Anonslara_EkleClick()
{
    const QString dosya = Secili_Dosya_Adi();
    if (!dosya.isEmpty())
        FForm.ListView_Anonslara_Ekle(dosya);
}

void TDosyaSayfasi::ListView_FileListKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_A && Shift.testFlag(Qt::ControlModifier)) {
        Key = 0;
        FListView_FileList->selectAll();
    } else if (Key == Qt::Key_Delete) {
        Key = 0;
        Btn_Delete_FilesClick();
    }
}

// --- upload, conversion, delete ------------------------------------------------------------

void TDosyaSayfasi::Btn_Dosya_EkleClick()
{
    FPopupMenu_SD_Karta_Ekle->popup(
        FBtn_Dosya_Ekle->mapToGlobal(QPoint(0, FBtn_Dosya_Ekle->height())));
}

bool TDosyaSayfasi::Donustur(const QString& Kaynak, const QString& Hedef, TWaveBitsPerSample Bit,
                             quint32 Ara_Dongu)
{
    TWaveHatasi hata;
    for (int deneme = 0; deneme < kDenemeSayisi; ++deneme) {
        if (TWave::ConvertToSoundFile(Kaynak, Hedef, Bit, false, &hata))
            return true;
        // What the file is or where the decoder is does not change by trying again.
        if (!Yeniden_Denenir(hata.Tur))
            break;
        kZaman::Zaman_Ver(Ara_Dongu, 1);
    }
    // A file that cannot be converted is named with the reason; it is never sent as it is,
    // since an unconverted file on the card is noise on the school's speakers.
    kMesaj::Mesaj(
        QVariantList{QStringLiteral("Dosya convert edilemedi!"), QString(), Kaynak, hata.Mesaj},
        QLatin1Char('\r'), kMesaj::TMsgDlgType::mtInformation);
    return false;
}

void TDosyaSayfasi::MenuItem_SD_Karta_Dosya_EkleClick(QAction* Sender)
{
    FForm.Aktarim_Baslat(QString());
    // A wait told on the way stays told until the operation has ended and the page can be
    // used again.
    const auto bekleme = qScopeGuard([this] { FForm.Bekle_Gizle(); });
    TCihazIslemi islem(FForm, TCihazIslemiTuru::Dosya_Yukle);
    if (!islem.Denetle())
        return;
    const QStringList secilen =
        FDosya_Secici(this, QStringLiteral("Cihaza Gönderilecek Dosyaları Seçiniz"));
    if (secilen.isEmpty())
        return;
    if (!Adlar_Sigar(secilen, islem))
        return;
    const TWaveBitsPerSample bit = Get_File_Wave_Format(Sender ? Sender->data().toLongLong() : 0);

    // The converted copies live in a folder of this upload only; it goes with the upload.
    QTemporaryDir gecici;
    TMDeviceLib::TFileList liste;
    {
        FForm.Bekle_Goster(
            QStringLiteral("Gönderilecek dosyalar ayarlanıyor. Lütfen, bekleyiniz..."), 370);
        const auto bekleme = qScopeGuard([this] {
            FForm.Bekle_Gizle();
            kEkran::Normal_Imlec();
        });
        for (const QString& kaynak : secilen) {
            QCoreApplication::processEvents();
            if (!gecici.isValid()) {
                kMesaj::Mesaj(QVariantList{QStringLiteral("Dosya convert edilemedi!"), QString(),
                                           kaynak, QStringLiteral("geçici klasör açılamadı")},
                              QLatin1Char('\r'), kMesaj::TMsgDlgType::mtInformation);
                continue;
            }
            const QString hedef = gecici.filePath(QFileInfo(kaynak).fileName());
            if (Donustur(kaynak, hedef, bit, 10))
                liste.Add()->FileName = hedef;
        }
    }
    if (liste.IsEmpty())
        return; // nothing could be converted: nothing goes, and each file has been named

    islem.Beklet();
    const auto& s = Model().Socket;
    TMDeviceLib& lib = FForm.DeviceLib();
    // The file on its way when a transfer stops may be on the card in part.
    QString yolda;
    bool iptal = false;
    const TMDeviceLib::TEventSendFiles ilerleme = FForm.SendFiles_Olayi();
    const auto olay = [&yolda, &iptal, &ilerleme](TMDeviceLib* Gonderen, int Max, int Pos,
                                                  const QString& FileName, bool Complete,
                                                  bool& Abort) {
        // An upload that ran to its end left no file cut short by a stop, even
        // when it failed: the last file named is then one the card took whole.
        if (!Complete)
            yolda = FileName;
        else if (!Abort)
            yolda.clear();
        ilerleme(Gonderen, Max, Pos, FileName, Complete, Abort);
        iptal = iptal || (!Complete && Abort);
    };
    {
        // "İptal" ends a wait for the device at once. What follows a stop, the clean-up of
        // the partial file included, asks a device that may have gone silent once more only.
        const TMDeviceLib::TDurdurulabilir durdurulabilir(lib);
        if (!lib.SendFiles(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value), liste,
                           olay)) {
            // A stopped wait fails its step: the transfer ends as the operator asked, though
            // no callback of it saw the flag.
            Yukleme_Kesildi(islem, lib.ResponseCmd(), iptal || durdurulabilir.Durduruldu(), yolda);
            return;
        }
    }
    for (qint64 i = 0; i < liste.Count(); ++i) {
        TMDeviceLib::TSendFile& f = *liste[i];
        if (Klasorde(gecici.path(), f.FileName))
            QFile::remove(f.FileName);
        f.FileName = QFileInfo(f.FileName).fileName();
        TMDeviceLib::TFileInfo bilgi;
        if (lib.GetFileInfo(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value),
                            f.FileName, bilgi)) {
            f.Cancel = false;
            f.FileSize = bilgi.FileSize;
            f.PlayTime = bilgi.PlayTime;
            f.SamplesPerSec = bilgi.SamplesPerSec;
        } else {
            f.Cancel = true;
        }
    }
    Model().FileListAssigned(liste, true);
    Listeyi_Kaydet_Ve_Goster();
    // The card's free space on the page would otherwise be the one before the upload.
    GetDiskInfo(); // a failed read is not reported
}

bool TDosyaSayfasi::Adlar_Sigar(const QStringList& Dosyalar, TCihazIslemi& Islem)
{
    QStringList uzun;
    for (const QString& d : Dosyalar) {
        const int bayt = TMDeviceLib::Ad_Bayt_Sayisi(d);
        if (bayt > TMDeviceLib::Dosya_Adi_Alani)
            uzun << QFileInfo(d).fileName()
                 << QStringLiteral("Cihaz en çok %1 karakterlik dosya adı alır; bu ad %2 karakter.")
                        .arg(TMDeviceLib::Dosya_Adi_Alani)
                        .arg(bayt);
    }
    if (uzun.isEmpty())
        return true;
    Islem.Basarisiz(TMDeviceLib::Ad_Sigmiyor, uzun);
    return false;
}

QStringList TDosyaSayfasi::Yarim_Dosya_Satirlari(TYarimDosya Durum, const QString& Yarim)
{
    const QString ad = QFileInfo(Yarim).fileName();
    switch (Durum) {
    case TYarimDosya::Yok:
        return {};
    case TYarimDosya::Silindi:
        return {QStringLiteral("Yarım kalan dosya cihazdan silindi:"), ad};
    case TYarimDosya::Kaldi:
        return {QStringLiteral("Yarım kalan dosya cihazdan silinemedi:"), ad};
    case TYarimDosya::Bilinmiyor:
        return {QStringLiteral("Cihazdaki dosyalar okunamadı; kartta yarım kalmış bir dosya "
                               "olabilir:"),
                ad};
    case TYarimDosya::Sorulmadi:
        return {QStringLiteral("Cihaz yanıt vermiyor; kartta yarım kalmış bir dosya olabilir:"),
                ad};
    }
    return {};
}

void TDosyaSayfasi::Yukleme_Kesildi(TCihazIslemi& Islem, quint8 Kod, bool Iptal,
                                    const QString& Yarim)
{
    // Why it failed is read before the clean-up: its commands replace what the library knows
    // of the last one, whether the device may have carried it out included.
    const QString neden =
        Iptal ? QStringLiteral("Dosya gönderimi iptal edildi.")
              : Cihaz_Hata_Mesaji(Cihaz_Islemi_Kurali(TCihazIslemiTuru::Dosya_Yukle).Hata_Mesaji,
                                  Kod, FForm.Komut_Uygulanmis_Olabilir());
    const auto birak = [this, &Islem] {
        FForm.Bekle_Goster(QStringLiteral("Cihazdan çalmayı sürdürmesi isteniyor; yanıtı "
                                          "bekleniyor. Lütfen, bekleyiniz..."),
                           370);
        return Islem.Birak();
    };
    TYarimDosya yarim = TYarimDosya::Yok;
    if (Iptal || TMDeviceLib::Yanit_Vermedi(Kod)) {
        // A device that has just let a reply or a connect time out, or that the operator
        // stopped waiting for, is asked once more only, with the release that goes in any
        // case, and for one connect time-out at most: the delete and the listing would each
        // wait out their own. One that takes the release is back, and gets the clean-up.
        // After a stop the question may have been asked already (the transfer's last step):
        // a device that let it go by is not asked again.
        bool birakildi = false;
        {
            const TMDeviceLib::TKisa_Bekleyis kisa(FForm.DeviceLib());
            birakildi = birak();
        }
        if (birakildi || !TMDeviceLib::Yanit_Vermedi(FForm.DeviceLib().ResponseCmd())) {
            yarim = Yarim_Kalani_Temizle(Yarim);
        } else if (!QFileInfo(Yarim).fileName().isEmpty()) {
            Yarim_Kalani_Listeden_Cikar(Yarim);
            yarim = TYarimDosya::Sorulmadi;
        }
    } else {
        yarim = Yarim_Kalani_Temizle(Yarim);
        birak();
    }
    // The operator hears of it once, when nothing is waited for any more: why the upload
    // ended, then what it may have left on the card. After a failure a partial file that
    // the device deleted is no news: nothing of it is left.
    FForm.Bekle_Gizle();
    QStringList satirlar{neden};
    if (Iptal || yarim != TYarimDosya::Silindi)
        satirlar += Yarim_Dosya_Satirlari(yarim, Yarim);
    if (Iptal) // the operator stopped it: no failure
        kMesaj::Mesaj(QVariantList(satirlar.cbegin(), satirlar.cend()), QLatin1Char('\r'),
                      kMesaj::TMsgDlgType::mtInformation);
    else
        FForm.Hata(satirlar.join(QLatin1Char('\n')));
}

TDosyaSayfasi::TYarimDosya TDosyaSayfasi::Yarim_Kalani_Temizle(const QString& Yarim)
{
    const auto& s = Model().Socket;
    TMDeviceLib& lib = FForm.DeviceLib();
    const QString ad = QFileInfo(Yarim).fileName();
    FForm.Bekle_Goster(ad.isEmpty()
                           ? QStringLiteral("Dosyalar yükleniyor. Lütfen, bekleyiniz...")
                           : QStringLiteral("Yarım kalan dosya cihazdan siliniyor. Lütfen, "
                                            "bekleyiniz..."),
                       370);
    if (!ad.isEmpty()) {
        TMDeviceLib::TFileList sil;
        sil.Add()->FileName = ad;
        lib.DeleteFiles(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value), sil, {});
    }
    // The list follows the card: what went through before the stop is there, the partial
    // file is not (nor an older file of its name, which its first block replaced).
    TMDeviceLib::TFileList kart;
    if (lib.LoadFiles(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value), kart)) {
        bool kaldi = false;
        for (qint64 i = 0; i < kart.Count(); ++i)
            kaldi = kaldi || (!ad.isEmpty() && kart[i]->FileName == ad);
        Model().FileListAssigned(kart, false);
        Listeyi_Kaydet_Ve_Goster();
        GetDiskInfo();
        if (ad.isEmpty())
            return TYarimDosya::Yok;
        return kaldi ? TYarimDosya::Kaldi : TYarimDosya::Silindi;
    }
    if (ad.isEmpty())
        return TYarimDosya::Yok;
    Yarim_Kalani_Listeden_Cikar(Yarim);
    return TYarimDosya::Bilinmiyor;
}

void TDosyaSayfasi::Yarim_Kalani_Listeden_Cikar(const QString& Yarim)
{
    const QString ad = QFileInfo(Yarim).fileName();
    TMDeviceLib::TFileList giden;
    const TVeritabani::TFileLists& liste = Model().FileLists;
    for (qint64 i = 0; i < liste.Count(); ++i) {
        if (liste[i]->Dosya_Adi != ad)
            continue;
        TMDeviceLib::TSendFile* f = giden.Add();
        f->FileName = ad;
        f->Index = i;
    }
    Model().FileListRemove(giden);
    Listeyi_Kaydet_Ve_Goster();
}

void TDosyaSayfasi::MenuItem_Klasore_Dosya_EkleClick(QAction* Sender)
{
    FForm.SetForm(false);
    const auto paneller = qScopeGuard([this] { FForm.SetForm(true); });
    const QStringList secilen =
        FDosya_Secici(this, QStringLiteral("Convert Edilecek Müzik Dosyalarını Seçiniz"));
    if (secilen.isEmpty())
        return;
    const QString klasor =
        FKlasor_Secici(this, QStringLiteral("Dosyaların Kaydedileceği Klasörü Seçiniz"));
    if (klasor.isEmpty())
        return;
    const TWaveBitsPerSample bit = Get_File_Wave_Format(Sender ? Sender->data().toLongLong() : 0);
    const QString hedef_klasor = kSistem::Slash_Ekle(klasor);
    // A converted file keeps its source's name, so in the source's own folder it would
    // take the source's place: such a folder is refused before anything is written.
    QStringList kendi_uzerine;
    for (const QString& kaynak : secilen)
        if (Ayni_Dosya(kaynak, hedef_klasor + QFileInfo(kaynak).fileName()))
            kendi_uzerine << kaynak;
    if (!kendi_uzerine.isEmpty()) {
        QVariantList satirlar{QStringLiteral("Dosyalar kendi üzerlerine kaydedilemez!"), QString(),
                              QStringLiteral("Seçilen klasör, dönüştürülecek dosyaların "
                                             "bulunduğu klasör. Lütfen, başka bir klasör seçiniz."),
                              QString()};
        for (const QString& kaynak : kendi_uzerine)
            satirlar << kaynak;
        kMesaj::Mesaj(satirlar, QLatin1Char('\r'), kMesaj::TMsgDlgType::mtWarning);
        return;
    }

    FForm.Aktarim_Baslat(QString());
    qint64 toplam = 0;
    for (const QString& kaynak : secilen)
        toplam += kSistem::FileSize(kaynak);
    // The progress counts in ints: large selections are shown in coarser steps.
    const qint64 olcek = toplam / INT_MAX + 1;
    qint64 konum = 0;
    for (qsizetype i = 0; i < secilen.size(); ++i) {
        const QString& kaynak = secilen.at(i);
        const QString ad = QFileInfo(kaynak).fileName();
        konum += kSistem::FileSize(kaynak);
        bool iptal = false;
        FForm.OnSendFiles(nullptr, int(toplam / olcek), int(konum / olcek), ad, false, iptal);
        QCoreApplication::processEvents();
        Donustur(kaynak, hedef_klasor + ad, bit, 500);
        FForm.OnSendFiles(nullptr, int(toplam / olcek), int(konum / olcek), ad,
                          i == secilen.size() - 1, iptal);
        if (iptal) {
            FForm.OnSendFiles(nullptr, int(toplam / olcek), int(konum / olcek), ad, true, iptal);
            return;
        }
    }
}

void TDosyaSayfasi::Btn_Delete_FilesClick()
{
    FForm.Aktarim_Baslat(QString());
    TCihazIslemi islem(FForm, TCihazIslemiTuru::Dosya_Sil);
    if (!islem.Denetle())
        return;
    TMDeviceLib::TFileList liste;
    kEkran::Kum_Saati();
    for (int i = 0; i < FListView_FileList->Count(); ++i) {
        const QTreeWidgetItem* satir = FListView_FileList->Items(i);
        if (!satir->isSelected())
            continue;
        TMDeviceLib::TSendFile* f = liste.Add();
        f->Index = i;
        f->FileName = satir->text(0);
    }
    islem.Beklet();

    // The items the operator skipped with "İptal" stay on the card, like those it refused.
    QSet<qint64> kalan;
    const TMDeviceLib::TEventSendFiles ilerleme = FForm.SendFiles_Olayi();
    const auto olay = [&kalan, &ilerleme](TMDeviceLib* Sender, int Max, int Pos,
                                          const QString& FileName, bool Complete, bool& Abort) {
        ilerleme(Sender, Max, Pos, FileName, Complete, Abort);
        if (!Complete && Abort)
            kalan.insert(Pos - 1);
    };
    QList<qint64> reddedilen;
    const auto& s = Model().Socket;
    const bool tamam = FForm.DeviceLib().DeleteFiles(
        s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value), liste, olay, &reddedilen);
    const quint8 kod = FForm.DeviceLib().ResponseCmd(); // before the reads below replace it
    for (qint64 i : reddedilen)
        kalan.insert(i);
    // After a failure the list is read from the card again: a deletion whose
    // reply was lost may have happened all the same.
    TMDeviceLib::TFileList kart;
    if (!tamam && FForm.DeviceLib().LoadFiles(s.Source, quint32(s.Port.Value),
                                              quint32(s.Device_Num.Value), kart)) {
        Model().FileListAssigned(kart, false);
        Listeyi_Kaydet_Ve_Goster();
        GetDiskInfo(); // a failed read is not reported
        islem.Basarisiz(kod);
        return;
    }
    // The model follows the card: what the device deleted goes, what it kept stays.
    TMDeviceLib::TFileList silinen;
    for (qint64 i = 0; i < liste.Count(); ++i)
        if (!kalan.contains(i))
            ekle(silinen, *liste[i]);
    Model().FileListRemove(silinen);
    Listeyi_Kaydet_Ve_Goster();
    GetDiskInfo(); // a failed read is not reported
    if (!tamam)
        islem.Basarisiz(kod);
}
