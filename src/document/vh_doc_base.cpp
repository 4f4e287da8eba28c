#include "document/vh_doc_base.h"

#include <ctime>

#include "document/document_path.h"
#include "document/vh_base_db_database.h"
#include "engine/cad_settings_placement.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbAuditInfo.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ed/OdEdCancel.h"

namespace {
std::int64_t calendarNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Recovery of a damaged drawing keeps what is sound and says nothing about the rest.
class VhAuditInfo : public OdDbAuditInfo {
public:
  void printInfo(const OdString&) override {}
  void printError(const OdString&, const OdString&, const OdString&, const OdString&) override {}
};

// Takes the document off its database's reactors and undo recording for a scope (a save must
// neither mark the drawing modified nor record undo).
class QuietDatabase {
public:
  QuietDatabase(OdDbDatabase* pDb, OdDbDatabaseReactor* reactor) : pDb_(pDb), reactor_(reactor) {
    pDb_->removeReactor(reactor_);
    pDb_->disableUndoRecording(true);
  }
  ~QuietDatabase() {
    pDb_->disableUndoRecording(false);
    pDb_->addReactor(reactor_);
  }
  QuietDatabase(const QuietDatabase&) = delete;
  QuietDatabase& operator=(const QuietDatabase&) = delete;

private:
  OdDbDatabase* pDb_;
  OdDbDatabaseReactor* reactor_;
};

// The installation of the destroyer happens when the library loads, so the engine's final
// shut-down can destroy what the host left open.
[[maybe_unused]] const bool kDestroyerInstalled = [] {
  VhCadEngine::instance().setDocumentDestroyers(&VhDocBase::destroy, nullptr);
  return true;
}();
}  // namespace

VhDocBase::VhDocBase() : lastSaveTime_(calendarNow()) {}

VhDocBase::~VhDocBase() {
  if (database_) {
    database_->removeReactor(this);
    database_.release();
  }
  VhCadEngine::instance().unregisterDocument(this);
}

void VhDocBase::destroy(VhDocBase* doc) { delete doc; }

OdString VhDocBase::getString(const OdString& prompt, int options, OdEdInputTracker* pTracker) {
  // Interactive input arrives through the views; without one pending, there is nobody to answer.
  (void)options, (void)pTracker;
  putString(prompt);
  throw OdEdCancel();
}

void VhDocBase::putString(const OdString& text) {
  currentPrompt_ = text;
  if (callbacks_.promptChanged) callbacks_.promptChanged(currentPrompt_.c_str());
}

OdRxClass* VhDocBase::databaseClass() const { return VhBaseDbDatabase::desc(); }

void VhDocBase::reportUndoRedoState() const {
  if (database_ && callbacks_.undoRedoState)
    callbacks_.undoRedoState(database_->hasUndo(), database_->hasRedo());
}

void VhDocBase::beginModification() {
  if (!database_) return;
  database_->startUndoRecord();
  reportUndoRedoState();
}

void VhDocBase::commandFinished(bool quiet) {
  reportUndoRedoState();
  if (!quiet && callbacks_.documentChanged) callbacks_.documentChanged();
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
  lastSaveTime_ = calendarNow();
  modified_ = false;
}

bool VhDocBase::closeDatabase() {
  if (!database_) return true;
  database_->removeReactor(this);
  database_.release();
  settingsId_ = OdDbObjectId();
  return true;
}

void VhDocBase::afterDatabaseLoaded() {
  settingsId_ = ensureCadSettings(database_.get());
  if (settingsId_.isNull()) raiseHostError("strVhCadErrDatabaseInitializationFailed");
}

void VhDocBase::readOrRecover(const OdString& path) {
  VhCadEngine& engine = VhCadEngine::instance();
  engine.setPendingDatabaseClass(databaseClass());
  VhBaseDbDatabase::setPendingDocument(this);
  try {
    database_ = engine.readFile(path, true, false, Oda::kShareDenyNo, OdString());
  } catch (const OdError&) {
    // A drawing the reader refuses goes to the recovery below.
    database_.release();
  }
  if (!database_) {
    VhBaseDbDatabase::setPendingDocument(this);
    OdStreamBufPtr stream = engine.createFile(path, Oda::kFileRead, Oda::kShareDenyNo, Oda::kOpenExisting);
    VhAuditInfo audit;
    try {
      database_ = engine.recoverFile(stream.get(), &audit, OdString());
    } catch (const OdError&) {
      database_.release();
    }
  }
  VhBaseDbDatabase::setPendingDocument(nullptr);
  if (!database_) raiseHostError("strVhCadErrDatabaseLoadingFailed");
}

void VhDocBase::initDocument(const OdString& path) {
  const DocumentPath parts = splitDocumentPath(path);
  if (parts.hasSeparator) {
    folder_ = parts.folder;
    fileName_ = parts.fileName;
  }
  if (!closeDatabase()) raiseHostError("strVhCadErrDatabaseResetFailed");
  VhCadEngine& engine = VhCadEngine::instance();
  if (path.isEmpty() || !engine.accessFile(path, Oda::kFileRead)) {
    engine.setPendingDatabaseClass(databaseClass());
    VhBaseDbDatabase::setPendingDocument(this);
    database_ = engine.createDatabase(true, OdDb::kMetric);
    VhBaseDbDatabase::setPendingDocument(nullptr);
    if (!database_) raiseHostError("strVhCadErrDatabaseCreationFailed");
  } else {
    readOrRecover(path);
  }
  afterDatabaseLoaded();
}

bool VhDocBase::openDatabase(const OdString& path, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("vhOpenDB: ", errorBuffer).run(false, [&] {
    initDocument(path);
    resetModifiedState();
    return true;
  });
}

bool VhDocBase::saveDB(const OdString& path, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("saveDB: ", errorBuffer).run(false, [&] {
    if (!database_) raiseHostError("strVhCadErrInvalidDatabase");
    QuietDatabase quiet(database_.get(), this);
    database_->closeInput();
    // Written beside the target and renamed over it once complete: a failed save keeps the
    // previous file.
    database_->writeFile(path, OdDb::kDwg, OdDb::kDHL_1032, false, 16);
    return true;
  });
}
