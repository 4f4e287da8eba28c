/*
 * Holds the data, geometry, filing and lookup of roof slopes, where a slope may be divided into
 * sub-slopes of the same type. Its plane exists in two forms, a fall line with a low and a high
 * height, and three plan points with heights; computePlanePointHeights carries the first over to
 * the second and fitFallLineToPlanePoints the reverse. Transforming or reading an outline marks
 * the triangles dirty, and getTriangles rebuilds them when next asked. Each reader has to take its
 * fields in exactly the order the matching writer put them.
 */
#include "roofs/roof_slope.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_set>

#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/vh_geometric.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "rooms/region_splitting.h"

namespace {

constexpr double kEdgeTolerance = 1e-10;
// In radians, about 0.006 degrees.
constexpr double kVerticalAngleTolerance = 1e-4;

void copyText(vhChar* field, std::size_t units, const OdString& text) {
  // Clearing the whole field first leaves no remains of a longer former text behind the new one.
  // The size is in characters, hence the multiplication.
  std::memset(field, 0, units * sizeof(vhChar));
  text.copyTo(field, units);
}

// The height of the plane above the plan point; false when the plane is vertical.
bool heightAbove(const OdGePlane& plane, const OdGePoint2d& p, double& z) {
  OdGePoint3d hit;
  if (!plane.project(OdGePoint3d(p.x, p.y, 0.0), OdGeVector3d::kZAxis, hit)) return false;
  z = hit.z;
  return true;
}

OdGePoint2d transformed(const OdGeMatrix3d& m, const OdGePoint2d& p) {
  // Plan points are moved at height 0 and the resulting height is dropped.
  const OdGePoint3d q = m * OdGePoint3d(p.x, p.y, 0.0);
  return {q.x, q.y};
}

}  // namespace

RoofSlopeData::RoofSlopeData() {
  // Clearing the whole record also empties the chain pointer and ends the name after its single
  // dash.
  std::memset(&record, 0, sizeof record);
  record.thickness = 0.4;
  record.slopeAngle = 20.0;
  record.name[0] = u'-';
}

void RoofSlopeData::assignData(const vhRoofSlopeData* from) {
  if (from) std::memcpy(&record, from, sizeof record);
}

// The default fall line has length 1, so getPlane has a direction to normalise even before a real
// line is set.
RoofSlope::RoofSlope() : fallLine(OdGePoint2d(0.0, 0.0), OdGePoint2d(1.0, 0.0)) {}

void RoofSlope::assignData(const vhRoofSlopeData* from) {
  if (!from) return;
  RoofSlopeData::assignData(from);
  // The chain pointer belongs to the host's record: it is followed here and not kept.
  record.subSlopeChain = nullptr;
  // Remembering the visited items ends the walk if the host's chain loops back on itself.
  std::unordered_set<const vhEntityData*> seen;
  for (const vhEntityData* item = from->subSlopeChain; item && seen.insert(item).second; item = item->next) {
    const auto* sub = static_cast<const vhRoofSlopeData*>(item->payload);
    if (!sub) continue;
    // A negative index turns into a huge unsigned number and fails the size test together with
    // those past the end. The chain only updates sub-slopes that already exist; it adds none.
    const auto index = static_cast<std::uint32_t>(sub->slopeIndex);
    if (index < subSlopes.size()) subSlopes[index].assignData(sub);
  }
}

// The bound stops the read inside the field even when the host filled it without a terminator.
OdString RoofSlope::getName() const { return OdString::fromBounded(record.name, VH_ROOF_SLOPE_NAME_UNITS - 1); }

void RoofSlope::setName(const OdString& name) { copyText(record.name, VH_ROOF_SLOPE_NAME_UNITS, name); }

OdString RoofSlope::getExtraText() const {
  return OdString::fromBounded(record.extraText, VH_ROOF_SLOPE_TEXT_UNITS - 1);
}

void RoofSlope::setExtraText(const OdString& text) { copyText(record.extraText, VH_ROOF_SLOPE_TEXT_UNITS, text); }

void RoofSlope::copyEdgeData(const RoofSlopeData& from, bool withExtras) {
  const vhRoofSlopeData& r = from.record;
  // Angle, heights and outline are left out: they belong to the place of the slope, not to what is
  // copied between slopes.
  record.excluded = r.excluded;
  record.structureNumber = r.structureNumber;
  record.thickness = r.thickness;
  record.attribute = r.attribute;
  std::memcpy(record.name, r.name, sizeof record.name);
  if (!withExtras) return;
  record.extraFlag = r.extraFlag;
  std::memcpy(record.extraText, r.extraText, sizeof record.extraText);
  record.secondStructureNumber = r.secondStructureNumber;
  record.secondThickness = r.secondThickness;
}

