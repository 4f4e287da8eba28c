#pragma once
// What the shadow calculator needs of its document, which sits above it: the drawing, the folder
// its results store lies in, the host's progress callback, the north and the host's texts.

#include "od/base/OdString.h"
#include "od/ge/OdGeVector2d.h"

class OdDbDatabase;
struct ShadowProgressRecord;

class VhShadowHost {
public:
  // Null while the document has no drawing.
  virtual OdDbDatabase* shadowDatabase() const = 0;
  // The drawing's folder; empty for a drawing never saved.
  virtual OdString shadowFolder() const = 0;
  // Hands the record to the host's progress callback (nothing without one). False when the host
  // closed the document from inside the call: the computation must end.
  virtual bool reportShadowProgress(ShadowProgressRecord& record) = 0;
  // The drawing's north as a unit vector in plan.
  virtual OdGeVector2d shadowNorthDirection() const = 0;
  // The host's text of a resource key (empty without a translation).
  virtual OdString shadowHostText(const char* resourceKey) const = 0;

protected:
  ~VhShadowHost() = default;
};
