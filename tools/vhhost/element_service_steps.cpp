// The element service steps of a scenario: the drawing's XML log, structure keys for named
// elements in one undo step, the geographic map, and the selection's, the error list's and the
// standard roofs' records as JSON.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "scenario_runner.h"
#include "utf16_text.h"
#include "vhcad/vh_entity_data.h"

namespace vhhost {

// Consumes the chain: each record goes back to the engine once its object is written, so the
// caller must not use `first` afterwards. A null `first` is an empty list and gives "[", a line
// break and "]". If the file does not open, the inserts do nothing while the loop still frees the
// records, and the failure is reported at the end.
bool ScenarioRunner::writeRecordsJson(vhEntityData* first, const std::string& file) {
  const std::filesystem::path path = resolve(file);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  out << "[";
  // Written before a record rather than after it, so no comma follows the last one: the first
  // record gets a bare line break and later ones ",\n".
  const char* separator = "\n";
  for (vhEntityData* r = first; r;) {
    // The int casts here and below make the stream print a number even where a member is
    // byte-sized, which would otherwise come out as a character.
    out << separator << "  {\"handle\": " << r->handle << ", \"level\": " << r->secondHandle
        << ", \"kind\": " << int(r->kind) << ", \"name\": " << jsonText(boundedUtf8(r->name, VH_NAME_UNITS));
    // The payload's layout depends on the kind, so the cast to marker data is valid only after
    // this check. Records of other kinds keep just the common keys.
    if (r->kind == VH_KIND_MARKER && r->payload) {
      const auto* m = static_cast<const vhMarkerData*>(r->payload);
      out << ", \"elementKind\": " << int(m->elementKind) << ", \"group\": " << int(m->group)
          << ", \"notice\": " << int(m->notice);
    }
    out << "}";
    separator = ",\n";
    // The link lives inside the record, so it has to be read before the record is freed.
    vhEntityData* next = r->next;
    api_.freeUnmanagedItemMemory(r);
    r = next;
  }
  out << "\n]\n";
  return out ? true : fail("json: \"" + file + "\" cannot be written");
}

namespace {

// Fixed notation with six decimals, so 2.5 becomes "2.500000". Inserting the double directly would
// use six significant digits and shorten 12345.678 to 12345.7.
std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// One slope record and its sub-slopes' records as JSON.
void writeSlopeJson(std::ostream& out, const vhRoofSlopeData& s, const std::string& indent) {
  // Sub-slopes have the same record type as slopes, so the function calls itself for them and the
  // nesting of the JSON follows the nesting of the chains. It only reads the records; freeing is
  // left to the caller.
  out << "{\"index\": " << s.slopeIndexCode << ", \"structure\": " << s.structureNumber
      << ", \"thickness\": " << number(s.thickness) << ", \"name\": "
      << jsonText(boundedUtf8(s.name, VH_ROOF_SLOPE_NAME_UNITS)) << ", \"sloped\": " << int(s.sloped)
      << ", \"angle\": " << number(s.slopeAngle) << ", \"topArea\": " << number(s.topArea) << ", \"subSlopes\": [";
  const char* separator = "";
  for (const vhEntityData* sub = s.subSlopeChain; sub; sub = sub->next) {
    // Skipping before the separator is written keeps the commas right when a record without a
    // payload stands between two others.
    if (!sub->payload) continue;
    out << separator << "\n" << indent << "  ";
    // Two more spaces per depth: slopes start at four, their sub-slopes at six, the next depth at
    // eight.
    writeSlopeJson(out, *static_cast<const vhRoofSlopeData*>(sub->payload), indent + "  ");
    separator = ",";
  }
  out << "]}";
}

}  // namespace

// Finds the roofs by searching a temporary XML log for their handles, then fetches each record by
// handle and writes it with its slopes. The log is created beside the output file, which is why
// the directory is made first.
bool ScenarioRunner::writeRoofsJson(const std::string& file) {
  if (!requireExport(api_.makeLog, "vhMakeLog") || !requireExport(api_.getEntityData, "vhGetEntityData") ||
      !requireExport(api_.freeUnmanagedItemMemory, "FreeUnmanagedItemMemory"))
    return false;
  const std::filesystem::path path = resolve(file);
  std::filesystem::create_directories(path.parent_path());
  // The drawing's log names every standard roof with its handle.
  std::filesystem::path log = path;
  // Appends to the file name without a path separator, so "out/roofs.json" gives
  // "out/roofs.json.log.xml".
  log += ".log.xml";
  vhChar error[256] = {};
  if (!api_.makeLog(doc_, toUtf16(log.string()).c_str(), error)) return fail("json roofs: " + boundedUtf8(error, 256));
  std::stringstream xml;
  // The temporary stream is closed at the end of this statement, before the log is removed. From
  // here on the work is done on the copy in memory.
  xml << std::ifstream(log).rdbuf();
  std::filesystem::remove(log);
  const std::string text = xml.str();
  // Captures the digits in the last parentheses before the closing quote: id="Roof (2) (57)" gives
  // 57, because the pattern needs `)">` right after the number.
  const std::regex roofTag("<VhRoofStandardObj id=\"[^\"]* \\(([0-9]+)\\)\">");
  std::ofstream out(path);
  out << "[";
  const char* separator = "\n";
  // The iterator keeps pointers into `text` and to `roofTag`, so both must stay alive and
  // unchanged during the loop.
  for (std::sregex_iterator it(text.begin(), text.end(), roofTag), end; it != end; ++it) {
    const std::uint64_t handle = std::stoull((*it)[1].str());
    vhEntityData* r = api_.getEntityData(doc_, handle);
    if (!r) return fail("json roofs: no record of roof " + std::to_string(handle));
    out << separator << "  {\"handle\": " << r->handle << ", \"level\": " << r->secondHandle
        << ", \"kind\": " << int(r->kind) << ", \"name\": " << jsonText(boundedUtf8(r->name, VH_NAME_UNITS));
    // Slopes are read only from a record of the standard roof kind, whose payload is a vhRoofData.
    if (r->kind == VH_KIND_ROOF_STANDARD && r->payload) {
      const auto* roof = static_cast<const vhRoofData*>(r->payload);
      out << ", \"elevationMeasure\": " << number(roof->elevationMeasure)
          << ", \"elevationMeasureMode\": " << int(roof->elevationMeasureMode) << ", \"slopes\": [";
      const char* slopeSeparator = "";
      for (const vhEntityData* s = roof->slopes; s; s = s->next) {
        if (!s->payload) continue;
        out << slopeSeparator << "\n    ";
        writeSlopeJson(out, *static_cast<const vhRoofSlopeData*>(s->payload), "    ");
        slopeSeparator = ",";
      }
      out << "]";
    }
    out << "}";
    separator = ",\n";
    // Freed last, since the slope chain just written was reached through this record's payload.
    api_.freeUnmanagedItemMemory(r);
  }
  out << "\n]\n";
  return out ? true : fail("json: \"" + file + "\" cannot be written");
}

// Runs the log, json and db-keys verbs; any other verb that is sent here is treated as a geomap
// step. Each branch checks for the engine functions it needs before calling them.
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
    // Checked before records are requested, because writeRecordsJson calls this function without a
    // check of its own.
    if (!requireExport(api_.freeUnmanagedItemMemory, "FreeUnmanagedItemMemory")) return false;
    if (a[0] == "roofs") return writeRoofsJson(a[1]);
    if (a[0] == "selected") {
      if (!requireExport(api_.getSelectedEntities, "vhGetSelectedEntities")) return false;
      return writeRecordsJson(api_.getSelectedEntities(doc_), a[1]);
    }
    // Any first argument other than "roofs" and "selected" selects the error list.
    if (!requireExport(api_.getErrorEntitiesData, "vhGetErrorEntitiesData")) return false;
    return writeRecordsJson(api_.getErrorEntitiesData(doc_), a[1]);
  }
  if (step.verb == "db-keys") {
    if (!requireExport(api_.setDbKeys, "vhSetDbKeys")) return false;
    std::vector<std::uint8_t> kinds;
    std::vector<std::int32_t> numbers, parts;
    std::vector<std::uint64_t> handles;
    // Arguments come in groups of four: kind, number, element, part. With eight arguments the
    // groups start at 0 and 4. Adding 3 to the index, instead of subtracting from the size, avoids
    // unsigned wrap-around on a short list.
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
      kinds.push_back(static_cast<std::uint8_t>(std::stoi(a[i])));
      numbers.push_back(std::stoi(a[i + 1]));
      // Known names come first, so a name made of digits is still looked up as a name. Other text
      // is read as a handle, and base 0 accepts prefixes: "0x1F" is 31.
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
    // The four arrays run in parallel, entry i of each describing one key. They are passed in a
    // single call after the whole list has been read, so an unknown name above leaves the drawing
    // untouched.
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
    // Words other than "delete", "on" and "off" end here; "reload" passes 1 and the rest pass 0.
    if (!requireExport(api_.updateGeoMapData, "vhUpdateGeoMapData")) return false;
    api_.updateGeoMapData(doc_, what == "reload" ? 1 : 0);
  }
  return true;
}

}  // namespace vhhost
