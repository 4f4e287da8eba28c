/*
 * Runs an import in two phases and turns an exception in either into a status and a host text. The
 * first phase loads and prepares the model; only when it succeeds does the second replace the
 * output file, build the drawing, merge an earlier one and write the outcome. Both phases share
 * one Failure, which the end of the call copies into the result and reports to the host. A started
 * engine is terminated on success and failure alike.
 */
#include "ifc/import/vh_ifc_import.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include <Standard_Failure.hxx>

#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_merge.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"

namespace {

std::filesystem::path fsPath(const OdString& path) { return std::filesystem::path(path.toUtf8()); }

// True only for an existing regular file: an empty path, a folder, a missing file or a failed
// query gives false. The file is not opened.
bool readable(const OdString& path) {
  std::error_code ec;
  return !path.isEmpty() && std::filesystem::is_regular_file(fsPath(path), ec);
}

// Compares the files meant, not the spelling: "p/x/../a.dwg" and "p/a.dwg" are the same.
// weakly_canonical also accepts a path whose end does not exist yet. When resolving fails, the
// texts are compared; an empty path equals nothing.
bool samePath(const OdString& a, const OdString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  std::error_code ec;
  const auto left = std::filesystem::weakly_canonical(fsPath(a), ec);
  if (ec) return a == b;
  const auto right = std::filesystem::weakly_canonical(fsPath(b), ec);
  if (ec) return a == b;
  return left == right;
}

void writeDrawing(OdDbDatabase* db, const OdString& path) { db->writeFile(path, OdDb::kDwg, OdDb::kDHL_1032, false); }

// The status and the host's text of a failure, caught in the phase that raised it.
struct Failure {
  std::int16_t status;
  OdString text;
};

// Returns true when the phase came through, else fills failure. With inputErrors false, an input
// error of the reader counts as an undefined error, so only the loading phase can end in
// kIfcImportInputError.
template <class Phase>
bool runPhase(Phase phase, Failure& failure, bool inputErrors) {
  try {
    phase();
    return true;
  } catch (const VhIfcDataReader::userCancelledException&) {
    failure = {kIfcImportCancelled, hostText("strVhCadIFCUserCancelled")};
  } catch (const VhIfcDataReader::IfcInputErrorException& e) {
    if (!inputErrors) {
      failure = {kIfcImportError, hostText("strVhCadErrUndefinedError")};
    } else if (e.code == VhIfcDataReader::IfcInputErrorException::kNoSpaces) {
      failure = {kIfcImportInputError, hostText("strVhCadIFCnoSpaces")};
    } else if (e.code == VhIfcDataReader::IfcInputErrorException::kLargeCoordinates) {
      failure = {kIfcImportInputError, hostText("strVhCadIFClargeCoordinates")};
    } else {
      failure = {kIfcImportInputError, hostText("strVhCadIFCnoLevels")};
    }
  } catch (const OdError& e) {
    failure = {kIfcImportError, e.description()};
  } catch (...) {
    // Failures of other types, Standard_Failure and the standard exceptions among them, end here
    // with a general text.
    failure = {kIfcImportError, hostText("strVhCadErrUndefinedError")};
  }
  return false;
}

}  // namespace

// The later of the two separators counts: in "C:\a/b.dwg" they are at 2 and 4, so left(4) gives
// "C:\a". A separator at 0 gives an empty folder, as no separator does.
OdString importOutputFolder(const OdString& path) {
  const int backslash = path.reverseFind(u'\\');
  const int slash = path.reverseFind(u'/');
  const int last = backslash > slash ? backslash : slash;
  return last < 0 ? OdString() : path.left(last);
}

IfcImportResult* importIfcFile(const IfcImportSettings* settings, const OdString& outputPath,
                               const vhDocOptions* documentBlock, const OdString& ifcPath,
                               const EngineCallbacks& engineCallbacks, const vhIfcImportCallbacks& importCallbacks,
                               std::int32_t parallel, vhChar* errorBuffer, VhIfcImportDocuments& documents) {
  auto* result = static_cast<IfcImportResult*>(std::calloc(1, sizeof(IfcImportResult)));
  if (!result) return nullptr;
  VhCadEngine& engine = VhCadEngine::instance();
  // A failed start returns without terminate(), which is paired with a successful one.
  if (!engine.initialize(nullptr, engineCallbacks, errorBuffer)) {
    result->status = kIfcImportError;
    return result;
  }
  // The flag outlives a call; without the reset, a truncation in an earlier import would be
  // reported again.
  namesTruncatedFlag = false;
  result->status = kIfcImportOk;
  {
    VhIfcDataReader reader(importCallbacks, settings);
    Failure failure{kIfcImportOk, OdString()};
    bool ok = runPhase(
        [&] {
          if (!reader.LoadModel(ifcPath, *result)) raiseHostError("strVhCadIFCErrModelNotLoaded");
          if (!reader.Prepare(importOutputFolder(outputPath), parallel != 0)) raiseHostError("strVhCadIFCErrPreprocessingError");
        },
        failure, true);
    if (ok) {
      ok = runPhase(
          [&] {
            // The merge target is read up to its terminator, at most the field's 256 units. A
            // target that is the output itself would be deleted before it could be read: refused
            // before anything is touched.
            const OdString target = OdString::fromBounded(reader.settings.targetDrawingPath, VH_IFC_NAME_UNITS);
            if (reader.settings.mergeIntoDrawing && samePath(target, outputPath))
              throw OdError(eInvalidInput, OdString(u"The drawing to merge into the import is its output drawing"));
            // createImportDocument counts on the old file being gone, so the removal comes first.
            if (readable(outputPath)) {
              std::error_code ec;
              std::filesystem::remove(fsPath(outputPath), ec);
            }
            // Local to the phase, so the document leaves the engine's registry, after an exception
            // too, before terminate() runs.
            std::unique_ptr<VhIfcImportDocument> document = documents.createImportDocument(outputPath, documentBlock);
            OdDbDatabase* db = document->importDatabase();
            db->setINSUNITS(OdDb::kUnitsMeters);
            writeDrawing(db, outputPath);
            // Must precede the merge, which looks for matching levels, walls and zones among what
            // the build put into the drawing.
            reader.BuildVhCadModel(*document, parallel);
            // The user's own work of the existing drawing, when it can be read; the target itself
            // is left as it was.
            if (reader.settings.mergeIntoDrawing && readable(target))
              mergeImportedDrawing(db, target, documentBlock, reader.settings.thermalStructureRecords,
                                   reader.settings.shadowStructureRecords, documents);
            // An exception in the build or the merge skips this write.
            writeDrawing(db, outputPath);
          },
          failure, false);
      // Truncated names do not fail the import: they change the status from 0 to 4 only when both
      // phases succeeded.
      if (ok && namesTruncatedFlag) result->status = kIfcImportNamesTruncated;
    }
    if (!ok) {
      result->status = failure.status;
      engine.reportHostError(failure.text, errorBuffer);
    }
    engine.terminate();
  }
  return result;
}
