// obstruction NAME X1 Y1 X2 Y2 X3 Y3 ...: a simple obstruction of the current storey over the
// outline; advancedobstruction NAME X1 Y1 X2 Y2 ...: an advanced one along the segment. Both on the
// obstructions' layer, bounded by the roofs above them unless `bounded off`.
#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "line_handlers.h"

namespace vhsample {
namespace {

// With the name in front, this allows 1 + 2 * 256 = 513 positional words on an obstruction line.
constexpr std::size_t kMaxOutlinePoints = 256;

// The element appended under its name, on the obstructions' layer.
bool appendObstruction(SampleContext& context, const SampleLine& line, VhObstructionObj& obstruction,
                       const std::string& name, const OdDbObjectId& layer) {
  obstruction.setDatabaseDefaults(context.database());
  // Takes its colour from the layer, so recolouring the layer recolours the obstruction.
  obstruction.setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layer.isNull()) obstruction.setLayer(layer);
  // The name is registered against the id this returns, so the append has to come before
  // context.name.
  const OdDbObjectId id = context.append(&obstruction);
  obstruction.setName(OdString(name));
  if (!context.name(name, id)) return context.fail(line, "the name \"" + name + "\" is taken");
  return true;
}

}  // namespace

bool handleObstructionLine(SampleContext& context, const SampleLine& line) {
  // Seven words are the least: the name and three points, the fewest that enclose an area.
  LineArgs args(line, 7, 1 + 2 * kMaxOutlinePoints, {{"height", 1}, {"bounded", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "an obstruction needs a level line above it");
  // A name plus whole pairs is an odd count: 7 words are a name and three points, 8 leave a last X
  // without its Y.
  if (args.positionalCount() % 2 != 1) return context.fail(line, "an outline point needs both its coordinates");
  OdArray<OdGePoint2d> outline;
  // Starts after the name; with 7 words i takes the values 1, 3 and 5.
  for (std::size_t i = 1; i + 1 < args.positionalCount(); i += 2)
    outline.push_back(context.at(args.number(i), args.number(i + 1)));
  ObstructionBaseParams params;
  params.height = args.number("height", VhObstructionObj::kDefaultHeight);
  // The choice comes back as a position in the list, 0 for off and 1 for on; the fallback 1 keeps
  // an obstruction bounded when the word is left out.
  params.constrainsHeight = args.choice("bounded", {"off", "on"}, 1) == 1;
  // Checked again because numbers and choices have been read since the first check; an error among
  // them stops here, before the obstruction is created.
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhObstructionLayerName");
  VhSimpleObstructionObjPtr obstruction = createSimpleObstruction(&params, outline, context.currentLevel(), layer);
  return appendObstruction(context, line, *obstruction, args.word(0), layer);
}

bool handleAdvancedObstructionLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 5, 5,
                {{"width", 1}, {"placement", 1}, {"height", 1}, {"bounded", 1}, {"structure", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "an obstruction needs a level line above it");
  const OdGePoint2d start = context.at(args.number(1), args.number(2)), end = context.at(args.number(3), args.number(4));
  AdvancedObstructionParams params;
  params.width = args.number("width", 0.3);
  // The words stand in numeric order, so the position found equals the number written: "2" gives
  // 2, and 1 applies when omitted.
  params.placement = static_cast<OdInt8>(args.choice("placement", {"0", "1", "2"}, 1));
  params.height = args.number("height", VhObstructionObj::kDefaultHeight);
  params.constrainsHeight = args.choice("bounded", {"off", "on"}, 1) == 1;
  params.structureNumber = args.integer("structure", 0);
  if (!args.ok()) return context.fail(line, args.error());
  // Equal ends would leave the segment without a direction to run along.
  if (start.isEqualTo(end)) return context.fail(line, "the obstruction's two ends are one point");
  const OdDbObjectId layer = context.layer(u"VhObstructionLayerName");
  VhAdvancedObstructionObjPtr obstruction =
      createAdvancedObstruction(&params, start, end, context.currentLevel(), layer, OdDbObjectId());
  return appendObstruction(context, line, *obstruction, args.word(0), layer);
}

}  // namespace vhsample
