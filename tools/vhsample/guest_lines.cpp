// window, door, slit, smallelement, opaquemodule NAME X Y WALL [options]: an element of the
// current storey at (X, Y) on the named wall, made by its kind's creator from the record its
// options fill (what an option does not give is the kind's own default), on its element layer.
#include "elements/vh_door_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_window_obj.h"
#include "line_handlers.h"

namespace vhsample {
namespace {

// What every guest line reads: its place and the sizes, with the kind's defaults.
struct GuestPlace {
  // Already converted by the context from the X and Y written on the line.
  OdGePoint2d position;
  OdDbObjectId wall;
};

// Checks in order the argument list, the current level and the wall, so the first problem is the
// one reported. Positional words are 0 the name, 1 and 2 the place, 3 the wall.
bool readPlace(SampleContext& context, const SampleLine& line, LineArgs& args, GuestPlace& place) {
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a " + line.kind + " needs a level line above it");
  place.position = context.at(args.number(1), args.number(2));
  place.wall = context.find(args.word(3));
  if (place.wall.isNull()) return context.fail(line, "no wall is named \"" + args.word(3) + "\"");
  // Asked a second time because reading X and Y as numbers may itself have set an error.
  return args.ok() || context.fail(line, args.error());
}

// Each size left out comes from defaults, a fresh object of the same kind, so the values stay
// those of the element class.
void readSizes(LineArgs& args, const VhGuestObj& defaults, double& width, double& height, double& bottom) {
  width = args.number("width", defaults.getWidth());
  height = args.number("height", defaults.getHeight());
  bottom = args.number("bottom", defaults.getBottomHeight());
}

// The guest record of the common options.
vhGuestData guestRecord(LineArgs& args, const VhGuestObj& defaults) {
  // Starts zeroed, so the flags that a kind does not fill are 0. Here flag1 holds the alignment;
  // the slit handler moves it.
  vhGuestData r{};
  r.structure = args.integer("structure", 0);
  r.shadowStructure = args.integer("shadow", 0);
  readSizes(args, defaults, r.width, r.height, r.bottomHeight);
  r.flag1 = static_cast<std::uint8_t>(args.integer("alignment", defaults.alignment()));
  return r;
}

// Appends the element under its name, with the drawing's defaults for what it does not set and
// its own layer kept.
bool place(SampleContext& context, const SampleLine& line, const LineArgs& args, VhGuestObj* guest,
           const OdDbObjectId& layer) {
  // The defaults go first, since they would otherwise replace the element's layer; the layer is
  // then set again if there is one.
  guest->setDatabaseDefaults(context.database());
  if (!layer.isNull()) guest->setLayer(layer);
  const OdDbObjectId id = context.append(guest);
  guest->setName(OdString(args.word(0)));
  // The name can be registered only with the id that appending gives, so a taken name is found
  // last and fails the line.
  if (!context.name(args.word(0), id)) return context.fail(line, "the name \"" + args.word(0) + "\" is taken");
  return true;
}

const std::vector<OptionSpec> kCommonOptions = {{"structure", 1}, {"width", 1},     {"height", 1},
                                                {"bottom", 1},    {"alignment", 1}, {"shadow", 1}};

// Adds a kind's own options to a copy, leaving the common list unchanged for the other kinds.
std::vector<OptionSpec> withOptions(std::vector<OptionSpec> more) {
  std::vector<OptionSpec> all = kCommonOptions;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

}  // namespace

// Fills a window record of its own instead of calling guestRecord, because the layout differs: the
// alignment goes to guestFlag, and niche, curtain-wall and code have fields of their own.
bool handleWindowLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4, withOptions({{"own-size", 1}, {"niche", 1}, {"curtain-wall", 1}, {"code", 1}}));
  GuestPlace at;
  if (!readPlace(context, line, args, at)) return false;
  // Serves only as a source of default values and is never appended to the drawing.
  const VhWindowObjPtr defaults = VhWindowObj::createObject();
  vhWindowData r{};
  r.structure = args.integer("structure", 0);
  r.shadowStructure = args.integer("shadow", 0);
  readSizes(args, *defaults, r.width, r.height, r.bottomHeight);
  r.ownSize = static_cast<std::uint8_t>(args.integer("own-size", 0));
  r.setback = args.number("niche", 0.0);
  r.curtainWall = static_cast<std::uint8_t>(args.integer("curtain-wall", 0));
  r.curtainWallNumber = args.integer("code", 0);
  r.guestFlag = static_cast<std::uint8_t>(args.integer("alignment", defaults->alignment()));
  // Checked after the last option is read and before the window is made, so a bad value leaves no
  // half-filled element behind.
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhWindowsLayerName");
  VhWindowObjPtr window = createWindow(&r, at.position, context.currentLevel(), at.wall, layer);
  return place(context, line, args, window.get(), layer);
}

