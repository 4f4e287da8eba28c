// The building as plain DXF drawings, one file per storey: each file holds the drawing's layers,
// styles and dictionaries, the storey's elements written as polylines, hatches and texts in the
// look of the active view's display mode, that mode's legend with one reference to it, one active
// viewport, and names the host translates for other programs. And the shadow renderer's file.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/vh_arch_doc.h"
#include "document/vh_export_legends.h"
#include "elements/structure_queries.h"
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/db/OdDbSymUtil.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDbBlockReference.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_obj.h"
#include "shadows/rendering/shadow_rendering_export.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_tables.h"
#include "views/vh_view_base.h"

namespace {

constexpr double kLegendTextHeight = 0.1;
constexpr double kLegendOffset = 0.1;
constexpr OdUInt16 kExportCircleSides = 1000;
constexpr OdInt16 kLayerZeroColourIndex = 7;
constexpr int kDxfPrecision = 16;
constexpr char16_t kLegendTextStyle[] = u"VhTextStyle";
constexpr char16_t kImageDictionary[] = u"ACAD_IMAGE_DICT";
constexpr std::uint8_t kAcOptionBit = 0x02;  // options byte 8

template <class Visit>
void forEachModelSpaceId(OdDbDatabase* db, Visit&& visit) {
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return;
  std::vector<OdDbObjectId> ids;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
  space.release();
  for (const OdDbObjectId& id : ids) visit(id);
}

template <class Visit>
void forEachRecord(const OdDbObjectId& tableId, Visit&& visit) {
  OdSmartPtr<OdDbSymbolTable> table = openAsOrNull<OdDbSymbolTable>(tableId);
  if (table.isNull()) return;
  std::vector<OdDbObjectId> ids;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) ids.push_back(it->getRecordId());
  table.release();
  for (const OdDbObjectId& id : ids) visit(id);
}

// The drawing every storey's file starts from: the document's tables, styles, blocks and
// dictionaries without any model-space entity, external reference, image definition or layer of a
// reference. Made once, so that a storey's copy does not carry the other storeys.
OdDbDatabasePtr storeyTemplate(const OdDbDatabase* source) {
  OdDbDatabasePtr copy = source->wblock();
  forEachModelSpaceId(copy.get(), [](const OdDbObjectId& id) {
    if (OdDbObjectPtr object = id.openObject(OdDb::kForWrite); !object.isNull()) object->erase();
  });
  forEachRecord(copy->getBlockTableId(), [](const OdDbObjectId& id) {
    OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(id, OdDb::kForWrite);
    if (!block.isNull() && !block->isLayout() && block->isFromExternalReference()) block->erase();
  });
  OdDbDictionaryPtr named = openAsOrNull<OdDbDictionary>(copy->getNamedObjectsDictionaryId());
  if (!named.isNull()) {
    OdDbDictionaryPtr images = OdDbDictionary::cast(named->getAt(OdString(kImageDictionary), OdDb::kForWrite).get());
    if (!images.isNull()) {
      std::vector<OdString> keys;
      for (auto it = images->newIterator(); !it->done(); it->next()) keys.push_back(it->name());
      for (const OdString& key : keys) images->remove(key);
    }
  }
  forEachRecord(copy->getLayerTableId(), [](const OdDbObjectId& id) {
    OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
    auto* layer = dynamic_cast<OdDbSymbolTableRecord*>(object.get());
    if (layer && layer->isDependent()) layer->erase();
  });
  return copy;
}

// The longest file name the folder's file system takes, in bytes.
std::size_t fileNameLimit(const OdString& folder) {
  constexpr long kCommonLimit = 255;
  const long limit = pathconf(folder.toUtf8().c_str(), _PC_NAME_MAX);
  return static_cast<std::size_t>(limit > 0 ? limit : kCommonLimit);
}

// The text cut to at most bytes bytes, on a character boundary of its UTF-8.
std::string cutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

constexpr char kDxfExtension[] = ".dxf";

