// group NAME ROOM ROOM...: a room group of rooms on directly adjacent storeys, kept with the
// highest storey's room first. The rooms are linked over their shared area (their floor and
// ceiling parts there opened) when the drawing loads.
#include "line_handlers.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "utf16_text.h"

namespace vhsample {

bool handleGroupLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 3, 64, {{"number", 1}, {"label", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  VhRoomGroupObjPtr group = VhRoomGroupObj::createObject();
  group->setDatabaseDefaults(context.database());
  group->setNumber(args.integer("number", 0));
  group->setName(OdString(vhhost::toUtf16(args.has("label") ? args.text("label") : args.word(0)).c_str()));
  if (!args.ok()) return context.fail(line, args.error());
  for (std::size_t i = 1; i < args.positionalCount(); ++i) {
    const OdDbObjectId room = context.find(args.word(i));
    if (room.isNull() || VhRoomObj::cast(room.openObject().get()).isNull())
      return context.fail(line, "no room is named \"" + args.word(i) + "\"");
    group->addRoom(room);
  }
  const OdDbObjectId id = context.append(group.get());
  if (!context.name(args.word(0), id)) return context.fail(line, "the name \"" + args.word(0) + "\" is taken");
  return true;
}

}  // namespace vhsample
