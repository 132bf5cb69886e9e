#include "device/MDevice_Lib.h"

#include "device/CommCore.h"
#include "device/CommCore_Const.h"
#include "device/Komut_Tablosu.h"
#include "device/Link_Clock.h"
#include "utility/kBytes.h"
#include "utility/kEncoding.h"
#include "utility/kMath.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

namespace {

// The library's own version, kept scrambled like the program's other stored texts.
const char* const kLibVersion = "688D488D48";

// How long the worker lets a running wait end by itself after a stop request.
constexpr int kStopGraceMs = 8000;

// Texts from the devices are padded with blanks or zero bytes on either side.
QString trimmedText(const QByteArray& bytes)
{
    return kStr::Trim(kEncoding::FromAnsi(bytes));
}

} // namespace

// ---- worker ------------------------------------------------------------------------------

TMDeviceLib::TMainThread::TMainThread(TMDeviceLib* Owner) : DeviceLib(Owner) {}

void TMDeviceLib::TMainThread::Stop_Process(QEventLoop* Bekleyen)
{
    {
        std::lock_guard lock(FKilit);
        Islem_Stop = false;
        FIslemi_Durdur = true;
        FBekleyen = Bekleyen;
    }
    FUyandir.notify_all();
}

void TMDeviceLib::TMainThread::Bekleyeni_Birak()
{
    std::lock_guard lock(FKilit);
    FBekleyen = nullptr;
}

void TMDeviceLib::TMainThread::Sunulmasini_Bekle(int Ms)
{
    std::unique_lock lock(FKilit);
    FUyandir.wait_for(lock, std::chrono::milliseconds(Ms), [this] { return Islem_Stop.load(); });
}

void TMDeviceLib::TMainThread::Bitir()
{
    {
        std::lock_guard lock(FKilit);
        Kanal_Stop = true;
    }
    FUyandir.notify_all();
    DeviceLib->Haberlesme()->Dongu_Icinde.Uyandir();
}

void TMDeviceLib::TMainThread::run()
{
    // The flags start cleared when the worker is made; clearing them here
    // would erase a stop asked for before the thread got going.
    TAHaberlesme* link = DeviceLib->Haberlesme();
    std::unique_lock lock(FKilit);
    for (;;) {
        FUyandir.wait(lock, [this] { return Kanal_Stop || FIslemi_Durdur; });
        if (Kanal_Stop)
            return;
        FIslemi_Durdur = false;
        lock.unlock();
        // The request is made on the link already: a wait in progress ends at
        // its next pass. Making it again here could end a later wait of the
        // call, one that the call means to take after the stop, or of the next.
        link->Dongu_Icinde.Bitmesini_Bekle(kStopGraceMs, [this] { return Kanal_Stop.load(); });
        lock.lock();
        Islem_Stop = true;
        if (FBekleyen)
            QMetaObject::invokeMethod(
                FBekleyen, [loop = FBekleyen] { loop->quit(); }, Qt::QueuedConnection);
        FUyandir.notify_all();
    }
}

// ---- life --------------------------------------------------------------------------------

TMDeviceLib::TMDeviceLib(TLinkClock* Clock)
    : FHaberlesme(std::make_unique<TAHaberlesme>(nullptr, Clock)),
      FMainThread(std::make_unique<TMainThread>(this))
{
    FMainThread->start();
}

TMDeviceLib::~TMDeviceLib()
{
    FMainThread->Bitir();
    FMainThread->wait();
    FMainThread.reset();
    FHaberlesme.reset();
}

// ---- the exchange ------------------------------------------------------------------------

bool TMDeviceLib::IsBusy() const
{
    return FHaberlesme->Mesgul;
}

bool TMDeviceLib::StopServed() const
{
    return FMainThread->Islem_Stop;
}

