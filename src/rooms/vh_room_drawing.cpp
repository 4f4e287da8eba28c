// How a room shows itself: in the plan its region (filled when selected or when its boundary
// passes the structure check, by the room view mode), its floor and ceiling parts in their
// structures' colours and the outlines the host's display flags ask for; in the 3D view its floor
// as faces coloured by structure, or the inspection views of its envelope, and the strips of its
// wall junctions' bridges (room_envelope_drawing.cpp). The room's labels are the legends' (room_label_hooks.h).
#include <memory>

#include "elements/element_drawing.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_settings.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "geometry/planar/wall_edge_loop_operations.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdStaticRxObject.h"
#include "rooms/room_envelope_drawing.h"
#include "rooms/room_label_hooks.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_room_obj.h"
#include "structures/vh_arch_settings.h"

namespace {

constexpr OdUInt8 kRoomFillAlpha = 100;
constexpr OdUInt8 kFloorFaceAlpha = 255;
const OdCmEntityColor kFirstFlagColour(255, 255, 0);
const OdCmEntityColor kSecondFlagColour(255, 0, 255);
void fillTriangles(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const std::vector<Triangle2D>& triangles,
                   double z, const OdCmEntityColor& colour, OdUInt8 alpha) {
  // The saver scopes the transparency and colour to this fill, so the outlines that callers draw
  // next do not take the fill's alpha.
  SubEntityTraitsSaver saved(&traits);
  traits.setTransparency(OdCmTransparency(alpha));
  traits.setTrueColor(colour);
  drawTrianglesAsShell(geometry, triangles, z, colour);
}

}  // namespace

namespace {

// The database's current text style, its size the document's label text size when it is known.
OdGiTextStyle labelTextStyle(OdDbDatabase* db) {
  // Each lookup that fails leaves the style as it stood: without a database it is the default
  // style, and without a host or settings its size is not replaced.
  OdGiTextStyle style;
  if (db) giFromDbTextStyle(db->getTEXTSTYLE(), style);
  if (const VhElementHost* host = elementHostOf(db)) {
    OdSmartPtr<VhCadSettings> settings(host->cadSettingsId().openObject());
    if (settings.get()) style.setTextSize(settings->labelTextSize());
  }
  return style;
}

}  // namespace

// Draws the labels for the parts listed in gripParts_, which subGetGripPoints fills. A room whose
// grips were not asked for, or whose parts modes were both off then, has an empty map and draws no
// label here.
bool VhRoomObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  if (!layerId().isNull()) traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  const double z = level.isNull() ? 0.0 : level->elevation();
  OdDbDatabase* db = database();
  const OdGiTextStyle style = labelTextStyle(db);
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  context.setDatabase(db);
  // The label legends draw the room's own label; the part labels of a grip drag are drawn here.
  for (const auto& [grip, ref] : gripParts_) {
    const std::vector<RoomSlabPart>& parts = ref.floor ? floorParts_ : ceilingParts_;
    // The map was built at an earlier grip request and the part lists may have shrunk since, so
    // the index is checked before it is used.
    if (ref.partIndex < 0 || static_cast<std::size_t>(ref.partIndex) >= parts.size()) continue;
    // The stored index counts from 0 and the label from 1: partIndex 0 is shown as number 1.
    const OdString text =
        formatHostText(hostText(ref.floor ? "strVhCadFloorLabel" : "strVhCadCeilingLabel"), ref.partIndex + 1);
    const OdGePoint2d& p = parts[static_cast<std::size_t>(ref.partIndex)].labelPoint;
    if (!text.isEmpty()) drawPartLabel(*pWd, context, style, OdGePoint3d(p.x, p.y, z), text);
  }
  return true;
}

