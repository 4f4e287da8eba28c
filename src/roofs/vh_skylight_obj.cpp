/*
 * Keeps a skylight as a plan point, a rotation and two sizes on a host roof, and derives its
 * geometry from the roof slope under that point whenever it is needed. Placement, fit test,
 * extents, grips and export go through one fitting routine, so they agree on where the box lies
 * and no box is stored that could go stale. Setters take values without testing the fit; moving
 * grips of a skylight in the drawing tests it first. The filing methods read and write the same
 * fields in the same order under a version number.
 */
#include "roofs/vh_skylight_obj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "elements/host_values.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGeTol.h"
#include "od/rx/OdRxDefineMembers.h"
#include "roofs/roof_storey.h"
#include "roofs/vh_roof_base_obj.h"
#include "structures/structure_key.h"

ODRX_DEFINE_MEMBERS_EX(VhSkylightObj, VhSelectableObj, VhSkylightObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhSkylightObj", "VHSKYLIGHTOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhSkylightObj);

namespace {

// Slope angles are held in degrees, while the rotation is held in radians.
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Half the width of the line up the slope that the export writes as a thin face.
constexpr double kAxisStripHalfWidth = 0.001;
// Grip indices 0 to 3 are corners and 4 to 7 are edge middles. This index must lie outside 0 to 7,
// because the move tests those ranges first.
constexpr int kWholeSkylight = VhGripAppData::kWholeEntityIndex;

// The fit and whether a slope lies under the location at all.
bool fitOnSlope(const VhRoofBaseObj* roof, const OdGePoint2d& location, double width, double length,
                double rotation, OrientedBox2d& box, bool* fits) {
  // Both outputs are reset before the first test, so each early return leaves a default box and
  // fits at false.
  box = OrientedBox2d();
  if (fits) *fits = false;
  if (!roof) return false;
  const RoofSlope* found = findSlopeAtPoint(location, roof->slopes(), true, OdGeContext::gTol);
  if (!found) return false;
  const RoofSlope slope = *found;
  OdGeVector3d n = slope.getPlane(false).normal();
  // With the normal turned upwards, its horizontal part points down the slope, which the sign
  // below relies on.
  if (n.z < 0.0) n = -n;
  OdGeVector2d d;
  // A level plane has no horizontal normal part to take a direction from, so the fall line
  // supplies it, from its start to its end.
  if (n.isParallelTo(OdGeVector3d::kZAxis, OdGeContext::gTol)) {
    const OdGeLineSeg2d fall = slope.getFallLine();
    d = fall.endPoint() - fall.startPoint();
  } else {
    // The negated horizontal part points up the slope. A plane rising towards +x at 45 degrees has
    // the normal (-0.707, 0, 0.707), which gives d = (0.707, 0).
    d = -OdGeVector2d(n.x, n.y);
  }
  // Without a direction there is no box, and normalising a zero vector would be meaningless.
  if (d.isZeroLength(OdGeContext::gTol)) return false;
  d.normalize();
  // The rotation is counted from the slope's own direction and not from the drawing's x axis.
  d.rotateBy(rotation);
  OrientedBox2d fitted;
  fitted.centre = location;
  fitted.axisV = d;
  // The width axis is the length axis turned by +90 degrees.
  fitted.axisU = OdGeVector2d(-d.y, d.x);
  const double angle = slope.isSloped() ? slope.record.slopeAngle * kDegree : 0.0;
  fitted.halfU = std::max(width / 2.0, OrientedBox2d::kMinHalfExtent);
  // The length is measured along the slope and shortened to plan here: 1.2 at 60 degrees is 0.6 in
  // plan, a half extent of 0.3. The lower limit keeps tiny or negative sizes from collapsing or
  // inverting the box.
  fitted.halfV = std::max(std::cos(angle) * length / 2.0, OrientedBox2d::kMinHalfExtent);
  box = fitted;
  if (fits) {
    bool inside = true;
    // The skylight fits when each corner lies in the slope that holds its centre; a corner on a
    // neighbouring slope counts as outside.
    for (const OdGePoint2d& c : box.corners(0.0)) inside = inside && slope.containsPoint(c, OdGeContext::gTol);
    *fits = inside;
  }
  return true;
}

}  // namespace

