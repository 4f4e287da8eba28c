/*
 * Builds the legend tables of a level in three stages: gather, turn into text, draw. One walk over
 * the model space fills a collector per table with the structures or rooms its content mask asks
 * for; the collector is then sorted and turned into rows of text; the rows are written into tables
 * set side by side. Collectors share their index with the record's tables, so both must come from
 * the same record. They hold pointers to catalogue structures, which have to stay valid until the
 * rows are built. Rebuilding in the level's own drawing and exporting to another one differ in the
 * table class and starting point and share the rest.
 */
#include "views/legends/legend_tables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "elements/structure_queries.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbTable.h"
#include "od/ents/OdDbTableStyle.h"
#include "roofs/roof_slope.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_room_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"
#include "structures/vh_therm_structure.h"
#include "views/legends/legend_entities.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_texts.h"

namespace {

// The structure under (number, kind) of the element's drawing; null for a negative number.
const VhThermStructure* lookUp(const OdDbDatabase* db, int number, int kind) {
  // Zero is still looked up; buildLegendTableContent later drops structures numbered below 1.
  return number < 0 ? nullptr : findThermStructure(db, number, kind);
}

// The order in which kinds follow each other in a table. An unlisted kind gets -1 and so sorts
// ahead of the walls.
int kindRank(int kind) {
  switch (kind) {
    case kVhStrWall: return 0;
    case kVhStrDoor: return 1;
    case kVhStrFloor: return 2;
    case kVhStrCeiling: return 3;
    case kVhStrRoof: return 4;
    case kVhStrTransparent: return 5;
    case kVhStrCurtainWall: return 6;
    case kVhStrThermalBridge: return 7;
    case kVhStrSmallElement: return 8;
    case kVhStrSlit: return 9;
    default: return -1;
  }
}

// Cuts towards zero instead of rounding: 1.239 m gives 123.
int wholeCentimetres(double metres) { return static_cast<int>(metres * 100.0); }

// A room that cannot be opened counts as failing. The id of the failing structure is required by
// the call but not used.
bool passesCheck(const OdDbObjectId& roomId) {
  OdSmartPtr<VhRoomObj> room = openAsOrNull<VhRoomObj>(roomId);
  OdDbObjectId failing;
  return !room.isNull() && room->checkBoundaryStructures(failing);
}

// A room's row in a rooms table: its group's when it has one (once, when every member passes the
// check), else its own when it passes.
void collectRoom(const VhRoomObj& room, const OdDbObjectId& roomId, LegendTableCollector& collector) {
  const OdDbObjectId groupId = findRoomGroupOfRoom(room.database(), roomId);
  if (!groupId.isNull()) {
    // The group is recorded when its first member is met, so its other members stop here.
    if (std::find(collector.rooms.begin(), collector.rooms.end(), groupId) != collector.rooms.end()) return;
    OdSmartPtr<VhRoomGroupObj> group = openAsOrNull<VhRoomGroupObj>(groupId);
    if (group.isNull()) return;
    // One failing member keeps the whole group out, and the members that pass get no row of their
    // own either.
    for (const OdDbObjectId& member : group->members())
      if (!passesCheck(member)) return;
    collector.rooms.push_back(groupId);
    return;
  }
  OdDbObjectId failing;
  if (room.checkBoundaryStructures(failing)) collector.rooms.push_back(roomId);
}

OdString sizeText(const std::pair<int, int>& size) {
  return OdString((std::to_string(size.first) + " x " + std::to_string(size.second)).c_str());
}

// Lets an MText that is never added to the drawing lay out the text and report its width. A height
// of 0 keeps the height the new MText starts with.
double measuredWidth(OdDbDatabase* db, const OdDbObjectId& style, const OdString& text, double height) {
  OdDbMTextPtr scratch = OdDbMText::createObject();
  scratch->setDatabaseDefaults(db);
  scratch->setTextStyle(style);
  if (height > 0.0) scratch->setTextHeight(height);
  scratch->setContents(text);
  return scratch->actualWidth();
}

// The wall structures a transparent type names beside its glazing: the parts that bound its
// daylight (their numbers stay 0 until the host's record carries them).
std::array<int, 3> relatedOpaqueStructures(const VhStrTrasp& s) {
  return {s.daylightParts.part1.structure, s.daylightParts.part4.structure, s.daylightParts.part5.structure};
}

// A kind of the pair when the catalogue has that number under it, else the other.
int kindPresent(const OdDbDatabase* db, int number, int preferred, int other) {
  // When the catalogue has the number under neither kind, the other kind is returned and the
  // caller's own lookup then finds nothing.
  return lookUp(db, number, preferred) ? preferred : other;
}

// The floor and ceiling structures of a room: of its parts that are not locked when it has parts,
// else its own; ceilings only where the room has a flat ceiling face (by part).
void collectRoomSlabs(const VhRoomObj& room, LegendTableCollector& c, int mask) {
  const OdDbDatabase* db = room.database();
  // A number without a structure gives null, which addStructure ignores, so the calls below need
  // no checks of their own.
  const auto add = [&](int number, int kind) { c.addStructure(lookUp(db, number, kind)); };
  if (mask & kLegendFloors) {
    if (!room.hasFloorParts()) {
      add(room.getFloorStructureKey(), kindPresent(db, room.getFloorStructureKey(), kVhStrFloor, kVhStrCeiling));
      add(room.getFloorStructureKey2(), kVhStrFloor);
    } else {
      for (const RoomSlabPart& part : room.parts(true)) {
        if (part.locked) continue;
        add(part.getStructureKey(), part.getStructureKind());
        add(part.getStructureKey2(), kVhStrFloor);
      }
    }
  }
  if (!(mask & kLegendCeilings)) return;
  // Holds the indexes of the ceiling parts that have a flat face. It stays empty when the level
  // has no room model, and then no ceiling is gathered.
  std::unordered_set<int> withFaces;
  if (const VhRoomModel* model = roomModelOf(db, room.levelId())) withFaces = model->roomCeilingsWithFaces(room.objectId());
  if (room.hasCeilingParts()) {
    const std::vector<RoomSlabPart>& parts = room.parts(false);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // The set is matched by the part's position in the list, so the index must count locked
      // parts too.
      if (parts[i].locked || !withFaces.count(static_cast<int>(i))) continue;
      add(parts[i].getStructureKey(), parts[i].getStructureKind());
      add(parts[i].getStructureKey2(), kVhStrCeiling);
    }
  } else if (!withFaces.empty()) {
    add(room.getCeilingStructureKey(), kindPresent(db, room.getCeilingStructureKey(), kVhStrCeiling, kVhStrFloor));
    add(room.getCeilingStructureKey2(), kVhStrCeiling);
  }
}

}  // namespace

