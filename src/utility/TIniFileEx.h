#pragma once

#include "utility/DateTime.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class EIniError : public std::runtime_error
{
public:
    explicit EIniError(const QString& Message);
};

// The settings file in its classic "[Section]" / "Key=Value" form, read and written by our own
// code (the general-purpose settings classes quote and escape values their own way, which the
// stored form does not). Every operation reads the file afresh and every write replaces it
// atomically with owner-only rights, so two objects on one file never undo each other.
//
// Instance methods raise EIniError; the static Ini_Oku/Ini_Yaz forms catch everything and
// answer false.
class TIniFileEx
{
public:
    explicit TIniFileEx(const QString& FileName);
    QString FileName() const { return FFileName; }

    QString ReadString(const QString& Section, const QString& Ident,
                       const QString& Default = {}) const;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    QStringList ReadSection(const QString& Section) const;       // the keys
    QStringList ReadSectionValues(const QString& Section) const; // "Key=Value" lines
    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Ident);

    // Bytes as upper-case hex, two digits each; reading stops at the first pair that is not
    // hex.
    QByteArray ReadBinary(const QString& Section, const QString& Ident) const;
    void WriteBinary(const QString& Section, const QString& Ident, const QByteArray& Value);

    // Text as hex of its ANSI bytes, that hex once more as hex: "A" is stored as 3431.
    QString ReadHex(const QString& Section, const QString& Name, const QString& Default) const;
    void WriteHex(const QString& Section, const QString& Name, const QString& Value);
    // Bytes as hex, that hex once more as hex (not scrambled).
    QByteArray ReadHex(const QString& Section, const QString& Name) const;
    void WriteHex(const QString& Section, const QString& Name, const QByteArray& Value);

    // --- one call, one open: scrambled text in the WriteHex form -------------------------
    static bool Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                        QString& Value);
    static QString Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name);
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                        const QString& Value);
    // A literal must not fall through to the Boolean form.
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                        const char* Value)
    {
        return Ini_Yaz(Dosya, Section, Name, QString::fromUtf8(Value));
    }

    // Whole numbers: decimal text, 0 written as empty text and read back as 0.
    static bool Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                        qint64& Value);
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                        qint64 Value);
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                        int Value)
    {
        return Ini_Yaz(Dosya, Section, Name, qint64(Value));
    }

    // Floating numbers: 0 written as empty text.
    static bool Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                        double& Value);
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                        double Value);

    // With Sayisal the YYYYMMDDhhmmsszzz number of kZaman; without it the value's fractional
    // day number kept bit for bit in a 64-bit integer, which reads back exactly what it wrote.
    static bool Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                        TDateTime& Value, bool Sayisal);
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                        const TDateTime& Value, bool Sayisal);

    // "True"/"False"; any text not starting with T reads as false, an empty one as true.
    static bool Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                        bool& Value);
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                        bool Value);

    // Bytes in the byte form of WriteHex, not scrambled.
    static bool Ini_Oku(const QString& Dosya, const QString& Section, const QString& Name,
                        QByteArray& Value);
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QString& Name,
                        const QByteArray& Value);

    // Several text values of one section, each in the form above, in one replacement of the
    // file: all of them are stored or none is. Hata, when given, gets the reason of a failure.
    static bool Ini_Yaz(const QString& Dosya, const QString& Section,
                        const QList<QPair<QString, QString>>& Degerler, QString* Hata = nullptr);

    // Every replacement of a settings file first asks Izin, when one is set; a refusal fails
    // the write like a full disk. Tests use it to make a write fail at a chosen point. Returns
    // the check it replaces; an empty function removes it.
    using TYazma_Izni = std::function<bool(const QString& Dosya)>;
    static TYazma_Izni Yazma_Izni_Ayarla(TYazma_Izni Izin);

    // A whole section of lines as keys P0, P1, ...; the section's old lines go first, so a
    // shorter list leaves none of a longer one behind. An empty list writes nothing (false).
    static bool Ini_Yaz(const QString& Dosya, const QString& Section, const QStringList& Value);
    static bool Ini_Oku(const QString& Dosya, const QString& Section, QStringList& Value);

private:
    struct Line
    {
        QString key;  // empty for comments and blank lines
        QString text; // the whole line as read, or the value for a key line
        bool isKey = false;
    };
    struct Section
    {
        QString name;
        QList<Line> lines;
    };
    QList<Section> load() const;
    void save(const QList<Section>& Sections) const;
    // The stored text of WriteBinary and of the text form of WriteHex.
    static QString binaryText(const QByteArray& Value);
    static QString hexText(const QString& Value);
    // Sets one key in the loaded sections, as WriteString stores it.
    static void setValue(QList<Section>& Sections, const QString& Section, const QString& Ident,
                         const QString& Value);
    static Section* findSection(QList<Section>& Sections, const QString& Name);
    static const Section* findSection(const QList<Section>& Sections, const QString& Name);

    QString FFileName;
};
