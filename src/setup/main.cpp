// tunestra-setup: makes what the program needs before its first start and
// the program itself never makes: the login in "Settings.ini" and the
// database "DB.sqlite" with its tables. What already exists is left alone.
//
// The login comes from TUNESTRA_USER and TUNESTRA_PASSWORD, or is asked for on
// the terminal.

#include "data/Veritabani.h"
#include "data/Veritabani_Sabitleri.h"
#include "utility/Sifre_Ozeti.h"
#include "utility/TIniFileEx.h"
#include "utility/kStr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString readLine(bool hidden)
{
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden && tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (hidden && tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

bool validLoginValue(const QString& value)
{
    return !value.isEmpty() && value.size() <= kLoginMaxLength;
}

// The login from the environment, else from the terminal; false when neither
// gives one.
bool askLogin(QString& user, QString& password)
{
    user = kStr::Trim(qEnvironmentVariable("TUNESTRA_USER"));
    password = kStr::Trim(qEnvironmentVariable("TUNESTRA_PASSWORD"));
    if (!user.isEmpty() || !password.isEmpty())
        return validLoginValue(user) && validLoginValue(password);

    if (!isatty(STDIN_FILENO))
        return false;
    err() << "Tunestra first start: choose the login (at most " << kLoginMaxLength
          << " characters each).\nKullanıcı Adı: " << Qt::flush;
    user = kStr::Trim(readLine(false));
    err() << "Şifre: " << Qt::flush;
    password = kStr::Trim(readLine(true));
    err() << "Şifre Tekrar: " << Qt::flush;
    const QString again = kStr::Trim(readLine(true));
    if (password != again) {
        err() << "The two passwords differ.\n";
        return false;
    }
    return validLoginValue(user) && validLoginValue(password);
}

bool hasLogin(const QString& ini)
{
    return !TIniFileEx::Ini_Oku(ini, kLoginSection, kLoginUserKey).isEmpty() &&
           !TIniFileEx::Ini_Oku(ini, kLoginSection, kLoginPasswordKey).isEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString ini = TVeritabani::Ini_File();

    if (!hasLogin(ini)) {
        QString user, password;
        if (!askLogin(user, password)) {
            err() << "No login was set. Run tunestra-setup in a terminal, or set TUNESTRA_USER and "
                     "TUNESTRA_PASSWORD (1 to "
                  << kLoginMaxLength << " characters each).\n";
            return 1;
        }
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile::setPermissions(QFileInfo(ini).absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!TIniFileEx::Ini_Yaz(ini, kLoginSection, kLoginUserKey, user) ||
            !TIniFileEx::Ini_Yaz(ini, kLoginSection, kLoginPasswordKey,
                                 kSifreOzeti::Olustur(password))) {
            err() << "Could not write " << ini << "\n";
            return 1;
        }
        err() << "Login stored in " << ini << "\n";
    }

    TVeritabani db;
    if (!db.DB_Exists()) {
        try {
            TVeritabani::CreateDatabase(db.Settings.Data_Konumu);
        } catch (const std::exception& e) {
            err() << "Could not create the database: " << e.what() << "\n";
            return 1;
        }
        err() << "Database created: " << db.DB_File() << "\n";
    }
    return 0;
}
