#pragma once

#include <QString>
#include <QStringList>

// Starts the time-synchronisation helper "Time_Sync", which switches the system's network
// time synchronisation on or off, and waits for its answer with window events running.
namespace kSaatServisi {

inline const QString Program_Adi = QStringLiteral("Time_Sync");

// The helper's switches: on with install, off with uninstall.
QStringList Anahtarlar(bool Kur);

// The helper: Program_Konumu's copy, else the one on the search path; empty when neither.
QString Program_Yolu(const QString& Program_Konumu);

struct TSonuc
{
    bool Basarili = false;
    QString Neden; // why it failed, in the operator's words; empty on success
};

// Runs the helper and waits at most Zaman_Asimi_ms (the system may ask the user for the right
// to change the setting meanwhile). Success only when it ran and ended with code 0.
TSonuc Ayarla(const QString& Program_Konumu, bool Kur, int Zaman_Asimi_ms = 150000);

} // namespace kSaatServisi
