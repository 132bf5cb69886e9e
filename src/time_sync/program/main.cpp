/*
 * Passes the arguments after the program name to Calistir, prints any failure reason on standard
 * error and returns its exit code.
 */
#include "time_sync/Zaman_Esitleme.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString hata;
    const int kod = kZamanEsitleme::Calistir(QCoreApplication::arguments().mid(1), hata);
    if (!hata.isEmpty())
        QTextStream(stderr) << hata << Qt::endl;
    return kod;
}
