/*
 * Two adapters give a GS view and a viewport record the same camera interface, and the shared
 * eyeToWorld and zoomExtents are built on their virtual getters and setView. The two store a
 * camera differently. A record keeps target, direction, twist angle and centre offset, whereas a
 * GS view keeps position, target and up vector, so its adapter folds the offset into the target.
 * Neither adapter has data of its own; the object is passed to each call. odgsAttachAbstractViewPE
 * must have run before a lookup through the class descriptors can find them.
 */
#include "od/gs/OdAbstractViewPE.h"

#include <cmath>

#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/gs/GsGlView.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// The half-diagonal of a 35 mm film frame, in mm: the lens length gives the field of view.
constexpr double kFilmHalfDiagonal = 21.6335;
// Below this a direction component counts as zero when choosing a view's x axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

// The x axis of the view plane for direction d before any twist.
OdGeVector3d planeXAxis(const OdGeVector3d& d) {
  // Normalised first because the limit is meant for a unit vector; otherwise the length of d would
  // influence the choice. For d near the Z axis the product with Z would almost vanish, so Y takes
  // its place. Both (0, 0, 1) and (0, -1, 0) give the x axis (1, 0, 0), the first through Y, the
  // second through Z.
  const OdGeVector3d n = d.normal();
  const OdGeVector3d x = (std::fabs(n.x) < kArbitraryAxisLimit && std::fabs(n.y) < kArbitraryAxisLimit)
                             ? OdGeVector3d::kYAxis.crossProduct(n)
                             : OdGeVector3d::kZAxis.crossProduct(n);
  return x.normal();
}

// The tests are written as !(value > 0.0) so that NaN is refused as well, since every comparison
// with NaN is false. Positive infinity passes that test and is caught by isfinite.
void checkIncrement(const OdGeVector2d& v) {
  if (!(v.x > 0.0) || !(v.y > 0.0) || !std::isfinite(v.x) || !std::isfinite(v.y)) throw OdError(eInvalidInput);
}

// Both setView methods call this before their first write, so a refused call leaves the camera as
// it was.
void checkView(const OdGeVector3d& direction, double w, double h) {
  if (direction.isZeroLength() || !(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h))
    throw OdError(eInvalidInput);
}

