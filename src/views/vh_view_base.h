#pragma once
// VhViewBase: one host window showing a document's drawing through a graphics device. The
// document owns its views (their reference counting does nothing) and deletes each when it is
// detached. The plan view (VhView2D) answers a waiting command's point and key requests; the 3D
// view (VhView3D) only shows.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gs/OdGsDCRect.h"
#include "od/gs/OdGsDevice.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "od/gs/OdGsModel.h"
#include "vhcad/vh_view.h"

class OdEdInputTracker;
class OdDbObject;
class OdGiDrawable;
class VhDrawableBase;
class VhGridCtrlBase;
class OdGsModel;
class OdGsView;
class VhViewOwner;

// Colours of a viewport without its own entry in the CAD settings (0xAABBGGRR).
inline constexpr std::uint32_t kVhDefaultBackColor = 0xFF3A3A3A;
inline constexpr std::uint32_t kVhDefaultGridMajorColor = 0xFF4E4E4E;
inline constexpr std::uint32_t kVhDefaultGridMinorColor = 0xFF444444;
// Device background of a paper-space layout (0x00BBGGRR).
inline constexpr ODCOLORREF kVhPaperBackground = 0x00ADAEAD;
// Wheel zoom factors: forward zooms in, anything else out.
inline constexpr double kVhWheelZoomIn = 1.1111111111111112;
inline constexpr double kVhWheelZoomOut = 0.9;
// Two cameras whose fields and lens differ by no more than this are the same (drawing units, mm).
inline constexpr double kVhCameraFieldTol = 1e-10;
// Most threads the device may regenerate with.
inline constexpr std::uint16_t kVhMaxRegenThreads = 4;

class VhViewBase : public OdGiContextForDbDatabase {
public:
  VhViewBase(VhViewOwner* document, const vhViewData& record);
  ~VhViewBase() override;
  VhViewBase(const VhViewBase&) = delete;
  VhViewBase& operator=(const VhViewBase&) = delete;

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // false in the plan view, true in the 3D view.
  virtual bool is3d() const = 0;
  // A new device from the graphics module the engine loaded at start-up; null without one.
  virtual OdGsDevicePtr createDevice();
  // Creates the device on the host window for the given viewport, with the view's controls when
  // asked; false with the reason appended to errorText.
  virtual bool initDevice(OdDbObjectId viewportId, OdString& errorText, bool withControls);
  // The view's own controls in its active graphics view; throws without an active view.
  virtual void createControls(bool withControls);
  // Removes the grid, overlays and input tracker and lets go of the device (before the database
  // is replaced; initDevice follows).
  virtual void detachControls();
  // Installs or removes the tracker of a waiting point or text request (plan view only).
  virtual void setInputTracker(OdEdInputTracker* tracker);
  virtual void zoomExtents();
  // Suppress or bring back every overlay of the view (the grid, the named overlays and the view's
  // own); a suppressed overlay draws nothing.
  virtual void hideControls();
  virtual void showControls();

  virtual void onKeyDown(std::int16_t key, std::uint64_t value1, std::uint64_t value2, std::uint8_t flag);
  virtual void onMouseBtnDown(std::int16_t button, std::int32_t x, std::int32_t y, std::uint8_t shift,
                              std::uint8_t control);
  virtual void onMouseBtnUp(std::int16_t button, std::int32_t x, std::int32_t y);
  virtual void onMouseMove(std::int32_t x, std::int32_t y);
  virtual void onMouseWheel(std::int32_t delta, std::int32_t x, std::int32_t y);

  // Regenerates when the device asks for it, then updates; every failure is swallowed.
  void refresh();
  // Invalidates the device (nothing without one).
  void invalidate();
  // Invalidates the device and the whole graphics model: everything is drawn again.
  void regen();
  // The drawing's change notice (an object added, modified, erased, or brought back or taken out
  // by undo): the graphics model drops what it recorded of it. The device draws again from what
  // it recorded otherwise, so this is how an edit reaches the picture; the next update shows it.
  void drawingChanged(const OdDbObject* object);
  // Asks the host to repaint the window (nothing without the callback).
  void requestRedraw() const;
  // The new output rectangle (ignored when it has no width or no height); resizes the device.
  void resize(const OdGsDCRect& rect);

  // --- colours of the view's viewport, kept in the drawing's CAD settings (0xAABBGGRR)
  std::uint32_t getBackColor() const;
  void setBackColor(std::uint32_t color);
  std::uint32_t getGridMajorColor() const;
  std::uint32_t getGridMinorColor() const;
  // The palette and background of the device for a background colour.
  void applyDeviceColors(std::uint32_t backColor);

