/*
 * Connects the legends to the rest of the program through callbacks: it registers the label and
 * table classes, then the hooks for element, room and slope labels, and last the legend exports.
 * Drawing and exporting room labels share one traversal, so both visit the labels in the same
 * order. The document-wide update stores the layout record first and then works level by level:
 * layouts, labels, tables. bindLegends has to run before the hooks and exports can reach the code
 * here.
 */
#include "engine/root/legend_bindings.h"

#include <vector>

#include "document/later_subsystem_bindings.h"
#include "document/vh_arch_doc.h"
#include "document/vh_simple_document.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/label_hooks.h"
#include "elements/vh_selectable_obj.h"
#include "engine/architecture_classes.h"
#include "levels/vh_levels_manager.h"
#include "od/gi/OdGiViewportDraw.h"
#include "roofs/roof_labels.h"
#include "roofs/vh_roof_base_obj.h"
#include "rooms/room_label_hooks.h"
#include "rooms/vh_room_obj.h"
#include "views/legends/element_labels.h"
#include "views/legends/label_builders.h"
#include "views/legends/legend_entities.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_previews.h"
#include "views/legends/legend_tables.h"

namespace {

bool isLabel(const OdDbObject* object) { return VhLabelLegendObj::cast(object).get() != nullptr; }

// Anything that is not a label returns true: there is nothing to write, and the caller must not
// take that for a failed export.
bool exportLabel(const OdDbObject* label, OdDbDatabase* target, int) {
  const VhLabelLegendObj* legend = VhLabelLegendObj::cast(label).get();
  return legend ? legend->writePlainEntities(target) : true;
}

// Reads the label's present leader point and hands it to the label together with the element.
// Objects that are not selectable elements, elements whose label does not open and labels without
// a leader point are left alone.
void followElement(const OdDbObject* object) {
  const auto* element = dynamic_cast<const VhSelectableObj*>(object);
  if (!element) return;
  // The label may be open already (the legend update holds it while it labels the element).
  VhLabelLegendObjPtr label = VhLabelLegendObj::cast(element->labelId().openObject(OdDb::kForWrite).get());
  if (label.isNull()) return;
  OdGePoint3d arrow;
  if (!label->leaderPoint(arrow, 0.0)) return;
  label->moveArrowOnto(*element, arrow);
}

// The property lists of the room's document: its layout's, else the defaults.
struct RoomLabelCodes {
  std::vector<std::uint8_t> room, floor, ceiling;
};
// A database whose host is not a VhArchDoc gets the default room list and empty floor and ceiling
// lists.
RoomLabelCodes roomLabelCodes(const OdDbDatabase* db) {
  if (const auto* doc = dynamic_cast<const VhArchDoc*>(elementHostOf(db)))
    return {doc->getRoomLabelItems(), doc->getFloorLabelItems(), doc->getCeilingLabelItems()};
  return {{std::begin(VhArchDoc::kDefaultRoomLabelItems), std::end(VhArchDoc::kDefaultRoomLabelItems)}, {}, {}};
}

// Every label of the room: its own, then those of its floor and ceiling parts while its parts are
// shown.
template <class Each>
void forRoomLabels(const VhRoomObj& room, int displayMode, Each&& each) {
  const RoomLabelCodes codes = roomLabelCodes(room.database());
  each(*buildRoomLabelEntity(room, codes.room));
  for (const bool floor : {true, false}) {
    // Both tests must hold: a mode that is on gives no labels when the room has no such parts, and
    // existing parts give none when their mode is off. Floor and ceiling are judged separately, so
    // ceiling labels can appear without floor labels.
    if (!(floor ? room.floorPartsMode() : room.ceilingPartsMode()) || !(floor ? room.hasFloorParts() : room.hasCeilingParts()))
      continue;
    for (std::size_t i = 0; i < room.parts(floor).size(); ++i)
      each(*buildFloorCeilingLabelEntity(room, floor, i, displayMode, floor ? codes.floor : codes.ceiling));
  }
}

// The viewport decides both whether the labels are drawn and in which mode. The database is tested
// first because both lookups need it.
void drawRoomLabelsOf(const VhRoomObj& room, OdGiViewportDraw* pVd) {
  OdDbDatabase* db = room.database();
  if (!db || isLegendHiddenViewport(db, pVd)) return;
  const int mode = viewModeFor(db, OdDbObjectId(pVd->viewportObjectId()));
  forRoomLabels(room, mode, [&](const VhLabelLegendSubObj& label) { drawSubLabel(label, pVd, db); });
}

void writeRoomLabelsOf(const VhRoomObj& room, OdDbDatabase* target, int displayMode) {
  forRoomLabels(room, displayMode, [&](const VhLabelLegendSubObj& label) { label.writePlainEntities(target); });
}

// A selected roof's slope label, with the slope entries of the document's layout (none without).
OdDbEntityPtr slopeLabelOf(const VhRoofBaseObj& roof, int slopeIndex, int labelNumber, const OdDbObjectId& viewportId) {
  const auto* doc = dynamic_cast<const VhArchDoc*>(elementHostOf(roof.database()));
  const std::vector<std::uint8_t> codes = doc ? doc->getSlopeLabelItems() : std::vector<std::uint8_t>();
  // The new pointer takes its own reference before the builder's temporary pointer lets go, so the
  // entity survives the return.
  return OdDbEntityPtr(buildSlopeLabelEntityForViewport(roof, slopeIndex, labelNumber, viewportId, codes).get());
}

}  // namespace

