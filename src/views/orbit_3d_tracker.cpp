/*
 * Turns a pointer drag into a camera orbit and draws the guides for it: a large circle, four small
 * ones on its rim and a sphere at the target. startOrbit must come first; it stores the camera and
 * chooses the mode from where the press falls among the guides. setValue then computes each new
 * view from that stored start, not from the previous step, so errors do not build up during a
 * drag. subViewportDraw uses the same size shares as the press test, which keeps the drawn circles
 * and the sensitive areas in step.
 */
#include "views/orbit_3d_tracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiVertexData.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdGsView.h"

namespace {

// The sphere's grid: 11 × 11 points, 10 steps in each parameter.
constexpr int kSphereSteps = 10;
// Segments of a guide circle.
constexpr int kCircleSegments = 72;

// A circle as a closed polyline in the plane z = c.z: a device fills circles in its shaded modes
// even where the fill is off, and the guides must stay outlines over the shaded building.
void guideCircle(OdGiGeometry& geometry, const OdGePoint3d& c, double r) {
  OdGePoint3d points[kCircleSegments + 1];
  for (int i = 0; i < kCircleSegments; ++i) {
    const double a = 2.0 * std::numbers::pi * i / kCircleSegments;
    points[i] = c + OdGeVector3d(r * std::cos(a), r * std::sin(a), 0.0);
  }
  // Copying the first point closes the outline exactly, with no rounding gap from the sine and
  // cosine of a full turn.
  points[kCircleSegments] = points[0];
  geometry.polyline(kCircleSegments + 1, points, &OdGeVector3d::kZAxis);
}

double squared(double dx, double dy) { return dx * dx + dy * dy; }

}  // namespace

void Orbit3DTracker::startOrbit(OdGsView* view, const OdGePoint3d& q) {
  // Stays false on every early return below, and setValue does nothing until it is true.
  started_ = false;
  if (view == nullptr) return;
  rememberView(view);
  startPosition_ = view->position();
  startTarget_ = view->target();
  startUp_ = view->upVector();
  const OdGeMatrix3d m = view->viewingMatrix();
  // The press is kept in eye coordinates, where x and y lie in the plane of the screen, so it can
  // be compared with the guide circles.
  start_ = m * q;
  startFlat_ = OdGePoint3d(start_.x, start_.y, 0.0);
  const OdGePoint3d t = m * startTarget_;
  const double r = std::min(view->fieldWidth(), view->fieldHeight()) * kGuideShare;
  // Every angle of the drag is measured in guide radii: without one there is nothing to turn by.
  if (!(r > 0.0) || !std::isfinite(r)) return;
  diameter_ = 2.0 * r;
  const double s2 = (r * kSmallShare) * (r * kSmallShare);
  // The small circles are tested before the large one. They sit on its rim, so their inner parts
  // also lie inside it, and a press there would otherwise start a free orbit. Top and bottom give
  // kUpDown, right and left kSideways, the rest of the disc kFree, and everything outside kRoll.
  // Squared distances are compared, which saves the roots.
  if (squared(start_.x - t.x, start_.y - (t.y + r)) <= s2 || squared(start_.x - t.x, start_.y - (t.y - r)) <= s2)
    orbitMode_ = kUpDown;
  else if (squared(start_.x - (t.x + r), start_.y - t.y) <= s2 || squared(start_.x - (t.x - r), start_.y - t.y) <= s2)
    orbitMode_ = kSideways;
  else if (squared(start_.x - t.x, start_.y - t.y) <= r * r)
    orbitMode_ = kFree;
  else
    orbitMode_ = kRoll;
  pivot_ = startTarget_;
  started_ = true;
}

// q is the current pointer position, not a step since the last call.
void Orbit3DTracker::setValue(const OdGePoint3d& q) {
  OdGsView* view = gsView();
  if (!isVisible() || isSuppressed() || view == nullptr || !started_) return;
  const OdGsView::Projection projection = view->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel;
  const OdGeMatrix3d m = view->viewingMatrix();
  if (orbitMode_ == kRoll) {
    const OdGeVector3d axis = startTarget_ - startPosition_;
    const OdGePoint3d p = m * q, c = m * pivot_;
    // Both directions run from the pivot to the pointer and are flattened to the screen plane, so
    // depth has no effect on the angle.
    OdGeVector3d from = startFlat_ - c, to = p - c;
    from.z = to.z = 0.0;
    // A pointer exactly on the pivot has no direction, so the view stays as it is.
    if (from.isZeroLength() || to.isZeroLength()) return;
    const double angle = from.angleTo(to, OdGeVector3d::kZAxis);
    // The axis points away from the viewer, so a positive angle turns the camera clockwise as seen
    // on screen and the picture counterclockwise, along with the pointer. A drag from the right of
    // the pivot to the top gives 90 degrees.
    const OdGeMatrix3d rot = OdGeMatrix3d::rotation(angle, axis, pivot_);
    const OdGePoint3d target = rot * startTarget_;
    OdGePoint3d position = rot * startPosition_;
    const double distance = startPosition_.distanceTo(startTarget_);
    const OdGeVector3d back = position - target;
    // Puts the camera back at the starting distance, so that rounding in the rotation cannot shift
    // it nearer or farther.
    if (!back.isZeroLength()) position = target + back.normal() * distance;
    view->setView(position, target, rot * startUp_, view->fieldWidth(), view->fieldHeight(), projection);
    return;
  }
  const OdGePoint3d p = m * q;
  const double r2 = diameter_;  // π / (2R) per unit of drag
  // Dragging across the full guide diameter turns by 180 degrees: with a radius of 100, moving up
  // by 100 gives a = π/2. The horizontal difference is taken the other way round, so a drag to the
  // right gives a negative b.
  const double a = (p.y - start_.y) * std::numbers::pi / r2, b = (start_.x - p.x) * std::numbers::pi / r2;
  // orbit() turns the view from where it stands, so the starting camera is restored first;
  // otherwise each call would add the whole drag angle again.
  view->setView(startPosition_, startTarget_, startUp_, view->fieldWidth(), view->fieldHeight(), projection);
  switch (orbitMode_) {
    case kUpDown: view->orbit(a, 0.0); break;
    case kSideways: view->orbit(0.0, b); break;
    default: view->orbit(a, b); break;
  }
}

