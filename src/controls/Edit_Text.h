#pragma once

#include <QString>

// Small text rules shared by the edits: blanks are every character of code 32 or
// below, and numbers are read leniently (blanks ignored, a leading "$" reads
// hexadecimal, a default when the text is not a number or does not fit).
namespace kEditText {

QString Trim(const QString& S);
QString RemoveBlanks(const QString& S);
qint64 StrInt(const QString& S, qint64 Default);
QString DigitsOnly(const QString& S);

} // namespace kEditText
