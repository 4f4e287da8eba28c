#pragma once
// The off-screen OpenGL device: renders its views through OSMesa (llvmpipe) into a private
// buffer, then copies it whole into the window surface named by "WindowHWND", so a surface
// never shows a half-drawn frame. Properties are a dictionary of variants read at each update.

#include <cstdint>
#include <vector>

#include "od/gs/OdGsDevice.h"

class GsGlView;

class GsGlDevice : public OdGsDevice {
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
  int numViews() const override { return static_cast<int>(m_views.size()); }
  OdGsView* viewAt(int viewIndex) override;

  const OdUInt32* palette() const { return m_palette.data(); }
  // For the device's views: a GL buffer to delete while the device's context is current (at the
  // next update; with the context at the latest). 0 is nothing.
  void releaseBuffer(unsigned buffer);
  // A view the device made is going.
  void forgetView(GsGlView* view);
  static const OdUInt32* defaultPalette();
  // The last frame, RGBA rows top to bottom (also when no window was given).
  const std::vector<std::uint8_t>& frame() const { return m_frame; }

private:
  bool boolProperty(const char* name, bool fallback) const;
  bool ensureContext(int width, int height);

  OdRxDictionaryPtr m_properties;
  OdGiContext* m_context = nullptr;
  std::vector<OdUInt32> m_palette;
  ODCOLORREF m_background = 0;
  OdGsDCRect m_rect;
  bool m_valid = false;
  std::vector<OdGsViewPtr> m_views;
  void* m_glContext = nullptr;  // OSMesaContext
  int m_glWidth = 0;
  int m_glHeight = 0;
  std::vector<std::uint8_t> m_frame;
  std::vector<GsGlView*> m_made;          // every view the device made and that still exists
  std::vector<unsigned> m_releasedBuffers;
};
