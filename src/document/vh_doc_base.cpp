#include "document/vh_doc_base.h"

#include <ctime>

#include "document/vh_base_db_database.h"
#include "document/vh_simple_document.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_data_list.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/gs/OdGsModel.h"
#include "views/vh_view_base.h"

namespace {
constexpr char16_t kView3dName[] = u"[Vh3D]";
}  // namespace

VhDocBase::VhDocBase() : lastSaveTime_(now()) {}

VhDocBase::~VhDocBase() {
  if (!views_.isEmpty()) editAids_.refreshGrips();
  while (!views_.isEmpty()) {
    VhViewBase* last = views_.last();
    try {
      destroyView(last);
    } catch (...) {
      // A view whose viewport record cannot be renamed back is still let go of.
    }
    if (!views_.isEmpty() && views_.last() == last) views_.removeLast();
  }
  commandContext_.release();
  if (database_) {
    cleanupBackgroundFiles();
    database_->removeReactor(this);
    database_.release();
  }
  VhCadEngine::instance().unregisterDocument(this);
}

void VhDocBase::destroy(VhDocBase* doc) { delete doc; }

std::int64_t VhDocBase::now() const {
  return clock_ ? clock_() : static_cast<std::int64_t>(std::time(nullptr));
}

void VhDocBase::putString(const OdString& text) {
  currentPrompt_ = text;
  if (callbacks_.promptChanged) callbacks_.promptChanged(currentPrompt_.c_str());
}

OdRxClass* VhDocBase::databaseClass() const { return VhBaseDbDatabase::desc(); }

void VhDocBase::initDB(std::uint64_t, std::uint64_t, std::uint64_t) {}
void VhDocBase::getErrorEntitiesData(VhEntityDataList&) {}
void VhDocBase::setLayerColorVariant(std::int8_t) {}
void VhDocBase::onCommandStart(const OdString&) {}
void VhDocBase::onCommandEnd(const OdString&, OdRxObject*) {}
void VhDocBase::attachViewControls(VhViewBase*) {}
void VhDocBase::fillLayerDefaultColors(const OdDbLayerTableRecord*, vhLayerData*) {}

OdResult VhDocBase::getExtents(OdGeExtents3d& extents) {
  if (!database_) return eInvalidExtents;
  OdDbObjectPtr object = database_->getModelSpaceId().openObject();
  if (object.isNull()) return eInvalidExtents;
  OdDbBlockTableRecordPtr space = object;  // another class raises the wrong-class error
  return space->getGeomExtents(extents);
}

void VhDocBase::reportUndoRedoState() const {
  if (database_ && callbacks_.undoRedoState)
    callbacks_.undoRedoState(database_->hasUndo(), database_->hasRedo());
}

void VhDocBase::reportDocumentChanged() const {
  if (callbacks_.documentChanged) callbacks_.documentChanged();
}

void VhDocBase::beginModification() {
  if (!database_) return;
  database_->startUndoRecord();
  reportUndoRedoState();
}

void VhDocBase::commandFinished(vhEntityData* record, bool quiet) {
  (void)record;
  autoSave();
  updateAllViews();
  reportUndoRedoState();
  if (!quiet) reportDocumentChanged();
}

bool VhDocBase::ignoreNotification(const OdDbDatabase* pDb, const OdDbObject* pObject) const {
  (void)pDb;
  return pObject && pObject->isNotifyEnabled();
}

void VhDocBase::noteChange(const OdDbObject* pObject) {
  if (ignoreNotification(database_.get(), pObject)) return;
  if (pObject && pObject->isKindOf(OdDbEntity::desc())) {
    const OdDbObjectId id = pObject->objectId();
    if (!changedEntityIds_.contains(id)) changedEntityIds_.push_back(id);
  }
  modified_ = true;
}

void VhDocBase::objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) {
  (void)pDb;
  // The host repaints its layer list for every layer change, filtered or not.
  if (pObject && pObject->isKindOf(OdDbLayerTableRecord::desc()) && callbacks_.layerModified)
    callbacks_.layerModified();
  noteChange(pObject);
}

void VhDocBase::objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased) {
  (void)pDb, (void)erased;
  noteChange(pObject);
}

void VhDocBase::headerSysVarChanged(const OdDbDatabase* pDb, const OdString& name) {
  (void)pDb, (void)name;
  modified_ = true;
}

void VhDocBase::resetModifiedState() {
  if (database_) database_->addReactor(this);
  lastSaveTime_ = now();
  modified_ = false;
}

void VhDocBase::detachDatabaseReactor() {
  if (database_) database_->removeReactor(this);
}

void VhDocBase::attachDatabaseReactor(bool setModified) {
  if (!database_) return;
  // Never twice: the reactor list counts each attachment.
  database_->removeReactor(this);
  database_->addReactor(this);
  if (setModified) modified_ = true;
}

// --- the list of views

VhViewBase* VhDocBase::getActiveView() const {
  if (activeView_) return activeView_;
  return views_.isEmpty() ? nullptr : views_.first();
}

void VhDocBase::refreshViews() {
  for (VhViewBase* view : views_) view->refresh();
}

void VhDocBase::updateAllViews() {
  for (VhViewBase* view : views_) {
    view->invalidate();
    view->requestRedraw();
  }
}

void VhDocBase::regenAllViews() {
  for (VhViewBase* view : views_) {
    view->invalidate();
    if (OdGsModel* model = view->gsModel()) model->invalidate(OdGsModel::kInvalidateAll);
    view->requestRedraw();
  }
}

VhViewBase* VhDocBase::findView3d() const {
  for (VhViewBase* view : views_)
    if (view->name() == OdString(kView3dName)) return view;
  return nullptr;
}

bool VhDocBase::isViewport3d(const OdDbObjectId& viewportId) const {
  for (VhViewBase* view : views_)
    if (view->viewportId() == viewportId) return view->is3d();
  return true;
}

void VhDocBase::selectSimilar(const std::function<bool(const OdDbEntity*)>& predicate) {
  if (!database_) return;
  OdDbObjectIdArray ids;
  OdDbBlockTableRecordPtr space = database_->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (!entity.isNull() && predicate(entity.get())) ids.push_back(it->objectId());
  }
  if (OdDbCommandContext* context = editAids_.commandContext()) {
    OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(context->database());
    for (const OdDbObjectId& id : ids) selection->append(id);
    editAids_.setWorkingSelection(selection.get());
  }
  updateAllViews();
  reportDocumentChanged();
}
