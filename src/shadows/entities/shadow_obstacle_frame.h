#pragma once
// What the four shadow obstacle entities share: the presence profile's text, the plan and 3D
// drawing rules (the balconies' showing elevation and ghost outline, the prisms with the storey's
// transparency), the regions of the DXF export and the elevations their grips and snaps use.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGePoint3dArray.h"
#include "od/ge/OdGeVector3d.h"
#include "od/db/OdDbGripDataPtrArray.h"
#include "od/gi/OdGiViewportDraw.h"
#include "elements/vh_selectable_obj.h"

class OdDbDatabase;
class OdGiGeometry;
class OdGiWorldDraw;
class OdGeExtents3d;
class OdGeMatrix3d;

// Every month: bits 0 (January) to 11 (December).
inline constexpr std::uint16_t kAllMonthsPresent = 0x0FFF;

// Sixteen '0' and '1' characters, bit 15 first.
std::string presenceProfileText(std::uint16_t mask);
// "<monthsPresenceProfile>" the sixteen characters "</monthsPresenceProfile>".
void writePresenceXml(std::ostream& out, std::uint16_t mask);
// One printf piece of an XML fragment with one double.
std::string xmlNumber(const char* format, double value);

// The own elevation of the element's storey; 0 without one.
double ownLevelElevation(const VhSelectableObj& element);
// The storey's showing elevation with the offset; 0 without a storey.
double showingLevelElevation(const VhSelectableObj& element, double offset);
// The own elevation of the document's current storey; 0 without one.
double currentLevelElevationOr0(const OdDbDatabase* db);
// The absolute elevation of the element's storey, the base of its 3D body; 0 without one.
double absoluteLevelElevation(const VhSelectableObj& element);

// Fill always, and the front-faces flag on the standard display, when the drawing's architecture
// settings keep a view mode other than 0 for the viewport; nothing without settings.
void applyPlanFillRule(OdGiViewportDraw* pVd, const VhSelectableObj& element);
// A filled polygon of three points or more when filled, else a closed polyline; nothing when
// empty.
void drawOutline2d(OdGiGeometry& geometry, const std::vector<OdGePoint2d>& outline, double z, bool filled);
// The balconies' plan drawing: nothing unless the storey is shown; at its showing elevation less
// 0.01, in ghost grey as a closed outline when it is shown through another storey, else in its
// own colour, filled from three points on.
void drawBalconyPlan(OdGiViewportDraw* pVd, const VhSelectableObj& element, const std::vector<OdGePoint2d>& outline);
// The 3D body: the prism of the outline between the two elevations (in either order) with the
// storey's transparency when asked, filled when asked.
void drawObstaclePrism(OdGiViewportDraw* pVd, const VhSelectableObj& element, const std::vector<OdGePoint2d>& outline,
                       double bottom, double top, bool levelTransparency, bool fill);
// The balconies' extents: the outline at top and at top less the thickness, added to the
// extents; eInvalidExtents without a storey or without points.
OdResult addSlabExtents(const VhSelectableObj& element, const std::vector<OdGePoint2d>& outline, double elevation,
                        double thickness, OdGeExtents3d& extents);

// The DXF export: after the element's label, the outline's lines (or the circle) made into regions
// on the element's layer, ByLayer, in the target's model space. False when the label fails or
// the outline is empty.
bool writeOutlineRegions(const VhSelectableObj& element, OdDbDatabase* target, int displayMode,
                         const std::vector<OdGePoint2d>& outline);
bool writeCircleRegion(const VhSelectableObj& element, OdDbDatabase* target, int displayMode,
                       const OdGePoint2d& centre, double radius);

// Snap points of a closed outline at z: every vertex (end), every edge's midpoint from point i to
// i + 1 (mid; the closing edge last unless closingFirst), the outline's nearest point to the pick.
void appendVertexSnaps(const std::vector<OdGePoint2d>& outline, double z, OdGePoint3dArray& points);
void appendMidSnaps(const std::vector<OdGePoint2d>& outline, double z, bool closingFirst, OdGePoint3dArray& points);
void appendNearestSnap(const std::vector<OdGePoint2d>& outline, const OdGePoint3d& pick, double z,
                       OdGePoint3dArray& points);

// The grip offset reduced to the plan.
inline OdGeVector2d planOffset(const OdGeVector3d& offset) { return OdGeVector2d(offset.x, offset.y); }
// Applies a payload (when given) as the host's record of the kind would.
template <class Payload>
void applyHostPayload(VhSettableEntity& entity, std::uint8_t kind, const Payload* payload) {
  if (!payload) return;
  vhEntityData record{};
  record.kind = kind;
  record.payload = const_cast<Payload*>(payload);
  entity.setFromHostRecord(&record);
}
// The creators' last steps: the storey, ByLayer and the layer (when given).
void placeOnLevel(VhSelectableObj& element, const OdDbObjectId& levelId, const OdDbObjectId& layerId);

// The point transformed at z = 0 and put back as a plan point.
OdGePoint2d transformPlanPoint(const OdGePoint2d& point, const OdGeMatrix3d& xform);