// The key set keeps a structure from being listed twice, while the vector keeps the pointers in
// the order they were met. Null is accepted and ignored.
void LegendTableCollector::addStructure(const VhThermStructure* structure) {
  if (!structure) return;
  if (keys.insert(makeStructureKey(structure->number, structure->kind)).second) structures.push_back(structure);
}

// Records the structure and, under the same key, one size in whole centimetres: 1.25 by 2.5 m is
// stored as (125, 250). Sizes are stored whether or not the table has a size column; that is
// decided when the rows are built.
void LegendTableCollector::addStructureSize(const VhThermStructure* structure, double width, double height) {
  if (!structure) return;
  addStructure(structure);
  sizes[makeStructureKey(structure->number, structure->kind)].insert({wholeCentimetres(width), wholeCentimetres(height)});
}

// A chain of casts in which the first matching type handles the element and returns, so a type
// derived from another one here has to be tested before its base. The mask bits choose which of
// the element's structures are taken, and an element may feed several kinds of table: a window can
// add glazing, walls and a bridge. A type not in the chain adds nothing.
void collectLegendStructures(const VhSelectableObj& element, LegendTableCollector& c, int mask) {
  const OdDbDatabase* db = element.database();
  const auto add = [&](int bit, int number, int kind) {
    // The bit is tested before the lookup, so the catalogue is searched just for what this table
    // lists.
    if (mask & bit) c.addStructure(lookUp(db, number, kind));
  };
  if (const auto* wall = dynamic_cast<const VhWallObj*>(&element)) {
    if (wall->wallType() == VhWallObj::kCurtainWall) {
      // A curtain wall is listed with the reference size of its glazing type, not with the size of
      // the wall drawn. A number that does not lead to a transparent structure adds nothing.
      const auto* glazing = dynamic_cast<const VhStrTrasp*>(lookUp(db, wall->structureNumber(), wall->structureKind()));
      if ((mask & kLegendCurtainWalls) && glazing)
        c.addStructureSize(glazing, glazing->referenceWidth, glazing->referenceHeight);
    } else {
      add(kLegendWalls, wall->structureNumber(), wall->structureKind());
      // The second structure counts for a sloped top alone; other wall types may hold a number
      // there without it reaching the table.
      if (wall->wallType() == VhWallObj::kSlopedTop) add(kLegendWalls, wall->secondStructureNumber(), kVhStrWall);
      add(kLegendWalls, wall->leftSideStructure(), kVhStrWall);
    }
    // Outside the branch above, so the junction bridges of curtain walls are gathered as well.
    for (OdInt32 bridge : {wall->getJunctionBridge4(), wall->getJunctionBridge3(), wall->getJunctionBridge2(),
                           wall->getJunctionBridge1()})
      add(kLegendBridges, bridge, kVhStrThermalBridge);
    return;
  }
  // A glazing of (number, kind), sized under the bit, with its type's wall structures and, for a
  // curtain wall, the bridge of its code.
  const auto glazing = [&](int number, int kind, int sizeBit, double width, double height, int curtainWallCode) {
    const auto* s = dynamic_cast<const VhStrTrasp*>(lookUp(db, number, kind));
    if (!s) return;
    // The size bit guards this line alone. A table of walls or bridges, without the bit, still
    // gets the structures the glazing refers to below.
    if (mask & sizeBit) c.addStructureSize(s, width, height);
    for (int wallStructure : relatedOpaqueStructures(*s))
      if (wallStructure > 0) add(kLegendWalls, wallStructure, kVhStrWall);
    if (kind == kVhStrCurtainWall) add(kLegendBridges, curtainWallCode, kVhStrThermalBridge);
  };
  if (const auto* window = dynamic_cast<const VhWindowObj*>(&element)) {
    glazing(window->structureNumber(), window->structureKind(), kLegendWindows, window->getWidth(), window->getHeight(),
            window->curtainWallCode());
    return;
  }
  if (const auto* door = dynamic_cast<const VhDoorObj*>(&element)) {
    if (mask & kLegendDoors)
      c.addStructureSize(lookUp(db, door->structureNumber(), door->structureKind()), door->getWidth(), door->getHeight());
    return;
  }
  if (const auto* module = dynamic_cast<const VhOpaqueModObj*>(&element)) {
    if (mask & kLegendOpaqueModules)
      c.addStructureSize(lookUp(db, module->structureNumber(), module->structureKind()), module->getWidth(),
                         module->getHeight());
    return;
  }
  if (const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(&element)) {
    add(kLegendBridges, bridge->structureNumber(), bridge->structureKind());
    // The second bridge number is read just for a bridge that joins this wall type, and it shares
    // the kind of the first.
    if (bridge->joinsWallType1()) add(kLegendBridges, bridge->structureNumber2(), bridge->structureKind());
    return;
  }
  if (const auto* skylight = dynamic_cast<const VhSkylightObj*>(&element)) {
    glazing(skylight->structureNumber(), skylight->structureKind(), kLegendSkylights, skylight->width(),
            skylight->length(), skylight->curtainWallCode());
    return;
  }
  if (const auto* curved = dynamic_cast<const VhRoofCurvedObj*>(&element)) {
    OdGePoint2d base;
    OdGeVector2d direction;
    // Cleared first, so a field the call does not fill reads as 0 and not as a random number.
    vhCurvedRoofParams params{};
    curved->getCurvedRoofData(base, direction, params);
    add(kLegendRoofs, params.structureNumber, kVhStrRoof);
    add(kLegendCeilings, params.secondStructureNumber, kVhStrCeiling);
    return;
  }
  if (const auto* roof = dynamic_cast<const VhRoofBaseObj*>(&element)) {
    // Plain slopes with an outline and their sub-slopes that are; a slope that is not takes its
    // sub-slopes with it.
    const auto plain = [](const RoofSlope& slope) { return slope.hasOutline() && slope.isRoofFaceKind(); };
    const auto slopeRows = [&](const RoofSlope& slope) {
      add(kLegendRoofs, slope.record.structureNumber, kVhStrRoof);
      add(kLegendCeilings, slope.record.secondStructureNumber, kVhStrCeiling);
    };
    for (const RoofSlope& slope : roof->slopes()) {
      if (!plain(slope)) continue;
      slopeRows(slope);
      for (const RoofSlope& sub : slope.subSlopes)
        if (plain(sub)) slopeRows(sub);
    }
    return;
  }
  if (const auto* dormer = dynamic_cast<const VhDormerObj*>(&element)) {
    const vhDormerParams& p = dormer->parameters();
    add(kLegendRoofs, p.roofStructure, kVhStrRoof);
    add(kLegendWalls, p.wallStructure, kVhStrWall);
    for (OdInt32 bridge : {p.roofFrontEdgeBridge, p.frontTopEdgeBridge, p.frontBottomTotalBridge,
                           p.frontBottomEdgeBridge, p.roofEaveBridge, p.cheekTopEdgeBridge, p.cheekBottomTotalBridge,
                           p.cheekBottomEdgeBridge})
      add(kLegendBridges, bridge, kVhStrThermalBridge);
    // Without a window the window fields are not looked at, so values left in them do not reach
    // the table.
    if (p.hasWindow)
      glazing(p.windowStructure, dormer->getWindowStructureKind(), kLegendWindows, p.windowWidth, p.windowHeight,
              p.windowBridge);
    return;
  }
  if (const auto* sawTooth = dynamic_cast<const VhSawToothRoofObj*>(&element)) {
    const vhSawToothRoofParams& p = sawTooth->parameters();
    // A face carries a number but no kind, so it is tried as a roof and as a wall. A mask with
    // both bits gathers both structures when the catalogue has the number under each kind.
    for (OdInt32 face : {p.face1.structure, p.face2.structure, p.end1.structure, p.end2.structure}) {
      add(kLegendRoofs, face, kVhStrRoof);
      add(kLegendWalls, face, kVhStrWall);
    }
    const auto windows = [&](const vhSawToothFaceParams& face, int kind) {
      // The count just tells whether the face has windows: three equal windows pass one size, the
      // same as a single one.
      if (face.windowCount > 0)
        glazing(face.windowStructure, kind, kLegendWindows, face.windowWidth, face.windowHeight, face.windowBridge);
    };
    windows(p.face1, sawTooth->getWindowStructureKind1());
    windows(p.face2, sawTooth->getWindowStructureKind2());
    return;
  }
  if (const auto* obstruction = dynamic_cast<const VhAdvancedObstructionObj*>(&element)) {
    // Added without a size. In a table with a size column it therefore gets one row with that cell
    // empty, unless an opaque module of the same structure has recorded sizes.
    add(kLegendOpaqueModules, obstruction->structureNumber(), obstruction->structureKind());
    add(kLegendBridges, obstruction->floorVerticalTBDbKey(), kVhStrThermalBridge);
    add(kLegendBridges, obstruction->ceilingVerticalTBDbKey(), kVhStrThermalBridge);
    return;
  }
  if (const auto* small = dynamic_cast<const VhSmallElemObj*>(&element)) {
    add(kLegendSmallElements, small->structureNumber(), small->structureKind());
    return;
  }
  if (const auto* slit = dynamic_cast<const VhSlitObj*>(&element)) {
    add(kLegendSlits, slit->structureNumber(), slit->structureKind());
    return;
  }
  if (const auto* room = dynamic_cast<const VhRoomObj*>(&element)) collectRoomSlabs(*room, c, mask);
}

