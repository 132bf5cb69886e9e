#pragma once

// One include for the core utility library (no widgets).
#include "utility/kDB.h"
#include "utility/kEncoding.h"
