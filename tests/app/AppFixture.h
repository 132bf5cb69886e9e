#pragma once

#include "AppTestSupport.h"
#include "app/Form_Main.h"
#include "data/Veritabani.h"
#include "data/Veritabani_Sabitleri.h"
#include "data/widgets/Main_Class.h"
#include "device_sim/CommandDevice.h"
#include "device_sim/TestDevice.h"
#include "utility/Sifre_Ozeti.h"
#include "utility/TIniFileEx.h"
#include "utility/kZaman.h"
#include "utility/widgets/kMesaj.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace app_test {

inline constexpr char kUser[] = "bekci";
inline constexpr char kPassword[] = "Zil-2026";

// A name nobody else's lock uses, so parallel test processes never meet.
inline QString UniqueProgramName()
{
    return QStringLiteral("TunestraTest-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Runs Step on the next modal dialog that opens (polling while events run).
inline void OnNextModal(std::function<void(QWidget*)> Step, int TimeoutMs = 10000)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, Step, clock, TimeoutMs] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            Step(w);
        } else if (clock->elapsed() > TimeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog opened";
        }
    });
    timer->start(5);
}

// Processes events until Done holds or the time is up.
inline bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

template <class T> T* Child(QWidget* Parent, const char* Name)
{
    return Parent->findChild<T*>(QString::fromLatin1(Name));
}

// A song stored on the device's card as the database knows it.
struct Song
{
    QString name;
    int seconds = 0;
    int loops = 1;
};

// One entry of the weekly time list as the database keeps it.
struct TimeListEntry
{
    int day;
    QString name;
    int start; // seconds of the day
    int playing;
};

// Stores the weekly time list the way the time-list page stores it.
inline void StoreTimeList(const QList<TimeListEntry>& Entries)
{
    TVeritabani db;
    db.Open();
    TVeritabani::TTimeLists week;
    for (const TimeListEntry& e : Entries) {
        auto* r = week.Days(e.day).Add();
        r->DB_Id = -1;
        r->Sira_No = int(week.Days(e.day).Count());
        r->Aciklama = QStringLiteral("giriş ") + e.name;
        r->Dosya_Adi = e.name;
        r->Haftanin_Gunu = e.day;
        r->Baslama_Saati = kZaman::SecondToTime(e.start);
        r->Calma_Suresi = kZaman::SecondToTime(e.playing);
        r->Sarki_Uzunlugu = kZaman::SecondToTime(e.playing + 10);
    }
    db.Save_TimeList(week);
}

// The weekly time list read back from the database: "day name hh:mm:ss playing" each.
inline QStringList StoredTimeList()
{
    TVeritabani db;
    db.Open();
    TVeritabani::TTimeLists week;
    db.Load_TimeList(week);
    QStringList out;
    for (int d = 1; d <= 7; ++d)
        for (qint64 i = 0; i < week.Days(d).Count(); ++i) {
            const auto& r = *week.Days(d)[i];
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(d)
                       .arg(r.Dosya_Adi, kZaman::Normal_Saat_Kalibi(r.Baslama_Saati, false))
                       .arg(kZaman::TimeToSecond(r.Calma_Suresi));
        }
    return out;
}

// Settings, login, database and, when asked, a test device on loopback that the database names as
// the current device.
class AppFixture : public AppTest
{
protected:
    void TearDown() override
    {
        FForm.reset();
        FModel.reset();
        MainClass = nullptr;
        AppTest::TearDown();
    }

    // The model loaded from the prepared data and the main window over it, after its first
    // fill (the program's start-up without the login).
    void Open()
    {
        FModel = std::make_unique<TMainClass>();
        MainClass = FModel.get();
        ASSERT_TRUE(FModel->Baslat());
        FForm = std::make_unique<TFormMain>(*FModel);
        ASSERT_TRUE(WaitFor([this] { return FForm->Dolduruldu(); }));
    }

    // The window and the model closed and the stored data gone, so the next case of a table
    // starts from PrepareData and Open as the first one did.
    void StartOver()
    {
        FForm.reset();
        FModel.reset();
        QDir(TVeritabani::Data_Konumu()).removeRecursively();
    }

    // Brings a page of the window up the way the operator does: a click on its tab.
    void ShowPage(QWidget* Page)
    {
        QTabWidget* pages = FForm->PageControl1();
        QTabBar* tabs = pages->tabBar();
        const int index = pages->indexOf(Page);
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(pages->currentWidget(), Page);
    }

    static void WriteLogin(const QString& User, const QString& Password)
    {
        const QString ini = TVeritabani::Ini_File();
        ASSERT_TRUE(TIniFileEx::Ini_Yaz(ini, kLoginSection, kLoginUserKey, User));
        ASSERT_TRUE(
            TIniFileEx::Ini_Yaz(ini, kLoginSection, kLoginPasswordKey,
                                Password.isEmpty() ? QString() : kSifreOzeti::Olustur(Password)));
    }

