#pragma once
// VhView3D: the view that shows the building in three dimensions. It takes no command input:
// its mouse serves navigation only (middle-button pan, wheel zoom), and the host can turn it to
// one of its standard directions.

#include <memory>

#include "views/orbit_3d_tracker.h"
#include "views/vh_view_base.h"

class VhViewCube;

class VhView3D : public VhViewBase {
public:
  // The preset directions of setViewDirection: 0 top, 1 bottom, 2 to 5 the four sides, 6 to 9
  // the isometric views from the south-west, south-east, north-east and north-west.
  static constexpr std::int16_t kLastViewDirection = 9;

  VhView3D(VhViewOwner* document, const vhViewData& record);
  ~VhView3D() override;

  bool is3d() const override { return true; }
  // Marks the storeys' backgrounds for drawing again, then makes the device.
  OdGsDevicePtr createDevice() override;
  void createControls(bool withControls) override;
  void detachControls() override;
  void hideControls() override;
  void showControls() override;
  // Frames the drawing with the controls suppressed meanwhile.
  void zoomExtents() override;

  void onKeyDown(std::int16_t key, std::uint64_t value1, std::uint64_t value2, std::uint8_t flag) override;
  void onMouseBtnDown(std::int16_t button, std::int32_t x, std::int32_t y, std::uint8_t shift,
                      std::uint8_t control) override;
  void onMouseMove(std::int32_t x, std::int32_t y) override;

  // Looks from the position at the world origin with the up vector, keeping the field and the
  // projection, then frames the drawing.
  void setCamera(const OdGePoint3d& position, const OdGeVector3d& up);
  // One of the preset directions; the isometric ones follow the project north. A type outside
  // the presets leaves the camera as it is.
  void setViewDirection(std::int16_t type);

  // Shows or hides the orbit control; shown, the camera turns to look at the drawing's centre.
  void toggleOrbitCtrl(bool on);
  // The orbit control's colour from a host colour word (red in the low byte).
  void setOrbitCtrlColor(std::uint32_t hostColor);
  void toggleViewCube(bool on);
  // Makes the point on an element under the pixel the camera's target, keeping the eye's offset;
  // nothing when no element surface lies under it.
  void pickOrbitCenter(std::int32_t x, std::int32_t y);

  Orbit3DTracker& orbitCtrl() { return orbit_; }
  VhViewCube* viewCube() const { return cube_.get(); }

private:
  Orbit3DTracker orbit_;
  std::unique_ptr<VhViewCube> cube_;
};