bool TMDeviceLib::Send_Bytes(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                             const QByteArray& Data, int TimeOut, bool Yanit_Verisini_Ayir,
                             bool Baglantiyi_Kapat)
{
    return Degisim(Cmd, [&] {
        return FHaberlesme->Gonder(Source, int(Port), Device_Num, Cmd, Data, TimeOut,
                                   Yanit_Verisini_Ayir, Baglantiyi_Kapat);
    });
}

bool TMDeviceLib::Degisim(quint8 Cmd, const std::function<bool()>& Gonder)
{
    if (Mesgulse_Reddet())
        return false;
    const TDurdurulabilir cagri(*this, false);
    // A stop the call has not taken yet: this command is the question whether the device is
    // still there.
    Durdurmalari_Al();
    if (FDurma == TDurma::Yanitsiz) {
        Sonuc_Kodu(3);
        return false;
    }
    FOzel_Sonuc = -1;
    FSon_Komut = Cmd;
    FHaberlesme->Mesgul = true;
    const bool son_soru = FDurma == TDurma::Istendi;
    int azami = FAzami_Bekleyis;
    if (son_soru)
        azami = azami > 0 ? qMin(azami, CommCore_Const::Zaman_Asimi) : CommCore_Const::Zaman_Asimi;
    // The bound is a deadline of the link's own: no stop request, so nothing to tell apart.
    if (azami > 0)
        FHaberlesme->Sure_Siniri(Simdi_MSec() + azami);
    const auto siniri_kaldir = qScopeGuard([this, azami] {
        if (azami > 0)
            FHaberlesme->Sure_Siniri(-1);
    });
    const bool ok = Gonder();
    FHaberlesme->Mesgul = false;
    // A command refused meanwhile, from an event handled inside the wait, left its own code
    // for its own caller; what this exchange's caller reads is how this exchange ended.
    FOzel_Sonuc = -1;
    if (son_soru)
        FDurma = FHaberlesme->Dur.Istendi() || (!ok && Yanit_Vermedi(ResponseCmd()))
                     ? TDurma::Yanitsiz
                     : TDurma::Yanitli;
    return ok;
}

TMDeviceLib::TKisa_Bekleyis::TKisa_Bekleyis(TMDeviceLib& Lib)
    : FLib(Lib), FOnceki(Lib.FAzami_Bekleyis)
{
    FLib.FAzami_Bekleyis = CommCore_Const::Zaman_Asimi;
}

TMDeviceLib::TKisa_Bekleyis::~TKisa_Bekleyis()
{
    FLib.FAzami_Bekleyis = FOnceki;
}

bool TMDeviceLib::Durdurulduysa_Kes(const TDurdurulabilir& Cagri)
{
    if (!Cagri.Durduruldu())
        return false;
    Sonuc_Kodu(Durduruldu_Kodu);
    return true;
}

void TMDeviceLib::Durdurmalari_Al()
{
    // Taken: the request that ended a wait does not end the question's; a later one does.
    if (!FHaberlesme->Dur.Al())
        return;
    if (FDurma != TDurma::Yanitsiz)
        FDurma = TDurma::Istendi;
}

TMDeviceLib::TDurdurulabilir::TDurdurulabilir(TMDeviceLib& Lib) : TDurdurulabilir(Lib, true) {}

TMDeviceLib::TDurdurulabilir::TDurdurulabilir(TMDeviceLib& Lib, bool Operatore_Acik)
    : FLib(Lib), FOnceki_Acik(Lib.FDurdurulabilir)
{
    FLib.FDurdurulabilir = FOnceki_Acik || Operatore_Acik;
    TAHaberlesme::TDurBayragi& dur = FLib.FHaberlesme->Dur;
    if (!dur.Cagrida())
        FLib.FDurma = TDurma::Yok;
    FBaslangic = dur.Cagri_Baslat();
}

TMDeviceLib::TDurdurulabilir::~TDurdurulabilir()
{
    TAHaberlesme::TDurBayragi& dur = FLib.FHaberlesme->Dur;
    dur.Cagri_Bitir();
    if (!dur.Cagrida())
        FLib.FDurma = TDurma::Yok;
    FLib.FDurdurulabilir = FOnceki_Acik;
}

