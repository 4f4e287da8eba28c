/*
 * Holds what a roof keeps as a whole (its slopes, plan division lines, an elevation measure with
 * its mode, and a reference point) and makes it editable, filed, movable and snappable. Setters
 * share one pattern: assert write access, change the member, then record the graphics as modified.
 * Slope accessors taking an index go through one lookup that accepts both top-level and sub-slope
 * indices. Filing here covers the roof-wide values but not the slopes, which copying and
 * transforming do handle. Extents are built from the storey's slope surfaces and place the
 * whole-roof grip, and moving that grip leads back into the transformation.
 */
#include "roofs/vh_roof_base_obj.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>

#include "elements/host_values.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "geometry/planar/vh_geometric.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/rx/OdRxDefineMembers.h"
#include "roofs/roof_labels.h"
#include "roofs/roof_surfaces.h"

ODRX_DEFINE_MEMBERS_EX(VhRoofBaseObj, VhSelectableObj, VhRoofBaseObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhRoofBaseObj", "VHROOFBASEOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoofBaseObj);

namespace {

// Lifts the plan point to z = 0, applies the full 3D matrix and drops the resulting z, so a purely
// vertical move leaves plan points where they are.
OdGePoint2d transformed2d(const OdGeMatrix3d& m, const OdGePoint2d& p) {
  const OdGePoint3d q = m * OdGePoint3d(p.x, p.y, 0.0);
  return {q.x, q.y};
}

// The slope a top-level index names, or the parent of a sub-slope index; null for none.
template <class Slopes>
auto parentSlope(Slopes& slopes, int index) -> decltype(&slopes[0]) {
  // Below kMaxAddressable the index is the position itself. From there on, the hundreds name the
  // parent counted from one and the last two digits the sub-slope: 302 gives 302 / 100 - 1 = 2,
  // the third slope, and callers take 302 % 100 = 2 as the sub-slope.
  if (index < 0) return nullptr;
  const std::size_t i = static_cast<std::size_t>(index < RoofSlope::kMaxAddressable ? index : index / 100 - 1);
  // The bounds check also catches a computed position of -1, which becomes a huge number as
  // size_t. The returned pointer goes into the vector, so it must not outlive a change of the
  // slopes.
  return i < slopes.size() ? &slopes[i] : nullptr;
}

}  // namespace

VhRoofBaseObj::VhRoofBaseObj() = default;
VhRoofBaseObj::~VhRoofBaseObj() = default;

// Gives the stored measure unchanged; neither the measure mode nor the reference point enters into
// it here.
double VhRoofBaseObj::getElevation() const {
  assertReadEnabled();
  return elevationMeasure_;
}

// Hands out a reference to the live list, unlike getDivisionLines, which returns a copy; clearing
// or reassigning the slopes invalidates pointers and iterators taken from it.
const std::vector<RoofSlope>& VhRoofBaseObj::slopes() const {
  assertReadEnabled();
  return slopes_;
}

const RoofSlope* VhRoofBaseObj::getSlopeByIndex(int index) const {
  assertReadEnabled();
  return slopeByIndex(slopes_, index);
}

std::vector<OdGeLineSeg2d> VhRoofBaseObj::getDivisionLines() const {
  assertReadEnabled();
  return divisionLines_;
}

void VhRoofBaseObj::setDivisionLines(const std::vector<OdGeLineSeg2d>& lines) {
  assertWriteEnabled();
  divisionLines_ = lines;
  recordGraphicsModified();
}

void VhRoofBaseObj::clearDivisionLines() {
  assertWriteEnabled();
  divisionLines_.clear();
  recordGraphicsModified();
}

void VhRoofBaseObj::clearSlopes() {
  assertWriteEnabled();
  slopes_.clear();
  recordGraphicsModified();
}

double VhRoofBaseObj::elevationMeasure() const {
  assertReadEnabled();
  return elevationMeasure_;
}

void VhRoofBaseObj::setElevationMeasure(double value) {
  assertWriteEnabled();
  elevationMeasure_ = value;
  recordGraphicsModified();
}

int VhRoofBaseObj::elevationMeasureMode() const {
  assertReadEnabled();
  return elevationMeasureMode_;
}

void VhRoofBaseObj::setElevationMeasureMode(int mode) {
  assertWriteEnabled();
  // The mode is kept and filed as one byte, so only values from 0 to 255 survive; 256 would be
  // stored as 0.
  elevationMeasureMode_ = static_cast<OdUInt8>(mode);
  recordGraphicsModified();
}

OdGePoint2d VhRoofBaseObj::referencePoint() const {
  assertReadEnabled();
  return referencePoint_;
}

void VhRoofBaseObj::setReferencePoint(const OdGePoint2d& point) {
  assertWriteEnabled();
  referencePoint_ = point;
  recordGraphicsModified();
}

