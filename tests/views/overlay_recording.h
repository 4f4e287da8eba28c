/*
 * Lets drawing code run without a device, so that a test can check what it asked for. A test
 * builds an OverlayDraw, sets the fields of its vp, passes it to a viewportDraw and then reads
 * recorded(). The drawing code sets colour and fill on the shared traits, and the geometry reads
 * them back through a pointer at each draw call. A trait set after a shape therefore leaves that
 * shape's entry as it was.
 */
#pragma once
// A viewport drawing for the overlays' tests: a viewport whose pixel density, field corners,
// camera and clip distances the test sets, and a geometry that records lines, circles, filled
// polygons, texts and shells with the true colour and fill in force when each was drawn.

#include <vector>

#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "recording_geometry.h"

struct OverlayLine {
  OdGePoint3d a, b;
  OdCmEntityColor color;
};
struct OverlayText {
  OdGePoint3d position;
  OdGeVector3d normal, direction;
  double height = 0.0;
  OdString text;
  OdCmEntityColor color;
};
struct OverlayPolygon {
  std::vector<OdGePoint3d> points;
  OdCmEntityColor color;
  OdGiFillType fill = kOdGiFillNever;
  OdUInt32 drawFlags = 0;
};

// Holds a bare pointer to the traits, which must outlive it. Coordinates are stored here as passed
// in, with no pushed transform applied.
class OverlayGeometry : public RecordingGeometry {
public:
  explicit OverlayGeometry(const RecordingTraits* traits) : RecordingGeometry(traits), traits_(traits) {}
  void worldLine(const OdGePoint3d points[2]) override { lines.push_back({points[0], points[1], traits_->trueColor()}); }
  void polyline(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d* normal, OdGsMarker marker) override {
    RecordingGeometry::polyline(n, pts, normal, marker);
    polylineColors.push_back(traits_->trueColor());
  }
  // The points are copied, so the caller's array may go afterwards, and their order is kept: tests
  // take points[0] as the arrow's tip.
  void polygon(OdInt32 n, const OdGePoint3d* pts) override {
    RecordingGeometry::polygon(n, pts);
    filled.push_back({std::vector<OdGePoint3d>(pts, pts + n), traits_->trueColor(), traits_->fillType(),
                      traits_->drawFlags()});
  }
  void text(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction, double height,
            double, double, const OdString& msg) override {
    texts.push_back({position, normal, direction, height, msg, traits_->trueColor()});
  }
  // Matrices stay in pushed after their pop, so it is a history and not a stack.
  void pushModelTransform(const OdGeMatrix3d& m) override {
    ++pushes;
    pushed.push_back(m);
  }
  void popModelTransform() override { ++pops; }

  std::vector<OverlayLine> lines;
  std::vector<OdCmEntityColor> polylineColors;
  std::vector<OverlayPolygon> filled;
  std::vector<OverlayText> texts;
  std::vector<OdGeMatrix3d> pushed;
  int pushes = 0, pops = 0;

  // The lines drawn in the colour.
  std::size_t linesIn(const OdCmEntityColor& c) const {
    std::size_t n = 0;
    // Lines are matched by colour alone: red majors and the red X axis add up, as in 20 + 20 + 1 =
    // 41.
    for (const OverlayLine& l : lines) n += l.color == c ? 1 : 0;
    return n;
  }
  // filled is left out because polygon() also hands each polygon to the base, and adding it would
  // count them twice.
  std::size_t drawnCount() const { return lines.size() + circles.size() + polygons.size() + texts.size() + shells.size() + polylines.size(); }

private:
  const RecordingTraits* traits_;
};

// A parallel view looking down -Z at the target with the world's axes as the eye's, unless the
// test sets a world-to-eye transform.
class OverlayViewport : public OdGiViewport {
public:
  OdGeMatrix3d getModelToEyeTransform() const override { return worldToEye; }
  OdGeMatrix3d getEyeToModelTransform() const override { return worldToEye.inverse(); }
  OdGeMatrix3d getWorldToEyeTransform() const override { return worldToEye; }
  OdGeMatrix3d getEyeToWorldTransform() const override { return worldToEye.inverse(); }
  bool isPerspective() const override { return false; }
  bool doPerspective(OdGePoint3d&) const override { return false; }
  bool doInversePerspective(OdGePoint3d&) const override { return false; }
  // The same density holds at every point and in both directions: at 2 a pixel is 0.5 units, so 35
  // pixels in from the corner at 50 is 32.5.
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& d, bool) const override { d.set(density, density); }
  // One unit from the target along viewDir(). The camera stays like this even when a test sets
  // worldToEye.
  OdGePoint3d getCameraLocation() const override { return target + OdGeVector3d::kZAxis; }
  OdGePoint3d getCameraTarget() const override { return target; }
  OdGeVector3d getCameraUpVector() const override { return OdGeVector3d::kYAxis; }
  OdGeVector3d viewDir() const override { return OdGeVector3d::kZAxis; }
  OdUInt32 viewportId() const override { return 0; }
  OdInt16 acadWindowId() const override { return 0; }
  void getViewportDcCorners(OdGePoint2d& ll, OdGePoint2d& ur) const override {
    ll = lowerLeft;
    ur = upperRight;
  }
  bool getFrontAndBackClipValues(bool& f, bool& b, double& front, double& back) const override {
    // Both clips are reported as off, though the distances are still filled in.
    f = b = false;
    front = frontClip;
    back = backClip;
    return false;
  }

  double density = 1.0;
  OdGePoint2d lowerLeft{-50, -50}, upperRight{50, 50};
  OdGePoint3d target;
  OdGeMatrix3d worldToEye;
  double frontClip = 0.0, backClip = 0.0;
};

class OverlayDraw : public OdGiViewportDraw {
public:
  // The geometry points at this object's own traits, so both live equally long.
  explicit OverlayDraw(OdDbStub* viewportId = nullptr) : geometry_(&traits), viewportId_(viewportId) {}
  OdGiGeometry& rawGeometry() const override { return geometry_; }
  OdGiViewportGeometry& geometry() const override { return geometry_; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
  OdGiViewport& viewport() const override { return vp; }
  OdDbStub* viewportObjectId() const override { return viewportId_; }
  OverlayGeometry& recorded() const { return geometry_; }

  // Mutable because the const accessors above hand out non-const references.
  mutable RecordingTraits traits;
  mutable OverlayViewport vp;

private:
  mutable OverlayGeometry geometry_;
  OdDbStub* viewportId_;
};