bool TMDeviceLib::TDurdurulabilir::Durduruldu() const
{
    return FLib.FHaberlesme->Dur.Istekler() > FBaslangic;
}

void TMDeviceLib::Durdur()
{
    // Between two commands there is no wait to end; the next command takes the request.
    if (FDurdurulabilir)
        FHaberlesme->Dur = true;
}

bool TMDeviceLib::Mesgulse_Reddet()
{
    if (!IsBusy())
        return false;
    Sonuc_Kodu(Hat_Mesgul);
    return true;
}

bool TMDeviceLib::Send_Bytes_For_LCD(const QString& Source, quint32 Port, quint32 Device_Num,
                                     quint8 Cmd, quint8 a, quint8 b, quint8 c, quint8 d,
                                     const QByteArray& Text, int TimeOut, bool Yanit_Verisini_Ayir)
{
    QByteArray data = kBytes::Sayisal_Veri(Text.size(), 2);
    data += char(a);
    data += char(b);
    data += char(0);
    data += char(c);
    data += char(d);
    data += Text;
    return Send_Bytes(Source, Port, Device_Num, Cmd, data, TimeOut, Yanit_Verisini_Ayir);
}

quint8 TMDeviceLib::ResponseCmd() const
{
    return FOzel_Sonuc >= 0 ? quint8(FOzel_Sonuc) : FHaberlesme->Yanit_Komutu();
}

bool TMDeviceLib::Uygulanmis_Olabilir() const
{
    return ResponseCmd() == 8 && !Komut_Tablosu::Salt_Sorgu(FSon_Komut);
}

QByteArray TMDeviceLib::ResponseData() const
{
    return FHaberlesme->Yanit_Verisi();
}

quint32 TMDeviceLib::ResponseSize() const
{
    return quint32(FHaberlesme->Yanit_Verisi().size());
}

void TMDeviceLib::SetTimeOut(int TimeOut)
{
    CommCore_Const::Zaman_Asimi = TimeOut;
}

bool TMDeviceLib::COM_Port_mu(const QString& Source)
{
    return TAHaberlesme::COM_Port_mu(Source);
}

QString TMDeviceLib::Port_Name() const
{
    return FHaberlesme->ComPort() ? FHaberlesme->ComPort()->PortNum() : QString();
}

quint8 TMDeviceLib::Checksum_Hesapla(const QByteArray& Value, quint32 Len)
{
    return TAHaberlesme::Checksum_Hesapla(Value, int(Len));
}

QByteArray TMDeviceLib::Paket_Hazirla(quint32 Device_Num, quint8 Cmd, const QByteArray& Data)
{
    return TAHaberlesme::Paket_Hazirla(Device_Num, Cmd, Data);
}

QString TMDeviceLib::LibVersion()
{
    return kStr::Sifresini_Coz(QString::fromLatin1(kLibVersion));
}

QByteArray TMDeviceLib::Dosya_Adi_Alani_Hazirla(const QString& FileName)
{
    // Converted first, then cut or filled in bytes: a padding counted in
    // characters misses the field's size as soon as a character is not one
    // byte of the code page.
    return kEncoding::ToAnsi_Field(kStr::Trim(FileName), Dosya_Adi_Alani);
}

QByteArray TMDeviceLib::Cihazdaki_Ad(const QString& FileName)
{
    return Dosya_Adi_Alani_Hazirla(kStr::Trim(Klasorsuz_Ad(FileName)));
}

int TMDeviceLib::Ad_Bayt_Sayisi(const QString& FileName)
{
    return int(kEncoding::ToAnsi(kStr::Trim(Klasorsuz_Ad(FileName))).size());
}

QString TMDeviceLib::Klasorsuz_Ad(const QString& FileName)
{
    const qsizetype cut = std::max(
        {FileName.lastIndexOf(u'\\'), FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u':')});
    return FileName.mid(cut + 1);
}