// Draws in layers from the bottom up: the room's region, its labels, the part outlines, then the
// outlines of the display flags. A room whose level does not open or is not shown draws nothing.
// At another storey's height the labels and part outlines remain, but the region and the flag
// outlines are left out.
void VhRoomObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return;
  bool inPlace = false;
  // The call also sets inPlace, which below decides between real colours and ghost grey and
  // whether the region is drawn at all. It must therefore come before the tests of inPlace.
  const double z = level->getShowingElevation(kVhGhostOffset, inPlace);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const OdDbDatabase* db = database();
  traits.setLayer(layerId());
  if (db) traits.setLineType(db->getLinetypeContinuousId());
  const OdCmEntityColor own = effectiveColor();
  traits.setTrueColor(own);
  VhRoomModel* model = roomModelOf(db, levelId());
  const std::shared_ptr<Boundary> region = model ? model->roomOwnRegion(objectId()) : nullptr;
  const int mode = roomViewModeOf(db);
  if (inPlace && region) {
    traits.setFillType(kOdGiFillAlways);
    if (pVd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
    // A null pointer means that no outline was chosen. It stays null for a view mode outside 0 to
    // 3, and when the structure check fails in modes 1 to 3, so the room's own region is then
    // missing from the plan.
    const Boundary::Region* shown = nullptr;
    bool fill = false, marks = true;
    switch (mode) {
      // Mode 0 shows the net outline without marks and fills it just for a selected room. Modes 1,
      // 2 and 3 take the net, gross and axis regions, filled and with marks whether selected or
      // not.
      case 0:
        shown = &region->netRegion();
        fill = isSelected();
        marks = false;
        break;
      case 1:
      case 2:
      case 3:
        // The check hands back the id of a failing element. Nothing is done with it here; the
        // result alone decides.
        if (OdDbObjectId failing; checkBoundaryStructures(failing)) {
          shown = mode == 1 ? &region->netRegion() : mode == 2 ? &region->grossRegion() : &region->axisRegion();
          fill = true;
        }
        break;
      default:
        break;
    }
    if (shown) {
      // The fill goes first so that the outline lies over it. The colour is set again afterwards
      // for the outline's sake.
      if (fill) fillTriangles(geometry, traits, shown->triangles, z, own, kRoomFillAlpha);
      traits.setTrueColor(own);
      drawWallEdgeLoops(geometry, shown->loops, z, marks);
    }
  }
  {
    // The room's label and its parts' labels, grey at another storey's height.
    SubEntityTraitsSaver saved(&traits);
    drawRoomLabels(*this, pVd);
  }
  // Floor parts, then ceiling parts, each in its structure's colour (grey at another storey's height).
  for (const bool floor : {true, false}) {
    // This test keeps the model from being used when null further down. It also asks that the
    // parts mode be on and that the list have parts, separately for floors and ceilings.
    if (!model || !(floor ? floorPartsMode() : ceilingPartsMode()) || !(floor ? hasFloorParts() : hasCeilingParts()))
      continue;
    SubEntityTraitsSaver saved(&traits);
    // Declared inside the loop so that the ceiling pass starts again from the room's own colour,
    // whatever the floor pass left in it.
    std::uint32_t fallback = colourWordOf(own);
    const OdDbObjectId layer = layerNamed(db, floor ? u"VhFloorsLayerName" : u"VhCeilingsLayerName", fallback, fallback);
    if (!layer.isNull()) traits.setLayer(layer);
    const std::vector<RoomSlabPart>& list = parts(floor);
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The part's position in the list is its key in the model, so i must not be renumbered when
      // a part without a region is skipped.
      const std::shared_ptr<Boundary> part = model->slabPartRegion(objectId(), floor, static_cast<unsigned>(i));
      if (!part) continue;
      const int key = list[i].getStructureKey();
      const std::uint32_t colour = structureColorForView(db, key, slabKindOf(db, key, isConditioned(), floor),
                                                         OdDbObjectId(pVd->viewportObjectId()), fallback);
      traits.setTrueColor(inPlace ? trueColourOf(colour) : OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
      // The part outline follows the same region choice as the room (3 axis, 2 gross, 0 and 1 net)
      // but does not wait for the structure check. With another mode the part is not outlined.
      if (mode == 3)
        drawWallEdgeLoops(geometry, part->axisRegion().loops, z, false);
      else if (mode == 2)
        drawWallEdgeLoops(geometry, part->grossRegion().loops, z, false);
      else if (mode == 0 || mode == 1)
        drawWallEdgeLoops(geometry, part->netRegion().loops, z, false);
    }
  }
  // The flag outlines need both the true height and the model: the lambda's callers below use the
  // model without testing it again.
  if (!inPlace || !model) return;
  // The display flags: the net outlines (of each floor part when there are parts), and the
  // derived (gross) outlines with their vertices.
  const bool withParts = hasFloorParts();
  for (int flag = 0; flag < 2; ++flag) {
    if (!displayFlag(flag)) continue;
    SubEntityTraitsSaver saved(&traits);
    traits.setTrueColor(flag == 0 ? kFirstFlagColour : kSecondFlagColour);
    auto outline = [&](const std::shared_ptr<Boundary>& r) {
      if (!r) return;
      if (flag == 0)
        drawWallEdgeLoops(geometry, r->netRegion().loops, z, false);
      else
        drawWallEdgeLoops(geometry, r->grossRegion().loops, z, true);
    };
    // With floor parts, their outlines replace the room's own instead of adding to it. A part that
    // has no region yet is passed over by the lambda's null test.
    if (withParts) {
      for (std::size_t i = 0; i < parts(true).size(); ++i)
        outline(model->slabPartRegion(objectId(), true, static_cast<unsigned>(i)));
    } else {
      outline(region);
    }
  }
}