  // --- grid and snap of the active viewport (the defaults without one)
  // Grid on, its increment and major count on the active viewport and the grid colours in the CAD
  // settings (0xAABBGGRR); the device is invalidated and the host asked to redraw.
  void setGrid(bool on, double unitX, double unitY, std::uint16_t majorFrequency, std::uint32_t majorColor,
               std::uint32_t minorColor);
  bool getGridMode() const;
  OdGeVector2d getGridUnit() const;
  std::uint16_t getGridMajorFrequency() const;
  bool getSnapMode() const;
  OdGeVector2d getSnapUnit() const;

  // --- navigation
  // Device pixel to world point on the plane of the camera's target; the pixel as it is without
  // an active graphics view.
  OdGePoint3d screenToWorld(std::int32_t x, std::int32_t y) const;
  void panByPixels(double dx, double dy);
  // Writes the active graphics view's camera into its viewport record.
  void syncViewportFromGsView();
  // The other way, as a command that zooms or pans the viewport record expects: when the record
  // of the active graphics view changed since the view last wrote or read it, the graphics view
  // takes its camera (its clips stay). True when it did.
  bool syncGsViewFromViewport();
  // Takes the record's camera as the one the view has seen (after the view set both itself).
  void rememberViewportCamera();
  // True when the device reports that its recorded graphics are too coarse for the view.
  bool needsRegen(OdGsView* gsView) const;

  VhViewOwner* document() const { return document_; }
  const vhViewData& hostRecord() const { return record_; }
  OdString name() const;
  OdGsLayoutHelper* device() const { return device_.get(); }
  // The layout helper's active graphics view and model; null without a device.
  OdGsView* activeGsView() const;
  OdGsModel* gsModel() const;
  // The viewport record the view shows (set by initDevice) and that of its active graphics view.
  OdDbObjectId viewportId() const { return viewportId_; }
  OdDbObjectId activeViewportId() const;
  const OdGsDCRect& outputRect() const { return outputRect_; }
  std::int32_t pressedButton() const { return pressedButton_; }
  std::int32_t lastX() const { return lastX_; }
  std::int32_t lastY() const { return lastY_; }

  // --- overlays
  VhGridCtrlBase* gridCtrl() const { return gridCtrl_.get(); }
  // Adds an overlay under its name to the active graphics view with a model of its own of that
  // render type; the view keeps it until its controls are detached. False (the overlay dropped)
  // without an active graphics view; a name already taken is replaced.
  bool addNamedOverlay(const OdString& name, std::unique_ptr<VhDrawableBase> overlay,
                       OdGsModel::RenderType renderType);
  VhDrawableBase* namedOverlay(const OdString& name) const;

protected:
  // Makes the grid the first root drawable of the active graphics view, drawn with the drawing's
  // model before the drawing itself, so that the drawing covers it.
  void installGrid(std::unique_ptr<VhGridCtrlBase> grid);
  // Sets the suppressed flag of the grid and the named overlays, each invalidated.
  void suppressBaseControls(bool suppressed);

  // The cursor callback of the host record, when set.
  void reportCursor(const OdGePoint3d& point) const;

  VhViewOwner* document_;
  vhViewData record_;
  OdGsLayoutHelperPtr device_;
  OdGsDCRect outputRect_{0, 100, 0, 100};
  OdDbObjectId viewportId_;
  std::int32_t pressedButton_ = 0;
  std::int32_t lastX_ = 0;
  std::int32_t lastY_ = 0;
  std::unique_ptr<VhGridCtrlBase> gridCtrl_;
  std::unordered_map<OdString, std::unique_ptr<VhDrawableBase>> namedOverlays_;
  // The drawing as the view's root drawable after the grid.
  OdSmartPtr<OdGiDrawable> modelSpace_;

private:
  // A viewport record's camera as the view last wrote or read it.
  struct RecordCamera {
    OdGePoint3d target;
    OdGeVector3d direction;
    OdGeVector3d up;
    double width = 0.0;
    double height = 0.0;
    double lens = 0.0;
    OdGeVector2d offset;
    bool perspective = false;
    bool operator==(const RecordCamera&) const = default;
  };
  bool readRecordCamera(RecordCamera& camera) const;
  RecordCamera seenCamera_;
  bool hasSeenCamera_ = false;
};