// Drops the result that tells whether a slope was found, so a default box may come back. A caller
// that must know the difference has to look for the slope itself.
OrientedBox2d fitSkylightOnSlope(const VhRoofBaseObj* roof, const OdGePoint2d& location, double width, double length,
                                 double rotation, bool* fits) {
  OrientedBox2d box;
  fitOnSlope(roof, location, width, length, rotation, box, fits);
  return box;
}

VhSkylightObj::VhSkylightObj() = default;

// --- members

OdDbObjectId VhSkylightObj::hostRoof() const {
  assertReadEnabled();
  return hostRoof_;
}
// Neither the location nor the fit is checked against the new roof; the next fitting uses whatever
// lies under the point there.
void VhSkylightObj::setHostRoof(const OdDbObjectId& id) {
  assertWriteEnabled();
  hostRoof_ = id;
  recordGraphicsModified();
}
OdGePoint2d VhSkylightObj::location() const {
  assertReadEnabled();
  return location_;
}
void VhSkylightObj::setLocation(const OdGePoint2d& location) {
  assertWriteEnabled();
  location_ = location;
  recordGraphicsModified();
}
double VhSkylightObj::rotation() const {
  assertReadEnabled();
  return rotation_;
}
// Brings the angle into one positive turn: -π/2 is stored as 3π/2. An angle that is not finite
// leaves the old one in place.
void VhSkylightObj::setRotation(double radians) {
  assertWriteEnabled();
  if (!std::isfinite(radians)) return;
  rotation_ = std::fmod(radians, kTwoPi);
  if (rotation_ < 0.0) rotation_ += kTwoPi;
  recordGraphicsModified();
}
int VhSkylightObj::structureNumber() const {
  assertReadEnabled();
  return structureNumber_;
}
int VhSkylightObj::shadowStructure() const {
  assertReadEnabled();
  return shadowStructure_;
}
int VhSkylightObj::curtainWallCode() const {
  assertReadEnabled();
  return curtainWallCode_;
}
double VhSkylightObj::width() const {
  assertReadEnabled();
  return width_;
}
double VhSkylightObj::length() const {
  assertReadEnabled();
  return length_;
}
bool VhSkylightObj::ownWidth() const {
  assertReadEnabled();
  return ownWidth_;
}
bool VhSkylightObj::ownLength() const {
  assertReadEnabled();
  return ownLength_;
}
void VhSkylightObj::setSizes(double width, bool ownWidth, double length, bool ownLength) {
  assertWriteEnabled();
  // A size that is no number keeps the one the skylight has.
  if (std::isfinite(width)) width_ = width;
  if (std::isfinite(length)) length_ = length;
  // The flags are taken over even when the size beside them was refused.
  ownWidth_ = ownWidth;
  ownLength_ = ownLength;
  recordGraphicsModified();
}
// Only shadowStructure_ changes, and no redraw is recorded because the drawings do not use it.
void VhSkylightObj::setAuxStructureNumber(int number) {
  assertWriteEnabled();
  shadowStructure_ = number;
}
void VhSkylightObj::setAuxFlag(bool ownLength) {
  assertWriteEnabled();
  ownLength_ = ownLength;
  recordGraphicsModified();
}
void VhSkylightObj::setCurtainWallCode(int code) {
  assertWriteEnabled();
  curtainWallCode_ = code;
}
int VhSkylightObj::getSkylightCurtainWallCode() const {
  assertReadEnabled();
  // The stored code counts only while the glazing is a curtain wall. Other glazing reports 0 but
  // leaves the member untouched, so the code is there again when the glazing changes back.
  return structureKind() == kVhStrCurtainWall ? curtainWallCode_ : 0;
}

// --- element operations

int VhSkylightObj::structureKind() const {
  assertReadEnabled();
  // The kind is not stored but looked up from the structure number on each call, so it follows any
  // change of number.
  return glazingKindOf(database(), structureNumber_);
}

bool VhSkylightObj::isCurtainWallGlazed() const { return structureKind() == kVhStrCurtainWall; }

// Other kinds are ignored without notice. The kind serves only as a filter, since it follows from
// the number.
void VhSkylightObj::changeStructure(int kind, int number, int) {
  if (kind != kVhStrTransparent && kind != kVhStrCurtainWall) return;
  // The catalogue is applied again when the edit is reported to the storey.
  setStructureNumber(number);
}

