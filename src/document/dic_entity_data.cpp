/*
 * Leads from a host record kind to its registered class and makes objects of that class through a
 * maker bound at run time. An object can be made only once the class is registered and a maker is
 * bound. The container separately keeps one default record chain per kind, as copies that it owns
 * and frees.
 */
#include "document/dic_entity_data.h"

#include "engine/entity_data.h"
#include "od/rx/OdRxClassDictionary.h"
#include "od/rx/OdRxDefineMembers.h"

namespace {
DicEntityDataBinding& binding() {
  // Built on first use, so binding does not depend on the order in which static objects are
  // initialised; until then create is null.
  static DicEntityDataBinding bound;
  return bound;
}
}  // namespace

namespace {
const char16_t* dicEntityDataClassName(std::uint8_t kind) {
  switch (kind) {
    case 21: return u"VhShadowLandscape";
    case 31: return u"VhCAMFattoreKUtilianzaDicObj";
    case 32: return u"VhCAMGeometriaUtilianzaSkylightDicObj";
    case 33: return u"VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj";
    default: return nullptr;
  }
}
}  // namespace

OdString getDicEntityDataDxfName(std::uint8_t kind) {
  const char16_t* name = dicEntityDataClassName(kind);
  if (!name) return OdString();
  // The entry name is the class's DXF name as registered: drawings keep the objects under it.
  OdRxClassPtr cls = OdRxClassDictionary::instance().lookup(OdString(name));
  return cls.isNull() ? OdString() : cls->dxfName();
}

void bindDicEntityDataClasses(const DicEntityDataBinding& b) { binding() = b; }

OdDbObjectPtr createDicEntityDataObject(std::uint8_t kind) {
  // Kind 40, for example, has no class name, so the maker is not called for it.
  if (!binding().create || getDicEntityDataDxfName(kind).isEmpty()) return OdDbObjectPtr();
  return binding().create(kind);
}

ODRX_DEFINE_MEMBERS(VhDicEntityDataContainerObj, OdRxObject, VhDicEntityDataContainerObj::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhDicEntityDataContainerObj);

VhDicEntityDataContainerObj::~VhDicEntityDataContainerObj() {
  for (auto& [kind, chain] : defaults_) freeEntityDataList(chain);
}

void VhDicEntityDataContainerObj::setDefault(const vhEntityData* chain) {
  if (!chain) return;
  // The copy first: a chain that cannot be copied leaves the earlier default in place.
  vhEntityData* copy = cloneEntityDataList(chain);
  const auto it = defaults_.find(chain->kind);
  if (it != defaults_.end()) {
    freeEntityDataList(it->second);
    // emplace does not overwrite an existing key: without the erase the map would keep the freed
    // chain and lose the copy.
    defaults_.erase(it);
  }
  defaults_.emplace(chain->kind, copy);
}

// The chain stays the container's: callers must not free it, and the next setDefault of that kind
// ends its life.
vhEntityData* VhDicEntityDataContainerObj::defaultOf(std::uint8_t kind) const {
  const auto it = defaults_.find(kind);
  return it == defaults_.end() ? nullptr : it->second;
}
