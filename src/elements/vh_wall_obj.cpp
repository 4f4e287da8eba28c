/*
 * Turns a host wall record or a filed drawing record into a wall object, and the object back into
 * either. The location line, side point, type and width are the stored geometry; perpDir() and
 * getCenterLine() derive from them, and box(), heights, extents and line hits build on those two.
 * Elevation and shown height come from the storey, read through levelFrame(). Setters that move or
 * resize the wall mark the outline and thermal face caches out of date, then record a graphics
 * change, so the caches are rebuilt on later use. Structure numbers are stored as given until
 * applyStructures() checks them against the host's catalogue.
 */
#include "elements/vh_wall_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "elements/element_tolerances.h"
#include "elements/host_values.h"
#include "elements/structure_queries.h"
#include "elements/vertical_side_hits.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_therm_structure.h"

// Registers the class with the run-time class system under VhSelectableObj. The class and DXF
// names are how a drawing's records are matched to this class, so changing them cuts off walls
// already saved.
ODRX_DEFINE_MEMBERS_EX(VhWallObj, VhSelectableObj, VhWallObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhWallObj", "VHWALLOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
// Lets the database create an empty wall with new, which dwgInFields() then fills.
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhWallObj);

namespace {

// Catalogue kinds handed to findThermStructure(): ordinary and sloped-top walls look up kind 1,
// curtain walls kind 9 and junction bridges kind 7. A number only identifies a structure together
// with its kind.
constexpr int kWallKind = 1;
constexpr int kCurtainWallKind = 9;
constexpr int kBridgeKind = 7;
// The twelve lowest bits set, one for each month.
constexpr std::uint16_t kAllMonths = 0x0FFF;

// Codes 0 and 2 give the two face lines; 1 and unknown codes alike fall back to the centre line,
// so the member ends up with one of the three enum values.
OdInt32 decodeLocationLineType(std::uint8_t code) {
  return code == 0 ? VhWallObj::kRightOfLine : code == 2 ? VhWallObj::kLeftOfLine : VhWallObj::kCentreLine;
}
OdInt32 decodeSideCode(std::uint8_t code) { return code == 1 || code == 2 ? code : 0; }
OdInt32 decodeWallType(std::uint8_t code) { return code == 1 || code == 2 ? OdInt32(code) : OdInt32(VhWallObj::kOrdinary); }

// A quarter turn counterclockwise, keeping the length: (1, 0) gives (0, 1).
OdGeVector2d leftNormal(const OdGeVector2d& direction) { return OdGeVector2d(-direction.y, direction.x); }

// The shift along perpDir and the side factor of a change of the reference line.
struct TypeChange {
  // Distance to move the line, in wall widths along the old perpDir(); negative moves away from
  // the side point.
  double shiftWidths;
  // 1 when the side point stays on the same side of the moved line, -1 when it changes over.
  double side;
};
// A face line has the wall body on its side-point side, so going to the opposite face takes a full
// width and turns the side round, while going to the centre takes half. A centre line reached from
// either face has its side point on the right, seen from start to end; that is why left to centre
// turns the side and right to centre does not. The two rows starting at the centre line rely on
// this.
TypeChange typeChange(OdInt32 from, OdInt32 to) {
  switch (from) {
    case VhWallObj::kRightOfLine:
      if (to == VhWallObj::kCentreLine) return {0.5, 1.0};
      if (to == VhWallObj::kLeftOfLine) return {1.0, -1.0};
      return {0.0, 1.0};
    case VhWallObj::kCentreLine:
      if (to == VhWallObj::kRightOfLine) return {-0.5, 1.0};
      if (to == VhWallObj::kLeftOfLine) return {0.5, -1.0};
      return {0.0, 1.0};
    case VhWallObj::kLeftOfLine:
      if (to == VhWallObj::kRightOfLine) return {1.0, -1.0};
      if (to == VhWallObj::kCentreLine) return {0.5, -1.0};
      return {0.0, -1.0};
    default:
      return {0.0, 1.0};
  }
}

// A null structure fails the cast and gives false, so callers can pass the result of a lookup that
// found nothing.
bool isShadingType(const VhThermStructure* s) {
  if (!dynamic_cast<const VhStrOpaque*>(s)) return false;
  return s->type == 1 || s->type == 2 || s->type == 7 || s->type == 8;
}

std::string formatted(const char* format, double a) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, a);
  return buffer;
}
std::string formatted(const char* format, double a, double b) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

// Gives a null id both when the table cannot be opened and when it has no such name; createWall()
// tests for this before it sets the layer.
OdDbObjectId symbolId(const OdDbObjectId& tableId, const char16_t* name) {
  OdSmartPtr<OdDbSymbolTable> table = openAsOrNull<OdDbSymbolTable>(tableId);
  return table.isNull() ? OdDbObjectId() : table->getAt(OdString(name));
}

}  // namespace

