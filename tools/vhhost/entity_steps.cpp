// The entity steps of a scenario: the elements by the names of a names file (vhsample writes one
// beside its drawings), a field of an element's host record checked or changed. Each field is a
// row of its kind's record: walls (kind 1), levels (15), rooms (8), room groups (9), thermal
// bridges (14), curved roofs (25) and the storey backgrounds (the drawing reference 11, the raster
// image 12 and the map 26) so far.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "scenario_runner.h"
#include "utf16_text.h"
#include "vhcad/vh_entity_records.h"

namespace vhhost {
namespace {

// Used by sameValue as an absolute limit for wanted values up to 1 in size and as a relative one
// above that.
constexpr double kFieldTolerance = 1e-9;

// How a field is stored in the record: one unsigned byte, a 32-bit signed integer, a double, or a
// fixed array of UTF-16 units. fieldText and setField each switch over these, so a new type needs
// a case in both.
enum class FieldType { kByte, kInt, kDouble, kText };

// Describes one field of a payload, so that reading and writing go through raw memory without code
// for each record type. Nothing checks a row against the struct: if the type does not match the
// member, the wrong bytes are read or overwritten.
struct EntityField {
  std::uint8_t kind;
  // The word a scenario step uses. It is unique only together with the kind; "width", for example,
  // exists for walls, skylights and dormers.
  const char* name;
  FieldType type;
  // Counted in bytes from the start of the payload, not from the start of the vhEntityData that
  // points to it.
  std::size_t offset;
  std::size_t units;  // of a text field
};

// The member may be a path such as junctions[1].bridgeStructure, which offsetof resolves to the
// place of the inner member. The type is given by hand and has to fit the member's real type.
#define VH_FIELD(kind, name, type, record, member) {kind, name, type, offsetof(record, member), 0}
// The units are the capacity of the array in char16_t, not in bytes. A larger number than the
// array holds would let setField write past it.
#define VH_TEXT(kind, name, record, member, units) {kind, name, FieldType::kText, offsetof(record, member), units}
// To make another field available to the modify and expect steps, add a row here. The search takes
// the first row that matches kind and name, so a later row with the same pair has no effect.
const EntityField kFields[] = {
    VH_FIELD(VH_KIND_WALL, "line", FieldType::kByte, vhWallData, locationLine),
    VH_FIELD(VH_KIND_WALL, "type", FieldType::kByte, vhWallData, wallType),
    VH_FIELD(VH_KIND_WALL, "width", FieldType::kDouble, vhWallData, width),
    VH_FIELD(VH_KIND_WALL, "height", FieldType::kDouble, vhWallData, height),
    VH_FIELD(VH_KIND_WALL, "length", FieldType::kDouble, vhWallData, length),
    VH_FIELD(VH_KIND_WALL, "structure", FieldType::kInt, vhWallData, structure),
    VH_FIELD(VH_KIND_WALL, "second", FieldType::kInt, vhWallData, structure2),
    VH_FIELD(VH_KIND_WALL, "start-height", FieldType::kDouble, vhWallData, startHeight),
    VH_FIELD(VH_KIND_WALL, "end-height", FieldType::kDouble, vhWallData, endHeight),
    VH_FIELD(VH_KIND_WALL, "value", FieldType::kDouble, vhWallData, value112),
    VH_FIELD(VH_KIND_WALL, "side-right", FieldType::kInt, vhWallData, side1Structure),
    VH_FIELD(VH_KIND_WALL, "side-left", FieldType::kInt, vhWallData, side2Structure),
    VH_FIELD(VH_KIND_WALL, "junction1", FieldType::kInt, vhWallData, junctions[0].bridgeStructure),
    VH_FIELD(VH_KIND_WALL, "junction2", FieldType::kInt, vhWallData, junctions[1].bridgeStructure),
    VH_FIELD(VH_KIND_WALL, "junction3", FieldType::kInt, vhWallData, junctions[2].bridgeStructure),
    VH_FIELD(VH_KIND_WALL, "junction4", FieldType::kInt, vhWallData, junctions[3].bridgeStructure),
    VH_TEXT(VH_KIND_WALL, "text", vhWallData, text1, VH_NAME_UNITS),
    VH_TEXT(VH_KIND_WALL, "text2", vhWallData, text2, VH_WALL_TEXT2_UNITS),
    VH_TEXT(VH_KIND_LEVEL, "name", vhLevelData, name, VH_NAME_UNITS),
    VH_FIELD(VH_KIND_LEVEL, "elevation", FieldType::kDouble, vhLevelData, elevation),
    VH_FIELD(VH_KIND_LEVEL, "height", FieldType::kDouble, vhLevelData, height),
    VH_FIELD(VH_KIND_ROOM, "floor-offset", FieldType::kDouble, vhRoomData, value1),
    VH_FIELD(VH_KIND_ROOM, "net-area", FieldType::kDouble, vhRoomData, params.netArea),
    VH_FIELD(VH_KIND_ROOM, "net-volume", FieldType::kDouble, vhRoomData, params.netVolume),
    VH_FIELD(VH_KIND_THERMAL_BRIDGE, "structure", FieldType::kInt, vhThermalBridgeData, structure),
    VH_FIELD(VH_KIND_THERMAL_BRIDGE, "second", FieldType::kInt, vhThermalBridgeData, structure2),
    VH_FIELD(VH_KIND_THERMAL_BRIDGE, "sloped", FieldType::kByte, vhThermalBridgeData, joinsSlopedWall),
    VH_TEXT(VH_KIND_ROOM, "name", vhRoomData, params.name, VH_NAME_UNITS),
    VH_FIELD(VH_KIND_ROOM, "number", FieldType::kInt, vhRoomData, params.number),
    VH_FIELD(VH_KIND_ROOM, "conditioned", FieldType::kByte, vhRoomData, params.conditioned),
    VH_FIELD(VH_KIND_ROOM, "net-area", FieldType::kDouble, vhRoomData, params.netArea),
    VH_FIELD(VH_KIND_ROOM, "floor-structure", FieldType::kInt, vhRoomData, floorStructure),
    VH_FIELD(VH_KIND_ROOM, "floor-offset", FieldType::kDouble, vhRoomData, value1),
    VH_FIELD(VH_KIND_ROOM, "floor-parts", FieldType::kByte, vhRoomData, floorPartFlag),
    VH_FIELD(VH_KIND_ROOM, "display1", FieldType::kByte, vhRoomData, flags[0]),
    VH_FIELD(VH_KIND_ROOM, "display2", FieldType::kByte, vhRoomData, flags[1]),
    VH_FIELD(VH_KIND_ROOM, "display3", FieldType::kByte, vhRoomData, flags[2]),
    VH_FIELD(VH_KIND_CURVED_ROOF, "facet", FieldType::kDouble, vhCurvedRoofParams, facetWidth),
    VH_FIELD(VH_KIND_CURVED_ROOF, "length", FieldType::kDouble, vhCurvedRoofParams, length),
    VH_FIELD(VH_KIND_CURVED_ROOF, "structure", FieldType::kInt, vhCurvedRoofParams, structureNumber),
    VH_FIELD(VH_KIND_SKYLIGHT, "structure", FieldType::kInt, vhSkylightParams, structureNumber),
    VH_FIELD(VH_KIND_SKYLIGHT, "width", FieldType::kDouble, vhSkylightParams, width),
    VH_FIELD(VH_KIND_SKYLIGHT, "length", FieldType::kDouble, vhSkylightParams, length),
    VH_FIELD(VH_KIND_SKYLIGHT, "own-width", FieldType::kByte, vhSkylightParams, ownWidth),
    VH_FIELD(VH_KIND_SKYLIGHT, "own-length", FieldType::kByte, vhSkylightParams, ownLength),
    VH_FIELD(VH_KIND_DORMER, "width", FieldType::kDouble, vhDormerParams, width),
    VH_FIELD(VH_KIND_DORMER, "front-height", FieldType::kDouble, vhDormerParams, frontHeight),
    VH_FIELD(VH_KIND_DORMER, "pitch", FieldType::kDouble, vhDormerParams, roofSlopeAngle),
    VH_FIELD(VH_KIND_DORMER, "window-width", FieldType::kDouble, vhDormerParams, windowWidth),
    VH_FIELD(VH_KIND_DORMER, "window-height", FieldType::kDouble, vhDormerParams, windowHeight),
    VH_FIELD(VH_KIND_DORMER, "window-structure", FieldType::kInt, vhDormerParams, windowStructure),
    VH_FIELD(VH_KIND_SAW_TOOTH_ROOF, "tooth-width", FieldType::kDouble, vhSawToothRoofParams, toothWidth),
    VH_FIELD(VH_KIND_SAW_TOOTH_ROOF, "tooth-gap", FieldType::kDouble, vhSawToothRoofParams, toothGap),
    VH_FIELD(VH_KIND_SAW_TOOTH_ROOF, "tooth-length", FieldType::kDouble, vhSawToothRoofParams, toothLength),
    VH_FIELD(VH_KIND_SAW_TOOTH_ROOF, "face1-angle", FieldType::kDouble, vhSawToothRoofParams, face1.slopeAngle),
    VH_FIELD(VH_KIND_SAW_TOOTH_ROOF, "face2-angle", FieldType::kDouble, vhSawToothRoofParams, face2.slopeAngle),
    VH_FIELD(VH_KIND_SAW_TOOTH_ROOF, "window1-width", FieldType::kDouble, vhSawToothRoofParams, face1.windowWidth),
    VH_TEXT(VH_KIND_ROOM_GROUP, "name", vhRoomGroupData, params.name, VH_NAME_UNITS),
    VH_FIELD(VH_KIND_ROOM_GROUP, "number", FieldType::kInt, vhRoomGroupData, params.number),
    VH_FIELD(VH_KIND_ROOM_GROUP, "net-area", FieldType::kDouble, vhRoomGroupData, params.netArea),
    VH_TEXT(VH_KIND_BLOCK_REF, "path", vhBlockRefData, path, VH_PATH_UNITS),
    VH_FIELD(VH_KIND_BLOCK_REF, "own-colors", FieldType::kByte, vhBlockRefData, ownColors),
    VH_FIELD(VH_KIND_BLOCK_REF, "color", FieldType::kInt, vhBlockRefData, color),
    VH_FIELD(VH_KIND_BLOCK_REF, "alpha", FieldType::kByte, vhBlockRefData, alpha),
    VH_FIELD(VH_KIND_BLOCK_REF, "scale-x", FieldType::kDouble, vhBlockRefData, scaleX),
    VH_FIELD(VH_KIND_BLOCK_REF, "scale-y", FieldType::kDouble, vhBlockRefData, scaleY),
    VH_FIELD(VH_KIND_BLOCK_REF, "anchor", FieldType::kByte, vhBlockRefData, scaleAnchor),
    VH_TEXT(VH_KIND_RASTER_IMAGE, "path", vhRasterImgData, path, VH_PATH_UNITS),
    VH_FIELD(VH_KIND_RASTER_IMAGE, "brightness", FieldType::kByte, vhRasterImgData, brightness),
    VH_FIELD(VH_KIND_RASTER_IMAGE, "contrast", FieldType::kByte, vhRasterImgData, contrast),
    VH_FIELD(VH_KIND_RASTER_IMAGE, "fade", FieldType::kByte, vhRasterImgData, fade),
    VH_FIELD(VH_KIND_RASTER_IMAGE, "alpha", FieldType::kByte, vhRasterImgData, alpha),
    VH_FIELD(VH_KIND_RASTER_IMAGE, "length", FieldType::kDouble, vhRasterImgData, referenceLength),
    VH_TEXT(VH_KIND_GEO_MAP, "path", vhGeoMapData, path, VH_PATH_UNITS),
    VH_FIELD(VH_KIND_GEO_MAP, "value1", FieldType::kDouble, vhGeoMapData, value1),
    VH_FIELD(VH_KIND_GEO_MAP, "value2", FieldType::kDouble, vhGeoMapData, value2),
    VH_FIELD(VH_KIND_GEO_MAP, "option1", FieldType::kByte, vhGeoMapData, option1),
    VH_FIELD(VH_KIND_GEO_MAP, "option2", FieldType::kByte, vhGeoMapData, option2),
    VH_FIELD(VH_KIND_GEO_MAP, "pixel-size", FieldType::kDouble, vhGeoMapData, value3),
    VH_FIELD(VH_KIND_GEO_MAP, "brightness", FieldType::kByte, vhGeoMapData, brightness),
    VH_FIELD(VH_KIND_GEO_MAP, "contrast", FieldType::kByte, vhGeoMapData, contrast),
    VH_FIELD(VH_KIND_GEO_MAP, "fade", FieldType::kByte, vhGeoMapData, fade),
    VH_FIELD(VH_KIND_GEO_MAP, "alpha", FieldType::kByte, vhGeoMapData, alpha),
};
#undef VH_FIELD
#undef VH_TEXT

// Returns null when the kind has no such field, and callers must test for that. The comparison is
// exact, including case. The result points into the static table, so it stays valid after the
// record itself has been freed.
const EntityField* findField(std::uint8_t kind, const std::string& name) {
  for (const EntityField& f : kFields)
    if (f.kind == kind && name == f.name) return &f;
  return nullptr;
}

// Gives a field as the text that the expect step compares and prints. The payload must belong to a
// record of the kind the row names, since the offset means nothing in another struct.
std::string fieldText(const EntityField& f, const void* payload) {
  const auto* at = static_cast<const unsigned char*>(payload) + f.offset;
  char number[64];
  switch (f.type) {
    case FieldType::kByte:
      // The unsigned char is promoted to an integer, so a byte of 200 gives "200" and not a
      // character.
      return std::to_string(*at);
    case FieldType::kInt: {
      std::int32_t v = 0;
      // Copying the bytes avoids reading through a pointer of another type and makes no assumption
      // about alignment. The double below and the writes in setField do the same.
      std::memcpy(&v, at, sizeof v);
      return std::to_string(v);
    }
    case FieldType::kDouble: {
      double v = 0;
      std::memcpy(&v, at, sizeof v);
      // Ten significant digits without trailing zeros: 0.1 + 0.2 reads as "0.3". The rounding
      // shifts a value by at most 5 parts in 10 billion, which is within kFieldTolerance, so it
      // does not by itself make an expected value fail.
      std::snprintf(number, sizeof number, "%.10g", v);
      return number;
    }
    case FieldType::kText:
      // The limit is needed because a text that fills the whole field has no terminating zero.
      return boundedUtf8(reinterpret_cast<const char16_t*>(at), f.units);
  }
  return {};
}

// Writes the value into the field; false when it is not a value of the field's type.
bool setField(const EntityField& f, void* payload, const std::string& value) {
  // The failure returns below come before anything is written, so a refused value leaves the field
  // as it was.
  auto* at = static_cast<unsigned char*>(payload) + f.offset;
  long long i = 0;
  double d = 0;
  switch (f.type) {
    case FieldType::kByte:
      // The range is tested on the wide integer before it is narrowed: 255 is stored and 256 is
      // refused, where a bare cast would turn 256 into 0.
      if (!parseInteger(value, i) || i < 0 || i > 255) return false;
      *at = static_cast<unsigned char>(i);
      return true;
    case FieldType::kInt: {
      // The same test for 32 bits: 2147483647 is accepted, 2147483648 is refused.
      if (!parseInteger(value, i) || i < INT32_MIN || i > INT32_MAX) return false;
      const auto v = static_cast<std::int32_t>(i);
      std::memcpy(at, &v, sizeof v);
      return true;
    }
    case FieldType::kDouble:
      if (!parseNumber(value, d)) return false;
      std::memcpy(at, &d, sizeof d);
      return true;
    case FieldType::kText: {
      // The field takes what fits; the engine reads it bounded.
      const std::u16string units = toUtf16(value);
      auto* field = reinterpret_cast<char16_t*>(at);
      // Clears the whole field first. Otherwise "Hall" written over "Kitchen" would read
      // "Hallhen".
      std::fill(field, field + f.units, u'\0');
      // copy adds no terminator. A shorter text ends at the zeros filled in above; a text as long
      // as the field ends at the field's limit.
      units.copy(field, std::min(units.size(), f.units));
      return true;
    }
  }
  return false;
}

// Bytes, integers and texts must match character for character, so an expected "07" does not equal
// a stored 7.
bool sameValue(const EntityField& f, const std::string& got, const std::string& wanted) {
  if (f.type != FieldType::kDouble) return got == wanted;
  double a = 0, b = 0;
  // The limit grows with the wanted value: for 2000 it is 0.000002, for 0.5 it stays at
  // 0.000000001. If either side is not a number the values count as different.
  return parseNumber(got, a) && parseNumber(wanted, b) && std::fabs(a - b) <= kFieldTolerance * std::max(1.0, std::fabs(b));
}

}  // namespace

// Runs the names verb, which fills entityNames_, and treats any other verb as modify, which looks
// elements up there. A names step therefore has to come before the first modify or expect that
// uses a name.
bool ScenarioRunner::entityStep(const ScenarioStep& step) {
  const auto& a = step.args;
  if (step.verb == "names") {
    const std::filesystem::path path = resolve(a[0]);
    std::ifstream in(path);
    if (!in) return fail("cannot read the names \"" + path.string() + "\"");
    // A new file replaces the earlier names instead of adding to them, but only once it has
    // opened; a failed open keeps the old ones. Below, names and decimal handles are read in pairs
    // separated by white space, so a name cannot contain a space. A repeated name keeps its last
    // handle, and reading stops at the first pair that does not parse.
    entityNames_.clear();
    std::string name;
    std::uint64_t handle = 0;
    while (in >> name >> handle) entityNames_[name] = handle;
    return true;
  }
  // modify NAME FIELD VALUE
  if (!requireDocument() || !requireExport(api_.getEntityData, "vhGetEntityData") ||
      !requireExport(api_.modifyEntity, "vhModifyEntity") ||
      !requireExport(api_.freeUnmanagedItemMemory, "FreeUnmanagedItemMemory"))
    return false;
  const auto it = entityNames_.find(a[0]);
  if (it == entityNames_.end()) return fail("no element is named \"" + a[0] + "\" (a names step gives them)");
  // From here the host holds the chain and must pass it on: to modifyEntity when the field was
  // set, or back record by record when it was not.
  vhEntityData* record = api_.getEntityData(doc_, it->second);
  if (!record) return fail("the element \"" + a[0] + "\" has no record");
  // The kind comes from the record and not from the step, so the same field word can mean a
  // different member for a wall than for a room.
  const EntityField* field = findField(record->kind, a[1]);
  // The order matters: setField needs a row, so the null test has to come first. On success the
  // new value stands in the host's record, and the drawing does not see it until modifyEntity.
  if (!field || !setField(*field, record->payload, a[2])) {
    const std::uint8_t kind = record->kind;  // read before the chain goes back to the engine
    // Frees the whole chain, not just the head that was examined, reading each link before its
    // record goes.
    for (vhEntityData* r = record; r;) {
      vhEntityData* next = r->next;
      api_.freeUnmanagedItemMemory(r);
      r = next;
    }
    // `field` still tells the two failures apart: a row was found but the value did not fit, or
    // the kind has no such row. It points into the static table, so it may be used after the
    // records are gone.
    return fail(field ? "\"" + a[2] + "\" is no value of " + a[1] : "a record of kind " + std::to_string(kind) +
                                                                       " has no field \"" + a[1] + "\"");
  }
  // One undo step; the engine frees the chain.
  api_.modifyEntity(doc_, record, 3);
  return true;
}

// `handled` tells the caller whether the step's subject belongs here. When it is false, the false
// result means "not mine" and no failure has been reported; when it is true, the result is the
// outcome of the check.
bool ScenarioRunner::expectEntity(const ScenarioStep& step, bool& handled) {
  const auto& a = step.args;
  handled = a[0] == "entity" || a[0] == "selected";
  if (!handled) return false;
  // Passed on before the checks below, because expectSelected needs a different engine function
  // and makes its own checks.
  if (a[0] == "selected") return expectSelected(step);
  if (!requireDocument() || !requireExport(api_.getEntityData, "vhGetEntityData") ||
      !requireExport(api_.freeUnmanagedItemMemory, "FreeUnmanagedItemMemory"))
    return false;
  const auto it = entityNames_.find(a[1]);
  if (it == entityNames_.end()) return fail("no element is named \"" + a[1] + "\" (a names step gives them)");
  vhEntityData* record = api_.getEntityData(doc_, it->second);
  if (!record) return fail("the element \"" + a[1] + "\" has no record");
  const EntityField* field = findField(record->kind, a[2]);
  // The text is copied out now because the payload is gone after the loop below. An unknown field
  // gives an empty string here and is reported further down.
  const std::string got = field ? fieldText(*field, record->payload) : std::string();
  // Kept for the error message, which is built after the record has been freed.
  const std::uint8_t kind = record->kind;
  for (vhEntityData* r = record; r;) {
    vhEntityData* next = r->next;
    api_.freeUnmanagedItemMemory(r);
    r = next;
  }
  // Judged only after the chain is released, so the failure and success returns below need no
  // clean-up of their own.
  if (!field) return fail("a record of kind " + std::to_string(kind) + " has no field \"" + a[2] + "\"");
  // The stored text goes first and the wanted one second; the tolerance is scaled by the second.
  if (sameValue(*field, got, a[3])) return true;
  return fail("expected " + a[1] + " " + a[2] + " " + quoted(a[3]) + ", it is " + quoted(got));
}

// expect selected N [NAME ...]: the working selection holds N elements, among them the named
// ones. The storey's own record, which the host gets when nothing is selected, is no element.
bool ScenarioRunner::expectSelected(const ScenarioStep& step) {
  const auto& a = step.args;
  if (!requireDocument() || !requireExport(api_.getSelectedEntities, "vhGetSelectedEntities") ||
      !requireExport(api_.freeUnmanagedItemMemory, "FreeUnmanagedItemMemory"))
    return false;
  // Only the handles are kept, so the records can be freed during the walk and the checks below
  // may return at any point.
  std::vector<std::uint64_t> handles;
  // A null chain leaves the list empty, so "selected 0" holds for it.
  for (vhEntityData* r = api_.getSelectedEntities(doc_); r;) {
    if (r->kind != VH_KIND_LEVEL) handles.push_back(r->handle);
    vhEntityData* next = r->next;
    api_.freeUnmanagedItemMemory(r);
    r = next;
  }
  // The count does not include a storey record, which was left out above.
  const std::size_t wanted = std::stoul(a[1]);
  if (handles.size() != wanted)
    return fail("expected " + a[1] + " selected elements, there are " + std::to_string(handles.size()));
  // Names start at the third argument and are optional. They need not cover the selection:
  // "selected 3 wall1" holds for any three elements that include wall1. With as many different
  // elements named as the count, the selection has to be exactly those.
  for (std::size_t i = 2; i < a.size(); ++i) {
    const auto it = entityNames_.find(a[i]);
    if (it == entityNames_.end()) return fail("no element is named \"" + a[i] + "\" (a names step gives them)");
    // The order of the selection does not matter, since each handle is searched for in the whole
    // list.
    if (std::find(handles.begin(), handles.end(), it->second) == handles.end())
      return fail("the element \"" + a[i] + "\" is not selected");
  }
  return true;
}

}  // namespace vhhost