std::vector<LegendTableCollector> collectLevelLegendTables(const OdDbObjectId& levelId, const LegendLayoutData& record,
                                                           bool eraseTables) {
  const int n = std::max(record.tableCount, 0);
  // One collector per table entry, with entry 0 left empty, so that a collector and its table have
  // the same index. The early returns below still hand back the full number of collectors, and
  // callers can index them as usual.
  std::vector<LegendTableCollector> collectors(static_cast<std::size_t>(n));
  OdDbObjectPtr level = levelId.openObject();
  if (level.isNull() || !record.tables) return collectors;
  OdDbDatabase* db = level->database();
  level.release();
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return collectors;
  // Old tables are noted during the walk and erased after it, so the model space does not change
  // under the iterator.
  std::vector<OdDbObjectId> oldTables;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject();
    if (object.isNull() || object->isErased()) continue;
    if (const auto* element = dynamic_cast<const VhSelectableObj*>(object.get()); element && element->levelId() == levelId) {
      for (int j = 1; j < n; ++j) {
        const int mask = record.tables[j].contentMask;
        // The rooms bit takes over the whole table: other bits set beside it are ignored, here and
        // when the rows are built.
        if (mask & kLegendRooms) {
          if (const auto* room = dynamic_cast<const VhRoomObj*>(element))
            collectRoom(*room, it->objectId(), collectors[std::size_t(j)]);
        } else {
          collectLegendStructures(*element, collectors[std::size_t(j)], mask);
        }
      }
    }
    if (eraseTables)
      if (VhTableLegendObjPtr table = VhTableLegendObj::cast(object.get()); !table.isNull() && table->levelId() == levelId)
        oldTables.push_back(it->objectId());
  }
  // Closed before the erasing starts, as its entities are about to be opened for write.
  space.release();
  for (const OdDbObjectId& id : oldTables)
    if (OdDbObjectPtr table = id.openObject(OdDb::kForWrite); !table.isNull()) table->erase();
  return collectors;
}

