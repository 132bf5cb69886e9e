/*
 * Stores a grid's per-column settings as a byte stream kept as one hex string. Encode writes a
 * magic number, a record count and then each record's fields: a byte for each flag, big-endian
 * 32-bit integers and length-prefixed ANSI strings; Decode reads them back in that order,
 * defaulting whatever runs past the end. TColumnsProperties keeps one TColumnProperties per grid
 * column: Save fits the list to the grid and encodes it into FData, while Load decodes FData,
 * saving first when it is empty, rebuilds the items and fits them again. The field order in
 * Encode, Decode, ToRecord and Load must stay the same, or a stored stream is read into the wrong
 * fields.
 */
#include "controls/ColumnsProperties.h"

#include "utility/kEncoding.h"

#include <QtEndian>

namespace kColumnStream {

namespace {

class TWriter
{
public:
    // One byte, 1 or 0.
    void Bool(bool AValue) { FBytes.append(char(AValue ? 1 : 0)); }
    void Int(qint32 AValue)
    {
        char B[4];
        // Most significant byte first: 258 is written as 00 00 01 02.
        qToBigEndian(AValue, B);
        FBytes.append(B, 4);
    }
    void Str(const QString& AValue)
    {
        // The length is the byte count of the ANSI form, not the count of QChars.
        const QByteArray A = kEncoding::ToAnsi(AValue);
        Int(qint32(A.size()));
        FBytes.append(A);
    }
    QByteArray FBytes;
};

// Reads within bounds: a field that runs past the end reads as its default and, like the
// byte queue the stream was written with, leaves nothing behind for the fields after it.
class TReader
{
public:
    explicit TReader(const QByteArray& ABytes) : FBytes(ABytes) {}
    bool AtEnd() const { return FPos >= FBytes.size(); }
    bool Bool()
    {
        if (AtEnd())
            return false;
        return FBytes.at(FPos++) != 0;
    }
    qint32 Int()
    {
        // A short read moves to the end and returns 0, so every field after it reads as its
        // default.
        if (FBytes.size() - FPos < 4) {
            FPos = FBytes.size();
            return 0;
        }
        const qint32 V = qFromBigEndian<qint32>(FBytes.constData() + FPos);
        FPos += 4;
        return V;
    }
    QString Str()
    {
        const qint32 Len = Int();
        // A zero or negative length gives an empty string, and only the four bytes of the length
        // itself are consumed.
        if (Len < 1)
            return {};
        // The length is clamped to what is left: a length of 10 with four bytes remaining reads
        // those four.
        const qsizetype Take = qMin<qsizetype>(Len, FBytes.size() - FPos);
        const QString S = kEncoding::FromAnsi(FBytes.constData() + FPos, Take);
        FPos += Take;
        return S;
    }

private:
    QByteArray FBytes;
    qsizetype FPos = 0;
};

} // namespace

QByteArray Encode(const QList<TColumnRecord>& ARecords)
{
    TWriter W;
    W.Int(Magic);
    W.Int(qint32(ARecords.size()));
    for (const TColumnRecord& R : ARecords) {
        W.Bool(R.Jump);
        W.Bool(R.WordWrap);
        W.Int(R.MarginX);
        W.Int(R.MarginY);
        W.Int(R.ColWidth);
        W.Int(R.Alignment);
        W.Int(R.Color);
        W.Int(R.Font.Charset);
        W.Int(R.Font.Color);
        W.Str(R.Font.Name);
        W.Int(R.Font.Orientation);
        W.Int(R.Font.Pitch);
        W.Int(R.Font.Quality);
        W.Int(R.Font.Size);
        W.Int(R.Font.StyleBits());
        W.Int(R.DataType);
        W.Int(R.InputSize);
        W.Int(R.FractionSize);
        W.Bool(R.AutoExit);
    }
    return W.FBytes;
}

TDecoded Decode(const QByteArray& AStream, int AMinRecords)
{
    TDecoded D;
    TReader Rd(AStream);
    D.Magic = Rd.Int();
    D.Count = Rd.Int();
    // A wrong magic number or a count below 1 gives no records at all.
    if (D.Magic != Magic || D.Count < 1)
        return D;
    // A damaged count must not make us build millions of empty columns: past the end of the
    // data only the grid's own columns still get their (default) records.
    for (qint32 i = 0; i < D.Count && (!Rd.AtEnd() || i < AMinRecords); ++i) {
        // E.g. a count read as 1000000, data holding two records and AMinRecords 5: records 0-1
        // are read, records 2-4 come out as defaults, and the loop stops at i = 5.
        TColumnRecord R;
        R.Jump = Rd.Bool();
        R.WordWrap = Rd.Bool();
        R.MarginX = Rd.Int();
        R.MarginY = Rd.Int();
        R.ColWidth = Rd.Int();
        R.Alignment = Rd.Int();
        R.Color = Rd.Int();
        R.Font.Charset = Rd.Int();
        R.Font.Color = Rd.Int();
        R.Font.Name = Rd.Str();
        R.Font.Orientation = Rd.Int();
        R.Font.Pitch = Rd.Int();
        R.Font.Quality = Rd.Int();
        R.Font.Size = Rd.Int();
        R.Font.SetStyleBits(Rd.Int());
        R.DataType = Rd.Int();
        R.InputSize = Rd.Int();
        R.FractionSize = Rd.Int();
        R.AutoExit = Rd.Bool();
        D.Records << R;
    }
    return D;
}

QString ToHex(const QByteArray& ABytes)
{
    // Two upper-case hex digits per byte.
    return QString::fromLatin1(ABytes.toHex().toUpper());
}

QByteArray FromHexLines(const QStringList& ALines)
{
    QByteArray Digits;
    // Anything but an ASCII hex digit, such as spaces or line breaks, is dropped, so the text may
    // be split over any number of lines.
    for (const QString& L : ALines)
        for (QChar C : L)
            if (C.unicode() < 128 && std::isxdigit(C.unicode()))
                Digits.append(char(C.unicode()));
    // An odd number of digits gets a leading '0' so fromHex can pair them: "ABC" becomes "0ABC",
    // the bytes 0A BC.
    if (Digits.size() % 2)
        Digits.prepend('0');
    return QByteArray::fromHex(Digits);
}

} // namespace kColumnStream

