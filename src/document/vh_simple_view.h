#pragma once
// VhSimpleView: a preview document's drawing on one host window, through a device of the
// engine's graphics module. Not reference counted; its document deletes it.

#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gs/OdGsDCRect.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "vhcad/vh_preview.h"

class VhSimpleDocument;

class VhSimpleView : public OdGiContextForDbDatabase {
public:
  // Throws when no device can be set up on the window.
  VhSimpleView(VhSimpleDocument* document, const vhPreviewViewData& record, const vhPreviewRect* rect);
  ~VhSimpleView() override;
  VhSimpleView(const VhSimpleView&) = delete;
  VhSimpleView& operator=(const VhSimpleView&) = delete;

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // A rectangle with no width or no height keeps the previous one; the device is sized to it
  // and updated either way.
  void resize(const vhPreviewRect* rect);
  void update();
  // The contents fill the view (factor 1.02); then the device is invalidated and the host asked
  // to repaint, also for an empty drawing.
  void zoomExtents();

  VhSimpleDocument* document() const { return document_; }
  const OdGsDCRect& rect() const { return rect_; }
  OdGsLayoutHelper* device() const { return device_.get(); }

private:
  void vhInitDevice();
  bool takeRect(const vhPreviewRect* rect);

  VhSimpleDocument* document_;
  vhPreviewViewData record_;
  OdGsDCRect rect_{0, 100, 0, 100};
  OdGsLayoutHelperPtr device_;
};