void VhSkylightObj::setStructureNumber(int number) {
  assertWriteEnabled();
  structureNumber_ = number;
  recordGraphicsModified();
}

// The host roof handle in the parameters is not read here, and location and rotation are not part
// of what is set; those go through their own setters. Null changes nothing.
void VhSkylightObj::setParams(const vhSkylightParams* p) {
  if (!p) return;
  assertWriteEnabled();
  setStructureNumber(p->structureNumber);
  shadowStructure_ = p->shadowStructure;
  setSizes(p->width, p->ownWidth != 0, p->length, p->ownLength != 0);
  curtainWallCode_ = p->curtainWallCode;
  recordGraphicsModified();
}

void VhSkylightObj::getParams(vhSkylightParams& p) const {
  assertReadEnabled();
  p = vhSkylightParams{};
  p.structureNumber = structureNumber_;
  p.shadowStructure = shadowStructure_;
  // Handle 0 stands for a skylight without a host roof.
  p.hostRoofHandle = hostRoof_.isNull() ? 0 : static_cast<std::uint64_t>(hostRoof_.handle());
  p.width = width_;
  p.ownWidth = ownWidth_ ? 1 : 0;
  p.length = length_;
  p.ownLength = ownLength_ ? 1 : 0;
  p.curtainWallCode = getSkylightCurtainWallCode();
}

void VhSkylightObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_SKYLIGHT || !record->payload) return;
  vhSkylightParams p;
  // The bytes are copied out, so the payload needs no particular alignment. It must hold a
  // complete vhSkylightParams.
  std::memcpy(&p, record->payload, sizeof p);
  setParams(&p);
}

// This is the area on the slope, not in plan: 0.8 by 1.2 gives 0.96 at any pitch.
double VhSkylightObj::getArea() const {
  assertReadEnabled();
  return width_ * length_;
}

// --- placement

OrientedBox2d VhSkylightObj::fit(bool* fits) const {
  const VhRoofBaseObjPtr roof = openRoof(hostRoof_);
  OrientedBox2d box;
  fitOnSlope(roof.get(), location_, width_, length_, rotation_, box, fits);
  return box;
}

// Tries out values without storing them, so a grip move can refuse a change before any member is
// touched.
bool VhSkylightObj::fitsWith(const OdGePoint2d& location, double width, double length, double rotation) const {
  const VhRoofBaseObjPtr roof = openRoof(hostRoof_);
  bool fits = false;
  OrientedBox2d box;
  fitOnSlope(roof.get(), location, width, length, rotation, box, &fits);
  return fits;
}

OrientedBox2d VhSkylightObj::getPlacement() const {
  assertReadEnabled();
  return fit(nullptr);
}

bool VhSkylightObj::fitsOnSlope() const {
  assertReadEnabled();
  bool fits = false;
  fit(&fits);
  return fits;
}

// The outline is empty unless the skylight fits, whereas getPlacement also gives the box of one
// that reaches beyond its slope.
std::vector<OdGePoint2d> VhSkylightObj::getOutline2d() const {
  assertReadEnabled();
  bool fits = false;
  const OrientedBox2d box = fit(&fits);
  if (!fits) return {};
  const OdArray<OdGePoint2d> c = box.corners(0.0);
  return std::vector<OdGePoint2d>(c.begin(), c.end());
}

// Intersects a vertical line through each plan corner with the slope's plane and keeps the lowest
// hit. The result is 0.0 without a roof or slope, but the largest double when no corner meets the
// plane, so callers have two special values to expect.
double getSkylightLowestElevation(const VhSkylightObj& skylight) {
  const VhRoofBaseObjPtr roof = openRoof(skylight.hostRoof());
  if (roof.isNull()) return 0.0;
  const RoofSlope* slope = findSlopeAtPoint(skylight.location(), roof->slopes(), false, OdGeContext::gTol);
  if (!slope) return 0.0;
  const OdGePlane plane = slope->getPlane(false);
  double lowest = std::numeric_limits<double>::max();
  bool met = false;
  for (const OdGePoint2d& c : skylight.getPlacement().corners(0.0)) {
    OdGePoint3d hit;
    if (!plane.project(OdGePoint3d(c.x, c.y, 0.0), OdGeVector3d::kZAxis, hit)) continue;
    lowest = std::min(lowest, hit.z);
    met = true;
  }
  // The plane was taken relative to the roof, hence the roof's elevation is added at the end.
  return met ? lowest + roof->getElevation() : std::numeric_limits<double>::max();
}

