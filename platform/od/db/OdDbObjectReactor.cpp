/*
 * Registers the reactor class without a pseudo-constructor and gives each notification a default
 * that does nothing. The defaults keep no state, so an override need not call the base version.
 */
#include "od/db/OdDbObjectReactor.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbObjectReactor, OdRxObject);

void OdDbObjectReactor::cancelled(const OdDbObject*) {}
void OdDbObjectReactor::copied(const OdDbObject*, const OdDbObject*) {}
void OdDbObjectReactor::erased(const OdDbObject*, bool) {}
void OdDbObjectReactor::goodbye(const OdDbObject*) {}
void OdDbObjectReactor::openedForModify(const OdDbObject*) {}
void OdDbObjectReactor::modified(const OdDbObject*) {}
void OdDbObjectReactor::modifiedGraphics(const OdDbObject*) {}
void OdDbObjectReactor::subObjModified(const OdDbObject*, const OdDbObject*) {}
void OdDbObjectReactor::modifyUndone(const OdDbObject*) {}
void OdDbObjectReactor::modifiedXData(const OdDbObject*) {}
void OdDbObjectReactor::unappended(const OdDbObject*) {}
void OdDbObjectReactor::reappended(const OdDbObject*) {}
// Hands over an id, not a pointer: an override that wants the object has to open it.
void OdDbObjectReactor::objectClosed(const OdDbObjectId&) {}
