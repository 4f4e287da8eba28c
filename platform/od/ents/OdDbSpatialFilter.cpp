/*
 * Stores a clip outline for a block reference and hands it out as a clip boundary. The outline is
 * 2D, in the plane given by m_normal and m_elevation, with front and back distances measured from
 * that plane. The functions of OdDbIndexFilterManager attach the filter under the reference's
 * extension dictionary, in ACAD_FILTER under SPATIAL, and find or erase it there. addFilter also
 * records the inverse of the reference's transform, which the clip boundary later passes on.
 */
#include "od/ents/OdDbSpatialFilter.h"

#include <cmath>

#include "od/base/OdError.h"
#include "od/db/OdDbDictionary.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiClipBoundary.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbSpatialFilter, OdDbObject, OdDbSpatialFilter::pseudoConstructor, OdDb::kDHL_CURRENT, 0,
                        0, "SPATIAL_FILTER", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbSpatialFilter);

namespace {
constexpr OdInt16 kSpatialFilterFilingVersion = 1;
// Outlines read from a stream above this count are damage.
constexpr OdUInt32 kMaxFiledPoints = 1u << 20;
const OdString kFilterDictKey(u"ACAD_FILTER");
const OdString kSpatialKey(u"SPATIAL");

bool finite(const OdGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// Everything is checked before the write check and the first assignment, so rejected input leaves
// the old definition intact. Clip distances may be infinite, meaning no clipping on that side, but
// not NaN.
OdResult OdDbSpatialFilter::setDefinition(const OdGePoint2dArray& points, const OdGeVector3d& normal,
                                          double elevation, double frontClip, double backClip, bool enabled) {
  if (points.size() < 2 || !finite(normal) || normal.isZeroLength() || !std::isfinite(elevation) ||
      std::isnan(frontClip) || std::isnan(backClip))
    return eInvalidInput;
  for (const OdGePoint2d& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return eInvalidInput;
  assertWriteEnabled();
  m_points = points;
  // Unit length matters because the elevation is multiplied by this normal to find a point on the
  // plane.
  m_normal = normal.normal();
  m_elevation = elevation;
  m_front = frontClip;
  m_back = backClip;
  m_enabled = enabled;
  return eOk;
}

void OdDbSpatialFilter::getDefinition(OdGePoint2dArray& points, OdGeVector3d& normal, double& elevation,
                                      double& frontClip, double& backClip, bool& enabled) const {
  assertReadEnabled();
  points = m_points;
  normal = m_normal;
  elevation = m_elevation;
  frontClip = m_front;
  backClip = m_back;
  enabled = m_enabled;
}

// Builds the boundary used for clipping from the stored fields, where the other overload returns
// them as they are.
void OdDbSpatialFilter::getDefinition(OdGiClipBoundary& b, bool& enabled) const {
  assertReadEnabled();
  b = OdGiClipBoundary();
  b.m_vNormal = m_normal;
  // The point of the plane nearest the world origin.
  b.m_ptPoint = OdGePoint3d::kOrigin + m_normal * m_elevation;
  b.m_Points = m_points;
  b.m_xToClipSpace = getClipSpaceToWCSMatrix().inverse();
  b.m_xInverseBlockRefXForm = m_inverseBlockXform;
  // Clip z of the outline's plane is the elevation; the distances are taken from there.
  b.m_bClippingFront = std::fabs(m_front) < kOdDbInfiniteClipDepth;
  b.m_bClippingBack = std::fabs(m_back) < kOdDbInfiniteClipDepth;
  // The back distance counts the other way: elevation 10 with front 5 and back 3 clips at z 15 and
  // z 7. The values are filled in even when their flag is off.
  b.m_dFrontClipZ = m_elevation + m_front;
  b.m_dBackClipZ = m_elevation - m_back;
  b.m_bInverted = m_inverted;
  enabled = m_enabled;
}

OdGePoint2dArray OdDbSpatialFilter::boundary() const {
  assertReadEnabled();
  return m_points;
}
bool OdDbSpatialFilter::isEnabled() const {
  assertReadEnabled();
  return m_enabled;
}
void OdDbSpatialFilter::setEnabled(bool enabled) {
  assertWriteEnabled();
  m_enabled = enabled;
}
bool OdDbSpatialFilter::isInverted() const {
  assertReadEnabled();
  return m_inverted;
}
void OdDbSpatialFilter::setInverted(bool inverted) {
  assertWriteEnabled();
  m_inverted = inverted;
}
OdGeMatrix3d OdDbSpatialFilter::getClipSpaceToWCSMatrix() const {
  assertReadEnabled();
  // Depends on the normal alone; the elevation is not part of it, which is why the outline lies at
  // z = elevation in clip space and not at 0.
  return odents::ocsToWorld(m_normal);
}
OdGeMatrix3d OdDbSpatialFilter::getOriginalInverseBlockXform() const {
  assertReadEnabled();
  return m_inverseBlockXform;
}
void OdDbSpatialFilter::setOriginalInverseBlockXform(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  m_inverseBlockXform = xform;
}

OdResult OdDbSpatialFilter::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kSpatialFilterFilingVersion) return eMakeMeProxy;
  const OdUInt32 n = pFiler->rdUInt32();
  // Checked before the points are read, so a damaged count cannot start a huge read.
  if (n > kMaxFiledPoints) return eInvalidInput;
  OdGePoint2dArray points;
  for (OdUInt32 i = 0; i < n; ++i) points.append(pFiler->rdPoint2d());
  m_points = points;
  m_normal = pFiler->rdVector3d();
  m_elevation = pFiler->rdDouble();
  m_front = pFiler->rdDouble();
  m_back = pFiler->rdDouble();
  m_enabled = pFiler->rdBool();
  m_inverted = pFiler->rdBool();
  // Only the upper three rows are filed, in row order; an affine matrix has 0, 0, 0, 1 in the
  // last.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) m_inverseBlockXform[row][col] = pFiler->rdDouble();
  return eOk;
}

// The order here must match dwgInFields, and a change of layout needs a higher filing version.
void OdDbSpatialFilter::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kSpatialFilterFilingVersion);
  pFiler->wrUInt32(static_cast<OdUInt32>(m_points.size()));
  for (const OdGePoint2d& p : m_points) pFiler->wrPoint2d(p);
  pFiler->wrVector3d(m_normal);
  pFiler->wrDouble(m_elevation);
  pFiler->wrDouble(m_front);
  pFiler->wrDouble(m_back);
  pFiler->wrBool(m_enabled);
  pFiler->wrBool(m_inverted);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) pFiler->wrDouble(m_inverseBlockXform[row][col]);
}

