#pragma once
// How an entry came into a selection set: the visual selection mode and the points picked with
// it (one pick point, two corners, or the fence or polygon vertices).

#include "od/ge/OdGePoint3dArray.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdDbSelectionMethod;
using OdDbSelectionMethodPtr = OdSmartPtr<OdDbSelectionMethod>;

class OdDbSelectionMethod : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionMethod);

  // The visual selection modes, by their fixed numbers.
  enum Mode : int {
    kPoint = 0,      // what lies under the pick box
    kBox = 1,        // window or crossing by the drag direction
    kWindow = 2,     // wholly inside the rectangle
    kCrossing = 3,   // inside or crossing the rectangle
    kFence = 4,      // crossed by the open polyline
    kWPoly = 5,      // wholly inside the polygon
    kCPoly = 6,      // inside or crossing the polygon
  };

  static OdDbSelectionMethodPtr create(Mode mode, const OdGePoint3dArray& points);

  Mode mode() const { return m_mode; }
  const OdGePoint3dArray& points() const { return m_points; }

protected:
  OdDbSelectionMethod() = default;

private:
  Mode m_mode = kPoint;
  OdGePoint3dArray m_points;
};
