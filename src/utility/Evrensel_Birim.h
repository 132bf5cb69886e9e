#pragma once

// One include for the core utility library (no widgets): text, numbers, date-time, timing,
// bytes and code pages. Each topic header can also be included on its own.
#include "utility/Birim_Nesneleri.h"
#include "utility/DateTime.h"
#include "utility/Evrensel_Sabitler.h"
#include "utility/Evrensel_Tipler.h"
#include "utility/FIFOBytes.h"
#include "utility/KvnFileStream.h"
#include "utility/KvnMemoryStream.h"
#include "utility/TIniFileEx.h"
#include "utility/TList.h"
#include "utility/kBytes.h"
#include "utility/kCrypto.h"
#include "utility/kDB.h"
#include "utility/kEncoding.h"
#include "utility/kMath.h"
#include "utility/kSistem.h"
#include "utility/kStr.h"
#include "utility/kZaman.h"