// The storey's file name: the level's name with the characters file systems refuse replaced;
// an empty name becomes "_", and a name met before gets " (2)", " (3)" ... so that no storey's
// file replaces another's. A long name is cut, with its number, to what the file system takes
// (with the room the write's temporary file needs).
std::string storeyFileName(const OdString& levelName, std::set<std::string>& taken, std::size_t limit) {
  std::string base = levelName.toUtf8();
  for (char& c : base)
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  if (base.empty()) base = "_";
  // The write puts a temporary file beside the target, named after it with a suffix.
  constexpr std::size_t kTemporarySuffix = 32;
  const std::size_t reserved = (sizeof kDxfExtension - 1) + kTemporarySuffix;
  const std::size_t room = limit > reserved + 1 ? limit - reserved : 1;
  std::string name = cutUtf8(base, room);
  for (int n = 2; !taken.insert(name).second; ++n) {
    const std::string number = " (" + std::to_string(n) + ")";
    name = cutUtf8(base, room > number.size() ? room - number.size() : 0) + number;
  }
  return name;
}

// The extents of the copy's model space; false when it has none.
bool modelSpaceExtents(OdDbDatabase* db, OdGeExtents3d& extents) {
  bool any = false;
  forEachModelSpaceId(db, [&](const OdDbObjectId& id) {
    OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id);
    OdGeExtents3d e;
    if (entity.isNull() || entity->getGeomExtents(e) != eOk || !e.isValidExtents()) return;
    if (any) {
      extents.addExt(e);
    } else {
      extents = e;
      any = true;
    }
  });
  return any;
}

// One active viewport looking at the whole storey, circles drawn with many sides.
void resetViewports(OdDbDatabase* db) {
  const OdDbObjectId active = db->activeViewportId();
  forEachRecord(db->getViewportTableId(), [&](const OdDbObjectId& id) {
    if (id == active) return;
    if (OdDbObjectPtr object = id.openObject(OdDb::kForWrite); !object.isNull()) object->erase();
  });
  OdDbViewportTableRecordPtr viewport = openAsOrNull<OdDbViewportTableRecord>(active, OdDb::kForWrite);
  if (viewport.isNull()) return;
  viewport->setCircleSides(kExportCircleSides);
  OdGeExtents3d extents;
  if (!modelSpaceExtents(db, extents)) return;
  const OdGePoint3d low = extents.minPoint(), high = extents.maxPoint();
  viewport->setViewDirection(OdGeVector3d::kZAxis);
  viewport->setTarget(OdGePoint3d::kOrigin);
  viewport->setCenterPoint(OdGePoint2d((low.x + high.x) / 2, (low.y + high.y) / 2));
  viewport->setHeight(std::max(high.y - low.y, 1e-6));
  viewport->setWidth(std::max(high.x - low.x, 1e-6));
}

// The host's name for a record, from the key formatted with its current name; kept when the host
// has no translation.
// A host that answers an unknown key with the key itself has no translation for it either.
OdString translation(const std::string& key) {
  const OdString text = hostText(key.c_str());
  return text == OdString(key) ? OdString() : text;
}

void translateName(OdDbSymbolTableRecord& record, const char* keyPrefix) {
  const OdString name = translation(std::string(keyPrefix) + record.getName().toUtf8());
  if (!name.isEmpty()) record.setName(name);
}

void translateNames(OdDbDatabase* db) {
  for (const auto& [tableId, prefix] : {std::pair{db->getLayerTableId(), "strVhCadEngineDxfLayer-"},
                                        std::pair{db->getTextStyleTableId(), "strVhCadEngineDxfTextStyle-"}})
    forEachRecord(tableId, [&](const OdDbObjectId& id) {
      OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
      if (auto* record = dynamic_cast<OdDbSymbolTableRecord*>(object.get())) translateName(*record, prefix);
    });
  // Multileader styles live in a dictionary: the entry takes the translated key.
  OdDbDictionaryPtr styles = openAsOrNull<OdDbDictionary>(db->getMLeaderStyleDictionaryId(), OdDb::kForWrite);
  if (styles.isNull()) return;
  std::vector<std::pair<OdString, OdDbObjectId>> entries;
  for (auto it = styles->newIterator(); !it->done(); it->next()) entries.emplace_back(it->name(), it->objectId());
  for (const auto& [name, id] : entries) {
    const OdString translated = translation("strVhCadEngineDxfMLeaderStyle-" + name.toUtf8());
    if (translated.isEmpty() || translated == name || !styles->getAt(translated).isNull()) continue;
    OdDbObjectPtr style = id.openObject(OdDb::kForWrite);
    styles->remove(name);
    styles->setAt(translated, style.get());
  }
}