// A strict order for std::sort: first the rank of the kind, then the display code, then the
// catalogue key. All three are compared with "less than", so a structure never comes before
// itself.
bool legendStructureOrder(const VhThermStructure* a, const VhThermStructure* b) {
  const int ra = kindRank(a->kind), rb = kindRank(b->kind);
  if (ra != rb) return ra < rb;
  // Compared as unsigned, so a negative code becomes a very large one and sorts after the codes
  // from 0 up.
  const auto ca = static_cast<unsigned>(a->displayCode), cb = static_cast<unsigned>(b->displayCode);
  if (ca != cb) return ca < cb;
  // Equal rank and code: by the catalogue key, so that the rows do not depend on the order the
  // elements were met in.
  return makeStructureKey(a->number, a->kind) < makeStructureKey(b->number, b->kind);
}

// Pairs compare by zone first and number second, so (1, 9) comes before (2, 1). An object that is
// neither a room nor a group gets (-1, -1), ahead of zones from 0 up.
std::pair<int, int> legendRoomSortKey(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.openObject();
  if (OdSmartPtr<VhRoomObj> room = VhRoomObj::cast(object.get()); !room.isNull())
    return {room->getZoneNumber(), room->number()};
  if (OdSmartPtr<VhRoomGroupObj> group = VhRoomGroupObj::cast(object.get()); !group.isNull())
    return {group->getZoneNumber(), group->number()};
  return {-1, -1};
}

