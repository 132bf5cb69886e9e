#pragma once

#include <QApplication>

class QTranslator;

// The program's application object. An exception that escapes an event
// handler is not allowed to take the program down: it is reported on stderr
// and the program goes on, as the operator expects of a tool that rings the
// school's bells.
class TTunestraApplication : public QApplication
{
    Q_OBJECT
public:
    TTunestraApplication(int& argc, char** argv);

    bool notify(QObject* Receiver, QEvent* Event) override;
};

// Installs Qt's own Turkish translation (its file and folder dialogs, the standard buttons)
// into the application, so those dialogs speak the program's language. Null, with the place
// looked in, when the translation is not installed. The translator belongs to App.
QTranslator* Qt_Turkcesini_Yukle(QCoreApplication& App, QString* Aranan_Yer = nullptr);
