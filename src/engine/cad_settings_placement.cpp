/*
 * Reaches one settings object two levels below the named-objects dictionary. Both entry points
 * open that dictionary through the same helper, which throws eNoDatabase for a null database.
 * After that the lookup answers a null id at whichever level is missing, while the ensuring path
 * fills the gap.
 */
#include "engine/cad_settings_placement.h"

#include "engine/host_boundary.h"
#include "engine/vh_cad_settings.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"

namespace {

OdDbDictionaryPtr openNamedObjects(OdDbDatabase* pDb, OdDb::OpenMode mode) {
  if (!pDb) throw OdError(eNoDatabase);
  return OdDbDictionaryPtr(pDb->getNamedObjectsDictionaryId().openObject(mode));
}

}  // namespace

OdDbObjectId findCadSettings(OdDbDatabase* pDb) {
  OdDbDictionaryPtr named = openNamedObjects(pDb, OdDb::kForRead);
  if (named.isNull()) return OdDbObjectId();
  OdDbDictionaryPtr engineDict =
      OdDbDictionary::cast(named->getAt(OdString(kVhEngineDictionaryName), OdDb::kForRead).get());
  if (engineDict.isNull()) return OdDbObjectId();
  // The dictionary may still hold the id of an erased object, so the id is tested before it is
  // handed out.
  const OdDbObjectId id = engineDict->getAt(OdString(kVhCadSettingsKey));
  return id.isNull() || id.isErased() ? OdDbObjectId() : id;
}

OdDbObjectId ensureCadSettings(OdDbDatabase* pDb) {
  OdDbDictionaryPtr named = openNamedObjects(pDb, OdDb::kForRead);
  if (named.isNull()) throw OdError(eNoDatabase);
  // Opened for write at once, because a missing settings entry is added to this dictionary below.
  OdDbObjectPtr engineObject = named->getAt(OdString(kVhEngineDictionaryName), OdDb::kForWrite);
  OdDbDictionaryPtr engineDict = OdDbDictionary::cast(engineObject.get());
  if (engineDict.isNull()) {
    // Another kind of object under the name is refused here; going on would let setAt replace it.
    if (!engineObject.isNull()) throw OdError_NotThatKindOfClass();
    named->upgradeOpen();
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    named->setAt(OdString(kVhEngineDictionaryName), made.get());
    engineDict = made;
  }
  OdDbObjectPtr existing = engineDict->getAt(OdString(kVhCadSettingsKey), OdDb::kForRead);
  if (!existing.isNull()) {
    // Tested before the cast, since a proxy would fail that too and end in the less specific class
    // error.
    if (existing->isAProxy()) raiseHostError("strVhCadErrLoadProxyEntity");
    if (VhCadSettings::cast(existing.get()).isNull()) throw OdError_NotThatKindOfClass();
    return existing->objectId();
  }
  VhCadSettingsPtr settings = VhCadSettings::createObject();
  return engineDict->setAt(OdString(kVhCadSettingsKey), settings.get());
}
