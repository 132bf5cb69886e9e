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

// Has the heap grow in large steps backed by huge pages where the system
// offers them. The model of a card with tens of thousands of files is a great
// many small objects, and mapping their memory a small page at a time cost the
// operator about a third of the start-up. Called first thing in main().
void Bellegi_Hazirla();