// --- sub-slope data

namespace {
// The sub-slope a sub-slope index names (its low 16 bits), or none past the list.
template <class Slope>
auto* subSlopeAt(Slope& slope, int index) {
  // An index of 0x20001 names sub-slope 1, as the upper half is masked off. The template lets the
  // const getters and the setters share this lookup.
  const unsigned i = static_cast<unsigned>(index) & 0xFFFFu;
  return i < slope.subSlopes.size() ? &slope.subSlopes[i] : nullptr;
}
}  // namespace

void RoofSlope::getSubSlopeStructure(int index, int& number, double& thickness) const {
  // When there is no such sub-slope the outputs keep the caller's values, so they should be
  // initialised before the call.
  if (const RoofSlope* sub = subSlopeAt(*this, index)) {
    number = sub->record.structureNumber;
    thickness = sub->record.thickness;
  }
}

void RoofSlope::setSubSlopeStructure(int index, int number, double thickness) {
  if (RoofSlope* sub = subSlopeAt(*this, index)) {
    sub->record.structureNumber = number;
    sub->record.thickness = thickness;
  }
}

void RoofSlope::getSubSlopeSecondStructure(int index, int& number, double& value) const {
  if (const RoofSlope* sub = subSlopeAt(*this, index)) {
    number = sub->record.secondStructureNumber;
    value = sub->record.secondThickness;
  }
}

void RoofSlope::setSubSlopeSecondStructure(int index, int number, double value) {
  if (RoofSlope* sub = subSlopeAt(*this, index)) {
    sub->record.secondStructureNumber = number;
    sub->record.secondThickness = value;
  }
}

// --- geometry

bool RoofSlope::containsPoint(const OdGePoint2d& point, const OdGeTol& tol) const {
  // A point counts when the outer loop takes it in and no hole does.
  if (!VhGeometric::_isPointOnPolygon(outline.outer, point, false, tol)) return false;
  for (const auto& hole : outline.holes)
    if (VhGeometric::_isPointOnPolygon(hole, point, true, tol)) return false;
  return true;
}

bool RoofSlope::hasEdge(const OdGeLineSeg2d& edge) const {
  const OdGePoint2d s = edge.startPoint(), e = edge.endPoint();
  const auto loopHas = [&](const std::vector<OdGePoint2d>& loop) {
    const std::size_t n = loop.size();
    // The direction of the edge does not matter: after a vertex matches the start, both neighbours
    // are compared with the end, wrapping round the loop. An empty loop never enters the body, so
    // the modulo never sees zero.
    for (std::size_t k = n; k-- > 0;) {
      if (loop[k].distanceTo(s) >= kEdgeTolerance) continue;
      if (loop[(k + n - 1) % n].distanceTo(e) < kEdgeTolerance || loop[(k + 1) % n].distanceTo(e) < kEdgeTolerance)
        return true;
    }
    return false;
  };
  if (loopHas(outline.outer)) return true;
  for (const auto& hole : outline.holes)
    if (loopHas(hole)) return true;
  return false;
}

void RoofSlope::transformBy(const OdGeMatrix3d& matrix) {
  for (OdGePoint2d& p : outline.outer) p = transformed(matrix, p);
  for (auto& hole : outline.holes)
    for (OdGePoint2d& p : hole) p = transformed(matrix, p);
  fallLine.set(transformed(matrix, fallLine.startPoint()), transformed(matrix, fallLine.endPoint()));
  for (OdGePoint2d& p : planePoints) p = transformed(matrix, p);
  // Sub-slopes have outlines, fall lines and triangles of their own and must move along with their
  // parent. The heights in the record are not touched.
  for (RoofSlope& sub : subSlopes) sub.transformBy(matrix);
  trianglesDirty = true;
}

