// The entity command steps of a scenario: "entity CODE [HANDLE]" runs vhExeEntityCommand while
// the queued input answers it; "panel KIND OFFSET TYPE VALUE" and "option KIND BYTE VALUE" are
// what the host's panel writes into the element and options records the command hands it;
// "expect ended N" checks the last command-ended status and "expect record KIND OFFSET TYPE
// VALUE" a field of the last element record of that kind the command showed. TYPE is u8, i32,
// f64 or u64.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "scenario_runner.h"
#include "utf16_text.h"
#include "vhcad/vh_entity_records.h"

namespace vhhost {
namespace {

constexpr double kRecordTolerance = 1e-6;

// A text field: the host's 260-unit path fields.
constexpr std::size_t kTextFieldUnits = 260;

// A text counts as its whole field of 520 bytes, however short the value is, so the bounds check
// in fillElementRecord covers the longest text. Types not named here count as 8 bytes.
std::size_t widthOf(const std::string& type) {
  return type == "u8" ? 1 : type == "i32" ? 4 : type == "text" ? kTextFieldUnits * 2 : 8;
}

// The value as the record keeps it, written at the offset.
void writeField(void* payload, const ScenarioRunner::PanelField& f) {
  // The offset comes from the scenario and need not suit the type's alignment, which is why the
  // values below are copied with memcpy.
  auto* at = static_cast<unsigned char*>(payload) + f.offset;
  if (f.type == "text") {
    // UTF-16, cut to the field and terminated.
    std::u16string units = toUtf16(f.text).substr(0, kTextFieldUnits - 1);
    // At most 259 units are left after the cut, so the terminator still fits. Only the text and
    // its terminator are written: three units take 8 bytes, and the rest of the field keeps its
    // content.
    units.push_back(u'\0');
    std::memcpy(at, units.data(), units.size() * sizeof(char16_t));
    return;
  }
  if (f.type == "u8") {
    const auto v = static_cast<std::uint8_t>(f.value);
    std::memcpy(at, &v, 1);
  } else if (f.type == "i32") {
    const auto v = static_cast<std::int32_t>(f.value);
    std::memcpy(at, &v, 4);
  } else if (f.type == "u64") {
    const auto v = static_cast<std::uint64_t>(f.value);
    std::memcpy(at, &v, 8);
  } else {
    std::memcpy(at, &f.value, 8);
  }
}

// The caller must have checked that the offset plus the type's width lies inside the bytes, as
// expectCommand does.
double readField(const std::vector<unsigned char>& bytes, std::size_t offset, const std::string& type) {
  const unsigned char* at = bytes.data() + offset;
  if (type == "u8") return at[0];
  if (type == "i32") {
    std::int32_t v;
    std::memcpy(&v, at, 4);
    return v;
  }
  if (type == "u64") {
    std::uint64_t v;
    std::memcpy(&v, at, 8);
    return static_cast<double>(v);
  }
  double v;
  std::memcpy(&v, at, 8);
  return v;
}

}  // namespace

// The panel and option verbs only queue values and need no document; they take effect when a later
// command hands its records to fillElementRecord and fillOptionsRecord, so they must stand before
// the entity step they are meant for.
bool ScenarioRunner::commandStep(const ScenarioStep& step) {
  const auto& a = step.args;
  // Tested before the plain panel verb, which would parse the second word as an offset and throw
  // on "from". A later line for the same kind replaces the earlier one.
  if (step.verb == "panel" && a[1] == "from") {
    panelFrom_[static_cast<std::uint8_t>(std::stoi(a[0]))] = a[2];
    return true;
  }
  if (step.verb == "name" && a[1] == "selected") {
    if (!requireDocument() || !requireExport(api_.getSelectedEntities, "vhGetSelectedEntities") ||
        !requireExport(api_.freeUnmanagedItemMemory, "FreeUnmanagedItemMemory"))
      return false;
    std::uint64_t handle = 0;
    // The list belongs to this step and is freed record by record, so the loop runs to its end
    // even after a handle is found, and next is read before its record goes.
    for (vhEntityData* r = api_.getSelectedEntities(doc_); r;) {
      // The first record that is not a level and has a handle wins; 0 stands for none found yet.
      if (handle == 0 && r->kind != VH_KIND_LEVEL) handle = r->handle;
      vhEntityData* next = r->next;
      api_.freeUnmanagedItemMemory(r);
      r = next;
    }
    if (handle == 0) return fail("no element is selected to be named");
    entityNames_[a[0]] = handle;
    return true;
  }
  if (step.verb == "name") {
    // fillElementRecord keeps the last handle shown for each kind; a handle of 0 counts as none.
    const auto seen = seenHandles_.find(static_cast<std::uint8_t>(std::stoi(a[1])));
    if (seen == seenHandles_.end() || seen->second == 0)
      return fail("no record of kind " + a[1] + " was shown with a handle");
    entityNames_[a[0]] = seen->second;
    return true;
  }
  if (step.verb == "panel") {
    // A path is a text that is resolved first, and both are stored under the type "text". The
    // number is parsed for the other types only, because std::stod would throw on a text.
    const bool text = a[2] == "text" || a[2] == "path";
    const std::string value = a[2] == "path" ? resolveInput(a[3]).string() : a[3];
    panel_.push_back({static_cast<std::uint8_t>(std::stoi(a[0])), static_cast<std::size_t>(std::stoul(a[1])),
                      text ? std::string("text") : a[2], text ? 0.0 : std::stod(a[3]), text ? value : std::string()});
    return true;
  }
  if (step.verb == "measure") {
    if (!requireDocument() || !requireExport(api_.exeMeasureCommand, "vhExeMeasureCommand")) return false;
    const std::int32_t kind = std::stoi(a[0]);
    return runWatched("measure", [&] { return api_.exeMeasureCommand(doc_, kind); });
  }
  if (step.verb == "option") {
    // An option is a single byte, so its type is fixed and the step needs no type word.
    options_.push_back({static_cast<std::uint8_t>(std::stoi(a[0])), static_cast<std::size_t>(std::stoul(a[1])), "u8",
                        std::stod(a[2]), std::string()});
    return true;
  }
  // entity CODE [HANDLE]
  if (!requireDocument() || !requireExport(api_.exeEntityCommand, "vhExeEntityCommand")) return false;
  const std::int32_t code = std::stoi(a[0]);
  std::uint64_t handle = 0;
  if (a.size() > 1) {
    // A handle must start with a digit and hold only hexadecimal digits or x: "0x1F" is the number
    // 31, while "beef" is looked up as a name.
    const bool number = a[1].find_first_not_of("0123456789xXabcdefABCDEF") == std::string::npos &&
                        std::isdigit(static_cast<unsigned char>(a[1][0]));
    if (number) handle = std::stoull(a[1], nullptr, 0);
    else if (!handleNamed(a[1], handle)) return fail("no element or level is named \"" + a[1] + "\"");
  }
  return runWatched("entity", [&] { return api_.exeEntityCommand(doc_, code, handle); });
}

// Names given by name steps win over level names. When neither matches, handle is left as it was.
bool ScenarioRunner::handleNamed(const std::string& name, std::uint64_t& handle) {
  if (const auto it = entityNames_.find(name); it != entityNames_.end()) {
    handle = it->second;
    return true;
  }
  HostLevel level;
  if (!findLevel(name, level)) return false;
  handle = level.handle;
  return true;
}

// Gives the command's record the values the named element has now. It is silent when it can't:
// with a missing export, an unknown name or an element of another kind the record stays as the
// engine filled it.
void ScenarioRunner::copyOwnRecord(vhEntityData* record, const std::string& name) {
  std::uint64_t handle = 0;
  if (!api_.getEntityData || !api_.freeUnmanagedItemMemory || !handleNamed(name, handle)) return;
  vhEntityData* own = api_.getEntityData(doc_, handle);
  if (own == nullptr) return;
  // The plain bytes of the record; its chain pointers stay the engine's.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  switch (record->kind) {
    case VH_KIND_WALL: spans = {{0, VH_PAYLOAD_WALL}}; break;
    // A room has two plain stretches: from the start up to the nested pointer, and from the end of
    // RoomParams up to floorParts. Copying across the gap would put pointers into the record that
    // belong to the chain freed below.
    case VH_KIND_ROOM: spans = {{0, offsetof(RoomParams, nested)}, {sizeof(RoomParams), offsetof(vhRoomData, floorParts)}}; break;
    case VH_KIND_LEVEL: spans = {{0, VH_PAYLOAD_LEVEL}}; break;
    case VH_KIND_THERMAL_BRIDGE: spans = {{0, VH_PAYLOAD_THERMAL_BRIDGE}}; break;
    // Other kinds have no spans, so nothing is copied for them.
    default: break;
  }
  // Equal kinds mean equal layouts, without which the same byte offsets would hold different
  // fields.
  if (own->kind == record->kind && own->payload != nullptr)
    for (const auto& [from, to] : spans)
      std::memcpy(static_cast<char*>(record->payload) + from, static_cast<const char*>(own->payload) + from, to - from);
  for (vhEntityData* r = own; r;) {
    vhEntityData* next = r->next;
    api_.freeUnmanagedItemMemory(r);
    r = next;
  }
}