int Orbit3DTracker::addDrawables(OdGsView* view) { return addToView(view, OdGsModel::kDirect) ? 1 : 0; }

void Orbit3DTracker::removeDrawables(OdGsView* view) { removeFromView(view); }

// Draws the sphere as one shell of 121 points and 100 four-sided faces. The first and last rows
// coincide at longitude ±π, and each pole is repeated in every row, which keeps the face indexing
// regular.
void drawOrbitSphere(OdGiViewportDraw& vd, const OdGePoint3d& centre, double radius, const OdCmEntityColor& color) {
  constexpr int n = kSphereSteps + 1;
  // Latitude u over [-π/2, π/2], longitude v over [-π, π].
  std::vector<OdGePoint3d> points(n * n);
  std::vector<OdGeVector3d> normals(n * n);
  for (int row = 0; row < n; ++row) {
    const double v = -std::numbers::pi + 2.0 * std::numbers::pi * row / kSphereSteps;
    for (int col = 0; col < n; ++col) {
      const double u = -std::numbers::pi / 2 + std::numbers::pi * col / kSphereSteps;
      const OdGeVector3d dir(std::cos(u) * std::cos(v), std::cos(u) * std::sin(v), std::sin(u));
      points[row * n + col] = centre + dir * radius;
      // The direction has unit length, so it serves as the normal unchanged.
      normals[row * n + col] = dir;
    }
  }
  std::vector<OdInt32> faces;
  // Each face takes five entries, its corner count of 4 and four point indices. The first face is
  // 4, 0, 1, 12, 11.
  faces.reserve(kSphereSteps * kSphereSteps * 5);
  for (int row = 1; row < n; ++row)
    for (int col = 1; col < n; ++col)
      faces.insert(faces.end(), {4, (row - 1) * n + col - 1, (row - 1) * n + col, row * n + col, row * n + col - 1});
  const std::vector<OdCmEntityColor> colors(points.size(), color);
  // Four flags per point make 484, enough for the 400 sides of the faces. Marking them as
  // silhouette shows the outline and not the grid.
  const std::vector<OdUInt8> edges(4 * points.size(), kOdGiSilhouette);
  OdGiVertexData vertexData;
  vertexData.setNormals(normals.data());
  // Matches the corner order of the faces, which run north, east, then south and so clockwise seen
  // from outside.
  vertexData.setOrientationFlag(kOdGiClockwise);
  vertexData.setTrueColors(colors.data());
  OdGiEdgeData edgeData;
  edgeData.setVisibility(edges.data());
  vd.geometry().shell(OdInt32(points.size()), points.data(), OdInt32(faces.size()), faces.data(), &edgeData, nullptr,
                      &vertexData);
}

void Orbit3DTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  if (!isShown()) return;
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setTrueColor(color());
  const OdGiViewport& vp = vd->viewport();
  OdGePoint2d ll, ur;
  vp.getViewportDcCorners(ll, ur);
  // The same share of the smaller side as in startOrbit; changing one without the other would move
  // the drawn circles away from the areas that react to a press.
  const double r = std::min(ur.x - ll.x, ur.y - ll.y) * kGuideShare;
  if (!(r > 0.0) || !std::isfinite(r)) return;
  // The sphere is placed in model coordinates, so it has to be drawn before the eye transform is
  // pushed.
  drawOrbitSphere(*vd, vp.getCameraTarget(), r * kSmallShare, color());
  OdGiGeometry& geometry = vd->geometry();
  // From here to the matching pop, coordinates are eye coordinates, which keeps the circles flat
  // to the screen from any camera direction.
  geometry.pushModelTransform(vp.getEyeToModelTransform());
  traits.setFillType(kOdGiFillNever);
  const OdGePoint3d c((ll.x + ur.x) / 2, (ll.y + ur.y) / 2, 0.0);
  guideCircle(geometry, c, r);
  const double s = r * kSmallShare;
  for (const OdGeVector3d& off : {OdGeVector3d(0, r, 0), OdGeVector3d(0, -r, 0), OdGeVector3d(r, 0, 0),
                                  OdGeVector3d(-r, 0, 0)})
    guideCircle(geometry, c + off, s);
  geometry.popModelTransform();
}