// Falls back to 0 when no level can be opened. The cast is unchecked and relies on openLevel
// returning either null or a VhLevelObj.
double VhRoofBaseObj::levelElevation() const {
  OdDbEntityPtr level = openLevel();
  return level.isNull() ? 0.0 : static_cast<const VhLevelObj&>(*level).elevation();
}

// --- per-slope accessors

void VhRoofBaseObj::getSlopeStructure(int index, int& number, double& thickness) const {
  assertReadEnabled();
  const RoofSlope* slope = parentSlope(slopes_, index);
  if (!slope) return;
  if (index < RoofSlope::kMaxAddressable) {
    number = slope->record.structureNumber;
    thickness = slope->record.thickness;
  } else {
    // A sub-slope answers for its own structure through the parent, which receives just the last
    // two digits of the index.
    slope->getSubSlopeStructure(index % 100, number, thickness);
  }
}

// Number and thickness are written together, to the slope's own record or to the sub-slope. An
// unknown index changes no slope, though the graphics are still recorded as modified.
void VhRoofBaseObj::setSlopeStructure(int index, int number, double thickness) {
  assertWriteEnabled();
  if (RoofSlope* slope = parentSlope(slopes_, index)) {
    if (index < RoofSlope::kMaxAddressable) {
      slope->record.structureNumber = number;
      slope->record.thickness = thickness;
    } else {
      slope->setSubSlopeStructure(index % 100, number, thickness);
    }
  }
  recordGraphicsModified();
}

void VhRoofBaseObj::getSlopeSecondStructure(int index, int& number, double& value) const {
  assertReadEnabled();
  const RoofSlope* slope = parentSlope(slopes_, index);
  if (!slope) return;
  if (index < RoofSlope::kMaxAddressable) {
    number = slope->record.secondStructureNumber;
    value = slope->record.secondThickness;
  } else {
    slope->getSubSlopeSecondStructure(index % 100, number, value);
  }
}

void VhRoofBaseObj::setSlopeSecondStructure(int index, int number, double value) {
  assertWriteEnabled();
  if (RoofSlope* slope = parentSlope(slopes_, index)) {
    if (index < RoofSlope::kMaxAddressable) {
      slope->record.secondStructureNumber = number;
      slope->record.secondThickness = value;
    } else {
      slope->setSubSlopeSecondStructure(index % 100, number, value);
    }
  }
  recordGraphicsModified();
}

// The attribute exists once per top-level slope, so a sub-slope index reads its parent's value.
void VhRoofBaseObj::getSlopeAttribute(int index, int& attribute) const {
  assertReadEnabled();
  if (const RoofSlope* slope = parentSlope(slopes_, index)) attribute = slope->record.attribute;
}

void VhRoofBaseObj::setSlopeAttribute(int index, int attribute) {
  assertWriteEnabled();
  // Given a sub-slope index, this changes the attribute of the whole parent slope.
  if (RoofSlope* slope = parentSlope(slopes_, index)) slope->record.attribute = attribute;
  recordGraphicsModified();
}

// Angle and sloped flag come from the parent slope for a sub-slope index too. They are separate
// outputs because isSloped decides the flag, not the caller by looking at the angle.
void VhRoofBaseObj::getSlopeAngle(int index, double& angle, bool& sloped) const {
  assertReadEnabled();
  if (const RoofSlope* slope = parentSlope(slopes_, index)) {
    angle = slope->record.slopeAngle;
    sloped = slope->isSloped();
  }
}

void VhRoofBaseObj::getSlopeDirection(int index, double& azimuth) const {
  assertReadEnabled();
  const RoofSlope* slope = parentSlope(slopes_, index);
  if (!slope) return;
  // The horizontal part of the plane's normal gives the direction. For a level plane that part has
  // zero length, and azimuthFromNorth then answers with the direction opposite to north. Without a
  // document the azimuth stays untouched, as its return value is not passed on.
  const OdGeVector3d n = slope->getPlane(false).normal();
  azimuthFromNorth(*this, OdGeVector2d(n.x, n.y), azimuth);
}

// --- filing

void VhRoofBaseObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  // The version goes first so that a reader can decide what follows. The order of the writes below
  // must match dwgInFields exactly, and a new field needs a higher version and a matching guarded
  // read.
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrDouble(elevationMeasure_);
  pFiler->wrInt16(static_cast<OdInt16>(divisionLines_.size()));
  for (const OdGeLineSeg2d& line : divisionLines_) {
    pFiler->wrPoint2d(line.startPoint());
    pFiler->wrPoint2d(line.endPoint());
  }
  pFiler->wrPoint2d(referencePoint_);
  pFiler->wrUInt8(elevationMeasureMode_);
}

