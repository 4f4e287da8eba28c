/*
 * Passes a document to the next database constructed through one file-wide pointer, which the
 * constructor copies into its own member and then resets to null.
 */
#include "document/vh_base_db_database.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhBaseDbDatabase, OdDbDatabase, VhBaseDbDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhBaseDbDatabase);

namespace {
VhDocBase* g_pendingDocument = nullptr;
}  // namespace

VhBaseDbDatabase::VhBaseDbDatabase() : document_(g_pendingDocument) { g_pendingDocument = nullptr; }

void VhBaseDbDatabase::setPendingDocument(VhDocBase* doc) { g_pendingDocument = doc; }
VhDocBase* VhBaseDbDatabase::pendingDocument() { return g_pendingDocument; }
