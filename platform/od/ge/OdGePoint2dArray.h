#pragma once
// A shared, copy-on-write array of OdGePoint2d values.

#include "od/base/OdArray.h"
#include "od/ge/OdGePoint2d.h"

using OdGePoint2dArray = OdArray<OdGePoint2d>;
