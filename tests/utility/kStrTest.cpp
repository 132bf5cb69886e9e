#include "utility/kStr.h"

#include "utility/Evrensel_Sabitler.h"

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    QString in;
    QString out;
};

void expectEach(QString (*f)(const QString&), std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(f(c.in), c.out) << c.in.toStdString();
}

TEST(kStr, TrimRemovesControlCharactersAtBothEndsOnly)
{
    expectEach(kStr::Trim, {{QStringLiteral(" \t\x01"
                                            "a b\r\n\x1f"),
                             QStringLiteral("a b")},
                            {QStringLiteral("\x7f"), QStringLiteral("\x7f")},
                            // A no-break space is text here, not a blank.
                            {QStringLiteral("\u00a0x "), QStringLiteral("\u00a0x")},
                            {QStringLiteral("   "), QString()},
                            {QString(), QString()}});
    EXPECT_EQ(kStr::TrimLeft(QStringLiteral(" a ")), QStringLiteral("a "));
    EXPECT_EQ(kStr::TrimRight(QStringLiteral(" a ")), QStringLiteral(" a"));
    expectEach(kStr::Bosluk_At, {{QStringLiteral(" a\tb  c\n"), QStringLiteral("abc")},
                                 {QStringLiteral("\x01\x02"), QString()}});
}

TEST(kStr, TurkishCaseMapping)
{
    expectEach(kStr::Buyuk_Harfe_Cevir,
               {{QStringLiteral("çiçek ılık"), QStringLiteral("ÇİÇEK ILIK")},
                {QStringLiteral("ğüşıöç iz"), QStringLiteral("ĞÜŞIÖÇ İZ")},
                {QStringLiteral("é ß 1-ä"), QStringLiteral("é ß 1-ä")}});
    expectEach(kStr::Kucuk_Harfe_Cevir,
               {{QStringLiteral("ÇİÇEK ILIK"), QStringLiteral("çiçek ılık")},
                {QStringLiteral("ĞÜŞİÖÇ IZ"), QStringLiteral("ğüşiöç ız")},
                {QStringLiteral("É Ä"), QStringLiteral("É Ä")}});
    expectEach(kStr::Buyuk_Harfe_Cevir_Ingilizce,
               {{QStringLiteral("çiçek ılık"), QStringLiteral("CICEK ILIK")},
                {QStringLiteral("ĞÜŞİÖÇ"), QStringLiteral("GUSIOC")}});
    expectEach(kStr::Kucuk_Harfe_Cevir_Ingilizce,
               {{QStringLiteral("ÇİÇEK ILIK"), QStringLiteral("cicek ilik")},
                {QStringLiteral("ğüşıöç"), QStringLiteral("gusioc")}});

    const QString longText = QStringLiteral("ığ").repeated(150);
    EXPECT_EQ(kStr::Buyuk_Harfe_Cevir(longText), QStringLiteral("IĞ").repeated(150));
    EXPECT_EQ(kStr::Standart_Karaktere_Cevir(QChar(u'ş')), QChar(u's'));
    EXPECT_EQ(kStr::Turkce_den_Ingilizceye(QChar(u'x')), QChar(u'x'));
}

TEST(kStr, HexFormsOfTextAndBytes)
{
    EXPECT_EQ(kStr::StringToHex(QStringLiteral("Aç ğ")), QStringLiteral("41E720F0"));
    EXPECT_EQ(kStr::HexToString(QStringLiteral("41e720F0")), QStringLiteral("Aç ğ"));

    struct BytesCase
    {
        QString hex;
        QByteArray bytes;
    };
    const BytesCase reads[] = {
        {QStringLiteral("00FF7f"), QByteArray("\x00\xff\x7f", 3)},
        {QStringLiteral("1G41"), QByteArray("\x00\x41", 2)}, // a pair that is not hex reads 0
        {QStringLiteral("414"), QByteArray("\x41\x04", 2)},  // a last single digit alone
        {QStringLiteral("41Z"), QByteArray("\x41\x00", 2)},
        {QString(), QByteArray()},
    };
    for (const auto& c : reads)
        EXPECT_EQ(kStr::HexToBytes(c.hex), c.bytes) << c.hex.toStdString();

    const QByteArray bytes("\x00\x0a\xff", 3);
    EXPECT_EQ(kStr::BytesToStr(bytes, true), QStringLiteral("000AFF"));
    EXPECT_EQ(kStr::BytesToStr(bytes, true, QStringLiteral(" ")), QStringLiteral("00 0A FF"));
    EXPECT_EQ(kStr::BytesToStr(QByteArray("AB"), false, QStringLiteral(",")),
              QStringLiteral("A,B"));
    EXPECT_EQ(kStr::BytesToStrByte(bytes, QStringLiteral(".")), QStringLiteral("0.10.255"));
    EXPECT_EQ(kStr::GetHex(QStringLiteral("0x1F-zz:a9")), QStringLiteral("01Fa9"));
}

TEST(kStr, ScramblerRoundTripsEveryByteValue)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QByteArray scrambled = kStr::Sifrele(all);
    // A permutation of byte values: nothing lost, and the bytes really change.
    QByteArray sorted = scrambled;
    std::sort(sorted.begin(), sorted.end(), [](char a, char b) { return quint8(a) < quint8(b); });
    EXPECT_EQ(sorted, all);
    EXPECT_NE(scrambled, all);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(Evrensel_Sabitler::Unscramble_Byte(quint8(scrambled[i])), i);

    // Every character the code page holds survives the stored form.
    const QString text = kStr::BytesToString(all);
    const QString stored = kStr::Sifreli_Yazi(text);
    EXPECT_EQ(stored.size(), 2 * text.size());
    EXPECT_EQ(kStr::Sifresini_Coz(stored), text);
}

TEST(kStr, ScramblerStoredFormIsFrozen)
{
    // Stored settings and shipped constants hold these exact texts; they must never change.
    const TextCase cases[] = {
        {QString(), QString()},
        {QStringLiteral("A"), QStringLiteral("22")},
        {QStringLiteral("Tunestra"), QStringLiteral("C2EA8FAA6ECA4E2A")},
        {QStringLiteral("Şifre ğ1"), QStringLiteral("D72B8E4EAA085A68")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kStr::Sifreli_Yazi(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(kStr::Sifresini_Coz(c.out), c.in);
    }
}

} // namespace