    // Creates the database and fills it: the device (when one runs), the card's files and
    // the play list, each as the program stores them.
    void PrepareData(const QList<Song>& Card, const QList<Song>& PlayList, int SoundLevel = 300)
    {
        TVeritabani::CreateDatabase(TVeritabani::Data_Konumu());
        TVeritabani db;
        db.Open();
        if (FDevice) {
            TList<TDevicesLib::TDeviceInfo> devices;
            auto* d = devices.Add();
            d->DB_Id = -1;
            d->Socket.Source = QStringLiteral("127.0.0.1");
            d->Socket.Port.Value = FDevice->tcpPort();
            d->Socket.Device_Num.Value = 1;
            d->Device_Type = TDevicesLib::dtTunestra100;
            d->Sound_Level = SoundLevel;
            db.Save_DevicesList(devices);
        }
        TVeritabani::TFileLists files;
        for (const Song& s : Card) {
            auto* f = files.Add();
            f->DB_Id = -1;
            f->Dosya_Adi = s.name;
            f->Dosya_Uzunlugu = 1000 + s.seconds;
            f->Sarki_Uzunlugu = kZaman::SecondToTime(s.seconds);
            f->SamplesPerSec = 22050;
        }
        db.Save_FileList(files);
        TVeritabani::TPlayLists list;
        for (const Song& s : PlayList) {
            auto* p = list.Add();
            p->DB_Id = -1;
            p->Sira_No = int(list.Count());
            p->Dosya_Adi = s.name;
            p->Sarki_Uzunlugu = kZaman::SecondToTime(s.seconds);
            p->Loop_Count = s.loops;
        }
        db.Save_PlayList(list);
    }

    void StartDevice()
    {
        FState.reset();
        FDevice = std::make_unique<test_device::Device>();
        ASSERT_TRUE(FDevice->listenTcp());
        FState =
            std::make_unique<test_device::CommandDevice>(*FDevice, [this] { return FDeviceMs; });
    }

    // The play list as stored, in its stored order: "name*loops" per entry.
    static QStringList StoredPlayList()
    {
        TVeritabani db;
        db.Open();
        TVeritabani::TPlayLists list;
        db.Load_PlayList(list);
        QStringList out;
        for (qint64 i = 0; i < list.Count(); ++i)
            out << QStringLiteral("%1*%2").arg(list[i]->Dosya_Adi).arg(list[i]->Loop_Count);
        return out;
    }

    // Command 113's argument of each hold or release, in order.
    QList<int> Holds() const
    {
        QList<int> out;
        for (const test_device::Frame& f : FDevice->received())
            if (f.command == 113)
                out << (f.data.isEmpty() ? -1 : int(quint8(f.data.at(0))));
        return out;
    }

    // The window's panels from which another operation could start.
    bool PanelsEnabled() const
    {
        return FForm->Panel_Ust()->isEnabled() && FForm->Panel_Left()->isEnabled() &&
               FForm->PageControl1()->isEnabled();
    }

    QList<quint8> Commands() const
    {
        QList<quint8> out;
        for (const test_device::Frame& f : FDevice->received())
            out << f.command;
        return out;
    }

    std::unique_ptr<TMainClass> FModel;
    std::unique_ptr<TFormMain> FForm;
    std::unique_ptr<test_device::Device> FDevice;
    // The test device's clock runs on this, in ms; it stands still until a test moves it.
    qint64 FDeviceMs = 0;
    std::unique_ptr<test_device::CommandDevice> FState;
};

// One entry of a list file as the device reads it, newer layout.
struct ListEntry
{
    QByteArray name;
    quint8 weekDay = 0;
    quint64 start = 0;
    quint32 playing = 0;
    quint16 loops = 0;
    qint32 nextDay = 0;
};

inline quint64 BigEndian(const QByteArray& b, qsizetype at, int width)
{
    quint64 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

inline QList<ListEntry> ParseListFile(const QByteArray& file, int entrySize = 147)
{
    QList<ListEntry> out;
    if (file.size() < 4)
        return out;
    const quint64 count = BigEndian(file, 0, 4);
    for (quint64 k = 0; k < count && 4 + qsizetype(k + 1) * entrySize <= file.size(); ++k) {
        const qsizetype at = 4 + qsizetype(k) * entrySize;
        ListEntry e;
        e.name = test_device::CommandDevice::fieldName(file, at);
        e.weekDay = quint8(file.at(at + 128));
        e.start = BigEndian(file, at + 129, 8);
        e.playing = quint32(BigEndian(file, at + 137, 4));
        e.loops = quint16(BigEndian(file, at + 141, 2));
        if (entrySize == 147)
            e.nextDay = qint32(quint32(BigEndian(file, at + 143, 4)));
        out << e;
    }
    return out;
}

// A mono 16-bit PCM WAV file of Samples samples at Rate, sample i being Sample(i); written
// here byte by byte, so the program's own wave code is not what makes the test's input.
inline QByteArray MonoWav16(int Samples, int Rate, const std::function<qint16(int)>& Sample)
{
    auto le = [](QByteArray& b, quint32 v, int w) {
        for (int i = 0; i < w; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    QByteArray pcm;
    for (int i = 0; i < Samples; ++i)
        le(pcm, quint16(Sample(i)), 2);
    QByteArray wav("RIFF");
    le(wav, quint32(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2); // PCM
    le(wav, 1, 2); // mono
    le(wav, quint32(Rate), 4);
    le(wav, quint32(Rate * 2), 4);
    le(wav, 2, 2);
    le(wav, 16, 2);
    wav += "data";
    le(wav, quint32(pcm.size()), 4);
    wav += pcm;
    return wav;
}

} // namespace app_test
