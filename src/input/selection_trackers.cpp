/*
 * Draws the temporary graphics of point input and object selection, and turns cursor points into
 * distances. A graphic tracker is first added to a view, which gives it a model; each setValue
 * then stores the cursor point and reports a change to that model, and the drawing callbacks work
 * from the stored points. The rectangle frames derive their two missing corners while drawing,
 * because these depend on the viewport. The distance tracker has no graphics and passes both view
 * calls and results on to the caller's tracker.
 */
#include "input/selection_trackers.h"

#include <cmath>

#include "elements/vh_element_host.h"
#include "engine/vh_cad_settings.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbBaseDatabasePE.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gs/OdGsDevice.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdRxDictionary.h"

namespace {
// The draw flags of the blended frame: filled, with its outline.
constexpr OdUInt32 kFilledWithOutline = OdGiSubEntityTraits::kDrawContourFill | OdGiSubEntityTraits::kDrawSolidFill;
// Fence and polygon lines are drawn thin.
constexpr OdUInt32 kThinLines = 0x80;
}  // namespace

// Drops the hold on the model and clears the link to the graphics node before the base classes are
// destroyed.
GraphTrackerBase::~GraphTrackerBase() {
  model_.release();
  setGsNode(nullptr);
}

// Returns the number of drawables added. The model is made once and reused for later views; one
// given through setModel beforehand is kept. Without a device or a created model the tracker is
// still added, with a null model.
int GraphTrackerBase::addDrawables(OdGsView* view) {
  if (view == nullptr) return 0;
  if (model_.isNull() && view->device() != nullptr) {
    model_ = view->device()->createModel();
    if (!model_.isNull()) {
      model_->setRenderType(OdGsModel::kDirect);
      if (db_ != nullptr) {
        OdDbBaseDatabasePEPtr pe = OdDbBaseDatabasePE::cast(db_);
        // The style is optional: without the database extension or a style of that name the model
        // is used as created.
        if (!pe.isNull())
          if (OdDbStub* style = pe->visualStyleId(db_, OdString(u"2dWireframe"))) model_->setVisualStyle(style);
      }
    }
  }
  view->add(this, model_.get());
  return 1;
}

// The model is kept, so adding the tracker again does not make a new one.
void GraphTrackerBase::removeDrawables(OdGsView* view) {
  if (view != nullptr) view->erase(this);
}

OdUInt32 GraphTrackerBase::setAttributes(OdGiDrawableTraits*) const { return kDrawableIsAnEntity; }

void GraphTrackerBase::modified() {
  if (!model_.isNull()) model_->onModified(this, nullptr);
}

// The background is asked for the viewport being drawn, so one tracker can be white in one
// viewport and black in another. White is also the answer when the host, its settings or the
// viewport draw object is missing.
OdCmEntityColor GraphTrackerBase::selectionColor(const OdGiViewportDraw* vd) const {
  const OdCmEntityColor white(255, 255, 255), black(0, 0, 0);
  VhElementHost* host = elementHostOf(db_);
  if (host == nullptr || vd == nullptr) return white;
  OdDbObjectPtr obj = host->cadSettingsId().openObject();
  const VhCadSettings* settings = dynamic_cast<const VhCadSettings*>(obj.get());
  if (settings == nullptr) return white;
  const OdDbObjectId viewport(vd->viewportObjectId());
  return settings->isDarkBackground(viewport) ? white : black;
}

// --- rubber band

void RubberBand::setValue(const OdGePoint3d& point) {
  current_ = point;
  modified();
}

void RubberBand::viewportDraw(OdGiViewportDraw* vd) const {
  vd->subEntityTraits().setTrueColor(selectionColor(vd));
  const OdGePoint3d line[2] = {base_, current_};
  vd->geometry().polyline(2, line);
}

// --- rectangle frames

RectFrame::RectFrame(const OdGePoint3d& base, OdDbDatabase* db)
    : GraphTrackerBase(db), first_(base), second_(base), opposite_(base), fourth_(base) {}

// Only the dragged corner changes here. The two derived corners keep their values from the last
// drawing until frameCorners runs again.
void RectFrame::setValue(const OdGePoint3d& point) {
  opposite_ = point;
  modified();
}

OdUInt32 RectFrame::setAttributes(OdGiDrawableTraits* traits) const {
  if (auto* sub = dynamic_cast<OdGiSubEntityTraits*>(traits)) sub->setFillType(kOdGiFillNever);
  return kDrawableIsAnEntity;
}

