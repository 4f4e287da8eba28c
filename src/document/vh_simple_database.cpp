/*
 * The constructor takes the waiting document and empties the slot, so one setPendingDocument call
 * reaches at most one database; the next gets null unless the slot is filled again.
 */
#include "document/vh_simple_database.h"

#include "engine/architecture_classes.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhSimpleDatabase, OdDbDatabase, VhSimpleDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhSimpleDatabase);

namespace {
VhSimpleDocument* g_pendingDocument = nullptr;
}  // namespace

VhSimpleDatabase::VhSimpleDatabase() : document_(g_pendingDocument) { g_pendingDocument = nullptr; }

void VhSimpleDatabase::setPendingDocument(VhSimpleDocument* doc) { g_pendingDocument = doc; }