VhWallObj::VhWallObj() = default;

// --- element operations

int VhWallObj::structureKind() const {
  assertReadEnabled();
  return wallType_ == kCurtainWall ? kCurtainWallKind : kWallKind;
}

bool VhWallObj::levelFrame(double& elevation, double& height) const {
  // Both outputs are zeroed before the level is opened, so callers that ignore the result still
  // work with defined values and place a wall without storey at z = 0.
  elevation = 0.0;
  height = 0.0;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull()) return false;
  elevation = level->elevation();
  height = level->getHeight();
  return true;
}

OdResult VhWallObj::locationSegment3d(OdGeLineSeg3d& segment) const {
  double elevation = 0.0, height = 0.0;
  levelFrame(elevation, height);
  const OdGeLineSeg2d c = getCenterLine();
  segment.set(OdGePoint3d(c.startPoint().x, c.startPoint().y, elevation),
              OdGePoint3d(c.endPoint().x, c.endPoint().y, elevation));
  return eOk;
}

OdResult VhWallObj::locationPoint3d(OdGePoint3d& point) const {
  double elevation = 0.0, height = 0.0;
  levelFrame(elevation, height);
  const OdGePoint2d m = getCenterLine().midPoint();
  point.set(m.x, m.y, elevation);
  return eOk;
}

// The normal is set on both paths. The result tells where it came from: eOk for a room,
// eNotApplicable204 for the fallback taken from the centre line.
OdResult VhWallObj::outwardNormal(OdGeVector3d& normal) const {
  // Away from the room the wall bounds most; without rooms the centre line's left normal.
  const std::vector<OdDbObjectId> rooms = adjacentRooms();
  if (!rooms.empty()) {
    const OdGeVector2d n = normalAwayFromRoom(rooms.front());
    normal = OdGeVector3d(n.x, n.y, 0.0);
    return eOk;
  }
  const OdGeVector2d d = getCenterLine().direction();
  // A centre line without direction has no normal to give, so the Y axis stands in.
  normal = d.isZeroLength() ? OdGeVector3d(0.0, 1.0, 0.0) : OdGeVector3d(-d.y, d.x, 0.0);
  return eNotApplicable204;
}

// Only a curtain wall given a curtain wall structure is handled here, and the part plays no role
// then; other combinations go to the base class. The new number goes through applyStructures() at
// once, which turns it into -1 if the catalogue lacks it and otherwise may change the width.
void VhWallObj::changeStructure(int kind, int number, int part) {
  if (wallType() != kCurtainWall || kind != kCurtainWallKind) {
    VhSelectableObj::changeStructure(kind, number, part);
    return;
  }
  setStructureNumber(number);
  applyStructures();
}

void VhWallObj::setWallType(OdInt32 type) {
  assertWriteEnabled();
  wallType_ = type;
  recordGraphicsModified();
}

void VhWallObj::setStructureNumber(int number) {
  assertWriteEnabled();
  structureNumber_ = number;
  recordGraphicsModified();
}

void VhWallObj::applyStructures() {
  const VhElementHost* host = getEntityDocument(this);
  if (!host) return;
  assertWriteEnabled();
  // Looks up a number and overwrites it with -1 when the catalogue has no such structure. Negative
  // numbers already mean no structure and are left alone. The number is taken by reference, so the
  // correction lands in the member itself.
  const auto keep = [host](OdInt32& number, int kind) {
    // The cast gives both returns the same type, which the lambda's deduced return type requires.
    if (number < 0) return static_cast<VhThermStructure*>(nullptr);
    VhThermStructure* s = findThermStructure(host, number, kind);
    if (!s) number = -1;
    return s;
  };
  const int kind = structureKind();
  const VhThermStructure* first = keep(structureNumber_, kind);
  // Opaque structures of type 9 and structures of other classes leave the width as it is. An
  // opaque one 0.24 thick sets the width to 0.24, and a thickness of 0 is raised to kMinWidth so
  // that the wall box keeps some width.
  if (const auto* opaque = dynamic_cast<const VhStrOpaque*>(first); opaque && opaque->type != 9)
    width_ = std::max(kMinWidth, opaque->thickness());
  const VhThermStructure* second = keep(secondStructureNumber_, kind);
  if (const auto* opaque = dynamic_cast<const VhStrOpaque*>(second); opaque && opaque->type != 9)
    secondStructureThickness_ = opaque->thickness();
  // The side structures are looked up as wall structures even on a curtain wall, unlike the first
  // and second structure, which follow structureKind().
  keep(rightSideStructure_, kWallKind);
  keep(leftSideStructure_, kWallKind);
  // The wall's own numbers are checked whether or not they are in force, since junctionBridge()
  // also falls back on them when the wall has no storey.
  for (JunctionBridge& pair : junctionBridges_) keep(pair.number, kBridgeKind);
  outlineDirty_ = thermalFacesDirty_ = 1;
  recordGraphicsModified();
}

