/*
 * Puts a device, a model and a choice of active view behind one object. Device calls go straight
 * to the device given to init(), so init() must come before them. The active view is the helper's
 * own state: makeViewActive() sets it, activeView() checks it against the device, and the erase
 * calls clear it before passing on.
 */
#pragma once
// The layout helper that OdDbGsManager makes: forwards every device call to the device.

#include "od/gs/OdGsLayoutHelper.h"

class GsLayoutHelper : public OdGsLayoutHelper {
public:
  void init(OdGsDevice* pDevice, OdGsModel* pModel) {
    m_device = pDevice;
    m_model = pModel;
  }

  OdGsDevice* underlyingDevice() const override { return m_device.get(); }
  // Returns the stored view only while the device still lists it; otherwise view 0, or null when
  // there are no views.
  OdGsView* activeView() const override;
  // Stored unchecked: a view the device does not list is accepted, but activeView() will not
  // return it.
  void makeViewActive(OdGsView* pView) override { m_active = pView; }
  OdGsModel* gsModel() const override { return m_model.get(); }

  OdRxDictionaryPtr properties() override { return m_device->properties(); }
  void setUserGiContext(OdGiContext* c) override { m_device->setUserGiContext(c); }
  OdGiContext* userGiContext() const override { return m_device->userGiContext(); }
  void setLogicalPalette(const ODCOLORREF* p, int n) override { m_device->setLogicalPalette(p, n); }
  const ODCOLORREF* getLogicalPalette(int& n) const override { return m_device->getLogicalPalette(n); }
  bool setBackgroundColor(ODCOLORREF c) override { return m_device->setBackgroundColor(c); }
  ODCOLORREF getBackgroundColor() override { return m_device->getBackgroundColor(); }
  void onSize(const OdGsDCRect& r) override { m_device->onSize(r); }
  void getSize(OdGsDCRect& r) const override { m_device->getSize(r); }
  void invalidate() override { m_device->invalidate(); }
  void invalidate(const OdGsDCRect& r) override { m_device->invalidate(r); }
  bool isValid() const override { return m_device->isValid(); }
  void update(OdGsDCRect* r = nullptr) override { m_device->update(r); }
  OdGsModelPtr createModel() override { return m_device->createModel(); }
  OdGsViewPtr createView(const OdGsClientViewInfo* i = nullptr, bool perView = false) override {
    return m_device->createView(i, perView);
  }
  void addView(OdGsView* v) override { m_device->addView(v); }
  void insertView(int i, OdGsView* v) override { m_device->insertView(i, v); }
  bool eraseView(OdGsView* v) override;
  bool eraseView(int i) override;
  void eraseAllViews() override {
    // Cleared unconditionally, since no view remains that it could name.
    m_active = nullptr;
    m_device->eraseAllViews();
  }
  int numViews() const override { return m_device->numViews(); }
  OdGsView* viewAt(int i) override { return m_device->viewAt(i); }

private:
  OdGsDevicePtr m_device;
  OdGsModelPtr m_model;
  OdGsView* m_active = nullptr;  // one of the device's views, or null
};
