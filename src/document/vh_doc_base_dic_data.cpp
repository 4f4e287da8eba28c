// The dictionary data the host keeps on entities, and its defaults per kind.
#include "document/dic_entity_data.h"
#include "document/vh_doc_base.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbEntity.h"
#include "od/rx/OdRxObjectImpl.h"

namespace {

// The container kept in the command context; made there when asked and missing. Another object
// under its key raises the wrong-class error.
VhDicEntityDataContainerObj* dicDataContainer(ExDbCommandContext* context, bool create) {
  if (!context) return nullptr;
  const OdString key(VhDicEntityDataContainerObj::kKey);
  OdRxObjectPtr held = context->arbitraryData(key);
  if (!held.isNull()) {
    auto* container = dynamic_cast<VhDicEntityDataContainerObj*>(held.get());
    if (!container) throw OdError(eNotThatKindOfClass);
    return container;
  }
  if (!create) return nullptr;
  OdSmartPtr<VhDicEntityDataContainerObj> made = OdRxObjectImpl<VhDicEntityDataContainerObj>::createObject();
  context->setArbitraryData(key, made.get());
  return made.get();  // the context holds it
}

}  // namespace

OdDbObjectPtr VhDocBase::getDicEntityData(const OdDbObjectId& id, const OdString& key) const {
  if (id.isNull() || key.isEmpty()) return OdDbObjectPtr();
  OdDbObjectPtr object = id.openObject(OdDb::kForRead);
  if (object.isNull()) return OdDbObjectPtr();
  const OdDbObjectId dictId = object->extensionDictionary();
  if (dictId.isNull()) return OdDbObjectPtr();
  OdDbDictionaryPtr dict = openAsOrNull<OdDbDictionary>(dictId, OdDb::kForRead);
  if (dict.isNull()) return OdDbObjectPtr();
  const OdDbObjectId entryId = dict->getAt(key);
  if (entryId.isNull() || entryId.isErased()) return OdDbObjectPtr();
  return entryId.openObject(OdDb::kForRead);
}

vhEntityData* VhDocBase::getDicEntityDataRecord(std::uint64_t handle, const OdString& key) const {
  if (!database_) return nullptr;
  const OdDbObjectId id = database_->getOdDbObjectId(OdDbHandle(handle));
  OdDbObjectPtr object = getDicEntityData(id, key);
  const auto* data = dynamic_cast<const VhDicEntityData*>(object.get());
  return data ? data->getDicEntityData() : nullptr;
}

bool VhDocBase::setDicEntityData(const vhEntityData* record, bool withUndo) {
  if (!record) return false;
  if (record->handle == 0) {
    // A default: the host's record stays the host's, the container keeps a copy.
    VhDicEntityDataContainerObj* container = dicDataContainer(commandContext(), true);
    if (!container) return false;
    container->setDefault(record);
    return true;
  }
  // A record without its values would leave an empty object behind (and an undo step the host
  // never asked for).
  if (!record->payload) return false;
  const bool undoable = withUndo && database_;
  if (undoable) beginModification();
  try {
    if (!database_) throw OdError(eNoDatabase);
    const OdDbObjectId id = database_->getOdDbObjectId(OdDbHandle(record->handle));
    OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id, OdDb::kForRead);
    if (entity.isNull()) throw OdError(eNotThatKindOfClass);
    const OdString key = getDicEntityDataDxfName(record->kind);
    if (key.isEmpty()) throw OdError(eNotApplicable);
    OdDbObjectId dictId = entity->extensionDictionary();
    if (dictId.isNull()) {
      entity->upgradeOpen();
      dictId = entity->createExtensionDictionary();
    }
    OdDbDictionaryPtr dict = openAsOrNull<OdDbDictionary>(dictId, OdDb::kForRead);
    if (dict.isNull()) throw OdError(eNotThatKindOfClass);
    OdDbObjectPtr entry = dict->getAt(key, OdDb::kForWrite);
    if (entry.isNull()) {
      // Kinds whose class is not bound have no dictionary data.
      entry = createDicEntityDataObject(record->kind);
      if (entry.isNull()) throw OdError(eNotApplicable);
      dict->upgradeOpen();
      dict->setAt(key, entry.get());
    }
    auto* data = dynamic_cast<VhDicEntityData*>(entry.get());
    if (!data) throw OdError(eNotThatKindOfClass);
    data->setDicEntityData(*record);
    return true;
  } catch (...) {
    if (undoable) {
      // Only what this call recorded goes: a call that recorded nothing must not take back the
      // host's previous step.
      if (database_->hasUndoMarkSinceStart()) {
        database_->disableUndoRecording(true);
        try {
          database_->undo();
        } catch (...) {
        }
        database_->disableUndoRecording(false);
      }
      reportUndoRedoState();
    }
    return false;
  }
}
