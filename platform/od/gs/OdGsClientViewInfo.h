#pragma once
// What a view's creator tells the device about it: the viewport record it shows and flags.

#include "od/base/OdTypes.h"

struct OdDbStub;

struct OdGsClientViewInfo {
  enum ViewportFlags { kDependentViewport = 1, kDependentGeometry = 2, kHelperView = 4, kSetViewportId = 8 };
  OdInt32 viewportId = -1;
  OdInt32 acadWindowId = 0;
  OdDbStub* viewportObjectId = nullptr;
  OdUInt32 viewportFlags = 0;
};