// All twelve months when the first or the second structure is of a shading type, otherwise none. A
// wall without host document has no catalogue to ask and gives 0.
std::uint16_t VhWallObj::monthMask() const {
  const VhElementHost* host = getEntityDocument(this);
  if (!host) return 0;
  const int kind = structureKind();
  if (structureNumber_ >= 0 && isShadingType(findThermStructure(host, structureNumber_, kind))) return kAllMonths;
  if (secondStructureNumber_ >= 0 && isShadingType(findThermStructure(host, secondStructureNumber_, kind)))
    return kAllMonths;
  return 0;
}

// Hits are sought on the vertical sides that rise from the wall box's four corners at the storey's
// elevation through its height; the reference point decides which hit counts as nearest. A missing
// line or a box without four corners gives eNotApplicable149.
OdResult VhWallObj::intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                                      OdGePoint3d& intersection) const {
  if (!line) return eNotApplicable149;
  double elevation = 0.0, height = 0.0;
  levelFrame(elevation, height);
  const OdArray<OdGePoint3d> q = box().corners3d(elevation);
  if (q.size() != 4) return eNotApplicable149;
  return nearestHitOnVerticalSides(q, height, reference, line, intersection);
}

// The points appended are directions, not positions, and the picked point is not used. The four
// axis directions come first, then the wall's own direction, its normal and their opposites: for a
// direction of (0.6, 0.8) these are (0.6, 0.8), (0.8, -0.6), (-0.6, -0.8) and (-0.8, 0.6).
OdResult VhWallObj::getOtrackPoints(int mode, const OdGePoint3d&, OdGePoint3dArray& points) const {
  if (mode != OdDb::kOsModeEnd && mode != OdDb::kOsModeMid && mode != OdDb::kOsModePerp) return eInvalidInput;
  points.push_back(OdGePoint3d(0.0, 1.0, 0.0));
  points.push_back(OdGePoint3d(1.0, 0.0, 0.0));
  points.push_back(OdGePoint3d(0.0, -1.0, 0.0));
  points.push_back(OdGePoint3d(-1.0, 0.0, 0.0));
  const OdGeVector2d d = getLocationLine().direction();
  // A wall along X or Y would only repeat the axis directions, and one without length has none to
  // add.
  const bool axisParallel = d.isZeroLength() || d.isParallelTo(OdGeVector2d(1.0, 0.0)) ||
                            d.isParallelTo(OdGeVector2d(0.0, 1.0));
  if (!axisParallel) {
    points.push_back(OdGePoint3d(d.x, d.y, 0.0));
    points.push_back(OdGePoint3d(d.y, -d.x, 0.0));
    points.push_back(OdGePoint3d(-d.x, -d.y, 0.0));
    points.push_back(OdGePoint3d(-d.y, d.x, 0.0));
  }
  return eOk;
}

void VhWallObj::writeXml(std::ostream& out) const {
  VhSelectableObj::writeXml(out);
  assertReadEnabled();
  const OdGePoint2d p0 = locationLine_.startPoint(), p1 = locationLine_.endPoint();
  const OdGeVector2d d = locationLine_.direction();
  const OdGeVector2d side = perpDir();
  // Two perpDir elements are written in a fixed order: first the left normal of the location line,
  // then the unit vector toward the side point. They are equal when the wall extends to the left
  // and opposite when it extends to the right.
  out << formatted("<location length=\"%.10f\">", locationLine_.length())
      << formatted("<p0 x=\"%.10f\" y=\"%.10f\"/>", p0.x, p0.y) << formatted("<p1 x=\"%.10f\" y=\"%.10f\"/>", p1.x, p1.y)
      << "</location>" << formatted("<width>%.10f</width>", width_) << "<thermic dbkey=\"" << structureNumber_
      << "\" shadowDbkey=\"" << shadowStructureNumber_ << "\"/>" << "<locationLine type=\"" << locationLineType_
      << "\"/>" << formatted("<dir x=\"%.10f\" y=\"%.10f\"/>", d.x, d.y)
      << formatted("<perpDir x=\"%.10f\" y=\"%.10f\"/>", -d.y, d.x)
      << formatted("<perpDir x=\"%.10f\" y=\"%.10f\"/>", side.x, side.y) << "<guests>";
  // Without a network for the storey the guests element is still written, but empty.
  if (VhWallNetwork* network = wallNetworkOf(database(), levelId()))
    for (const OdDbObjectId& guest : network->getWallGuests(objectId()))
      out << "<guest id=\"" << xmlEscaped(xmlIdText(guest)).toUtf8() << "\"/>";
  out << "</guests>";
}

