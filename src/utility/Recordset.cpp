/*
 * Converts a loosely typed column value into whatever type the caller asks for, and forwards
 * navigation to a query held by pointer. Whole-number reads share one conversion, followed by a
 * range check for each target type that gives 0 when the value does not fit. Every TRecordset call
 * reaches the query through dataSet(), so a recordset without a query throws EDBError.
 */
#include "utility/Recordset.h"

#include "utility/kDB.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sqlcipher/sqlite3.h>

namespace kDB {

namespace {

// Integer types and booleans pass through; doubles and numeric text are rounded. Non-finite
// values, magnitudes from 9.2e18 up and unparsable text give no value. Example: the text " 2.5 "
// fails as an integer, parses as 2.5 and rounds to 2.
std::optional<qint64> wholeNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        // Half-way values go to the even neighbour, as the engine's own conversions do.
        return qint64(std::nearbyint(d));
    }
    default: {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18)
            return qint64(std::nearbyint(d));
        return std::nullopt;
    }
    }
}

// Gives 0 both when there is no value and when the value lies outside T. The upper test is skipped
// for qint64, because no qint64 can exceed it. For quint32 the lower bound is 0, so -1 reads as 0;
// 3e9 read as qint32 also reads as 0.
template <typename T> T inRange(const QVariant& v)
{
    const auto n = wholeNumber(v);
    if (!n || *n < qint64(std::numeric_limits<T>::min()) ||
        (std::numeric_limits<T>::max() < std::numeric_limits<qint64>::max() &&
         *n > qint64(std::numeric_limits<T>::max())))
        return T(0);
    return T(*n);
}

} // namespace

bool TRecordsetField::AsBoolean() const
{
    if (FValue.isNull())
        return false;
    // Only text may spell true or false in words. Other text such as "yes" fails the number parse
    // and reads false, and 0.4 rounds to 0 and also reads false.
    if (FValue.typeId() == QMetaType::QString) {
        const QString t = FValue.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const auto n = wholeNumber(FValue);
    return n && *n != 0;
}

QByteArray TRecordsetField::AsBytes() const
{
    if (FValue.isNull())
        return {};
    if (FValue.typeId() == QMetaType::QByteArray)
        return FValue.toByteArray();
    return FValue.toString().toUtf8();
}

QString TRecordsetField::AsString() const
{
    if (FValue.isNull())
        return {};
    // Doubles are written with up to 15 significant digits.
    if (FValue.typeId() == QMetaType::Double)
        return QString::number(FValue.toDouble(), 'g', 15);
    if (FValue.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(FValue.toByteArray());
    return FValue.toString();
}

TDateTime TRecordsetField::AsDateTime() const
{
    if (FValue.isNull())
        return {};
    switch (FValue.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double: {
        // Numeric columns are taken as a day count. A number that does not make a valid date
        // throws EDBError with SQLITE_MISMATCH instead of reading as an empty date.
        const auto t = TDateTime::tryFromDouble(FValue.toDouble());
        if (!t)
            throw EDBError(
                QStringLiteral("Geçersiz tarih ve saat değeri: %1").arg(FValue.toString()),
                SQLITE_MISMATCH);
        return *t;
    }
    default:
        // Text that DateTimeFromSQL cannot parse yields an empty TDateTime.
        return DateTimeFromSQL(FValue.toString()).value_or(TDateTime());
    }
}

double TRecordsetField::AsFloat() const
{
    if (FValue.isNull())
        return 0;
    bool ok = false;
    const double d = FValue.typeId() == QMetaType::QString
                         ? FValue.toString().trimmed().toDouble(&ok)
                         : FValue.toDouble(&ok);
    return ok ? d : 0;
}

qint32 TRecordsetField::AsInteger() const
{
    return FValue.isNull() ? 0 : inRange<qint32>(FValue);
}

qint64 TRecordsetField::AsLargeInt() const
{
    return FValue.isNull() ? 0 : inRange<qint64>(FValue);
}

quint32 TRecordsetField::AsLongWord() const
{
    return FValue.isNull() ? 0 : inRange<quint32>(FValue);
}

// --- navigator ------------------------------------------------------------------------------

TQuery& TRecordset::dataSet() const
{
    if (!FDataSet)
        throw EDBError(QStringLiteral("Kayıt kümesi yok"));
    return *FDataSet;
}

bool TRecordset::Bof() const
{
    return dataSet().Bof();
}

bool TRecordset::Eof() const
{
    return dataSet().Eof();
}

void TRecordset::Move(qint64 NumRecords, qint64 Start)
{
    dataSet().Move(NumRecords, Start);
}

void TRecordset::First()
{
    dataSet().First();
}

void TRecordset::Prior()
{
    dataSet().Prior();
}

void TRecordset::Last()
{
    dataSet().Last();
}

void TRecordset::Next()
{
    dataSet().Next();
}

TRecordsetField TRecordset::Field(const QString& FieldName) const
{
    return dataSet().FieldByName(FieldName);
}

} // namespace kDB
