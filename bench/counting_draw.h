/*
 * Stands in for a real viewport so that an element's draw code can run without a device.
 * CountingDraw owns one geometry, one traits store and one viewport and hands out those same
 * objects on each call, so the counts add up over successive draws until the caller resets the
 * public counters. Both geometry accessors lead to the same counter. The viewport answers with
 * constants, so what an element draws does not vary with a view.
 */
#pragma once
// What the element benchmarks draw into: a viewport draw whose geometry only counts what reaches
// it (the device's own cost is not the elements'), on a viewport that maps nothing.

#include <cstdint>

#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"

class CountingGeometry : public OdGiGeometry {
public:
  void circle(const OdGePoint3d&, double, const OdGeVector3d&) override { ++primitives; }
  void polyline(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdGsMarker) override { ++primitives; }
  void polygon(OdInt32, const OdGePoint3d*) override { ++primitives; }
  void shell(OdInt32 nv, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
             const OdGiVertexData*) override {
    // A shell is one primitive however many faces it has; its size shows in the vertex count. A
    // box given as 8 points adds 1 and 8.
    ++primitives;
    vertices += nv;
  }
  void mesh(OdInt32, OdInt32, const OdGePoint3d*, const OdGiEdgeData*, const OdGiFaceData*,
            const OdGiVertexData*) override {}
  std::int64_t primitives = 0;
  std::int64_t vertices = 0;
};

class NullViewport : public OdGiViewport {
public:
  OdGeMatrix3d getModelToEyeTransform() const override { return {}; }
  OdGeMatrix3d getEyeToModelTransform() const override { return {}; }
  OdGeMatrix3d getWorldToEyeTransform() const override { return {}; }
  OdGeMatrix3d getEyeToWorldTransform() const override { return {}; }
  bool isPerspective() const override { return false; }
  bool doPerspective(OdGePoint3d&) const override { return false; }
  bool doInversePerspective(OdGePoint3d&) const override { return false; }
  // One pixel per drawing unit at every point, so detail chosen by pixel size does not change with
  // position.
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& d, bool) const override { d = OdGePoint2d(1, 1); }
  OdGePoint3d getCameraLocation() const override { return {}; }
  OdGePoint3d getCameraTarget() const override { return {}; }
  OdGeVector3d getCameraUpVector() const override { return OdGeVector3d(0, 1, 0); }
  OdGeVector3d viewDir() const override { return OdGeVector3d(0, 0, 1); }
  OdUInt32 viewportId() const override { return 0; }
  OdInt16 acadWindowId() const override { return 0; }
  void getViewportDcCorners(OdGePoint2d& a, OdGePoint2d& b) const override { a = b = OdGePoint2d(); }
  // Reports both clip planes as off and leaves the two distances unwritten, so a caller must test
  // the flags before using them.
  bool getFrontAndBackClipValues(bool& f, bool& b, double&, double&) const override { return f = b = false; }
};

class CountingDraw : public OdGiViewportDraw {
public:
  explicit CountingDraw(OdDbStub* viewportId = nullptr) : viewportId_(viewportId) {}
  OdGiGeometry& rawGeometry() const override { return geometry_; }
  OdGiViewportGeometry& geometry() const override { return geometry_; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits_; }
  OdGiViewport& viewport() const override { return viewport_; }
  OdDbStub* viewportObjectId() const override { return viewportId_; }
  // Mutable because the accessors are const, yet must return references through which the drawing
  // code can write.
  mutable CountingGeometry geometry_;
  mutable OdGiStoredSubEntityTraits traits_;
  mutable NullViewport viewport_;

private:
  OdDbStub* viewportId_;
};
