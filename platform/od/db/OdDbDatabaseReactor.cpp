/*
 * Gives each database notification an empty body, so that a derived reactor overrides just the
 * ones it needs.
 */
#include "od/db/OdDbDatabaseReactor.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDatabaseReactor, OdRxObject);

void OdDbDatabaseReactor::objectAppended(const OdDbDatabase*, const OdDbObject*) {}
// The object stays resident but open() already refuses it.
void OdDbDatabaseReactor::objectUnAppended(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::objectReAppended(const OdDbDatabase*, const OdDbObject*) {}
// Sent once per open, at the first write-enable, before the caller of open() can write.
void OdDbDatabaseReactor::objectOpenedForModify(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::objectModified(const OdDbDatabase*, const OdDbObject*) {}
void OdDbDatabaseReactor::objectErased(const OdDbDatabase*, const OdDbObject*, bool) {}
void OdDbDatabaseReactor::headerSysVarWillChange(const OdDbDatabase*, const OdString&) {}
void OdDbDatabaseReactor::headerSysVarChanged(const OdDbDatabase*, const OdString&) {}
void OdDbDatabaseReactor::goodbye(const OdDbDatabase*) {}