// Takes the common record and adds two flags, swing in flag2 and hinge in flag3, whose defaults
// come from a fresh door.
bool handleDoorLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4, withOptions({{"swing", 1}, {"hinge", 1}}));
  GuestPlace at;
  if (!readPlace(context, line, args, at)) return false;
  const VhDoorObjPtr defaults = VhDoorObj::createObject();
  vhGuestData r = guestRecord(args, *defaults);
  r.flag2 = static_cast<std::uint8_t>(args.integer("swing", defaults->flipSide()));
  r.flag3 = static_cast<std::uint8_t>(args.integer("hinge", defaults->flipHand()));
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhDoorsLayerName");
  VhDoorObjPtr door = createDoor(&r, at.position, context.currentLevel(), at.wall, layer);
  return place(context, line, args, door.get(), layer);
}

// Exactly four positional words are taken, as for the other guests; full-height is the one option
// added to the common ones.
bool handleSlitLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4, withOptions({{"full-height", 1}}));
  GuestPlace at;
  if (!readPlace(context, line, args, at)) return false;
  const VhSlitObjPtr defaults = VhSlitObj::createObject();
  vhGuestData r = guestRecord(args, *defaults);
  r.shadowStructure = 0;
  // Must run before flag1 is overwritten. With alignment 2 and full-height 1, guestRecord gives
  // flag1 = 2; this line makes flag2 = 2 and the next makes flag1 = 1. In the other order both
  // would be 1 and the alignment lost.
  r.flag2 = r.flag1;  // the slit's alignment comes second, after its own flag
  r.flag1 = static_cast<std::uint8_t>(args.integer("full-height", 0));
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhSlitLayerName");
  VhSlitObjPtr slit = createSlit(&r, at.position, context.currentLevel(), at.wall, layer);
  return place(context, line, args, slit.get(), layer);
}

// Uses the common options alone, and the alignment stays in flag1 where guestRecord put it.
bool handleSmallElementLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4, kCommonOptions);
  GuestPlace at;
  if (!readPlace(context, line, args, at)) return false;
  const VhSmallElemObjPtr defaults = VhSmallElemObj::createObject();
  vhGuestData r = guestRecord(args, *defaults);
  // Clears what guestRecord read from the shadow option, so the creator gets 0 whatever the line
  // says.
  r.shadowStructure = 0;
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhSmallElemLayerName");
  VhSmallElemObjPtr element = createSmallElem(&r, at.position, context.currentLevel(), at.wall, layer);
  return place(context, line, args, element.get(), layer);
}

// Passes the common record on unchanged, shadow structure included, which is why it can be const
// here and not in the slit and small element handlers.
bool handleOpaqueModuleLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4, kCommonOptions);
  GuestPlace at;
  if (!readPlace(context, line, args, at)) return false;
  const VhOpaqueModObjPtr defaults = VhOpaqueModObj::createObject();
  const vhGuestData r = guestRecord(args, *defaults);
  if (!args.ok()) return context.fail(line, args.error());
  const OdDbObjectId layer = context.layer(u"VhOpaqueModLayerName");
  VhOpaqueModObjPtr module = createOpaqueMod(&r, at.position, context.currentLevel(), at.wall, layer);
  return place(context, line, args, module.get(), layer);
}

}  // namespace vhsample
