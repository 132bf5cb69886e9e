#pragma once

// One include for the core utility library (no widgets).
#include "utility/kEncoding.h"