class GsViewPE : public OdAbstractViewPE {
public:
  // The smart pointer made by cast is gone after this statement, so the returned pointer is good
  // only while the caller keeps p alive.
  static OdGsView* view(const OdRxObject* p) {
    OdGsView* v = OdGsView::cast(p).get();
    if (v == nullptr) throw OdError(eNotThatKindOfClass);
    return v;
  }
  OdGePoint3d target(const OdRxObject* p) const override { return view(p)->target(); }
  // The length is the distance from target to camera, which setView uses again when this vector is
  // passed back.
  OdGeVector3d direction(const OdRxObject* p) const override { return view(p)->position() - view(p)->target(); }
  OdGeVector3d upVector(const OdRxObject* p) const override { return view(p)->upVector(); }
  double fieldWidth(const OdRxObject* p) const override { return view(p)->fieldWidth(); }
  double fieldHeight(const OdRxObject* p) const override { return view(p)->fieldHeight(); }
  bool isPerspective(const OdRxObject* p) const override { return view(p)->isPerspective(); }
  double lensLength(const OdRxObject* p) const override { return view(p)->lensLength(); }
  // Zero because setView has already moved the target to the centre; an offset passed in there
  // comes back as a shifted target.
  OdGeVector2d viewOffset(const OdRxObject*) const override { return OdGeVector2d::kIdentity; }
  OdGsView::RenderMode renderMode(const OdRxObject* p) const override { return view(p)->mode(); }
  OdDbStub* visualStyle(const OdRxObject* p) const override { return view(p)->visualStyle(); }
  void setView(OdRxObject* p, const OdGePoint3d& target, const OdGeVector3d& direction, const OdGeVector3d& up,
               double w, double h, bool perspective, const OdGeVector2d& offset) const override {
    checkView(direction, w, h);
    OdGsView* v = view(p);
    // A GS view keeps its target at the centre: the offset moves the target into the middle.
    const OdGeVector3d z = direction.normal();
    // Takes out the part of up that lies along the view axis: with z (0, 0, 1), up (0, 1, 5)
    // becomes (0, 1, 0). If up is parallel to the direction nothing remains, and some
    // perpendicular is used so that normalising has a length to work with.
    OdGeVector3d u = up - z * up.dotProduct(z);
    if (u.isZeroLength()) u = z.perpVector();
    u.normalize();
    const OdGeVector3d x = u.crossProduct(z);
    // With x (1, 0, 0), u (0, 1, 0) and the target at the origin, offset (2, 1) gives the centre
    // (2, 1, 0).
    const OdGePoint3d centre = target + x * offset.x + u * offset.y;
    double dist = direction.length();
    // A perspective camera is moved back until the field height fits the lens the view holds at
    // this moment. For h = 10 and a lens of 43.267 the least distance is 5 * 43.267 / 21.6335 =
    // 10, so a direction of length 3 is stretched to 10 and one of length 15 stays.
    if (perspective) dist = std::max(dist, h / 2.0 * v->lensLength() / kFilmHalfDiagonal);
    v->setView(centre + z * dist, centre, u, w, h, perspective ? OdGsView::kPerspective : OdGsView::kParallel);
  }
  void setLensLength(OdRxObject* p, double lens) const override { view(p)->setLensLength(lens); }
  void setRenderMode(OdRxObject* p, OdGsView::RenderMode mode) const override { view(p)->setMode(mode); }
  void setVisualStyle(OdRxObject* p, OdDbStub* id) const override { view(p)->setVisualStyle(id); }
  bool viewExtents(const OdRxObject* p, OdGeExtents3d& ext) const override {
    // Views of other classes have no drawn extents to give and answer false, which makes
    // zoomExtents without a box leave them unchanged.
    const auto* gl = dynamic_cast<const GsGlView*>(view(p));
    return gl != nullptr && gl->drawnExtents(ext);
  }
};

