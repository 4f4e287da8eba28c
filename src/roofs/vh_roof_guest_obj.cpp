#include "roofs/vh_roof_guest_obj.h"

#include <cstdio>
#include <ostream>

#include "engine/engine_names.h"
#include "engine/xml_text.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ge/OdGeTol.h"
#include "od/rx/OdRxDefineMembers.h"
#include "roofs/vh_roof_base_obj.h"

ODRX_DEFINE_MEMBERS_EX(VhRoofGuestObj, VhSelectableObj, VhRoofGuestObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhRoofGuestObj", "VHROOFGUESTOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoofGuestObj);

VhRoofGuestObj::VhRoofGuestObj() = default;

// --- the base answers

std::vector<std::vector<OdGePoint2d>> VhRoofGuestObj::getPlanOutlines(bool) const { return {}; }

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

OdGeVector2d VhRoofGuestObj::direction() const {
  assertReadEnabled();
  return direction_;
}

void VhRoofGuestObj::setDirection(const OdGeVector2d& direction) {
  assertWriteEnabled();
  direction_ = direction;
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
  return findSlopeIndexAtPoint(location_, roof->slopes(), index, false, OdGeContext::gTol) ? index : -1;
}

// --- filing and the log

void VhRoofGuestObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(host_);
  pFiler->wrPoint2d(location_);
  pFiler->wrVector2d(direction_);
}

OdResult VhRoofGuestObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult result = VhSelectableObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    host_ = pFiler->rdSoftPointerId();
    location_ = pFiler->rdPoint2d();
    direction_ = pFiler->rdVector2d();
  }
  recordGraphicsModified();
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
