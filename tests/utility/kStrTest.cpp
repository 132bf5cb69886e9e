/*
 * Tests the kStr text helpers: trimming, Turkish-aware case mapping, hex, binary and URL forms,
 * the byte scrambler, padding and cutting, splitting, character classes, Turkish alphabetical
 * order, list lookup and width-based line wrapping. Most tests put table rows through expectEach
 * or a local loop. Each row pins one edge: empty input, a bad hex pair, a negative count, a letter
 * outside the Turkish set. The scrambler texts are checked in both directions, because stored data
 * depends on them.
 */
#include "utility/kStr.h"

#include "utility/Evrensel_Sabitler.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// One input and its expected output, used by expectEach and by the frozen scrambler table.
struct TextCase
{
    QString in;
    QString out;
};

// Calls f on every input and compares the result. EXPECT_EQ keeps going after a failure, so the
// input is streamed into the message to show which row broke.
void expectEach(QString (*f)(const QString&), std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(f(c.in), c.out) << c.in.toStdString();
}

TEST(kStr, TrimRemovesControlCharactersAtBothEndsOnly)
{
    // The rows show what Trim removes: space, tab, CR/LF and the low control bytes \x01 and \x1f,
    // at the ends only. The inner space stays. \x7f is not stripped. All-blank input gives an
    // empty string.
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
    // Unlike Trim, Bosluk_At drops blanks and control characters anywhere in the text. An input of
    // only control bytes comes back empty.
    expectEach(kStr::Bosluk_At, {{QStringLiteral(" a\tb  c\n"), QStringLiteral("abc")},
                                 {QStringLiteral("\x01\x02"), QString()}});
}

TEST(kStr, TurkishCaseMapping)
{
    // Dotted i maps to İ and dotless ı maps to I. Letters outside the Turkish alphabet (é, ß, ä)
    // come back unchanged, so this is not a general Unicode upper-casing.
    expectEach(kStr::Buyuk_Harfe_Cevir,
               {{QStringLiteral("çiçek ılık"), QStringLiteral("ÇİÇEK ILIK")},
                {QStringLiteral("ğüşıöç iz"), QStringLiteral("ĞÜŞIÖÇ İZ")},
                {QStringLiteral("é ß 1-ä"), QStringLiteral("é ß 1-ä")}});
    expectEach(kStr::Kucuk_Harfe_Cevir,
               {{QStringLiteral("ÇİÇEK ILIK"), QStringLiteral("çiçek ılık")},
                {QStringLiteral("ĞÜŞİÖÇ IZ"), QStringLiteral("ğüşiöç ız")},
                {QStringLiteral("É Ä"), QStringLiteral("É Ä")}});
    // The Ingilizce variants fold each Turkish letter to its plain ASCII letter as well as
    // changing case. Both ı and i end up as I (or as i when lowering).
    expectEach(kStr::Buyuk_Harfe_Cevir_Ingilizce,
               {{QStringLiteral("çiçek ılık"), QStringLiteral("CICEK ILIK")},
                {QStringLiteral("ĞÜŞİÖÇ"), QStringLiteral("GUSIOC")}});
    expectEach(kStr::Kucuk_Harfe_Cevir_Ingilizce,
               {{QStringLiteral("ÇİÇEK ILIK"), QStringLiteral("cicek ilik")},
                {QStringLiteral("ğüşıöç"), QStringLiteral("gusioc")}});

    // A 300-character input checks that every character is mapped, not only a short prefix.
    const QString longText = QStringLiteral("ığ").repeated(150);
    EXPECT_EQ(kStr::Buyuk_Harfe_Cevir(longText), QStringLiteral("IĞ").repeated(150));
    EXPECT_EQ(kStr::Standart_Karaktere_Cevir(QChar(u'ş')), QChar(u's'));
    // A character with no Turkish form passes through Turkce_den_Ingilizceye unchanged.
    EXPECT_EQ(kStr::Turkce_den_Ingilizceye(QChar(u'x')), QChar(u'x'));
}

