#pragma once

#include "controls/KGrid.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

// One column's settings as they travel in the stored form of the grid's columns.
struct TColumnRecord
{
    bool Jump = false;
    bool WordWrap = false;
    qint32 MarginX = 0;
    qint32 MarginY = 0;
    qint32 ColWidth = 0;
    qint32 Alignment = 0;
    TColor Color = 0;
    TGridFont Font;
    qint32 DataType = 0;
    qint32 InputSize = 0;
    qint32 FractionSize = 0;
    bool AutoExit = false;

    bool operator==(const TColumnRecord&) const = default;
};

// The stored form of a grid's columns: magic 100, the column count, then one record per
// column, big-endian, and its one-line upper-case hex text.
namespace kColumnStream {
inline constexpr qint32 Magic = 100;

QByteArray Encode(const QList<TColumnRecord>& ARecords);

// Reads the header and at most AMaxRecords records while bytes remain beyond that; fields
// missing at the end of the stream read as 0, False and the empty text. Records listed in
// the header but lying wholly past the end are still returned (with those defaults) up to
// AMinRecords, so that a short stream gives every column of the grid its item.
struct TDecoded
{
    qint32 Magic = 0;
    qint32 Count = 0;
    QList<TColumnRecord> Records;
};
TDecoded Decode(const QByteArray& AStream, int AMinRecords);

QString ToHex(const QByteArray& ABytes);
// Only hex digits count: line breaks and blanks between the digits never shift the bytes.
QByteArray FromHexLines(const QStringList& ALines);
} // namespace kColumnStream

class TKGrid::TColumnsProperties
{
public:
    class TColumnProperties
    {
    public:
        class TVisualProperties
        {
        public:
            TVisualProperties(TKGrid* AGrid, int ACol);
            int Col() const { return FCol; }
            QString Caption;
            bool Jump = false;
            bool WordWrap = false;
            int MarginX = 6;
            int MarginY = 6;
            int ColWidth = 64;
            kGoruntu::TTextAlignment Alignment = kGoruntu::talLeftCenter;
            TColor Color = kGridColor::clWindow;
            const TGridFont& Font() const { return FFont; }
            void SetFont(const TGridFont& AValue);
            QPoint Margin() const { return {MarginX, MarginY}; }
            void Assign(const TVisualProperties& ASource);

        private:
            TKGrid* FGrid;
            int FCol;
            TGridFont FFont;
        };

        class TDataCellProperties
        {
        public:
            enum TColumnCellDataType
            {
                cdtNone,
                cdtText,
                cdtRealNumber,
                cdtNumber,
                cdtCurrency,
                cdtHex,
                cdtDate,
                cdtDateHrMn,
                cdtDateHrMn2,
                cdtDateHrMinSec,
                cdtDateHrMinSec2,
                cdtDateHrMinSecSl,
                cdtTimeHrMn,
                cdtTimeHrMn2,
                cdtTimeHrMinSec,
                cdtTimeHrMinSec2,
                cdtTimeHrMinSecSl,
                cdtComboBox,
                cdtDateTimePicker,
                cdtEditDate,
                cdtButton,
                cdtComboBoxEx
            };
            static QString ElementName(TColumnCellDataType ADataType);

            TDataCellProperties(TKGrid* AGrid, int ACol);
            ~TDataCellProperties();
            int Col() const { return FCol; }
            TColumnCellDataType DataType = cdtText;
            int InputSize = 0;
            int FractionSize = 0;
            bool AutoExit = false;
            QWidget* Control() const { return FControl; }
            // Takes ownership; a different editor frees the one held before.
            void SetControl(QWidget* AControl);
            // Copies every field; the editor is shared, not copied.
            void Assign(const TDataCellProperties& ASource);

        private:
            TKGrid* FGrid;
            int FCol;
            QPointer<QWidget> FControl;
        };

        class TProperties
        {
        public:
            TProperties(TKGrid* AGrid, int ACol)
                : VisualProperties(AGrid, ACol), CellProperties(AGrid, ACol)
            {}
            TVisualProperties VisualProperties;
            TDataCellProperties CellProperties;
            void Assign(const TProperties& ASource);
        };

        TColumnProperties(TKGrid* AGrid, int ACol) : FProperties(AGrid, ACol) {}
        TProperties& Properties() { return FProperties; }
        const TProperties& Properties() const { return FProperties; }
        TVisualProperties& Visual() { return FProperties.VisualProperties; }
        const TVisualProperties& Visual() const { return FProperties.VisualProperties; }
        TDataCellProperties& Cell() { return FProperties.CellProperties; }
        const TDataCellProperties& Cell() const { return FProperties.CellProperties; }

        TColumnRecord ToRecord() const;

    private:
        TProperties FProperties;
    };

    explicit TColumnsProperties(TKGrid* AIGrid);
    ~TColumnsProperties();

    const QStringList& Data() const { return FData; }
    // Copies the lines; reading them back into the columns is Load's job.
    void SetData(const QStringList& AValue) { FData = AValue; }
    int Count() const { return int(FItems.size()); }
    TColumnProperties& Items(int AIndex) { return *FItems.at(size_t(AIndex)); }
    const TColumnProperties& Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }

    void Load();
    void Save();
    void Apply();
    void CompleteColCount();

private:
    TKGrid* FGrid;
    QStringList FData;
    std::vector<std::unique_ptr<TColumnProperties>> FItems;
};

using TColumnProperties = TKGrid::TColumnsProperties::TColumnProperties;
using TColumnCellDataType = TColumnProperties::TDataCellProperties::TColumnCellDataType;
using TDataCellProperties = TColumnProperties::TDataCellProperties;
