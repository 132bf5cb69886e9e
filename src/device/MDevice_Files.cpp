// The operations of the command library that take more than one request or
// carry a file: list files, sound-file uploads, deletions and listings.
#include "device/CommCore_Const.h"
#include "device/MDevice_Lib.h"
#include "utility/kBytes.h"
#include "utility/kEncoding.h"
#include "utility/kSistem.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"

#include <QBuffer>
#include <QFile>

namespace {

constexpr quint8 kListBlock = 158;
constexpr quint8 kFileBegin = 155;
constexpr quint8 kFileChunk = 156;
constexpr quint8 kFileEnd = 157;
constexpr quint8 kListFiles = 110;
constexpr quint8 kDeleteFile = 111;
constexpr quint8 kFileInfo = 67;
constexpr int kRecord = 140;

} // namespace

bool TMDeviceLib::SendFile(const QString& Source, quint32 Port, quint32 Device_Num,
                           const QString& FileName, QIODevice& AStream,
                           const TEventSendFile& EventProc)
{
    if (Mesgulse_Reddet())
        return false;
    const TDurdurulabilir cagri(*this, false);
    const int max = int(AStream.size());
    auto final = [&](bool abort) {
        if (EventProc) {
            QByteArray none;
            EventProc(this, max, int(AStream.pos()), none, true, abort);
        }
    };
    if (AStream.size() == 0) {
        final(true);
        return false;
    }
    AStream.seek(0);
    const QByteArray nameField = Dosya_Adi_Alani_Hazirla(FileName);
    for (;;) {
        if (AStream.pos() >= AStream.size()) {
            final(false);
            return true;
        }
        const bool first = AStream.pos() == 0;
        const QByteArray chunk = AStream.read(Liste_Blok_Verisi);
        QByteArray block;
        block.reserve(133 + chunk.size());
        block += nameField;
        block += char(first ? 1 : 0);
        block += QByteArray(4, char(0xFF));
        block += chunk;
        bool abort = false;
        if (EventProc)
            EventProc(this, max, int(AStream.pos()), block, false, abort);
        if (abort || chunk.isEmpty() || Durdurulduysa_Kes(cagri)) {
            final(true);
            return false;
        }
        if (!Yaz(Source, Port, Device_Num, kListBlock, block, CommCore_Const::Dosya_Zaman_Asimi)) {
            final(true);
            return false;
        }
    }
}

bool TMDeviceLib::Liste_Gonder(const QString& Source, quint32 Port, quint32 Device_Num,
                               const QString& FileName, const TWavePlayList& AList,
                               const TEventSendFile& EventProc)
{
    bool yeni = false;
    if (Mesgulse_Reddet())
        return false;
    const TDurdurulabilir cagri(*this, false);
    if (!Yeni_Surum_mu(Source, Port, Device_Num, yeni))
        return false;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    const bool built = yeni ? TWave::SaveToPlayListFile_v370(AList, stream)
                            : TWave::SaveToPlayListFile(AList, stream);
    if (!built) {
        Sonuc_Kodu(Ad_Sigmiyor);
        return false;
    }
    return SendFile(Source, Port, Device_Num, FileName, stream, EventProc);
}

bool TMDeviceLib::SendPlayList(const QString& Source, quint32 Port, quint32 Device_Num,
                               const QString& PlayList_FileName, const TPlayList& APlayList,
                               const TEventSendFile& EventProc)
{
    return Liste_Gonder(Source, Port, Device_Num, PlayList_FileName, APlayList, EventProc);
}

bool TMDeviceLib::SendTimeList(const QString& Source, quint32 Port, quint32 Device_Num,
                               const QString& TimeList_FileName, const TTimeList& ATimeList,
                               const TEventSendFile& EventProc)
{
    return Liste_Gonder(Source, Port, Device_Num, TimeList_FileName, ATimeList, EventProc);
}

