// The catalogue re-applied to one element after its edit, once per edit.
#include "document/structure_application.h"
#include "document/vh_arch_doc.h"
#include "engine/open_as.h"

void VhArchDoc::applyStructuresTo(const OdDbObjectId& id) {
  if (id.isNull() || !applyingStructuresTo_.insert(id).second) return;
  struct Done {
    std::unordered_set<OdDbObjectId>& ids;
    OdDbObjectId id;
    ~Done() { ids.erase(id); }
  } done{applyingStructuresTo_, id};
  OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id, OdDb::kForRead);
  applyStructuresToEntity(catalogue_, entity);
}