OdResult VhRoofBaseObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult result = VhSelectableObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  // A record from a newer version is refused before any of its fields are read, since their layout
  // is unknown here; the result code makes the database keep the object as a proxy.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) elevationMeasure_ = pFiler->rdDouble();
  // Version 1 ends after the elevation measure. For such a record the division lines, reference
  // point and mode keep the values the object already had.
  if (version >= 2) {
    const int n = pFiler->rdInt16();
    // Emptied first because reading can happen on an object that already has lines; otherwise the
    // filed ones would be appended to them.
    divisionLines_.clear();
    for (int k = 0; k < n; ++k) {
      const OdGePoint2d s = pFiler->rdPoint2d();
      const OdGePoint2d e = pFiler->rdPoint2d();
      divisionLines_.emplace_back(s, e);
    }
    referencePoint_ = pFiler->rdPoint2d();
    elevationMeasureMode_ = pFiler->rdUInt8();
  }
  recordGraphicsModified();
  // A value beyond any number is a damaged record: the recovery leaves the roof out.
  if (!allUsableValues(elevationMeasure_, referencePoint_.x, referencePoint_.y)) return eInvalidInput;
  for (const OdGeLineSeg2d& line : divisionLines_)
    if (!allUsableValues(line.startPoint().x, line.startPoint().y, line.endPoint().x, line.endPoint().y))
      return eInvalidInput;
  return eOk;
}

// The base part is copied from whatever source is given, the roof members only when the source is
// itself a roof. Slopes are included here although dwgOutFields does not write them.
void VhRoofBaseObj::copyFrom(const OdRxObject* pSource) {
  VhSelectableObj::copyFrom(pSource);
  if (const auto* other = dynamic_cast<const VhRoofBaseObj*>(pSource)) {
    divisionLines_ = other->divisionLines_;
    elevationMeasure_ = other->elevationMeasure_;
    referencePoint_ = other->referencePoint_;
    elevationMeasureMode_ = other->elevationMeasureMode_;
    slopes_ = other->slopes_;
  }
}

// --- transformation, grips, snaps, extents

OdResult VhRoofBaseObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  for (RoofSlope& slope : slopes_) slope.transformBy(xform);
  for (OdGeLineSeg2d& line : divisionLines_) {
    // A line without length is left out of the transformation and stays as it is.
    if (line.startPoint().isEqualTo(line.endPoint())) continue;
    const OdGePoint2d s = transformed2d(xform, line.startPoint()), e = transformed2d(xform, line.endPoint());
    // A line whose ends fall together in plan after the transformation, for instance one turned
    // upright, keeps its old position instead of becoming a line without direction.
    if (!s.isEqualTo(e)) line.set(s, e);
  }
  // The reference point moves with the roof in plan, while the elevation measure is not changed by
  // any transformation, even one with a vertical part.
  referencePoint_ = transformed2d(xform, referencePoint_);
  recordGraphicsModified();
  return eOk;
}

OdResult VhRoofBaseObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  assertReadEnabled();
  if (!isOnCurrentLevel()) return eInvalidInput;
  OdGeExtents3d extents;
  // A roof without usable extents simply offers no grip; that is not reported as an error, unlike
  // asking for grips on another level.
  if (getGeomExtents(extents) != eOk || !extents.isValidExtents()) return eOk;
  const OdGePoint3d centre = extents.center();
  // The grip sits at the middle of the extents in plan but at the level's elevation, not at half
  // the roof's height.
  grips.append(makeEntityGrip(OdGePoint3d(centre.x, centre.y, levelElevation()), VhGripAppData::kWholeEntityIndex,
                              VhGripAppData::kWholeEntityKind));
  return eOk;
}

OdResult VhRoofBaseObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    // Grips with another index are skipped. Each whole-entity grip applies the offset once, and
    // subGetGripPoints hands out a single one.
    if (!grip || grip->index != VhGripAppData::kWholeEntityIndex) continue;
    OdGeMatrix3d m;
    transformBy(m.setToTranslation(offset));
  }
  recordGraphicsModified();
  return eOk;
}

