// The class rows of roofs in the re-application and the check of the structure catalogue: each
// slope's structure (kind 4), shadow structure (its attribute) and second structure (kind 3), and
// the same of its sub-slopes but the shadow. A curved roof's facets are rebuilt from its
// parameters, so its row corrects those and rebuilds. A skylight takes its sizes from its glazing
// unless they are its own; a dormer its roof and wall thicknesses from their structures and its
// window's sizes from its glazing; a saw-tooth roof the thicknesses of its faces and end walls
// and the sizes of its two faces' windows.
#include <cstdint>
#include <cstring>

#include "document/structure_application.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"

namespace {

// The conversion does not look at whether the id is null; callers that may have no level test that
// first and use 0 as the level's handle.
std::uint64_t handleOf(const OdDbObjectId& id) { return static_cast<std::uint64_t>(id.handle()); }

// Steps 1 and 3 for one slope or sub-slope under its index.
void applyToSlope(const StructureLookup& lookup, VhRoofBaseObj& roof, const RoofSlope& slope, int index,
                  StructureWriter& w) {
  // The number is taken from the caller's copy of the slope, so it still holds the old value when
  // the lambdas below run.
  const int number = slope.record.structureNumber;
  if (const VhThermStructure* found = lookup.find(number, kVhStrRoof)) {
    double thickness = 0.0;
    // setSlopeStructure stores number and thickness together, so the unchanged one has to be
    // passed along. A new thickness is written with the same number, and in the other branch the
    // -1 is written with the thickness the slope already had.
    if (StructureLookup::thicknessOf(found, thickness))
      w.set(slope.record.thickness, thickness, [&](double t) { roof.setSlopeStructure(index, number, t); });
  } else {
    w.reset(number, true, [&](int n) { roof.setSlopeStructure(index, n, slope.record.thickness); });
  }
  // Only the number of the second structure is corrected. Its thickness is handed back unchanged,
  // since the setter takes both.
  w.reset(slope.record.secondStructureNumber, lookup.missing(slope.record.secondStructureNumber, kVhStrCeiling),
          [&](int n) { roof.setSlopeSecondStructure(index, n, slope.record.secondThickness); });
}

void applyToRoof(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& roof = static_cast<VhRoofBaseObj&>(entity);
  // Copies: a write reopens the roof and the setters change its slopes.
  const std::vector<RoofSlope> slopes = roof.slopes();
  // The slopes run from last to first: with three slopes i takes 2, 1 and 0, and with none the
  // body is skipped. The index is signed because the setters and subSlopeIndexCode are given an
  // int.
  for (int i = static_cast<int>(slopes.size()); i-- > 0;) {
    const RoofSlope& slope = slopes[static_cast<std::size_t>(i)];
    applyToSlope(lookup, roof, slope, i, w);
    w.reset(slope.record.attribute, lookup.shadowMissing(slope.record.attribute),
            [&](int n) { roof.setSlopeAttribute(i, n); });
    // A sub-slope shares the setters of its slope and is told apart by the index alone.
    // subSlopeIndexCode packs slope and sub-slope into that one number, so a plain j here would
    // address a main slope instead.
    for (std::size_t j = 0; j < slope.subSlopes.size(); ++j)
      applyToSlope(lookup, roof, slope.subSlopes[j], subSlopeIndexCode(i, static_cast<int>(j)), w);
  }
}

// The corrections are collected in a local copy of the parameters and the roof is rebuilt at most
// once, however many values were wrong. Using the slope setters of applyToRoof would not last, as
// the next rebuild would bring the old parameters back.
void applyToCurvedRoof(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& roof = static_cast<VhRoofCurvedObj&>(entity);
  OdGePoint2d base;
  OdGeVector2d direction;
  vhCurvedRoofParams params{};
  roof.getCurvedRoofData(base, direction, params);
  const vhCurvedRoofParams before = params;
  if (const VhThermStructure* found = lookup.find(params.structureNumber, kVhStrRoof)) {
    double thickness = 0.0;
    // A structure that gives no thickness leaves both its number and the roof's present thickness
    // in force.
    if (StructureLookup::thicknessOf(found, thickness)) params.thickness = thickness;
  } else if (params.structureNumber >= 0) {
    params.structureNumber = -1;
  }
  // These assignments need no guard for a value that is already -1: writing -1 over it leaves the
  // parameters equal to the copy taken before, so it does not count as a change.
  if (lookup.shadowMissing(params.startSideAttribute)) params.startSideAttribute = -1;
  if (lookup.shadowMissing(params.endSideAttribute)) params.endSideAttribute = -1;
  if (lookup.missing(params.secondStructureNumber, kVhStrCeiling)) params.secondStructureNumber = -1;
  // The comparison names exactly the five values corrected above. A further corrected parameter
  // has to be added here as well, or its change alone would not trigger the rebuild.
  const bool changed = params.structureNumber != before.structureNumber || params.thickness != before.thickness ||
                       params.startSideAttribute != before.startSideAttribute ||
                       params.endSideAttribute != before.endSideAttribute ||
                       params.secondStructureNumber != before.secondStructureNumber;
  if (!changed) return;
  // buildSlopes is called directly and not through the writer's set, so the roof has to be opened
  // for write by hand first.
  w.open();
  roof.buildSlopes(base, direction, params);
}

// The slopes are gathered into three flags first, so a roof gets each notice at most once: five
// slopes with a missing structure still give a single 31. Sub-slopes are not looked at here,
// although the re-application corrects them.
void checkRoof(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
               VhEntityDataList& out) {
  const auto& roof = static_cast<const VhRoofBaseObj&>(entity);
  const OdDbObjectId level = roof.levelId();
  StructureMarkers m(out, handleOf(roof.objectId()), level.isNull() ? 0 : handleOf(level), VH_KIND_ROOF_STANDARD);
  constexpr std::uint8_t kGroup = 8;
  bool structure = false, shadow = false, second = false;
  for (const RoofSlope& slope : roof.slopes()) {
    // A slope without an outline is passed over, so a stale number left on it does not raise a
    // marker for the roof.
    if (!slope.hasOutline()) continue;
    structure = structure || lookup.missing(slope.record.structureNumber, kVhStrRoof);
    shadow = shadow || lookup.shadowMissing(slope.record.attribute);
    second = second || lookup.missing(slope.record.secondStructureNumber, kVhStrCeiling);
  }
  if (structure) m.add(kGroup, 31);
  if (shadow && on.energy && on.shadows) m.add(kGroup, 32);
  if (second && on.ac) m.add(kGroup, 34);
  // The reference point has a switch of its own and does not depend on the energy or ac checks,
  // nor on the catalogue.
  if (on.roofPoint && !roof.isReferencePointInside()) m.add(kGroup, 33);
}

// A glazing a roof window can take: a plain or curtain-wall type without size overrides; the
// full test also wants a plain shape with a flat or unset top.
bool suitsRoofWindow(const VhThermStructure* found, bool full) {
  // A dynamic_cast of a null pointer gives null, so a number that names nothing fails here too and
  // callers need no separate test. Of two glazings of type 1 without overrides, one with shape 0,
  // topHeight 0.3 and topKind 2 passes the short test and fails the full one.
  const auto* s = dynamic_cast<const VhStrTrasp*>(found);
  if (!s || (s->type != 1 && s->type != 7) || s->upperSizeSet != 0 || s->lowerSizeSet != 0) return false;
  return !full || (s->shape == 0 && (s->topHeight == 0.0 || s->topKind == 0));
}

// A glazing that is in the catalogue but fails the full test is treated like a missing one: the
// number becomes -1 and the sizes stay. The shadow structure and the curtain-wall code are handled
// independently of that result.
void applyToSkylight(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& skylight = static_cast<VhSkylightObj&>(entity);
  const int kind = skylight.structureKind();
  const VhThermStructure* found = lookup.find(skylight.structureNumber(), kind);
  if (suitsRoofWindow(found, true)) {
    // The plain static_cast is valid because suitsRoofWindow answers true only after its own
    // dynamic_cast to the same type succeeded.
    const auto* s = static_cast<const VhStrTrasp*>(found);
    // setSizes takes both sizes and both flags, so the length and its flag are passed back
    // unchanged. The lambda reads them at the moment of writing, which lets the length step below
    // pick up a width that was corrected here.
    if (!skylight.ownWidth())
      w.set(skylight.width(), s->referenceWidth,
            [&](double v) { skylight.setSizes(v, false, skylight.length(), skylight.ownLength()); });
    // Only curtain-wall glazing may leave the skylight a length of its own. The flag is cleared
    // before the next test reads it, so an own length of 2.0 under a plain glazing with a
    // reference height of 1.4 becomes 1.4 in the same pass.
    if (found->kind != kVhStrCurtainWall) w.set(skylight.ownLength(), false, [&](bool f) { skylight.setAuxFlag(f); });
    if (!skylight.ownLength())
      w.set(skylight.length(), s->referenceHeight,
            [&](double v) { skylight.setSizes(skylight.width(), skylight.ownWidth(), v, false); });
  } else {
    w.reset(skylight.structureNumber(), true, [&](int n) { skylight.setStructureNumber(n); });
  }
  w.reset(skylight.shadowStructure(), lookup.shadowMissing(skylight.shadowStructure()),
          [&](int n) { skylight.setAuxStructureNumber(n); });
  // Only curtain-wall glazing has a code of its own (the other answers 0): resetting it there
  // would write -1 behind a 0 on every application.
  if (skylight.structureKind() == kVhStrCurtainWall)
    w.reset(skylight.curtainWallCode(), lookup.missing(skylight.getSkylightCurtainWallCode(), kVhStrThermalBridge),
            [&](int n) { skylight.setCurtainWallCode(n); });
}

// The shadow and bridge notices come before the one for the glazing itself, so a single skylight
// can append 52, 53 and 51 in that order.
void checkSkylight(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
                   VhEntityDataList& out) {
  const auto& skylight = static_cast<const VhSkylightObj&>(entity);
  const OdDbObjectId level = skylight.levelId();
  StructureMarkers m(out, handleOf(skylight.objectId()), level.isNull() ? 0 : handleOf(level), VH_KIND_SKYLIGHT);
  constexpr std::uint8_t kGroup = 5;
  const int kind = skylight.structureKind();
  if (on.energy && on.shadows && lookup.shadowMissing(skylight.shadowStructure())) m.add(kGroup, 52);
  if (on.energy && on.bridges && skylight.isCurtainWallGlazed() &&
      lookup.missing(skylight.getSkylightCurtainWallCode(), kVhStrThermalBridge))
    m.add(kGroup, 53);
  const VhThermStructure* found = lookup.find(skylight.structureNumber(), kind);
  // A number that names nothing is always reported. An existing but unsuitable glazing counts only
  // with the energy checks, and then by the short test, which does not look at the shape or the
  // top.
  if (!found || (on.energy && !suitsRoofWindow(found, false))) m.add(kGroup, 51);
}


// A dormer's wall takes an outside or a zone-linked wall structure.
bool suitsDormerWall(const VhThermStructure* found) { return found && (found->type == 1 || found->type == 7); }

// The dormer's resets are methods without an argument, so the lambdas ignore the -1 they receive.
// It still serves the comparison in set, which skips a number that is already -1 and leaves the
// dormer unopened.
void applyToDormer(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& dormer = static_cast<VhDormerObj&>(entity);
  // A copy: the accessors write the dormer's own record.
  const vhDormerParams p = dormer.parameters();
  // A structure that is found but is not opaque ends in the same branch as a missing one, and its
  // number is reset. The thickness is read directly from the opaque structure here, not through
  // thicknessOf.
  if (const auto* roof = dynamic_cast<const VhStrOpaque*>(lookup.find(p.roofStructure, kVhStrRoof)))
    w.set(p.roofThickness, roof->thickness(), [&](double t) { dormer.setRoofThickness(t); });
  else
    w.reset(p.roofStructure, true, [&](int) { dormer.resetRoofStructure(); });
  const VhThermStructure* wall = lookup.find(p.wallStructure, kVhStrWall);
  // Existence is not enough for the wall: an opaque structure of type 3 is in the catalogue but
  // fails suitsDormerWall, so the number becomes -1 and the wall keeps its thickness.
  if (const auto* opaque = dynamic_cast<const VhStrOpaque*>(wall); opaque && suitsDormerWall(wall))
    w.set(p.wallThickness, opaque->thickness(), [&](double t) { dormer.setWallThickness(t); });
  else
    w.reset(p.wallStructure, true, [&](int) { dormer.resetWallStructure(); });
  // Each number from the copied record stands beside the method that resets it. The loop below
  // trusts that pairing, so a number set beside the wrong method would clear a different edge.
  const std::pair<int, void (VhDormerObj::*)()> bridges[] = {
      {p.roofFrontEdgeBridge, &VhDormerObj::resetRoofFrontEdgeBridge},
      {p.frontTopEdgeBridge, &VhDormerObj::resetFrontTopEdgeBridge},
      {p.frontBottomTotalBridge, &VhDormerObj::resetFrontBottomTotalBridge},
      {p.frontBottomEdgeBridge, &VhDormerObj::resetFrontBottomEdgeBridge},
      {p.roofEaveBridge, &VhDormerObj::resetRoofEaveBridge},
      {p.cheekTopEdgeBridge, &VhDormerObj::resetCheekTopEdgeBridge},
      {p.cheekBottomTotalBridge, &VhDormerObj::resetCheekBottomTotalBridge},
      {p.cheekBottomEdgeBridge, &VhDormerObj::resetCheekBottomEdgeBridge},
  };
  for (const auto& [number, reset] : bridges)
    w.reset(number, lookup.missing(number, kVhStrThermalBridge), [&](int) { (dormer.*reset)(); });
  const VhThermStructure* found = lookup.find(p.windowStructure, dormer.getWindowStructureKind());
  // The dormer asks for more than the skylight: besides the full test, the glazing must not
  // override sizes according to overridesSize. A glazing that fails has its number reset, and the
  // window keeps its sizes.
  if (suitsRoofWindow(found, true) && !static_cast<const VhStrTrasp*>(found)->overridesSize()) {
    const auto* s = static_cast<const VhStrTrasp*>(found);
    if (!p.ownWindowWidth) w.set(p.windowWidth, s->referenceWidth, [&](double v) { dormer.setWindowWidth(v); });
    // The record was copied at the start, so clearing the flag on the dormer does not show in p.
    // This local carries the new state to the height test. With the flag set, a height of 1.0 and
    // a plain glazing of 1.4, the flag is cleared and 1.4 is written in one pass.
    bool ownHeight = p.ownWindowHeight != 0;
    if (found->kind != kVhStrCurtainWall && ownHeight) {
      // clearOwnWindowHeight does not go through set, so the dormer is opened explicitly. The
      // condition on ownHeight keeps a dormer without the flag from being opened for nothing.
      w.open();
      dormer.clearOwnWindowHeight();
      ownHeight = false;
    }
    if (!ownHeight) w.set(p.windowHeight, s->referenceHeight, [&](double v) { dormer.setWindowHeight(v); });
  } else {
    w.reset(p.windowStructure, true, [&](int) { dormer.resetWindowStructure(); });
  }
  // The number comes from the dormer's record and not from an accessor that depends on the
  // glazing, so it can be tested for every kind of window.
  w.reset(p.windowBridge, lookup.missing(p.windowBridge, kVhStrThermalBridge), [&](int) { dormer.resetWindowBridge(); });
  const std::pair<int, void (VhDormerObj::*)()> shadows[] = {
      {p.rightRoofShadowStructure, &VhDormerObj::resetRightRoofShadowStructure},
      {p.leftRoofShadowStructure, &VhDormerObj::resetLeftRoofShadowStructure},
      {p.frontShadowStructure, &VhDormerObj::resetFrontShadowStructure},
      {p.leftCheekShadowStructure, &VhDormerObj::resetLeftCheekShadowStructure},
      {p.rightCheekShadowStructure, &VhDormerObj::resetRightCheekShadowStructure},
      {p.windowShadowStructure, &VhDormerObj::resetWindowShadowStructure},
  };
  for (const auto& [number, reset] : shadows)
    w.reset(number, lookup.shadowMissing(number), [&](int) { (dormer.*reset)(); });
}

// Related parts share a notice: the two roof sides give one 92, the eight edge bridges one 97, and
// the front and both cheeks one 94. A marker therefore tells which group to look at, not which
// member is missing. Nothing is written here, so the record can be held by reference.
void checkDormer(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
                 VhEntityDataList& out) {
  const auto& dormer = static_cast<const VhDormerObj&>(entity);
  const vhDormerParams& p = dormer.parameters();
  const OdDbObjectId level = dormer.levelId();
  StructureMarkers m(out, handleOf(dormer.objectId()), level.isNull() ? 0 : handleOf(level), VH_KIND_DORMER);
  constexpr std::uint8_t kGroup = 11;
  const bool window = p.hasWindow != 0;
  const int windowKind = dormer.getWindowStructureKind();
  const auto bridgeMissing = [&](int number) { return lookup.missing(number, kVhStrThermalBridge); };
  if (lookup.missing(p.roofStructure, kVhStrRoof)) m.add(kGroup, 91);
  const bool shadows = on.energy && on.shadows, bridges = on.energy && on.bridges;
  if (shadows && (lookup.shadowMissing(p.rightRoofShadowStructure) || lookup.shadowMissing(p.leftRoofShadowStructure)))
    m.add(kGroup, 92);
  if (bridges && (bridgeMissing(p.roofFrontEdgeBridge) || bridgeMissing(p.frontTopEdgeBridge) ||
                  bridgeMissing(p.frontBottomTotalBridge) || bridgeMissing(p.frontBottomEdgeBridge) ||
                  bridgeMissing(p.roofEaveBridge) || bridgeMissing(p.cheekTopEdgeBridge) ||
                  bridgeMissing(p.cheekBottomTotalBridge) || bridgeMissing(p.cheekBottomEdgeBridge)))
    m.add(kGroup, 97);
  if (shadows && (lookup.shadowMissing(p.frontShadowStructure) || lookup.shadowMissing(p.leftCheekShadowStructure) ||
                  lookup.shadowMissing(p.rightCheekShadowStructure)))
    m.add(kGroup, 94);
  // The window's notices require that the dormer has a window. The re-application has no such
  // condition and corrects the window's numbers either way.
  if (shadows && window && lookup.shadowMissing(p.windowShadowStructure)) m.add(kGroup, 96);
  if (bridges && window && dormer.hasCurtainWallWindow() && bridgeMissing(p.windowBridge)) m.add(kGroup, 98);
  const VhThermStructure* wall = lookup.find(p.wallStructure, kVhStrWall);
  // A wall that is in the catalogue but of an unsuitable type is reported only with the energy
  // checks, whereas applyToDormer resets its number whatever the options are.
  if (!wall || (on.energy && !suitsDormerWall(wall))) m.add(kGroup, 93);
  if (window) {
    // Suitable: a plain or zone-linked glazing whose height is not overridden.
    const auto* glazing = dynamic_cast<const VhStrTrasp*>(lookup.find(p.windowStructure, windowKind));
    const bool suitable = glazing && (glazing->type == 1 || glazing->type == 7) && glazing->lowerSizeSet == 0;
    // A structure that is found but is not a glazing leaves the pointer null after the cast, so it
    // is reported like a missing one, with or without the energy checks.
    if (!glazing || (on.energy && !suitable)) m.add(kGroup, 95);
  }
}

// A saw-tooth roof's part takes an outside or a zone-linked structure, looked up as a roof
// structure first, then as a wall structure.
const VhStrOpaque* sawToothPartStructure(const StructureLookup& lookup, int number) {
  // An unsuitable roof structure does not end the search. If number 5 names a roof structure of
  // type 2 and also an opaque wall structure of type 1, the first round passes over the roof and
  // the second returns the wall.
  for (const int kind : {kVhStrRoof, kVhStrWall}) {
    const VhThermStructure* found = lookup.find(number, kind);
    if (found && (found->type == 1 || found->type == 7))
      if (const auto* opaque = dynamic_cast<const VhStrOpaque*>(found)) return opaque;
  }
  return nullptr;
}

void applyToSawToothRoof(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& roof = static_cast<VhSawToothRoofObj&>(entity);
  // Corrected on a copy, stored back whole when anything changed.
  const vhSawToothRoofParams before = roof.parameters();
  vhSawToothRoofParams p = before;
  // The lambda changes the copy through references, so the four parts share one rule: a usable
  // structure supplies the thickness, otherwise the number becomes -1 and the old thickness stays.
  // A number that is already negative is left as it is.
  const auto part = [&](int& number, double& thickness) {
    if (const VhStrOpaque* s = sawToothPartStructure(lookup, number))
      thickness = s->thickness();
    else if (number >= 0)
      number = -1;
  };
  part(p.face1.structure, p.face1.thickness);
  part(p.face2.structure, p.face2.thickness);
  part(p.end1.structure, p.end1.thickness);
  part(p.end2.structure, p.end2.thickness);
  // The pairs hold pointers into the working copy, so the loop's assignments land in p. The kinds
  // are asked of the roof, which still has its stored parameters at this point, and are not
  // affected by the corrections made so far.
  for (const auto& [face, kind] : {std::pair{&p.face1, roof.getWindowStructureKind1()},
                                   std::pair{&p.face2, roof.getWindowStructureKind2()}}) {
    const VhThermStructure* found = lookup.find(face->windowStructure, kind);
    if (suitsRoofWindow(found, true)) {
      const auto* s = static_cast<const VhStrTrasp*>(found);
      if (!face->ownWindowWidth) face->windowWidth = s->referenceWidth;
      // As with the skylight, the own-height flag is dropped before the height test reads it, so a
      // glazing that is not curtain wall imposes its reference height in the same pass. The width
      // respects its own flag in every case.
      if (found->kind != kVhStrCurtainWall) face->ownWindowHeight = 0;
      if (!face->ownWindowHeight) face->windowHeight = s->referenceHeight;
    } else if (face->windowStructure >= 0) {
      face->windowStructure = -1;
    }
    if (lookup.missing(face->windowBridge, kVhStrThermalBridge) && face->windowBridge >= 0) face->windowBridge = -1;
    if (lookup.shadowMissing(face->windowShadowStructure)) face->windowShadowStructure = -1;
  }
  // The shadow numbers of the two faces and two end walls are corrected in place through pointers.
  // Writing -1 over -1 leaves the bytes equal, so it does not cause a store below.
  for (OdInt32* shadow : {&p.face1.shadowStructure, &p.face2.shadowStructure, &p.end1.shadowStructure,
                          &p.end2.shadowStructure})
    if (lookup.shadowMissing(*shadow)) *shadow = -1;
  // Comparing the whole record means a newly corrected field is noticed without being listed,
  // unlike in applyToCurvedRoof. This relies on the record being plain data, with its values in
  // the structure itself and not behind pointers.
  if (std::memcmp(&p, &before, sizeof p) == 0) return;
  w.open();
  roof.setParameters(&p);
}

// The order of the calls at the end is the order of the markers: shadow and bridge notices first,
// then the structures and windows. Each part has its own notice, so up to fourteen markers can
// come from one roof.
void checkSawToothRoof(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
                       VhEntityDataList& out) {
  const auto& roof = static_cast<const VhSawToothRoofObj&>(entity);
  const vhSawToothRoofParams& p = roof.parameters();
  const OdDbObjectId level = roof.levelId();
  StructureMarkers m(out, handleOf(roof.objectId()), level.isNull() ? 0 : handleOf(level), VH_KIND_SAW_TOOTH_ROOF);
  constexpr std::uint8_t kGroup = 12;
  const bool shadows = on.energy && on.shadows, bridges = on.energy && on.bridges;
  // A part is unusable when neither a roof nor a wall structure has its number; with the energy
  // checks, when neither is an outside or zone-linked one.
  const auto unusable = [&](int number) {
    for (const int kind : {kVhStrRoof, kVhStrWall}) {
      const VhThermStructure* found = lookup.find(number, kind);
      // The first usable kind settles the question. Without the energy checks any structure with
      // this number will do, whatever its type, so a type 2 wall is accepted then and refused when
      // they are on.
      if (found && (!on.energy || found->type == 1 || found->type == 7)) return false;
    }
    return true;
  };
  const auto windowNotices = [&](const vhSawToothFaceParams& face, int kind, std::uint8_t shadow,
                                 std::uint8_t bridge) {
    // A face without windows keeps its window numbers in the record, but they have no effect, so
    // they raise no notice.
    if (face.windowCount == 0) return;
    if (shadows && lookup.shadowMissing(face.windowShadowStructure)) m.add(kGroup, shadow);
    if (bridges && kind == kVhStrCurtainWall && lookup.missing(face.windowBridge, kVhStrThermalBridge))
      m.add(kGroup, bridge);
  };
  const auto windowMissing = [&](const vhSawToothFaceParams& face, int kind) {
    if (face.windowCount == 0) return false;
    const VhThermStructure* found = lookup.find(face.windowStructure, kind);
    // The short form of the glazing test is used, as in the other roof checks, while the
    // re-application demands the full one.
    return !found || (on.energy && !suitsRoofWindow(found, false));
  };
  const int kind1 = roof.getWindowStructureKind1(), kind2 = roof.getWindowStructureKind2();
  if (shadows && lookup.shadowMissing(p.face1.shadowStructure)) m.add(kGroup, 102);
  windowNotices(p.face1, kind1, 104, 113);
  if (shadows && lookup.shadowMissing(p.face2.shadowStructure)) m.add(kGroup, 106);
  windowNotices(p.face2, kind2, 108, 114);
  if (shadows && lookup.shadowMissing(p.end1.shadowStructure)) m.add(kGroup, 110);
  if (shadows && lookup.shadowMissing(p.end2.shadowStructure)) m.add(kGroup, 112);
  if (unusable(p.face1.structure)) m.add(kGroup, 101);
  if (unusable(p.face2.structure)) m.add(kGroup, 105);
  if (windowMissing(p.face1, kind1)) m.add(kGroup, 103);
  if (windowMissing(p.face2, kind2)) m.add(kGroup, 107);
  if (unusable(p.end1.structure)) m.add(kGroup, 109);
  if (unusable(p.end2.structure)) m.add(kGroup, 111);
}

}  // namespace

