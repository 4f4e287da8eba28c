#pragma once
// A graphics device: renders its views into a window surface (property "WindowHWND") at the
// size onSize gives. Properties live in a dictionary of variants; the device reads them when
// it updates.

#include "od/base/OdTypes.h"
#include "od/gs/OdGsDCRect.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdRxDictionary.h"
#include "od/rx/OdRxObject.h"

class OdGiContext;

using ODCOLORREF = OdUInt32;  // 0x00BBGGRR
inline constexpr ODCOLORREF ODRGB(OdUInt8 r, OdUInt8 g, OdUInt8 b) {
  return OdUInt32(r) | (OdUInt32(g) << 8) | (OdUInt32(b) << 16);
}
inline constexpr OdUInt8 ODGETRED(ODCOLORREF c) { return OdUInt8(c & 0xFF); }
inline constexpr OdUInt8 ODGETGREEN(ODCOLORREF c) { return OdUInt8((c >> 8) & 0xFF); }
inline constexpr OdUInt8 ODGETBLUE(ODCOLORREF c) { return OdUInt8((c >> 16) & 0xFF); }

class OdGsDevice : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGsDevice);

  virtual OdRxDictionaryPtr properties() = 0;
  virtual void setUserGiContext(OdGiContext* pUserContext) = 0;
  virtual OdGiContext* userGiContext() const = 0;

  // 256 entries (fewer are refused with eInvalidInput); index 0 stands for the background.
  virtual void setLogicalPalette(const ODCOLORREF* palette, int numColors) = 0;
  virtual const ODCOLORREF* getLogicalPalette(int& numColors) const = 0;
  virtual bool setBackgroundColor(ODCOLORREF color) = 0;
  virtual ODCOLORREF getBackgroundColor() = 0;

  virtual void onSize(const OdGsDCRect& outputRect) = 0;
  virtual void getSize(OdGsDCRect& outputRect) const = 0;
  virtual void invalidate() = 0;
  virtual void invalidate(const OdGsDCRect& rect) = 0;
  virtual bool isValid() const = 0;
  // Draws every view into the window surface; pUpdatedRect receives the area drawn.
  virtual void update(OdGsDCRect* pUpdatedRect = nullptr) = 0;

  virtual OdGsModelPtr createModel() = 0;
  virtual OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr, bool enableLayerVisibilityPerView = false) = 0;
  virtual void addView(OdGsView* pView) = 0;
  virtual void insertView(int viewIndex, OdGsView* pView) = 0;
  virtual bool eraseView(OdGsView* pView) = 0;
  virtual bool eraseView(int viewIndex) = 0;
  virtual void eraseAllViews() = 0;
  virtual int numViews() const = 0;
  virtual OdGsView* viewAt(int viewIndex) = 0;
};

using OdGsDevicePtr = OdSmartPtr<OdGsDevice>;