// Works at the level's absolute elevation, where the plan uses the showing elevation. Nothing is
// drawn when the entity's level is fully transparent or the model has no node for the room, since
// the drawing calls below take their geometry from that model.
void VhRoomObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  const double g = level.isNull() ? 0.0 : level->getAbsoluteElevation();
  if (entityLevelOpaque(this) == 0) return;
  const OdDbDatabase* db = database();
  VhRoomModel* model = roomModelOf(db, levelId());
  if (!model || !model->hasRoomNode(objectId())) return;
  std::uint32_t fallback = colourWordOf(effectiveColor());
  const OdDbObjectId floorsLayer = layerNamed(db, u"VhFloorsLayerName", fallback, fallback);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const int viewMode = viewModeFor(db, viewportId);
  const OdSmartPtr<VhArchSettings> settings = openArchSettings(elementHostOf(db));
  // When the settings do not open, method 1 is used.
  const int slopeWidthMethod = settings.get() ? settings->roofSlopeWidthMethod() : 1;
  // The inspection views of the first two display flags stand in for the floor faces; the third
  // adds the faces of the obstructions in the room.
  if (displayFlag(0) || displayFlag(1))
    drawRoomInspectionViews(*this, *model, traits, geometry, slopeWidthMethod);
  else
    drawFloorFaces(pVd, *model, g, fallback, floorsLayer);
  if (displayFlag(2)) drawRoomObstructionFaces(*this, *model, traits, geometry, slopeWidthMethod);
  // The bridges are drawn in either case, over the floor faces as well as over the inspection
  // views.
  drawRoomJunctionBridges(*this, *model, traits, geometry, viewMode, slopeWidthMethod);
}

// Fills the net region of each unlocked floor part, or of the whole room when it has no floor
// parts, in the colour of its structure. The caller has already checked that the model holds the
// room and has resolved the fallback colour and the floors layer.
void VhRoomObj::drawFloorFaces(OdGiViewportDraw* pVd, const VhRoomModel& model, double g, std::uint32_t fallback,
                               const OdDbObjectId& floorsLayer) const {
  const OdDbDatabase* db = database();
  const OdCmEntityColor own = effectiveColor();
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  SubEntityTraitsSaver saved(&traits);
  if (db) traits.setLineType(db->getLinetypeContinuousId());
  // A drawing without the floors layer gets the faces on the room's own layer.
  traits.setLayer(floorsLayer.isNull() ? layerId() : floorsLayer);
  traits.setFillType(kOdGiFillAlways);
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  // The colour depends on the structure number, on the slab kind worked out from the room's
  // conditioning, and on the viewport. The outline is then drawn in the room's own colour over the
  // fill.
  auto face = [&](const std::shared_ptr<Boundary>& region, int key) {
    if (!region) return;
    const Boundary::Region& net = region->netRegion();
    const std::uint32_t colour =
        structureColorForView(db, key, slabKindOf(db, key, isConditioned(), true), viewportId, fallback);
    fillTriangles(geometry, traits, net.triangles, g, trueColourOf(colour), kFloorFaceAlpha);
    traits.setTrueColor(own);
    drawWallEdgeLoops(geometry, net.loops, g, false);
  };
  if (hasFloorParts()) {
    // Locked parts are skipped, yet i still counts them because the model is asked by list
    // position. With parts 0 and 2 open and 1 locked, regions 0 and 2 are drawn. A room whose
    // parts are all locked shows no face; it does not fall back to its whole region.
    const std::vector<RoomSlabPart>& list = parts(true);
    for (std::size_t i = 0; i < list.size(); ++i)
      if (!list[i].locked)
        face(model.slabPartRegion(objectId(), true, static_cast<unsigned>(i)), list[i].getStructureKey());
  } else {
    face(model.roomOwnRegion(objectId()), getFloorStructureKey());
  }
}
