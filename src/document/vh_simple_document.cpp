/*
 * Opens or creates a drawing for preview, saves it and hands out views on it. Creation passes the
 * document to its database through a pending slot and then registers the finished document with
 * the engine; destruction goes through views, registration and database in that order. The entry
 * points that take an errorBuffer run their failures through an ExportGuard.
 */
#include "document/vh_simple_document.h"

#include <memory>
#include <vector>

#include "document/drawing_reader.h"
#include "document/vh_simple_database.h"
#include "document/vh_simple_view.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "od/ed/OdEdCancel.h"

namespace {
constexpr int kDxfPrecision = 16;

[[noreturn]] void fail(const char* text) { throw OdError(OdString(text)); }

// Runs work with any failure other than a platform error told as the preview's fixed text.
template <class Work>
auto withFixedUndefinedText(const char* text, Work&& work) {
  try {
    return work();
  } catch (const OdError&) {
    throw;
  } catch (...) {
    fail(text);
  }
}
}  // namespace

VhSimpleDocument::VhSimpleDocument() = default;

VhSimpleDocument::~VhSimpleDocument() {
  // With destroying_ set, forgetView leaves the set alone when the view destructors call back. The
  // loop runs over a copy of the set.
  destroying_ = true;
  const std::vector<VhSimpleView*> views(views_.begin(), views_.end());
  for (VhSimpleView* view : views) delete view;
  views_.clear();
  VhCadEngine::instance().unregisterSimpleDocument(this);
  database_.release();
}

OdString VhSimpleDocument::getString(const OdString&, int, OdEdInputTracker*) { return OdString(); }
void VhSimpleDocument::putString(const OdString&) {}
OdGePoint3d VhSimpleDocument::getPoint(const OdString&, int, OdEdPointTracker*) { throw OdEdOtherInput(OdString()); }

OdRxClass* VhSimpleDocument::databaseClass() const { return VhSimpleDatabase::desc(); }

VhSimpleDocument* VhSimpleDocument::vhCreateDocument(const OdString& path, vhChar* errorBuffer) {
  const ExportGuard guard = ExportGuard::withPrefix("VhSimpleDocument::vhCreateDocument: ", errorBuffer);
  try {
    VhCadEngine& engine = VhCadEngine::instance();
    if (!engine.isInitialized()) fail("VhCadEngine not initialized!");
    // The unique_ptr owns the document until release(), so a failure below destroys it. Its
    // destructor then unregisters a document that was never registered.
    auto doc = std::make_unique<VhSimpleDocument>();
    doc->vhInitDocument(path);
    engine.registerSimpleDocument(doc.get());
    return doc.release();
  } catch (const OdError& error) {
    return guard.run(static_cast<VhSimpleDocument*>(nullptr), [&]() -> VhSimpleDocument* { throw error; });
  } catch (...) {
    return guard.run(static_cast<VhSimpleDocument*>(nullptr),
                     []() -> VhSimpleDocument* { throw OdError(OdString("undefined error!")); });
  }
}

void VhSimpleDocument::vhInitDocument(const OdString& path) {
  VhCadEngine& engine = VhCadEngine::instance();
  VhSimpleDatabase::setPendingDocument(this);
  engine.setPendingDatabaseClass(databaseClass());
  // Empties both pending values on every way out, also by exception, so that a database made later
  // for another purpose does not pick up this document.
  struct ClearPending {
    ~ClearPending() {
      VhSimpleDatabase::setPendingDocument(nullptr);
      VhCadEngine::instance().setPendingDatabaseClass(nullptr);
    }
  } clearPending;
  // A path that accessFile refuses for reading leads to a new metric drawing, not to an error.
  if (path.isEmpty() || !engine.accessFile(path, Oda::kFileRead)) {
    database_ = engine.createDatabase(true, OdDb::kMetric);
    if (!database_) fail("Failed to create database!");
    return;
  }
  // Each database constructed empties the pending slot, so the reader gets a callback that can
  // fill it again for a further attempt.
  database_ = readOrRecoverDrawing(path, [this] { VhSimpleDatabase::setPendingDocument(this); });
  if (!database_) throw OdError(OdString("Failed to recover file: ") + path);
}

bool VhSimpleDocument::vhSave(const OdString& path, OdDb::SaveType type, OdDb::DwgVersion version,
                              vhChar* errorBuffer) {
  return ExportGuard::withPrefix("VhSimpleDocument::vhSave: ", errorBuffer).run(false, [&] {
   return withFixedUndefinedText("Undefined error!", [&] {
    if (!database_) fail("Invalid database!");
    database_->disableUndoRecording(true);
    // Turns undo recording back on also when closeInput or writeFile throws.
    struct EnableUndo {
      OdDbDatabase* db;
      ~EnableUndo() { db->disableUndoRecording(false); }
    } enableUndo{database_.get()};
    // Finishes reading the source file and lets go of it, which matters when the save goes to the
    // same path.
    database_->closeInput();
    // Written beside the target and renamed over it once complete.
    database_->writeFile(path, type, version, false, kDxfPrecision);
    return true;
   });
  });
}

VhSimpleView* VhSimpleDocument::vhCreateView(const vhPreviewViewData& record, const vhPreviewRect* rect,
                                             vhChar* errorBuffer) {
  return ExportGuard::withPrefix("VhSimpleDocument::vhCreateView: ", errorBuffer).run(static_cast<VhSimpleView*>(nullptr), [&] {
    return withFixedUndefinedText("Undefined error!", [&] {
      auto view = std::make_unique<VhSimpleView>(this, record, rect);
      views_.insert(view.get());
      return view.release();
    });
  });
}

void VhSimpleDocument::forgetView(VhSimpleView* view) {
  if (!destroying_) views_.erase(view);
}

// Compares addresses only, so a pointer to a view already deleted can be tested without being
// dereferenced.
bool VhSimpleDocument::holdsView(const void* view) const {
  for (VhSimpleView* v : views_)
    if (v == view) return true;
  return false;
}
