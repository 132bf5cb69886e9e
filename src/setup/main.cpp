// tunestra-setup: makes what the program needs before its first start and
// the program itself never makes: the login in "Settings.ini" and the
// database "DB.sqlite" with its tables. What already exists is left alone.
//
// The login comes from TUNESTRA_USER and TUNESTRA_PASSWORD, or is asked for on
// the terminal. Everything it says is meant for the operator, in Turkish.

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

// One line of the terminal; a null text once the input has ended. One stream for every line:
// a stream of its own per line could swallow the lines typed ahead of the question.
QString readLine(bool hidden)
{
    static QTextStream in(stdin);
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden && tty) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const QString line = in.readLine();
    if (hidden && tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fputs("\n", stderr);
    }
    return line;
}

// Why a login value cannot be used, as the end of a sentence; empty when it can.
QString refusal(const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("boş olamaz");
    if (value.size() > kLoginMaxLength)
        return QStringLiteral("%1 karakterden uzun olamaz").arg(kLoginMaxLength);
    return {};
}

// Asks with Prompt until a usable value comes, saying why one was refused (Name starts that
// sentence); false when the input ends first.
bool askValue(const QString& prompt, const QString& name, bool hidden, QString& value)
{
    for (;;) {
        err() << prompt << ": " << Qt::flush;
        const QString line = readLine(hidden);
        if (line.isNull())
            return false;
        value = kStr::Trim(line);
        const QString why = refusal(value);
        if (why.isEmpty())
            return true;
        err() << name << " " << why << ".\n";
    }
}

// The login from the terminal: the user name, then the password twice until both agree.
bool askOnTerminal(QString& user, QString& password)
{
    err() << QStringLiteral("Tunestra ilk kurulum: programa giriş için bir kullanıcı adı ve şifre "
                            "belirleyin (her biri en çok %1 karakter).\n")
                 .arg(kLoginMaxLength);
    if (!askValue(QStringLiteral("Kullanıcı Adı"), QStringLiteral("Kullanıcı adı"), false, user))
        return false;
    for (;;) {
        if (!askValue(QStringLiteral("Şifre"), QStringLiteral("Şifre"), true, password))
            return false;
        err() << QStringLiteral("Şifre Tekrar: ") << Qt::flush;
        const QString again = readLine(true);
        if (again.isNull())
            return false;
        if (kStr::Trim(again) == password)
            return true;
        err() << QStringLiteral("İki şifre aynı değil; şifreyi yeniden girin.\n");
    }
}

// The login from TUNESTRA_USER and TUNESTRA_PASSWORD; a value that cannot be used ends the
// set-up with its reason.
bool takeFromEnvironment(QString& user, QString& password)
{
    const struct
    {
        const char* variable;
        const char* name;
        QString* value;
    } values[] = {{"TUNESTRA_USER", "Kullanıcı adı", &user},
                  {"TUNESTRA_PASSWORD", "Şifre", &password}};
    for (const auto& v : values) {
        *v.value = kStr::Trim(qEnvironmentVariable(v.variable));
        if (const QString why = refusal(*v.value); !why.isEmpty()) {
            err() << QStringLiteral("%1 ile verilen değer kullanılamaz: %2 %3.\n")
                         .arg(QLatin1String(v.variable), QString::fromUtf8(v.name), why);
            return false;
        }
    }
    return true;
}

// The login from the environment when it gives any of the two values, else from the
// terminal; false when neither gives a usable one.
bool askLogin(QString& user, QString& password)
{
    if (!kStr::Trim(qEnvironmentVariable("TUNESTRA_USER")).isEmpty() ||
        !kStr::Trim(qEnvironmentVariable("TUNESTRA_PASSWORD")).isEmpty())
        return takeFromEnvironment(user, password);
    if (askOnTerminal(user, password))
        return true;
    err() << QStringLiteral("\nGiriş bilgileri belirlenmedi. tunestra-setup'ı bir uçbirimde "
                            "çalıştırın ya da TUNESTRA_USER ve TUNESTRA_PASSWORD değişkenlerini "
                            "verin (her biri 1 ile %1 karakter).\n")
                 .arg(kLoginMaxLength);
    return false;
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
        if (!askLogin(user, password))
            return 1;
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile::setPermissions(QFileInfo(ini).absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!TIniFileEx::Ini_Yaz(ini, kLoginSection, kLoginUserKey, user) ||
            !TIniFileEx::Ini_Yaz(ini, kLoginSection, kLoginPasswordKey,
                                 kSifreOzeti::Olustur(password))) {
            err() << QStringLiteral("Ayar dosyası yazılamadı: ") << ini << "\n";
            return 1;
        }
        err() << QStringLiteral("Giriş bilgileri kaydedildi: ") << ini << "\n";
    }

    TVeritabani db;
    if (!db.DB_Exists()) {
        try {
            TVeritabani::CreateDatabase(db.Settings.Data_Konumu);
        } catch (const std::exception& e) {
            err() << QStringLiteral("Veritabanı oluşturulamadı: ") << QString::fromUtf8(e.what())
                  << "\n";
            return 1;
        }
        err() << QStringLiteral("Veritabanı oluşturuldu: ") << db.DB_File() << "\n";
    }
    return 0;
}
