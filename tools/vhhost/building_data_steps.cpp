// The building data steps of a scenario: vhGetBuildingData with the request's bytes, the tree
// written as JSON (rooms with their element chains, each element with its nested bridges and
// openings) and handed back to the engine; and what the host answers in the unit notices.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scenario_runner.h"
#include "utf16_text.h"
#include "vhcad/vh_building_data.h"

namespace vhhost {

namespace {

// Fixed six decimals, so 2.5 is written as 2.500000; a result longer than the buffer is cut at 63
// characters.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// Writes one chain as a JSON array and calls itself for each element that has a nested chain, with
// two more spaces of indent per depth. A record without a payload still appears, with its handle
// and level alone.
void writeElements(std::ostream& out, const vhEntityData* first, const std::string& indent) {
  out << "[";
  // The separator goes before an element, not after it: the first gets a bare line break and the
  // later ones a comma as well, so no comma trails the last element, which JSON forbids.
  const char* separator = "\n";
  for (const vhEntityData* r = first; r; r = r->next) {
    const auto* e = static_cast<const vhElementRecord*>(r->payload);
    out << separator << indent << "  {\"handle\": " << r->handle << ", \"level\": " << r->secondHandle;
    if (e) {
      out << ", \"elementKind\": " << int(e->elementKind) << ", \"subId\": " << e->subId
          << ", \"structure\": " << e->structure << ", \"structureKind\": " << int(e->structureKind)
          << ", \"octant\": " << int(e->octant) << ", \"azimuth\": " << number(e->azimuth)
          << ", \"tilt\": " << number(e->tilt) << ", \"area\": " << number(e->area)
          << ", \"netArea\": " << number(e->netArea) << ", \"openingCoefficient\": " << number(e->openingCoefficient)
          << ", \"daylightFactor\": " << number(e->daylightFactor);
      if (e->nested) {
        out << ", \"nested\": ";
        writeElements(out, e->nested, indent + "  ");
      }
    }
    out << "}";
    separator = ",\n";
  }
  // An empty chain closes on the same line and gives [].
  out << (first ? "\n" + indent + "]" : "]");
}

}  // namespace

// Writes into the engine's own notice, and only once a daylight step has set the values; in every
// other case the notice stays as it came.
void ScenarioRunner::answerUnitNotice(void* record) const {
  const auto* r = static_cast<const vhUnitNoticeRecord*>(record);
  if (!daylight_.set || !r || r->one != 1 || !r->notice) return;
  r->notice->daylightInput24 = daylight_.referenceHeight;
  r->notice->daylightFlag32 = daylight_.glazing ? 1 : 0;
  r->notice->daylightInput40 = daylight_.roomCoefficient;
}

// The daylight verb only stores values for answerUnitNotice, so it comes before the document check
// and may run with nothing open. What follows serves the json building step.
bool ScenarioRunner::buildingDataStep(const ScenarioStep& step) {
  const auto& a = step.args;
  if (step.verb == "daylight") {
    daylight_ = {true, std::stod(a[0]), std::stod(a[1]), a[2] == "on"};
    return true;
  }
  if (!requireDocument()) return false;
  // Both functions are checked before the engine builds the tree, because without the second one
  // the tree could not be released.
  if (!requireExport(api_.getBuildingData, "vhGetBuildingData") ||
      !requireExport(api_.freeUnmanagedItemMemory, "FreeUnmanagedItemMemory"))
    return false;
  char request[VH_BUILDING_REQUEST_BYTES] = {};
  std::stringstream bytes(a.size() > 2 ? a[2] : std::string("0,1,2"));
  // Each listed number is an index whose byte becomes 1: "0,2" sets bytes 0 and 2 and leaves the
  // others 0.
  for (std::string item; std::getline(bytes, item, ',');) request[std::stoi(item)] = 1;
  vhEntityData* root = api_.getBuildingData(doc_, request);
  if (!root) return fail("json building: the engine answered no building data");
  const std::filesystem::path path = resolve(a[1]);
  // An ofstream creates the file but not its missing folders.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  const auto* tree = static_cast<const vhBuildingDataRoot*>(root->payload);
  out << "{\"rooms\": [";
  const char* separator = "\n";
  for (const vhEntityData* r = tree ? tree->rooms : nullptr; r; r = r->next) {
    const auto* p = static_cast<const RoomParams*>(r->payload);
    out << separator << "  {\"handle\": " << r->handle << ", \"level\": " << r->secondHandle
        << ", \"name\": " << jsonText(boundedUtf8(p->name, VH_NAME_UNITS)) << ", \"number\": " << p->number
        << ", \"conditioned\": " << int(p->conditioned) << ", \"zone\": " << p->zoneHandle
        << ", \"netArea\": " << number(p->netArea)
        << ", \"grossArea\": " << number(p->grossArea) << ", \"netVolume\": " << number(p->netVolume)
        << ", \"height\": " << number(p->height) << ", \"meanReflectance\": " << number(p->meanReflectance)
        << ", \"innerArea\": " << number(p->innerArea) << ", \"daylightFactor\": " << number(p->daylightFactor)
        << ",\n   \"elements\": ";
    writeElements(out, p->nested, "  ");
    out << "}";
    separator = ",\n";
  }
  out << "\n]}\n";
  // The loops read names, numbers and chains straight from the engine's memory, so the tree can be
  // released only after the last room is written.
  api_.freeUnmanagedItemMemory(root);
  std::printf("building: %s\n", path.string().c_str());
  // A file that could not be opened leaves the stream failed and turns the writes above into
  // no-ops, so this late test still reports it, after the tree has been released.
  return out ? true : fail("json building: \"" + a[1] + "\" cannot be written");
}

}  // namespace vhhost