void VhWallObj::setFromHostRecord(const vhEntityData* record) {
  // The kind has to be checked before the cast, because the payload pointer carries no type of its
  // own.
  if (!record || record->kind != VH_KIND_WALL || !record->payload) return;
  setParams(static_cast<const vhWallData*>(record->payload));
}

// Copies the host's values without asking the catalogue; applyStructures() does that. The record's
// end points, if wanted, are the caller's business: the location line moves here only through a
// change of its type.
void VhWallObj::setParams(const vhWallData* params) {
  if (!params) return;
  assertWriteEnabled();
  setStructureNumber(params->structure);
  // The width goes in before the type, because setLocationLineType() shifts the line by fractions
  // of the current width.
  setWidth(params->width);
  setLocationLineType(decodeLocationLineType(params->locationLine));
  takeFinite(hostHeight_, params->height);
  sideCode_ = decodeSideCode(params->option);
  // The flag and the number are stored separately, so a number that is not in force is kept as
  // well.
  for (int i = 0; i < 4; ++i) {
    junctionBridges_[i].overridden = params->junctions[i].ownBridge;
    junctionBridges_[i].number = params->junctions[i].bridgeStructure;
  }
  shadowStructureNumber_ = params->shadowStructure;
  wallType_ = decodeWallType(params->wallType);
  secondStructureNumber_ = params->structure2;
  secondShadowStructureNumber_ = params->shadowStructure2;
  takeFinite(secondStructureThickness_, params->thickness2);
  takeFinite(startHeight_, params->startHeight);
  takeFinite(endHeight_, params->endHeight);
  takeFinite(carriedValue_, params->value112);
  carriedCodes_ = {params->value120, params->value124, params->value128};
  rightSideStructure_ = params->side1Structure;
  leftSideStructure_ = params->side2Structure;
  // Both texts are read within their fields, leaving room for the terminating NUL of the
  // read-back.
  firstText_ = OdString::fromBounded(params->text1, VH_NAME_UNITS - 1);
  extraCode_ = params->value656;
  takeFinite(extraValue_, params->value664);
  secondText_ = OdString::fromBounded(params->text2, VH_WALL_TEXT2_UNITS - 1);
  outlineDirty_ = thermalFacesDirty_ = 1;
  recordGraphicsModified();
}

// --- geometry

OdGeVector2d VhWallObj::perpDir() const {
  assertReadEnabled();
  const OdGeVector2d d = locationLine_.direction();
  const OdGeVector2d v = sidePoint_ - locationLine_.startPoint();
  const OdGeVector2d across = v - d * d.dotProduct(v);
  if (across.isZeroLength()) return leftNormal(d);
  return across.normal();
}

// With a face line along y = 0, a perpendicular of (0, -1) and a width of 0.3, the centre line
// runs along y = -0.15. The perpendicular must be a unit vector pointing into the wall, as
// perpDir() gives it.
OdGeLineSeg2d offsetToCenterLine(const OdGeLineSeg2d& locationLine, OdInt32 locationLineType,
                                 const OdGeVector2d& perpendicular, double width) {
  const bool faceLine = locationLineType == VhWallObj::kRightOfLine || locationLineType == VhWallObj::kLeftOfLine;
  if (!faceLine || locationLine.length() == 0.0) return locationLine;
  const OdGeVector2d shift = perpendicular * (width / 2.0);
  return OdGeLineSeg2d(locationLine.startPoint() + shift, locationLine.endPoint() + shift);
}

OdGeLineSeg2d VhWallObj::getCenterLine() const {
  assertReadEnabled();
  return offsetToCenterLine(locationLine_, locationLineType_, perpDir(), width_);
}

OrientedBox2d VhWallObj::box() const { return OrientedBox2d::fromSegment(getCenterLine(), perpDir(), width()); }

// Interpolates between the two end heights by the point's projection on the centre line. With
// heights 1 and 3 on a wall 4 long, a point 1 from the start gives t = 0.25 and a height of 1.5.
double VhWallObj::heightAt(const OdGePoint2d& point) const {
  assertReadEnabled();
  const OdGeLineSeg2d c = getCenterLine();
  const double length = c.length();
  if (length == 0.0) return startHeight_;
  // Clamping gives points beyond an end that end's height instead of continuing the slope.
  const double t = std::clamp((point - c.startPoint()).dotProduct(c.direction()) / length, 0.0, 1.0);
  return startHeight_ + (endHeight_ - startHeight_) * t;
}

