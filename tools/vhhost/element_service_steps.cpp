// The element service steps of a scenario: the drawing's XML log, structure keys for named
// elements in one undo step, the geographic map, and the selection's and the error list's records
// as JSON.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenario_runner.h"
#include "utf16_text.h"
#include "vhcad/vh_entity_data.h"

namespace vhhost {

bool ScenarioRunner::writeRecordsJson(vhEntityData* first, const std::string& file) {
  const std::filesystem::path path = resolve(file);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  out << "[";
  const char* separator = "\n";
  for (vhEntityData* r = first; r;) {
    out << separator << "  {\"handle\": " << r->handle << ", \"level\": " << r->secondHandle
        << ", \"kind\": " << int(r->kind) << ", \"name\": " << jsonText(boundedUtf8(r->name, VH_NAME_UNITS));
    if (r->kind == VH_KIND_MARKER && r->payload) {
      const auto* m = static_cast<const vhMarkerData*>(r->payload);
      out << ", \"elementKind\": " << int(m->elementKind) << ", \"group\": " << int(m->group)
          << ", \"notice\": " << int(m->notice);
    }
    out << "}";
    separator = ",\n";
    vhEntityData* next = r->next;
    api_.freeUnmanagedItemMemory(r);
    r = next;
  }
  out << "\n]\n";
  return out ? true : fail("json: \"" + file + "\" cannot be written");
}

bool ScenarioRunner::elementServiceStep(const ScenarioStep& step) {
  const auto& a = step.args;
  if (!requireDocument()) return false;
  if (step.verb == "log") {
    if (!requireExport(api_.makeLog, "vhMakeLog")) return false;
    const std::filesystem::path path = resolve(a[0]);
    std::filesystem::create_directories(path.parent_path());
    vhChar error[256] = {};
    if (!api_.makeLog(doc_, toUtf16(path.string()).c_str(), error)) return fail("log: " + boundedUtf8(error, 256));
    return true;
  }
  if (step.verb == "json") {
    if (!requireExport(api_.freeUnmanagedItemMemory, "FreeUnmanagedItemMemory")) return false;
    if (a[0] == "selected") {
      if (!requireExport(api_.getSelectedEntities, "vhGetSelectedEntities")) return false;
      return writeRecordsJson(api_.getSelectedEntities(doc_), a[1]);
    }
    if (!requireExport(api_.getErrorEntitiesData, "vhGetErrorEntitiesData")) return false;
    return writeRecordsJson(api_.getErrorEntitiesData(doc_), a[1]);
  }
  if (step.verb == "db-keys") {
    if (!requireExport(api_.setDbKeys, "vhSetDbKeys")) return false;
    std::vector<std::uint8_t> kinds;
    std::vector<std::int32_t> numbers, parts;
    std::vector<std::uint64_t> handles;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
      kinds.push_back(static_cast<std::uint8_t>(std::stoi(a[i])));
      numbers.push_back(std::stoi(a[i + 1]));
      const auto named = entityNames_.find(a[i + 2]);
      if (named != entityNames_.end()) {
        handles.push_back(named->second);
      } else {
        try {
          handles.push_back(std::stoull(a[i + 2], nullptr, 0));
        } catch (...) {
          return fail("db-keys: no element is named \"" + a[i + 2] + "\"");
        }
      }
      parts.push_back(std::stoi(a[i + 3]));
    }
    api_.setDbKeys(doc_, static_cast<std::int32_t>(kinds.size()), kinds.data(), numbers.data(), handles.data(),
                   parts.data());
    return true;
  }
  // geomap
  const std::string& what = a[0];
  if (what == "delete") {
    if (!requireExport(api_.deleteGeoMap, "vhDeleteGeoMap")) return false;
    api_.deleteGeoMap(doc_);
  } else if (what == "on" || what == "off") {
    if (!requireExport(api_.setCurrLevelGeoMapOn, "vhSetCurrLevelGeoMapOn")) return false;
    api_.setCurrLevelGeoMapOn(doc_, what == "on" ? 1 : 0);
  } else {
    if (!requireExport(api_.updateGeoMapData, "vhUpdateGeoMapData")) return false;
    api_.updateGeoMapData(doc_, what == "reload" ? 1 : 0);
  }
  return true;
}

}  // namespace vhhost
