// bridge NAME X Y WALL [WALL2] ...: a thermal bridge of the current storey where the two named
// walls meet, or on one wall when the second is not given.
#include "elements/vh_thermal_bridge_obj.h"
#include "line_handlers.h"

namespace vhsample {

bool handleBridgeLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 5, {{"structure", 1}, {"second", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a bridge needs a level line above it");
  const OdGePoint2d location = context.at(args.number(1), args.number(2));
  const std::string& firstName = args.word(3);
  const std::string& secondName = args.positionalCount() > 4 ? args.word(4) : firstName;
  const OdDbObjectId first = context.find(firstName), second = context.find(secondName);
  if (first.isNull()) return context.fail(line, "no wall is named \"" + firstName + "\"");
  if (second.isNull()) return context.fail(line, "no wall is named \"" + secondName + "\"");
  vhThermalBridgeData record{};
  record.structure = args.integer("structure", 0);
  record.structure2 = args.integer("second", 0);
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhThermalBridgeLayerName");
  VhThermalBridgeObjPtr bridge = createThermalBridge(&record, location, context.currentLevel(), first, second, layer);
  // The drawing's defaults for what the bridge does not set; its own layer kept.
  bridge->setDatabaseDefaults(context.database());
  if (!layer.isNull()) bridge->setLayer(layer);
  const OdDbObjectId id = context.append(bridge.get());
  bridge->setName(OdString(args.word(0)));
  if (!context.name(args.word(0), id)) return context.fail(line, "the name \"" + args.word(0) + "\" is taken");
  return true;
}

}  // namespace vhsample
