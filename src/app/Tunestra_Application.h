#pragma once

#include <QApplication>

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
