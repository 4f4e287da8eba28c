// roof NAME ...: a standard roof of the current storey on the roofs layer; the edge lines below it
// give its footprint corner by corner, each with the slope record of the edge that starts there,
// and divide lines its division lines. The roof is built when the next element starts.
// legacyroof NAME ...: the same footprint and records written as the roof class of older
// drawings, with only the first records stored, which the document replaces when it opens.
// curvedroof NAME ...: a barrel roof of the current storey, built at once.
// skylight NAME X Y ROOF ...: a roof window of the current storey centred at (X, Y) on the named
// roof, on the skylights layer.
// dormer NAME X Y ROOF ...: a dormer of the current storey whose front wall's outer face has its
// middle at (X, Y), on the named roof, on the dormers layer; it faces down the slope under it.
// sawtooth NAME X Y ROOF ...: a row of teeth of the current storey on the named roof's flat slope
// under (X, Y), the middle of the first tooth's first foot line, on the saw-tooth roofs layer.
#include <algorithm>
#include <memory>
#include <numbers>
#include <vector>

#include "line_handlers.h"
#include "od/db/OdDbDatabase.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"

namespace vhsample {
namespace {

// What a roof or legacyroof line leaves behind until its edge and divide lines have been read.
// buildRoof turns it into one entity; nothing reaches the drawing before that.
struct PendingRoof {
  // A copy of the roof's own line, so that an error found at build time names the roof and not the
  // element that triggered the build.
  SampleLine line;
  std::string name;
  // The storey is taken when the roof line is read, so the build does not depend on what the
  // context's current level is by then.
  OdDbObjectId level;
  double elevation = 0.0;
  int mode = 1;
  bool hasReference = false;
  OdGePoint2d reference;
  // Runs parallel to records: corner i and record i come from the same edge line, so the two lists
  // must grow together.
  OdArray<OdGePoint2d> footprint;
  std::vector<RoofSlope> records;
  std::vector<OdGeLineSeg2d> divisions;
  bool legacy = false;
  int stored = -1;  // legacy: how many records are stored, all when negative
};

// Shared with the callback handed to setPending: edge and divide lines write through this pointer
// into the same object that the callback later builds. It is empty when no roof is collecting
// lines.
std::shared_ptr<PendingRoof> gPending;

// Called by buildRoof after its corner check. It passes on the footprint and the records only;
// mode, reference point and division lines have no part in this class.
bool buildLegacyRoof(SampleContext& context, const PendingRoof& roof) {
  OdSmartPtr<VhRoofObj> entity = VhRoofObj::createObject();
  // The database defaults set layer and colour too, so they come before the explicit colour and
  // layer, which they would otherwise overwrite.
  entity->setDatabaseDefaults(context.database());
  entity->setColorIndex(OdCmEntityColor::kACIbyLayer);
  const OdDbObjectId layer = context.layer(u"VhRoofsLayerName");
  if (!layer.isNull()) entity->setLayer(layer);
  entity->setLevelId(roof.level);
  entity->setName(OdString(roof.name));
  entity->setElevation(roof.elevation);
  // With four records, stored 2 keeps the first two, stored 9 is cut to four and the default -1
  // keeps all four. The sign is tested first because -1 cast to std::size_t would be a huge
  // number.
  const std::size_t n = roof.stored < 0 ? roof.records.size()
                                        : std::min(roof.records.size(), static_cast<std::size_t>(roof.stored));
  // The outline keeps all of its corners even when fewer records go with it, so the two lists may
  // differ in length here on purpose.
  entity->setOutline(roof.footprint, std::vector<RoofSlope>(roof.records.begin(), roof.records.begin() + n));
  // The id exists only once the entity is in model space, so the name is registered after the
  // append.
  const OdDbObjectId id = context.append(entity.get());
  if (!context.name(roof.name, id)) return context.fail(roof.line, "the name \"" + roof.name + "\" is taken");
  return true;
}

// Runs from the pending callback, when the footprint, records and division lines are complete. A
// false return carries its reason in the context's error.
bool buildRoof(SampleContext& context, const PendingRoof& roof) {
  // Checked before the legacy branch, so the rule holds for both roof classes. It can only be
  // tested here, since the roof line itself cannot know how many edge lines follow.
  if (roof.footprint.size() < 3) return context.fail(roof.line, "a roof needs at least three edge lines");
  if (roof.legacy) return buildLegacyRoof(context, roof);
  OdSmartPtr<VhRoofStandardObj> entity = VhRoofStandardObj::createObject();
  entity->setDatabaseDefaults(context.database());
  entity->setColorIndex(OdCmEntityColor::kACIbyLayer);
  const OdDbObjectId layer = context.layer(u"VhRoofsLayerName");
  if (!layer.isNull()) entity->setLayer(layer);
  entity->setLevelId(roof.level);
  entity->setName(OdString(roof.name));
  entity->setDivisionLines(roof.divisions);
  entity->buildSlopes(roof.footprint, roof.records, {});
  entity->setElevationMeasureMode(roof.mode);
  entity->setElevationMeasure(roof.elevation);
  // Without a reference option the point is derived from the footprint and the records. That needs
  // the full outline, so it is worked out at build time and not in handleRoofLine.
  entity->setReferencePoint(roof.hasReference ? roof.reference : getFirstSlopedEdgeMidPoint(roof.footprint, roof.records));
  const OdDbObjectId id = context.append(entity.get());
  if (!context.name(roof.name, id)) return context.fail(roof.line, "the name \"" + roof.name + "\" is taken");
  return true;
}

}  // namespace

// Only records the roof and registers its build; a duplicate name or too few corners therefore
// shows up later, when finishPending runs the callback. setPending replaces an earlier callback
// without running it, so a roof still pending must have been finished before this is called.
bool handleRoofLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 1, 1, {{"elevation", 1}, {"mode", 1}, {"reference", 2}});
  // This first check covers the shape of the line: word count, unknown or repeated options,
  // missing values. The check after the conversions catches words that are not valid numbers or
  // choices. The other handlers follow the same two steps.
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a roof needs a level line above it");
  auto roof = std::make_shared<PendingRoof>();
  roof->line = line;
  roof->name = args.word(0);
  roof->level = context.currentLevel();
  roof->elevation = args.number("elevation", 0.0);
  // choice returns the position in the list, and the list is ordered so that the position equals
  // the digit: "0" gives 0, "1" gives 1. Left out, the mode is 1.
  roof->mode = args.choice("mode", {"0", "1"}, 1);
  if (args.has("reference")) {
    roof->hasReference = true;
    roof->reference = context.at(args.number("reference", 0.0, 0), args.number("reference", 0.0, 1));
  }
  if (!args.ok()) return context.fail(line, args.error());
  // Set only after the last check, so a refused line does not become the roof that later edge
  // lines fill.
  gPending = roof;
  // The callback holds its own reference to the roof, so the object survives the reset of
  // gPending. The context is captured by reference and must still exist when the callback runs.
  context.setPending([&context, roof] {
    // Cleared before the build, so that no edge or divide line can attach to this roof any more,
    // whether the build succeeds or fails.
    gPending.reset();
    return buildRoof(context, *roof);
  });
  return true;
}

