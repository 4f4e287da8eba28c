// The document's drawing: created, read or recovered, prepared, replaced, saved, exported as STL,
// and the clean-up of background files whose level or reference is gone.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "document/document_path.h"
#include "document/drawing_reader.h"
#include "document/vh_base_db_database.h"
#include "document/vh_doc_base.h"
#include "engine/cad_settings_placement.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbAuditInfo.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbSymUtil.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/stl/OdStlExportModule.h"
#include "views/vh_view_base.h"

namespace {
constexpr char16_t kWorkingSelectionKey[] = u"VhDocBase_workingSelectionSet";
constexpr char16_t kMainViewName[] = u"[VhMainWindow]";
constexpr char16_t kBackgroundFolder[] = u"VhBackgrounds";
constexpr char16_t kBackgroundExtension[] = u".bkgr";
constexpr char16_t kLevelMarker[] = u"VHLevel";
constexpr char16_t kReferenceMarker[] = u"_VHRefObj";
constexpr char16_t kBackgroundListKey[] = u"VHBACKGROUNDFILES";
// The drawing file format version the saves write.
constexpr int kDxfPrecision = 16;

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

void renameViewport(const OdDbObjectId& id, const OdString& name) {
  if (id.isNull()) return;
  OdDbViewportTableRecordPtr record = id.safeOpenObject(OdDb::kForWrite);
  record->setName(name);
}

// The leading decimal digits of a text as a 32-bit number; false without any digit.
bool leadingNumber(const std::u16string& text, std::uint64_t& out) {
  std::string digits;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    digits += static_cast<char>(c);
  }
  if (digits.empty()) return false;
  out = static_cast<std::uint32_t>(std::strtoull(digits.c_str(), nullptr, 10));
  return true;
}

bool objectIsLive(OdDbDatabase* db, std::uint64_t handle) {
  const OdDbObjectId id = db->getOdDbObjectId(OdDbHandle(handle));
  if (id.isNull()) return false;
  OdDbObjectPtr object = id.openObject();
  return !object.isNull() && !object->isErased();
}
}  // namespace

bool VhDocBase::closeDatabase() {
  if (!database_) return true;
  cleanupBackgroundFiles();
  database_->removeReactor(this);
  database_.release();
  settingsId_ = OdDbObjectId();
  return true;
}

void VhDocBase::afterDatabaseLoaded() {
  createTextStyle();
  createLinetypes();
  createDimStyle();
  checkLoadedDatabase();
}

void VhDocBase::checkLoadedDatabase() {
  settingsId_ = ensureCadSettings(database_.get());
  if (settingsId_.isNull()) raiseHostError("strVhCadErrDatabaseInitializationFailed");
}

void VhDocBase::createCommandContext() {
  commandContext_.release();
  commandContext_ = ExDbCommandContext::createObject();
  commandContext_->reset(this, database_.get());
  OdRxObjectPtr stored = commandContext_.isNull() ? OdRxObjectPtr()
                                                  : commandContext_->arbitraryData(OdString(kWorkingSelectionKey));
  OdDbSelectionSetPtr selection;
  if (!stored.isNull()) {
    selection = stored;  // another class raises the wrong-class error
  } else if (!commandContext_.isNull()) {
    selection = OdDbSelectionSet::createObject(database_.get());
    commandContext_->setArbitraryData(OdString(kWorkingSelectionKey), selection.get());
  }
  if (commandContext_.isNull() || selection.isNull()) raiseHostError("strVhCadErrCmdContextInitializationFailed");
}

void VhDocBase::readOrRecover(const OdString& path) {
  VhCadEngine::instance().setPendingDatabaseClass(databaseClass());
  bool recovered = false;
  database_ = readOrRecoverDrawing(path, [this] { VhBaseDbDatabase::setPendingDocument(this); }, &recovered);
  // What was recovered is not the file on disk: autosave must not write over the original.
  if (database_ && recovered) recoveredFrom_ = path;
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
  recoveredFrom_ = OdString();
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
  convertLegacyRoofs();
  createCommandContext();
  afterDatabaseLoaded();
  // Drawings saved while a 3D view shared the active viewport keep that record under the 3D
  // view's name, and no view of the plan could attach: the record takes its name back, and the
  // host hears that the drawing was repaired.
  if (restoreActiveViewportName() && recoveredFrom_.isEmpty()) recoveredFrom_ = path;
  // Preparing the drawing is no step of the user's: undo must not take the styles away again.
  database_->clearUndoHistory();
}

bool VhDocBase::restoreActiveViewportName() {
  const OdDbObjectId active = database_->activeViewportId();
  OdDbViewportTableRecordPtr record = openAsOrNull<OdDbViewportTableRecord>(active, OdDb::kForWrite);
  if (record.isNull() || record->getName() == OdDbSymUtil::viewportActiveNameStr()) return false;
  record->setName(OdDbSymUtil::viewportActiveNameStr());
  return true;
}

