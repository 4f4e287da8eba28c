#pragma once
// What an element asks of the document that keeps its building: the current storey, which view
// shows a viewport, the drawing's settings objects, the thermal-structure catalogue and the ramp
// of the thermal colour map. The building document implements it; its database answers it
// through VhElementHostProvider, so that an element needs only its database to find it.

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_building.h"

class OdDbDatabase;
class VhThermStructure;
struct VhThermalRampSettings;

class VhElementHost {
public:
  virtual ~VhElementHost() = default;
  virtual OdDbObjectId currentLevelId() const = 0;
  // 1 when the viewport is shown by the 3D view or by no view of the document; 0 for the plan view.
  virtual int isViewport3d(const OdDbObjectId& viewportId) const = 0;
  virtual OdDbObjectId cadSettingsId() const = 0;
  virtual OdDbObjectId archSettingsId() const = 0;
  // The thermal structure kept under the key; null when the catalogue has none. The record stays
  // the document's.
  virtual VhThermStructure* findThermStructure(const OdString& key) const = 0;
  virtual const VhThermalRampSettings& thermalRamp() const = 0;
  // Whether an element dragged by its grip may move to other walls (the host's option).
  virtual bool rehostOnGripMove() const = 0;
  // The host's option bytes of the document (which checks run, how rooms count).
  virtual const vhDocOptions& options() const = 0;
};

// Carried by the database classes of documents that keep a building.
class VhElementHostProvider {
public:
  virtual ~VhElementHostProvider() = default;
  virtual VhElementHost* elementHost() const = 0;
};

// Null for a database of no building document (or a null database).
VhElementHost* elementHostOf(const OdDbDatabase* pDb);