const std::vector<Triangle2D>& RoofSlope::getTriangles() const {
  // The list is a cache: code that changes the outline has to set trianglesDirty, or the old
  // triangles are returned.
  if (!trianglesDirty) return triangles;
  triangles.clear();
  if (!outline.outer.empty()) {
    // Tessellated about the outline's first point: drawing coordinates are large.
    const OdGeVector2d shift = outline.outer.front().asVector();
    std::vector<std::vector<OdGePoint2d>> loops;
    loops.reserve(outline.holes.size() + 1);
    // The outer loop goes first and the holes after it. These are copies, so the shift does not
    // touch the outline.
    loops.push_back(outline.outer);
    for (const auto& hole : outline.holes) loops.push_back(hole);
    for (auto& loop : loops)
      for (OdGePoint2d& p : loop) p -= shift;
    triangles = tessellate2d(loops);
    for (Triangle2D& t : triangles) {
      t.p0 += shift;
      t.p1 += shift;
      t.p2 += shift;
    }
  }
  // Cleared for an empty outline too, whose empty list is then a valid answer.
  trianglesDirty = false;
  return triangles;
}

OdGePoint2d RoofSlope::getLabelPoint() const { return largestTriangleCentroid(getTriangles()); }

OdGePlane RoofSlope::getPlane(bool fromPlanePoints) const {
  if (fromPlanePoints) {
    const OdGePoint3d p0(planePoints[0].x, planePoints[0].y, record.planePointHeights[0]);
    const OdGePoint3d p1(planePoints[1].x, planePoints[1].y, record.planePointHeights[1]);
    const OdGePoint3d p2(planePoints[2].x, planePoints[2].y, record.planePointHeights[2]);
    // The normal may point up or down, depending on the turning sense of the three points. Points
    // on one line give no usable normal.
    return OdGePlane(p0, (p1 - p0).crossProduct(p2 - p0).normal());
  }
  const OdGePoint2d s = fallLine.startPoint(), e = fallLine.endPoint();
  // The fall line starts at the low end: its start carries lowHeight and its end highHeight.
  const OdGePoint3d origin(s.x, s.y, record.lowHeight);
  const OdGeVector3d u = OdGeVector3d(e.x - s.x, e.y - s.y, record.highHeight - record.lowHeight).normal();
  // A horizontal vector square to u, so the plane's normal, u cross v, points upwards and leans
  // downhill. With a run of 4 and a rise of 3 along x, u is (0.8, 0, 0.6) and the normal (-0.6, 0,
  // 0.8).
  const OdGeVector3d v(-u.y, u.x, 0.0);
  return OdGePlane(origin, u, v);
}

void RoofSlope::computePlanePointHeights() {
  const OdGePlane plane = getPlane(false);
  for (int k = 0; k < 3; ++k) {
    double z = 0.0;
    // Over a vertical plane there is no single height, and the old one stays.
    if (heightAbove(plane, planePoints[k], z)) record.planePointHeights[k] = z;
  }
}

void RoofSlope::fitFallLineToPlanePoints() {
  const OdGePlane plane = getPlane(true);
  OdGeVector3d n = plane.normal();
  // The plane points may turn either way; an upward normal is needed so that its horizontal part
  // points downhill.
  if (n.z < 0.0) n = -n;
  // The line keeps its plan length and midpoint and is only turned into the direction of fall. On
  // a level plane there is no such direction, and it stays where it is.
  const double length = fallLine.length();
  const OdGePoint2d mid = fallLine.midPoint();
  OdGePoint2d b = fallLine.startPoint(), a = fallLine.endPoint();
  if (!n.isParallelTo(OdGeVector3d::kZAxis)) {
    const OdGeVector2d down = OdGeVector2d(n.x, n.y).normal();
    // For the normal (-0.6, 0, 0.8), midpoint (2, 0) and length 4, down is (-1, 0): the start goes
    // to (0, 0) and the end to (4, 0), which lies 3 higher.
    b = mid + down * (length / 2.0);
    a = mid - down * (length / 2.0);
  }
  // The old heights are the starting values, as heightAbove changes nothing over a vertical plane.
  double za = record.lowHeight, zb = record.highHeight;
  heightAbove(plane, a, za);
  heightAbove(plane, b, zb);
  record.lowHeight = std::min(za, zb);
  record.highHeight = std::max(za, zb);
  const double angle = std::atan2(record.highHeight - record.lowHeight, length);
  // A slope within the tolerance of vertical is marked as not sloped and keeps its former angle; a
  // rise of 3 over a length of 4 stores 36.87 degrees.
  record.sloped = std::fabs(std::numbers::pi / 2.0 - angle) < kVerticalAngleTolerance ? 0 : 1;
  if (record.sloped) record.slopeAngle = angle * 180.0 / std::numbers::pi;
  fallLine.set(b, a);
}

