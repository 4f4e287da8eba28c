// A room's own geometry under the platform's geometric protocol: its location, its floor and
// ceiling split lines and its parts' label points transformed; its extents from its region; its
// grips (the location, and each part's label point while its parts mode is on) and their moves
// (a part's label stays inside its part); the end, mid and near snaps of its split lines; and
// the part label a room preview draws at each part grip.
#include <cmath>

#include "elements/element_drawing.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/vh_geometric.h"
#include "od/gi/OdGiCommonDraw.h"
#include "od/gi/OdGiContext.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_room_obj.h"

namespace {

// Text extents with the pen moves counted, as a label's box needs.
constexpr OdUInt32 kTextExtentsWithPenups = 1;

// The point is lifted to height 0, transformed in space and dropped back to plan, so any height
// the matrix gives it is lost.
OdGePoint2d transformed(const OdGePoint2d& p, const OdGeMatrix3d& xform) {
  OdGePoint3d q(p.x, p.y, 0.0);
  q.transformBy(xform);
  return {q.x, q.y};
}

void transformLines(std::vector<OdGeLineSeg2d>& lines, const OdGeMatrix3d& xform) {
  for (OdGeLineSeg2d& line : lines) line.set(transformed(line.startPoint(), xform), transformed(line.endPoint(), xform));
}

void transformLabels(std::vector<RoomSlabPart>& parts, const OdGeMatrix3d& xform) {
  for (RoomSlabPart& part : parts) part.labelPoint = transformed(part.labelPoint, xform);
}

// The point inside the part's region: in one of its triangles and not on its outline.
bool insidePart(Boundary& region, const OdGePoint2d& p) {
  // The triangulation is brought up to date before the triangles are read; the reference taken on
  // the next line must come after it.
  region.updateHoledTriangulation();
  const std::vector<Triangle2D>& triangles = region.axisRegion().triangles;
  // The triangle test alone would leave points on the outline undecided, so those within the
  // global tolerance of an edge are ruled out separately.
  return trianglesHoldPoint(triangles, p) && !region.isPointOnEdges(p, OdGeContext::gTol);
}

}  // namespace

// Split lines and label points must go through the same matrix together. The model matches regions
// to parts by the label points, and a label left behind could fall in another part's region or in
// none.
OdResult VhRoomObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  location_ = transformed(location_, xform);
  transformLines(floorSplitLines_, xform);
  transformLabels(floorParts_, xform);
  transformLines(ceilingSplitLines_, xform);
  transformLabels(ceilingParts_, xform);
  recordGraphicsModified();
  return eOk;
}

// Gives a flat box at the level's elevation, taken from the axis of the room's region. The
// caller's extents are assigned only on success; a missing level, model or region gives
// eInvalidExtents.
OdResult VhRoomObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull()) return eInvalidExtents;
  VhRoomModel* model = roomModelOf(database(), levelId());
  const std::shared_ptr<Boundary> region = model ? model->roomOwnRegion(objectId()) : nullptr;
  if (!region) return eInvalidExtents;
  const double z = level->elevation();
  OdGeExtents3d box;
  // Start points are enough because the edges run in closed loops: the end of one edge is the
  // start of another.
  for (const WallEdge& e : region->edges) {
    const OdGePoint2d p = e.getSegment().startPoint();
    box.addPoint(OdGePoint3d(p.x, p.y, z));
  }
  // A region without edges adds no point, and the box is still invalid here.
  if (!box.isValidExtents()) return eInvalidExtents;
  extents = box;
  return eOk;
}

// Offers the location grip, then one grip for each part label whose parts mode is on, and records
// in gripParts_ which part each grip index stands for. subMoveGripPointsAt and worldDrawTransient
// read that map, so a change to the numbering here affects them too.
OdResult VhRoomObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  assertReadEnabled();
  if (!isOnCurrentLevel()) return eInvalidInput;
  double z = 0.0;
  if (const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel()); !level.isNull()) z = level->elevation();
  grips.push_back(makeEntityGrip(OdGePoint3d(location_.x, location_.y, z), VhGripAppData::kWholeEntityIndex,
                                 VhGripAppData::kWholeEntityKind));
  // Cleared before the early returns, so that turning the parts modes off or losing the room's
  // node leaves no old entries behind.
  gripParts_.clear();
  if (!floorPartsMode_ && !ceilingPartsMode_) return eOk;
  VhRoomModel* model = roomModelOf(database(), levelId());
  // A room that is not in a database, such as a copy being dragged, has no regions to ask the
  // model for. Its label grips are given without that test.
  const bool resident = isPersistent();
  if (resident && (!model || !model->hasRoomNode(objectId()))) return eOk;
  // The index runs on from the floor parts into the ceiling parts and skips parts without a
  // region. With floor parts 0, 1 and 2, where 1 has no region, and one ceiling part, indices 0
  // and 1 mean floor parts 0 and 2, and index 2 means ceiling part 0.
  std::int32_t k = 0;
  for (const bool floor : {true, false}) {
    if (!(floor ? floorPartsMode_ : ceilingPartsMode_)) continue;
    const std::vector<RoomSlabPart>& parts = floor ? floorParts_ : ceilingParts_;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (resident && !model->slabPartRegion(objectId(), floor, static_cast<unsigned>(i))) continue;
      gripParts_[k] = PartGripRef{floor, static_cast<std::int32_t>(i)};
      grips.push_back(makeEntityGrip(OdGePoint3d(parts[i].labelPoint.x, parts[i].labelPoint.y, z), k,
                                     VhGripAppData::kWholeEntityKind));
      ++k;
    }
  }
  return eOk;
}

