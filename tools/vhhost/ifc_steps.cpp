// The IFC import step of a scenario: the file imported into a new drawing with the host's import
// callbacks, which log every progress report, every record of the review, every room made for a
// space and every structure question, and answer the review as the scenario says (the proposed
// zones back or none, a cancel at a named report) and each question with a number of their own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scenario_runner.h"
#include "utf16_text.h"
#include "vhcad/vh_ifc_records.h"

namespace vhhost {
namespace {

constexpr std::size_t kTextUnits = 256;

// The runner whose import is under way. The engine's callbacks carry no context, so they find it
// here; outside an import it is null and they do nothing.
ScenarioRunner* gImporting = nullptr;

std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  return buf;
}

void onProgress(IfcProgressRecord* record) {
  if (gImporting) gImporting->ifcProgress(record);
}
vhEntityData* onZonesAndSpaces(vhEntityData* zones, vhEntityData* spaces, std::uint8_t* cancel) {
  return gImporting ? gImporting->ifcZonesAndSpaces(zones, spaces, cancel) : nullptr;
}
void onPackages(vhEntityData* first, std::uint8_t*) {
  if (gImporting) gImporting->ifcPackages("ifcPackages", first);
}
void onOpeningPackages(vhEntityData* first, std::uint8_t*) {
  if (gImporting) gImporting->ifcPackages("ifcOpeningPackages", first);
}
void onSpaceEntity(vhEntityData* space, vhEntityData* zone) {
  if (gImporting) gImporting->ifcSpaceEntity(space, zone);
}
void onStructure(vhEntityData* package, vhEntityData* structure) {
  if (gImporting) gImporting->ifcStructure(package, structure);
}

}  // namespace

void ScenarioRunner::ifcProgress(IfcProgressRecord* record) {
  const std::string text = boundedUtf8(record->text, kTextUnits);
  log_.callback("ifcProgress", {text, std::to_string(record->rangeMax), std::to_string(record->position)},
                {true, false, false});
  // A prefix test: "Wall" cancels at a report "Walls 3 of 9". The check for an empty text is
  // needed because an empty prefix would match the first report.
  if (!ifcCancelAt_.empty() && text.rfind(ifcCancelAt_, 0) == 0) record->cancel = 1;
}

// Logs spaces, then zones, and builds the answer as a new list in the order of the proposal. With
// "no-zones" the zones are still logged, but the answer is null.
vhEntityData* ScenarioRunner::ifcZonesAndSpaces(vhEntityData* zones, vhEntityData* spaces, std::uint8_t* cancel) {
  for (vhEntityData* r = spaces; r; r = r->next) {
    const auto* s = static_cast<const vhIfcSpaceData*>(r->payload);
    if (!s) continue;
    log_.callback("ifcSpace",
                  {boundedUtf8(s->name, kTextUnits), boundedUtf8(s->storeyName, kTextUnits), std::to_string(s->type),
                   number(s->netArea), number(s->netVolume)},
                  {true, true, false, false, false});
  }
  vhEntityData* head = nullptr;
  // Points at the link to fill next, first the head and then the last copy's next, so the first
  // record needs no special case.
  vhEntityData** tail = &head;
  for (vhEntityData* r = zones; r; r = r->next) {
    const auto* z = static_cast<const vhIfcZoneData*>(r->payload);
    if (!z) continue;
    log_.callback("ifcZone", {std::to_string(z->id), boundedUtf8(z->name, kTextUnits)}, {false, true});
    if (!ifcZonesBack_) continue;
    // The proposal back as a record of the host's own, which the engine returns to be freed.
    auto* copy = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
    auto* payload = static_cast<vhIfcZoneData*>(std::calloc(1, sizeof(vhIfcZoneData)));
    // Either allocation may have failed; free accepts null, so both are released. The zones copied
    // before this one are still handed back.
    if (!copy || !payload) {
      std::free(copy);
      std::free(payload);
      break;
    }
    *copy = *r;
    // The assignment above also copied the engine's links, so next and payload have to be
    // replaced; otherwise the host's list would run on into the proposal.
    copy->next = nullptr;
    *payload = *z;
    copy->payload = payload;
    *tail = copy;
    tail = &copy->next;
  }
  // "review" names this exchange rather than a progress text. The copied zones are returned even
  // when the import is cancelled.
  if (!ifcCancelAt_.empty() && ifcCancelAt_ == "review") *cancel = 1;
  // Remembered by its head so that releaseIfcZones can recognise the list when it comes back.
  if (head) ifcHandedOut_.push_back(head);
  return head;
}

// Serves both package callbacks, with which as the name in the log. It only reads the records; the
// layers are counted by walking their chain.
void ScenarioRunner::ifcPackages(const char* which, vhEntityData* first) {
  for (vhEntityData* r = first; r; r = r->next) {
    const auto* p = static_cast<const vhIfcThermalPackageData*>(r->payload);
    if (!p) continue;
    int layers = 0;
    for (const vhEntityData* l = p->layers; l; l = l->next) ++layers;
    log_.callback(which,
                  {boundedUtf8(p->name, kTextUnits), std::to_string(p->elementKind), std::to_string(layers),
                   number(p->thickness), number(p->width), number(p->height)},
                  {true, false, false, false, false, false});
  }
}

