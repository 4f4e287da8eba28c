#pragma once
// The device set up for a layout: a device in its own right (it forwards to the device it was
// made from), with the layout's graphics model and its active view. The paper-space form marks
// a layout whose overall view is paper.

#include "od/gs/OdGsDevice.h"

class OdGsLayoutHelper : public OdGsDevice {
public:
  ODRX_DECLARE_MEMBERS(OdGsLayoutHelper);
  virtual OdGsDevice* underlyingDevice() const = 0;
  virtual OdGsView* activeView() const = 0;
  virtual void makeViewActive(OdGsView* pView) = 0;
  virtual OdGsModel* gsModel() const = 0;
};

using OdGsLayoutHelperPtr = OdSmartPtr<OdGsLayoutHelper>;

class OdGsPaperLayoutHelper : public OdGsLayoutHelper {
public:
  ODRX_DECLARE_MEMBERS(OdGsPaperLayoutHelper);
};

using OdGsPaperLayoutHelperPtr = OdSmartPtr<OdGsPaperLayoutHelper>;
