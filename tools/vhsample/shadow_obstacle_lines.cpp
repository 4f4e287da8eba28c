// The shadow obstacles of the current storey: balcony NAME WALL X1 Y1 X2 Y2 (on the named wall),
// freebalcony NAME X1 Y1 X2 Y2 X3 Y3 ..., neighbour NAME X1 Y1 ... and tree NAME X Y, each with
// its sizes and months; and shift DX DY, which moves every plan coordinate of the lines after it.
#include "elements/vh_wall_obj.h"
#include "engine/create_through_class.h"
#include "line_handlers.h"
#include "shadows/entities/shadow_obstacle_frame.h"
#include "shadows/entities/vh_shadow_free_balcony_obj.h"
#include "shadows/entities/vh_shadow_host_balcony_obj.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"
#include "shadows/entities/vh_shadow_tree_obj.h"

namespace vhsample {
namespace {

// With the name in front, this allows 1 + 2 * 256 = 513 positional words on an outline line.
constexpr std::size_t kMaxOutlinePoints = 256;
// The low twelve bits set, 4095 in decimal; used when the line gives no months option.
constexpr int kAllMonths = 0x0FFF;

// The shared last step of the obstacle handlers. The database defaults go in first because they
// set colour and layer themselves and would overwrite the values given here. The name is
// registered last, since the id it stands for comes from the append. A null layer leaves the
// element on the default one.
bool appendObstacle(SampleContext& context, const SampleLine& line, VhSelectableObj& element, const std::string& name,
                    const OdDbObjectId& layer) {
  element.setDatabaseDefaults(context.database());
  element.setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layer.isNull()) element.setLayer(layer);
  const OdDbObjectId id = context.append(&element);
  element.setName(OdString(name));
  if (!context.name(name, id)) return context.fail(line, "the name \"" + name + "\" is taken");
  return true;
}

// The outline of the positional words from the second on; false with the error when a point
// lacks a coordinate.
bool readOutline(SampleContext& context, const SampleLine& line, LineArgs& args, std::vector<OdGePoint2d>& outline) {
  // Word 0 is the name, so whole points make the count odd: a name and three points are 7 words,
  // while 8 words leave an x without its y.
  if (args.positionalCount() % 2 != 1) return context.fail(line, "an outline point needs both its coordinates");
  // For 7 words i takes 1, 3 and 5, giving three points. A word that is no number gives 0 here and
  // leaves its error in args, so the caller has to test args.ok() before it uses the outline.
  for (std::size_t i = 1; i + 1 < args.positionalCount(); i += 2)
    outline.push_back(context.at(args.number(i), args.number(i + 1)));
  return true;
}

// Accepts 0 to 65535, so the cast to 16 bits loses nothing; 65536 and negative values are refused.
// An unreadable value is left in the args error for the caller's next check.
bool readMonths(SampleContext& context, const SampleLine& line, LineArgs& args, std::uint16_t& months) {
  const int value = args.integer("months", kAllMonths);
  if (value < 0 || value > 0xFFFF) return context.fail(line, "months is a 16-bit mask");
  months = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

bool handleBalconyLine(SampleContext& context, const SampleLine& line) {
  // Six positional words: the balcony's name, the wall's name and the coordinates of two points.
  LineArgs args(line, 6, 6, {{"side", 1}, {"depth", 1}, {"thickness", 1}, {"elevation", 1}, {"months", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a balcony needs a level line above it");
  const OdDbObjectId wall = context.find(args.word(1));
  // Names are shared by the different kinds of element, so a name that is found may still belong
  // to a tree or another balcony; the cast rejects anything but a wall.
  if (wall.isNull() || VhWallObj::cast(wall.openObject().get()).isNull())
    return context.fail(line, "no wall is named \"" + args.word(1) + "\"");
  const OdGePoint2d start = context.at(args.number(2), args.number(3)), end = context.at(args.number(4), args.number(5));
  vhShadowBalconyData data{};
  // The choice gives the word's index, 0 for left and 1 for right, and a missing option counts as
  // left.
  data.side = args.choice("side", {"left", "right"}, 0) == 1 ? VhShadowHostBalconyObj::kRightSide : 0;
  data.depth = args.number("depth", VhShadowHostBalconyObj::kDefaultDepth);
  data.thickness = args.number("thickness", VhShadowHostBalconyObj::kDefaultThickness);
  data.elevation = args.number("elevation", 0.0);
  if (!readMonths(context, line, args, data.monthsPresenceProfile)) return false;
  // The second check catches numbers that failed to parse after the first one. It stands before
  // the comparison of the ends because bad coordinates read as 0 and could make the two points
  // equal, which would hide the real error.
  if (!args.ok()) return context.fail(line, args.error());
  if (start.isEqualTo(end)) return context.fail(line, "the balcony's two ends are one point");
  const OdDbObjectId layer = context.layer(u"VhShadowBalconyLayerName");
  VhShadowHostBalconyObjPtr balcony =
      createShadowHostBalcony(&data, OdGeLineSeg2d(start, end), context.currentLevel(), wall, layer);
  if (!appendObstacle(context, line, *balcony, args.word(0), layer)) return false;
  // Reached only when the balcony is in the drawing and its name was accepted.
  balcony->snapToHostWall();
  return true;
}

bool handleFreeBalconyLine(SampleContext& context, const SampleLine& line) {
  // At least 7 words, the name and a triangle's three points; readOutline then refuses an even
  // count.
  LineArgs args(line, 7, 1 + 2 * kMaxOutlinePoints, {{"thickness", 1}, {"elevation", 1}, {"months", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a free balcony needs a level line above it");
  std::vector<OdGePoint2d> outline;
  if (!readOutline(context, line, args, outline)) return false;
  vhShadowFreeBalconyData data{};
  data.thickness = args.number("thickness", VhShadowFreeBalconyObj::kDefaultThickness);
  data.elevation = args.number("elevation", 0.0);
  if (!readMonths(context, line, args, data.monthsPresenceProfile)) return false;
  // Covers the outline's coordinates as well as the options, so nothing is created from a point
  // that was read as 0.
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhShadowBalconyLayerName");
  VhShadowFreeBalconyObjPtr balcony = createShadowFreeBalcony(&data, outline, context.currentLevel(), layer);
  return appendObstacle(context, line, *balcony, args.word(0), layer);
}

bool handleNeighbourLine(SampleContext& context, const SampleLine& line) {
  // The same outline rules as a free balcony, but height and months are the only options.
  LineArgs args(line, 7, 1 + 2 * kMaxOutlinePoints, {{"height", 1}, {"months", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a neighbour needs a level line above it");
  std::vector<OdGePoint2d> outline;
  if (!readOutline(context, line, args, outline)) return false;
  vhShadowNeighboringBuildingData data{};
  data.height = args.number("height", VhShadowNeighboringBuildingObj::kDefaultHeight);
  if (!readMonths(context, line, args, data.monthsPresenceProfile)) return false;
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhShadowNeighboringBuildingLayerName");
  VhShadowNeighboringBuildingObjPtr building =
      createShadowNeighboringBuilding(&data, outline, context.currentLevel(), layer);
  return appendObstacle(context, line, *building, args.word(0), layer);
}

bool handleTreeLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 3, 3, {{"radius", 1}, {"height", 1}, {"months", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a tree needs a level line above it");
  const OdGePoint2d centre = context.at(args.number(1), args.number(2));
  vhShadowTreeData data{};
  data.radius = args.number("radius", 1.0);
  data.height = args.number("height", 5.0);
  if (!readMonths(context, line, args, data.monthsPresenceProfile)) return false;
  if (!args.ok()) return context.fail(line, args.error());
  // Written as a negated comparison so that a radius that is not a number is refused along with 0
  // and negative ones.
  if (!(data.radius > 0.0)) return context.fail(line, "a tree's radius is above 0");
  // A tree has no creator: made through its class as the command makes it, then its record.
  VhShadowTreeObjPtr tree = createThroughClass<VhShadowTreeObj>();
  // The record carries only radius, height and months; the centre and the level are set on the
  // tree itself.
  applyHostPayload(*tree, VH_KIND_TREE, &data);
  tree->setCenter(centre);
  tree->setLevelId(context.currentLevel());
  return appendObstacle(context, line, *tree, args.word(0), context.layer(u"VhShadowTreeLayerName"));
}

// Needs no level line above it. A word that is no number reads as 0, so the check has to come
// before addShift, or half a shift would move the lines that follow.
bool handleShiftLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 2, 2, {});
  const OdGeVector2d by(args.number(0), args.number(1));
  if (!args.ok()) return context.fail(line, args.error());
  context.addShift(by);
  return true;
}

}  // namespace vhsample
