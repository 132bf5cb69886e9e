/*
 * Implements TSayfaCercevesi over a TMainClass model alone. Device calls go straight to the
 * model's device library, addressed by the Source, Port and Device_Num in FModel.Socket. Every
 * other frame call is only recorded in public fields for a test to read afterwards. Both send
 * events and OnSendFiles end in Progress, which logs one Step per call and sets Abort from
 * abortAfter. A test sets announcements, enabled and timeListSend before it acts.
 */
#pragma once

#include "app/pages/Sayfa_Cercevesi.h"
#include "data/widgets/Main_Class.h"
#include "utility/widgets/kMesaj.h"

#include <QLabel>
#include <QStringList>
#include <functional>

namespace app_test {

// The smallest frame a page can stand in: the model's current device, warnings
// shown through kMesaj (so the fixture reads them), and a record of what the
// page asked of it. A page built over it is tested without the main window.
class PageFrame : public TSayfaCercevesi
{
public:
    // Holds a reference only, so the model must outlive the frame.
    explicit PageFrame(TMainClass& Model) : FModel(Model) {}

    TMainClass& Model() const override { return FModel; }
    TMDeviceLib& DeviceLib() const override { return *FModel.DeviceLib.FMDeviceLib(); }
    void SetForm(bool AEnable) override
    {
        enabled = AEnable;
        setFormCalls << AEnable;
    }
    // The bool argument is ignored. On a refusal, Uyari gets the text that Baglanti_Hatasi builds
    // from the library's ResponseCmd, and the false result is still returned.
    bool DeviceControl(bool) override
    {
        const auto& s = FModel.Socket;
        const bool ok = DeviceLib().Device_Control(s.Source, quint32(s.Port.Value),
                                                   quint32(s.Device_Num.Value));
        if (!ok)
            Uyari(Baglanti_Hatasi(DeviceLib().ResponseCmd()));
        return ok;
    }
    bool WaitPlay(bool AWait) override
    {
        const auto& s = FModel.Socket;
        return DeviceLib().WaitPlay(s.Source, quint32(s.Port.Value), quint32(s.Device_Num.Value),
                                    AWait);
    }
    void Uyari(const QString& Mesaj) override { kMesaj::Mesaj(Mesaj, kMesaj::MB_ICONWARNING); }
    // Returns whatever SetForm last set, which is true until the first SetForm call.
    bool Islem_Yok() const override { return enabled; }
    void Dosya_Yurut(const QString& Dosya_Adi) override { played << Dosya_Adi; }
    bool PlayListEnable(bool AEnable) override
    {
        const auto& s = FModel.Socket;
        return DeviceLib().Write_PlayList_Status(s.Source, quint32(s.Port.Value),
                                                 quint32(s.Device_Num.Value), AEnable);
    }
    bool TimeListEnable(bool AEnable) override
    {
        const auto& s = FModel.Socket;
        return DeviceLib().Write_TimeList_Status(s.Source, quint32(s.Port.Value),
                                                 quint32(s.Device_Num.Value), AEnable);
    }
    void Aktarim_Baslat(const QString& Dosya_Etiketi) override { transfers << Dosya_Etiketi; }
    void OnSendFiles(TMDeviceLib*, int AMax, int APos, const QString&, bool Complete,
                     bool& Abort) override
    {
        Progress(AMax, APos, Complete, Abort);
    }
    TMDeviceLib::TEventSendFile SendFile_Olayi() override
    {
        // Both returned event objects capture this, so they may only be called while this frame
        // lives.
        return [this](TMDeviceLib*, int AMax, int APos, QByteArray&, bool Complete, bool& Abort) {
            Progress(AMax, APos, Complete, Abort);
        };
    }
    TMDeviceLib::TEventSendFiles SendFiles_Olayi() override
    {
        return
            [this](TMDeviceLib* Sender, int AMax, int APos, const QString& FileName, bool Complete,
                   bool& Abort) { OnSendFiles(Sender, AMax, APos, FileName, Complete, Abort); };
    }
    void Bekle_Goster(const QString& Mesaj, int) override { waits << Mesaj; }
    void Bekle_Gizle() override {}
    QList<QLabel*> Bekleme_Etiketleri() const override { return {}; }
    bool TimeList_Gonder(const TVeritabani::TTimeLists& Hafta) override
    {
        ++timeListSends;
        // With no timeListSend set, the send counts as failed.
        return timeListSend ? timeListSend(Hafta) : false;
    }
    bool Yeni_Haftayi_Gonder(const TVeritabani::TTimeLists& Hafta) override
    {
        // Both counters rise on this call, because it goes on through TimeList_Gonder.
        ++newWeekSends;
        return TimeList_Gonder(Hafta);
    }
    void ListView_Anonslara_Ekle(const QString& AFileName) override { offered << AFileName; }
    bool Anons_Ekleme_Var() const override { return announcements; }

    // Abort after this many progress calls of a transfer (-1: never).
    int abortAfter = -1;
    bool announcements = true;
    bool enabled = true;
    // What the frame's time-list send does; a test puts the real page's send in.
    std::function<bool(const TVeritabani::TTimeLists&)> timeListSend;
    int timeListSends = 0;
    int newWeekSends = 0;
    QList<bool> setFormCalls;
    QStringList played, transfers, waits, offered;
    // (max, pos, complete) of each progress call.
    struct Step
    {
        int max, pos;
        bool complete;
    };
    QList<Step> progress;

private:
    void Progress(int AMax, int APos, bool Complete, bool& Abort)
    {
        progress << Step{AMax, APos, Complete};
        // Abort is set from call abortAfter + 1 onwards. With abortAfter 2, calls one and two go
        // on and the third aborts; with 0, the first call aborts. progress is never cleared here,
        // so the count runs across transfers until a test clears it.
        Abort = abortAfter >= 0 && progress.size() > abortAfter;
    }

    TMainClass& FModel;
};

} // namespace app_test
