#pragma once

#include <QString>

// Numbers as the edits read them: leniently (blanks ignored, a leading "$" reads
// hexadecimal, a default when the text is not a number or does not fit).
namespace kEditText {

qint64 StrInt(const QString& S, qint64 Default);
QString DigitsOnly(const QString& S);

} // namespace kEditText