OdResult VhSkylightObj::locationPoint3d(OdGePoint3d& point) const {
  assertReadEnabled();
  // The height is that of the storey, not of the slope surface above the point.
  point.set(location_.x, location_.y, levelElevation());
  return eOk;
}

double VhSkylightObj::levelElevation() const {
  OdDbEntityPtr level = openLevel();
  return level.isNull() ? 0.0 : static_cast<const VhLevelObj&>(*level).elevation();
}

// --- filing

void VhSkylightObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  // The order of the fields from here on is the file format and must match dwgInFields. A new
  // field goes at the end, with a higher kFilingVersion and a version test of its own when
  // reading.
  pFiler->wrInt16(kFilingVersion);
  // A soft pointer lets the id be translated when objects are copied, without keeping the roof
  // from being erased.
  pFiler->wrSoftPointerId(hostRoof_);
  pFiler->wrPoint2d(location_);
  pFiler->wrInt32(structureNumber_);
  pFiler->wrInt32(shadowStructure_);
  pFiler->wrDouble(width_);
  pFiler->wrBool(ownWidth_);
  pFiler->wrDouble(length_);
  pFiler->wrBool(ownLength_);
  pFiler->wrInt32(curtainWallCode_);
  pFiler->wrDouble(rotation_);
}

OdResult VhSkylightObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult result = VhSelectableObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  // A record from a newer version has an unknown layout, so the object asks to be kept as a proxy
  // before any of its fields are read.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    hostRoof_ = pFiler->rdSoftPointerId();
    location_ = pFiler->rdPoint2d();
    structureNumber_ = pFiler->rdInt32();
    shadowStructure_ = pFiler->rdInt32();
    width_ = pFiler->rdDouble();
    ownWidth_ = pFiler->rdBool();
    length_ = pFiler->rdDouble();
  }
  // Version 1 records end after the length. For them these three members keep the values they had
  // before reading.
  if (version >= 2) {
    ownLength_ = pFiler->rdBool();
    curtainWallCode_ = pFiler->rdInt32();
    rotation_ = pFiler->rdDouble();
  }
  recordGraphicsModified();
  // A place or size beyond any number is a damaged record: the recovery leaves the skylight out.
  if (!allUsableValues(location_.x, location_.y, width_, length_, rotation_)) return eInvalidInput;
  return eOk;
}

void VhSkylightObj::copyFrom(const OdRxObject* pSource) {
  VhSelectableObj::copyFrom(pSource);
  // A source of another class passes on only its base part. A new member has to be added to this
  // list as well as to the filing.
  if (const auto* other = dynamic_cast<const VhSkylightObj*>(pSource)) {
    hostRoof_ = other->hostRoof_;
    location_ = other->location_;
    rotation_ = other->rotation_;
    structureNumber_ = other->structureNumber_;
    shadowStructure_ = other->shadowStructure_;
    curtainWallCode_ = other->curtainWallCode_;
    width_ = other->width_;
    ownWidth_ = other->ownWidth_;
    length_ = other->length_;
    ownLength_ = other->ownLength_;
  }
}

// --- transformation, grips, snaps, extents

OdResult VhSkylightObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  OdGePoint3d p(location_.x, location_.y, 0.0);
  p.transformBy(xform);
  // Only the plan point moves. The sizes are not scaled, and rotation_ stays because it is
  // relative to the slope: when roof and skylight are turned together, the box follows the roof.
  location_.set(p.x, p.y);
  recordGraphicsModified();
  return eOk;
}

