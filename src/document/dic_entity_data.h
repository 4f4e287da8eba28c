#pragma once
// Dictionary data: small objects an entity carries in its extension dictionary, one per host
// record kind, each under the DXF name of its class; the host reads and writes them as records.
// Their classes (the landscape of kind 21, the daylight parameters of kinds 31 to 33) come with
// the shadow and building-data subsystems, which bind their maker here. The document keeps the
// host's defaults per kind in a VhDicEntityDataContainerObj.

#include <cstdint>
#include <unordered_map>

#include "elements/vh_dic_entity_data.h"
#include "engine/entity_data_hooks.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObject.h"
#include "od/rx/OdRxObject.h"
#include "vhcad/vh_entity_data.h"

// The DXF name of the dictionary data class of the kind (21, 31, 32, 33), read from its registered
// class: the entry an entity keeps it under. Empty for any other kind and while the class is not
// registered.
OdString getDicEntityDataDxfName(std::uint8_t kind);

struct DicEntityDataBinding {
  // A new dictionary data object of the kind; null when the kind has no class.
  OdDbObjectPtr (*create)(std::uint8_t kind) = nullptr;
};
// Replaces the binding (null entries unbind).
void bindDicEntityDataClasses(const DicEntityDataBinding& binding);
// Null until a subsystem binds the classes, and for kinds without a class.
OdDbObjectPtr createDicEntityDataObject(std::uint8_t kind);

// The document's default record chain per kind, kept for the command context's lifetime (not
// filed with the drawing).
class VhDicEntityDataContainerObj : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(VhDicEntityDataContainerObj);
  static constexpr const char16_t* kKey = u"VhDicEntityDataContainerObj";
  VhDicEntityDataContainerObj() = default;
  ~VhDicEntityDataContainerObj() override;
  VhDicEntityDataContainerObj(const VhDicEntityDataContainerObj&) = delete;
  VhDicEntityDataContainerObj& operator=(const VhDicEntityDataContainerObj&) = delete;

  // A copy of the chain as the default of its first record's kind (an earlier one is freed); a
  // null chain does nothing.
  void setDefault(const vhEntityData* chain);
  // The stored chain of the kind; null without one.
  vhEntityData* defaultOf(std::uint8_t kind) const;

private:
  std::unordered_map<std::uint8_t, vhEntityData*, EntityKindHash> defaults_;
};