bool TMDeviceLib::Surum_Numarasi(const QString& Version, int& Numara)
{
    bool ok = false;
    const int n = kMath::Rakamlari_Al(Version).toInt(&ok);
    if (ok)
        Numara = n;
    return ok;
}

bool TMDeviceLib::Saat_Tasinabilir(const TDateTime& Zaman)
{
    static const TDateTime ilk = TDateTime::fromDayAndMSecs(TDateTime::dayNumber(2000, 1, 1), 0);
    static const TDateTime son = TDateTime::fromDayAndMSecs(TDateTime::dayNumber(2100, 1, 1), 0);
    return Zaman >= ilk && Zaman < son;
}

bool TMDeviceLib::Yaz(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                      const QByteArray& Data, int TimeOut)
{
    if (TimeOut < 0)
        TimeOut = CommCore_Const::Zaman_Asimi;
    return Send_Bytes(Source, Port, Device_Num, Cmd, Data, TimeOut, true) && ResponseCmd() == 0;
}

bool TMDeviceLib::Oku(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                      int En_Az, const QByteArray& Data, int TimeOut)
{
    return Yaz(Source, Port, Device_Num, Cmd, Data, TimeOut) &&
           ResponseSize() >= quint32(std::max(En_Az, 1));
}

bool TMDeviceLib::Oku_Yazi(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                           QString& Text)
{
    if (!Oku(Source, Port, Device_Num, Cmd, 1))
        return false;
    Text = trimmedText(ResponseData());
    return true;
}

bool TMDeviceLib::Oku_Mantiksal(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                                bool& Value)
{
    if (!Oku(Source, Port, Device_Num, Cmd, 1))
        return false;
    Value = ResponseData().at(0) != 0;
    return true;
}

// ---- stop request ------------------------------------------------------------------------

bool TMDeviceLib::StopProcess()
{
    TAHaberlesme& link = *FHaberlesme;
    // The running call takes the request at its next step, whenever it comes: the wait that
    // runs ends at once, and so does one that is about to begin.
    link.Dur = true;
    const bool cagrinin_is_parcacigi = QThread::currentThread() == link.thread();
    // Made on the thread of a running call (a timer or a handler run inside its wait, its
    // progress callback): the call lies below us and can only go on once we return.
    if (cagrinin_is_parcacigi && (link.Dur.Cagrida() || link.Dongu_Icinde))
        return true;
    // New commands of this thread's handlers are held off while the request is served. On
    // another thread the flag would refuse the running call's next step, the end of a file
    // included, or a call that begins just after the request and has nothing to do with it.
    const bool kendi = cagrinin_is_parcacigi && !link.Mesgul.exchange(true);
    QCoreApplication::processEvents();
    if (!QCoreApplication::instance()) {
        FMainThread->Stop_Process();
        FMainThread->Sunulmasini_Bekle(kStopGraceMs + 1000);
    } else {
        // Events keep flowing while the worker serves the request, so that
        // the window stays alive and the wait being stopped can run to its end.
        QEventLoop loop;
        QTimer son;
        son.setSingleShot(true);
        QObject::connect(&son, &QTimer::timeout, &loop, &QEventLoop::quit);
        FMainThread->Stop_Process(&loop);
        son.start(kStopGraceMs + 1000);
        if (!FMainThread->Islem_Stop)
            loop.exec();
        FMainThread->Bekleyeni_Birak();
    }
    if (kendi)
        link.Mesgul = false;
    return true;
}

bool TMDeviceLib::Stop_Process(const QString& Source, quint32 Port, quint32 Device_Num)
{
    const bool result = StopProcess();
    if (!kStr::Bosluk_At(Source).isEmpty() && Port != 0 && Device_Num != 0) {
        FOzel_Sonuc = -1;
        FHaberlesme->Mesgul = true;
        QCoreApplication::processEvents();
        FHaberlesme->Gonder_For_Stop_Process(Source, int(Port), Device_Num, 0,
                                             kEncoding::ToAnsi(QStringLiteral("STOPPED_PROCESS")),
                                             CommCore_Const::Zaman_Asimi, true);
        FHaberlesme->Mesgul = false;
    }
    return result;
}