// One adapter for both protocols of a viewport record, the camera and the grid, snap and UCS data.
// The record has no up vector: reading derives it from direction and twist, and writing turns it
// back into a twist.
class ViewportRecordPE : public OdDbAbstractViewportData {
public:
  static OdDbViewportTableRecord* record(const OdRxObject* p) {
    OdDbViewportTableRecord* r = OdDbViewportTableRecord::cast(p).get();
    if (r == nullptr) throw OdError(eNotThatKindOfClass);
    return r;
  }
  OdGePoint3d target(const OdRxObject* p) const override { return record(p)->target(); }
  OdGeVector3d direction(const OdRxObject* p) const override { return record(p)->viewDirection(); }
  OdGeVector3d upVector(const OdRxObject* p) const override {
    const OdDbViewportTableRecord* r = record(p);
    // The untwisted up vector is d cross the plane's x axis, then turned about d by the twist. For
    // d (0, 0, 1) it is (0, 1, 0), and a twist of pi/2 makes it (-1, 0, 0). setView measures its
    // angle from the same start vector, so the two must change together.
    const OdGeVector3d d = r->viewDirection().normal();
    const OdGeVector3d up0 = d.crossProduct(planeXAxis(d));
    return OdGeMatrix3d::rotation(r->viewTwist(), d) * up0;
  }
  double fieldWidth(const OdRxObject* p) const override { return record(p)->width(); }
  double fieldHeight(const OdRxObject* p) const override { return record(p)->height(); }
  bool isPerspective(const OdRxObject* p) const override { return record(p)->perspectiveEnabled(); }
  double lensLength(const OdRxObject* p) const override { return record(p)->lensLength(); }
  OdGeVector2d viewOffset(const OdRxObject* p) const override { return record(p)->centerPoint().asVector(); }
  // The record's modes have the view's numbers.
  OdGsView::RenderMode renderMode(const OdRxObject* p) const override {
    return static_cast<OdGsView::RenderMode>(record(p)->renderMode());
  }
  OdDbStub* visualStyle(const OdRxObject* p) const override { return record(p)->visualStyle(); }
  void setView(OdRxObject* p, const OdGePoint3d& target, const OdGeVector3d& direction, const OdGeVector3d& up,
               double w, double h, bool perspective, const OdGeVector2d& offset) const override {
    checkView(direction, w, h);
    OdDbViewportTableRecord* r = record(p);
    const OdGeVector3d d = direction.normal();
    const OdGeVector3d up0 = d.crossProduct(planeXAxis(d));
    OdGeVector3d u = up - d * up.dotProduct(d);
    r->setTarget(target);
    // Stored with its length, not as the unit vector d, so the distance from target to camera is
    // kept.
    r->setViewDirection(direction);
    // An up vector parallel to the direction has no angle in the view plane, and the twist becomes
    // 0.
    r->setViewTwist(u.isZeroLength() ? 0.0 : up0.angleTo(u, d));
    r->setWidth(w);
    r->setHeight(h);
    r->setPerspectiveEnabled(perspective);
    // Unlike a GS view, the record keeps the offset apart from the target, so both read back as
    // they were given.
    r->setCenterPoint(OdGePoint2d(offset.x, offset.y));
  }
  void setLensLength(OdRxObject* p, double lens) const override {
    if (!(lens > 0.0)) throw OdError(eInvalidInput);
    record(p)->setLensLength(lens);
  }
  // The record keeps only the modes a viewport can have (no bounding box, no "none").
  void setRenderMode(OdRxObject* p, OdGsView::RenderMode mode) const override {
    if (mode < OdGsView::k2DOptimized || mode > OdGsView::kGouraudShadedWithWireframe) throw OdError(eInvalidInput);
    record(p)->setRenderMode(static_cast<OdDb::RenderMode>(mode));
  }
  void setVisualStyle(OdRxObject* p, OdDbStub* id) const override { record(p)->setVisualStyle(OdDbObjectId(id)); }
  bool isGridOn(const OdRxObject* p) const override { return record(p)->gridEnabled(); }
  void setGridOn(OdRxObject* p, bool on) const override { record(p)->setGridEnabled(on); }
  OdGeVector2d gridIncrement(const OdRxObject* p) const override { return record(p)->gridIncrements(); }
  void setGridIncrement(OdRxObject* p, const OdGeVector2d& v) const override {
    checkIncrement(v);
    record(p)->setGridIncrements(v);
  }
  OdUInt16 gridMajor(const OdRxObject* p) const override { return record(p)->gridMajor(); }
  void setGridMajor(OdRxObject* p, OdUInt16 major) const override { record(p)->setGridMajor(major); }
  bool isSnapOn(const OdRxObject* p) const override { return record(p)->snapEnabled(); }
  void setSnapOn(OdRxObject* p, bool on) const override { record(p)->setSnapEnabled(on); }
  OdGeVector2d snapIncrement(const OdRxObject* p) const override { return record(p)->snapIncrements(); }
  void setSnapIncrement(OdRxObject* p, const OdGeVector2d& v) const override {
    checkIncrement(v);
    record(p)->setSnapIncrements(v);
  }
  void getUcs(const OdRxObject* p, OdGePoint3d& o, OdGeVector3d& x, OdGeVector3d& y) const override {
    record(p)->getUcs(o, x, y);
  }
  void setUcs(OdRxObject* p, const OdGePoint3d& o, const OdGeVector3d& x, const OdGeVector3d& y) const override {
    // Zero or parallel axes span no plane and are refused before the record changes. Lengths do
    // not matter: (0, 5, 0) is stored as (0, 1, 0).
    if (x.isZeroLength() || y.isZeroLength() || x.isParallelTo(y)) throw OdError(eInvalidInput);
    record(p)->setUcs(o, x.normal(), y.normal());
  }
  bool viewExtents(const OdRxObject* p, OdGeExtents3d& ext) const override {
    // A record outside a database has no model space to measure. The other failures, such as an
    // empty or invalid box, also end in false rather than an exception.
    OdDbDatabase* db = record(p)->database();
    if (db == nullptr) return false;
    OdSmartPtr<OdDbBlockTableRecord> ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    return !ms.isNull() && ms->getGeomExtents(ext) == eOk && ext.isValidExtents();
  }
};

