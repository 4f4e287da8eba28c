/*
 * Gives the guests of a roof their stored state and the services built on it. The geometry answers
 * are neutral defaults, and the 3D outline calls are routed through getPlanOutlines and
 * getSurfaceOutlines3d, so a derived guest that overrides those two has the others answered. The
 * setters and the location grip follow one path: store the value, call the virtual
 * rebuildGeometry, then record the graphics as modified. The host is kept as an id and opened when
 * it is needed, so a host that does not open has to be handled at that point.
 */
#include "roofs/vh_roof_guest_obj.h"

#include <cstdio>
#include <ostream>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_entity_data_list.h"
#include "engine/xml_text.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/rx/OdRxDefineMembers.h"
#include "roofs/vh_roof_base_obj.h"

// The pseudo constructor makes the empty object that dwgInFields then fills. Saved drawings refer
// to the class by the names given here, so a changed name would cut them off from it.
ODRX_DEFINE_MEMBERS_EX(VhRoofGuestObj, VhSelectableObj, VhRoofGuestObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhRoofGuestObj", "VHROOFGUESTOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoofGuestObj);

VhRoofGuestObj::VhRoofGuestObj() = default;

// --- the base answers

std::vector<std::vector<OdGePoint2d>> VhRoofGuestObj::getPlanOutlines(bool) const { return {}; }

// Lifts the loops of getPlanOutlines to one constant height, keeping the order of loops and
// points. No loops give an empty result.
std::vector<std::vector<OdGePoint3d>> VhRoofGuestObj::getPlanOutlines3d(double elevation, bool inner) const {
  std::vector<std::vector<OdGePoint3d>> out;
  for (const std::vector<OdGePoint2d>& loop : getPlanOutlines(inner)) {
    std::vector<OdGePoint3d> lifted;
    lifted.reserve(loop.size());
    for (const OdGePoint2d& p : loop) lifted.emplace_back(p.x, p.y, elevation);
    out.push_back(std::move(lifted));
  }
  return out;
}

std::vector<VhRoofGuestObj::SurfaceOutline> VhRoofGuestObj::getTopOutlines3d(bool inner) const {
  return getSurfaceOutlines3d(true, inner);
}

std::vector<VhRoofGuestObj::SurfaceOutline> VhRoofGuestObj::getBottomOutlines3d(bool inner) const {
  return getSurfaceOutlines3d(false, inner);
}

std::vector<VhRoofGuestObj::SurfaceOutline> VhRoofGuestObj::getSurfaceOutlines3d(bool, bool) const { return {}; }

// A refusal by default: until a derived guest overrides this, isPlacementValid is false and
// moveLocationGrip refuses a guest that is in a database.
bool VhRoofGuestObj::canPlaceAt(const OdDbObjectId&, const OdGePoint2d&, const OdGeVector2d&) const { return false; }

bool VhRoofGuestObj::isValidHost(const OdDbObjectId&) const { return false; }

void VhRoofGuestObj::addHostSlabHoles(ShellData&, int&, ShellData&, int&, bool) const {}

bool VhRoofGuestObj::isPlacementValid() const {
  assertReadEnabled();
  return canPlaceAt(host_, location_, direction_);
}

// --- members

OdDbObjectId VhRoofGuestObj::hostId() const {
  assertReadEnabled();
  return host_;
}

// The host is stored unchecked and stays stored even when rebuildGeometry reports false;
// isPlacementValid tells whether the guest can stand there.
void VhRoofGuestObj::setHost(const OdDbObjectId& roofId) {
  assertWriteEnabled();
  host_ = roofId;
  rebuildGeometry();
  recordGraphicsModified();
}

OdGePoint2d VhRoofGuestObj::location() const {
  assertReadEnabled();
  return location_;
}

void VhRoofGuestObj::setLocation(const OdGePoint2d& location) {
  assertWriteEnabled();
  location_ = location;
  rebuildGeometry();
  recordGraphicsModified();
}

OdGeVector2d VhRoofGuestObj::direction() const {
  assertReadEnabled();
  return direction_;
}

void VhRoofGuestObj::setDirection(const OdGeVector2d& direction) {
  assertWriteEnabled();
  direction_ = direction;
  // A zero vector has no direction to normalise and is stored as it is, and a unit vector is left
  // alone so that repeated calls do not shift its last digits. The vector (3, 4) is stored as
  // (0.6, 0.8).
  if (!direction_.isZeroLength(OdGeContext::gTol) && !direction_.isUnitLength(OdGeContext::gTol))
    direction_.normalize();
  rebuildGeometry();
  recordGraphicsModified();
}