// Moves the location freely and a part label only within its part. Grips that cannot be resolved
// are passed over, and the call still returns eOk.
OdResult VhRoomObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  const bool resident = isPersistent();
  VhRoomModel* model = roomModelOf(database(), levelId());
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip) continue;
    if (grip->index == VhGripAppData::kWholeEntityIndex) {
      location_ += OdGeVector2d(offset.x, offset.y);
      continue;
    }
    if (!floorPartsMode_ && !ceilingPartsMode_) continue;
    // The indices are those of the last subGetGripPoints call on this object; without that call no
    // part grip is found.
    const auto entry = gripParts_.find(grip->index);
    if (entry == gripParts_.end()) continue;
    if (resident && (!model || !model->hasRoomNode(objectId()))) continue;
    const bool floor = entry->second.floor;
    std::vector<RoomSlabPart>& parts = floor ? floorParts_ : ceilingParts_;
    const std::int32_t i = entry->second.partIndex;
    if (i < 0 || static_cast<std::size_t>(i) >= parts.size()) continue;
    const OdGePoint2d moved = parts[i].labelPoint + OdGeVector2d(offset.x, offset.y);
    // A preview copy takes the moved point as it is, so its label can follow the cursor outside
    // the part. The check is made when the resident room is moved.
    if (!resident) {
      parts[i].labelPoint = moved;
      continue;
    }
    const std::shared_ptr<Boundary> region = model->slabPartRegion(objectId(), floor, static_cast<unsigned>(i));
    // A refused move leaves the label point where it was and raises no error. A model is certain
    // here, since a resident room without one was skipped above.
    if (region && insidePart(*region, moved)) parts[i].labelPoint = moved;
  }
  recordGraphicsModified();
  return eOk;
}

OdResult VhRoomObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                      const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points,
                                      OdIntArray&) const {
  assertReadEnabled();
  if (!isPersistent()) return eInvalidInput;
  double z = 0.0;
  if (const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel()); !level.isNull()) {
    bool current = false;
    // With a ghost offset of 0, the points take the level's showing height without an added shift.
    // The flag it sets is not used.
    z = level->getShowingElevation(0.0, current);
  }
  // The pointers refer to the room's own line lists and must not be kept beyond this call. Lines
  // of a side whose parts mode is off are not offered.
  std::vector<const OdGeLineSeg2d*> lines;
  if (floorPartsMode_)
    for (const OdGeLineSeg2d& l : floorSplitLines_) lines.push_back(&l);
  if (ceilingPartsMode_)
    for (const OdGeLineSeg2d& l : ceilingSplitLines_) lines.push_back(&l);
  auto at = [z](const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, z); };
  switch (mode) {
    case OdDb::kOsModeEnd:
      for (const OdGeLineSeg2d* l : lines) {
        points.push_back(at(l->startPoint()));
        points.push_back(at(l->endPoint()));
      }
      return eOk;
    case OdDb::kOsModeMid:
      // A line from (0, 0) to (4, 2) gives (2, 1).
      for (const OdGeLineSeg2d* l : lines) points.push_back(at(l->startPoint() + (l->endPoint() - l->startPoint()) * 0.5));
      return eOk;
    // One point comes back for the whole set of lines: the one nearest to the pick in plan, with
    // the pick's height ignored. Without lines the array is left alone and the result is still
    // eOk.
    case OdDb::kOsModeNear: {
      const OdGePoint2d pick(pickPoint.x, pickPoint.y);
      bool found = false;
      OdGePoint2d best;
      double bestDistance = 0.0;
      for (const OdGeLineSeg2d* l : lines) {
        const OdGePoint2d p = VhGeometric::_getClosestPointTo(*l, pick);
        const double d = p.distanceTo(pick);
        // The found flag lets the first line in whatever its distance, so the starting 0.0 is
        // never compared. On a tie the earlier line is kept.
        if (!found || d < bestDistance) {
          found = true;
          best = p;
          bestDistance = d;
        }
      }
      if (found) points.push_back(at(best));
      return eOk;
    }
    default:
      return eInvalidInput;
  }
}

bool VhRoomObj::drawPartLabel(const OdGiCommonDraw& draw, OdGiContext& context, const OdGiTextStyle& style,
                              const OdGePoint3d& at, const OdString& text) {
  OdGiSubEntityTraits& traits = draw.subEntityTraits();
  traits.setFillType(kOdGiFillNever);
  // The plan drawing sets this flag for its solid fills; it is cleared here so that the circle
  // stays an outline around the text.
  if (draw.regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() & ~kVhSolidFillDrawFlag);
  OdGePoint3d lo, hi;
  context.textExtentsBox(style, text.c_str(), text.getLength(), kTextExtentsWithPenups, lo, hi);
  // The circle's top touches the label point; the text stands centred in it.
  const double d = lo.distanceTo(hi);
  // The text box's diagonal d serves as the radius, which leaves room around the text. For text 4
  // wide and 3 high d is 5: the centre lies 5 below the label point and the text starts 2 to the
  // left of the centre and 1.5 below it.
  const OdGePoint3d centre(at.x, at.y - d, at.z);
  const double width = hi.x - lo.x, height = hi.y - lo.y;
  OdGiGeometry& geometry = draw.rawGeometry();
  geometry.text(OdGePoint3d(centre.x - width / 2.0, centre.y - height / 2.0, at.z), OdGeVector3d::kZAxis,
                OdGeVector3d::kXAxis, text.c_str(), static_cast<OdInt32>(text.getLength()), false, &style);
  geometry.circle(centre, d, OdGeVector3d::kZAxis);
  return true;
}
