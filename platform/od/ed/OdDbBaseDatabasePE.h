#pragma once
// What the editor and the graphics ask of a drawing database without knowing its class: its
// units formatter, its host services, a visual style by name and a graphics context of it. A
// protocol extension of OdDbDatabase, attached when the editor layer starts (odedInitialize):
// OdDbBaseDatabasePE::cast(pDb) answers null before.

#include "od/base/OdString.h"
#include "od/ed/OdDbUnitsFormatter.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/rx/OdRxObject.h"

struct OdDbStub;

class OdDbBaseDatabasePE : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbBaseDatabasePE);

  // A formatter of the database's units.
  virtual OdDbUnitsFormatterPtr formatter(OdRxObject* pDb) const;
  // The database's host services (an OdDbHostAppServices); null when it has none.
  virtual OdRxObject* appServices(OdRxObject* pDb) const;
  // The database's first visual style of that name in "ACAD_VISUALSTYLE"; null when none.
  virtual OdDbStub* visualStyleId(OdRxObject* pDb, const OdString& name) const;
  // A new graphics context of the database.
  virtual OdSmartPtr<OdGiContextForDbDatabase> createGiContext(OdRxObject* pDb) const;
};

using OdDbBaseDatabasePEPtr = OdSmartPtr<OdDbBaseDatabasePE>;

// Attaches the extension to OdDbDatabase, and takes it away.
void odedAttachBaseDatabasePE();
void odedDetachBaseDatabasePE();