bool TMDeviceLib::SendFiles(const QString& Source, quint32 Port, quint32 Device_Num,
                            const TFileList& FileList, const TEventSendFiles& EventProc)
{
    if (FileList.IsEmpty())
        return true;
    // A name cut to the field would be listed on the card under another name
    // than the one the program keeps: such an upload is not begun at all.
    for (qint64 i = 0; i < FileList.Count(); ++i)
        if (Ad_Bayt_Sayisi(FileList[i]->FileName) > Dosya_Adi_Alani) {
            Sonuc_Kodu(Ad_Sigmiyor);
            return false;
        }
    qint64 total = 0;
    for (qint64 i = 0; i < FileList.Count(); ++i)
        total += kSistem::FileSize(FileList[i]->FileName);
    const int max = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
    qint64 pos = 0;
    if (Mesgulse_Reddet())
        return false;
    const TDurdurulabilir cagri(*this, false);
    auto call = [&](const QString& name, bool complete, bool abort) {
        if (EventProc)
            EventProc(this, max, int(std::min<qint64>(pos, max)), name, complete, abort);
        return abort;
    };
    // A file the device would not begin or end is not on its card; the
    // caller must hear of it even when later files went through.
    bool allStored = true;
    // The result code of the first step the device did not take: later files
    // that go through must not leave a 0 behind for the caller to read.
    int failedCode = -1;
    auto failed = [&] {
        if (failedCode < 0)
            failedCode = ResponseCmd();
    };
    QString name;
    // The last file's end was stopped: it may be on the card in part.
    bool endStopped = false;
    for (qint64 i = 0; i < FileList.Count(); ++i) {
        if (Durdurulduysa_Kes(cagri)) {
            call(name, true, endStopped);
            return false;
        }
        QFile file(FileList[i]->FileName);
        name = kStr::Trim(Klasorsuz_Ad(FileList[i]->FileName));
        // A file that cannot be read, or has nothing in it, is not begun on
        // the card at all: an empty or cut file there would be played as it is.
        if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) {
            if (failedCode < 0)
                failedCode = Dosya_Okunamadi;
            allStored = false;
            continue;
        }
        const bool begun = Yaz(Source, Port, Device_Num, kFileBegin, Dosya_Adi_Alani_Hazirla(name),
                               CommCore_Const::Dosya_Zaman_Asimi);
        if (!begun) {
            if (!cagri.Durduruldu()) {
                failed();
                allStored = false;
                continue;
            }
            // A begin whose wait was stopped may have opened the file on the card: it is
            // ended, and the caller hears of it as of a file on its way.
            call(name, false, false);
        }
        bool ok = begun;
        bool unreadable = false;
        while (ok && !file.atEnd()) {
            const QByteArray chunk = file.read(Dosya_Parcasi);
            pos += chunk.size();
            if (call(name, false, false) || cagri.Durduruldu()) {
                ok = false;
                break;
            }
            if (chunk.isEmpty()) {
                unreadable = true;
                ok = false;
                break;
            }
            ok =
                Yaz(Source, Port, Device_Num, kFileChunk, chunk, CommCore_Const::Dosya_Zaman_Asimi);
        }
        // Always end the file, so that the device closes what it opened. After a stop this is
        // the one question whether the device is still there, and the step that failed, a
        // connect given up included, failed because of the stop.
        const quint8 chunkCode = !ok && cagri.Durduruldu() ? Durduruldu_Kodu : ResponseCmd();
        const bool ended = Send_Bytes(Source, Port, Device_Num, kFileEnd, {},
                                      CommCore_Const::Dosya_Zaman_Asimi, true) &&
                           ResponseCmd() == 0;
        if (!ok) {
            // Leave the reason the chunk failed, not the end's answer.
            Sonuc_Kodu(unreadable ? Dosya_Okunamadi : chunkCode);
            call(name, true, true);
            return false;
        }
        if (!ended) {
            failed();
            allStored = false;
            endStopped = cagri.Durduruldu();
        }
    }
    // A stop after the last file's last chunk: its end was the question, and the file is
    // stored whole when the device answered it.
    call(name, true, endStopped);
    if (!allStored) {
        if (endStopped)
            Sonuc_Kodu(Durduruldu_Kodu);
        else if (failedCode >= 0)
            Sonuc_Kodu(quint8(failedCode));
        return false;
    }
    return true;
}

