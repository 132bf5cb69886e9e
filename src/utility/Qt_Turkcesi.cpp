/*
 * Loads Qt's qtbase Turkish catalogue from Qt's translations folder and installs it. The
 * unique_ptr deletes the translator when loading fails; on success App becomes its parent before
 * installation, and the raw pointer is returned.
 */
#include "utility/Qt_Turkcesi.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

QTranslator* Qt_Turkcesini_Yukle(QCoreApplication& App, QString* Aranan_Yer)
{
    const QString yer = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (Aranan_Yer)
        *Aranan_Yer = yer;
    auto cevirmen = std::make_unique<QTranslator>();
    if (!cevirmen->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                        QStringLiteral("_"), yer))
        return nullptr;
    cevirmen->setParent(&App);
    QCoreApplication::installTranslator(cevirmen.get());
    return cevirmen.release();
}