// Collects the structures of one storey's elements while they are written.
class StoreyWriter {
public:
  StoreyWriter(VhArchDoc& doc, OdDbDatabase* copy, int mode) : doc_(doc), copy_(copy), mode_(mode) {}
  LegendStructures& structures() { return structures_; }

  void collect(int number, int kind) {
    if (number >= 0) structures_.add(findThermStructure(static_cast<const VhElementHost*>(&doc_), number, kind));
  }
  // One part of a saw-tooth roof: its wall structure when the catalogue has one, else its roof
  // structure.
  void collectSawToothStructure(int number) {
    if (number < 0) return;
    const bool wall = findThermStructure(static_cast<const VhElementHost*>(&doc_), number, kVhStrWall) != nullptr;
    collect(number, wall ? kVhStrWall : kVhStrRoof);
  }
  // The element's plain entities; an id that does not open as an element is passed over.
  template <class Collect>
  void write(const OdDbObjectId& id, Collect&& collectStructures) {
    OdDbObjectPtr object = id.openObject();
    const auto* element = dynamic_cast<const VhSelectableObj*>(object.get());
    if (!element) return;
    collectStructures(*element);
    element->writePlainEntities(copy_, mode_);
  }
  void write(const OdDbObjectId& id) {
    write(id, [](const VhSelectableObj&) {});
  }