OdGePlane VhWallObj::getTopPlane(bool absolute) const {
  assertReadEnabled();
  if (wallType_ != kSlopedTop) return OdGePlane();
  // Without a storey the plane is based on z = 0, whichever elevation was asked for.
  double base = 0.0;
  if (const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel()); !level.isNull())
    base = absolute ? level->getAbsoluteElevation() : level->elevation();
  const OdGePoint2d s = locationLine_.startPoint();
  const OdGeVector2d d = locationLine_.direction();
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  // Tilts the vertical about the line's right-hand normal, so a top that rises toward the end
  // leans the normal back toward the start. For a line along X, 2 long, with heights 1 and 3, the
  // angle is 45 degrees and the normal about (-0.707, 0, 0.707).
  normal.transformBy(OdGeMatrix3d::rotation(std::atan2(endHeight_ - startHeight_, locationLine_.length()),
                                            OdGeVector3d(d.y, -d.x, 0.0)));
  return OdGePlane(OdGePoint3d(s.x, s.y, base + startHeight_), normal);
}

OdResult VhWallObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  double elevation = 0.0, height = 0.0;
  // Without a storey there is no height to span, so this caller does test the result and reports
  // invalid extents.
  if (!levelFrame(elevation, height)) return eInvalidExtents;
  const OrientedBox2d b = box();
  const OdGePoint2d lo = b.minPoint(), hi = b.maxPoint();
  extents.set(OdGePoint3d(lo.x, lo.y, elevation), OdGePoint3d(hi.x, hi.y, elevation + height));
  return eOk;
}

OdResult VhWallObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  OdGePoint3d s(locationLine_.startPoint().x, locationLine_.startPoint().y, 0.0);
  OdGePoint3d e(locationLine_.endPoint().x, locationLine_.endPoint().y, 0.0);
  s.transformBy(xform);
  e.transformBy(xform);
  // A transform that brings both ends together, such as a projection along the wall, would leave
  // no direction to derive the geometry from, so the old line is kept.
  if (!s.isEqualTo(e)) locationLine_.set(OdGePoint2d(s.x, s.y), OdGePoint2d(e.x, e.y));
  // The side point goes through the same transform as the line. After a mirroring perpDir()
  // therefore points to the mirrored side, since it reads the point and not the line type.
  OdGePoint3d side(sidePoint_.x, sidePoint_.y, 0.0);
  side.transformBy(xform);
  sidePoint_.set(side.x, side.y);
  outlineDirty_ = thermalFacesDirty_ = 1;
  recordGraphicsModified();
  return eOk;
}

// --- members

OdGeLineSeg2d VhWallObj::getLocationLine() const {
  assertReadEnabled();
  return locationLine_;
}

// The side point stays where it is and is measured from the new start from now on. A caller that
// moves the line elsewhere has to set the point too, or the wall may extend to the other side.
void VhWallObj::setLocationLine(const OdGeLineSeg2d& line) {
  assertWriteEnabled();
  locationLine_ = line;
  outlineDirty_ = thermalFacesDirty_ = 1;
  recordGraphicsModified();
}

OdGePoint2d VhWallObj::sidePoint() const {
  assertReadEnabled();
  return sidePoint_;
}

void VhWallObj::setTopLineHeights(double start, double end) {
  assertWriteEnabled();
  takeFinite(startHeight_, start);
  takeFinite(endHeight_, end);
  outlineDirty_ = thermalFacesDirty_ = 1;
  recordGraphicsModified();
}

void VhWallObj::setSidePoint(const OdGePoint2d& point) {
  assertWriteEnabled();
  sidePoint_ = point;
  outlineDirty_ = thermalFacesDirty_ = 1;
  recordGraphicsModified();
}

OdInt32 VhWallObj::locationLineType() const {
  assertReadEnabled();
  return locationLineType_;
}

void VhWallObj::setLocationLineType(OdInt32 type) {
  assertWriteEnabled();
  // An unchanged type needs no shift, and a line without length has no perpendicular to shift
  // along.
  if (type != locationLineType_ && locationLine_.length() > 0.0) {
    const TypeChange change = typeChange(locationLineType_, type);
    // Taken from the old line and side point, before either is replaced below. For a line along y
    // = 0 with the wall 0.3 wide on its right, perp is (0, -1); a change to the left type moves
    // the line to y = -0.3 and puts the side point one unit back, at y = 0.7. The centre line is
    // at y = -0.15 before and after.
    const OdGeVector2d perp = perpDir();
    const OdGeVector2d shift = perp * (change.shiftWidths * width_);
    const OdGePoint2d start = locationLine_.startPoint() + shift;
    const OdGePoint2d end = locationLine_.endPoint() + shift;
    // The ends stay where the shift puts them: the storey's model joins the moved wall to its
    // neighbours again when it hears of the change.
    if (start.distanceTo(end) >= kVhMinWallLength) {
      // One unit from the line is enough, as perpDir() uses only the direction.
      sidePoint_ = start + perp * change.side;
      locationLine_.set(start, end);
      outlineDirty_ = thermalFacesDirty_ = 1;
    }
  }
  locationLineType_ = type;
  recordGraphicsModified();
}

