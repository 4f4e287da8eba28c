#pragma once
// A shared, copy-on-write array of doubles (curve parameters, distances).

#include "od/base/OdArray.h"

using OdGeDoubleArray = OdArray<double>;