OdResult VhSkylightObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  assertReadEnabled();
  if (!isOnCurrentLevel()) return eInvalidInput;
  const double z = levelElevation();
  const OdArray<OdGePoint3d> c = getPlacement().corners3d(z);
  const auto mid = [](const OdGePoint3d& a, const OdGePoint3d& b) { return a + (b - a) * 0.5; };
  grips.append(makeEntityGrip(OdGePoint3d(location_.x, location_.y, z), kWholeSkylight, VhGripAppData::kWholeEntityKind));
  // The index stored in each grip is what the move method later uses to tell which part was
  // dragged.
  for (int k = 0; k < 4; ++k) grips.append(makeEntityGrip(c[k], k, VhGripAppData::kCornerKind));
  // Edge 7 lies between corners 3 and 0 and edge 5 between 2 and 1; both change the width.
  grips.append(makeEntityGrip(mid(c[3], c[0]), 7, VhGripAppData::kEdgeKind));
  grips.append(makeEntityGrip(mid(c[2], c[1]), 5, VhGripAppData::kEdgeKind));
  // Edges 4 and 6 change the length and are offered only for curtain wall glazing.
  if (structureKind() == kVhStrCurtainWall) {
    grips.append(makeEntityGrip(mid(c[0], c[1]), 4, VhGripAppData::kEdgeKind));
    grips.append(makeEntityGrip(mid(c[3], c[2]), 6, VhGripAppData::kEdgeKind));
  }
  return eOk;
}

OdResult VhSkylightObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  const VhElementHost* host = getEntityDocument(this);
  const bool rehost = host && host->rehostOnGripMove();
  // A drag copy takes every value: it shows where the grip is, fitting or not.
  const bool resident = !objectId().isNull();
  const OdGeVector2d by(offset.x, offset.y);
  if (!std::isfinite(by.x) || !std::isfinite(by.y)) return eInvalidInput;
  OdResult result = eOk;
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip) continue;
    const int index = grip->index;
    if (index >= 0 && index <= 3) {
      const OdGePoint2d c = getPlacement().corners(0.0)[index];
      const OdGeVector2d from = c - location_, to = c + by - location_;
      // Cross and dot product give the signed angle swept about the centre. A corner dragged from
      // (1, 0) to (0, 1) around the centre has cross 1 and dot 0, so it turns by +π/2.
      const double angle = std::atan2(from.crossProduct(to), from.dotProduct(to));
      double turned = rotation_ + angle;
      // The sum is brought back into one turn: 3π/2 plus π/2 becomes 0.
      if (turned < 0.0) turned += kTwoPi;
      turned = std::fmod(turned, kTwoPi);
      if (!resident || fitsWith(location_, width_, length_, turned)) {
        rotation_ = turned;
        result = eOk;
      } else {
        result = eGripOpFailure;
      }
    } else if (index == 5 || index == 7) {
      const double along = getPlacement().axisU.dotProduct(by);
      // The centre stays put, so the opposite edge moves as well and the offset counts twice:
      // pulling edge 5 outwards by 0.1 takes a width of 0.8 to 1.0. Edge 7 lies on the negative
      // side of the axis, hence the minus.
      const double wanted = index == 5 ? width_ + 2.0 * along : width_ - 2.0 * along;
      if (!resident || (wanted > kMinGripSize && fitsWith(location_, wanted, length_, rotation_))) {
        ownWidth_ = true;
        width_ = wanted;
        result = eOk;
      } else {
        result = eGripOpFailure;
      }
    } else if (index == 4 || index == 6) {
      // The plan offset is added to the length on the slope as it is.
      const double along = getPlacement().axisV.dotProduct(by);
      // The same doubling applies along the length axis, with edge 6 on its positive side and edge
      // 4 on its negative side.
      const double wanted = index == 6 ? length_ + 2.0 * along : length_ - 2.0 * along;
      if (!resident || (wanted > kMinGripSize && fitsWith(location_, width_, wanted, rotation_))) {
        ownLength_ = true;
        length_ = wanted;
        result = eOk;
      } else {
        result = eGripOpFailure;
      }
    } else if (index == kWholeSkylight) {
      const OdGePoint2d p = location_ + by;
      OdDbObjectId candidate = hostRoof_;
      if (rehost) {
        // Cleared first, so a point over no roof leaves a null candidate and the move fails
        // instead of keeping the old host.
        candidate = OdDbObjectId();
        if (VhRoofStorey* storey = roofStoreyOf(database(), levelId()))
          storey->findRoofAtPoint(OdGePoint3d(p.x, p.y, 0.0), candidate);
      }
      const VhRoofBaseObjPtr roof = openRoof(candidate);
      bool fits = false;
      OrientedBox2d box;
      const bool onSlope = fitOnSlope(roof.get(), p, width_, length_, rotation_, box, &fits);
      // Even a drag copy needs a slope under its centre here, since without one there is no box to
      // show; only the fit is waived for it.
      if (onSlope && (fits || !resident)) {
        location_ = p;
        if (rehost) hostRoof_ = candidate;
        result = eOk;
      } else {
        result = eGripOpFailure;
      }
    } else {
      return eInvalidInput;
    }
  }
  recordGraphicsModified();
  return result;
}

