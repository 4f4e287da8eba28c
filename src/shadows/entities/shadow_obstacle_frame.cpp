/*
 * Turns an obstacle's plan outline and heights into the drawing, export, extents and snap points
 * its entity hands to the platform. The functions keep no state between calls; those that need a
 * storey height open the element's storey for it and fall back to 0, draw nothing or report an
 * error when there is none. Plan drawing runs from drawBalconyPlan through applyPlanFillRule to
 * drawOutline2d. The export builds curves first and leaves it to appendRegions to turn them into
 * regions.
 */
#include "shadows/entities/shadow_obstacle_frame.h"

#include <cstdio>
#include <ostream>

#include "elements/element_drawing.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_level_obstacle.h"
#include "elements/vh_selectable_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/extruded_polygon.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbRegion.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiSubEntityTraits.h"

// Bit b lands at index 15 - b, so 0x0FFF gives "0000111111111111" and January alone, 0x0001, gives
// fifteen zeros and a final '1'.
std::string presenceProfileText(std::uint16_t mask) {
  std::string text(16, '0');
  for (int bit = 15; bit >= 0; --bit)
    if (mask & (1u << bit)) text[static_cast<std::size_t>(15 - bit)] = '1';
  return text;
}

void writePresenceXml(std::ostream& out, std::uint16_t mask) {
  out << "<monthsPresenceProfile>" << presenceProfileText(mask) << "</monthsPresenceProfile>";
}