void VhDocBase::rebindViews() {
  for (VhViewBase* view : views_) {
    view->setDatabase(database_.get());
    const OdDbObjectId viewportId = getViewportForView(view->name());
    OdString errorText;
    if (!view->initDevice(viewportId, errorText, true)) throw OdError(errorText);
    attachViewControls(view);
    view->refresh();
  }
  if (VhViewBase* active = getActiveView()) setEditView(active);
}

void VhDocBase::openDatabase(const OdString& path) {
  // Called from inside a callback or a wait of this document (a frame below the host's own
  // call): the code below still uses the drawing, its context and its views. A waiting request
  // is cancelled so that the command unwinds; the host opens the drawing once its call returns.
  if (frames_ > 1) {
    if (inputRequest_.kind != kAwaitNothing) answerCancel();
    raiseHostError("strVhCadErrDocumentBusy");
  }
  // The drawing the document has now, kept until the new one is bound to every view: an open
  // that fails anywhere leaves the document with its drawing and its views as they were.
  struct Held {
    OdDbDatabasePtr database;
    ExDbCommandContextPtr context;
    OdString folder, fileName, recoveredFrom;
    bool modified;
  } held{database_, commandContext_, folder_, fileName_, recoveredFrom_, modified_};
  rememberDrawingState();
  unbindViews();
  try {
    initDocument(path);
    loadDrawingModel();
    // As after the styles: what made the drawing ready is not the user's to undo.
    database_->clearUndoHistory();
    rebindViews();
  } catch (...) {
    unbindViews();
    // What the failed open made goes (its level managers with it); nothing of it stays bound.
    closeDatabase();
    database_ = held.database;
    commandContext_ = held.context;
    folder_ = held.folder;
    fileName_ = held.fileName;
    recoveredFrom_ = held.recoveredFrom;
    // The document's own state of its drawing is built again as when it was opened, recording
    // nothing the host could undo.
    database_->disableUndoRecording(true);
    try {
      afterDatabaseLoaded();
      loadDrawingModel();
    } catch (...) {
    }
    database_->disableUndoRecording(false);
    restoreDrawingState();
    database_->addReactor(this);
    modified_ = held.modified;
    try {
      rebindViews();
    } catch (...) {
      // Views that cannot show the drawing they showed before show none.
      unbindViews();
    }
    throw;
  }
  finishOpen();
}

void VhDocBase::unbindViews() {
  for (VhViewBase* view : views_) {
    view->detachControls();
    view->setDatabase(nullptr);
  }
  editAids_.refreshGrips();
}

void VhDocBase::finishOpen() {
  resetModifiedState();
  if (recoveredFrom_.isEmpty()) return;
  // The drawing in memory differs from the damaged file: it is unsaved work, and the host is told
  // which drawing was repaired so that it can save it under a name of the user's choice.
  modified_ = true;
  VhCadEngine& engine = VhCadEngine::instance();
  engine.reportHostError(hostText("strVhCadMsgDrawingRecovered") + u": " + recoveredFrom_, nullptr);
  engine.showHostMessageBox(OdString(u"strVhCadMsgDrawingRecovered"), OdString(u"strVhCadMessageBoxTitle"), VH_MB_OK,
                            VH_MB_ICONWARNING);
}

void VhDocBase::setCurrentPath(const OdString& path) {
  const DocumentPath parts = splitDocumentPath(path);
  // A path without a folder leaves nothing autosave could write to.
  folder_ = parts.hasSeparator ? parts.folder : OdString();
  fileName_ = parts.hasSeparator ? parts.fileName : path;
  recoveredFrom_ = OdString();
}

void VhDocBase::saveDB(const OdString& path) {
  if (!database_) raiseHostError("strVhCadErrInvalidDatabase");
  QuietDatabase quiet(database_.get(), this);
  // Views other than the plan view keep their camera in a viewport record named after them in
  // the file; in memory every record in use keeps the active-viewport name, also when the
  // write fails.
  OdDbObjectIdArray renamed;
  struct RenameBack {
    OdDbObjectIdArray& ids;
    ~RenameBack() {
      for (const OdDbObjectId& id : ids) {
        try {
          renameViewport(id, OdDbSymUtil::viewportActiveNameStr());
        } catch (...) {
          // The write already has its outcome; a record left under its view's name is still
          // found again when the view is attached.
        }
      }
    }
  } renameBack{renamed};
  for (VhViewBase* view : views_) {
    if (view->name() == OdString(kMainViewName) || view->viewportId().isNull()) continue;
    if (view->viewportId() == database_->activeViewportId()) continue;
    view->syncViewportFromGsView();
    renameViewport(view->viewportId(), view->name());
    renamed.push_back(view->viewportId());
  }
  database_->closeInput();
  // Written beside the target and renamed over it once complete: a failed save keeps the
  // previous file.
  database_->writeFile(path, OdDb::kDwg, OdDb::kDHL_1032, false, kDxfPrecision);
}