namespace OdDbIndexFilterManager {

// Follows the extension dictionary to ACAD_FILTER and then SPATIAL, and returns null at the first
// link that is missing. The open mode applies to the filter alone.
OdSmartPtr<OdDbObject> getFilter(const OdDbBlockReference* pRef, const OdRxClass* pFilterClass, OdDb::OpenMode mode) {
  if (pRef == nullptr || pFilterClass == nullptr) return {};
  OdDbDictionaryPtr ext = OdDbDictionary::cast(pRef->extensionDictionary().openObject());
  if (ext.isNull()) return {};
  OdDbDictionaryPtr filters = OdDbDictionary::cast(ext->getAt(kFilterDictKey, OdDb::kForRead).get());
  if (filters.isNull()) return {};
  OdDbObjectPtr filter = filters->getAt(kSpatialKey, mode);
  // A filter of another class throws instead of returning null, so callers can tell it from no
  // filter.
  if (!filter.isNull() && !filter->isKindOf(pFilterClass))
    throw OdError_NotThatKindOfClass(filter->isA()->name(), pFilterClass->name());
  return filter;
}

OdResult addFilter(OdDbBlockReference* pRef, OdDbSpatialFilter* pFilter) {
  if (pRef == nullptr || pFilter == nullptr) return eNullObjectPointer;
  // The extension dictionary is opened through its object id, so the reference must already be in
  // a database.
  if (pRef->database() == nullptr) return eNoDatabase;
  OdDbDictionaryPtr ext = OdDbDictionary::cast(pRef->createExtensionDictionary().openObject(OdDb::kForWrite));
  if (ext.isNull()) return eNotThatKindOfClass;
  OdDbDictionaryPtr filters = OdDbDictionary::cast(ext->getAt(kFilterDictKey, OdDb::kForWrite).get());
  // The first filter on a reference also makes the ACAD_FILTER dictionary.
  if (filters.isNull()) {
    filters = OdDbDictionary::createObject();
    ext->setAt(kFilterDictKey, filters);
  }
  // Taken from the reference as it stands now; moving the reference later does not update it here.
  // The filter must be open for write.
  pFilter->setOriginalInverseBlockXform(pRef->blockTransform().inverse());
  filters->setAt(kSpatialKey, pFilter);
  return eOk;
}

OdResult removeFilter(OdDbBlockReference* pRef, const OdRxClass* pFilterClass) {
  // Opened for write because it is about to be erased. A null reference or class also ends in
  // eKeyNotFound, and a filter of another class throws from getFilter.
  OdDbObjectPtr filter = getFilter(pRef, pFilterClass, OdDb::kForWrite);
  if (filter.isNull()) return eKeyNotFound;
  return filter->erase(true);
}

}  // namespace OdDbIndexFilterManager
