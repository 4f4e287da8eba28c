#pragma once
// A shared, copy-on-write array of OdGeVector2d values.

#include "od/base/OdArray.h"
#include "od/ge/OdGeVector2d.h"

using OdGeVector2dArray = OdArray<OdGeVector2d>;