OdGeVector2d RoofSlope::getUphillDirection() const {
  const OdGeVector3d n = getPlane(false).normal();
  if (n.isParallelTo(OdGeVector3d::kZAxis)) return {0.0, 0.0};
  // The upward normal leans downhill, so its horizontal part is reversed. A level slope returns a
  // zero vector, which callers have to expect.
  return -OdGeVector2d(n.x, n.y).normal();
}

double RoofSlope::getVerticalThickness() const {
  const OdGeVector3d n = getPlane(false).normal();
  // The plumb height through the slab is the thickness over the cosine of the pitch: 0.4 at 60
  // degrees gives 0.8. The reference vector only fixes the sense of the angle, which the cosine
  // ignores.
  const double c = std::cos(n.angleTo(OdGeVector3d::kZAxis, n.perpVector()));
  return c == 0.0 ? record.thickness : record.thickness / c;
}

// --- filing

void RoofSlope::dwgOutFields(OdDbDwgFiler* filer) const {
  filer->wrInt32(record.structureNumber);
  filer->wrDouble(record.thickness);
  filer->wrInt32(record.attribute);
  // The count is filed in 16 bits, and only the outer loop follows it, not the holes.
  filer->wrInt16(static_cast<OdInt16>(outline.outer.size()));
  for (const OdGePoint2d& p : outline.outer) filer->wrPoint2d(p);
  filer->wrPoint2d(fallLine.startPoint());
  filer->wrPoint2d(fallLine.endPoint());
  filer->wrDouble(record.slopeAngle);
  filer->wrBool(record.sloped != 0);
  filer->wrDouble(record.lowHeight);
  filer->wrDouble(record.highHeight);
  for (int k = 0; k < 3; ++k) {
    filer->wrPoint2d(planePoints[k]);
    filer->wrDouble(record.planePointHeights[k]);
  }
}

void RoofSlope::dwgInFields(OdDbDwgFiler* filer) {
  record.structureNumber = filer->rdInt32();
  record.thickness = filer->rdDouble();
  record.attribute = filer->rdInt32();
  const int n = filer->rdInt16();
  std::vector<OdGePoint2d> loop;
  // Points are read one at a time to keep the filer in step; a count of zero or less reads none.
  for (int k = 0; k < n; ++k) loop.push_back(filer->rdPoint2d());
  outline.setOuterLoop(loop);
  const OdGePoint2d s = filer->rdPoint2d();
  const OdGePoint2d e = filer->rdPoint2d();
  fallLine.set(s, e);
  record.slopeAngle = filer->rdDouble();
  record.sloped = filer->rdBool() ? 1 : 0;
  record.lowHeight = filer->rdDouble();
  record.highHeight = filer->rdDouble();
  for (int k = 0; k < 3; ++k) {
    planePoints[k] = filer->rdPoint2d();
    record.planePointHeights[k] = filer->rdDouble();
  }
  trianglesDirty = true;
}

// The counterpart is dwgInData with topLevel false. Here the excluded flag comes before the second
// structure, while a top-level slope files it after.
void RoofSlope::writeSubSlopeData(OdDbDwgFiler* filer) const {
  filer->wrInt32(record.structureNumber);
  filer->wrDouble(record.thickness);
  filer->wrInt32(record.attribute);
  filer->wrDouble(record.slopeAngle);
  filer->wrBool(record.sloped != 0);
  filer->wrString(getName());
  filer->wrBool(record.excluded != 0);
  filer->wrInt32(record.secondStructureNumber);
  filer->wrDouble(record.secondThickness);
}

void RoofSlope::dwgOutData(OdDbDwgFiler* filer) const {
  filer->wrInt32(record.structureNumber);
  filer->wrDouble(record.thickness);
  filer->wrInt32(record.attribute);
  filer->wrDouble(record.slopeAngle);
  filer->wrBool(record.sloped != 0);
  filer->wrString(getName());
  filer->wrUInt8(record.extraFlag);
  filer->wrString(getExtraText());
  filer->wrInt16(static_cast<OdInt16>(subSlopes.size()));
  for (const RoofSlope& sub : subSlopes) {
    sub.writeSubSlopeData(filer);
    // The anchor is written by the parent, outside the sub-slope's own fields, and is read back in
    // the same place.
    filer->wrPoint2d(sub.anchorPoint);
  }
  filer->wrInt32(record.secondStructureNumber);
  filer->wrDouble(record.secondThickness);
  filer->wrBool(record.excluded != 0);
}

