/*
 * Turns a room, one of its floor or ceiling parts, or a roof slope into a sub-label ready to draw
 * or export. The builders start from newSubLabel, then set layer and colour, alignment and
 * outline, anchor and level flag, and finally the text from the matching text function. The
 * property codes handed in decide which lines appear and in what order, while the values come from
 * the room and structure queries. No label built here is added to a database, so drawSubLabel must
 * be given the drawing of the owning element.
 */
#include "views/legends/label_builders.h"

#include <stdexcept>
#include <string>

#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "od/db/OdDbDatabase.h"
#include "roofs/roof_slope.h"
#include "roofs/vh_roof_base_obj.h"
#include "rooms/room_envelope_drawing.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "structures/structure_key.h"
#include "views/legends/legend_texts.h"

namespace {

// Keep equal to the constant of the same name in legend_entities.cpp, or labels of one level could
// be shown at different heights.
constexpr double kShowingOffset = 0.01;

OdString line(int code, const OdString& value) {
  return legendPropertyHeader(code, kLabelHeader) + OdString(u" : ") + value;
}

// Level elevation and current-level flag of the sub-label, from the element's level.
void placeOnLevel(VhLabelLegendSubObj& label, const VhSelectableObj& element, const OdGePoint2d& at) {
  // These defaults stay when the element has no level that opens as a VhLevelObj: the label then
  // stands at elevation 0 and counts as off the current level, which drawPieces paints grey.
  double z = 0.0;
  bool current = false;
  if (OdDbEntityPtr levelEntity = element.openLevel(); !levelEntity.isNull())
    if (const auto* level = dynamic_cast<const VhLevelObj*>(levelEntity.get())) {
      bool isCurrent = false;
      z = level->getShowingElevation(kShowingOffset, isCurrent);
      const OdInt32 mode = level->showingMode();
      // The showing mode decides, not isCurrent, which is there only because the call needs it. A
      // mode outside the three tested ones counts as current, so a new hidden or faded mode must
      // be added here too.
      current = mode != VhLevelObj::kNotShown && mode != VhLevelObj::kShownBelowCurrent &&
                mode != VhLevelObj::kShownAboveCurrent;
    }
  label.setAnchor(OdGePoint3d(at.x, at.y, z));
  label.setOnCurrentLevel(current);
}

// A part's or slope's label in its structure's display colour, on the element layer of the key.
void colourByStructure(VhLabelLegendSubObj& label, const OdDbDatabase* db, const char16_t* layerKey, int number,
                       int kind, int displayMode) {
  std::uint32_t fallback = 0;
  // The layer lookup has to precede the colour lookup, because fallback is passed through it and
  // its low 24 bits then go into structureDisplayColor.
  const OdDbObjectId layer = layerNamed(db, layerKey, fallback, 0);
  if (!layer.isNull()) label.setLayer(layer, false);
  const std::uint32_t word = structureDisplayColor(elementHostOf(db), number, kind, displayMode, fallback & 0xFFFFFFu);
  OdCmColor colour;
  // The lowest byte is red, then green, then blue: 0x804020 gives red 32, green 64 and blue 128.
  colour.setRGB(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
  label.setColor(colour, false);
}

// "3" for slope 300, "3b" for its second sub-slope 302.
OdString slopeNumberText(int slopeIndex, int n) {
  // From 100 up the number holds slope and sub-slope together: 302 / 100 shows 3. A smaller number
  // is shown as it is.
  const int shown = n >= 100 ? n / 100 : n;
  std::string text = std::to_string(shown);
  if (slopeIndex >= 100) {
    // Whether a letter follows depends on slopeIndex, which letter depends on n: for 302 the
    // remainder is 2, and 96 + 2 is 'b'. A number below 100 has no sub-slope part and takes 26,
    // hence 'z', as do remainders above 25.
    const int m = n >= 100 ? n % 100 : 26;
    text += m <= 25 ? static_cast<char>(96 + m) : 'z';
  }
  return OdString(text.c_str());
}

// The common start of the labels built here. The database defaults go first so that they cannot
// overwrite the properties set after them; setBelow makes the circle or frame hang under the
// anchor.
VhLabelLegendSubObjPtr newSubLabel(const VhSelectableObj& element) {
  VhLabelLegendSubObjPtr label = VhLabelLegendSubObj::createObject();
  if (OdDbDatabase* db = element.database()) {
    label->setDatabaseDefaults(db);
    // The label is in no drawing: it draws with its element's styles.
    label->setOwnerDatabase(db);
  }
  label->setTransparency(element.transparency());
  label->setBelow(true);
  return label;
}

}  // namespace

OdString roomLabelText(const VhRoomObj& room, const std::vector<std::uint8_t>& codes) {
  // Most values are looked up by object id, so they need a room that is in a database. Any other
  // room can show only its number and name (code 9) and gets no warning.
  const bool resident = room.database() != nullptr && !room.objectId().isNull();
  const bool bounded = resident && room.hasBoundary();
  OdString text;
  const auto add = [&text](const OdString& l) { text = text.isEmpty() ? l : text + OdString(u"\n") + l; };
  for (std::uint8_t code : codes) {
    switch (code) {
      case 7:
        if (!resident) break;
        // The group's own id goes to roomPropertyText here, where the other codes pass the room's.
        // A group id that does not open adds no line.
        if (const OdDbObjectId group = findRoomGroupOfRoom(room.database(), room.objectId());
            !group.isNull() && !group.openObject().isNull())
          add(line(7, roomPropertyText(group, 7)));
        break;
      case 8:
        if (resident && !openAsOrNull<VhZoneObj>(room.zoneId()).isNull())
          add(line(8, roomPropertyText(room.objectId(), 8)));
        break;
      case 9:
        // Outside a database the value is put together from the room itself: number 12 named
        // Kitchen reads "12 - Kitchen".
        add(line(9, resident ? roomPropertyText(room.objectId(), 9)
                             : OdString(std::to_string(room.number()).c_str()) + OdString(u" - ") + room.getRoomName()));
        break;
      case 12:
      case 14:
      case 15:
        if (bounded) add(line(code, roomPropertyText(room.objectId(), code)));
        break;
      case 13:
      case 16:
      case 17:
        // These codes need a conditioned room as well as a boundary; otherwise the whole line is
        // left out, not shown with an empty value.
        if (bounded && room.isConditioned()) add(line(code, roomPropertyText(room.objectId(), code)));
        break;
      default:
        break;
    }
  }
  if (!resident) return text;
  // The first test that fails gives the only warning. Structures are not checked without a
  // boundary, and a linked structure conflict counts only for an unconditioned room whose
  // structures passed.
  OdString warning;
  OdDbObjectId failing;
  if (!bounded)
    warning = hostText("strVhCadRoomLabelNotBounded");
  else if (!room.checkBoundaryStructures(failing))
    warning = hostText("strVhCadRoomLabelInvalid");
  else if (!room.isConditioned() && room.linkedStructureConflict())
    warning = hostText("strVhCadRoomLabelURoomInvalid");
  if (!warning.isEmpty()) text = text + OdString(u"\n\n") + warning;
  return text;
}

OdString slabLabelText(const VhRoomObj& room, const RoomSlabPart& part, bool floor, std::size_t index,
                       const std::vector<std::uint8_t>& codes) {
  // The title's number goes through the host's format: a translation with another placeholder
  // must not read what is not there.
  OdString text = formatHostText(hostText(floor ? "strVhCadFloorLabel" : "strVhCadCeilingLabel"), int(index + 1));
  if (part.locked) return text;
  const VhThermStructure* structure = findThermStructure(room.database(), part.getStructureKey(), part.getStructureKind());
  for (std::uint8_t code : codes) text = text + OdString(u"\n") + line(code, structurePropertyText(code, structure));
  return text;
}

VhLabelLegendSubObjPtr buildRoomLabelEntity(const VhRoomObj& room, const std::vector<std::uint8_t>& codes) {
  VhLabelLegendSubObjPtr label = newSubLabel(room);
  label->setLayer(room.layerId(), false);
  label->setLeftAligned(true);
  label->setStyle(VhLabelLegendSubObj::kFrame);
  const bool resident = room.database() != nullptr && !room.objectId().isNull();
  // Red marks the same state for which roomLabelText adds its not-bounded warning. Away from the
  // current level drawPieces still replaces it with grey.
  if (resident && !room.hasBoundary()) {
    OdCmColor red;
    red.setRGB(255, 0, 0);
    label->setColor(red, false);
  }
  placeOnLevel(*label, room, room.location());
  label->setText(roomLabelText(room, codes));
  return label;
}

// The floor flag selects the part list, the layer and the title; displayMode affects only the
// colour.
VhLabelLegendSubObjPtr buildFloorCeilingLabelEntity(const VhRoomObj& room, bool floor, std::size_t index,
                                                    int displayMode, const std::vector<std::uint8_t>& codes) {
  const std::vector<RoomSlabPart>& parts = room.parts(floor);
  if (index >= parts.size()) throw std::out_of_range("room part index");
  const RoomSlabPart& part = parts[index];
  VhLabelLegendSubObjPtr label = newSubLabel(room);
  colourByStructure(*label, room.database(), floor ? u"VhFloorsLayerName" : u"VhCeilingsLayerName",
                    part.getStructureKey(), part.getStructureKind(), displayMode);
  label->setLeftAligned(false);
  label->setStyle(VhLabelLegendSubObj::kCircle);
  placeOnLevel(*label, room, part.labelPoint);
  label->setText(slabLabelText(room, part, floor, index, codes));
  return label;
}

OdString slopeLabelText(const VhRoofBaseObj& roof, const RoofSlope& slope, int slopeIndex, int slopeNumber,
                        const std::vector<std::uint8_t>& codes) {
  OdString text = formatHostText(hostText("strVhCadSlopeLabel"), slopeNumberText(slopeIndex, slopeNumber));
  if (!slope.hasOutline() || !slope.isRoofFaceKind()) return text;
  const VhThermStructure* structure = findThermStructure(roof.database(), slope.record.structureNumber, kVhStrRoof);
  for (std::uint8_t code : codes) text = text + OdString(u"\n") + line(code, structurePropertyText(code, structure));
  return text;
}

VhLabelLegendSubObjPtr buildSlopeLabelEntity(const VhRoofBaseObj& roof, int slopeIndex, int slopeNumber,
                                             int displayMode, const std::vector<std::uint8_t>& codes) {
  const RoofSlope* slope = roof.getSlopeByIndex(slopeIndex);
  if (!slope) return VhLabelLegendSubObjPtr();
  VhLabelLegendSubObjPtr label = newSubLabel(roof);
  colourByStructure(*label, roof.database(), u"VhRoofsLayerName", slope->record.structureNumber, roof.structureKind(),
                    displayMode);
  label->setLeftAligned(false);
  label->setStyle(VhLabelLegendSubObj::kCircle);
  placeOnLevel(*label, roof, slope->getLabelPoint());
  label->setText(slopeLabelText(roof, *slope, slopeIndex, slopeNumber, codes));
  return label;
}

VhLabelLegendSubObjPtr buildSlopeLabelEntityForViewport(const VhRoofBaseObj& roof, int slopeIndex, int slopeNumber,
                                                        const OdDbObjectId& viewportId,
                                                        const std::vector<std::uint8_t>& codes) {
  return buildSlopeLabelEntity(roof, slopeIndex, slopeNumber, viewModeFor(roof.database(), viewportId), codes);
}

void drawSubLabel(const VhLabelLegendSubObj& label, OdGiViewportDraw* pVd, OdDbDatabase* ownerDatabase) {
  // The database test must come first, since drawPieces builds its entities for that database and
  // buildPlainEntities throws without one.
  if (!ownerDatabase || isLegendHiddenViewport(ownerDatabase, pVd)) return;
  label.drawPieces(pVd, ownerDatabase);
}