bool TMDeviceLib::DeleteFiles(const QString& Source, quint32 Port, quint32 Device_Num,
                              const TFileList& FileList, const TEventDeleteFiles& EventProc,
                              QList<qint64>* Refused)
{
    if (Refused)
        Refused->clear();
    if (FileList.IsEmpty())
        return true;
    if (Mesgulse_Reddet())
        return false;
    const TDurdurulabilir cagri(*this, false);
    const int max = int(FileList.Count());
    bool allDeleted = true;
    int failedCode = -1; // the first refusal's code, kept past later deletions

    for (qint64 i = 0; i < FileList.Count(); ++i) {
        const QString name = kStr::Trim(Klasorsuz_Ad(FileList[i]->FileName));
        const QByteArray field = Dosya_Adi_Alani_Hazirla(name);
        bool abort = false;
        if (EventProc)
            EventProc(this, max, int(i + 1), name, false, abort);
        if (abort)
            continue;
        // After a stop the files left stay, and the caller hears that they did.
        if (cagri.Durduruldu()) {
            if (failedCode < 0)
                failedCode = Durduruldu_Kodu;
            allDeleted = false;
            if (Refused)
                Refused->append(i);
            continue;
        }
        // What ran while the progress was shown may hold the link: the exchange
        // refuses the deletion then, the file stays, and the caller hears why.
        if (!Yaz(Source, Port, Device_Num, kDeleteFile, field, CommCore_Const::Dosya_Zaman_Asimi)) {
            if (failedCode < 0)
                failedCode = ResponseCmd();
            allDeleted = false;
            if (Refused)
                Refused->append(i);
        }
    }
    bool abort = false;
    if (EventProc)
        EventProc(this, max, max, QString(), true, abort);
    if (!allDeleted && failedCode >= 0)
        Sonuc_Kodu(quint8(failedCode));
    return allDeleted;
}

bool TMDeviceLib::LoadFiles(const QString& Source, quint32 Port, quint32 Device_Num,
                            TFileList& FileList)
{
    FileList.Clear();
    if (!Yaz(Source, Port, Device_Num, kListFiles, {}, CommCore_Const::Dosya_Zaman_Asimi))
        return false;
    const QByteArray data = ResponseData();
    for (qsizetype at = 0; at + kRecord <= data.size(); at += kRecord) {
        TSendFile* f = FileList.Add();
        f->FileName = kStr::Trim(kEncoding::FromAnsi(data.constData() + at, Dosya_Adi_Alani));
        f->FileSize = kBytes::Veri_Sayisal(data, at + 128, 4, true);
        f->PlayTime = kZaman::SecondToTime(kBytes::Veri_Sayisal(data, at + 132, 4, true));
        f->SamplesPerSec = quint32(kBytes::Veri_Sayisal(data, at + 136, 4, true));
    }
    return true;
}

bool TMDeviceLib::GetFileInfo(const QString& Source, quint32 Port, quint32 Device_Num,
                              const QString& FileName, TFileInfo& File_Info)
{
    File_Info = TFileInfo{};
    File_Info.FileName = FileName;
    if (!Oku(Source, Port, Device_Num, kFileInfo, 12, Dosya_Adi_Alani_Hazirla(FileName)))
        return false;
    const QByteArray data = ResponseData();
    File_Info.FileSize = kBytes::Veri_Sayisal(data, 0, 4, true);
    File_Info.SamplesPerSec = quint32(kBytes::Veri_Sayisal(data, 4, 4, true));
    File_Info.PlayTime = kZaman::SecondToTime(kBytes::Veri_Sayisal(data, 8, 4, true));
    return true;
}
