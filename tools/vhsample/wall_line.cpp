// wall NAME X1 Y1 X2 Y2 ...: a wall of the current storey, made from the host record the options
// fill, with its side point left or right of the location line.
#include <algorithm>

#include "elements/vh_wall_obj.h"
#include "line_handlers.h"
#include "utf16_text.h"

namespace vhsample {
namespace {

// N is deduced from the field, so each field has its own limit of N - 1 units and longer text is
// cut there. copy() writes no terminator, hence the explicit 0 after it.
template <std::size_t N>
void copyText(const std::string& text, vhChar (&field)[N]) {
  const std::u16string units = vhhost::toUtf16(text);
  const std::size_t n = std::min(units.size(), N - 1);
  units.copy(field, n);
  field[n] = 0;
}

}  // namespace

// Fills a zeroed host record from the options, creates the wall from it, then places the side
// point, appends the wall and registers its name. Number errors collect in args and are tested
// once all options are read, before anything is created.
bool handleWallLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 5, 5,
                {{"line", 1},       {"side", 1},        {"width", 1},      {"structure", 1}, {"type", 1},
                 {"heights", 2},    {"height", 1},      {"second", 1},     {"second-thickness", 1},
                 {"shadow", 1},     {"second-shadow", 1}, {"side-code", 1}, {"value", 1},    {"codes", 3},
                 {"sides", 2},      {"text", 1},        {"extra-code", 1}, {"extra-value", 1}, {"text2", 1},
                 {"junction", 2}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a wall needs a level line above it");
  const OdGePoint2d start = context.at(args.number(1), args.number(2));
  const OdGePoint2d end = context.at(args.number(3), args.number(4));
  // Unreadable coordinates read as 0 and could make the points coincide, so this test waits for
  // good numbers and leaves the other case to the later check.
  if (args.ok() && start.isEqualTo(end)) return context.fail(line, "the wall's two points coincide");

  vhWallData record{};
  // The host's location-line codes: 0 right of the line, 1 centre, 2 left of it.
  static constexpr std::uint8_t kLineCodes[] = {1, 0, 2};
  // The index follows the word list, not the host's codes: "centre" is 0 and gives code 1, "right"
  // is 1 and gives 0, "left" is 2 and gives 2. Without the option the wall is centred.
  record.locationLine = kLineCodes[args.choice("line", {"centre", "right", "left"}, 0)];
  record.option = static_cast<std::uint8_t>(args.integer("side-code", 0));
  record.height = args.number("height", 2.7);
  record.width = args.number("width", 0.3);
  record.structure = args.integer("structure", 0);
  record.shadowStructure = args.integer("shadow", 0);
  record.wallType = static_cast<std::uint8_t>(args.choice("type", {"ordinary", "sloped", "curtain"}, 0));
  record.startHeight = args.number("heights", 1.0, 0);
  record.endHeight = args.number("heights", 1.0, 1);
  record.structure2 = args.integer("second", 0);
  record.shadowStructure2 = args.integer("second-shadow", 0);
  record.thickness2 = args.number("second-thickness", 0.3);
  record.value112 = args.number("value", 0.0);
  record.value120 = args.integer("codes", 0, 0);
  record.value124 = args.integer("codes", 0, 1);
  record.value128 = args.integer("codes", 0, 2);
  record.side1Structure = args.integer("sides", 0, 0);
  record.side2Structure = args.integer("sides", 0, 1);
  copyText(args.text("text"), record.text1);
  record.value656 = args.integer("extra-code", 0);
  record.value664 = args.number("extra-value", 0.0);
  copyText(args.text("text2"), record.text2);
  if (args.has("junction")) {
    const int junction = args.integer("junction", 0, 0);
    // Must precede the array access, as the number less one is the index: "junction 3 7" marks
    // entry 2 and gives it structure 7.
    if (junction < 1 || junction > 4) return context.fail(line, "junctions are numbered 1 to 4");
    record.junctions[junction - 1].ownBridge = 1;
    record.junctions[junction - 1].bridgeStructure = args.integer("junction", 0, 1);
  }
  // Without a side option, a wall whose location-line code is 2 gets its side point on the left,
  // and the other two codes get it on the right.
  const bool sideLeft = args.choice("side", {"left", "right"}, record.locationLine == 2 ? 0 : 1) == 0;
  if (!args.ok()) return context.fail(line, args.error());
  if (!(record.width > 0)) return context.fail(line, "the width must be above 0");

  VhWallObjPtr wall = createWall(&record, start, end, context.currentLevel(), context.database());
  const OdGeVector2d along = (end - start).normal();
  // The direction turned a quarter counterclockwise. For a wall running along +x from (2, 3), left
  // is (0, 1), so the side point is (2, 4) on the left or (2, 2) on the right.
  const OdGeVector2d left(-along.y, along.x);
  wall->setSidePoint(sideLeft ? start + left : start - left);
  const OdDbObjectId id = context.append(wall.get());
  wall->setName(OdString(args.word(0)));
  if (!context.name(args.word(0), id)) return context.fail(line, "the name \"" + args.word(0) + "\" is taken");
  return true;
}

}  // namespace vhsample
