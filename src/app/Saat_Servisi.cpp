/*
 * Finds the time-synchronisation helper and runs it with install or uninstall switches, waiting in
 * a local event loop so windows keep handling events. The loop is left by the process ending, by a
 * start failure or by a single-shot timer. The order of the checks afterwards picks the message: a
 * failed start, then a time-out (the process is killed), an abnormal end, a non-zero code with the
 * helper's stderr, and otherwise success.
 */
#include "app/Saat_Servisi.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace kSaatServisi {

QStringList Anahtarlar(bool Kur)
{
    if (Kur)
        return {QStringLiteral("/install"), QStringLiteral("/silent"),
                QStringLiteral("/autostart")};
    return {QStringLiteral("/uninstall"), QStringLiteral("/silent")};
}

QString Program_Yolu(const QString& Program_Konumu)
{
    // The location is joined to the name as it stands, so it needs its trailing separator; an
    // empty location falls through to the search path.
    const QFileInfo kendi(Program_Konumu + Program_Adi);
    if (!Program_Konumu.isEmpty() && kendi.isFile() && kendi.isExecutable())
        return kendi.absoluteFilePath();
    return QStandardPaths::findExecutable(Program_Adi);
}

TSonuc Ayarla(const QString& Program_Konumu, bool Kur, int Zaman_Asimi_ms)
{
    const QString yol = Program_Yolu(Program_Konumu);
    if (yol.isEmpty())
        return {false, QStringLiteral("Saat eşitleme programı (%1) bulunamadı.").arg(Program_Adi)};

    QProcess surec;
    surec.setProgram(yol);
    surec.setArguments(Anahtarlar(Kur));
    // Input comes from the null device, so a helper that reads input sees end of file at once
    // instead of waiting.
    surec.setStandardInputFile(QProcess::nullDevice());
    QEventLoop dongu;
    QTimer sure;
    sure.setSingleShot(true);
    bool zaman_asti = false;
    QObject::connect(&surec, &QProcess::finished, &dongu, &QEventLoop::quit);
    QObject::connect(&surec, &QProcess::errorOccurred, &dongu, [&](QProcess::ProcessError E) {
        if (E == QProcess::FailedToStart)
            dongu.quit();
    });
    QObject::connect(&sure, &QTimer::timeout, &dongu, [&] {
        zaman_asti = true;
        dongu.quit();
    });
    surec.start();
    sure.start(Zaman_Asimi_ms);
    // A start that failed inside start() may already have asked the loop to quit before it ran, so
    // the wait is skipped rather than left to the timer.
    if (surec.state() != QProcess::NotRunning || surec.error() != QProcess::FailedToStart)
        dongu.exec();

    if (surec.error() == QProcess::FailedToStart)
        return {
            false,
            QStringLiteral("Saat eşitleme programı başlatılamadı: %1").arg(surec.errorString())};
    if (zaman_asti) {
        surec.kill();
        // After the kill, the wait gives the process up to two seconds to be reaped before
        // returning.
        surec.waitForFinished(2000);
        return {false, QStringLiteral("Saat eşitleme programı %1 saniye içinde bitmedi.")
                           .arg(Zaman_Asimi_ms / 1000)};
    }
    if (surec.exitStatus() != QProcess::NormalExit)
        return {false, QStringLiteral("Saat eşitleme programı beklenmedik biçimde sonlandı.")};
    if (surec.exitCode() != 0) {
        // What the helper says may be the system's own words, often not Turkish: it is
        // shown as the helper's answer, not as if it were ours.
        const QString soz = QString::fromUtf8(surec.readAllStandardError()).trimmed();
        if (soz.isEmpty())
            return {
                false,
                QStringLiteral("Saat eşitleme programı %1 koduyla bitti.").arg(surec.exitCode())};
        return {false, QStringLiteral("Saat eşitleme programının yanıtı: ") + soz};
    }
    return {true, {}};
}

} // namespace kSaatServisi