void updateDocumentLegends(VhArchDoc& doc, const LegendLayoutData* record, bool currentLevelOnly, bool forceAll) {
  // The label and table steps read the record: without one the update has nothing to do.
  if (!record) return;
  // This call is matched by one commandFinished on the normal path and one in the catch block, so
  // an exception from the steps between does not leave the modification open.
  doc.beginModification();
  try {
    doc.setLegendLayout(record);
    std::vector<OdDbObjectId> levels;
    if (currentLevelOnly) {
      // Without a current level the list stays empty: no level is rebuilt, but the record is still
      // set and the views still regenerate.
      if (!doc.currentLevelId().isNull()) levels.push_back(doc.currentLevelId());
    } else {
      const OdDbObjectIdArray& ordered = doc.levelsManager().levels();
      levels.assign(ordered.begin(), ordered.end());
    }
    for (const OdDbObjectId& level : levels) {
      OdDbObjectPtr object = level.openObject();
      if (object.isNull()) continue;
      OdDbDatabase* db = object->database();
      // Only the database pointer is needed from here on; the level is released before the steps
      // below work on it through its id.
      object.release();
      rebuildLegendLayouts(db, record);
      updateLevelLegendLabels(level, *record, forceAll);
      rebuildLevelLegendTables(level, *record);
    }
  } catch (...) {
    doc.commandFinished(nullptr, true);
    throw;
  }
  doc.commandFinished(nullptr, true);
  doc.regenAllViews();
}

void bindLegends() {
  bindArchitectureClass(OdString(u"VhLabelLegendObj"), architectureClassBindingOf<VhLabelLegendObj>());
  bindArchitectureClass(OdString(u"VhTableLegendObj"), architectureClassBindingOf<VhTableLegendObj>());
  bindArchitectureClass(OdString(u"VhLabelLegendSubObj"), architectureClassBindingOf<VhLabelLegendSubObj>());
  VhLabelHooks hooks;
  hooks.isLabel = &isLabel;
  hooks.exportLabel = &exportLabel;
  hooks.followElement = &followElement;
  setLabelHooks(hooks);
  VhRoomLabelHooks roomLabels;
  roomLabels.draw = &drawRoomLabelsOf;
  roomLabels.write = &writeRoomLabelsOf;
  setRoomLabelHooks(roomLabels);
  setSlopeLabelBuilder(&slopeLabelOf);

  LegendExportsBinding exports = legendExports();  // the side drawing's entry stays
  exports.legendLayoutInit = [](VhArchDoc& d, const void* layout) {
    d.setLegendLayout(static_cast<const LegendLayoutData*>(layout));
    d.regenAllViews();
  };
  exports.legendLayoutUpdate = [](VhArchDoc& d, const void* layout, bool currentLevelOnly, std::int32_t forceAll) {
    // Only the low byte of forceAll counts: 1 forces, while 0x100 & 0xFF is 0 and does not.
    updateDocumentLegends(d, static_cast<const LegendLayoutData*>(layout), currentLevelOnly, (forceAll & 0xFF) != 0);
  };
  exports.rebuildLegendLayouts = [](VhArchDoc& d, OdDbDatabase& target) {
    rebuildLegendLayouts(&target, d.legendLayout());
  };
  exports.addLevelLegendTables = [](VhArchDoc& d, const OdDbObjectId& levelId, OdDbDatabase& target) {
    exportLegendTables(levelId, d.legendLayout(), &target);
  };
  // The preview uses the record passed in, not the document's stored layout. The pointer is
  // dereferenced at once, so the host must pass a real record.
  exports.previewLegendLabel = [](VhSimpleDocument& d, void* legend, std::uint8_t kind, void* texts) {
    return previewLegendLabel(d.database(), *static_cast<const LegendLayoutData*>(legend), kind,
                              static_cast<const vhChar* const*>(texts));
  };
  exports.previewLegendTable = [](VhSimpleDocument& d, void* legend, std::int32_t index, void* texts) {
    return previewLegendTable(d.database(), *static_cast<const LegendLayoutData*>(legend), index,
                              static_cast<const vhChar* const*>(texts));
  };
  bindLegendExports(exports);
}