// The order matters: the element's own values come first, the panel fields overwrite them, and the
// snapshot is taken last, so "expect record" sees what the engine gets back.
void ScenarioRunner::fillElementRecord(vhEntityData* record) {
  if (record == nullptr || record->payload == nullptr) return;
  if (const auto from = panelFrom_.find(record->kind); from != panelFrom_.end()) copyOwnRecord(record, from->second);
  // A field is written only if it fits whole: an f64 at offset 16 needs a payload of at least 24
  // bytes. For a kind that payloadBytes does not list the size is 0, so no field is written.
  for (const PanelField& f : panel_)
    if (f.kind == record->kind && f.offset + widthOf(f.type) <= payloadBytes(record->kind))
      writeField(record->payload, f);
  // What the host was shown last, by kind, for the record expectations.
  std::vector<unsigned char>& seen = seenRecords_[record->kind];
  const std::size_t bytes = payloadBytes(record->kind);
  // The bytes are copied because the record belongs to the engine and the expectations are checked
  // in later steps.
  seen.assign(static_cast<unsigned char*>(record->payload), static_cast<unsigned char*>(record->payload) + bytes);
  seenHandles_[record->kind] = record->handle;
}

void ScenarioRunner::fillOptionsRecord(vhEntityOptions* options) {
  if (options == nullptr || options->options == nullptr) return;
  // The room split lines' options (8) hold 16 bytes, a roof's division lines' (4) 8.
  const std::size_t bytes = options->kind == 8 ? 16 : options->kind == 4 ? 8 : 1;
  // Other kinds count as one byte, so only offset 0 reaches them.
  for (const PanelField& f : options_)
    if (f.kind == options->kind && f.offset < bytes) options->options[f.offset] = static_cast<std::uint8_t>(f.value);
}