double VhWallObj::width() const {
  assertReadEnabled();
  return width_;
}

// The location line stays put. On a face line the wall grows away from it: from 0.3 to 0.5 wide,
// the centre line moves from 0.15 to 0.25 off the line. On a centre line it grows equally to both
// sides.
void VhWallObj::setWidth(double width) {
  assertWriteEnabled();
  width_ = std::max(kMinWidth, width);  // NaN gives the minimum too
  outlineDirty_ = thermalFacesDirty_ = 1;
  recordGraphicsModified();
}

// Each use defines a getter that asserts the object is open for read and returns a copy of the
// member. The macro is undefined after the list so that it does not reach further.
#define VH_WALL_GETTER(type, name, member) \
  type VhWallObj::name() const {           \
    assertReadEnabled();                   \
    return member;                         \
  }
VH_WALL_GETTER(OdInt32, wallType, wallType_)
VH_WALL_GETTER(OdInt32, sideCode, sideCode_)
VH_WALL_GETTER(double, hostHeight, hostHeight_)
VH_WALL_GETTER(OdInt32, structureNumber, structureNumber_)
VH_WALL_GETTER(OdInt32, shadowStructureNumber, shadowStructureNumber_)
VH_WALL_GETTER(double, startHeight, startHeight_)
VH_WALL_GETTER(double, endHeight, endHeight_)
VH_WALL_GETTER(OdInt32, rightSideStructure, rightSideStructure_)
VH_WALL_GETTER(OdInt32, leftSideStructure, leftSideStructure_)
VH_WALL_GETTER(OdInt32, secondStructureNumber, secondStructureNumber_)
VH_WALL_GETTER(OdInt32, secondShadowStructureNumber, secondShadowStructureNumber_)
VH_WALL_GETTER(double, secondStructureThickness, secondStructureThickness_)
VH_WALL_GETTER(double, carriedValue, carriedValue_)
VH_WALL_GETTER(OdString, getFirstText, firstText_)
VH_WALL_GETTER(OdInt32, extraCode, extraCode_)
VH_WALL_GETTER(double, extraValue, extraValue_)
VH_WALL_GETTER(OdString, secondText, secondText_)
VH_WALL_GETTER(OdDbObjectId, centerLineLinetypeId, centerLineLinetypeId_)
#undef VH_WALL_GETTER

std::array<OdInt32, 3> VhWallObj::carriedCodes() const {
  assertReadEnabled();
  return carriedCodes_;
}

// Gives the stored flag and number as they are, without the storey's default that junctionBridge()
// applies. The reference points into the wall and must not outlive it. An index outside 0 to 3
// throws eInvalidIndex.
const VhWallObj::JunctionBridge& VhWallObj::junctionPair(int junction) const {
  assertReadEnabled();
  if (junction < 0 || junction > 3) throw OdError(eInvalidIndex);
  return junctionBridges_[static_cast<std::size_t>(junction)];
}

OdInt32 VhWallObj::junctionBridge(int junction) const {
  const JunctionBridge& pair = junctionPair(junction);
  if (pair.overridden) return pair.number;
  // Not overridden: the storey's number counts, and the wall's own only when there is no storey to
  // ask.
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  return level.isNull() ? pair.number : level->junctionBridge(junction);
}

void VhWallObj::setJunctionBridge(int junction, OdInt32 number) {
  assertWriteEnabled();
  if (junction < 0 || junction > 3) throw OdError(eInvalidIndex);
  junctionBridges_[static_cast<std::size_t>(junction)].number = number;
  recordGraphicsModified();
}

void VhWallObj::setCenterLineLinetypeId(const OdDbObjectId& id) {
  assertWriteEnabled();
  centerLineLinetypeId_ = id;
  recordGraphicsModified();
}

// Sets the value that shadowStructureNumber() returns.
void VhWallObj::setExtraInt(OdInt32 number) {
  assertWriteEnabled();
  shadowStructureNumber_ = number;
}

// Sets the value that rightSideStructure() returns; setSecondSideValue() is its counterpart for
// leftSideStructure().
void VhWallObj::setFirstSideValue(OdInt32 number) {
  assertWriteEnabled();
  rightSideStructure_ = number;
  recordGraphicsModified();
}

void VhWallObj::setSecondSideValue(OdInt32 number) {
  assertWriteEnabled();
  leftSideStructure_ = number;
  recordGraphicsModified();
}

