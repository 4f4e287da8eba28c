#pragma once
// The clip of a block reference (an xclip): a closed outline in a clip plane, front and back
// distances along the plane's normal, kept inside or outside, switched on or off. The outline
// is stored in clip space; the filter also keeps the plane's frame (clip space to world) and
// the inverse of the reference's block transform when the outline was set, so that the clip
// moves with the reference afterwards. It lives in the reference's extension dictionary under
// "ACAD_FILTER" / "SPATIAL", where OdDbIndexFilterManager finds and puts it.

#include "od/db/OdDbObject.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint2dArray.h"
#include "od/ge/OdGeVector3d.h"

struct OdGiClipBoundary;
class OdDbBlockReference;

// A clip distance this large or larger is no clip on that side.
inline constexpr double kOdDbInfiniteClipDepth = 1e300;

class OdDbSpatialFilter : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSpatialFilter);

  // points: the outline in the plane of normal at elevation along it (two points are the
  // corners of a rectangle); front and back clips are distances along the normal from that
  // plane. eInvalidInput for fewer than two points, a zero normal or non-finite values.
  OdResult setDefinition(const OdGePoint2dArray& points, const OdGeVector3d& normal, double elevation,
                         double frontClip, double backClip, bool enabled);
  void getDefinition(OdGePoint2dArray& points, OdGeVector3d& normal, double& elevation, double& frontClip,
                     double& backClip, bool& enabled) const;
  // The outline in clip space (the frame of normal and elevation, origin at the world origin's
  // projection), with the clip's switches, for a geometry's pushClipBoundary.
  void getDefinition(OdGiClipBoundary& boundary, bool& enabled) const;
  OdGePoint2dArray boundary() const;
  bool isEnabled() const;
  void setEnabled(bool enabled);
  bool isInverted() const;
  void setInverted(bool inverted);
  // World to clip space and its inverse.
  OdGeMatrix3d getClipSpaceToWCSMatrix() const;
  // The inverse of the reference's block transform when the definition was set (the
  // identity until the filter is added to a reference).
  OdGeMatrix3d getOriginalInverseBlockXform() const;
  void setOriginalInverseBlockXform(const OdGeMatrix3d& xform);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdGePoint2dArray m_points;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  double m_elevation = 0.0;
  double m_front = kOdDbInfiniteClipDepth;
  double m_back = kOdDbInfiniteClipDepth;
  bool m_enabled = true;
  bool m_inverted = false;
  OdGeMatrix3d m_inverseBlockXform;
};

using OdDbSpatialFilterPtr = OdSmartPtr<OdDbSpatialFilter>;

// Finding, adding and removing the filter of a block reference.
namespace OdDbIndexFilterManager {
// The reference's filter of that class, or null; an object of another class under the key
// throws OdError_NotThatKindOfClass.
OdSmartPtr<OdDbObject> getFilter(const OdDbBlockReference* pRef, const OdRxClass* pFilterClass, OdDb::OpenMode mode);
// Puts the filter into the reference's extension dictionary (made when missing), replacing a
// filter there, and records the reference's current block transform in it. The reference must
// be in a database and open for write.
OdResult addFilter(OdDbBlockReference* pRef, OdDbSpatialFilter* pFilter);
// Erases the reference's filter; eKeyNotFound when it has none.
OdResult removeFilter(OdDbBlockReference* pRef, const OdRxClass* pFilterClass);
}  // namespace OdDbIndexFilterManager