// The single limit for panel writes, the snapshot and, through its size, the offsets a scenario
// may check. A size larger than the real payload would let all of them run past the record.
std::size_t ScenarioRunner::payloadBytes(std::uint8_t kind) {
  switch (kind) {
    case VH_KIND_WALL: return VH_PAYLOAD_WALL;
    case VH_KIND_WINDOW: return VH_PAYLOAD_WINDOW;
    case VH_KIND_DOOR:
    case VH_KIND_SMALL_ELEMENT:
    case VH_KIND_OPAQUE_MODULE:
    case VH_KIND_SLIT: return VH_PAYLOAD_GUEST;
    case VH_KIND_ROOM_PARAMS: return VH_PAYLOAD_ROOM_PARAMS;
    case VH_KIND_BLOCK_REF: return VH_PAYLOAD_BLOCK_REF;
    case VH_KIND_RASTER_IMAGE: return VH_PAYLOAD_RASTER_IMAGE;
    case VH_KIND_GEO_MAP: return VH_PAYLOAD_GEO_MAP;
    case VH_KIND_NEIGHBORING_BUILDING: return VH_PAYLOAD_NEIGHBORING_BUILDING;
    case VH_KIND_HOST_BALCONY: return VH_PAYLOAD_HOST_BALCONY;
    case VH_KIND_FREE_BALCONY: return VH_PAYLOAD_FREE_BALCONY;
    case VH_KIND_TREE: return VH_PAYLOAD_TREE;
    case VH_KIND_SIMPLE_OBSTRUCTION: return VH_PAYLOAD_SIMPLE_OBSTRUCTION;
    case VH_KIND_ADVANCED_OBSTRUCTION: return VH_PAYLOAD_ADVANCED_OBSTRUCTION;
    case VH_KIND_ROOF_STANDARD: return VH_PAYLOAD_ROOF_STANDARD;
    case VH_KIND_SKYLIGHT: return VH_PAYLOAD_SKYLIGHT;
    case VH_KIND_SAW_TOOTH_ROOF: return VH_PAYLOAD_SAW_TOOTH_ROOF;
    case VH_KIND_CURVED_ROOF: return VH_PAYLOAD_CURVED_ROOF;
    case VH_KIND_DORMER: return VH_PAYLOAD_DORMER;
    default: return 0;
  }
}

