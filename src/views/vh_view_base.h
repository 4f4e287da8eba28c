#pragma once
// VhViewBase: one host window showing a document's drawing through a graphics device. The
// document owns its views (their reference counting does nothing) and deletes each when it is
// detached. The plan view (VhView2D) answers a waiting command's point and key requests; the 3D
// view (VhView3D) only shows.

#include <cstdint>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gs/OdGsDCRect.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "vhcad/vh_view.h"

class OdEdInputTracker;
class OdGsModel;
class OdGsView;
class VhDocBase;

class VhViewBase : public OdGiContextForDbDatabase {
public:
  VhViewBase(VhDocBase* document, const vhViewData& record);
  ~VhViewBase() override;
  VhViewBase(const VhViewBase&) = delete;
  VhViewBase& operator=(const VhViewBase&) = delete;

  void addRef() override {}
  void release() override {}

  // false in the plan view, true in the 3D view.
  virtual bool is3d() const = 0;
  // Creates the device on the host window for the given viewport, with the view's controls when
  // asked; false with the reason appended to errorText.
  virtual bool initDevice(OdDbObjectId viewportId, OdString& errorText, bool withControls);
  // Removes the grid, overlays and input tracker and lets go of the device (before the database
  // is replaced; initDevice follows).
  virtual void detachControls();
  // Installs or removes the tracker of a waiting point or text request (plan view only).
  virtual void setInputTracker(OdEdInputTracker* tracker);
  virtual void zoomExtents();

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
  // Asks the host to repaint the window (nothing without the callback).
  void requestRedraw() const;

  VhDocBase* document() const { return document_; }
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

protected:
  VhDocBase* document_;
  vhViewData record_;
  OdGsLayoutHelperPtr device_;
  OdGsDCRect outputRect_{0, 100, 0, 100};
  OdDbObjectId viewportId_;
  std::int32_t pressedButton_ = 0;
  std::int32_t lastX_ = 0;
  std::int32_t lastY_ = 0;
};