int VhRoofGuestObj::getHostSlopeIndex() const {
  assertReadEnabled();
  const VhRoofBaseObjPtr roof = openRoof(host_);
  if (roof.isNull()) return -1;
  int index = -1;
  // The false lets sub-slopes be found as well, while moveLocationGrip passes true to accept
  // top-level slopes alone. The index counts just when the search succeeds.
  return findSlopeIndexAtPoint(location_, roof->slopes(), index, false, OdGeContext::gTol) ? index : -1;
}

// --- helpers of the guests

void VhRoofGuestObj::ShellCollector::face(std::initializer_list<OdGePoint3d> points, bool hole) {
  // Points are not shared between faces: a first face of four points takes the numbers 1 to 4 and
  // the next one starts at 5. The counter must stay one ahead of the number of vertices.
  shell.beginFace(hole);
  for (const OdGePoint3d& p : points) {
    shell.vertices.append(p);
    shell.addFaceVertex(counter++);
  }
  shell.endFace();
}

void VhRoofGuestObj::addLiftedHole(ShellData& shell, int& counter, const OdGePlane& plane,
                                   std::initializer_list<OdGePoint2d> loop) {
  // The whole loop is lifted before the shell is touched, so a point that cannot be lifted leaves
  // neither a half-filled face nor an advanced counter.
  std::vector<OdGePoint3d> lifted;
  for (const OdGePoint2d& q : loop) {
    OdGePoint3d p;
    if (!lift(plane, q, p)) return;
    lifted.push_back(p);
  }
  shell.beginFace(true);
  for (const OdGePoint3d& p : lifted) {
    shell.vertices.append(p);
    shell.addFaceVertex(counter++);
  }
  shell.endFace();
}

void VhRoofGuestObj::appendOwnMarker(VhEntityDataList& list, std::uint8_t kind, std::uint8_t group,
                                     std::uint8_t notice) const {
  // A guest outside a database, or one without a storey, has a null id there and is marked with
  // handle 0.
  const auto handleOf = [](const OdDbObjectId& id) {
    return id.isNull() ? std::uint64_t{0} : static_cast<std::uint64_t>(id.handle());
  };
  vhEntityData* record = newMarkerEntityData(handleOf(objectId()), kind, group, handleOf(levelId()), notice);
  if (!record) {
    // The list is emptied first, so that the caller is not left with a partial set of markers when
    // the error is raised.
    list.clear();
    raiseHostError("strVhCadErrMemoryAllocFailed");
  }
  list.append(record);
}

bool VhRoofGuestObj::setThermalTraits(OdGiSubEntityTraits& traits) const {
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  const bool opaque = entityLevelOpaque(this) != 0;
  traits.setTransparency(OdCmTransparency(opaque ? kVhOpaqueAlpha : entityLevelAlpha(this)));
  if (!opaque) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  return opaque;
}

VhRoofGuestObj::LayerColours VhRoofGuestObj::layerColours() const {
  const std::uint32_t own = colourWordOf(effectiveColor());
  LayerColours out{own, own, own};
  layerNamed(database(), u"VhWallsLayerName", out.walls, own);
  layerNamed(database(), u"VhRoofsLayerName", out.roofs, own);
  layerNamed(database(), u"VhWindowsLayerName", out.windows, own);
  return out;
}

OdDbObjectId VhRoofGuestObj::dashedLinetype() const {
  if (!database()) return OdDbObjectId();
  OdSmartPtr<OdDbSymbolTable> table = openAsOrNull<OdDbSymbolTable>(database()->getLinetypeTableId());
  return table.isNull() ? OdDbObjectId() : table->getAt(OdString(u"VhDashedLine"));
}

bool VhRoofGuestObj::lift(const OdGePlane& plane, const OdGePoint2d& q, OdGePoint3d& out) {
  // The plan point is taken at height 0 and projected along the vertical, not along the plane's
  // normal, so x and y stay as they are.
  return plane.project(OdGePoint3d(q.x, q.y, 0.0), OdGeVector3d::kZAxis, out);
}

double VhRoofGuestObj::levelElevation() const {
  OdDbEntityPtr level = openLevel();
  return level.isNull() ? 0.0 : static_cast<const VhLevelObj&>(*level).elevation();
}