OdResult VhRoofBaseObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                          const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints,
                                          OdIntArray&) const {
  assertReadEnabled();
  if (objectId().isNull()) return eInvalidInput;
  double z = 0.0;
  {
    // The inner block closes the level again before the slopes are walked. Without a level the
    // snap points lie at z = 0.
    OdDbEntityPtr level = openLevel();
    bool own = false;
    if (!level.isNull()) z = static_cast<const VhLevelObj&>(*level).getShowingElevation(0.0, own);
  }
  const auto at = [z](const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, z); };
  switch (mode) {
    case OdDb::kOsModeEnd:
      for (const RoofSlope& slope : slopes_)
        for (const OdGePoint2d& p : slope.outline.outer) snapPoints.append(at(p));
      return eOk;
    case OdDb::kOsModeMid:
      for (const RoofSlope& slope : slopes_) {
        const auto& loop = slope.outline.outer;
        // The modulo closes the loop: with four points, k = 3 pairs the last point with (3 + 1) %
        // 4 = 0, giving the midpoint of the closing side.
        for (std::size_t k = 0; k < loop.size(); ++k)
          snapPoints.append(at(loop[k] + (loop[(k + 1) % loop.size()] - loop[k]) * 0.5));
      }
      return eOk;
    case OdDb::kOsModeNear:
      // Adds one candidate per slope, the point of its outer loop nearest to the pick in plan;
      // choosing between them is left to the caller. Slopes without an outline have no nearest
      // point and are passed over.
      for (const RoofSlope& slope : slopes_)
        if (!slope.outline.outer.empty())
          snapPoints.append(
              at(VhGeometric::_getClosestPointTo(slope.outline.outer, OdGePoint2d(pickPoint.x, pickPoint.y))));
      return eOk;
    // Accepted without adding points, so perpendicular snapping finds nothing here but does not
    // fail as the unsupported modes do.
    case OdDb::kOsModePerp:
      return eOk;
    default:
      return eInvalidInput;
  }
}

// Measures the bottom and top surfaces the storey collects for this roof, not the plan outlines,
// so it needs a storey. The box is gathered locally, which leaves the caller's extents untouched
// on failure; valid extents passed in are enlarged, not replaced.
OdResult VhRoofBaseObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  VhRoofStorey* storey = roofStoreyOf(database(), levelId());
  if (!storey) return eInvalidExtents;
  OdGeExtents3d box;
  for (const SlopeSurfacePair& pair : storey->collectRoofSlopeSurfaces(objectId())) {
    for (const OdGePoint3d& p : pair.bottom.outer) box.addPoint(p);
    for (const OdGePoint3d& p : pair.top.outer) box.addPoint(p);
  }
  if (!box.isValidExtents()) return eInvalidExtents;
  if (extents.isValidExtents()) extents.addExt(box);
  else extents = box;
  return eOk;
}

// --- drawing log

void VhRoofBaseObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  VhSelectableObj::writeXml(out);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "<elevationMeasure>%.10f</elevationMeasure>", elevationMeasure_);
  out << buffer;
  std::snprintf(buffer, sizeof buffer, "<elevation>%.10f</elevation>", getElevation());
  out << buffer;
}

// --- free functions

bool isTranslatedPolygon(const OdArray<OdGePoint2d>& a, const OdArray<OdGePoint2d>& b, OdGeVector2d& offset) {
  if (a.size() != b.size() || a.empty()) return false;
  const OdGeVector2d first = a[0] - b[0];
  for (unsigned k = 1; k < a.size(); ++k)
    if (!(a[k] - b[k]).isEqualTo(first)) return false;
  if (first.length() <= 0.001) return false;
  offset = first;
  return true;
}

int roofSlopeWidthMethodOf(const OdDbDatabase* db) {
  const OdSmartPtr<VhArchSettings> settings = openArchSettings(elementHostOf(db));
  // Method 1 is the default when the document has no settings to open.
  return settings.isNull() ? 1 : settings->roofSlopeWidthMethod();
}

VhRoofBaseObjPtr openRoof(const OdDbObjectId& id) {
  if (id.isNull()) return VhRoofBaseObjPtr();
  return openAsOrNull<VhRoofBaseObj>(id);
}

bool azimuthFromNorth(const OdDbEntity& entity, const OdGeVector2d& vector, double& azimuth) {
  const VhElementHost* host = getEntityDocument(&entity);
  if (!host) return false;
  // North is the drawing's Y axis unless the document's settings turn it.
  OdGeVector2d north = OdGeVector2d::kYAxis;
  if (const OdDbObjectId settingsId = host->cadSettingsId(); !settingsId.isNull()) {
    VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(settingsId);
    if (!settings.isNull()) north.rotateBy(settings->northAzimuth());
  }
  const OdGeVector2d v = vector.isZeroLength() ? -north : vector;
  // The arguments are swapped against the usual counter-clockwise angle, so the result grows
  // clockwise from north. With north (0, 1), the vector (1, 0) gives atan2(1, 0), a quarter turn;
  // (-1, 0) gives minus a quarter turn, which the next step lifts to three quarters.
  double a = std::atan2(north.y * v.x - north.x * v.y, north.x * v.x + north.y * v.y);
  if (a < 0.0) a += 2.0 * std::numbers::pi;
  azimuth = a;
  return true;
}