  void writeStorey(VhLevelObjManager& manager) {
    // A bridge that joins two walls is listed under both: it is written with the first.
    std::set<OdUInt64> bridgesWritten;
    for (const LevelWallEntry& entry : manager.walls()) {
      const OdDbObjectId wallId = entry.wallId;
      write(wallId, [&](const VhSelectableObj& e) {
        if (const auto* wall = dynamic_cast<const VhWallObj*>(&e)) collect(wall->structureNumber(), wall->structureKind());
      });
      for (const OdDbObjectId& guest : manager.getWallGuests(wallId))
        write(guest, [&](const VhSelectableObj& e) {
          if (const auto* g = dynamic_cast<const VhGuestObj*>(&e)) collect(g->structureNumber(), g->structureKind());
        });
      for (const OdDbObjectId& bridge : manager.getWallThermalBridges(wallId)) {
        if (!bridgesWritten.insert(static_cast<OdUInt64>(bridge.getHandle())).second) continue;
        write(bridge, [&](const VhSelectableObj& e) {
          if (const auto* b = dynamic_cast<const VhThermalBridgeObj*>(&e)) collect(b->structureNumber(), kVhStrThermalBridge);
        });
      }
    }
    std::vector<OdDbObjectId> rooms;
    for (const auto& [roomId, node] : manager.roomNodeMap()) rooms.push_back(roomId);
    std::sort(rooms.begin(), rooms.end(), [](const OdDbObjectId& a, const OdDbObjectId& b) {
      return a.getHandle() < b.getHandle();
    });
    for (const OdDbObjectId& roomId : rooms)
      write(roomId, [&](const VhSelectableObj& e) {
        if (const auto* room = dynamic_cast<const VhRoomObj*>(&e)) collectRoomParts(*room);
      });
    // Each roof with its slopes' structures, then the skylights on it with their glazing, then
    // its roof guests (a dormer with its roof's structure, a saw-tooth roof with those of its
    // faces and end walls).
    for (const auto& [roofId, links] : manager.roofLinks()) {
      write(roofId, [&](const VhSelectableObj& e) {
        if (const auto* roof = dynamic_cast<const VhRoofBaseObj*>(&e))
          for (const RoofSlope& slope : roof->slopes()) collect(slope.record.structureNumber, roof->structureKind());
      });
      for (const OdDbObjectId& skylightId : manager.getSkylightsOfRoof(roofId))
        write(skylightId, [&](const VhSelectableObj& e) {
          if (const auto* skylight = dynamic_cast<const VhSkylightObj*>(&e))
            collect(skylight->structureNumber(), skylight->structureKind());
        });
      for (const OdDbObjectId& guestId : manager.getRoofGuestsOfRoof(roofId))
        write(guestId, [&](const VhSelectableObj& e) {
          if (const auto* dormer = dynamic_cast<const VhDormerObj*>(&e)) {
            collect(dormer->parameters().roofStructure, kVhStrRoof);
          } else if (const auto* saw = dynamic_cast<const VhSawToothRoofObj*>(&e)) {
            const vhSawToothRoofParams& p = saw->parameters();
            for (const int number : {p.face1.structure, p.face2.structure, p.end1.structure, p.end2.structure})
              collectSawToothStructure(number);
          }
        });
    }
    for (const OdDbObjectId& id : manager.getFreeBalconyIds()) write(id);
    for (const OdDbObjectId& id : manager.hostBalconyIds()) write(id);
    for (const OdDbObjectId& id : manager.getNeighboringBuildingIds(false)) write(id);
    for (const OdDbObjectId& id : manager.getTreeIds(false)) write(id);
    std::vector<OdDbObjectId> obstructions;
    for (const auto& [id, links] : manager.obstructionLinkMap()) obstructions.push_back(id);
    std::sort(obstructions.begin(), obstructions.end(), [](const OdDbObjectId& a, const OdDbObjectId& b) {
      return a.getHandle() < b.getHandle();
    });
    for (const OdDbObjectId& id : obstructions)
      write(id, [&](const VhSelectableObj& e) {
        if (const auto* a = dynamic_cast<const VhAdvancedObstructionObj*>(&e)) collect(a->structureNumber(), a->structureKind());
      });
  }

private:
  // The structures of the unlocked parts the room writes: a floor part's as a floor (an
  // unconditioned room's as a ceiling when no floor has its number), a ceiling part's likewise.
  void collectRoomParts(const VhRoomObj& room) {
    for (const bool floor : {true, false}) {
      if (!(floor ? room.floorPartsMode() : room.ceilingPartsMode())) continue;
      const int own = floor ? kVhStrFloor : kVhStrCeiling, other = floor ? kVhStrCeiling : kVhStrFloor;
      for (const RoomSlabPart& part : room.parts(floor)) {
        if (part.locked) continue;
        const int number = part.getStructureKey();
        const bool named = findThermStructure(static_cast<const VhElementHost*>(&doc_), number, own) != nullptr;
        collect(number, room.isConditioned() || named ? own : other);
      }
    }
  }

  VhArchDoc& doc_;
  OdDbDatabase* copy_;
  int mode_;
  LegendStructures structures_;
};

}  // namespace

int VhArchDoc::exportViewMode() {
  const OdDbObjectId settingsId = archSettingsId();
  VhViewBase* view = getActiveView();
  if (settingsId.isNull() || !view) return 0;
  OdSmartPtr<VhArchSettings> settings = openAsOrNull<VhArchSettings>(settingsId);
  return settings.isNull() ? 0 : settings->getViewMode(view->viewportId());
}

