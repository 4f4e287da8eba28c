#pragma once
// VhViewCube: the 3D view's navigation cube, 50 pixels wide near the viewport's lower-left corner,
// aligned with the world axes and lettered T, B, N, S, W, E. Its surface is cut into 26 regions
// (6 faces, 12 edges, 8 corners); the region under the pointer is highlighted and a click on one
// turns the owner's camera to look from it toward the origin. Picks use the geometry of the last
// drawing.

#include <array>
#include <memory>
#include <vector>

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "views/vh_drawable_base.h"

class VhView3D;

class VhViewCube : public VhDrawableBase {
public:
  static constexpr int kRegionCount = 26;
  static constexpr int kNoRegion = kRegionCount;
  // Half the cube's side, the half-side of a face's centre square, the pick square's half-side
  // and the cube centre's offset from the viewport's corner, in pixels.
  static constexpr double kHalfSide = 25.0;
  static constexpr double kInnerHalfSide = 20.0;
  static constexpr double kPickHalfSide = 44.0;
  static constexpr double kCornerOffset = 48.400000000000006;
  // Pixel height of the face letters and their offset from the face centre.
  static constexpr double kLetterHeight = 12.0;
  static constexpr double kLetterOffset = 6.0;

  struct Quad {
    OdGePoint3d corners[4];  // clockwise as seen from outside
    OdGeVector3d normal;     // outward
  };
  // The geometry of the last drawing and the highlighted region.
  struct VhViewCubeInternalData {
    double worldPerPixel = 0.0;
    OdGePoint3d center;
    std::array<std::vector<Quad>, kRegionCount> regions;
    int hoveredRegion = kNoRegion;
    VhViewCubeInternalData();
  };

  explicit VhViewCube(VhView3D* owner);

  // Places the cube for the drawing and rebuilds its quads; false (the geometry kept) where it
  // must not be drawn: no density, or above kVhOverlayMaxPixelDensity.
  bool updateGeometry(const OdGiViewportDraw& vd) const;
  // Whether the world point (on the plane of the camera's target) lies on the cube; highlights
  // the region under it, and unless hoverOnly turns the owner's camera to that region's view.
  bool hitTest(const OdGePoint3d& point, bool hoverOnly);

  const VhViewCubeInternalData& data() const { return *data_; }
  // The camera of a region: its position relative to the target at the origin, and up.
  static OdGeVector3d regionPosition(int region);
  static OdGeVector3d regionUp(int region);

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  VhView3D* owner_;
  std::unique_ptr<VhViewCubeInternalData> data_;
};

std::unique_ptr<VhViewCube> createViewCube(VhView3D* owner);