using TVisualProperties = TColumnProperties::TVisualProperties;

// The defaults come from the grid: the row captions' margins and alignment, the grid colour and
// font, the column's caption when it has one, and the default width for a column past the grid's
// count.
TVisualProperties::TVisualProperties(TKGrid* AGrid, int ACol) : FGrid(AGrid), FCol(ACol)
{
    const auto& RC = AGrid->GridCaptions().RowCaptions;
    MarginX = RC.Margins().Left();
    MarginY = RC.Margins().Top();
    Alignment = RC.Alignment();
    Color = AGrid->GridColor();
    if (ACol < RC.Captions().size())
        Caption = RC.Captions().at(ACol);
    ColWidth = ACol < AGrid->ColCount() ? AGrid->ColWidths(ACol) : AGrid->DefaultColWidth();
    FFont = AGrid->GridFont();
}

void TVisualProperties::SetFont(const TGridFont& AValue)
{
    // An equal font changes nothing and causes no repaint.
    if (FFont == AValue)
        return;
    FFont = AValue;
    FGrid->Invalidate();
}

// The column index is copied too; the font goes through SetFont so the grid repaints only when it
// differs.
void TVisualProperties::Assign(const TVisualProperties& ASource)
{
    FCol = ASource.FCol;
    Caption = ASource.Caption;
    Jump = ASource.Jump;
    WordWrap = ASource.WordWrap;
    MarginX = ASource.MarginX;
    MarginY = ASource.MarginY;
    ColWidth = ASource.ColWidth;
    Alignment = ASource.Alignment;
    Color = ASource.Color;
    SetFont(ASource.FFont);
}

QString TDataCellProperties::ElementName(TColumnCellDataType ADataType)
{
    // The names are indexed by the enumeration's value; a value outside the table gives an empty
    // string.
    static const char* const Names[] = {
        "cdtNone",           "cdtText",         "cdtRealNumber",     "cdtNumber",
        "cdtCurrency",       "cdtHex",          "cdtDate",           "cdtDateHrMn",
        "cdtDateHrMn2",      "cdtDateHrMinSec", "cdtDateHrMinSec2",  "cdtDateHrMinSecSl",
        "cdtTimeHrMn",       "cdtTimeHrMn2",    "cdtTimeHrMinSec",   "cdtTimeHrMinSec2",
        "cdtTimeHrMinSecSl", "cdtComboBox",     "cdtDateTimePicker", "cdtEditDate",
        "cdtButton",         "cdtComboBoxEx"};
    const int I = int(ADataType);
    if (I < 0 || I >= int(std::size(Names)))
        return {};
    return QString::fromLatin1(Names[I]);
}

TDataCellProperties::TDataCellProperties(TKGrid* AGrid, int ACol) : FGrid(AGrid), FCol(ACol) {}

TDataCellProperties::~TDataCellProperties()
{
    // The control held is deleted together with these properties.
    delete FControl.data();
}

void TDataCellProperties::SetControl(QWidget* AControl)
{
    // The same control changes nothing; otherwise the old one is deleted before the new one is
    // taken and the grid repainted.
    if (FControl == AControl)
        return;
    delete FControl.data();
    FControl = AControl;
    FGrid->Invalidate();
}

void TDataCellProperties::Assign(const TDataCellProperties& ASource)
{
    FCol = ASource.FCol;
    DataType = ASource.DataType;
    InputSize = ASource.InputSize;
    FractionSize = ASource.FractionSize;
    AutoExit = ASource.AutoExit;
    // Shared, as the source keeps owning it.
    FControl = ASource.FControl;
}

