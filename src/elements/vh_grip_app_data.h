#pragma once
// VhGripAppData: the engine's data on one grip it offers (marker shape, kind, index, arrow
// direction), handed back to the entity when its grips move; the makers of the engine's grips,
// and the three functions those grips carry: the marker drawing, the status report that lets go
// of the data, and the hot-grip action of door and window flip grips. The data lives as long as
// its grip record keeps it.

#include "od/base/OdResult.h"
#include "od/db/OdDbGripDataPtrArray.h"
#include "od/ed/OdDbGripData.h"
#include "od/ge/OdGeVector3d.h"
#include "od/rx/OdRxObject.h"

class OdGiViewport;

class VhGripAppData : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(VhGripAppData);

  // Whole-entity grip: index 0xEFFFFFFF with kind 0.
  static constexpr int kWholeEntityIndex = static_cast<int>(0xEFFFFFFFu);
  static constexpr int kWholeEntityKind = 0;
  static constexpr int kEdgeKind = 1;     // edge grips of the background entities, indexes 0 to 3
  static constexpr int kCornerKind = 2;   // corner grips (a skylight turned by its corners)
  static constexpr int kOpeningKind = 3;  // flip grips of doors and windows

  // Marker shapes; any other value draws round.
  static constexpr int kRound = 0;
  static constexpr int kSquare = 1;
  static constexpr int kTriangle = 2;
  static constexpr int kArrow = 3;

  int shape = kRound;
  int kind = 0;
  int index = -1;
  OdGeVector3d direction;  // of an arrow marker, not necessarily unit length
};
using VhGripAppDataPtr = OdSmartPtr<VhGripAppData>;

// The engine's data of a grip record; null when the grip is not the engine's.
const VhGripAppData* gripAppDataOf(const OdDbGripData& grip);

// A grip at the point carrying a new VhGripAppData of that index and kind (square marker for
// kind 0, triangle for kind 2, round for the others), with the engine's marker and status
// functions.
OdDbGripDataPtr makeEntityGrip(const OdGePoint3d& point, int index, int kind);
// The same for a flip grip of a door or window: kind 3 with the marker shape and arrow direction
// given, and the flip as its hot-grip function.
OdDbGripDataPtr makeOpeningGrip(const OdGePoint3d& point, int index, int shape, const OdGeVector3d& direction);

// The warm colour (colour index) of a grip kind: cyan for 0 and 3, green for 2, blue otherwise.
int gripWarmColorIndex(int kind);
// The colour index a marker is drawn in for a draw type (0 warm by kind, 1 red, 2 magenta, 3
// blue); -1 for another draw type (the colour is left as it is).
int gripMarkerColorIndex(int kind, int drawType);
// Half the side of a marker of gripSize pixels, in eye units at the eye point.
double gripSizeInEye(const OdGiViewport& viewport, const OdGePoint3d& worldPoint, int gripSize);

// The marker drawing of the engine's grips (filled, in eye coordinates); the image point, when
// given, is drawn instead of the grip's own point.
void drawGripMarker(OdDbGripData* grip, OdGiViewportDraw* vd, const OdDbObjectId& entityId,
                    OdDbGripOperations::DrawType type, OdGePoint3d* imagePoint, int gripSize);
// Grip end and grip abort let go of the engine's data of the record; anything else keeps it.
void gripStatusChanged(OdDbGripData* grip, const OdDbObjectId& entityId, OdDbGripOperations::GripStatus status);
// The flip of a door's or window's grip: the element's grip action (eRebuild when it acted); 0
// for a shared grip, another kind of grip or an entity that is no element.
OdResult openingGripHot(OdDbGripData* grip, const OdDbObjectId& entityId, int contextFlags);