// ---- commands ----------------------------------------------------------------------------

bool TMDeviceLib::Send_Cmd_OK(const QString& Source, quint32 Cihaz_No)
{
    return FHaberlesme->Cmd_Tamam_Gonder(Source, int(Cihaz_No));
}

bool TMDeviceLib::Device_Num_Change(const QString& Source, quint32 Port, quint32 Device_Num,
                                    quint32 Device_Id, quint32 New_Device_Num)
{
    return Yaz(Source, Port, Device_Num, 50,
               kBytes::Sayisal_Veri(Device_Id, 4) + kBytes::Sayisal_Veri(New_Device_Num, 2));
}

bool TMDeviceLib::Device_Control(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 51);
}

qint64 TMDeviceLib::Simdi_MSec() const
{
    return FHaberlesme->Clock()->Now_MSec();
}

// The caller's moment moved on by the time that has passed since the
// operation began at `Baslangic`, in whole seconds as the devices' clocks
// take it: the moment the caller meant for the device at the time of asking.
static TDateTime ilerlet(const TDateTime& An, qint64 Baslangic, qint64 Simdi)
{
    return An.addMSecs((Simdi - Baslangic + 500) / 1000 * 1000);
}

bool TMDeviceLib::Saat_Komutu(const QString& Source, quint32 Port, quint32 Device_Num, quint8 Cmd,
                              const std::function<TDateTime()>& An)
{
    if (Mesgulse_Reddet())
        return false;
    const TDurdurulabilir cagri(*this, false);
    const bool tarih = Cmd != 54;
    const bool saat = Cmd != 52;
    const auto veri = [&] { return kBytes::Tarihsel_Veri(An(), tarih, saat); };
    // The link builds the frame for each sending and never sends one twice.
    // After a lost connection the device first has to answer a presence
    // check: a frame sent at once could wait unread behind the connection the
    // device still holds, and set a moment that has passed by the time it is
    // read.
    for (bool kontrol_edildi = false;; kontrol_edildi = true) {
        const bool gitti = Degisim(Cmd, [&] {
            return FHaberlesme->Gonder_Anli(Source, int(Port), Device_Num, Cmd, veri,
                                            CommCore_Const::Zaman_Asimi, true);
        });
        if (gitti && ResponseCmd() == 0)
            return true;
        if (gitti || kontrol_edildi || !FHaberlesme->Son_Koptu() || cagri.Durduruldu())
            return false;
        if (!Device_Control(Source, Port, Device_Num)) {
            // What the caller must hear is how the clock command ended: it
            // may have been carried out when its connection was lost.
            FSon_Komut = Cmd;
            Sonuc_Kodu(8);
            return false;
        }
    }
}

bool TMDeviceLib::Write_Date(const QString& Source, quint32 Port, quint32 Device_Num,
                             const TDateTime& Date)
{
    if (!Saat_Tasinabilir(Date))
        return false;
    const qint64 baslangic = Simdi_MSec();
    return Saat_Komutu(Source, Port, Device_Num, 52,
                       [&] { return ilerlet(Date, baslangic, Simdi_MSec()); });
}

