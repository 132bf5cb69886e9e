#pragma once

#include <QString>

struct TProgramAyarlari
{
    // The program's title and the name its single-instance lock is taken under.
    QString Program_Adi = QStringLiteral("Tunestra");
};

// The program from start to end: the model with everything stored, the
// single-instance check, the login, the main window and its event loop.
// Returns the exit code: 0 for a normal end, a second copy, or a login that
// was refused or cancelled; non-zero when the database is missing or cannot
// be opened (a message on stderr says why).
int Programi_Calistir(const TProgramAyarlari& Ayarlar = {});