// The format must take exactly one double, and the finished piece has to fit in 127 characters,
// because snprintf cuts off the rest.
std::string xmlNumber(const char* format, double value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

double ownLevelElevation(const VhSelectableObj& element) {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(element.openLevel());
  return level.isNull() ? 0.0 : level->elevation();
}

// The own flag that getShowingElevation fills in is dropped here; drawBalconyPlan is the one that
// needs it.
double showingLevelElevation(const VhSelectableObj& element, double offset) {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(element.openLevel());
  if (level.isNull()) return 0.0;
  bool own = false;
  return level->getShowingElevation(offset, own);
}

// The return value of currentLevelElevation decides whether z counts, so a failed lookup gives 0
// whatever it left in z.
double currentLevelElevationOr0(const OdDbDatabase* db) {
  double z = 0.0;
  return currentLevelElevation(db, z) ? z : 0.0;
}

double absoluteLevelElevation(const VhSelectableObj& element) {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(element.openLevel());
  return level.isNull() ? 0.0 : level->getAbsoluteElevation();
}

// This changes traits alone, so it has to run before the geometry it should affect. The draw flag
// is added with OR to keep the flags already set.
void applyPlanFillRule(OdGiViewportDraw* pVd, const VhSelectableObj& element) {
  const VhElementHost* host = getEntityDocument(&element);
  if (!host || openArchSettings(host).isNull()) return;
  if (viewModeFor(element.database(), OdDbObjectId(pVd->viewportObjectId())) == 0) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setFillType(kOdGiFillAlways);
  if (pVd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
}

void drawOutline2d(OdGiGeometry& geometry, const std::vector<OdGePoint2d>& outline, double z, bool filled) {
  if (outline.empty()) return;
  std::vector<OdGePoint3d> points;
  // One place more than the outline has, for the closing point of the polyline.
  points.reserve(outline.size() + 1);
  for (const OdGePoint2d& p : outline) points.emplace_back(p.x, p.y, z);
  // A polygon closes itself, so the first point is not repeated for it. Two points asked to be
  // filled fall through to the polyline, which runs there and back.
  if (filled && points.size() > 2) {
    geometry.polygon(static_cast<OdInt32>(points.size()), points.data());
    return;
  }
  points.push_back(points.front());
  geometry.polyline(static_cast<OdInt32>(points.size()), points.data());
}

void drawBalconyPlan(OdGiViewportDraw* pVd, const VhSelectableObj& element, const std::vector<OdGePoint2d>& outline) {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(element.openLevel());
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return;
  // The storey reports through own whether it is shown in its own right; false leads to the grey
  // colour and the unfilled outline below.
  bool own = false;
  const double z = level->getShowingElevation(kVhGhostOffset, own);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(element.layerId());
  applyPlanFillRule(pVd, element);
  if (!own) traits.setTrueColor(OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
  drawOutline2d(pVd->rawGeometry(), outline, z, own);
}

void drawObstaclePrism(OdGiViewportDraw* pVd, const VhSelectableObj& element, const std::vector<OdGePoint2d>& outline,
                       double bottom, double top, bool levelTransparency, bool fill) {
  // Fewer than three points enclose no area, so there is no body to draw.
  if (outline.size() < 3) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(element.layerId());
  if (fill) traits.setFillType(kOdGiFillAlways);
  if (element.database()) traits.setLineType(element.database()->getLinetypeContinuousId());
  // Layer, fill type and line type are set before the saver is made; the transparency and the draw
  // flag change after it.
  SubEntityTraitsSaver saved(&traits);
  if (levelTransparency) {
    // An opaque storey gets the fixed opaque alpha; any other passes on its own alpha and also
    // needs the solid fill flag.
    if (entityLevelOpaque(&element) != 0) {
      traits.setTransparency(OdCmTransparency(kVhOpaqueAlpha));
    } else {
      traits.setTransparency(OdCmTransparency(entityLevelAlpha(&element)));
      traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
    }
  }
  // Sorting the heights lets callers pass them in either order: 3.0 and 2.8 give a prism from 2.8
  // to 3.0, as a negative thickness would produce.
  const ExtrudedPolygon prism(outline.data(), outline.size(), std::min(bottom, top), std::max(bottom, top));
  prism.draw(pVd->rawGeometry());
}

OdResult addSlabExtents(const VhSelectableObj& element, const std::vector<OdGePoint2d>& outline, double elevation,
                        double thickness, OdGeExtents3d& extents) {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(element.openLevel());
  if (level.isNull() || outline.empty()) return eInvalidExtents;
  // The elevation is the slab's top, measured from the storey: a storey at 3.0, elevation 2.5 and
  // thickness 0.08 give heights 5.5 and 5.42. The points are added to whatever the extents already
  // hold.
  const double top = level->elevation() + elevation;
  for (const OdGePoint2d& p : outline) {
    extents.addPoint(OdGePoint3d(p.x, p.y, top));
    extents.addPoint(OdGePoint3d(p.x, p.y, top - thickness));
  }
  return eOk;
}

namespace {

// The curves made into regions, each on the element's layer, ByLayer, in the target's model space.
bool appendRegions(const VhSelectableObj& element, OdDbDatabase* target, const OdRxObjectPtrArray& curves) {
  // A model space that cannot be opened for writing is a failure, unlike an outline that yields no
  // region.
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return false;
  OdRxObjectPtrArray regions;
  // A degenerate outline makes no region: the element is simply absent from the export.
  if (OdDbRegion::createFromCurves(curves, regions) != eOk) return true;
  // The layer goes over by name, because an object id holds only within its own database.
  const OdString layer = layerNameOf(element);
  for (const OdRxObjectPtr& object : regions) {
    OdDbRegionPtr region = OdDbRegion::cast(object.get());
    if (region.isNull()) continue;
    region->setDatabaseDefaults(target);
    space->appendOdDbEntity(region);
    putOnLayer(*region, layer);
    region->setColorIndex(OdCmEntityColor::kACIbyLayer);
  }
  return true;
}

}  // namespace

bool writeOutlineRegions(const VhSelectableObj& element, OdDbDatabase* target, int displayMode,
                         const std::vector<OdGePoint2d>& outline) {
  // The qualified name calls the base version directly. A virtual call would land in the override
  // that called this function and recurse without end.
  if (!element.VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  if (!target || outline.empty()) return false;
  OdRxObjectPtrArray curves;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const OdGePoint2d& a = outline[i];
    // The index wraps, so with four points the last line runs from point 3 back to point 0 and the
    // curves form the closed loop a region needs.
    const OdGePoint2d& b = outline[(i + 1) % outline.size()];
    OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
    // The export is flat: the lines lie at z = 0 whatever the storey or the element's elevation.
    line->setStartPoint(OdGePoint3d(a.x, a.y, 0.0));
    line->setEndPoint(OdGePoint3d(b.x, b.y, 0.0));
    curves.push_back(OdRxObjectPtr(line.get()));
  }
  return appendRegions(element, target, curves);
}

bool writeCircleRegion(const VhSelectableObj& element, OdDbDatabase* target, int displayMode,
                       const OdGePoint2d& centre, double radius) {
  // As in writeOutlineRegions, the base version is named explicitly so that the call does not come
  // back to the override.
  if (!element.VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  if (!target) return false;
  OdSmartPtr<OdDbCircle> circle = OdDbCircle::createObject();
  circle->setCenter(OdGePoint3d(centre.x, centre.y, 0.0));
  // A radius the circle refuses is treated like a degenerate outline: nothing is exported, yet the
  // result is success.
  if (circle->setRadius(radius) != eOk) return true;
  OdRxObjectPtrArray curves;
  curves.push_back(OdRxObjectPtr(circle.get()));
  return appendRegions(element, target, curves);
}

void appendVertexSnaps(const std::vector<OdGePoint2d>& outline, double z, OdGePoint3dArray& points) {
  for (const OdGePoint2d& p : outline) points.push_back(OdGePoint3d(p.x, p.y, z));
}

void appendMidSnaps(const std::vector<OdGePoint2d>& outline, double z, bool closingFirst, OdGePoint3dArray& points) {
  const std::size_t n = outline.size();
  // Without this return, n - 1 would wrap around and % n would divide by zero.
  if (n == 0) return;
  const auto mid = [&](std::size_t i) {
    const OdGePoint2d& a = outline[i];
    const OdGePoint2d& b = outline[(i + 1) % n];
    points.push_back(OdGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, z));
  };
  // With four points the edges come out as 3, 0, 1, 2 when the closing edge goes first and as 0,
  // 1, 2, 3 otherwise.
  if (closingFirst) mid(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) mid(i);
  if (!closingFirst) mid(n - 1);
}

void appendNearestSnap(const std::vector<OdGePoint2d>& outline, const OdGePoint3d& pick, double z,
                       OdGePoint3dArray& points) {
  if (outline.empty()) return;
  // The search runs in plan and ignores the height of the pick; the snap point gets z instead.
  const OdGePoint2d nearest = VhGeometric::_getClosestPointTo(outline, OdGePoint2d(pick.x, pick.y));
  points.push_back(OdGePoint3d(nearest.x, nearest.y, z));
}

// The transformed height is dropped, so a vertical move leaves the point where it was and a tilt
// flattens it onto the plan.
OdGePoint2d transformPlanPoint(const OdGePoint2d& point, const OdGeMatrix3d& xform) {
  OdGePoint3d q(point.x, point.y, 0.0);
  q.transformBy(xform);
  return OdGePoint2d(q.x, q.y);
}

void placeOnLevel(VhSelectableObj& element, const OdDbObjectId& levelId, const OdDbObjectId& layerId) {
  element.setLevelId(levelId);
  element.setColorIndex(OdCmEntityColor::kACIbyLayer);
  // A null layer id leaves the layer the element already has.
  if (!layerId.isNull()) element.setLayer(layerId);
}