// The log entry is written first, because the records it reads are freed at the end. A space
// without a zone is logged with "-".
void ScenarioRunner::ifcSpaceEntity(vhEntityData* space, vhEntityData* zone) {
  const auto* s = space ? static_cast<const vhIfcSpaceData*>(space->payload) : nullptr;
  const auto* z = zone ? static_cast<const vhIfcZoneData*>(zone->payload) : nullptr;
  if (s)
    log_.callback("ifcSpaceEntity",
                  {boundedUtf8(s->name, kTextUnits), std::to_string(s->id), z ? std::to_string(z->id) : "-"},
                  {true, false, false});
  // Both records are the host's now: given back to the engine's free.
  if (api_.freeUnmanagedItemMemory) {
    if (space) api_.freeUnmanagedItemMemory(space);
    if (zone) api_.freeUnmanagedItemMemory(zone);
  }
}

// Answers by writing into the question's own record. The numbers count up from 1 in each import,
// so three questions get 1, 2 and 3 and can be told apart in the log.
void ScenarioRunner::ifcStructure(vhEntityData* package, vhEntityData* structure) {
  auto* answer = structure ? static_cast<vhThermalStructData*>(structure->payload) : nullptr;
  if (!answer) return;
  const auto* p = package ? static_cast<const vhIfcThermalPackageData*>(package->payload) : nullptr;
  answer->structureId = ifcNextStructure_++;
  log_.callback("ifcStructure",
                {std::to_string(answer->elementKind), std::to_string(answer->boundaryKind),
                 p ? boundedUtf8(p->name, kTextUnits) : std::string(), std::to_string(answer->structureId)},
                {false, false, true, false});
}

// Frees a list only if its head is among those handed out; null or an unknown pointer is ignored.
// The entry is removed before freeing, so a second call for the same list does nothing.
void ScenarioRunner::releaseIfcZones(vhEntityData* first) {
  const auto it = std::find(ifcHandedOut_.begin(), ifcHandedOut_.end(), first);
  if (it == ifcHandedOut_.end()) return;
  ifcHandedOut_.erase(it);
  while (first) {
    // Read before the record holding it is freed.
    vhEntityData* next = first->next;
    std::free(first->payload);
    std::free(first);
    first = next;
  }
}

// Arguments: the IFC file, the drawing to write, then option words in free order. The step fails
// when the import export or the file is missing, or no result comes back; a result with any status
// counts as played, and the status is kept in lastImportStatus_.
bool ScenarioRunner::ifcImportStep(const ScenarioStep& step) {
  if (!requireExport(api_.importIFC, "vhImportIFC")) return false;
  const auto& a = step.args;
  const std::filesystem::path ifc = resolveInput(a[0]);
  if (!std::filesystem::is_regular_file(ifc)) return fail("no IFC file at \"" + ifc.string() + "\"");
  const std::filesystem::path out = resolve(a[1]);
  // A folder that cannot be made does not end the step here; the import is still attempted.
  std::error_code ignored;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ignored);
  IfcImportSettings settings{};
  // These members outlive the step, so the options of an earlier import have to be reset before
  // the words are read.
  ifcCancelAt_.clear();
  ifcZonesBack_ = true;
  std::int32_t parallel = 0;
  for (std::size_t i = 2; i < a.size(); ++i) {
    if (a[i] == "columns") settings.importColumns = 1;
    else if (a[i] == "ignore-direction") settings.ignoreLayerSetDirection = 1;
    else if (a[i] == "no-zones") ifcZonesBack_ = false;
    else if (a[i] == "parallel") parallel = 1;
    else if (a[i] == "cancel-at") ifcCancelAt_ = a[++i];
    else if (a[i] == "merge") {
      // The user's own elements of an earlier drawing carried into the new one.
      settings.mergeIntoDrawing = 1;
      const std::u16string target = toUtf16(resolve(a[++i]).string());
      // copy writes no terminator; the zeroed settings supply it, which is why one unit is held
      // back.
      target.copy(settings.targetDrawingPath, VH_IFC_NAME_UNITS - 1);
    }
  }
  vhIfcImportCallbacks callbacks{};
  callbacks.progress = &onProgress;
  callbacks.exchangeZonesAndSpaces = &onZonesAndSpaces;
  callbacks.exchangeThermalPackages = &onPackages;
  callbacks.exchangeOpeningPackages = &onOpeningPackages;
  callbacks.spaceEntityCreated = &onSpaceEntity;
  callbacks.resolveThermalStruct = &onStructure;
  ifcNextStructure_ = 1;
  vhChar error[kTextUnits] = {};
  // Set only around the call, as the callbacks reach this runner through it.
  gImporting = this;
  IfcImportResult* result = api_.importIFC(&settings, toUtf16(out.string()).c_str(), nullptr,
                                           toUtf16(ifc.string()).c_str(), hostEngineCallbacks(), callbacks, parallel, error);
  gImporting = nullptr;
  if (!result) return fail("ifc-import: the engine answered no result");
  lastImportStatus_ = result->status;
  log_.callback("ifcImported", {std::to_string(result->status), boundedUtf8(result->header[4], kTextUnits),
                                boundedUtf8(error, kTextUnits)},
                {false, true, true});
  // Comes after the log entry, which still reads the result. Without the engine's own free
  // function the C library's is used.
  if (api_.freeUnmanagedMemory) api_.freeUnmanagedMemory(result);
  else std::free(result);
  return true;
}

}  // namespace vhhost
