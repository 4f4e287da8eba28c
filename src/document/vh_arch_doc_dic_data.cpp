// The host's default dictionary data applied to a new element.
#include "document/dic_entity_data.h"
#include "document/vh_arch_doc.h"

bool VhArchDoc::applyDefaultDicEntityData(const OdDbObjectId& id, std::uint8_t kind) {
  ExDbCommandContext* context = commandContext();
  if (!context || id.isNull()) return false;
  try {
    OdRxObjectPtr held = context->arbitraryData(OdString(VhDicEntityDataContainerObj::kKey));
    auto* container = dynamic_cast<VhDicEntityDataContainerObj*>(held.get());
    vhEntityData* stored = container ? container->defaultOf(kind) : nullptr;
    if (!stored) return false;
    // The stored default names the entity it was last applied to.
    stored->handle = static_cast<std::uint64_t>(id.handle());
    return setDicEntityData(stored, false);
  } catch (...) {
    return false;
  }
}