// The text of one column for a structure. The size, code 5, is not handled here because it differs
// from row to row of the same structure; it gives an empty text, as unknown codes do.
OdString structureCellText(const VhThermStructure& s, int code) {
  switch (code) {
    case 1: return thermStructTypeCode(s);
    case 2: return s.description;
    case 3: return thermStructTypeLabel(s);
    case 4: {
      const double t = structureThickness(&s);
      // A negative thickness is shown as 0; others are cut to whole centimetres, so 0.305 m reads
      // 30.
      return OdString(std::to_string(t < 0.0 ? 0 : wholeCentimetres(t)).c_str());
    }
    case 6: {
      char buffer[32];
      // Three decimals, rounded: 0.2346 reads 0.235.
      std::snprintf(buffer, sizeof buffer, "%.3f", s.transmittance);
      return OdString(buffer);
    }
    default: return OdString();
  }
}

LegendTableContent buildLegendTableContent(const LegendLayoutData& record, int i, LegendTableCollector& c) {
  LegendTableContent content;
  const LegendTableEntry& entry = record.tables[i];
  content.title = entry.title ? OdString(entry.title) : OdString();
  const bool headers = record.tableShowsHeader && record.tableShowsHeader[i] != 0;
  // The update works on the host's own record: a count without its list is no columns.
  const std::vector<std::uint8_t> codes = entry.columns
                                              ? std::vector<std::uint8_t>(entry.columns, entry.columns + std::max(entry.columnCount, 0))
                                              : std::vector<std::uint8_t>();
  // With headers switched off the list still gets one empty text per column. fillLegendTable takes
  // the number of columns from its length and leaves the header row out when the first text is
  // empty.
  for (std::uint8_t code : codes) content.headers.push_back(headers ? legendPropertyHeader(code, kTableHeader) : OdString());

  if (entry.contentMask & kLegendRooms) {
    std::vector<std::pair<std::pair<int, int>, OdDbObjectId>> keyed;
    // The keys are read once before sorting, since reading one opens the object.
    for (const OdDbObjectId& id : c.rooms) keyed.push_back({legendRoomSortKey(id), id});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      // Rooms with the same zone and number are ordered by handle, so the rows do not depend on
      // the order in which the walk met them.
      return a.second.getHandle().value() < b.second.getHandle().value();
    });
    for (const auto& [key, id] : keyed) {
      std::vector<OdString> row;
      for (std::uint8_t code : codes) row.push_back(roomPropertyText(id, code));
      content.rows.push_back(std::move(row));
    }
    return content;
  }
  // Sorts a copy, so the collector keeps its structures as gathered.
  std::vector<const VhThermStructure*> sorted = c.structures;
  std::sort(sorted.begin(), sorted.end(), legendStructureOrder);
  // A record without this list leaves flagged structures out of the table.
  const bool includeExcluded = record.tableIncludesExcluded && record.tableIncludesExcluded[i] != 0;
  const bool sizeColumn = std::find(codes.begin(), codes.end(), 5) != codes.end();
  for (const VhThermStructure* s : sorted) {
    if (s->number < 1 || (s->exclusionFlag && !includeExcluded)) continue;
    std::vector<OdString> row;
    // The size cell is left blank in this base row, and the loop over the sizes below fills it in.
    for (std::uint8_t code : codes) row.push_back(code == 5 ? OdString() : structureCellText(*s, code));
    // Sizes are looked up just when a column shows them; without one a structure has a single row,
    // however many sizes were recorded.
    const auto found = sizeColumn ? c.sizes.find(makeStructureKey(s->number, s->kind)) : c.sizes.end();
    if (found == c.sizes.end()) {
      content.rows.push_back(std::move(row));
      continue;
    }
    // One row per recorded size, alike in the other cells: a door type recorded as (80, 210) and
    // (90, 210) gives two rows, reading 80 x 210 and 90 x 210.
    for (const auto& size : found->second) {
      std::vector<OdString> sized = row;
      for (std::size_t j = 0; j < codes.size(); ++j)
        if (codes[j] == 5) sized[j] = sizeText(size);
      content.rows.push_back(std::move(sized));
    }
  }
  return content;
}

