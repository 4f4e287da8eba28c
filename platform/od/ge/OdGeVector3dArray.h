#pragma once
// A shared, copy-on-write array of OdGeVector3d values.

#include "od/base/OdArray.h"
#include "od/ge/OdGeVector3d.h"

using OdGeVector3dArray = OdArray<OdGeVector3d>;
