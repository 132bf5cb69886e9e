#pragma once

#include "utility/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kDB {

class TQuery;

// One column value of the current row with typed reads. A NULL column reads as 0, false or
// empty, so optional columns need no checks at every call site.
class TRecordsetField
{
public:
    TRecordsetField() = default;
    explicit TRecordsetField(QVariant Value) : FValue(std::move(Value)) {}

    void SetValue(QVariant Value) { FValue = std::move(Value); }
    bool IsNull() const { return FValue.isNull(); }

    QVariant AsVariant() const { return FValue; }
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    QString AsAnsiString() const { return AsString(); }
    QString AsString() const;
    QString AsWideString() const { return AsString(); }
    // The stored text form, or a fractional day count; anything else reads as 0.
    TDateTime AsDateTime() const;
    double AsCurrency() const { return AsFloat(); }
    float AsSingle() const { return float(AsFloat()); }
    double AsFloat() const;
    double AsExtended() const { return AsFloat(); }
    qint32 AsInteger() const;
    qint64 AsLargeInt() const;
    quint32 AsLongWord() const;

private:
    QVariant FValue;
};

// Navigation and typed reads over the rows of an open query, without owning it. Bof/Eof are
// spelt so because the C library claims EOF as a macro.
class TRecordset
{
public:
    TRecordset() = default;
    explicit TRecordset(TQuery* DataSet) : FDataSet(DataSet) {}
    void Set_DataSet(TQuery* DataSet) { FDataSet = DataSet; }

    bool Bof() const;
    bool Eof() const;
    void Move(qint64 NumRecords, qint64 Start);
    void First();
    void Prior();
    void Last();
    void Next();

    TRecordsetField Field(const QString& FieldName) const;
    QVariant AsVariant(const QString& FieldName) const { return Field(FieldName).AsVariant(); }
    bool AsBoolean(const QString& FieldName) const { return Field(FieldName).AsBoolean(); }
    QByteArray AsBytes(const QString& FieldName) const { return Field(FieldName).AsBytes(); }
    QString AsString(const QString& FieldName) const { return Field(FieldName).AsString(); }
    TDateTime AsDateTime(const QString& FieldName) const { return Field(FieldName).AsDateTime(); }
    double AsFloat(const QString& FieldName) const { return Field(FieldName).AsFloat(); }
    qint32 AsInteger(const QString& FieldName) const { return Field(FieldName).AsInteger(); }
    qint64 AsLargeInt(const QString& FieldName) const { return Field(FieldName).AsLargeInt(); }
    quint32 AsLongWord(const QString& FieldName) const { return Field(FieldName).AsLongWord(); }

private:
    TQuery& dataSet() const;
    TQuery* FDataSet = nullptr;
};

} // namespace kDB