// Sets the value that secondStructureNumber() returns. The second thickness does not follow by
// itself; that takes applyStructures() or setSecondStructureThickness().
void VhWallObj::setIntValueA(OdInt32 number) {
  assertWriteEnabled();
  secondStructureNumber_ = number;
  recordGraphicsModified();
}

void VhWallObj::setIntValueB(OdInt32 number) {
  assertWriteEnabled();
  secondShadowStructureNumber_ = number;
}

void VhWallObj::setSecondStructureThickness(double thickness) {
  assertWriteEnabled();
  takeFinite(secondStructureThickness_, thickness);
  // Only the thermal faces are marked out of date; the outline cache is left as it is.
  thermalFacesDirty_ = 1;
  recordGraphicsModified();
}

// --- filing

OdResult VhWallObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult base = VhSelectableObj::dwgInFields(pFiler); base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // A record from a newer version has a layout this code cannot know; the result asks the database
  // to keep it as a proxy instead.
  if (version > kFilingVersion) return eMakeMeProxy;
  centerLineLinetypeId_ = pFiler->rdSoftPointerId();
  structureNumber_ = pFiler->rdInt32();
  width_ = pFiler->rdDouble();
  const OdGePoint2d start = pFiler->rdPoint2d();
  const OdGePoint2d end = pFiler->rdPoint2d();
  locationLine_.set(start, end);
  locationLineType_ = pFiler->rdInt8();
  sidePoint_ = pFiler->rdPoint2d();
  {
    // A side point off the perpendicular through the start is put on it, at the wall's face.
    const OdGeVector2d d = locationLine_.direction();
    const OdGeVector2d v = sidePoint_ - start;
    const double along = d.dotProduct(v);
    const OdGeVector2d across = v - d * along;
    // The direction across the line is kept, so perpDir() gives the same answer afterwards. With
    // the start at (0, 0), a line along X and a width of 0.3, a side point (1, -2) becomes (0,
    // -0.3) for a face line and (0, -0.15) for a centre line. Width and type are needed here, so
    // they must be read before.
    if (std::fabs(along) >= kVhSidePointTolerance && !across.isZeroLength()) {
      const double w = locationLineType_ == kCentreLine ? width_ / 2.0 : width_;
      sidePoint_ = start + across.normal() * w;
    }
  }
  sideCode_ = pFiler->rdInt8();
  hostHeight_ = pFiler->rdDouble();
  for (JunctionBridge& pair : junctionBridges_) {
    pair.overridden = pFiler->rdBool() ? 1 : 0;
    pair.number = pFiler->rdInt32();
  }
  shadowStructureNumber_ = pFiler->rdInt32();
  wallType_ = pFiler->rdInt8();
  startHeight_ = pFiler->rdDouble();
  endHeight_ = pFiler->rdDouble();
  secondStructureNumber_ = pFiler->rdInt32();
  secondStructureThickness_ = pFiler->rdDouble();
  secondShadowStructureNumber_ = pFiler->rdInt32();
  // Version 1 records end before these fields and version 2 records before the texts; reading on
  // would take bytes that belong to something else.
  if (version >= 2) {
    rightSideStructure_ = pFiler->rdInt32();
    leftSideStructure_ = pFiler->rdInt32();
    carriedValue_ = pFiler->rdDouble();
    for (OdInt32& code : carriedCodes_) code = pFiler->rdInt32();
  }
  if (version >= 3) {
    firstText_ = pFiler->rdString();
    extraCode_ = pFiler->rdInt32();
    extraValue_ = pFiler->rdDouble();
    secondText_ = pFiler->rdString();
  }
  outlineDirty_ = thermalFacesDirty_ = 1;
  recordGraphicsModified();
  // A record with sound bytes whose geometry is no usable number is damaged all the same.
  if (!allUsableValues(width_, start.x, start.y, end.x, end.y, sidePoint_.x, sidePoint_.y, hostHeight_, startHeight_,
                       endHeight_, secondStructureThickness_))
    return eInvalidInput;
  // Reads are not checked one by one, so a failure on the way comes out here through the filer's
  // status.
  return pFiler->filerStatus();
}

