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
  deleteRetiredViews();
  commandContext_.release();
  if (database_) {
    cleanupBackgroundFiles();
    database_->removeReactor(this);
    database_.release();
  }
  VhCadEngine::instance().unregisterDocument(this);
}

void VhDocBase::destroy(VhDocBase* doc) {
  if (doc == nullptr) return;
  VhCadEngine& engine = VhCadEngine::instance();
  if (doc->frames_ == 0) {
    delete doc;
    engine.documentDeleted(doc);
    return;
  }
  if (doc->closing_) return;
  doc->closing_ = true;
  // Nothing reaches the host from a document it has destroyed.
  doc->callbacks_ = DocumentCallbacks{};
  if (doc->inputRequest_.kind != kAwaitNothing) doc->answerCancel();
  for (VhViewBase* view : doc->views_) engine.unregisterView(view);
  engine.retireDocument(doc);
}

void VhDocBase::releaseAfterHostCall() {
  if (--frames_ > 0) return;
  deleteRetiredViews();
  if (!closing_) return;
  // The last use of the document: nothing below touches it.
  VhDocBase* doc = this;
  delete doc;
  VhCadEngine::instance().documentDeleted(doc);
}

void VhDocBase::deleteRetiredViews() {
  while (!retiredViews_.isEmpty()) {
    VhViewBase* view = retiredViews_.last();
    retiredViews_.removeLast();
    delete view;
  }
}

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

void VhDocBase::tellViews(const OdDbObject* pObject) {
  // No host callback runs from here, so the list cannot change under the walk.
  for (VhViewBase* view : views_) view->drawingChanged(pObject);
}

void VhDocBase::objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) {
  (void)pDb;
  tellViews(pObject);
}

void VhDocBase::objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) {
  (void)pDb;
  tellViews(pObject);
  // An undone creation takes the object out of the drawing: the storeys' models hear of it as of
  // an erase (and of its redo as of an unerase).
  noteChange(pObject);
}

void VhDocBase::objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) {
  (void)pDb;
  tellViews(pObject);
  noteChange(pObject);
}

void VhDocBase::objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) {
  (void)pDb;
  tellViews(pObject);
  // The host repaints its layer list for every layer change, filtered or not.
  if (pObject && pObject->isKindOf(OdDbLayerTableRecord::desc()) && callbacks_.layerModified)
    callbacks_.layerModified();
  noteChange(pObject);
}

void VhDocBase::objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased) {
  (void)pDb, (void)erased;
  tellViews(pObject);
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
  // What changed while the document was not listening reached no view's graphics model.
  for (VhViewBase* view : views_)
    if (OdGsModel* model = view->gsModel()) model->invalidate(OdGsModel::kInvalidateAll);
}

// --- the list of views

VhViewBase* VhDocBase::getActiveView() const {
  if (activeView_) return activeView_;
  return views_.isEmpty() ? nullptr : views_.first();
}

template <class Visit>
void VhDocBase::forEachView(Visit&& visit) {
  // The host's redraw callback may destroy views (or the document): the walk goes over a copy
  // and skips every view that has left the list meanwhile.
  const OdArray<VhViewBase*> snapshot = views_;
  for (VhViewBase* view : snapshot) {
    if (closing_) return;
    if (views_.contains(view)) visit(*view);
  }
}

void VhDocBase::refreshViews() {
  forEachView([](VhViewBase& view) { view.refresh(); });
}

void VhDocBase::updateAllViews() {
  forEachView([](VhViewBase& view) {
    // A command may have moved the record a view shows (a zoom, a pan): the view takes it up now,
    // so that what the host is asked to redraw and where its mouse points are the new view.
    try {
      view.syncGsViewFromViewport();
    } catch (const OdError&) {
      // A record that cannot be read now is taken up at the view's next refresh.
    }
    view.invalidate();
    view.requestRedraw();
  });
}

void VhDocBase::regenAllViews() {
  forEachView([](VhViewBase& view) {
    view.invalidate();
    if (OdGsModel* model = view.gsModel()) model->invalidate(OdGsModel::kInvalidateAll);
    view.requestRedraw();
  });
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
