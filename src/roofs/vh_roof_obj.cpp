/*
 * Keeps a plan outline, an elevation and a list of slopes, and carries them through filing and
 * copying. setOutline and dwgInFields fill the outline and the slopes as two separate lists
 * without comparing their lengths, and getOutline evens them out for its caller. The setters and
 * the reader need the object open for write and record the graphics as modified once the data is
 * stored.
 */
#include "roofs/vh_roof_obj.h"

#include <cstdio>
#include <ostream>

#include "engine/engine_names.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhRoofObj, VhSelectableObj, VhRoofObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x0E, "VhRoofObj", "VHROOFOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoofObj);

VhRoofObj::VhRoofObj() = default;
VhRoofObj::~VhRoofObj() = default;

double VhRoofObj::elevation() const {
  assertReadEnabled();
  return elevation_;
}

void VhRoofObj::setElevation(double elevation) {
  assertWriteEnabled();
  elevation_ = elevation;
  recordGraphicsModified();
}

void VhRoofObj::setOutline(const OdArray<OdGePoint2d>& outline, const std::vector<RoofSlope>& slopes) {
  assertWriteEnabled();
  outline_.clear();
  for (const OdGePoint2d& p : outline) outline_.append(p);
  slopes_ = slopes;
  recordGraphicsModified();
}

void VhRoofObj::getOutline(OdArray<OdGePoint2d>& points, std::vector<RoofSlopeData>& records) const {
  assertReadEnabled();
  points.clear();
  records.clear();
  // The outline decides the length: with four points and three slopes the fourth record is a
  // default one, and slopes beyond the outline are left out. The cast takes over just the
  // RoofSlopeData part of a slope.
  for (unsigned i = 0; i < outline_.size(); ++i) {
    points.append(outline_[i]);
    records.push_back(i < slopes_.size() ? static_cast<const RoofSlopeData&>(slopes_[i]) : RoofSlopeData());
  }
}

void VhRoofObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  VhSelectableObj::writeXml(out);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "<elevation>%.10f</elevation>", elevation_);
  out << buffer;
}

void VhRoofObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhSelectableObj::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrDouble(elevation_);
  // A count goes before each list, and dwgInFields relies on this order to know how many items to
  // read.
  pFiler->wrInt16(static_cast<OdInt16>(outline_.size()));
  for (const OdGePoint2d& p : outline_) pFiler->wrPoint2d(p);
  pFiler->wrInt16(static_cast<OdInt16>(slopes_.size()));
  for (const RoofSlope& slope : slopes_) slope.dwgOutFields(pFiler);
}

OdResult VhRoofObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult result = VhSelectableObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  elevation_ = pFiler->rdDouble();
  // The old lists are cleared before they are filled, so reading into a filled object does not add
  // to them. A count of zero or less leaves the list empty.
  outline_.clear();
  const int n = pFiler->rdInt16();
  for (int k = 0; k < n; ++k) outline_.append(pFiler->rdPoint2d());
  slopes_.clear();
  const int m = pFiler->rdInt16();
  for (int k = 0; k < m; ++k) {
    RoofSlope slope;
    slope.dwgInFields(pFiler);
    slopes_.push_back(std::move(slope));
  }
  recordGraphicsModified();
  return eOk;
}

void VhRoofObj::copyFrom(const OdRxObject* pSource) {
  VhSelectableObj::copyFrom(pSource);
  if (const auto* other = dynamic_cast<const VhRoofObj*>(pSource)) {
    elevation_ = other->elevation_;
    outline_.clear();
    for (const OdGePoint2d& p : other->outline_) outline_.append(p);
    slopes_ = other->slopes_;
  }
}
