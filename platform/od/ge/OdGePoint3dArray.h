#pragma once
// A shared, copy-on-write array of OdGePoint3d values.

#include "od/base/OdArray.h"
#include "od/ge/OdGePoint3d.h"

using OdGePoint3dArray = OdArray<OdGePoint3d>;