// A reply whose fields form no valid date or time is a failed read, not an
// exception in the caller's window.
static bool decodeClock(const QByteArray& data, bool date, bool time, TDateTime& out)
{
    try {
        out = kBytes::Veri_Tarihsel(data, 0, date, time);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TMDeviceLib::Read_Date(const QString& Source, quint32 Port, quint32 Device_Num,
                            TDateTime& Date)
{
    return Oku(Source, Port, Device_Num, 53, 3) && decodeClock(ResponseData(), true, false, Date);
}

bool TMDeviceLib::Write_Time(const QString& Source, quint32 Port, quint32 Device_Num,
                             const TDateTime& Time)
{
    const qint64 baslangic = Simdi_MSec();
    return Saat_Komutu(Source, Port, Device_Num, 54,
                       [&] { return ilerlet(Time, baslangic, Simdi_MSec()); });
}

bool TMDeviceLib::Read_Time(const QString& Source, quint32 Port, quint32 Device_Num,
                            TDateTime& Time)
{
    return Oku(Source, Port, Device_Num, 55, 3) && decodeClock(ResponseData(), false, true, Time);
}

bool TMDeviceLib::Yeni_Surum_mu(const QString& Source, quint32 Port, quint32 Device_Num, bool& Yeni)
{
    QString version;
    int number = 0;
    if (!Read_Device_Version(Source, Port, Device_Num, version))
        return false;
    if (!Surum_Numarasi(version, number))
        return false;
    Yeni = number >= Yeni_Surum;
    return true;
}

bool TMDeviceLib::Write_DateTime(const QString& Source, quint32 Port, quint32 Device_Num,
                                 const TDateTime& Date)
{
    if (!Saat_Tasinabilir(Date))
        return false;
    const qint64 baslangic = Simdi_MSec();
    bool yeni = false;
    const TDurdurulabilir cagri(*this, false);
    if (!Yeni_Surum_mu(Source, Port, Device_Num, yeni))
        return false;
    // A moment meant for the device is not set after a stop.
    if (Durdurulduysa_Kes(cagri))
        return false;
    if (yeni)
        return Saat_Komutu(Source, Port, Device_Num, 68,
                           [&] { return ilerlet(Date, baslangic, Simdi_MSec()); });
    // The time goes first and the date follows the clock it set: a date
    // built from its own moment could fall on the other side of midnight
    // from the time, most of all when one of them needed a second sending.
    // The device takes the time in whole seconds and its clock runs on from
    // there, so the date is worked out from the time as it was given.
    TDateTime saat;
    qint64 saat_kuruldu = 0;
    const auto saat_ani = [&] {
        saat_kuruldu = Simdi_MSec();
        const TDateTime an = ilerlet(Date, baslangic, saat_kuruldu);
        saat = an.addMSecs(-an.msec());
        return saat;
    };
    if (!Saat_Komutu(Source, Port, Device_Num, 54, saat_ani))
        return false;
    if (Durdurulduysa_Kes(cagri))
        return false;
    return Saat_Komutu(Source, Port, Device_Num, 52,
                       [&] { return saat.addMSecs(Simdi_MSec() - saat_kuruldu); });
}

bool TMDeviceLib::Read_DateTime(const QString& Source, quint32 Port, quint32 Device_Num,
                                TDateTime& Date)
{
    bool yeni = false;
    const TDurdurulabilir cagri(*this, false);
    if (!Yeni_Surum_mu(Source, Port, Device_Num, yeni))
        return false;
    if (yeni)
        return Oku(Source, Port, Device_Num, 69, 6) &&
               decodeClock(ResponseData(), true, true, Date);
    TDateTime date, time;
    if (!Read_Date(Source, Port, Device_Num, date) || !Read_Time(Source, Port, Device_Num, time))
        return false;
    Date = kZaman::MergeDateTime(date, time);
    return true;
}

bool TMDeviceLib::Write_Baudrate(const QString& Source, quint32 Port, quint32 Device_Num,
                                 quint32 Baudrate)
{
    return Yaz(Source, Port, Device_Num, 56, kBytes::Sayisal_Veri(Baudrate, 4));
}

bool TMDeviceLib::Read_Baudrate(const QString& Source, quint32 Port, quint32 Device_Num,
                                quint32& Baudrate)
{
    if (!Oku(Source, Port, Device_Num, 57, 4))
        return false;
    Baudrate = quint32(kBytes::Veri_Sayisal(ResponseData(), 0, 4));
    return true;
}

bool TMDeviceLib::Read_Device_Name(const QString& Source, quint32 Port, quint32 Device_Num,
                                   QString& Device_Name)
{
    return Oku_Yazi(Source, Port, Device_Num, 58, Device_Name);
}

bool TMDeviceLib::Read_Device_Type(const QString& Source, quint32 Port, quint32 Device_Num,
                                   QString& Device_Type)
{
    return Oku_Yazi(Source, Port, Device_Num, 59, Device_Type);
}

bool TMDeviceLib::Read_Device_Version(const QString& Source, quint32 Port, quint32 Device_Num,
                                      QString& Version)
{
    return Oku_Yazi(Source, Port, Device_Num, 60, Version);
}

bool TMDeviceLib::Read_Device_Serial_Number(const QString& Source, quint32 Port, quint32 Device_Num,
                                            QString& Serial_Number)
{
    return Oku_Yazi(Source, Port, Device_Num, 61, Serial_Number);
}

bool TMDeviceLib::Write_Device_Name(const QString& Source, quint32 Port, quint32 Device_Num,
                                    const QString& Device_Name)
{
    return Yaz(Source, Port, Device_Num, 62,
               kEncoding::ToAnsi_Field(kStr::Trim(Device_Name), 30, ' '));
}

bool TMDeviceLib::Manufacture_Settings(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 63);
}

bool TMDeviceLib::Write_Daylight_Saving_Time(const QString& Source, quint32 Port,
                                             quint32 Device_Num, bool Enable)
{
    return Yaz(Source, Port, Device_Num, 64, kBytes::Mantiksal_Veri(Enable));
}

bool TMDeviceLib::Read_Daylight_Saving_Time(const QString& Source, quint32 Port, quint32 Device_Num,
                                            bool& Enable)
{
    return Oku_Mantiksal(Source, Port, Device_Num, 65, Enable);
}

bool TMDeviceLib::Reset(const QString& Source, quint32 Port, quint32 Device_Num)
{
    // The device restarts: the connection it had is gone, so close ours too.
    return Send_Bytes(Source, Port, Device_Num, 66, {}, CommCore_Const::Zaman_Asimi, true, true) &&
           ResponseCmd() == 0;
}

bool TMDeviceLib::PlaySound(const QString& Source, quint32 Port, quint32 Device_Num,
                            const QString& FileName)
{
    return Yaz(Source, Port, Device_Num, 101, Dosya_Adi_Alani_Hazirla(FileName));
}

bool TMDeviceLib::StopSound(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 102);
}

