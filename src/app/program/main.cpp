/*
 * Prepares memory, creates the application, sets the window icon and returns what running the
 * program returns.
 */
#include "app/Program.h"
#include "app/Resimler.h"
#include "app/Tunestra_Application.h"

int main(int argc, char** argv)
{
    Bellegi_Hazirla();
    TTunestraApplication app(argc, argv);
    QApplication::setWindowIcon(kResimler::Program_Ikonu());
    return Programi_Calistir();
}
