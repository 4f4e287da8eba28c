#pragma once
// The progress meter of long database operations (reading, writing, recovering).

#include "od/base/OdString.h"

class OdDbHostAppProgressMeter {
public:
  virtual ~OdDbHostAppProgressMeter() = default;
  virtual void start(const OdString& displayString = OdString()) { (void)displayString; }
  virtual void stop() {}
  virtual void meterProgress() {}
  virtual void setLimit(int max) { (void)max; }
};
