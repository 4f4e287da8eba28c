#pragma once
// A device without a window: its views are OdGsBaseVectorizeViewJoin views made by the module
// that made the device (OdGsBaseModule::createViewObject), and an update vectorizes each of
// them in order. No GL, no surface; properties, palette and background are kept for whoever
// asks. The size may come with y running down (minimum (0, 1000), maximum (1000, 0)): the
// views see it normalised.

#include <vector>

#include "od/gs/GsViewList.h"
#include "od/gs/OdGsDevice.h"
#include "od/rx/OdSmartPtr.h"

class OdGsBaseModule;
class OdGsBaseVectorizeViewJoin;

class OdGsBaseVectorizeDevice : public OdGsDevice {
public:
  OdGsBaseVectorizeDevice();
  ~OdGsBaseVectorizeDevice() override;
  OdGsBaseVectorizeDevice(const OdGsBaseVectorizeDevice&) = delete;
  OdGsBaseVectorizeDevice& operator=(const OdGsBaseVectorizeDevice&) = delete;

  // By the module that makes the device: where its views come from (the module's bitmap views
  // for a bitmap device). The device keeps the module loaded.
  void setModule(OdGsBaseModule* pModule, bool bitmap = false);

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
  bool isValid() const override { return m_valid; }
  // Vectorizes every view in order; pUpdatedRect, when given, receives the device's rectangle.
  void update(OdGsDCRect* pUpdatedRect = nullptr) override;
  // Models are not kept: null.
  OdGsModelPtr createModel() override { return OdGsModelPtr(); }
  // A view of the module's view class; OdError(eNotApplicable) when the module makes none.
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr, bool enableLayerVisibilityPerView = false) override;
  void addView(OdGsView* pView) override;
  void insertView(int viewIndex, OdGsView* pView) override;
  bool eraseView(OdGsView* pView) override;
  bool eraseView(int viewIndex) override;
  void eraseAllViews() override { m_views.clear(); }
  int numViews() const override { return m_views.size(); }
  OdGsView* viewAt(int viewIndex) override;

  // For the views: a view the device made is going.
  void forgetView(OdGsBaseVectorizeViewJoin* view);

private:
  OdRxDictionaryPtr m_properties;
  OdGiContext* m_context = nullptr;
  OdSmartPtr<OdGsBaseModule> m_module;
  bool m_bitmap = false;
  std::vector<OdUInt32> m_palette;
  ODCOLORREF m_background = 0;
  OdGsDCRect m_rect;
  bool m_valid = false;
  GsViewList m_views;
  std::vector<OdGsBaseVectorizeViewJoin*> m_made;  // every view the device made that still exists
};
