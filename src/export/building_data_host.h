#pragma once
// What the building data export needs of the building document, which sits above it: the
// drawing, the host's progress and unit-notice callbacks, its message box and texts, the north,
// the shadow calculator whose store keeps the export copy, and the rooms that share linked
// structures.

#include <vector>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeVector2d.h"

class OdDbDatabase;
class VhShadowCalculatorPrivate;
struct ShadowProgressRecord;

class VhBuildingDataHost {
public:
  // Null while the document has no drawing.
  virtual OdDbDatabase* exportDatabase() const = 0;
  // Hands the record to the host's progress callback (nothing without one). False when the host
  // closed the document from inside the call: the export must end. Never entered twice at once
  // (the caller holds its lock).
  virtual bool reportExportProgress(ShadowProgressRecord& record) = 0;
  // Hands the record to the host's unit-notice callback (nothing without one); called from
  // worker threads, for different units at once.
  virtual void notifyExportUnit(void* record) = 0;
  // The host's message box with the export's caption, buttons 0 and icon 16.
  virtual void showExportMessages(const OdString& text) = 0;
  // The host's text of a resource key (empty without a translation).
  virtual OdString exportHostText(const char* resourceKey) const = 0;
  virtual OdGeVector2d exportNorthDirection() const = 0;
  virtual VhShadowCalculatorPrivate& exportShadowCalculator() = 0;
  // The links of the linked structures rebuilt from the drawing, then the rooms (and the member
  // rooms of groups) that share one with another room or group into roomIds.
  virtual void collectExportLinkedRooms(std::vector<OdDbObjectId>& roomIds) = 0;

protected:
  ~VhBuildingDataHost() = default;
};
