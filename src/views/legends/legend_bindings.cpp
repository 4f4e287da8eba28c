/*
 * Connects the legends to the elements, rooms and roofs, which reach them through function
 * pointers and bound entity classes. bindLegends registers the classes and installs the hooks; the
 * functions before it are the hook bodies and their helpers. The element hooks work on label and
 * table entities that already exist, while the room and slope hooks build transient sub-labels
 * afresh on each call. Drawing and exporting a room's labels both go through forRoomLabels, so
 * they cover the same set.
 */
#include "views/legends/legend_bindings.h"

#include <vector>

#include "elements/structure_queries.h"
#include "elements/label_hooks.h"
#include "elements/vh_selectable_obj.h"
#include "engine/architecture_classes.h"
#include "engine/open_as.h"
#include "od/gi/OdGiViewportDraw.h"
#include "roofs/roof_labels.h"
#include "roofs/vh_roof_base_obj.h"
#include "rooms/room_label_hooks.h"
#include "rooms/vh_room_obj.h"
#include "views/legends/element_labels.h"
#include "views/legends/label_builders.h"
#include "views/legends/legend_entities.h"
#include "views/legends/legend_layout_source.h"

namespace {

bool isLabel(const OdDbObject* object) { return VhLabelLegendObj::cast(object).get() != nullptr; }

// An object that is no label counts as done and gives true; false comes back only for a label
// without a target database.
bool exportLabel(const OdDbObject* label, OdDbDatabase* target, int) {
  const VhLabelLegendObj* legend = VhLabelLegendObj::cast(label).get();
  return legend ? legend->writePlainEntities(target) : true;
}

OdDbObjectId legendLevel(const OdDbObject* object) {
  if (const VhLabelLegendObj* label = VhLabelLegendObj::cast(object).get()) return label->levelId();
  if (const VhTableLegendObj* table = VhTableLegendObj::cast(object).get()) return table->levelId();
  return OdDbObjectId();
}

// Puts the arrow of the element's label back onto the element, using the present arrow point as
// the hint for the nearest place. A label that does not open or has no leader line is left alone.
void followElement(const OdDbObject* object) {
  const auto* element = dynamic_cast<const VhSelectableObj*>(object);
  if (!element) return;
  // The label may be open already (the legend update holds it while it labels the element).
  VhLabelLegendObjPtr label = openAsOrNull<VhLabelLegendObj>(element->labelId(), OdDb::kForWrite);
  if (label.isNull()) return;
  OdGePoint3d arrow;
  if (!label->leaderPoint(arrow, 0.0)) return;
  // Passes the element at hand, where moveArrowOntoOwner would open it again through its id.
  label->moveArrowOnto(*element, arrow);
}

// The property lists of the room's document: its layout's, else the defaults.
struct RoomLabelCodes {
  std::vector<std::uint8_t> room, floor, ceiling;
};
RoomLabelCodes roomLabelCodes(const OdDbDatabase* db) {
  const LegendLayoutData* layout = legendLayoutOf(db);
  return {roomLabelItems(layout), shownLabelItems(layout, VH_LEGEND_FLOOR), shownLabelItems(layout, VH_LEGEND_CEILING)};
}

// Every label of the room: its own, then those of its floor and ceiling parts while its parts are
// shown.
template <class Each>
void forRoomLabels(const VhRoomObj& room, int displayMode, Each&& each) {
  const RoomLabelCodes codes = roomLabelCodes(room.database());
  // The label lives only until the callback returns, so a callback must not keep the reference.
  each(*buildRoomLabelEntity(room, codes.room));
  for (const bool floor : {true, false}) {
    if (!(floor ? room.floorPartsMode() : room.ceilingPartsMode()) || !(floor ? room.hasFloorParts() : room.hasCeilingParts()))
      continue;
    for (std::size_t i = 0; i < room.parts(floor).size(); ++i)
      each(*buildFloorCeilingLabelEntity(room, floor, i, displayMode, floor ? codes.floor : codes.ceiling));
  }
}

void drawRoomLabelsOf(const VhRoomObj& room, OdGiViewportDraw* pVd) {
  OdDbDatabase* db = room.database();
  // drawSubLabel repeats this test, but only once a label is built; testing here spares the text
  // and structure lookups in a viewport that shows no legends.
  if (!db || isLegendHiddenViewport(db, pVd)) return;
  const int mode = viewModeFor(db, OdDbObjectId(pVd->viewportObjectId()));
  forRoomLabels(room, mode, [&](const VhLabelLegendSubObj& label) { drawSubLabel(label, pVd, db); });
}

// Text and colours come from the room's own document, while the text style and the written
// entities belong to target. There is no viewport to ask, so the caller supplies the display mode.
void writeRoomLabelsOf(const VhRoomObj& room, OdDbDatabase* target, int displayMode) {
  forRoomLabels(room, displayMode, [&](const VhLabelLegendSubObj& label) { label.writePlainEntities(target); });
}

// A selected roof's slope label, with the slope entries of the document's layout (none without).
OdDbEntityPtr slopeLabelOf(const VhRoofBaseObj& roof, int slopeIndex, int labelNumber, const OdDbObjectId& viewportId) {
  const std::vector<std::uint8_t> codes = shownLabelItems(legendLayoutOf(roof.database()), VH_LEGEND_SLOPE);
  return OdDbEntityPtr(buildSlopeLabelEntityForViewport(roof, slopeIndex, labelNumber, viewportId, codes).get());
}

}  // namespace

void bindLegends() {
  bindArchitectureClass(OdString(u"VhLabelLegendObj"), architectureClassBindingOf<VhLabelLegendObj>());
  bindArchitectureClass(OdString(u"VhTableLegendObj"), architectureClassBindingOf<VhTableLegendObj>());
  bindArchitectureClass(OdString(u"VhLabelLegendSubObj"), architectureClassBindingOf<VhLabelLegendSubObj>());
  VhLabelHooks hooks;
  hooks.isLabel = &isLabel;
  hooks.exportLabel = &exportLabel;
  hooks.followElement = &followElement;
  hooks.legendLevel = &legendLevel;
  setLabelHooks(hooks);
  VhRoomLabelHooks roomLabels;
  roomLabels.draw = &drawRoomLabelsOf;
  roomLabels.write = &writeRoomLabelsOf;
  setRoomLabelHooks(roomLabels);
  setSlopeLabelBuilder(&slopeLabelOf);
}