// Sets handled to false for a word it does not know, and the return value then says nothing about
// the expectation.
bool ScenarioRunner::expectCommand(const ScenarioStep& step, bool& handled) {
  const auto& a = step.args;
  handled = a[0] == "ended" || a[0] == "record" || a[0] == "azimuth";
  if (!handled) return false;
  if (a[0] == "azimuth") {
    if (!requireDocument() || !requireExport(api_.getAzimuth, "vhGetAzimuth")) return false;
    const double degrees = api_.getAzimuth(doc_);
    if (std::fabs(degrees - std::stod(a[1])) <= kRecordTolerance) return true;
    return fail("expected the azimuth " + a[1] + ", it is " + std::to_string(degrees));
  }
  if (a[0] == "ended") {
    const auto& all = log_.callbacks();
    // Runs backwards, and testing before the decrement keeps the unsigned index valid on an empty
    // log. The first commandEnded met is the latest, and it alone decides; an earlier match does
    // not count.
    for (std::size_t i = all.size(); i-- > 0;) {
      if (all[i].name != "commandEnded") continue;
      if (!all[i].args.empty() && all[i].args[0] == a[1]) return true;
      return fail("expected the last command to end with " + a[1] + ", it ended with " +
                  (all[i].args.empty() ? std::string("?") : all[i].args[0]));
    }
    return fail("no command has ended");
  }
  const auto kind = static_cast<std::uint8_t>(std::stoi(a[1]));
  const auto found = seenRecords_.find(kind);
  if (found == seenRecords_.end()) return fail("no record of kind " + a[1] + " was shown to the host");
  const std::size_t offset = std::stoul(a[2]);
  // Guards readField, which does no check itself. A kind whose snapshot is empty fails here at
  // every offset.
  if (offset + widthOf(a[3]) > found->second.size()) return fail("the offset lies outside the record");
  const double value = readField(found->second, offset, a[3]);
  const double wanted = std::stod(a[4]);
  // The tolerance is meant for f64 fields; whole numbers differ by at least 1, so for them it
  // amounts to equality.
  if (std::fabs(value - wanted) <= kRecordTolerance) return true;
  return fail("expected the record's field at " + a[2] + " to be " + a[4] + ", it is " + std::to_string(value));
}

}  // namespace vhhost