bool TMDeviceLib::PauseSound(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 103);
}

bool TMDeviceLib::ResumeSound(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 104);
}

bool TMDeviceLib::VolatileSound(const QString& Source, quint32 Port, quint32 Device_Num,
                                quint32 SoundLevel)
{
    return Yaz(Source, Port, Device_Num, 105, kBytes::Sayisal_Veri(SoundLevel, 4));
}

bool TMDeviceLib::SetSound(const QString& Source, quint32 Port, quint32 Device_Num,
                           quint32 SoundLevel)
{
    return Yaz(Source, Port, Device_Num, 106, kBytes::Sayisal_Veri(SoundLevel, 4));
}

bool TMDeviceLib::GetSound(const QString& Source, quint32 Port, quint32 Device_Num,
                           quint32& SoundLevel)
{
    if (!Oku(Source, Port, Device_Num, 107, 4))
        return false;
    SoundLevel = quint32(kBytes::Veri_Sayisal(ResponseData(), 0, 4));
    return true;
}

bool TMDeviceLib::GetDiskInfo(const QString& Source, quint32 Port, quint32 Device_Num,
                              TDiskInfo& Disk_Info)
{
    if (!Oku(Source, Port, Device_Num, 112, 8))
        return false;
    Disk_Info.DiskSize = quint64(kBytes::Veri_Sayisal(ResponseData(), 0, 4));
    Disk_Info.DiskSpace = quint64(kBytes::Veri_Sayisal(ResponseData(), 4, 4));
    return true;
}

