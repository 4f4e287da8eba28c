// room NAME X Y ...: a room of the current storey placed at (X,Y), made from the room parameter
// record the options fill, on the conditioned or unconditioned rooms' layer; automatic height,
// its floor and ceiling those of the storey when it is conditioned.
#include <algorithm>

#include "line_handlers.h"
#include "rooms/vh_room_obj.h"
#include "utf16_text.h"

namespace vhsample {

bool handleRoomLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 3, 3,
                {{"type", 1}, {"number", 1}, {"height", 1}, {"label", 1}, {"zone", 1}, {"floor-split", 4},
                 {"floor-parts", 1}, {"ceiling-split", 4}, {"ceiling-parts", 1}, {"floor-structure", 1}, {"ceiling-structure", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a room needs a level line above it");
  const OdGePoint2d at = context.at(args.number(1), args.number(2));
  RoomParams params{};
  const bool conditioned = args.choice("type", {"conditioned", "unconditioned"}, 0) == 0;
  params.conditioned = conditioned ? 1 : 0;
  params.number = args.integer("number", 0);
  params.autoHeight = args.has("height") ? 0 : 1;
  params.height = args.number("height", 2.7);
  params.option3 = 255;
  const std::u16string name = vhhost::toUtf16(args.has("label") ? args.text("label") : args.word(0));
  const std::size_t n = std::min<std::size_t>(name.size(), VH_NAME_UNITS - 1);
  name.copy(params.name, n);
  OdDbObjectId zone;
  if (args.has("zone")) {
    zone = context.find(args.text("zone"));
    if (zone.isNull()) return context.fail(line, "no zone is named \"" + args.text("zone") + "\"");
  }
  OdGeLineSeg2d split;
  if (args.has("floor-split"))
    split.set(context.at(args.number("floor-split", 0, 0), args.number("floor-split", 0, 1)),
              context.at(args.number("floor-split", 0, 2), args.number("floor-split", 0, 3)));
  const bool floorParts = args.choice("floor-parts", {"off", "on"}, 0) == 1;
  OdGeLineSeg2d ceilingSplit;
  if (args.has("ceiling-split"))
    ceilingSplit.set(context.at(args.number("ceiling-split", 0, 0), args.number("ceiling-split", 0, 1)),
                     context.at(args.number("ceiling-split", 0, 2), args.number("ceiling-split", 0, 3)));
  const bool ceilingParts = args.choice("ceiling-parts", {"off", "on"}, 0) == 1;
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(conditioned ? u"VhConditionedRoomsLayerName" : u"VhUnConditionedRoomsLayerName");
  VhRoomObjPtr room = createRoomObj(&params, at, context.currentLevel(), layer);
  room->setDatabaseDefaults(context.database());
  room->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layer.isNull()) room->setLayer(layer);
  const OdDbObjectId id = context.append(room.get());
  room->setName(OdString(args.word(0)));
  // The floor's and the ceiling's split lines; the storey's rooms are cut into their parts when
  // the drawing loads.
  if (args.has("floor-split")) room->addFloorSplitLine(split);
  if (floorParts) room->setFloorPartsMode(true);
  if (args.has("ceiling-split")) room->addCeilingSplitLine(ceilingSplit);
  if (ceilingParts) room->setCeilingPartsMode(true);
  // A floor or ceiling structure of the room's own in place of the storey's.
  if (args.has("floor-structure")) {
    room->setFloorFromLevel(false);
    room->setFloorStructureKey(args.integer("floor-structure", 0));
  }
  if (args.has("ceiling-structure")) {
    room->setCeilingFromLevel(false);
    room->setCeilingStructureKey(args.integer("ceiling-structure", 0));
  }
  // In the drawing the zone's handle resolves: the room joins the zone with its number kept unique.
  if (!zone.isNull() && conditioned) {
    params.zoneHandle = static_cast<std::uint64_t>(zone.getHandle());
    room->setParams(&params);
  }
  if (!context.name(args.word(0), id)) return context.fail(line, "the name \"" + args.word(0) + "\" is taken");
  return true;
}

}  // namespace vhsample
