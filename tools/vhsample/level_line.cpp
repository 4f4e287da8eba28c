// level NAME ...: a storey on top of the one of the level line before it (the first has none).
#include "elements/vh_level_obj.h"
#include "line_handlers.h"

namespace vhsample {

// Checks the words, appends the new level, fills in the properties given, then links it to the
// current level and takes its place as the current one.
bool handleLevelLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 1, 1,
                {{"elevation", 1}, {"height", 1}, {"ceiling", 1}, {"floor", 1}, {"bridges", 4}, {"code", 1},
                 {"floor-structure", 1}, {"ceiling-structure", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  VhLevelObjPtr level = VhLevelObj::createObject();
  level->setDatabaseDefaults(context.database());
  const OdDbObjectId id = context.append(level.get());
  level->setName(OdString(args.word(0)));
  level->setElevation(args.number("elevation", 0.0));
  // From here on a property is set only when its keyword is present, so an omitted one keeps the
  // value the new object came with and not the 0.0 fallback.
  if (args.has("height")) level->setHeight(args.number("height", 0.0));
  if (args.has("ceiling")) level->setSlabThickness(args.number("ceiling", 0.0));
  if (args.has("floor")) level->setStructureThickness(args.number("floor", 0.0));
  if (args.has("floor-structure")) level->setFloorStructure(args.integer("floor-structure", 0));
  if (args.has("ceiling-structure")) level->setCeilingStructure(args.integer("ceiling-structure", 0));
  if (args.has("code")) level->setCode(OdString(args.text("code")));
  for (int junction = 0; junction < 4 && args.has("bridges"); ++junction)
    level->setJunctionBridge(junction, args.integer("bridges", 0, static_cast<std::size_t>(junction)));
  if (!args.ok()) return context.fail(line, args.error());
  // Read before setCurrentLevel below replaces it. For lines A then B, A gets a null previous
  // level; B gets A as its previous level, and A is opened for write to point on to B.
  const OdDbObjectId below = context.currentLevel();
  level->setPrevLevel(below);
  if (!below.isNull()) {
    VhLevelObjPtr previous = VhLevelObj::openLevel(below, OdDb::kForWrite);
    previous->setNextLevel(id);
  }
  // A taken name fails here, before the level becomes current.
  if (!context.name(args.word(0), id)) return context.fail(line, "the name \"" + args.word(0) + "\" is taken");
  context.setCurrentLevel(id);
  return true;
}

}  // namespace vhsample