// Works like handleRoofLine and shares its pending roof and edge lines; the legacy flag makes
// buildRoof choose the older class.
bool handleLegacyRoofLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 1, 1, {{"elevation", 1}, {"stored", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a roof needs a level line above it");
  auto roof = std::make_shared<PendingRoof>();
  roof->line = line;
  roof->name = args.word(0);
  roof->level = context.currentLevel();
  roof->legacy = true;
  roof->elevation = args.number("elevation", VhRoofObj::kDefaultElevation);
  roof->stored = args.integer("stored", -1);
  if (!args.ok()) return context.fail(line, args.error());
  // The has test is needed because -1 is also the value for a missing option: no option means all
  // records, while a written "stored -1" is refused. "stored 0" is valid and stores none.
  if (args.has("stored") && roof->stored < 0) return context.fail(line, "stored counts records: 0 or more");
  gPending = roof;
  context.setPending([&context, roof] {
    gPending.reset();
    return buildRoof(context, *roof);
  });
  return true;
}

// Needs no edge lines, since the profile comes from the options, so it skips the pending step and
// appends the roof itself. Its name can be used by the next line.
bool handleCurvedRoofLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 5, 5,
                {{"facet", 1}, {"runs", 2}, {"length", 1}, {"heights", 3}, {"elevation", 1}, {"structure", 1},
                 {"thickness", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a roof needs a level line above it");
  const std::string name = args.word(0);
  const OdGePoint2d base = context.at(args.number(1), args.number(2));
  // A direction is not a position, so it does not go through context.at: a shift moves the base
  // point and leaves the direction unchanged.
  const OdGeVector2d direction(args.number(3), args.number(4));
  vhCurvedRoofParams params{};
  params.facetWidth = args.number("facet", 1.0);
  params.middleRun = args.number("runs", 4.0, 0);
  params.endRun = args.number("runs", 4.0, 1);
  params.length = args.number("length", 10.0);
  params.startHeight = args.number("heights", 3.0, 0);
  params.middleHeight = args.number("heights", 5.0, 1);
  params.endHeight = args.number("heights", 3.0, 2);
  params.structureNumber = args.integer("structure", 0);
  // The default thickness is read from a fresh slope record, so it follows that type's default and
  // is not a second number to keep in step.
  params.thickness = args.number("thickness", RoofSlopeData().record.thickness);
  const double elevation = args.number("elevation", 0.0);
  if (!args.ok()) return context.fail(line, args.error());
  // isZeroLength works with the geometry library's tolerance, so an extremely short vector is
  // refused as well as an exact (0, 0).
  if (direction.isZeroLength()) return context.fail(line, "the direction DX DY must not be zero");
  OdSmartPtr<VhRoofCurvedObj> entity = VhRoofCurvedObj::createObject();
  entity->setDatabaseDefaults(context.database());
  entity->setColorIndex(OdCmEntityColor::kACIbyLayer);
  const OdDbObjectId layer = context.layer(u"VhRoofsLayerName");
  if (!layer.isNull()) entity->setLayer(layer);
  entity->setLevelId(context.currentLevel());
  entity->setName(OdString(name));
  entity->setElevationMeasure(elevation);
  // Tested before the append, so a profile without facets leaves nothing in the drawing; the smart
  // pointer releases the entity on return.
  if (!entity->buildSlopes(base, direction, params))
    return context.fail(line, "the profile gives no facet (an arc bulging upwards, at most 100 facets)");
  const OdDbObjectId id = context.append(entity.get());
  if (!context.name(name, id)) return context.fail(line, "the name \"" + name + "\" is taken");
  return true;
}

// The host is looked up by name, and a roof gets its name only when it is built, so a pending roof
// must be finished before this line is handled.
bool handleSkylightLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4,
                {{"width", 1}, {"length", 1}, {"rotation", 1}, {"structure", 1}, {"own-width", 0}, {"own-length", 0}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a skylight needs a level line above it");
  const std::string name = args.word(0);
  const OdGePoint2d at(args.number(1), args.number(2));
  const OdDbObjectId roof = context.find(args.word(3));
  vhSkylightParams params{};
  params.width = args.number("width", 1.0);
  params.length = args.number("length", 1.0);
  params.structureNumber = args.integer("structure", 0);
  params.ownWidth = args.has("own-width") ? 1 : 0;
  params.ownLength = args.has("own-length") ? 1 : 0;
  const double rotation = args.number("rotation", 0.0);
  if (!args.ok()) return context.fail(line, args.error());
  // A legacy roof may carry skylights too: the building document moves them onto its successor.
  OdDbObjectPtr host = roof.isNull() ? OdDbObjectPtr() : roof.openObject();
  // One test covers two cases: an unknown name gives a null host, which both casts turn into null,
  // and a named element that is no roof fails both casts.
  if (VhRoofBaseObj::cast(host.get()).isNull() && VhRoofObj::cast(host.get()).isNull())
    return context.fail(line, "no roof is named \"" + args.word(3) + "\"");
  // Written as a negated comparison so that a NaN is refused too; "width <= 0.0" would let it
  // through.
  if (!(params.width > 0.0) || !(params.length > 0.0)) return context.fail(line, "a skylight's sizes are above 0");
  OdSmartPtr<VhSkylightObj> entity = VhSkylightObj::createObject();
  entity->setDatabaseDefaults(context.database());
  entity->setColorIndex(OdCmEntityColor::kACIbyLayer);
  const OdDbObjectId layer = context.layer(u"VhSkylightLayerName");
  if (!layer.isNull()) entity->setLayer(layer);
  entity->setLevelId(context.currentLevel());
  entity->setName(OdString(name));
  entity->setHostRoof(roof);
  entity->setLocation(at);
  // The option is in degrees and the entity takes radians: 90 becomes about 1.5708.
  entity->setRotation(rotation * std::numbers::pi / 180.0);
  entity->setParams(&params);
  const OdDbObjectId id = context.append(entity.get());
  if (!context.name(name, id)) return context.fail(line, "the name \"" + name + "\" is taken");
  return true;
}

// Takes its host by name like a skylight, but accepts a narrower set of roofs. All parameters are
// checked before the entity is created, so a refused line adds nothing to the drawing.
bool handleDormerLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4,
                {{"width", 1}, {"front-height", 1}, {"pitch", 1}, {"roof-structure", 1}, {"roof-thickness", 1},
                 {"wall-structure", 1}, {"wall-thickness", 1}, {"window", 3}, {"window-structure", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a dormer needs a level line above it");
  const std::string name = args.word(0);
  const OdGePoint2d at(args.number(1), args.number(2));
  const OdDbObjectId roof = context.find(args.word(3));
  vhDormerParams params{};
  params.width = args.number("width", 2.0);
  params.frontHeight = args.number("front-height", 1.0);
  // The pitch stays in degrees, unlike the skylight's rotation; the range check below is in
  // degrees too.
  params.roofSlopeAngle = args.number("pitch", 30.0);
  params.roofStructure = args.integer("roof-structure", 0);
  params.roofThickness = args.number("roof-thickness", 0.2);
  params.wallStructure = args.integer("wall-structure", 0);
  params.wallThickness = args.number("wall-thickness", 0.2);
  params.windowStructure = args.integer("window-structure", 0);
  // The option takes exactly three values, so the 0.0 fallbacks come into play only for a word
  // that is not a number, and the ok check below then refuses the line.
  if (args.has("window")) {
    // The sizes given are the dormer's own: the catalogue keeps them.
    params.hasWindow = 1;
    params.windowWidth = args.number("window", 0.0, 0);
    params.windowHeight = args.number("window", 0.0, 1);
    params.windowSillHeight = args.number("window", 0.0, 2);
    params.ownWindowWidth = 1;
    params.ownWindowHeight = 1;
  }
  if (!args.ok()) return context.fail(line, args.error());
  // Only VhRoofBaseObj is tried here, without the skylight's second cast to VhRoofObj. The opened
  // roof is a temporary, released at the end of this condition, before the dormer is given its
  // host.
  if (VhRoofBaseObj::cast(roof.isNull() ? nullptr : roof.openObject().get()).isNull())
    return context.fail(line, "no roof is named \"" + args.word(3) + "\"");
  if (!(params.width > 0.0) || !(params.frontHeight >= 0.0) || !(params.roofThickness >= 0.0) ||
      !(params.wallThickness >= 0.0))
    return context.fail(line, "a dormer's width is above 0, its height and thicknesses 0 or more");
  // 0 is allowed and 90 is not, as a roof at 90 degrees would rise without end.
  if (!(params.roofSlopeAngle >= 0.0 && params.roofSlopeAngle < 90.0))
    return context.fail(line, "a dormer's pitch lies from 0 up to 90 degrees");
  // Asked only when a window was given: without one the sizes are still 0 from the initialisation,
  // and each plain dormer would be refused.
  if (params.hasWindow && (!(params.windowWidth > 0.0) || !(params.windowHeight > 0.0)))
    return context.fail(line, "a dormer window's sizes are above 0");
  // Built as the entity command builds it, but kept on a roof that no dormer can stand on too
  // (it then has no geometry and shows nothing).
  OdSmartPtr<VhDormerObj> entity = VhDormerObj::createObject();
  entity->setDatabaseDefaults(context.database());
  entity->setColorIndex(OdCmEntityColor::kACIbyLayer);
  const OdDbObjectId layer = context.layer(u"VhDormerLayerName");
  if (!layer.isNull()) entity->setLayer(layer);
  entity->setLevelId(context.currentLevel());
  entity->setName(OdString(name));
  entity->setParameters(&params);
  entity->setHost(roof);
  entity->setLocation(at);
  const OdDbObjectId id = context.append(entity.get());
  if (!context.name(name, id)) return context.fail(line, "the name \"" + name + "\" is taken");
  return true;
}

// Follows the dormer's order of read, check, create and append, with the counts held apart until
// their range is known.
bool handleSawToothLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4,
                {{"direction", 2}, {"teeth", 1}, {"tooth", 3}, {"faces", 2}, {"thickness", 4}, {"structures", 4},
                 {"windows1", 3}, {"windows2", 3}, {"window-structures", 2}});
  if (!args.ok()) return context.fail(line, args.error());
  if (context.currentLevel().isNull()) return context.fail(line, "a saw-tooth roof needs a level line above it");
  const std::string name = args.word(0);
  const OdGePoint2d at(args.number(1), args.number(2));
  const OdDbObjectId roof = context.find(args.word(3));
  // Without the option this is (0, 0), and it is passed to the entity as it stands.
  const OdGeVector2d direction(args.number("direction", 0.0, 0), args.number("direction", 0.0, 1));
  const int teeth = args.integer("teeth", 1);
  vhSawToothRoofParams params{};
  params.toothWidth = args.number("tooth", 4.0, 0);
  params.toothGap = args.number("tooth", 1.0, 1);
  params.toothLength = args.number("tooth", 6.0, 2);
  params.face1.slopeAngle = args.number("faces", 30.0, 0);
  params.face2.slopeAngle = args.number("faces", 60.0, 1);
  params.face1.thickness = args.number("thickness", 0.2, 0);
  params.face2.thickness = args.number("thickness", 0.2, 1);
  params.end1.thickness = args.number("thickness", 0.2, 2);
  params.end2.thickness = args.number("thickness", 0.2, 3);
  params.face1.structure = args.integer("structures", 0, 0);
  params.face2.structure = args.integer("structures", 0, 1);
  params.end1.structure = args.integer("structures", 0, 2);
  params.end2.structure = args.integer("structures", 0, 3);
  params.face1.windowStructure = args.integer("window-structures", 0, 0);
  params.face2.windowStructure = args.integer("window-structures", 0, 1);
  // Kept as int because the parameter fields are 16 bits wide; a count must be range-checked
  // before it is narrowed.
  int counts[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    vhSawToothFaceParams& face = k == 0 ? params.face1 : params.face2;
    const std::string key = k == 0 ? "windows1" : "windows2";
    // A face without its option keeps a window count of 0, zero sizes and cleared own-size flags.
    if (!args.has(key)) continue;
    counts[k] = args.integer(key, 0, 0);
    face.windowWidth = args.number(key, 0.0, 1);
    face.windowHeight = args.number(key, 0.0, 2);
    // The sizes given are the roof's own: the catalogue keeps them.
    face.ownWindowWidth = 1;
    face.ownWindowHeight = 1;
  }
  if (!args.ok()) return context.fail(line, args.error());
  if (VhRoofBaseObj::cast(roof.isNull() ? nullptr : roof.openObject().get()).isNull())
    return context.fail(line, "no roof is named \"" + args.word(3) + "\"");
  // The limit is what std::uint16_t holds. Unchecked, 65536 would be stored as 0 and 70000 as
  // 4464.
  if (teeth < 1 || teeth > 65535 || counts[0] < 0 || counts[0] > 65535 || counts[1] < 0 || counts[1] > 65535)
    return context.fail(line, "a saw-tooth roof has 1 to 65535 teeth and 0 to 65535 windows a face");
  if (!(params.toothWidth > 0.0) || !(params.toothGap >= 0.0) || !(params.toothLength > 0.0))
    return context.fail(line, "a tooth's width and length are above 0, its gap 0 or more");
  // Unlike a dormer's pitch, 0 is refused and 90 is allowed: a tooth's face may stand upright but
  // may not lie flat.
  for (const double a : {params.face1.slopeAngle, params.face2.slopeAngle})
    if (!(a > 0.0 && a <= 90.0)) return context.fail(line, "a tooth's faces rise above 0 up to 90 degrees");
  for (const double t : {params.face1.thickness, params.face2.thickness, params.end1.thickness, params.end2.thickness})
    if (!(t >= 0.0)) return context.fail(line, "a tooth's thicknesses are 0 or more");
  params.toothCount = static_cast<std::uint16_t>(teeth);
  params.face1.windowCount = static_cast<std::uint16_t>(counts[0]);
  params.face2.windowCount = static_cast<std::uint16_t>(counts[1]);
  // Built as the entity command builds it, but kept where its windows do not fit or on a roof
  // without a flat slope too (it then reports its parameters, or shows nothing).
  OdSmartPtr<VhSawToothRoofObj> entity = VhSawToothRoofObj::createObject();
  entity->setDatabaseDefaults(context.database());
  entity->setColorIndex(OdCmEntityColor::kACIbyLayer);
  const OdDbObjectId layer = context.layer(u"VhSawToothRoofLayerName");
  if (!layer.isNull()) entity->setLayer(layer);
  entity->setLevelId(context.currentLevel());
  entity->setName(OdString(name));
  entity->setParameters(&params);
  entity->setHost(roof);
  entity->setDirection(direction);
  entity->setLocation(at);
  const OdDbObjectId id = context.append(entity.get());
  if (!context.name(name, id)) return context.fail(line, "the name \"" + name + "\" is taken");
  return true;
}

// Adds one corner and one slope record to the pending roof, standard or legacy. The drawing is
// untouched until buildRoof runs.
bool handleEdgeLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 3, 3, {{"structure", 1}, {"thickness", 1}, {"name", 1}, {"excluded", 0}, {"kind", 1}});
  if (!args.ok()) return context.fail(line, args.error());
  // Both tests matter: gPending is shared by the whole process, while hasPending belongs to this
  // context. A roof left over from an abandoned context must not collect the edges of another one.
  if (!gPending || !context.hasPending()) return context.fail(line, "an edge line needs a roof line above it");
  const double pitch = args.number(2);
  RoofSlope record;
  // A pitch of 0 marks the edge as unsloped and anything above 0 as sloped; 35 gives sloped 1 with
  // slopeAngle 35.
  record.record.sloped = pitch > 0.0 ? 1 : 0;
  record.record.slopeAngle = pitch;
  record.record.structureNumber = args.integer("structure", 0);
  // The fallback is the value the new record already holds, so leaving the option out keeps the
  // record's default.
  record.record.thickness = args.number("thickness", record.record.thickness);
  if (args.has("name")) record.setName(OdString(args.text("name")));
  record.record.excluded = args.has("excluded") ? 1 : 0;
  const int kind = args.integer("kind", 0);
  if (!args.ok()) return context.fail(line, args.error());
  // The field takes one byte, so the range is tested before the cast below; 256 would otherwise
  // become 0.
  if (kind < 0 || kind > 255) return context.fail(line, "a slope kind lies between 0 and 255");
  record.record.extraFlag = static_cast<std::uint8_t>(kind);
  if (pitch < 0.0 || pitch > 90.0) return context.fail(line, "a pitch lies between 0 and 90 degrees");
  gPending->footprint.append(context.at(args.number(0), args.number(1)));
  // Pushed together with the corner above, after the last return that refuses the line, so both
  // lists keep the same length. Four edge lines give corners 0 to 3 and records 0 to 3.
  gPending->records.push_back(record);
  return true;
}

// The lines collect in the order given and reach the roof through setDivisionLines in buildRoof; a
// roof without any passes an empty list.
bool handleDivideLine(SampleContext& context, const SampleLine& line) {
  LineArgs args(line, 4, 4, {});
  if (!args.ok()) return context.fail(line, args.error());
  if (!gPending || !context.hasPending()) return context.fail(line, "a divide line needs a roof line above it");
  // buildLegacyRoof never reads the divisions, so accepting the line would drop it without a word.
  if (gPending->legacy) return context.fail(line, "a legacy roof has no division lines");
  const OdGePoint2d a = context.at(args.number(0), args.number(1)), b = context.at(args.number(2), args.number(3));
  // A word that is not a number has come back as 0, so the check must come before the segment is
  // stored.
  if (!args.ok()) return context.fail(line, args.error());
  gPending->divisions.emplace_back(a, b);
  return true;
}

}  // namespace vhsample