void RoofSlope::dwgInData(OdDbDwgFiler* filer, int version, bool topLevel) {
  record.structureNumber = filer->rdInt32();
  record.thickness = filer->rdDouble();
  record.attribute = filer->rdInt32();
  record.slopeAngle = filer->rdDouble();
  record.sloped = filer->rdBool() ? 1 : 0;
  // Version 1 files have no name, so the dash stands unless a stored name replaces it.
  setName(OdString(u"-"));
  if (version > 1) setName(filer->rdString());
  // Fields newer than the file are not read and keep their present values. At version 3, for
  // example, the extra text and sub-slopes are there, but no second structure and no excluded
  // flag.
  if (version > 2 && topLevel) {
    record.extraFlag = filer->rdUInt8();
    setExtraText(filer->rdString());
    subSlopes.clear();
    const int m = filer->rdInt16();
    for (int k = 0; k < m; ++k) {
      RoofSlope sub;
      // Passing false stops at one level: a sub-slope reads no list of its own.
      sub.dwgInData(filer, version, false);
      sub.anchorPoint = filer->rdPoint2d();
      subSlopes.push_back(std::move(sub));
    }
  }
  if (version > 3 && topLevel) {
    record.secondStructureNumber = filer->rdInt32();
    record.secondThickness = filer->rdDouble();
  }
  if (version > 4) record.excluded = filer->rdBool() ? 1 : 0;
  // Sub-slopes gained the second structure later than top-level slopes, so it follows their
  // excluded flag and needs a version above 5.
  if (version > 5 && !topLevel) {
    record.secondStructureNumber = filer->rdInt32();
    record.secondThickness = filer->rdDouble();
  }
}

// --- lookups

bool findSlopeIndexAtPoint(const OdGePoint2d& point, const std::vector<RoofSlope>& slopes, int& index,
                           bool topLevelOnly, const OdGeTol& tol) {
  index = -1;
  for (std::size_t i = 0; i < slopes.size(); ++i) {
    const RoofSlope& slope = slopes[i];
    // The first slope in list order that contains the point wins; slopes without an outline or
    // excluded ones are passed over.
    if (!slope.hasOutline() || slope.isExcluded() || !slope.containsPoint(point, tol)) continue;
    if (slope.subSlopes.empty() || topLevelOnly) {
      index = static_cast<int>(i);
      return true;
    }
    int sub = -1;
    // A point in a divided slope but in none of its sub-slopes ends the search with index -1;
    // later slopes are not tried. The true keeps the inner search on one level.
    if (!findSlopeIndexAtPoint(point, slope.subSlopes, sub, true, tol)) return false;
    index = subSlopeIndexCode(static_cast<int>(i), sub);
    return true;
  }
  return false;
}

const RoofSlope* findSlopeAtPoint(const OdGePoint2d& point, const std::vector<RoofSlope>& slopes, bool topLevelOnly,
                                  const OdGeTol& tol) {
  int index = -1;
  return findSlopeIndexAtPoint(point, slopes, index, topLevelOnly, tol) ? slopeByIndex(slopes, index) : nullptr;
}

const RoofSlope* slopeByIndex(const std::vector<RoofSlope>& slopes, int index) {
  if (index < 0) return nullptr;
  if (index < RoofSlope::kMaxAddressable)
    return static_cast<std::size_t>(index) < slopes.size() ? &slopes[static_cast<std::size_t>(index)] : nullptr;
  // The hundreds give the parent counted from one and the rest the sub-slope: 303 is sub-slope 3
  // of slope 2. For hundreds of 0 the parent would wrap to a huge value and fail the size test.
  const std::size_t parent = static_cast<std::size_t>(index / 100 - 1), sub = static_cast<std::size_t>(index % 100);
  if (parent >= slopes.size() || sub >= slopes[parent].subSlopes.size()) return nullptr;
  return &slopes[parent].subSlopes[sub];
}

RoofSlope* slopeByIndex(std::vector<RoofSlope>& slopes, int index) {
  // Casting the const away is allowed because the list came in as non-const; both overloads thus
  // share one decoding.
  return const_cast<RoofSlope*>(slopeByIndex(static_cast<const std::vector<RoofSlope>&>(slopes), index));
}