TEST(kStr, HexFormsOfTextAndBytes)
{
    // Each character becomes one code-page byte written as two uppercase hex digits: A is 41,
    // space is 20, and the row expects ç as E7 and ğ as F0. HexToString also accepts lowercase
    // digits.
    EXPECT_EQ(kStr::StringToHex(QStringLiteral("Aç ğ")), QStringLiteral("41E720F0"));
    EXPECT_EQ(kStr::HexToString(QStringLiteral("41e720F0")), QStringLiteral("Aç ğ"));

    struct BytesCase
    {
        QString hex;
        QByteArray bytes;
    };
    // HexToBytes reads the text two digits at a time. A pair that is not hex ("1G") gives 00. A
    // lone last digit is read by itself ("4" gives 04), and a lone non-hex last character ("Z")
    // gives 00. Empty input gives no bytes.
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
    // With true, each byte is written as two uppercase hex digits, with the optional separator
    // between bytes only, never at the end. With false, the bytes are written as characters.
    EXPECT_EQ(kStr::BytesToStr(bytes, true), QStringLiteral("000AFF"));
    EXPECT_EQ(kStr::BytesToStr(bytes, true, QStringLiteral(" ")), QStringLiteral("00 0A FF"));
    EXPECT_EQ(kStr::BytesToStr(QByteArray("AB"), false, QStringLiteral(",")),
              QStringLiteral("A,B"));
    // Decimal output without padding: 00 becomes 0, 0A becomes 10, FF becomes 255.
    EXPECT_EQ(kStr::BytesToStrByte(bytes, QStringLiteral(".")), QStringLiteral("0.10.255"));
    // Only hex-digit characters are kept, in their own case. The x of 0x and the non-hex z's are
    // dropped, leaving 0,1,F,a,9.
    EXPECT_EQ(kStr::GetHex(QStringLiteral("0x1F-zz:a9")), QStringLiteral("01Fa9"));
}

TEST(kStr, ScramblerRoundTripsEveryByteValue)
{
    // Fills the buffer with all 256 byte values in order, so index i holds byte i.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QByteArray scrambled = kStr::Sifrele(all);
    // A permutation of byte values: nothing lost, and the bytes really change.
    QByteArray sorted = scrambled;
    // Compares as quint8 because char may be signed, and a plain < would then sort 0x80..0xFF
    // before 0x00.
    std::sort(sorted.begin(), sorted.end(), [](char a, char b) { return quint8(a) < quint8(b); });
    // Equal to the input once sorted means no byte value was lost or duplicated. The NE check
    // below rules out an identity mapping.
    EXPECT_EQ(sorted, all);
    EXPECT_NE(scrambled, all);
    // scrambled[i] is the scrambled form of byte i, so Evrensel_Sabitler::Unscramble_Byte must
    // undo Sifrele for every value.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(Evrensel_Sabitler::Unscramble_Byte(quint8(scrambled[i])), i);

    // Every character the code page holds survives the stored form.
    const QString text = kStr::BytesToString(all);
    // Sifreli_Yazi writes two characters for each input character, so 256 characters become 512,
    // and "A" below becomes a 2-character text.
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
    // Both directions are checked per row, so a change to either the writer or the reader fails
    // here.
    for (const auto& c : cases) {
        EXPECT_EQ(kStr::Sifreli_Yazi(c.in), c.out) << c.in.toStdString();
        EXPECT_EQ(kStr::Sifresini_Coz(c.out), c.in);
    }
}

} // namespace

