#pragma once

#include <QString>

// Salted password digests for the login. Only the digest is stored, in the
// text form "pbkdf2-sha256$<iterations>$<salt>$<digest>" (salt and digest in
// Base64), so the settings file never holds a password that can be read back.
namespace kSifreOzeti {

QString Olustur(const QString& Sifre);
// True when Sifre gives Saklanan; false for anything that is not a digest of
// this form.
bool Dogrula(const QString& Sifre, const QString& Saklanan);
bool Ozet_Mi(const QString& Saklanan);

} // namespace kSifreOzeti