void fillLegendTable(OdDbTable& table, const LegendLayoutData& record, int i, const LegendTableContent& content) {
  const std::size_t columns = std::max<std::size_t>(content.headers.size(), 1);
  // The first header alone decides: if it is empty there is no header row, even if later headers
  // have text.
  const bool headerRow = !content.headers.empty() && !content.headers.front().isEmpty();
  // The index of the first data row, after the title in row 0 and the header row if there is one.
  // Three headers and four rows of content make a table of 6 rows by 3 columns, with data from row
  // 2.
  const std::size_t first = headerRow ? 2 : 1;
  const std::size_t rows = content.rows.size() + first;
  table.setSize(OdUInt32(rows), OdUInt32(columns));
  // The title spans the full width; with a single column there is nothing to merge.
  if (columns > 1) table.mergeCells(0, 0, 0, OdUInt32(columns - 1));
  table.setTextString(0, 0, content.title);
  if (headerRow)
    for (std::size_t j = 0; j < content.headers.size(); ++j) table.setTextString(1, OdUInt32(j), content.headers[j]);
  for (std::size_t r = 0; r < content.rows.size(); ++r)
    for (std::size_t j = 0; j < content.rows[r].size() && j < columns; ++j)
      table.setTextString(OdUInt32(r + first), OdUInt32(j), content.rows[r][j]);

  OdDbDatabase* db = table.database();
  // A record without formats gives a height of 0, which measuredWidth takes as no height to set.
  const double headerHeight = record.headerFormats ? record.headerFormats[i].textHeight : 0.0;
  const double dataHeight = record.dataFormats ? record.dataFormats[i].textHeight : 0.0;
  const double margin = table.horzCellMargin();
  std::vector<double> widths(columns, 0.0);
  for (std::size_t j = 0; j < columns; ++j) {
    double widest = 0.0;
    // Starts at row 1, so a long title does not widen the first column. The texts are read back
    // from the table, so this must follow the filling above, and without a database nothing is
    // measured.
    for (std::size_t r = 1; r < rows && db; ++r) {
      const double h = r == 1 && headerRow ? headerHeight : dataHeight;
      widest = std::max(widest, measuredWidth(db, table.textStyle(OdUInt32(r), OdUInt32(j)),
                                              table.textString(OdUInt32(r), OdUInt32(j)), h));
    }
    // The widest text plus one horizontal margin: 2.4 and 0.1 give 2.5. A table with just its
    // title has no text to measure, and each column takes the margin alone.
    widths[j] = rows < 2 ? margin : widest + margin;
  }
  double total = 0.0;
  for (double w : widths) total += w;
  if (total > 0.0) table.setWidth(total);
  for (std::size_t j = 0; j + 1 < columns; ++j)
    if (widths[j] > 0.0) table.setColumnWidth(OdUInt32(j), widths[j]);
}

