#pragma once
// The off-screen OpenGL device: renders its views through OSMesa (llvmpipe) into a framebuffer
// of its own and presents it as a GPU does: an update hands the frame to the rasteriser and
// returns, and the window surface named by "WindowHWND" receives the finished frame whole when
// its pixels are read (or the device goes), so a reader never sees a half-drawn frame while the
// next frame can be prepared as the last one is rasterised. Properties are a dictionary of
// variants read at each update.

#include <cstdint>
#include <memory>
#include <vector>

#include "od/gs/GsViewList.h"
#include "od/gs/OdGsDevice.h"
#include "win/WinSurface.h"

class GsGlView;

class GsGlDevice : public OdGsDevice, private WinSurface::PendingFrame {
public:
  GsGlDevice();
  ~GsGlDevice() override;

  OdRxDictionaryPtr properties() override { return m_properties; }
  void setUserGiContext(OdGiContext* pUserContext) override { m_context = pUserContext; }
  OdGiContext* userGiContext() const override { return m_context; }
  void setLogicalPalette(const ODCOLORREF* palette, int numColors) override;
  const ODCOLORREF* getLogicalPalette(int& numColors) const override;
  bool setBackgroundColor(ODCOLORREF color) override;
  ODCOLORREF getBackgroundColor() override { return m_background; }
  void onSize(const OdGsDCRect& outputRect) override;
  void getSize(OdGsDCRect& outputRect) const override { outputRect = m_rect; }
  void invalidate() override;
  void invalidate(const OdGsDCRect&) override { invalidate(); }
  bool isValid() const override;
  void update(OdGsDCRect* pUpdatedRect = nullptr) override;
  OdGsModelPtr createModel() override;
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr, bool enableLayerVisibilityPerView = false) override;
  void addView(OdGsView* pView) override;
  void insertView(int viewIndex, OdGsView* pView) override;
  bool eraseView(OdGsView* pView) override;
  bool eraseView(int viewIndex) override;
  void eraseAllViews() override { m_views.clear(); }
  int numViews() const override { return m_views.size(); }
  OdGsView* viewAt(int viewIndex) override;

  const OdUInt32* palette() const { return m_palette.data(); }
  // For the device's views: a GL buffer to delete while the device's context is current (at the
  // next update; with the context at the latest). 0 is nothing.
  void releaseBuffer(unsigned buffer);
  // A view the device made is going.
  void forgetView(GsGlView* view);
  static const OdUInt32* defaultPalette();

private:
  bool boolProperty(const char* name, bool fallback) const;
  bool makeCurrent();
  bool ensureFramebuffer(int width, int height);
  // The framebuffer's pixels into a surface's rows (top to bottom), waiting for the rasteriser:
  // only the rows and columns drawn since the last delivery when the surface still holds it.
  bool deliverFrame(std::uint8_t* pixels, int width, int height, int stride, bool intact) override;

  OdRxDictionaryPtr m_properties;
  OdGiContext* m_context = nullptr;
  std::vector<OdUInt32> m_palette;
  ODCOLORREF m_background = 0;
  OdGsDCRect m_rect;
  bool m_valid = false;
  GsViewList m_views;
  void* m_glContext = nullptr;  // OSMesaContext
  std::uint8_t m_contextPixels[4] = {};  // the context's own 1 x 1 buffer; drawing goes to m_framebuffer
  unsigned m_framebuffer = 0;
  unsigned m_colorBuffer = 0;
  unsigned m_depthBuffer = 0;
  int m_glWidth = 0;
  int m_glHeight = 0;
  // What the framebuffer holds: the whole last frame of these views over this background (false
  // while a frame is being drawn, and after the buffer was made again). An update then draws
  // again only the rectangle where the views' pictures changed.
  bool m_frameDrawn = false;
  std::vector<const OdGsView*> m_frameViews;
  ODCOLORREF m_frameBackground = 0;
  bool m_frameDiscard = true;
  std::weak_ptr<WinSurface> m_presented;  // the surface the last frame is owed to
  // Where the frames drawn since the last delivery differ from it: the whole frame, or a
  // rectangle (empty: nowhere).
  bool m_undeliveredWhole = true;
  OdGsDCRect m_undelivered{0, 0, 0, 0};
  void* m_frameFence = nullptr;           // GLsync: the last frame rasterised
  std::vector<GsGlView*> m_made;          // every view the device made and that still exists
  std::vector<unsigned> m_releasedBuffers;
};
