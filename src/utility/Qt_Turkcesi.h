#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Installs Qt's own Turkish translation (its file and folder dialogs, the standard buttons)
// into the application, so those dialogs speak the program's language. Null, with the place
// looked in, when the translation is not installed. The translator belongs to App.
QTranslator* Qt_Turkcesini_Yukle(QCoreApplication& App, QString* Aranan_Yer = nullptr);
