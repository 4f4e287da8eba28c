// The zone line: a thermal zone with its number and name, which room lines name to join it.
#include "line_handlers.h"
#include "rooms/vh_zone_obj.h"
#include "utf16_text.h"

namespace vhsample {

bool handleZoneLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 1, 1, {{"number", 1}, {"label", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  OdSmartPtr<VhZoneObj> zone = VhZoneObj::createObject();
  zone->setNumber(args.integer("number", 1));
  zone->setName(OdString(vhhost::toUtf16(args.has("label") ? args.text("label") : args.word(0)).c_str()));
  if (!args.ok()) return context.fail(line, args.error());
  zone->setDatabaseDefaults(context.database());
  const OdDbObjectId id = context.append(zone.get());
  if (!context.name(args.word(0), id)) return context.fail(line, "the name \"" + args.word(0) + "\" is taken");
  return true;
}

}  // namespace vhsample
