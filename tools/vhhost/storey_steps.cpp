// The storey steps of a scenario: the template, the level commands with levels named as the
// host names them, the current level and its neighbours, the level list as JSON, and their
// expectations.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "scenario_runner.h"
#include "utf16_text.h"

namespace vhhost {
namespace {

// Runs storey steps by looking levels up by name and passing their handles to the engine.
// storeyStep chooses the action from the verb and then the first argument, while expectStoreys
// compares the engine's present state with the expected one. Both reach levels through levels(),
// which asks the engine for a new list on every call, so no handle is kept from one step to the
// next. Records the engine returns are copied or written out as JSON and then released through its
// own free calls, except the one the network step hands back. Failures go through fail(), whose
// false result is passed straight up.
constexpr std::size_t kTextUnits = 256;
// Elevations pass through text and floating point arithmetic, so they are compared within this
// margin: 0.1 + 0.2 differs from 0.3 by about 6e-17 and still counts as equal.
constexpr double kElevationTolerance = 1e-9;
// The add step takes only a name, an elevation and a previous level, so the new level's height and
// slabs come from these two values.
constexpr double kDefaultHeight = 2.7;
constexpr double kDefaultSlab = 0.3;

// The buffer must hold kTextUnits units, as the template step's array does.
std::string errorText(const vhChar* buffer) { return boundedUtf8(buffer, kTextUnits); }

// Ten significant digits hide floating point noise in the JSON and the messages: 0.1 + 0.2 comes
// out as 0.3, and 2.7 as 2.7 without trailing zeros. The longest result, with sign, point and
// exponent, fits the 32 characters.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

// Copies the engine's chain into values, so the result stays usable after the records are freed. A
// missing export gives an empty list and sets no error, which is why the steps call requireExport
// for the list first.
std::vector<ScenarioRunner::HostLevel> ScenarioRunner::levels() {
  std::vector<HostLevel> found;
  if (!api_.getLevelsList || !api_.freeUnmanagedItemMemory) return found;
  for (vhEntityData* r = api_.getLevelsList(doc_); r;) {
    const auto* data = static_cast<const vhLevelData*>(r->payload);
    if (data) found.push_back({r->handle, boundedUtf8(data->name, VH_NAME_UNITS), *data});
    // The link is read before the record is freed, since the record that holds it is gone
    // afterwards. Records without a payload are left out of the result but are still freed.
    vhEntityData* next = r->next;
    api_.freeUnmanagedItemMemory(r);
    r = next;
  }
  return found;
}

// Compares names exactly and takes the first match, so with two levels of one name the one listed
// first wins. On failure `level` is left untouched and the message lists what there is, for
// example: no level "Roof"; the levels are "Ground" "First".
bool ScenarioRunner::findLevel(const std::string& name, HostLevel& level) {
  std::string names;
  for (const HostLevel& l : levels()) {
    if (l.name == name) {
      level = l;
      return true;
    }
    names += " \"" + l.name + "\"";
  }
  return fail("no level \"" + name + "\"; the levels are" + (names.empty() ? " none" : names));
}

// Works in two stages: one call gives the handles of zones and rooms, then each room's record is
// fetched, written and freed by itself. Only the room handles are used here, but both arrays have
// to be released.
bool ScenarioRunner::writeRoomsJson(const std::string& file) {
  if (!requireDocument() || !requireExport(api_.getRoomsZonesIds, "vhGetRoomsZonesIds") ||
      !requireExport(api_.getEntityData, "vhGetEntityData"))
    return false;
  std::int32_t zoneCount = 0, roomCount = 0;
  std::uint64_t* zones = nullptr;
  std::uint64_t* rooms = nullptr;
  if (!api_.getRoomsZonesIds(doc_, &zoneCount, &zones, &roomCount, &rooms)) return fail("json rooms: no room list");
  const std::filesystem::path path = resolve(file);
  // An output stream does not create folders, so they have to exist before the file is opened. A
  // folder that is already there is no error.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  out << "[";
  const char* separator = "\n";
  for (std::int32_t i = 0; i < roomCount; ++i) {
    vhEntityData* record = api_.getEntityData(doc_, rooms[i]);
    if (!record) continue;
    if (record->kind == VH_KIND_ROOM && record->payload) {
      const RoomParams& p = static_cast<const vhRoomData*>(record->payload)->params;
      out << separator << "  {\"handle\": " << record->handle << ", \"level\": " << record->secondHandle
          << ", \"name\": " << jsonText(boundedUtf8(p.name, VH_NAME_UNITS))
          << ", \"conditioned\": " << (p.conditioned ? "true" : "false") << ", \"number\": " << p.number
          << ", \"height\": " << number(p.height) << ", \"netArea\": " << number(p.netArea)
          << ", \"grossArea\": " << number(p.grossArea) << ", \"netVolume\": " << number(p.netVolume)
          << ", \"grossVolume\": " << number(p.grossVolume) << "}";
      // Changes only after an object was written, so a skipped record leaves no stray comma. If
      // the first of three rooms has no record, the second still follows the opening bracket
      // directly and the third gets the comma.
      separator = ",\n";
    }
    api_.freeUnmanagedItemMemory(record);
  }
  out << "\n]\n";
  // The handle arrays go to freeUnmanagedMemory, whereas the records go to
  // freeUnmanagedItemMemory; the two calls are not interchangeable here.
  if (zones) api_.freeUnmanagedMemory(zones);
  if (rooms) api_.freeUnmanagedMemory(rooms);
  // The stream is tested only after everything was released, so a file that could not be opened
  // does not leak the engine's memory.
  return out ? true : fail("json: \"" + file + "\" cannot be written");
}

namespace {

std::string acElementJson(const vhAcVerElementData& e) {
  return "{\"type\": " + std::to_string(e.type) + ", \"handle\": " + std::to_string(e.handle) +
         ", \"part\": " + std::to_string(e.part) + ", \"structure\": " + std::to_string(e.structure) + "}";
}

std::string acCodeJson(const vhChar* code) { return jsonText(boundedUtf8(code, VH_AC_CODE_UNITS)); }

// The records of a chain, each through write with its separator.
template <class Payload, class Write>
void writeAcChain(std::ostream& out, const vhEntityData* head, const char* indent, Write&& write) {
  out << "[";
  const char* separator = "";
  for (const vhEntityData* r = head; r; r = r->next) {
    out << separator << "\n" << indent;
    write(*static_cast<const Payload*>(r->payload));
    separator = ",";
  }
  out << "]";
}

}  // namespace

// Both lists share the counting, file and freeing code and differ only in the export called and
// the payload type. It relies on storeyStep having required the document.
bool ScenarioRunner::writeAcListJson(bool dividers, const std::string& file) {
  if (!requireExport(dividers ? api_.getAcVerDivList : api_.getAcVerFacadeList,
                     dividers ? "vhGetAcVerDivList" : "vhGetAcVerFacadeList"))
    return false;
  vhEntityData* list = dividers ? api_.getAcVerDivList(doc_) : api_.getAcVerFacadeList(doc_);
  std::size_t count = 0;
  // Counted in a pass of its own so that the number is printed before the file is opened; an empty
  // list prints 0 records and still writes an empty array.
  for (const vhEntityData* r = list; r; r = r->next) ++count;
  std::printf("%s: %zu records\n", dividers ? "dividers" : "facades", count);
  const std::filesystem::path path = resolve(file);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  if (dividers) {
    writeAcChain<vhAcVerDivData>(out, list, "  ", [&](const vhAcVerDivData& d) {
      out << "{\"zoneA\": " << d.zoneNumberA << ", \"numberA\": " << d.numberA << ", \"zoneB\": " << d.zoneNumberB
          << ", \"numberB\": " << d.numberB << ", \"sideA\": " << d.sideValueA << ", \"sideB\": " << d.sideValueB
          << ", \"elements\": ";
      writeAcChain<vhAcVerElementData>(out, d.elements, "    ", [&](const vhAcVerElementData& e) { out << acElementJson(e); });
      out << ", \"pairs\": ";
      writeAcChain<vhAcVerPairData>(out, d.pairs, "    ", [&](const vhAcVerPairData& p) {
        out << "{\"first\": " << acElementJson(p.first) << ", \"second\": " << acElementJson(p.second)
            << ", \"code\": " << acCodeJson(p.code) << ", \"length\": " << number(p.length) << "}";
      });
      out << "}";
    });
  } else {
    writeAcChain<vhAcVerFacadeData>(out, list, "  ", [&](const vhAcVerFacadeData& f) {
      out << "{\"zone\": " << f.zoneNumber << ", \"number\": " << f.number
          << ", \"name\": " << jsonText(boundedUtf8(f.names, VH_AC_FACADE_NAME_UNITS)) << ", \"linked\": " << f.linked
          << ", \"stretches\": ";
      writeAcChain<vhAcVerStretchData>(out, f.stretches, "    ", [&](const vhAcVerStretchData& s) {
        out << "{\"element\": " << acElementJson(s.element) << ", \"wallValue\": " << number(s.wallValue)
            << ", \"wallCodes\": [" << s.wallCodes[0] << ", " << s.wallCodes[1] << ", " << s.wallCodes[2]
            << "], \"away\": " << s.sideValueAway << ", \"toward\": " << s.sideValueToward << ", \"flags\": " << s.flags
            << ", \"value\": " << number(s.value) << ", \"code\": " << acCodeJson(s.code) << ", \"contacts\": ";
        writeAcChain<vhAcVerFacadeElementData>(out, s.elements, "      ", [&](const vhAcVerFacadeElementData& c) {
          out << "{\"element\": " << acElementJson(c.element) << ", \"code\": " << acCodeJson(c.code)
              << ", \"length\": " << number(c.length) << "}";
        });
        out << "}";
      });
      out << "}";
    });
  }
  out << "\n";
  // Freed only now because the nested chains were read through these records while writing.
  while (list) {
    vhEntityData* next = list->next;
    api_.freeUnmanagedItemMemory(list);
    list = next;
  }
  return out ? true : fail("json: \"" + file + "\" cannot be written");
}

// Writes and frees in a single pass over the chain. Records of another kind or without a payload
// are not written, yet they are freed like the rest.
bool ScenarioRunner::writeZonesJson(const std::string& file) {
  if (!requireDocument() || !requireExport(api_.getZonesList, "vhGetZonesList")) return false;
  vhEntityData* head = api_.getZonesList(doc_, 0, 1);
  const std::filesystem::path path = resolve(file);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  out << "[";
  const char* separator = "\n";
  while (head) {
    vhEntityData* next = head->next;
    if (head->kind == VH_KIND_ZONE && head->payload) {
      const auto& z = *static_cast<const vhZoneData*>(head->payload);
      out << separator << "  {\"handle\": " << head->handle << ", \"number\": " << z.number
          << ", \"name\": " << jsonText(boundedUtf8(z.name, VH_NAME_UNITS)) << ", \"netArea\": " << number(z.netArea)
          << ", \"grossArea\": " << number(z.grossArea) << ", \"netVolume\": " << number(z.netVolume)
          << ", \"grossVolume\": " << number(z.grossVolume) << "}";
      separator = ",\n";
    }
    api_.freeUnmanagedItemMemory(head);
    head = next;
  }
  out << "\n]\n";
  return out ? true : fail("json: \"" + file + "\" cannot be written");
}

// The order of the tests matters: the template comes before the document check because it needs no
// open document, and the verbs that are handled return before the level commands at the end, which
// read the first argument as the command. Arguments are indexed without a size check, so their
// number must be settled before the step gets here.
bool ScenarioRunner::storeyStep(const ScenarioStep& step) {
  const auto& a = step.args;
  if (step.verb == "template") {
    if (!requireExport(api_.makeTemplate, "vhMakeVhCADTemplate")) return false;
    // Zeroed so that a failure for which the engine writes no text gives an empty message instead
    // of leftover memory.
    vhChar error[kTextUnits] = {};
    const std::filesystem::path path = resolve(a[0]);
    std::filesystem::create_directories(path.parent_path());
    if (!api_.makeTemplate(toUtf16(path.string()).c_str(), error)) return fail("template: " + errorText(error));
    return true;
  }
  if (!requireDocument() || !requireExport(api_.getLevelsList, "vhGetLevelsList")) return false;
  if (step.verb == "json" && a[0] == "rooms") return writeRoomsJson(a[1]);
  if (step.verb == "json" && (a[0] == "dividers" || a[0] == "facades")) return writeAcListJson(a[0] == "dividers", a[1]);
  if (step.verb == "ac-joints") {
    if (!requireExport(api_.setAcDefJointsData, "vhSetAcDefJointsData")) return false;
    vhAcDefJointsData joints{};
    // Parsed as 64 bits and then narrowed, so a code written as an unsigned 32-bit number is
    // accepted too: 4294967295 becomes -1.
    joints.code1 = static_cast<std::int32_t>(std::stoll(a[0]));
    joints.code2 = static_cast<std::int32_t>(std::stoll(a[1]));
    api_.setAcDefJointsData(doc_, &joints);
    return true;
  }
  if (step.verb == "json" && a[0] == "zones") return writeZonesJson(a[1]);
  if (step.verb == "side-drawing") {
    if (!requireExport(api_.prepare3Dview, "vhPrepare3Dview")) return false;
    if (!api_.prepare3Dview(doc_)) return fail("side-drawing: no side drawing was written beside the drawing");
    std::printf("side-drawing: written beside the drawing\n");
    return true;
  }
  if (step.verb == "split-walls") {
    if (!requireExport(api_.splitCrossedWalls, "vhSplitCrossedWalls")) return false;
    double tolerance = 0;
    parseNumber(a[1], tolerance);
    const std::int32_t cuts = api_.splitCrossedWalls(doc_, a[0] == "dividers" ? 1 : 0, tolerance);
    std::printf("split-walls %s: %d cuts\n", a[0].c_str(), cuts);
    // The expected count is optional and compared as text, so it has to be in plain decimal: 3
    // cuts match "3" but not "03".
    if (a.size() == 3 && std::to_string(cuts) != a[2]) return fail("split-walls: expected " + a[2] + " cuts, made " + std::to_string(cuts));
    return true;
  }
  // Reached only by json words not taken above; it writes the levels whatever the word is, so a
  // new json kind must be tested before this point.
  if (step.verb == "json") {
    const std::filesystem::path path = resolve(a[1]);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path);
    out << "[";
    const char* separator = "\n";
    for (const HostLevel& l : levels()) {
      out << separator << "  {\"handle\": " << l.handle << ", \"name\": " << jsonText(l.name)
          << ", \"elevation\": " << number(l.data.elevation) << ", \"height\": " << number(l.data.height)
          << ", \"previous\": " << l.data.prevLevelHandle << ", \"next\": " << l.data.nextLevelHandle
          << ", \"showPrevious\": " << (l.data.showPrevLevel ? "true" : "false")
          << ", \"showNext\": " << (l.data.showNextLevel ? "true" : "false") << "}";
      separator = ",\n";
    }
    out << "\n]\n";
    return out ? true : fail("json: \"" + a[1] + "\" cannot be written");
  }
  const std::string& what = a[0];
  if (what == "add" || what == "modify") {
    vhLevelData record{};
    HostLevel existing{};
    if (what == "modify") {
      if (!findLevel(a[1], existing)) return false;
      // Starts from the level's present data, so height, slabs and the other values the step does
      // not name are passed back as they were.
      record = existing.data;
    } else {
      record.height = kDefaultHeight;
      record.floorThickness = kDefaultSlab;
      record.ceilingThickness = kDefaultSlab;
      record.alpha = 5;
      record.opaque = 1;
    }
    // copy() writes no terminator. For an added level the zeroed record supplies it, and the limit
    // of one unit less than the buffer keeps the last unit zero for a long name. A modified level
    // is found by this same name, so its text does not change.
    toUtf16(a[1]).copy(record.name, VH_NAME_UNITS - 1);
    parseNumber(a[2], record.elevation);
    // Cleared for modify as well: without a previous level in the step the engine gets 0, not the
    // link the level had.
    record.prevLevelHandle = 0;
    // The previous level's name is the fifth argument; the fourth is not read.
    if (a.size() == 5) {
      HostLevel previous{};
      if (!findLevel(a[4], previous)) return false;
      record.prevLevelHandle = previous.handle;
    }
    if (what == "add") {
      if (!requireExport(api_.exeAddLevelCommand, "vhExeAddLevelCommand")) return false;
      return api_.exeAddLevelCommand(doc_, &record) ? true : fail("level add: the command did not run");
    }
    if (!requireExport(api_.exeModifyLevelCommand, "vhExeModifyLevelCommand")) return false;
    return api_.exeModifyLevelCommand(doc_, existing.handle, &record) ? true
                                                                       : fail("level modify: the command did not run");
  }
  HostLevel level{};
  if (!findLevel(a[1], level)) return false;
  if (what == "delete") {
    if (!requireExport(api_.deleteLevelCommand, "vhDeleteLevelCommand")) return false;
    return api_.deleteLevelCommand(doc_, level.handle) ? true : fail("level delete: the command did not run");
  }
  if (what == "current") {
    if (!requireExport(api_.setCurrLevel, "vhSetCurrLevel")) return false;
    api_.setCurrLevel(doc_, level.handle);
    return true;
  }
  // The remaining commands need a third argument. Delete and current have returned by now, so they
  // can do with two. Anything other than "on" means off.
  const bool show = a[2] == "on";
  if (what == "network") {
    // The level's own record, changed and handed back as one undo step (the engine frees it).
    if (!requireExport(api_.getEntityData, "vhGetEntityData") || !requireExport(api_.modifyEntity, "vhModifyEntity"))
      return false;
    vhEntityData* record = api_.getEntityData(doc_, level.handle);
    if (!record || record->kind != VH_KIND_LEVEL || !record->payload) {
      // The record was not handed over, so on this path it is still the host's to free.
      if (record) api_.freeUnmanagedItemMemory(record);
      return fail("level network: the level has no record");
    }
    static_cast<vhLevelData*>(record->payload)->showNetworkNodes = show ? 1 : 0;
    api_.modifyEntity(doc_, record, 3);
    return true;
  }
  if (what == "show-prev") {
    if (!requireExport(api_.setShowPrevLevel, "vhSetShowPrevLevel")) return false;
    api_.setShowPrevLevel(doc_, level.handle, show ? 1 : 0);
    return true;
  }
  // What is left is treated as show-next without testing the word.
  if (!requireExport(api_.setShowNextLevel, "vhSetShowNextLevel")) return false;
  api_.setShowNextLevel(doc_, level.handle, show ? 1 : 0);
  return true;
}

// When `handled` comes back false, the false result is no failure and no error was set, so the
// caller has to look at `handled` first.
bool ScenarioRunner::expectStoreys(const ScenarioStep& step, bool& handled) {
  const auto& a = step.args;
  const std::string& what = a[0];
  handled = what == "levels" || what == "level" || what == "current-level";
  if (!handled) return false;
  if (!requireDocument() || !requireExport(api_.getLevelsList, "vhGetLevelsList")) return false;
  if (what == "levels") {
    const std::size_t count = levels().size();
    if (count == std::stoul(a[1])) return true;
    return fail("expected " + a[1] + " levels, the building has " + std::to_string(count));
  }
  if (what == "current-level") {
    if (!requireExport(api_.getCurrLevel, "vhGetCurrLevel")) return false;
    vhEntityData* current = api_.getCurrLevel(doc_);
    const std::string name =
        current && current->payload ? boundedUtf8(static_cast<const vhLevelData*>(current->payload)->name, VH_NAME_UNITS)
                                    : std::string();
    // The name was copied before this; afterwards the pointer serves only to tell "no current
    // level" from a level with another name, so that an empty expected name does not match a
    // missing level.
    if (current) api_.freeUnmanagedItemMemory(current);
    if (current && name == a[1]) return true;
    return fail("expected the current level \"" + a[1] + "\", it is " + (current ? "\"" + name + "\"" : "none"));
  }
  HostLevel level{};
  if (!findLevel(a[1], level)) return false;
  double want = 0;
  parseNumber(a[3], want);
  // The bound is exclusive, and a value that is not a number fails the comparison, so it is
  // reported as a mismatch.
  if (std::fabs(level.data.elevation - want) < kElevationTolerance) return true;
  return fail("expected level \"" + a[1] + "\" at elevation " + a[3] + ", it is at " + number(level.data.elevation));
}

}  // namespace vhhost