OdResult VhRoofGuestObj::moveLocationGrip(const OdGeVector3d& offset) {
  if (host_.isNull()) return eGripOpFailure;
  // A host that no longer opens refuses the move; one that is no roof is a fault.
  const VhRoofBaseObjPtr roof = openAs<VhRoofBaseObj>(host_);
  if (roof.isNull()) return eGripOpFailure;
  const OdGePoint2d candidate = location_ + OdGeVector2d(offset.x, offset.y);
  // A drag copy follows the grip wherever a slope lies under it.
  const bool resident = !objectId().isNull();
  // A guest already in the database must also pass canPlaceAt at the candidate point. Nothing is
  // stored before both tests have passed.
  if (!findSlopeAtPoint(candidate, roof->slopes(), true, OdGeContext::gTol) ||
      (resident && !canPlaceAt(host_, candidate, direction_)))
    return eGripOpFailure;
  location_ = candidate;
  rebuildGeometry();
  recordGraphicsModified();
  return eOk;
}

OdResult VhRoofGuestObj::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  // The location is transformed as a point and takes the translation; the direction is a vector
  // and does not. The location has to be stored before setDirection, because that call rebuilds
  // the geometry. It also undoes scaling: (1, 0) doubled to (2, 0) is stored as (1, 0) again.
  OdGePoint3d p(location_.x, location_.y, 0.0);
  p.transformBy(xform);
  location_.set(p.x, p.y);
  OdGeVector3d v(direction_.x, direction_.y, 0.0);
  v.transformBy(xform);
  setDirection(OdGeVector2d(v.x, v.y));
  return eOk;
}

OdResult VhRoofGuestObj::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d& pickPoint,
                                           const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points,
                                           OdIntArray&) const {
  assertReadEnabled();
  if (objectId().isNull()) return eInvalidInput;
  double z = 0.0;
  if (const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel()); !level.isNull()) {
    bool own = false;
    z = level->getShowingElevation(0.0, own);
  }
  const std::vector<std::vector<OdGePoint2d>> outlines = getPlanOutlines(false);
  const std::vector<OdGePoint2d> loop = outlines.empty() ? std::vector<OdGePoint2d>() : outlines.front();
  const auto at = [z](const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, z); };
  switch (mode) {
    case OdDb::kOsModeEnd:
      for (const OdGePoint2d& p : loop) points.append(at(p));
      return eOk;
    case OdDb::kOsModeMid:
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const OdGePoint2d& a = loop[k];
        // The index wraps, so the last point pairs with the first and closes the loop: of four
        // points, the fourth middle lies between points 3 and 0.
        const OdGePoint2d& b = loop[(k + 1) % loop.size()];
        points.append(at(a + (b - a) * 0.5));
      }
      return eOk;
    case OdDb::kOsModeNear:
      if (!loop.empty()) points.append(at(VhGeometric::_getClosestPointTo(loop, OdGePoint2d(pickPoint.x, pickPoint.y))));
      return eOk;
    default:
      return eInvalidInput;
  }
}

// --- filing and the log

void VhRoofGuestObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  // dwgInFields reads these fields in the same order; a new field needs a higher kFilingVersion
  // and its own version test there.
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(host_);
  pFiler->wrPoint2d(location_);
  pFiler->wrVector2d(direction_);
}

OdResult VhRoofGuestObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult result = VhSelectableObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  // A record of a newer version is not read further; the result asks the database to keep it as a
  // proxy, so its data is not lost.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    host_ = pFiler->rdSoftPointerId();
    location_ = pFiler->rdPoint2d();
    direction_ = pFiler->rdVector2d();
  }
  recordGraphicsModified();
  // A place or direction beyond any number is a damaged record: the recovery leaves it out.
  if (!allUsableValues(location_.x, location_.y, direction_.x, direction_.y)) return eInvalidInput;
  return eOk;
}

void VhRoofGuestObj::copyFrom(const OdRxObject* pSource) {
  VhSelectableObj::copyFrom(pSource);
  if (const auto* other = dynamic_cast<const VhRoofGuestObj*>(pSource)) {
    host_ = other->host_;
    location_ = other->location_;
    direction_ = other->direction_;
  }
}

void VhRoofGuestObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  VhSelectableObj::writeXml(out);
  out << (OdString(u"<host id=\"") + xmlEscaped(xmlIdText(host_)) + OdString(u"\"/>")).toUtf8();
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "<location x=\"%.10f\" y=\"%.10f\"/>", location_.x, location_.y);
  out << buffer;
  std::snprintf(buffer, sizeof buffer, "<direction x=\"%.10f\" y=\"%.10f\"/>", direction_.x, direction_.y);
  out << buffer;
}
