#pragma once
// VhView2D: the plan view, the view the user draws in. Its mouse and key events answer a
// command that waits for input (a point, a keyword, Enter, cancel), go to the drawing aids when
// nothing waits, or move the camera (middle-button pan, wheel zoom). It hosts the point tracker
// of a waiting input so that the command's preview follows the cursor.

#include "od/ge/OdGePlane.h"
#include "views/vh_azimuth_ctrl.h"
#include "views/vh_mouse_cursor_tracker.h"
#include "views/vh_view_base.h"

class VhView2D : public VhViewBase {
public:
  // Option bits of a waiting point request that the plan view reads.
  static constexpr int kUseBasePoint = 0x80;   // constrain from the tracker's base point

  VhView2D(VhViewOwner* document, const vhViewData& record);
  ~VhView2D() override;

  bool is3d() const override { return false; }
  void createControls(bool withControls) override;
  void detachControls() override;
  void setInputTracker(OdEdInputTracker* tracker) override;
  void zoomExtents() override;
  void hideControls() override;
  void showControls() override;

  // The north arrow's colour from a host colour word (red in the low byte); redrawn.
  void setAzimuthCtrlColor(std::uint32_t hostColor);
  // Shows or hides the north arrow, keeping the choice in the drawing's CAD settings; redrawn.
  void toggleAzimuthCtrl(bool on);
  VhAzimuthCtrl& azimuthCtrl() { return azimuth_; }
  const VhAzimuthCtrl& azimuthCtrl() const { return azimuth_; }

  void onKeyDown(std::int16_t key, std::uint64_t value1, std::uint64_t value2, std::uint8_t flag) override;
  void onMouseBtnDown(std::int16_t button, std::int32_t x, std::int32_t y, std::uint8_t shift,
                      std::uint8_t control) override;
  void onMouseMove(std::int32_t x, std::int32_t y) override;

  // The plane through the camera's target spanned by the viewport's UCS axes.
  OdGePlane constructionPlane() const;
  // Moves the point along the view direction onto the construction plane; false when the view
  // looks along the plane or there is no active graphics view.
  bool projectToConstructionPlane(OdGePoint3d& point) const;

  OdEdInputTracker* inputTracker() const { return inputTracker_; }
  // The last world point of the mouse (projected and constrained while a point is awaited).
  const OdGePoint3d& cursorPoint() const { return cursor_; }
  const VhMouseCursorTracker& cursorTracker() const { return cursorTracker_; }

private:
  const OdGePoint3d* basePointRef() const { return hasBasePoint_ ? &basePoint_ : nullptr; }
  void pan(std::int32_t x, std::int32_t y);

  OdEdInputTracker* inputTracker_ = nullptr;
  OdGePoint3d basePoint_;
  bool hasBasePoint_ = false;
  OdGePoint3d cursor_;
  VhAzimuthCtrl azimuth_;
  VhMouseCursorTracker cursorTracker_;
};
