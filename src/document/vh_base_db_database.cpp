#include "document/vh_base_db_database.h"

#include "engine/architecture_classes.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhBaseDbDatabase, OdDbDatabase, VhBaseDbDatabase::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhBaseDbDatabase);

namespace {
VhDocBase* g_pendingDocument = nullptr;
[[maybe_unused]] const bool kBound = bindArchitectureClass(
    OdString(u"VhBaseDbDatabase"), architectureClassBindingOf<VhBaseDbDatabase>());
}  // namespace

VhBaseDbDatabase::VhBaseDbDatabase() : document_(g_pendingDocument) { g_pendingDocument = nullptr; }

void VhBaseDbDatabase::setPendingDocument(VhDocBase* doc) { g_pendingDocument = doc; }
VhDocBase* VhBaseDbDatabase::pendingDocument() { return g_pendingDocument; }