OdResult VhSkylightObj::subGetOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                          const OdGeMatrix3d&, OdGePoint3dArray&, OdIntArray&) const {
  // The skylight offers no snap points of its own in any snap mode.
  return eInvalidInput;
}

OdResult VhSkylightObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull()) return eInvalidExtents;
  // Without a slope under its centre the skylight stands nowhere: no extents at the origin.
  const VhRoofBaseObjPtr roof = openRoof(hostRoof_);
  OrientedBox2d box;
  if (!fitOnSlope(roof.get(), location_, width_, length_, rotation_, box, nullptr)) return eInvalidExtents;
  const double e = level->elevation();
  const OdGePoint2d lo = box.minPoint(), hi = box.maxPoint();
  // The height range is that of the storey, from its elevation up by its height, not that of the
  // slope.
  extents.set(OdGePoint3d(lo.x, lo.y, e), OdGePoint3d(hi.x, hi.y, e + level->getHeight()));
  return eOk;
}

// --- export

bool VhSkylightObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  // False means that the base class declined or that model space could not be opened. A skylight
  // without a slope counts as success with nothing written.
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  const VhRoofBaseObjPtr roof = openRoof(hostRoof_);
  OrientedBox2d box;
  // Nothing for a skylight that stands on no slope.
  if (!fitOnSlope(roof.get(), location_, width_, length_, rotation_, box, nullptr)) return true;
  const OdCmColor colour = plainColourOf(structureDisplayColor(getEntityDocument(this), structureNumber_,
                                                               structureKind(), displayMode,
                                                               colourWordOf(effectiveColor())));
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return false;
  const OdString layer = layerNameOf(*this);
  OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::createObject();
  mesh->setDatabaseDefaults(target);
  // The mesh joins model space before its layer is set and before it receives vertices and faces.
  space->appendOdDbEntity(mesh);
  putOnLayer(*mesh, layer);
  mesh->setColor(colour);
  // The vertex and face records are not in the drawing until the mesh takes them: they get the
  // mesh's layer by its id.
  const OdDbObjectId layerId = mesh->layerId();
  std::vector<OdGePoint3d> points;
  // Points 1 to 4 are the outline at height 0; the strip below adds points 5 to 8.
  for (const OdGePoint2d& c : box.corners(0.0)) points.emplace_back(c.x, c.y, 0.0);
  const OdGeLineSeg2d axis = box.axisSegment(1);
  const OdGePoint2d s = axis.startPoint(), e = axis.endPoint();
  OdGeVector2d d = e - s;
  if (!d.isZeroLength()) d.normalize();
  const double w = kAxisStripHalfWidth;
  // The strip is the axis line offset to both sides, 0.002 wide in total. For d = (0, 1) the first
  // two points lie at s.x + 0.001 and s.x - 0.001, and the last two return along the other end, so
  // the four run round the strip.
  points.emplace_back(s.x + w * d.y, s.y - w * d.x, 0.0);
  points.emplace_back(s.x - w * d.y, s.y + w * d.x, 0.0);
  points.emplace_back(e.x - w * d.y, e.y + w * d.x, 0.0);
  points.emplace_back(e.x + w * d.y, e.y - w * d.x, 0.0);
  for (const OdGePoint3d& p : points) {
    OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::createObject();
    vertex->setPosition(p);
    // A refused layer raises an error instead of returning false, here and for the faces.
    if (const OdResult r = vertex->setLayer(layerId); r != eOk) throw OdError(r);
    vertex->setColor(colour);
    mesh->appendVertex(vertex);
  }
  // Face records count vertices from 1 in the order they were appended, so the first face takes 1
  // to 4 and the second 5 to 8. Changing the order of points above would break both.
  for (OdInt16 first : {OdInt16(1), OdInt16(5)}) {
    OdDbFaceRecordPtr face = OdDbFaceRecord::createObject();
    for (int k = 0; k < 4; ++k) face->setVertexAt(k, static_cast<OdInt16>(first + k));
    if (const OdResult r = face->setLayer(layerId); r != eOk) throw OdError(r);
    face->setColor(colour);
    mesh->appendFaceRecord(face);
  }
  return true;
}
