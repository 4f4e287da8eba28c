#pragma once
// VhMeasureCmd_param: what the measure command measures: 1 a length between two points, 2 the
// area and perimeter of a polygon, 3 a height; any other kind measures nothing.

#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"

class VhMeasureCmd_param : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(VhMeasureCmd_param);

  enum Kind : OdInt16 { kLength = 1, kArea = 2, kHeight = 3 };
  OdInt16 kind = 0;
};

using VhMeasureCmd_paramPtr = OdSmartPtr<VhMeasureCmd_param>;
