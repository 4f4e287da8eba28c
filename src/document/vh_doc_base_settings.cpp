// Undo and redo, edited element records from the host, the CAD settings record and the north
// azimuth of the document.
#include <cstdlib>

#include "document/vh_doc_base.h"
#include "elements/vh_settable_entity.h"
#include "engine/entity_data.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdEdUserIO.h"
#include "views/vh_view_base.h"

namespace {
constexpr std::int32_t kModifyBegins = 1;
constexpr std::int32_t kModifyEnds = 2;
}  // namespace

template <class Step>
void VhDocBase::undoOrRedo(Step step) {
  if (!database_) return;
  try {
    // A command that runs or waits for input holds its objects and its undo record: undo now
    // would rewrite what it works on under it.
    if (isCommandRunning()) throw OdError(eUndoOperationNotAllowed, "Undo and redo wait until the running command ends");
    beforeUndoRedo();
    step(*database_);
    afterUndoRedo();
  } catch (const OdError& error) {
    const OdString text = OdString(u"Error: ") + error.description();
    if (!commandContext_.isNull())
      commandContext_->userIO()->putString(text);
    else
      putString(text);
  }
  updateAllViews();
  reportDocumentChanged();
  reportUndoRedoState();
  autoSave();
}

void VhDocBase::undo() {
  undoOrRedo([](OdDbDatabase& db) { db.undo(); });
}

void VhDocBase::redo() {
  undoOrRedo([](OdDbDatabase& db) { db.redo(); });
}

void VhDocBase::modifyEntity(vhEntityData* first, std::int32_t flags) {
  if (!first) return;
  // The host hands the chain over: it is freed whatever happens here.
  struct FreeChain {
    vhEntityData* head;
    ~FreeChain() { freeEntityDataList(head); }
  } freeChain{first};
  if (flags & kModifyBegins) beginModification();
  if (database_) {
    const OdDbObjectId id = database_->getOdDbObjectId(OdDbHandle(first->handle));
    // Entities that take host records apply the record themselves; others stay as they are.
    OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.openObject(OdDb::kForWrite);
    if (OdDbEntityPtr entity = OdDbEntity::cast(object.get()); !entity.isNull())
      if (auto* settable = dynamic_cast<VhSettableEntity*>(entity.get())) settable->setFromHostRecord(first);
  }
  if (flags & kModifyEnds) commandFinished(first, false);
}

bool VhDocBase::loadCadSettings(const vhCadSettingsData& record) {
  setDimStyleUnit(record.unit);
  if (!settingsId_.isNull()) {
    VhCadSettingsPtr settings = settingsId_.safeOpenObject(OdDb::kForWrite);
    settings->setOSnapOn(record.oSnapOn != 0);
    settings->setOSnapModes(record.oSnapModes);
    settings->setOSnapModes2(record.oSnapModes2);
    settings->setSnapAperture(static_cast<OdInt8>(record.snapAperture));
  }
  editAids_.setWallAdvancedSnapOn(record.oTrackOn);
  editAids_.setOrthoOn(record.orthoOn);
  if (VhViewBase* active = activeView_) active->setBackColor(static_cast<std::uint32_t>(record.backgroundColor));
  if (VhViewBase* view3d = findView3d()) view3d->setBackColor(static_cast<std::uint32_t>(record.background3dColor));
  updateDimStyle(static_cast<std::uint32_t>(record.backgroundColor));
  if (database_) database_->setLWDISPLAY(record.lineweightDisplay != 0);
  updateAllViews();
  return true;
}

bool VhDocBase::loadDefaultCadSettings(const vhCadSettingsData& record) {
  if (settingsId_.isNull()) return true;
  {
    VhCadSettingsPtr settings = settingsId_.safeOpenObject();
    // A drawing that carries its own view settings keeps them.
    if (settings->numViewSettings() > 0) return true;
  }
  return loadCadSettings(record);
}

vhCadSettingsData* VhDocBase::getCadSettings() {
  if (settingsId_.isNull()) return nullptr;
  VhCadSettingsPtr settings = settingsId_.safeOpenObject();
  auto* record = static_cast<vhCadSettingsData*>(std::calloc(1, sizeof(vhCadSettingsData)));
  if (!record) return nullptr;
  record->unit = static_cast<std::uint8_t>(settings->dimensionUnit());
  // Without an edit view the frequency reads -1.
  record->gridMajorFrequency = -1;
  if (const VhViewBase* view = editView()) {
    record->gridOn = view->getGridMode() ? 1 : 0;
    const OdGeVector2d grid = view->getGridUnit();
    record->gridSpacing[0] = grid.x;
    record->gridSpacing[1] = grid.y;
    record->gridMajorFrequency = static_cast<std::int16_t>(view->getGridMajorFrequency());
    record->gridMajorColor = static_cast<std::int32_t>(view->getGridMajorColor());
    record->gridMinorColor = static_cast<std::int32_t>(view->getGridMinorColor());
    record->snapOn = view->getSnapMode() ? 1 : 0;
    const OdGeVector2d snap = view->getSnapUnit();
    record->snapSpacing[0] = snap.x;
    record->snapSpacing[1] = snap.y;
  }
  if (const VhViewBase* active = activeView_) record->backgroundColor = static_cast<std::int32_t>(active->getBackColor());
  if (const VhViewBase* view3d = findView3d()) {
    record->grid3dOn = view3d->getGridMode() ? 1 : 0;
    const OdGeVector2d grid = view3d->getGridUnit();
    record->grid3dSpacing[0] = grid.x;
    record->grid3dSpacing[1] = grid.y;
    record->grid3dMajorFrequency = static_cast<std::int16_t>(view3d->getGridMajorFrequency());
    record->grid3dMajorColor = static_cast<std::int32_t>(view3d->getGridMajorColor());
    record->grid3dMinorColor = static_cast<std::int32_t>(view3d->getGridMinorColor());
    record->background3dColor = static_cast<std::int32_t>(view3d->getBackColor());
  }
  record->oSnapOn = settings->isOSnapOn() ? 1 : 0;
  record->oSnapModes = settings->oSnapModes();
  record->oSnapModes2 = settings->oSnapModes2();
  record->snapAperture = static_cast<std::uint8_t>(settings->snapAperture());
  record->oTrackOn = settings->isOTrackOn() ? 1 : 0;
  record->orthoOn = settings->isOrthoOn() ? 1 : 0;
  record->lineweightDisplay = database_ && database_->getLWDISPLAY() ? 1 : 0;
  return record;
}

void VhDocBase::setAzimuth(double radians) {
  if (settingsId_.isNull()) return;
  {
    VhCadSettingsPtr settings = settingsId_.safeOpenObject(OdDb::kForWrite);
    settings->setNorthAzimuth(radians);
  }
  settingsChanged();
  updateAllViews();
}

OdGeVector2d VhDocBase::getNorthDirection() const {
  OdGeVector2d north = OdGeVector2d::kYAxis;
  if (settingsId_.isNull()) return north;
  OdDbObjectPtr object = settingsId_.openObject();
  VhCadSettingsPtr settings = VhCadSettings::cast(object.get());
  if (!settings.isNull()) north.rotateBy(settings->northAzimuth());
  return north;
}
