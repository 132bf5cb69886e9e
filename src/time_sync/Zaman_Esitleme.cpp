/*
 * Reads the helper's switches into a TKomut and turns the system's network time synchronisation on
 * or off by running timedatectl set-ntp as a child process. Calistir chains the two: a refused
 * switch ends it with Hatali_Kullanim and a usage text, otherwise Ntp_Ayarla's code and message
 * become the helper's result. Failures are told apart by code: tool missing or not starting, tool
 * refusing, tool silent past the time-out.
 */
#include "time_sync/Zaman_Esitleme.h"

#include <QProcess>
#include <QStandardPaths>

namespace kZamanEsitleme {

namespace {

const QString kArac = QStringLiteral("timedatectl");

// What the tool said, or failing that how it ended, in one line.
QString aracin_sozu(QProcess& Surec)
{
    // Standard error is used first and standard output only when that is empty; line breaks become
    // spaces so the reason fits in one message line, and with no text at all the exit code is
    // given, e.g. "çıkış kodu 1".
    QString soz = QString::fromLocal8Bit(Surec.readAllStandardError()).trimmed();
    if (soz.isEmpty())
        soz = QString::fromLocal8Bit(Surec.readAllStandardOutput()).trimmed();
    soz.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (soz.isEmpty())
        soz = QStringLiteral("çıkış kodu %1").arg(Surec.exitCode());
    return soz;
}

} // namespace

QString Kullanim()
{
    return QStringLiteral("Kullanım: Time_Sync /install /silent /autostart | "
                          "Time_Sync /uninstall /silent");
}

std::optional<TKomut> Anahtarlari_Coz(const QStringList& Anahtarlar, QString& Hata)
{
    TKomut komut;
    bool kur = false, kaldir = false;
    for (const QString& a : Anahtarlar) {
        // Trimmed and lower-cased, so "/Install" and " -SILENT " are both accepted; only one
        // leading "/" or "-" is removed, so "//install" is still refused as unknown.
        QString ad = a.trimmed().toLower();
        if (ad.startsWith(QLatin1Char('/')) || ad.startsWith(QLatin1Char('-')))
            ad.remove(0, 1);
        if (ad == QLatin1String("install"))
            kur = true;
        else if (ad == QLatin1String("uninstall"))
            kaldir = true;
        else if (ad == QLatin1String("silent"))
            komut.Sessiz = true;
        else if (ad == QLatin1String("autostart"))
            komut.Otomatik_Baslat = true;
        else {
            Hata = QStringLiteral("Bilinmeyen anahtar: \"%1\". ").arg(a) + Kullanim();
            return std::nullopt;
        }
    }
    // Equal flags mean both or neither were given; repeating one switch is harmless because each
    // only ever sets its flag to true.
    if (kur == kaldir) {
        Hata = (kur ? QStringLiteral("/install ile /uninstall birlikte verilemez. ")
                    : QStringLiteral("/install ya da /uninstall verilmeli. ")) +
               Kullanim();
        return std::nullopt;
    }
    komut.Kur = kur;
    return komut;
}

TSonuc Ntp_Ayarla(bool Acik, int Zaman_Asimi_ms)
{
    const QString yol = QStandardPaths::findExecutable(kArac);
    if (yol.isEmpty())
        return {Arac_Yok, QStringLiteral("timedatectl bulunamadı; sistem saatinin ağdan "
                                         "eşitlenmesi bu makinede ayarlanamıyor.")};
    QProcess surec;
    surec.setProgram(yol);
    surec.setArguments(
        {QStringLiteral("set-ntp"), Acik ? QStringLiteral("true") : QStringLiteral("false")});
    // The child reads end-of-input at once instead of sharing the helper's own standard input.
    surec.setStandardInputFile(QProcess::nullDevice());
    surec.start();
    if (!surec.waitForStarted())
        return {Arac_Yok, QStringLiteral("timedatectl başlatılamadı: %1").arg(surec.errorString())};
    // On time-out the child is killed and given up to 2 s to end; the message rounds the seconds
    // down, e.g. 120000 ms gives "120 saniye".
    if (!surec.waitForFinished(Zaman_Asimi_ms)) {
        surec.kill();
        surec.waitForFinished(2000);
        return {Arac_Yanit_Vermedi, QStringLiteral("timedatectl %1 saniye içinde yanıt vermedi.")
                                        .arg(Zaman_Asimi_ms / 1000)};
    }
    if (surec.exitStatus() != QProcess::NormalExit || surec.exitCode() != 0)
        return {Arac_Reddetti,
                QStringLiteral("timedatectl ayarı değiştirmedi: %1").arg(aracin_sozu(surec))};
    return {};
}

int Calistir(const QStringList& Anahtarlar, QString& Hata_Cikisi)
{
    const std::optional<TKomut> komut = Anahtarlari_Coz(Anahtarlar, Hata_Cikisi);
    if (!komut)
        return Hatali_Kullanim;
    // The synchronisation setting of the system outlives restarts by itself, so
    // "/autostart" needs nothing more; "/silent" is how the helper always works.
    const TSonuc sonuc = Ntp_Ayarla(komut->Kur);
    Hata_Cikisi = sonuc.Hata;
    return sonuc.Kod;
}

} // namespace kZamanEsitleme
