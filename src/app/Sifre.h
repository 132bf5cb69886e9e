#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The operator's login as kept in "Settings.ini". The password is never kept in clear: the
// file holds a salted digest, and after loading or storing so does Password.
class TSifre
{
public:
    QString UserName;
    // The stored digest; a clear password put here is turned into one by Sakla.
    QString Password;
    // 1 once the login window has been confirmed, else 0.
    qint64 UserId = 0;
    // Written with every change; nothing reads it but Yukle.
    QString Status;

    // The fixed text a password change stores as Status.
    static QString Degisim_Durumu();

    static QString IniFile();

    // Empties the three values and reads them back; a missing file or key reads as empty.
    void Yukle();
    // Writes Status, UserName and Password, Password as a digest (a clear one is hashed
    // first), in one replacement of the file: either all three are stored or the file stays
    // as it was. False, with the reason in Hata when given, when the write fails.
    bool Sakla(QString* Hata = nullptr);

    // True when the settings hold a user name and a password digest: a login to check against.
    bool Kayitli() const;
    // Whether the typed pair matches the stored one: the typed values are trimmed, the stored
    // ones are taken as they are, and both stored values must be non-empty.
    bool Dogrula(const QString& Kullanici_Adi, const QString& Sifre) const;

    // Shows the login window; false when it is cancelled or the pair is wrong (then a message
    // says so). There is no second attempt.
    bool Sifre_Sor(QWidget* Parent = nullptr);
    // Logs in without asking.
    bool Sifre_Sor_Test();
};