void VhDocBase::exportSTL(const OdString& path) {
  if (!database_) raiseHostError("strVhCadErrInvalidDatabase");
  OdRxModulePtr module = odrxDynamicLinker()->loadModule(OdString(kOdStlExportModuleName), true);
  auto* exporter = dynamic_cast<OdStlExportModule*>(module.get());
  // Without the export module there is nothing to write with; no file is created.
  if (exporter == nullptr) throw OdError(eNotApplicable, OdString(u"The STL export module is not available"));
  // A new file beside the target, put in its place by the module once it is complete.
  OdStreamBufPtr stream =
      VhCadEngine::instance().createFile(path, Oda::kFileWrite, Oda::kShareDenyNo, Oda::kCreateAlways);
  OdDbBlockTableRecordPtr modelSpace = database_->getModelSpaceId().safeOpenObject();
  // An empty drawing keeps the empty box, whose diagonal still gives a positive deviation.
  OdGeExtents3d extents;
  modelSpace->getGeomExtents(extents);
  const double diagonal = extents.diagonal().length();
  constexpr double kDeviationPerDiagonal = 1.0 / 100.0;
  // Binary output, with normals from the vertex order.
  const OdResult result = exporter->exportStl(database_.get(), modelSpace.get(), stream.get(), false,
                                              diagonal * kDeviationPerDiagonal, true);
  // A refusal is reported like every other failure, not as a bare false.
  if (result != eOk) throw OdError(result);
}

namespace {
// The list of the background files the drawing made, kept in the engine dictionary: one empty
// dictionary per file, under the file's name.
OdDbDictionaryPtr backgroundList(OdDbDatabase* db, OdDb::OpenMode mode, bool create) {
  OdDbDictionaryPtr named = openAsOrNull<OdDbDictionary>(db->getNamedObjectsDictionaryId(), OdDb::kForRead);
  if (named.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr engine =
      OdDbDictionary::cast(named->getAt(OdString(kVhEngineDictionaryName), OdDb::kForWrite).get());
  if (engine.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr list = OdDbDictionary::cast(engine->getAt(OdString(kBackgroundListKey), mode).get());
  if (list.isNull() && create) {
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    engine->setAt(OdString(kBackgroundListKey), made.get());
    list = made;
  }
  return list;
}
}  // namespace

void VhDocBase::registerBackgroundFile(const OdString& fileName) {
  if (!database_) raiseHostError("strVhCadErrInvalidDatabase");
  OdDbDictionaryPtr list = backgroundList(database_.get(), OdDb::kForWrite, true);
  if (list.isNull()) raiseHostError("strVhCadErrDatabaseInitializationFailed");
  if (!list->has(fileName)) {
    OdDbDictionaryPtr entry = OdDbDictionary::createObject();
    list->setAt(fileName, entry.get());
  }
}

OdStringArray VhDocBase::backgroundFiles() const {
  OdStringArray names;
  if (!database_) return names;
  OdDbDictionaryPtr list = backgroundList(database_.get(), OdDb::kForRead, false);
  if (list.isNull()) return names;
  for (const auto& entry : list->entries()) names.push_back(entry.first);
  return names;
}

void VhDocBase::cleanupBackgroundFiles() {
  if (folder_.isEmpty() || !database_) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::path(joinDocumentPath(folder_, OdString(kBackgroundFolder)).str());
  if (!fs::is_directory(dir, ec)) return;
  try {
    // Other drawings of the folder keep their backgrounds there too: only the files this drawing
    // made are looked at.
    for (const OdString& listed : backgroundFiles()) {
      const std::u16string name = listed.str();
      if (name.find(u'/') != std::u16string::npos || name.find(u'\\') != std::u16string::npos) continue;
      const fs::path file = dir / fs::path(name);
      if (!fs::is_regular_file(file, ec)) continue;
      if (file.extension().u16string() != kBackgroundExtension) continue;
      const std::size_t l = name.find(kLevelMarker);
      const std::size_t r = name.find(kReferenceMarker);
      const std::size_t e = name.find(kBackgroundExtension);
      constexpr std::size_t kLevelMarkerLength = 7;
      constexpr std::size_t kReferenceMarkerLength = 9;
      if (l == std::u16string::npos || r == std::u16string::npos || e == std::u16string::npos) continue;
      if (!(l + kLevelMarkerLength < r && r + kReferenceMarkerLength < e)) continue;
      std::uint64_t level = 0, reference = 0;
      const bool readable = leadingNumber(name.substr(l + kLevelMarkerLength), level) &&
                            leadingNumber(name.substr(r + kReferenceMarkerLength), reference);
      if (!readable || !objectIsLive(database_.get(), level) || !objectIsLive(database_.get(), reference))
        fs::remove(file, ec);
    }
  } catch (...) {
    // The clean-up is a courtesy: a scan that fails ends quietly and loses nothing.
  }
}
