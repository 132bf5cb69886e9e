#pragma once

// The utility library in one include.
#include "utility/KvnMemoryStream.h"
#include "utility/TList.h"
#include "utility/kBytes.h"