// Writes the current version with the full set of fields. A new field belongs at the end, with
// kFilingVersion raised and a matching version test in dwgInFields(), so that older drawings stay
// readable.
void VhWallObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(centerLineLinetypeId_);
  pFiler->wrInt32(structureNumber_);
  pFiler->wrDouble(width_);
  pFiler->wrPoint2d(locationLine_.startPoint());
  pFiler->wrPoint2d(locationLine_.endPoint());
  pFiler->wrInt8(static_cast<OdInt8>(locationLineType_));
  pFiler->wrPoint2d(sidePoint_);
  pFiler->wrInt8(static_cast<OdInt8>(sideCode_));
  pFiler->wrDouble(hostHeight_);
  for (const JunctionBridge& pair : junctionBridges_) {
    pFiler->wrBool(pair.overridden != 0);
    pFiler->wrInt32(pair.number);
  }
  pFiler->wrInt32(shadowStructureNumber_);
  pFiler->wrInt8(static_cast<OdInt8>(wallType_));
  pFiler->wrDouble(startHeight_);
  pFiler->wrDouble(endHeight_);
  pFiler->wrInt32(secondStructureNumber_);
  pFiler->wrDouble(secondStructureThickness_);
  pFiler->wrInt32(secondShadowStructureNumber_);
  pFiler->wrInt32(rightSideStructure_);
  pFiler->wrInt32(leftSideStructure_);
  pFiler->wrDouble(carriedValue_);
  for (OdInt32 code : carriedCodes_) pFiler->wrInt32(code);
  pFiler->wrString(firstText_);
  pFiler->wrInt32(extraCode_);
  pFiler->wrDouble(extraValue_);
  pFiler->wrString(secondText_);
}

// --- free functions

VhWallObjPtr createWall(const vhWallData* params, const OdGePoint2d& start, const OdGePoint2d& end,
                        const OdDbObjectId& levelId, OdDbDatabase* pDb) {
  VhWallObjPtr wall = createThroughClass<VhWallObj>();
  // The defaults go first because the colour and layer set further down replace what they give.
  if (pDb) wall->setDatabaseDefaults(pDb);
  wall->setParams(params);
  // Line and side point follow setParams(), whose change of line type could otherwise shift them
  // away from the given points.
  wall->setLocationLine(OdGeLineSeg2d(start, end));
  const OdGeVector2d n = leftNormal((end - start).normal());
  const bool left = params && params->locationLine == 2;
  // The wall extends to the left for code 2 only, otherwise to the right, which is also the side
  // typeChange() expects of a centre line. From (0, 0) to (4, 0) the side point is (0, 1) or (0,
  // -1).
  wall->setSidePoint(left ? start + n : start - n);
  wall->setLevelId(levelId);
  wall->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (pDb) {
    const bool curtain = params && params->wallType == VhWallObj::kCurtainWall;
    // Without the layer (the building document always makes it) the wall stays on the layer the
    // database's defaults gave it.
    if (const OdDbObjectId layer =
            symbolId(pDb->getLayerTableId(), curtain ? u"VhCurtainWallsLayerName" : u"VhWallsLayerName");
        !layer.isNull())
      wall->setLayer(layer);
    wall->setCenterLineLinetypeId(symbolId(pDb->getLinetypeTableId(), u"VhDashedLine"));
  }
  return wall;
}

// The way back from setParams(): the enum values 0, 1 and 2 equal the codes its decoders read. The
// height is the storey's, not the hostHeight() taken from an earlier record.
void fillWallDataRecord(vhWallData* data, const OdDbObject* object) {
  const VhWallObj* wall = dynamic_cast<const VhWallObj*>(object);
  if (!data || !wall) return;
  data->locationLine = static_cast<std::uint8_t>(wall->locationLineType());
  data->option = static_cast<std::uint8_t>(wall->sideCode());
  data->height = getEntityLevelHeight(wall);
  data->length = wall->getLocationLine().length();
  for (int i = 0; i < 4; ++i) {
    data->junctions[i].ownBridge = wall->junctionPair(i).overridden;
    // The number in force goes out next to the wall's own flag, so with the flag clear the record
    // shows the storey's default.
    data->junctions[i].bridgeStructure = wall->junctionBridge(i);
  }
  data->wallType = static_cast<std::uint8_t>(wall->wallType());
  data->structure = wall->structureNumber();
  data->shadowStructure = wall->shadowStructureNumber();
  data->width = wall->width();
  data->startHeight = wall->startHeight();
  data->endHeight = wall->endHeight();
  data->structure2 = wall->secondStructureNumber();
  data->shadowStructure2 = wall->secondShadowStructureNumber();
  data->thickness2 = wall->secondStructureThickness();
  data->value112 = wall->carriedValue();
  const std::array<OdInt32, 3> codes = wall->carriedCodes();
  data->value120 = codes[0];
  data->value124 = codes[1];
  data->value128 = codes[2];
  data->side1Structure = wall->rightSideStructure();
  data->side2Structure = wall->leftSideStructure();
  wall->getFirstText().copyTo(data->text1, VH_NAME_UNITS);
  data->value656 = wall->extraCode();
  data->value664 = wall->extraValue();
  wall->secondText().copyTo(data->text2, VH_WALL_TEXT2_UNITS);
}

// The same height that levelFrame() gives a wall, but for other selectable elements too.
double getEntityLevelHeight(const VhSelectableObj* entity) {
  if (!entity) return 0.0;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(entity->openLevel());
  return level.isNull() ? 0.0 : level->getHeight();
}