void TColumnProperties::TProperties::Assign(const TProperties& ASource)
{
    // Cell properties first, then the visual ones.
    CellProperties.Assign(ASource.CellProperties);
    VisualProperties.Assign(ASource.VisualProperties);
}

// The record has no caption or column index; after a load those come from the grid in
// CompleteColCount.
TColumnRecord TColumnProperties::ToRecord() const
{
    TColumnRecord R;
    R.Jump = Visual().Jump;
    R.WordWrap = Visual().WordWrap;
    R.MarginX = Visual().MarginX;
    R.MarginY = Visual().MarginY;
    R.ColWidth = Visual().ColWidth;
    R.Alignment = Visual().Alignment;
    R.Color = Visual().Color;
    R.Font = Visual().Font();
    R.DataType = Cell().DataType;
    R.InputSize = Cell().InputSize;
    R.FractionSize = Cell().FractionSize;
    R.AutoExit = Cell().AutoExit;
    return R;
}

TKGrid::TColumnsProperties::TColumnsProperties(TKGrid* AIGrid) : FGrid(AIGrid) {}

TKGrid::TColumnsProperties::~TColumnsProperties() = default;

void TKGrid::TColumnsProperties::Save()
{
    // Fitting first gives exactly one record per grid column, with the grid's current widths.
    CompleteColCount();
    QList<TColumnRecord> Records;
    for (auto& Item : FItems) {
        // What is stored is always the grid's own font.
        Item->Visual().SetFont(FGrid->GridFont());
        Records << Item->ToRecord();
    }
    // FData holds the whole stream as a single hex line.
    FData = QStringList{kColumnStream::ToHex(kColumnStream::Encode(Records))};
}

void TKGrid::TColumnsProperties::Load()
{
    // With nothing stored yet, Save builds the stream from the grid's current state, so decoding
    // yields the grid's own settings.
    if (FData.isEmpty())
        Save();
    FItems.clear();
    // The grid's column count is passed as the minimum, so each existing column gets a record even
    // when the stream is short.
    const auto D = kColumnStream::Decode(kColumnStream::FromHexLines(FData), FGrid->ColCount());
    for (const TColumnRecord& R : D.Records) {
        const int I = int(FItems.size());
        // Each item's index is its position in the decoded list; items past the grid's columns are
        // trimmed by CompleteColCount.
        auto Item = std::make_unique<TColumnProperties>(FGrid, I);
        auto& V = Item->Visual();
        V.Jump = R.Jump;
        V.WordWrap = R.WordWrap;
        V.MarginX = R.MarginX;
        V.MarginY = R.MarginY;
        V.ColWidth = R.ColWidth;
        // A damaged stream may hold any number here; only the enumeration's own
        // values are taken, anything else keeps the column's default.
        if (R.Alignment >= kGoruntu::talLeft && R.Alignment <= kGoruntu::talBottomRight)
            V.Alignment = kGoruntu::TTextAlignment(R.Alignment);
        V.Color = R.Color;
        V.SetFont(R.Font);
        // Stored widths are pushed to the grid only for columns it has, and only where they
        // differ.
        if (I < FGrid->ColCount() && FGrid->ColWidths(I) != R.ColWidth)
            FGrid->SetColWidths(I, R.ColWidth);
        auto& C = Item->Cell();
        // As with the alignment, only values inside the enumeration's range are taken.
        if (R.DataType >= TDataCellProperties::cdtNone &&
            R.DataType <= TDataCellProperties::cdtComboBoxEx)
            C.DataType = TColumnCellDataType(R.DataType);
        C.InputSize = R.InputSize;
        C.FractionSize = R.FractionSize;
        C.AutoExit = R.AutoExit;
        FItems.push_back(std::move(Item));
    }
    // Fitting again trims or pads the items to the grid and takes its widths and captions.
    CompleteColCount();
}

void TKGrid::TColumnsProperties::Apply()
{
    // Widths are applied only for columns that both the grid and the list have.
    for (int i = 0; i < FGrid->ColCount() && i < Count(); ++i)
        FGrid->SetColWidths(i, Items(i).Visual().ColWidth);
}

void TKGrid::TColumnsProperties::CompleteColCount()
{
    const int ColCount = FGrid->ColCount();
    // Extra items are dropped from the end and missing ones added with the grid's defaults; then
    // every width is taken from the grid and captions are copied for as many columns as have one.
    while (Count() > ColCount)
        FItems.pop_back();
    while (Count() < ColCount)
        FItems.push_back(std::make_unique<TColumnProperties>(FGrid, Count()));
    for (int i = 0; i < ColCount; ++i)
        Items(i).Visual().ColWidth = FGrid->ColWidths(i);
    const QStringList& Captions = FGrid->GridCaptions().RowCaptions.Captions();
    for (int i = 0; i < Captions.size() && i < Count(); ++i)
        Items(i).Visual().Caption = Captions.at(i);
    FGrid->EnsureStore();
}
