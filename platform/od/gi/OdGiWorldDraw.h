#pragma once
// The context of a view-independent drawing.

#include "od/gi/OdGiCommonDraw.h"
#include "od/gi/OdGiGeometry.h"

class OdGiWorldDraw : public OdGiCommonDraw {
public:
  virtual OdGiWorldGeometry& geometry() const = 0;
};
