// The host's erasers: everything of one layer on one storey, and the legends of the current
// storey, each made the working selection and erased by the erase command (one undo step, the
// command's callbacks).
#include "document/vh_arch_doc.h"
#include "elements/vh_selectable_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "input/vh_edit_aids.h"
#include "views/legends/legend_entities.h"
#include "input/ex_db_command_context.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ed/OdDbSelectionSet.h"

namespace {

constexpr char16_t kEraseCommand[] = u"VhErase";

OdDbObjectId idOf(OdDbDatabase* db, std::uint64_t handle) {
  return handle != 0 ? db->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
}

}  // namespace

void VhArchDoc::eraseAsWorkingSelection(OdDbSelectionSet* selection) {
  setWorkingSelectionSet(commandContext(), selection);
  runCommand(OdString(kEraseCommand));
}

void VhArchDoc::deleteLayerEntities(std::uint64_t layerHandle, std::uint64_t levelHandle) {
  OdDbDatabase* db = database();
  if (!db) raiseHostError("strVhCadErrInvalidDatabase");
  const OdDbObjectId layer = idOf(db, layerHandle);
  if (layer.isNull()) raiseHostError("strVhCadErrInvalidLayerId");
  OdDbObjectId level = idOf(db, levelHandle);
  if (level.isNull()) level = levels_.currentLevelId();
  if (level.isNull()) raiseHostError("strVhCadErrInvalidLevelId");
  OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(db);
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (!space.isNull())
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(it->objectId());
      if (entity.isNull() || entity->isAProxy() || entity->layerId() != layer) continue;
      // A storey's element only on its storey; anything else on the layer wherever it is.
      const auto* element = dynamic_cast<const VhSelectableObj*>(entity.get());
      if (element && element->levelId() != level) continue;
      selection->append(it->objectId());
    }
  eraseAsWorkingSelection(selection.get());
}

void VhArchDoc::deleteLayoutEntities() {
  OdDbDatabase* db = database();
  if (!db) raiseHostError("strVhCadErrInvalidDatabase");
  if (levels_.currentLevelId().isNull()) raiseHostError("strVhCadErrInvalidLevelId");
  // The label and table legends of the current storey, on whatever layer they stand.
  const OdDbObjectId level = levels_.currentLevelId();
  OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(db);
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (!space.isNull())
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      OdDbObjectPtr object = it->objectId().openObject();
      if (VhLabelLegendObjPtr label = VhLabelLegendObj::cast(object.get()); !label.isNull() && label->levelId() == level)
        selection->append(it->objectId());
      else if (VhTableLegendObjPtr table = VhTableLegendObj::cast(object.get()); !table.isNull() && table->levelId() == level)
        selection->append(it->objectId());
    }
  space.release();
  eraseAsWorkingSelection(selection.get());
}
