#pragma once
// VhView3D: the view that shows the building in three dimensions. It takes no command input:
// its mouse serves navigation only (middle-button pan, wheel zoom), and the host can turn it to
// one of its standard directions.

#include "views/vh_view_base.h"

class VhView3D : public VhViewBase {
public:
  // The preset directions of setViewDirection: 0 top, 1 bottom, 2 to 5 the four sides, 6 to 9
  // the isometric views from the south-west, south-east, north-east and north-west.
  static constexpr std::int16_t kLastViewDirection = 9;

  VhView3D(VhViewOwner* document, const vhViewData& record);
  ~VhView3D() override;

  bool is3d() const override { return true; }
  void createControls(bool withControls) override;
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
};
