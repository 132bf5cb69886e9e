/*
 * Creates and checks salted PBKDF2-SHA256 password digests. Olustur draws a 16-byte random salt
 * and stores the iteration count, the salt and the 32-byte digest together as text. Dogrula splits
 * that text again and recomputes with the stored count and salt, so a digest made with a different
 * count still verifies.
 */
#include "utility/Sifre_Ozeti.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;

// The password is hashed as its UTF-8 bytes, so Olustur and Dogrula must both go through here.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kDigestBytes);
}

// Compares without stopping at the first difference, so the time taken says
// nothing about how much of a guess was right.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

namespace kSifreOzeti {

QString Olustur(const QString& Sifre)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(Sifre, salt, kIterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool Ozet_Mi(const QString& Saklanan)
{
    // Base64 never contains '$', so a well-formed digest splits into exactly four parts.
    const QStringList parts = Saklanan.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == kScheme;
}

bool Dogrula(const QString& Sifre, const QString& Saklanan)
{
    if (!Ozet_Mi(Saklanan))
        return false;
    const QStringList parts = Saklanan.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Bounded, so a damaged settings file cannot make the login hang.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // An empty salt or a digest of another length rejects the entry before the costly derivation
    // runs.
    if (salt.isEmpty() || expected.size() != kDigestBytes)
        return false;
    return sameBytes(derive(Sifre, salt, iterations), expected);
}

} // namespace kSifreOzeti
