#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A home folder of the test's own. The test binaries run with the standard paths' test mode
// on, so settings and data go below $HOME/.qttest: each test's settings file and database are
// then its own. The previous HOME comes back when it goes.
class TTempHome
{
public:
    TTempHome() : FSaved(qgetenv("HOME"))
    {
        if (FDir.isValid())
            qputenv("HOME", FDir.path().toLocal8Bit());
    }
    ~TTempHome() { qputenv("HOME", FSaved); }
    TTempHome(const TTempHome&) = delete;
    TTempHome& operator=(const TTempHome&) = delete;

    bool isValid() const { return FDir.isValid(); }
    QString path() const { return FDir.path(); }
    QString filePath(const QString& Name) const { return FDir.filePath(Name); }

private:
    QTemporaryDir FDir;
    QByteArray FSaved;
};