bool VhArchDoc::exportDxf(const OdString& folder, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("vhSaveAsDistinctDB: ", errorBuffer).run(false, [&] {
    OdDbDatabase* db = database();
    if (!db) raiseHostError("strVhCadErrInvalidDatabase");
    const int mode = exportViewMode();
    const std::uint8_t options8 = reinterpret_cast<const std::uint8_t*>(&options())[8];
    std::vector<std::pair<OdDbObjectId, VhLevelObjManager*>> storeys;
    for (const OdDbObjectId& levelId : levels_.levels()) {
      const auto it = levelManagers_.find(levelId);
      if (!levelId.isNull() && it != levelManagers_.end()) storeys.emplace_back(levelId, it->second.get());
    }
    if (storeys.empty()) return true;
    OdDbDatabasePtr base = storeyTemplate(db);
    std::set<std::string> taken;
    const std::size_t limit = fileNameLimit(folder);
    for (const auto& [levelId, manager] : storeys) {
      OdSmartPtr<VhLevelObj> level = openAsOrNull<VhLevelObj>(levelId);
      if (level.isNull()) continue;
      const std::string fileName = storeyFileName(level->name(), taken, limit);
      level.release();
      OdDbDatabasePtr copy = base->wblock();
      OdDbDatabase* target = copy.get();
      if ((options8 & kAcOptionBit) == 0) rebuildLegendLayouts(target, legendLayout());
      OdSmartPtr<OdDbLayerTableRecord> zero =
          OdDbLayerTableRecord::cast(openAsOrNull<OdDbSymbolTable>(target->getLayerTableId())
                                         ->getAt(OdString(u"0"), OdDb::kForWrite).get());
      if (!zero.isNull()) {
        OdCmColor white;
        white.setColorIndex(kLayerZeroColourIndex);
        zero->setColor(white);
        zero.release();
      }
      OdSmartPtr<OdDbSymbolTable> styles = openAsOrNull<OdDbSymbolTable>(target->getTextStyleTableId());
      const OdDbObjectId textStyle = styles.isNull() ? OdDbObjectId() : styles->getAt(OdString(kLegendTextStyle));
      styles.release();

      StoreyWriter writer(*this, target, mode);
      writer.writeStorey(*manager);
      OdDbObjectId legend;
      if (mode == kVhModeStructureColour) {
        legend = buildThermStructLegend(target, options8, writer.structures(), textStyle, kLegendTextHeight);
      } else if (mode == kVhModeThermalMap) {
        legend = buildThermalMapLegend(target, thermalColorMap_, textStyle, kLegendTextHeight);
      } else if (mode == kVhModeColourByCode) {
        OdSmartPtr<VhArchSettings> settings = openAsOrNull<VhArchSettings>(archSettingsId());
        legend = buildAcLegend(target, settings.get(), textStyle, kLegendTextHeight);
      }
      if (!legend.isNull()) {
        OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
        OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::createObject();
        reference->setDatabaseDefaults(target);
        reference->setBlockTableRecord(legend);
        OdGeExtents3d extents;
        if (manager->getGeomExtents(extents) == eOk)
          reference->setPosition(OdGePoint3d(extents.maxPoint().x + kLegendOffset, extents.maxPoint().y + kLegendOffset, 0.0));
        space->appendOdDbEntity(reference);
      }
      exportLegendTables(levelId, legendLayout(), target);
      resetViewports(target);
      translateNames(target);
      const std::filesystem::path path = std::filesystem::path(folder.toUtf8()) / (fileName + kDxfExtension);
      // Written beside the file and renamed over it once complete: a failed write leaves the
      // earlier file as it was.
      OdDxfWriter::writeFile(target, OdString(path.string()), kDxfPrecision);
    }
    return true;
  });
}

bool VhArchDoc::exportShadowRenderingData(const OdString& path, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("vhExportShadowRenderingData: ", errorBuffer).run(false, [&] {
    // The writer fills a file beside the target, which replaces the target only once complete.
    const std::filesystem::path target(path.toUtf8());
    std::filesystem::path partial = target;
    partial += ".partial";
    std::error_code ignored;
    int result = 0;
    try {
      result = writeShadowRenderingFile(database(), OdString(partial.string()));
    } catch (...) {
      std::filesystem::remove(partial, ignored);
      throw;
    }
    if (result != 0) {
      // The writer answers the code of what ended it: the host hears the reason.
      std::filesystem::remove(partial, ignored);
      throw OdError(static_cast<OdResult>(result));
    }
    // A target that cannot be replaced (a folder, "." or "..") fails here: the partial file goes
    // with it.
    std::error_code renamed;
    std::filesystem::rename(partial, target, renamed);
    if (renamed) {
      std::filesystem::remove(partial, ignored);
      throw OdError(eFileAccessErr, OdString("cannot replace ") + OdString(target.string().c_str()) +
                                        OdString(": ") + OdString(renamed.message().c_str()));
    }
    return true;
  });
}