bool TMDeviceLib::WaitPlay(const QString& Source, quint32 Port, quint32 Device_Num, bool AWait)
{
    return Yaz(Source, Port, Device_Num, 113, kBytes::Mantiksal_Veri(AWait));
}

bool TMDeviceLib::Trigger_Relay(const QString& Source, quint32 Port, quint32 Device_Num,
                                bool Trigger)
{
    return Yaz(Source, Port, Device_Num, 114, kBytes::Mantiksal_Veri(Trigger));
}

bool TMDeviceLib::Write_PlayList_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                                        bool Enable)
{
    return Yaz(Source, Port, Device_Num, 151, kBytes::Mantiksal_Veri(Enable));
}

bool TMDeviceLib::Read_PlayList_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                                       bool& Enable)
{
    return Oku_Mantiksal(Source, Port, Device_Num, 152, Enable);
}

bool TMDeviceLib::Write_PlayList_Random_Access_Status(const QString& Source, quint32 Port,
                                                      quint32 Device_Num, bool Enable)
{
    return Yaz(Source, Port, Device_Num, 153, kBytes::Mantiksal_Veri(Enable));
}

bool TMDeviceLib::Read_PlayList_Random_Access_Status(const QString& Source, quint32 Port,
                                                     quint32 Device_Num, bool& Enable)
{
    return Oku_Mantiksal(Source, Port, Device_Num, 154, Enable);
}

bool TMDeviceLib::FirstPlay(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 159);
}

bool TMDeviceLib::PriorPlay(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 160);
}

bool TMDeviceLib::NextPlay(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 161);
}

bool TMDeviceLib::LastPlay(const QString& Source, quint32 Port, quint32 Device_Num)
{
    return Yaz(Source, Port, Device_Num, 162);
}

bool TMDeviceLib::Write_TimeList_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                                        bool Enable)
{
    return Yaz(Source, Port, Device_Num, 175, kBytes::Mantiksal_Veri(Enable));
}

bool TMDeviceLib::Read_TimeList_Status(const QString& Source, quint32 Port, quint32 Device_Num,
                                       bool& Enable)
{
    return Oku_Mantiksal(Source, Port, Device_Num, 176, Enable);
}

// ---- disk texts --------------------------------------------------------------------------

QString TMDeviceLib::TDiskInfo::ToString(quint64 Value, TDiskInfoConvertType ConvertType,
                                         bool Kesiri_Tamamla)
{
    constexpr double KB = 1024.0, MB = KB * 1024.0, GB = MB * 1024.0;
    const double v = double(Value);
    auto text = [&](double x, const QString& unit) {
        return kMath::Basamakla_2_Kesirli(x, true, Kesiri_Tamamla, false) + unit;
    };
    switch (ConvertType) {
    case ctBytes:
        return text(v, QStringLiteral(" Bytes"));
    case ctKB:
        return text(v / KB, QStringLiteral(" KB"));
    case ctMB:
        return text(v / MB, QStringLiteral(" MB"));
    case ctGB:
        return text(v / GB, QStringLiteral(" GB"));
    case ctAll:
        break;
    }
    if (v < KB)
        return text(v, QStringLiteral(" Bytes"));
    if (v < MB)
        return text(v / KB, QStringLiteral(" KB    "));
    if (v < GB)
        return text(v / MB, QStringLiteral(" MB    "));
    return text(v / GB, QStringLiteral(" GB    "));
}

QString TMDeviceLib::TDiskInfo::StrDiskSize() const
{
    return kStr::Trim(ToString(DiskSize * 1024, ctAll, false));
}

QString TMDeviceLib::TDiskInfo::StrDiskSpace() const
{
    return kStr::Trim(ToString(DiskSpace * 1024, ctAll, false));
}
