#pragma once

#include <QtGlobal>
#include <array>

// Constants of the utility library that the program, the devices and stored files share.
// Changing any of them makes existing stored values and device data unreadable.
namespace Evrensel_Sabitler {

// The scrambler's byte step: bit i of a plain byte moves to bit Scrambler_Bit_Positions[i].
// It has no key; text constants, the ini file's login values and firmware entry addresses
// are stored through it, so it is fixed for good.
inline constexpr std::array<int, 8> Scrambler_Bit_Positions = {5, 2, 7, 0, 6, 3, 1, 4};

constexpr quint8 Scramble_Byte(quint8 plain)
{
    quint8 out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (plain & (1u << bit))
            out |= static_cast<quint8>(1u << Scrambler_Bit_Positions[bit]);
    return out;
}

constexpr quint8 Unscramble_Byte(quint8 scrambled)
{
    quint8 out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (scrambled & (1u << Scrambler_Bit_Positions[bit]))
            out |= static_cast<quint8>(1u << bit);
    return out;
}

} // namespace Evrensel_Sabitler
