#pragma once
// The reading of a filed outline: a point count checked against the bytes the filer still holds
// before any point is read.

#include <vector>

#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGePoint2d.h"

// Reads the Int32 count and that many points into out (emptied first); eInvalidInput for a
// negative count or one beyond the data present (nothing read then), or a point that is no
// usable coordinate.
OdResult readFiledOutline(OdDbDwgFiler* pFiler, std::vector<OdGePoint2d>& out);
void writeFiledOutline(OdDbDwgFiler* pFiler, const std::vector<OdGePoint2d>& points);