// Before the first drawing the second and fourth corners still equal the base point.
void RectFrame::corners(OdGePoint3d out[4]) const {
  out[0] = first_;
  out[1] = second_;
  out[2] = opposite_;
  out[3] = fourth_;
}

// Mixes the eye coordinates of the two known corners: with (0, 0) and (4, 3) the derived ones are
// (0, 3) and (4, 0), both at the depth of the dragged corner. The order first, second, opposite,
// fourth runs around the rectangle without crossing it.
void RectFrame::frameCorners(OdGiViewportDraw* vd, OdGePoint3d pts[4]) const {
  const OdGiViewport& vp = vd->viewport();
  const OdGeMatrix3d toEye = vp.getWorldToEyeTransform();
  const OdGeMatrix3d toWorld = vp.getEyeToWorldTransform();
  const OdGePoint3d a = toEye * first_;
  const OdGePoint3d c = toEye * opposite_;
  second_ = toWorld * OdGePoint3d(a.x, c.y, c.z);
  fourth_ = toWorld * OdGePoint3d(c.x, a.y, c.z);
  pts[0] = first_;
  pts[1] = second_;
  pts[2] = opposite_;
  pts[3] = fourth_;
  bool clipFront = false, clipBack = false;
  double front = 0.0, back = 0.0;
  if (model() != nullptr && vp.getFrontAndBackClipValues(clipFront, clipBack, front, back) && clipFront && clipBack) {
    // Halfway between the clipping planes (eye z, towards the camera) the frame stays visible.
    const double middle = (front + back) / 2.0;
    // Only the eye depth changes: with planes at 10 and -30 each corner goes to -10. The shift
    // applies to the output points alone; the stored corners stay where they were derived.
    for (int i = 0; i < 4; ++i) {
      OdGePoint3d& p = pts[i];
      OdGePoint3d eye = toEye * p;
      if (std::fabs(eye.z - middle) > OdGeContext::gTol.equalPoint()) {
        eye.z = middle;
        p = toWorld * eye;
      }
    }
  }
}

void RectFrame::drawFrame(OdGiViewportDraw* vd) const {
  OdGePoint3d pts[4];
  frameCorners(vd, pts);
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  // Set explicitly because the blended frame calls this after switching filling on.
  traits.setFillType(kOdGiFillNever);
  traits.setTrueColor(selectionColor(vd));
  vd->geometry().polygon(4, pts);
}

void RectFrame::viewportDraw(OdGiViewportDraw* vd) const { drawFrame(vd); }

// Only the presence of the property counts, not its value. Once one device has it, the flag stays
// set for later drawings in any view.
int EnhRectFrame::addDrawables(OdGsView* view) {
  if (view != nullptr && view->device() != nullptr) {
    OdRxDictionaryPtr props = view->device()->properties();
    if (!props.isNull() && props->has(OdString(u"BlendingMode"))) blending_ = true;
  }
  return RectFrame::addDrawables(view);
}

// Draws the translucent area first and the plain frame over it. Without blending only the plain
// frame is drawn.
void EnhRectFrame::viewportDraw(OdGiViewportDraw* vd) const {
  if (!blending_) {
    drawFrame(vd);
    return;
  }
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  const OdCmTransparency opaque = traits.transparency();
  OdCmTransparency alpha;
  // 127 of 255 is about half opaque.
  alpha.setAlpha(127);
  traits.setTransparency(alpha);
  const OdGeMatrix3d toEye = vd->viewport().getWorldToEyeTransform();
  // Blue for a window dragged to the right, green for a crossing dragged to the left.
  traits.setColor((toEye * basePoint()).x <= (toEye * oppositeCorner()).x ? 5 : 3);
  traits.setFillType(kOdGiFillAlways);
  const OdUInt32 before = traits.drawFlags();
  traits.setDrawFlags(before | kFilledWithOutline);
  OdGePoint3d pts[4];
  frameCorners(vd, pts);
  vd->geometry().polygon(4, pts);
  // Flags and transparency go back before the outline is drawn, or it would be translucent too.
  // Colour and fill type need no reset, since drawFrame sets both.
  traits.setDrawFlags(before);
  traits.setTransparency(opaque);
  // The outline in the selection colour over the area.
  drawFrame(vd);
}

// --- fence and polygon

void PolylineSelectionTracker::setValue(const OdGePoint3d& point) {
  current_ = point;
  modified();
}

// The first point entered, or the origin while there is none.
OdGePoint3d PolylineSelectionTracker::basePoint() const {
  return points_.empty() ? OdGePoint3d::kOrigin : points_.front();
}

