#pragma once

#include <QtGlobal>

// Values the device link and the command library share with the devices.
namespace CommCore_Const {

// Every frame starts with these two bytes (1299 as u16 big-endian).
inline constexpr quint16 Baslangic_Kodu = 0x0513;

// The word after the frame length; the devices expect 0 and never look at it.
inline constexpr quint16 Rezerve = 0;

// A frame without data: start code, length, reserved word, device number,
// command and checksum.
inline constexpr int Bos_Paket_Boyutu = 12;

// Connect time-out and the default reply time-out in ms. The command library
// may change it (its SetTimeOut), so it is a variable, not a constant.
inline int Zaman_Asimi = 5000;

// Reply time-out of the file operations in ms.
inline constexpr int Dosya_Zaman_Asimi = 30000;

// The largest reply the link accepts. The biggest real one, a file listing of a
// full card, stays far below; a peer that announces or sends more is broken or
// hostile and must not make us allocate without bound.
inline constexpr int Azami_Yanit_Boyutu = 16 * 1024 * 1024;

// However often a trickling peer restarts the reply time-out, a wait ends after
// this many reply time-outs in all (and never before one minute).
inline constexpr int Toplam_Bekleme_Carpani = 12;
inline constexpr int Toplam_Bekleme_Alt_Siniri = 60000;

// The first look for a reply, and for a connect to complete, blocks this long
// (ms) before the wait turns to the event loop.
inline constexpr int Ilk_Bakis_MSec = 2;

} // namespace CommCore_Const
