#pragma once

#include "utility/kStr.h"

// The maker's web address that the help menus and about windows open. It is
// kept scrambled in the binary so a plain search of the file does not show it.
inline constexpr char kWebAdresiSifreli[] = "0BCACA4A6E4DADADCAEA8FAA6ECA4E2A8DAA4B2AAB4A8BAA";

inline QString Web_Adresi()
{
    return kStr::Sifresini_Coz(QString::fromLatin1(kWebAdresiSifreli));
}
