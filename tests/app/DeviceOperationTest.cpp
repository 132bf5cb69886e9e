/*
 * Checks TCihazIslemi, the scoped object around one device operation, against a TCihazPenceresi
 * that writes every call it gets into a log. Each test builds an operation of one
 * TCihazIslemiTuru, calls Denetle, Beklet or Basarisiz, lets it leave scope and compares the log
 * with the order expected: panels off first, then the check, the hold and the release, and panels
 * on last. The per-kind rule table from Cihaz_Islemi_Kurali is compared field by field. The busy
 * cursor is read through kEkran once each operation has ended.
 */
#include "app/Cihaz_Islemi.h"
#include "utility/widgets/kEkran.h"
#include "utility/widgets/kMesaj.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A window that writes down what the operation asked of it.
class FakeWindow : public TCihazPenceresi
{
public:
    // AEnable false is logged as "panels off" and true as "panels on"; the expected lists show
    // this pair framing every operation.
    void SetForm(bool AEnable) override { log << (AEnable ? "panels on" : "panels off"); }
    // KumSaati only picks the logged wording: the upload case expects "check with cursor", and the
    // play-list cases expect plain "check".
    bool DeviceControl(bool KumSaati) override
    {
        log << (KumSaati ? "check with cursor" : "check");
        // An absent device logs the connection message here, so the expected lists carry it
        // although Uyari is never called.
        if (!present)
            log << "message Cihaz ile bağlantı kurulamıyor!";
        return present;
    }
    bool WaitPlay(bool AWait) override
    {
        log << (AWait ? "hold" : "release");
        return true;
    }
    void Uyari(const QString& Mesaj) override { log << "message " + Mesaj; }

    bool present = true;
    QStringList log;
};

} // namespace

TEST(DeviceOperation, SendingAListReleasesAndEnablesInEveryCase)
{
    struct Case
    {
        const char* what;
        bool present;
        bool throws;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"device present", true, false, {"panels off", "check", "hold", "release", "panels on"}},
        {"device absent",
         false,
         false,
         {"panels off", "check", "message Cihaz ile bağlantı kurulamıyor!", "release",
          "panels on"}},
        {"transfer throws", true, true, {"panels off", "check", "hold", "release", "panels on"}},
    };
    // A fresh window per case, so no case's log runs into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindow w;
        w.present = c.present;
        // The try block holds op's whole lifetime, so in the throwing case the exception unwinds
        // through op's destructor before the catch. The expected log still ends with "release" and
        // "panels on".
        try {
            TCihazIslemi op(w, TCihazIslemiTuru::PlayList_Gonder);
            // Beklet runs only after a check that passed, so the absent case has no "hold", yet
            // for this kind its log still shows "release".
            if (op.Denetle()) {
                op.Beklet();
                if (c.throws)
                    throw std::runtime_error("database is locked");
            }
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(w.log, c.expected);
        EXPECT_FALSE(kEkran::Mesgul_Imleci_Acik());
    }
}

// With the device absent, the upload log has no "release" at all, unlike the play-list absent case
// above.
TEST(DeviceOperation, UploadReleasesOnlyWhatItHeld)
{
    FakeWindow w;
    w.present = false;
    {
        TCihazIslemi op(w, TCihazIslemiTuru::Dosya_Yukle);
        EXPECT_FALSE(op.Denetle());
    }
    EXPECT_EQ(w.log, (QStringList{"panels off", "check with cursor",
                                  "message Cihaz ile bağlantı kurulamıyor!", "panels on"}));
}

TEST(DeviceOperation, FailureMessagesAndPanelRules)
{
    struct Case
    {
        TCihazIslemiTuru kind;
        bool panels;
        QString message;
        int pause;
    };
    // Only Ses_Seviyesi keeps the panels on. The 500 ms pause before the release belongs to
    // upload, delete and disk info alone, and an empty message means the rule has none.
    for (const Case& c : {
             Case{TCihazIslemiTuru::PlayList_Gonder, true, "Hata: PlayList gönderilemedi!", 0},
             Case{TCihazIslemiTuru::TimeList_Gonder, true, "Hata: TimeList gönderilemedi!", 0},
             Case{TCihazIslemiTuru::Dosya_Yukle, true, "Hata: Dosyalar gönderilemedi!", 500},
             Case{TCihazIslemiTuru::Dosya_Sil, true, "Cihazdaki dosyalar yüklenemedi!", 500},
             Case{TCihazIslemiTuru::Disk_Bilgisi, true, "", 500},
             // One command without a check still waits for its reply: no second may start.
             Case{TCihazIslemiTuru::Dosya_Yurut, true, "Dosya yürütülemiyor!", 0},
             Case{TCihazIslemiTuru::Gezinti, true, "", 0},
             Case{TCihazIslemiTuru::Role, true, "", 0},
             Case{TCihazIslemiTuru::Ses_Seviyesi, false, "", 0},
         }) {
        const TCihazIslemiKurali& k = Cihaz_Islemi_Kurali(c.kind);
        EXPECT_EQ(k.Paneller_Kapali, c.panels) << int(c.kind);
        EXPECT_EQ(k.Hata_Mesaji, c.message) << int(c.kind);
        EXPECT_EQ(k.Birakma_Oncesi_Bekleme, c.pause) << int(c.kind);
    }
}

// A failed operation's box: the error icon, the application's name as caption, the rule's
// first line and why under it.
TEST(DeviceOperation, AFailureIsShownAsAnErrorWithItsReason)
{
    struct Window : TCihazPenceresi
    {
        void SetForm(bool) override {}
        bool DeviceControl(bool) override { return true; }
        bool WaitPlay(bool) override { return true; }
        void Uyari(const QString& Mesaj) override { warnings << Mesaj; }
        QStringList warnings;
    } w;
    QList<kMesaj::TMesaj> shown;
    // Messages go to a recorder, and the scope guard puts the previous presenter back even when an
    // ASSERT returns early.
    const kMesaj::TGosterici saved = kMesaj::Gosterici_Ayarla([&](const kMesaj::TMesaj& m) {
        shown << m;
        return QMessageBox::Ok;
    });
    const auto restore = qScopeGuard([&] { kMesaj::Gosterici_Ayarla(saved); });
    {
        TCihazIslemi op(w, TCihazIslemiTuru::Dosya_Yukle);
        // The box shows the rule's message with the text the program gives for code 3 on the line
        // under it; nothing goes through the window's Uyari.
        op.Basarisiz(3);
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Metin,
              QStringLiteral("Hata: Dosyalar gönderilemedi!\nCihaz yanıt vermedi."));
    EXPECT_EQ(shown[0].Ikon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].Baslik, QGuiApplication::applicationDisplayName());
    EXPECT_TRUE(w.warnings.isEmpty());
}

// The constructor alone turns the busy cursor on. Denetle(false) then returns false without
// logging any check, and leaving the scope turns both the cursor and the panels back.
TEST(DeviceOperation, SoundSwitchNeedsAConfiguredDevice)
{
    FakeWindow w;
    {
        TCihazIslemi op(w, TCihazIslemiTuru::Ses_Ac_Kapa);
        EXPECT_TRUE(kEkran::Mesgul_Imleci_Acik());
        EXPECT_FALSE(op.Denetle(false));
    }
    EXPECT_EQ(w.log, (QStringList{"panels off", "panels on"}));
    EXPECT_FALSE(kEkran::Mesgul_Imleci_Acik());
}
