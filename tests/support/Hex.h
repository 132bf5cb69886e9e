#pragma once

#include <QByteArray>

// Bytes written as hex text ("05 13" or "0513"), for expected frames in tests.
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}