void placeLegendTable(OdDbTable& table, const LegendLayoutData& record, int i,
                      std::vector<LegendTableCollector>& collectors, OdGePoint3d& point) {
  table.setPosition(point);
  // The style is set before filling, because the fill reads the cells' text styles and the margin
  // from the table to work out its widths.
  table.setTableStyle(makeLegendTableStyle(table.database(), record, i));
  fillLegendTable(table, record, i, buildLegendTableContent(record, i, collectors.at(std::size_t(i))));
  // Moves the caller's point past this table with a gap of 1 unit: a table at x = 1 that is 4.5
  // wide puts the next at 6.5. The width is final just after the fill, so this step comes last.
  point.x += table.width() + 1.0;
}

namespace {

// The caller's make function supplies the empty table for an index, which lets the same loop
// produce level tables or plain ones. The point is a copy, moved along from table to table within
// this call.
template <class Make>
void placeTables(OdDbDatabase* db, const LegendLayoutData& record, std::vector<LegendTableCollector>& collectors,
                 OdGePoint3d point, Make&& make) {
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) throw OdError(eNotThatKindOfClass);
  const OdDbObjectId layer = makeLegendTablesLayer(db);
  for (int j = 1; j < record.tableCount; ++j) {
    // A table without columns is not created and takes no room in the row.
    if (record.tables[j].columnCount == 0 || !record.tables[j].columns) continue;
    OdSmartPtr<OdDbTable> table = make(j);
    table->setDatabaseDefaults(db);
    table->setLayer(layer, false);
    // Appended before it is placed, because placing and filling work through table.database().
    space->appendOdDbEntity(table);
    placeLegendTable(*table, record, j, collectors, point);
  }
}

}  // namespace

void rebuildLevelLegendTables(const OdDbObjectId& levelId, const LegendLayoutData& record) {
  // Gathering and erasing the level's old tables happen in one walk, before new tables exist, so
  // the new ones cannot be caught by it.
  std::vector<LegendTableCollector> collectors = collectLevelLegendTables(levelId, record, true);
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId);
  if (level.isNull() || !record.tables) return;
  OdDbDatabase* db = level->database();
  OdGeExtents3d extents;
  OdGePoint3d point(1.0, 0.0, 0.0);
  // The first table starts 1 unit to the right of the level, level with its top edge: a maximum of
  // (12, 8) gives (13, 8). A level without extents keeps the point (1, 0).
  if (level->getGeomExtents(extents) == eOk) point.set(extents.maxPoint().x + 1.0, extents.maxPoint().y, 0.0);
  level.release();
  placeTables(db, record, collectors, point, [&](int j) {
    VhTableLegendObjPtr table = VhTableLegendObj::createObject();
    // The level id is what the next rebuild recognises the table by when it looks for old ones to
    // erase.
    table->setLevelId(levelId);
    table->setTableIndex(j);
    return OdSmartPtr<OdDbTable>(table);
  });
}

void exportLegendTables(const OdDbObjectId& levelId, const LegendLayoutData* record, OdDbDatabase* target) {
  if (!record || !target || !record->tables) return;
  // Passing false leaves the level's own tables in place, so an export does not alter the source
  // drawing through the walk.
  std::vector<LegendTableCollector> collectors = collectLevelLegendTables(levelId, *record, false);
  OdGePoint3d point(1.0, 0.0, 0.0);
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId());
  // Starts to the right of what the target already holds, or at (1, 0) when its extents cannot be
  // had.
  if (OdGeExtents3d extents; !space.isNull() && space->getGeomExtents(extents) == eOk)
    point.set(extents.maxPoint().x + 1.0, extents.maxPoint().y, 0.0);
  // Must be closed here, since placeTables opens the same model space for write.
  space.release();
  // Plain tables carry no level id, so the search for old level tables does not pick them up.
  placeTables(target, *record, collectors, point, [](int) { return OdDbTable::createObject(); });
}