// With points A and B this draws A to B, then B to the cursor. A single point gives only the
// cursor segment, and no points give nothing.
void PolylineSelectionTracker::drawFence(OdGiWorldDraw* wd) const {
  if (points_.size() >= 2) wd->geometry().polyline(static_cast<OdInt32>(points_.size()), points_.data());
  if (!points_.empty()) {
    const OdGePoint3d rubber[2] = {points_.back(), current_};
    wd->geometry().polyline(2, rubber);
  }
}

// Returning true says that the geometry is the same for every viewport, so no viewportDraw is
// needed.
bool PolylineSelectionTracker::worldDraw(OdGiWorldDraw* wd) const {
  OdGiSubEntityTraits& traits = wd->subEntityTraits();
  const OdUInt32 before = traits.drawFlags();
  traits.setDrawFlags(before | kThinLines);
  drawFence(wd);
  traits.setDrawFlags(before);
  return true;
}

bool PolygonSelectionTracker::worldDraw(OdGiWorldDraw* wd) const {
  OdGiSubEntityTraits& traits = wd->subEntityTraits();
  const OdUInt32 before = traits.drawFlags();
  traits.setDrawFlags(before | kThinLines);
  drawFence(wd);
  // With a single point the closing edge would only retrace the cursor segment. The flags are
  // restored after it, so it gets the same thin line as the rest.
  if (points_.size() >= 2) {
    const OdGePoint3d closing[2] = {current_, points_.front()};
    wd->geometry().polyline(2, closing);
  }
  traits.setDrawFlags(before);
  return true;
}

// --- distance

PointToDistTracker::PointToDistTracker(const OdGePoint3d& base, OdEdRealTracker* caller, int options,
                                       OdDbDatabase* db)
    : base_(base), caller_(caller), options_(options), db_(db) {}

// The view is remembered because distanceTo needs its direction for the signed and scaled options.
int PointToDistTracker::addDrawables(OdGsView* view) {
  view_ = view;
  return caller_ != nullptr ? caller_->addDrawables(view) : 0;
}

void PointToDistTracker::removeDrawables(OdGsView* view) {
  if (caller_ != nullptr) caller_->removeDrawables(view);
}

// Builds the difference vector, takes its length, then applies scale and sign. A difference of (3,
// 4, 12) gives 13, or 5 with kHorizontal.
double PointToDistTracker::distanceTo(const OdGePoint3d& p) const {
  OdGeVector3d v = p - base_;
  if ((options_ & kUcsSigned) && db_ != nullptr) {
    // The difference of both points in the drawing's user coordinate system (its origin drops out).
    const OdGeVector3d x = db_->getUCSXDIR(), y = db_->getUCSYDIR(), z = x.crossProduct(y);
    v = OdGeVector3d(v.dotProduct(x), v.dotProduct(y), v.dotProduct(z));
  }
  // Comes after the conversion, so together with kUcsSigned it drops the height above the user
  // coordinate system's plane, not the world z.
  if (options_ & kHorizontal) v.z = 0.0;
  double d = v.length();
  // Scale and sign need both the drawing's axes and a view; without either the plain length is
  // returned.
  if (db_ == nullptr || view_ == nullptr || !(options_ & (kUcsSigned | kViewScaled))) return d;
  const OdGeVector3d xAxis = db_->getUCSXDIR(), yAxis = db_->getUCSYDIR();
  OdGeVector3d n = xAxis.crossProduct(yAxis);
  OdGeVector3d e = view_->position() - view_->target();
  if (options_ & kViewScaled) {
    n.normalize();
    e.normalize();
    const double t = std::tan(e.angleTo(n));
    // A tilt of 45 degrees leaves the distance as it is, and one with a tangent of 0.5 doubles it.
    // Looking straight along the normal the tangent is about zero and the division is skipped.
    if (t < -1e-10 || t > 1e-10) d /= t;
  }
  if (options_ & kUcsSigned) {
    const OdGeVector3d s = xAxis + yAxis;
    // The result is positive when the view direction and the difference fall on different sides of
    // the sum of the two axes, otherwise negative. A product of zero counts as not negative.
    const bool eNegative = s.dotProduct(e) < 0.0, vNegative = s.dotProduct(v) < 0.0;
    d = eNegative != vNegative ? d : -d;
  }
  return d;
}

void PointToDistTracker::setValue(const OdGePoint3d& point) {
  if (caller_ != nullptr) caller_->setValue(distanceTo(point));
}