StructureApplyRow sawToothRoofStructureApplyRow() { return {&isEntityOf<VhSawToothRoofObj>, &applyToSawToothRoof}; }
StructureCheckRow sawToothRoofStructureCheckRow() { return {&isEntityOf<VhSawToothRoofObj>, &checkSawToothRoof}; }
StructureApplyRow dormerStructureApplyRow() { return {&isEntityOf<VhDormerObj>, &applyToDormer}; }
StructureCheckRow dormerStructureCheckRow() { return {&isEntityOf<VhDormerObj>, &checkDormer}; }
StructureApplyRow skylightStructureApplyRow() { return {&isEntityOf<VhSkylightObj>, &applyToSkylight}; }
StructureCheckRow skylightStructureCheckRow() { return {&isEntityOf<VhSkylightObj>, &checkSkylight}; }
// The first matching row decides, so this row must be tried before that of VhRoofBaseObj. If the
// general row took a curved roof, its facets would be corrected but the parameters they are built
// from would not.
StructureApplyRow curvedRoofStructureApplyRow() {
  return {&isEntityOf<VhRoofCurvedObj>, &applyToCurvedRoof};
}
StructureApplyRow roofStructureApplyRow() { return {&isEntityOf<VhRoofBaseObj>, &applyToRoof}; }
// The general check reads the slopes as they are built and the reference point, without needing
// the parameters behind a particular roof form.
StructureCheckRow roofStructureCheckRow() { return {&isEntityOf<VhRoofBaseObj>, &checkRoof}; }