namespace {

TEST(kStr, PaddingAndCutting)
{
    // Saga_Yanastir right-aligns to the width. Longer text is cut to its first 3 characters
    // ("12345" gives "123"). Input is trimmed before padding, so " 7\t" becomes "7" and then "
    // 7". The int overload pads 7 to "07".
    EXPECT_EQ(kStr::Saga_Yanastir(QStringLiteral("12345"), 3, u'0'), QStringLiteral("123"));
    EXPECT_EQ(kStr::Saga_Yanastir(7, 2, u'0'), QStringLiteral("07"));
    EXPECT_EQ(kStr::Saga_Yanastir(QStringLiteral(" 7\t"), 3, u' '), QStringLiteral("  7"));
    // Sola_Yanastir trims and then pads on the right ("ab" gives "ab**"). The int form is cut to
    // its first 2 digits.
    EXPECT_EQ(kStr::Sola_Yanastir(QStringLiteral(" ab "), 4, u'*'), QStringLiteral("ab**"));
    EXPECT_EQ(kStr::Sola_Yanastir(12345, 2, u'*'), QStringLiteral("12"));
    EXPECT_EQ(kStr::Slash_Ekle(QStringLiteral("a")), QStringLiteral("a/"));
    EXPECT_EQ(kStr::Slash_Ekle(QStringLiteral("a/")), QStringLiteral("a/"));
    // An empty path stays empty instead of becoming a lone slash.
    EXPECT_EQ(kStr::Slash_Ekle(QString()), QString());

    // One position/count pair with the expected CopyEx and SubStr results. The two functions
    // differ on zero and negative counts.
    struct Case
    {
        int pos;
        int count;
        QString copyEx;
        QString subStr;
    };
    // Traced on "abcdef" with 1-based positions, so pos 2 is b. A count of 0 gives nothing for
    // CopyEx but the rest for SubStr. A count of -1 gives the rest for CopyEx, while SubStr also
    // drops one character from the end ("bcde"). At -9 SubStr has nothing left. Pos 0 acts like 1,
    // and a pos past the end gives empty.
    const Case cases[] = {
        {2, 3, QStringLiteral("bcd"), QStringLiteral("bcd")},
        {2, 0, QString(), QStringLiteral("bcdef")},
        {2, -1, QStringLiteral("bcdef"), QStringLiteral("bcde")},
        {2, -9, QStringLiteral("bcdef"), QString()},
        {0, 2, QStringLiteral("ab"), QStringLiteral("ab")},
        {9, 2, QString(), QString()},
    };
    const QString s = QStringLiteral("abcdef");
    for (const auto& c : cases) {
        EXPECT_EQ(kStr::CopyEx(s, c.pos, c.count), c.copyEx) << c.pos << ',' << c.count;
        EXPECT_EQ(kStr::SubStr(s, c.pos, c.count), c.subStr) << c.pos << ',' << c.count;
    }
}

TEST(kStr, ExplodeAndImplode)
{
    struct Case
    {
        QString sep;
        QString text;
        bool remove;
        QStringList pieces;
    };
    // With remove true, the separator is dropped and a trailing separator adds no empty piece, but
    // the empty piece between ";;" is kept. With remove false, each piece keeps separator text:
    // ";" for the single separator and one ":" for the "::" separator, as the rows expect. Empty
    // text gives an empty list.
    const Case cases[] = {
        {QStringLiteral(";"), QStringLiteral("a;b;"), true, {"a", "b"}},
        {QStringLiteral(";"), QStringLiteral("a;b;"), false, {"a;", "b;"}},
        {QStringLiteral(";"), QStringLiteral("a;;b"), true, {"a", "", "b"}},
        {QStringLiteral("::"), QStringLiteral("a::b::c"), false, {"a:", "b:", "c"}},
        {QStringLiteral(";"), QString(), true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kStr::Explode(c.sep, c.text, c.remove), c.pieces) << c.text.toStdString();
    EXPECT_EQ(kStr::Implode(QStringLiteral(", "), {"a", "b"}), QStringLiteral("a, b"));
}

TEST(kStr, UrlForms)
{
    // With true, a space becomes '+', '&' is left as is, and ç becomes one code-page byte, %E7.
    // With false, a space becomes %20 and '%' itself becomes %25.
    EXPECT_EQ(kStr::URLEncode(QStringLiteral("a b&ç"), true), QStringLiteral("a+b&%E7"));
    EXPECT_EQ(kStr::URLEncode(QStringLiteral("a b%"), false), QStringLiteral("a%20b%25"));
    EXPECT_EQ(kStr::URLEncode(-12), QStringLiteral("-12"));
    // In the three-argument form, the second string lists the characters to leave alone. Every
    // other character is encoded, so b becomes %62.
    EXPECT_EQ(kStr::URLEncode(QStringLiteral("ab"), QStringLiteral("a"), false),
              QStringLiteral("a%62"));

    struct Case
    {
        QString in;
        QString out;
    };
    // '+' reads as a space and %XX reads as a code-page byte. An invalid pair such as %zz reads as
    // byte 255. A '%' at the end, or with only one character after it, is kept as literal text.
    const Case cases[] = {
        {QStringLiteral("a+b%E7%F0"), QStringLiteral("a bçğ")},
        {QStringLiteral("%zz!"), QStringLiteral("ÿ!")}, // an invalid pair reads as byte 255
        {QStringLiteral("50%"), QStringLiteral("50%")},
        {QStringLiteral("5%4"), QStringLiteral("5%4")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kStr::URLDecode(c.in), c.out) << c.in.toStdString();
    // Decimal numeric entities &#N; are replaced by character N, and the text around them is kept.
    EXPECT_EQ(kStr::HTML_Duzelt(QStringLiteral("&#286;&#305;k &#231;")), QStringLiteral("Ğık ç"));
}

TEST(kStr, CharacterHelpers)
{
    // The second argument is the set of characters to keep: everything not in it is removed, so
    // "a1-b2" gives "12".
    EXPECT_EQ(kStr::ClearChars(QStringLiteral("a1-b2"), QStringLiteral("0123456789")),
              QStringLiteral("12"));
    EXPECT_EQ(kStr::Son_Karakter(QStringLiteral("abc")), QStringLiteral("c"));
    EXPECT_EQ(kStr::Son_Karakter(QString()), QString());
    EXPECT_EQ(kStr::Karakter_Sayisi(QStringLiteral("a.b.c"), u'.'), 2);
    // Sondan_Ara returns the 0-based index of the last match, or -1 when there is none.
    EXPECT_EQ(kStr::Sondan_Ara(QStringLiteral("a.b.c"), u'.'), 4);
    EXPECT_EQ(kStr::Sondan_Ara(QStringLiteral("abc"), u'.'), -1);
    QString cut = QStringLiteral("abcdef");
    // Deletes in place from 1-based position 3 (the c) to the end, leaving "ab".
    kStr::Sona_Kadar_Sil(cut, 3);
    EXPECT_EQ(cut, QStringLiteral("ab"));

    // CharInSet_Turkce_Harf is true for letters that only Turkish has (ı), not for the shared i.
    // CharInSet_Harf's flag picks uppercase-only (true) or lowercase-only (false). é and NUL are
    // not in the letter set.
    EXPECT_TRUE(kStr::CharInSet_Turkce_Harf(QChar(u'ı')));
    EXPECT_FALSE(kStr::CharInSet_Turkce_Harf(QChar(u'i')));
    EXPECT_TRUE(kStr::CharInSet_Harf(QChar(u'Ş'), true));
    EXPECT_FALSE(kStr::CharInSet_Harf(QChar(u'ş'), true));
    EXPECT_TRUE(kStr::CharInSet_Harf(QChar(u'ş'), false));
    EXPECT_FALSE(kStr::CharInSet_Harf(QChar(u'é'), false));
    EXPECT_FALSE(kStr::CharInSet_Harf(QChar(0), true));
    EXPECT_TRUE(kStr::CharInSet_Harf_ve_Rakam(QChar(u'7')));
    // A plain char holding byte 0xDC is not taken as a Turkish letter by the char overload.
    EXPECT_FALSE(kStr::CharInSet_Turkce_Harf(char(0xDC)));
    EXPECT_TRUE(kStr::CharInSet_Harf('q', false));
    // Harfleri_Al keeps letters, including Turkish ones, and drops digits, blanks and punctuation.
    EXPECT_EQ(kStr::Harfleri_Al(QStringLiteral("a1 ğ-Z")), QStringLiteral("ağZ"));
    // ToText replaces each non-printable character, here \x01 and \n, with a dot.
    EXPECT_EQ(kStr::ToText(QStringLiteral("a\x01\nb")), QStringLiteral("a..b"));

    // Eight bits per character, most significant first: A (0x41) gives 01000001 and \x01 gives
    // 00000001. BinaryToString reads them back.
    EXPECT_EQ(kStr::StringToBinary(QStringLiteral("A\x01")), QStringLiteral("0100000100000001"));
    EXPECT_EQ(kStr::BinaryToString(QStringLiteral("0100000100000001")), QStringLiteral("A\x01"));
    const char16_t wide[] = u"Ağ";
    // PWideCharToBytes keeps only the low byte of each 16-bit unit, so ğ (U+011F) gives 0x1F.
    // PWideCharToStr prints the whole unit in hex without leading zeros, giving 11F.
    EXPECT_EQ(kStr::PWideCharToBytes(wide, 2), QByteArray("\x41\x1f"));
    EXPECT_EQ(kStr::PWideCharToStr(wide, 2, true, QStringLiteral(" ")), QStringLiteral("41 11F"));
    EXPECT_EQ(kStr::FromUnicode(u"Ab"), QStringLiteral("Ab"));

    EXPECT_EQ(kStr::BooleanToStr(true), QStringLiteral("True"));
    EXPECT_EQ(kStr::BooleanToStr(false), QStringLiteral("False"));
    // Per these rows, empty text and " t " read as true, while "false" and "no" read as false.
    for (const auto& [text, value] : {std::pair{QString(), true},
                                      {QStringLiteral(" t "), true},
                                      {QStringLiteral("true"), true},
                                      {QStringLiteral("false"), false},
                                      {QStringLiteral("no"), false}})
        EXPECT_EQ(kStr::StrToBoolean(text), value) << text.toStdString();
}

TEST(kStr, NamesAndTurkishOrder)
{
    // The first letter of each word is raised and the rest lowered, using the Turkish mapping
    // (İSTANBUL gives İstanbul). A hyphen starts a new word (Ilık-Çay). A word that begins with a
    // digit ("2a") is left unchanged.
    EXPECT_EQ(kStr::Bas_Harfleri_Buyut(QStringLiteral("İSTANBUL ılık-çay 2a")),
              QStringLiteral("İstanbul Ilık-Çay 2a"));
    EXPECT_EQ(kStr::Bas_Harfleri_Buyut_Ingilizce(QStringLiteral("ılık çay")),
              QStringLiteral("Ilik Cay"));
    // Runs of blanks collapse to one space, names are capitalised, "ve" stays lowercase, and with
    // true the last word is taken as the surname and fully upper-cased.
    EXPECT_EQ(kStr::Isim_Duzenle(QStringLiteral("  ali   veli  ve  ayşe yılmaz "), true),
              QStringLiteral("Ali Veli ve Ayşe YILMAZ"));
    QString ad, soyad;
    // All words before the last are joined without spaces into ad ("M.Kemal"). The '#' is removed
    // from the surname. With false, the surname keeps its typed case.
    kStr::Isim_Parcala(QStringLiteral("M. Kemal   öz#türk"), ad, soyad, false);
    EXPECT_EQ(ad, QStringLiteral("M.Kemal"));
    EXPECT_EQ(soyad, QStringLiteral("öztürk"));

    struct Case
    {
        QString a;
        QString b;
        kStr::TKarsilastir r;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("a"), kStr::kKucuk},
        {QStringLiteral("ca"), QStringLiteral("ça"), kStr::kKucuk},
        {QStringLiteral("ça"), QStringLiteral("cb"), kStr::kBuyuk}, // ç is a letter after c
        {QStringLiteral("ı"), QStringLiteral("i"), kStr::kKucuk},
        {QStringLiteral("İ"), QStringLiteral("I"), kStr::kBuyuk},
        {QStringLiteral("ab"), QStringLiteral("abc"), kStr::kKucuk},
        {QStringLiteral("şa"), QStringLiteral("şa"), kStr::kEsit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kStr::Karsilastir(c.a, c.b), c.r)
            << c.a.toStdString() << " " << c.b.toStdString();
    QStringList list{"şu", "su", "çay", "ıl", "il", "cam"};
    // Sirala sorts the list in place using the same order as Karsilastir.
    kStr::Sirala(list);
    EXPECT_EQ(list, (QStringList{"cam", "çay", "ıl", "il", "su", "şu"}));

    QStringList items{"Ali Veli", "İZMİR"};
    // With the third argument true, the case must match exactly, so "izmir" misses "İZMİR". With
    // false, the comparison ignores case the Turkish way. With the fourth argument false, blanks
    // are ignored, so "aliveli" finds "Ali Veli". With the last argument true, a missing text is
    // appended and its new index, 2, is returned.
    EXPECT_EQ(kStr::String_Pozisyonu(items, QStringLiteral("izmir"), false, true, false), 1);
    EXPECT_EQ(kStr::String_Pozisyonu(items, QStringLiteral("izmir"), true, true, false), -1);
    EXPECT_EQ(kStr::String_Pozisyonu(items, QStringLiteral("aliveli"), false, false, false), 0);
    EXPECT_EQ(kStr::String_Pozisyonu(items, QStringLiteral("Bursa"), false, false, true), 2);
    EXPECT_EQ(items.last(), QStringLiteral("Bursa"));

    // QPointer becomes null once the object is deleted, which shows that StringObject_Temizle with
    // true deleted it. The nullptr entry must be tolerated.
    QPointer<QObject> owned = new QObject;
    QObject kept;
    kStr::TStringObjectList withObjects{{QStringLiteral("a"), owned},
                                        {QStringLiteral("b"), nullptr}};
    kStr::StringObject_Temizle(withObjects, true);
    EXPECT_TRUE(withObjects.isEmpty());
    EXPECT_TRUE(owned.isNull());
    withObjects = {{QStringLiteral("c"), &kept}};
    kStr::StringObject_Temizle(withObjects, false); // not owned: left alive
    EXPECT_TRUE(withObjects.isEmpty());

    QString text = QStringLiteral("a--b--");
    // Every occurrence of "--" is removed and true is returned. When nothing matches, the result
    // is false.
    EXPECT_TRUE(kStr::Temizle(QStringLiteral("--"), text));
    EXPECT_EQ(text, QStringLiteral("ab"));
    EXPECT_FALSE(kStr::Temizle(QStringLiteral("x"), text));
}

TEST(kStr, WrapsDrawnTextAtSeparators)
{
    // One pixel per character keeps the widths easy to follow.
    const kStr::TTextWidth width = [](const QString& s) { return int(s.size()); };
    struct Case
    {
        QString text;
        int pixels;
        QStringList lines;
    };
    // Lines are broken at the separator so that each fits the pixel width. At 8, "aaa bbb" (7)
    // fits, but adding " ccc" would make 11. A word wider than the limit is kept whole on its own
    // line, not split.
    const Case cases[] = {
        {QStringLiteral("aaa bbb ccc"), 8, {"aaa bbb", "ccc"}},
        {QStringLiteral("aaa bbb ccc"), 5, {"aaa", "bbb", "ccc"}},
        {QStringLiteral("averyverylongword"), 3, {"averyverylongword"}},
        {QStringLiteral("abcdefgh ij"), 4, {"abcdefgh", "ij"}},
    };
    // The list is reused for every row, and each result is compared exactly, so GetLines must
    // replace the old contents rather than append to them.
    QStringList lines;
    for (const auto& c : cases) {
        kStr::GetLines(width, c.pixels, c.text, lines, true, u' ');
        EXPECT_EQ(lines, c.lines) << c.text.toStdString() << " @" << c.pixels;
    }
    // Pieces are trimmed, and the empty piece after the final ";" is dropped.
    kStr::GetSeperatorLines(QStringLiteral(" a ; b;"), lines, QStringLiteral(";"));
    EXPECT_EQ(lines, (QStringList{"a", "b"}));
    // The text is trimmed and then padded with spaces on the left until the measured width reaches
    // 4. Sola_Yanastir_Px pads on the right instead.
    EXPECT_EQ(kStr::Saga_Yanastir_Px(width, QStringLiteral(" 12 "), 4), QStringLiteral("  12"));
    EXPECT_EQ(kStr::Sola_Yanastir_Px(width, QStringLiteral("12"), 3), QStringLiteral("12 "));
    // With a measure that gives 0 for any text, adding fill never brings the width closer to 3,
    // and the text comes back unpadded.
    EXPECT_EQ(kStr::Sola_Yanastir_Px([](const QString&) { return 0; }, QStringLiteral("1"), 3),
              QStringLiteral("1"));
}

} // namespace