// One instance of each serves all views and records. Their addresses are handed to the class
// descriptors, so they have static storage and outlive the attachment.
OdStaticRxObject<GsViewPE> g_viewPE;
OdStaticRxObject<ViewportRecordPE> g_recordPE;

}  // namespace

// The up vector is made perpendicular to z again, because a subclass need not return it so. With
// target (10, 0, 0), z (0, 0, 1) and up (0, 1, 0), the eye point (1, 2, 0) maps to (11, 2, 0). The
// view offset is left out, which lets zoomExtents use eye coordinates directly as a new offset.
OdGeMatrix3d OdAbstractViewPE::eyeToWorld(const OdRxObject* pView) const {
  const OdGeVector3d z = direction(pView).normal();
  OdGeVector3d u = upVector(pView);
  u = (u - z * u.dotProduct(z)).normal();
  OdGeMatrix3d m;
  m.setCoordSystem(target(pView), u.crossProduct(z), u, z);
  return m;
}

bool OdAbstractViewPE::zoomExtents(OdRxObject* pView, const OdGeExtents3d* pExtents, double factor) const {
  OdGeExtents3d ext;
  if (pExtents != nullptr) ext = *pExtents;
  else if (!viewExtents(pView, ext)) return false;
  if (!ext.isValidExtents() || !(factor > 0.0)) return false;
  // The target stays where it is on the view axis; the offset puts the box's centre in the middle.
  const OdGeMatrix3d toEye = worldToEye(pView);
  // The limits start inside out, so the first corner replaces all four.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  const OdGePoint3d a = ext.minPoint(), b = ext.maxPoint();
  // The three bits of i choose the lower or upper x, y and z: i = 5 takes b.x, a.y, b.z. All eight
  // corners are needed, since in a turned view any of them may be outermost.
  for (int i = 0; i < 8; ++i) {
    const OdGePoint3d e = toEye * OdGePoint3d((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
    for (unsigned k = 0; k < 2; ++k) {
      lo[k] = std::min(lo[k], e[k]);
      hi[k] = std::max(hi[k], e[k]);
    }
  }
  double w = (hi[0] - lo[0]) * factor, h = (hi[1] - lo[1]) * factor;
  const double aspect = fieldWidth(pView) / fieldHeight(pView);
  // A box that shows as a single point has no size to frame; a unit field keeps setView from
  // refusing it.
  if (!(w > 0.0) && !(h > 0.0)) w = h = 1.0;
  // Keeps the field's proportions by growing the side that is too short. With aspect 2, a 10 by 10
  // box gets a field of 20 by 10, and a 40 by 10 box one of 40 by 20. The tiny floor avoids a
  // division by zero when the box is seen edge-on.
  if (w / std::max(h, 1e-300) < aspect) w = h * aspect;
  else h = w / aspect;
  // The middle of the box measured from the target: lo (2, 0) and hi (6, 4) give (4, 2). A record
  // stores this offset, while a GS view moves its target by it.
  const OdGeVector2d offset((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2);
  setView(pView, target(pView), direction(pView), upVector(pView), w, h, isPerspective(pView), offset);
  return true;
}

// The record's adapter is registered under both protocol classes, so a request for either finds
// the same object. A class without a descriptor is passed over.
void odgsAttachAbstractViewPE() {
  if (OdGsView::desc() != nullptr) OdGsView::desc()->addX(OdAbstractViewPE::desc(), &g_viewPE);
  if (OdDbViewportTableRecord::desc() != nullptr) {
    OdDbViewportTableRecord::desc()->addX(OdAbstractViewPE::desc(), &g_recordPE);
    OdDbViewportTableRecord::desc()->addX(OdDbAbstractViewportData::desc(), &g_recordPE);
  }
}

// Needs the protocol descriptors too, so it has to run while those classes are still registered.
void odgsDetachAbstractViewPE() {
  if (OdGsView::desc() != nullptr) OdGsView::desc()->delX(OdAbstractViewPE::desc());
  if (OdDbViewportTableRecord::desc() != nullptr) {
    OdDbViewportTableRecord::desc()->delX(OdDbAbstractViewportData::desc());
    OdDbViewportTableRecord::desc()->delX(OdAbstractViewPE::desc());
  }
}
