/*
 * Makes a new landscape for its kind number, and finds a stored one in an entity's extension
 * dictionary, where the class's DXF name is the key.
 */
#include "shadows/shadow_dic_data.h"

#include "engine/create_through_class.h"
#include "engine/open_as.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbEntity.h"
#include "od/rx/OdRxClass.h"

OdDbObjectPtr createShadowDicEntityData(std::uint8_t kind) {
  if (kind != VhShadowLandscape::kKind) return OdDbObjectPtr();
  return OdDbObjectPtr(createThroughClass<VhShadowLandscape>().get());
}

VhShadowLandscapePtr getEntityLandscape(const OdDbObjectId& id) {
  OdRxClass* cls = VhShadowLandscape::desc();
  // Without the class there is no DXF name to look up below.
  if (id.isNull() || !cls) return VhShadowLandscapePtr();
  OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id, OdDb::kForRead);
  if (entity.isNull()) return VhShadowLandscapePtr();
  const OdDbObjectId dictId = entity->extensionDictionary();
  if (dictId.isNull()) return VhShadowLandscapePtr();
  OdDbDictionaryPtr dict = openAsOrNull<OdDbDictionary>(dictId, OdDb::kForRead);
  if (dict.isNull()) return VhShadowLandscapePtr();
  // An entry of another class becomes null in the cast.
  return VhShadowLandscape::cast(dict->getAt(cls->dxfName(), OdDb::kForRead).get());
}
