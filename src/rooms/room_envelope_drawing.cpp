/*
 * Draws a room's envelope for inspection, and coloured strips where its walls meet floors and
 * ceilings. The faces come from the room model for the net or gross envelope, are lifted by the
 * level shift, and go to the geometry as outlines and filled shells. Trait changes are made under
 * a SubEntityTraitsSaver, whose scope decides which colours and fills apply to what is drawn. The
 * strips take another path: they use the edge lines stored with the gross wall faces, filter them
 * by the rooms at the wall, and are placed using the slab's counted thickness.
 */
#include "rooms/room_envelope_drawing.h"

#include <string>
#include <vector>

#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/polygon_drawing.h"
#include "geometry/planar/polygon_tessellator.h"
#include "geometry/planar/shell_data.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "geometry/planar/wall_edge_loop_operations.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "rooms/room_envelope_faces.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr OdUInt8 kInspectionAlpha = 150;
constexpr OdUInt32 kFillDrawFlag = 0x1;
constexpr double kVertexMarkRadius = 0.005;
constexpr double kStripHeight = 0.05;
constexpr double kStripShift = 0.002;
constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;
constexpr int kBridgeKind = 7;

struct Tint {
  OdCmEntityColor outline;
  OdCmEntityColor fill;
};
// Each tint pairs a brighter outline with a darker fill, so edges stay visible against their own
// faces.
const Tint kNetTint{OdCmEntityColor(255, 255, 0), OdCmEntityColor(200, 200, 0)};
const Tint kNetObstructionTint{OdCmEntityColor(255, 235, 0), OdCmEntityColor(200, 180, 0)};
const Tint kGrossTint{OdCmEntityColor(255, 0, 255), OdCmEntityColor(200, 0, 200)};
const Tint kObstructionFacesTint{OdCmEntityColor(255, 200, 0), OdCmEntityColor(200, 150, 0)};

struct Envelope {
  std::vector<WallFaceEntry> walls;
  std::vector<EntityFaceSets> tops;
  std::vector<ObstructionFaceEntry> obstructions;
};

Envelope envelopeOf(const VhRoomModel& model, const VhRoomObj& room, bool gross, int slopeWidthMethod) {
  Envelope e;
  model.roomEnvelopeFaces(room.objectId(), gross, slopeWidthMethod, e.walls, e.tops, e.obstructions);
  return e;
}

// How far the room's level is drawn above its own elevation (the storeys below it).
double levelShift(const VhRoomObj& room) {
  // With an absolute elevation of 5.8 and an own elevation of 2.8 the shift is 3.0. A room without
  // a level is drawn unshifted.
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(room.openLevel());
  return level.isNull() ? 0.0 : level->getAbsoluteElevation() - level->elevation();
}

void beginFill(OdGiSubEntityTraits& traits, const OdCmEntityColor& colour) {
  traits.setTransparency(OdCmTransparency(kInspectionAlpha));
  traits.setFillType(kOdGiFillAlways);
  // The flag is added to the draw flags already set, so the others survive until the caller's
  // saver restores them.
  traits.setDrawFlags(traits.drawFlags() | kFillDrawFlag);
  traits.setTrueColor(colour);
}

void drawTintedLoops3d(OdGiSubEntityTraits& traits, OdGiGeometry& geometry,
                       const std::vector<std::vector<OdGePoint3d>>& loops, const OdGeVector3d& offset, const Tint& tint) {
  // The loops are copied because the offset is applied in place, and both the outline and the
  // triangles must use the shifted points.
  std::vector<std::vector<OdGePoint3d>> shifted = loops;
  for (auto& loop : shifted)
    for (OdGePoint3d& p : loop) p += offset;
  std::vector<Triangle3D> triangles = triangulateLoops3d(shifted);
  // The vertex circles need a plane. The first triangle supplies it, and loops that give no
  // triangles fall back to the Z axis so that their outline can still be drawn.
  const OdGeVector3d markNormal = triangles.empty() ? OdGeVector3d::kZAxis : triangles.front().normal();
  {
    // This scope ends before the fill starts, so the outline is drawn without the fill's
    // transparency and the fill does not inherit the outline colour.
    SubEntityTraitsSaver saved(&traits);
    traits.setTrueColor(tint.outline);
    for (const auto& loop : shifted)
      for (std::size_t i = 0; i < loop.size(); ++i) {
        // The modulo closes the loop without a repeated first point: four points give the edges
        // 0-1, 1-2, 2-3 and 3-0.
        const OdGePoint3d line[2] = {loop[i], loop[(i + 1) % loop.size()]};
        geometry.worldLine(line);
        geometry.circle(loop[i], kVertexMarkRadius, markNormal);
      }
  }
  if (triangles.empty()) return;
  SubEntityTraitsSaver saved(&traits);
  beginFill(traits, tint.fill);
  ShellData shell;
  OdInt32 next = 0;
  for (Triangle3D& t : triangles) {
    const OdGeVector3d n = t.normal();
    shell.beginFace(false);
    for (const OdGePoint3d& p : {t.p0, t.p1, t.p2}) {
      shell.vertices.append(p);
      shell.vertexNormals.append(n);
      // Triangles share no vertices, so each corner can carry its own triangle's normal. The
      // running number goes in negated and counts from one: the first triangle passes -1, -2, -3
      // and the second -4, -5, -6.
      shell.addFaceVertex(-(++next));
    }
    shell.endFace();
    shell.faceNormals.append(n);
    shell.faceTrueColors.append(tint.fill);
  }
  shell.draw(geometry);
}

void drawTintedHoledPolygon3d(OdGiSubEntityTraits& traits, OdGiGeometry& geometry,
                              const HoledPolygon<OdGePoint3d>& polygon, const OdGeVector3d& offset, const Tint& tint) {
  {
    // The outer loop and the holes are outlined alike, and the saver's scope keeps this colour
    // apart from the fill below.
    SubEntityTraitsSaver saved(&traits);
    traits.setTrueColor(tint.outline);
    const drawPointLoop3d loop{geometry, offset, false};
    loop(polygon.outer);
    for (const auto& hole : polygon.holes) loop(hole);
  }
  SubEntityTraitsSaver saved(&traits);
  beginFill(traits, tint.fill);
  drawHoledPolygon3dAsShell(geometry, polygon, offset, static_cast<int>(tint.fill.color()));
}

void drawEnvelope(OdGiSubEntityTraits& traits, OdGiGeometry& geometry, const Envelope& e, const OdGeVector3d& offset,
                  const Tint& tint, const Tint& obstructionTint) {
  for (const WallFaceEntry& wall : e.walls)
    for (const VerticalFaceGroup& group : wall.groups)
      for (const auto& outline : group.outlines) drawTintedLoops3d(traits, geometry, {outline}, offset, tint);
  for (const EntityFaceSets& entry : e.tops)
    for (const NamedFaceSet& set : entry.sets)
      for (const auto& face : set.faces) drawTintedHoledPolygon3d(traits, geometry, face, offset, tint);
  for (const ObstructionFaceEntry& o : e.obstructions)
    for (const auto& face : o.faces.envelopeFaces) drawTintedHoledPolygon3d(traits, geometry, face, offset, obstructionTint);
}

// A floor region at z: filled (net: its triangles and an outline; gross: its derived triangles).
void drawFloorRegion(OdGiSubEntityTraits& traits, OdGiGeometry& geometry, Boundary& region, bool gross, double z,
                     const Tint& tint) {
  // The reference points into the region's own data, so the region must stay alive while it is
  // drawn.
  const Boundary::Region& r = gross ? region.grossRegion() : region.netRegion();
  {
    SubEntityTraitsSaver saved(&traits);
    beginFill(traits, tint.fill);
    drawTrianglesAsShell(geometry, r.triangles, z, tint.fill);
  }
  // The gross view gets the fill alone; the outline below is for the net region.
  if (gross) return;
  SubEntityTraitsSaver saved(&traits);
  traits.setTrueColor(tint.outline);
  drawWallEdgeLoops(geometry, r.loops, z, false);
}

// The counted share of the floor (ceiling) slab the tag names: the room's own for a negative
// index, a part's, none past the parts.
double slabShare(const VhRoomObj& room, bool floor, std::int32_t index) {
  const std::vector<RoomSlabPart>& parts = room.parts(floor);
  int number = 0;
  double thickness = 0.0;
  // A negative index means the room has no separate part here, so its own settings apply. With two
  // parts, indices 0 and 1 read the parts and index 2 gives a share of 0.
  if (index < 0) {
    number = floor ? room.getFloorStructureKey() : room.getCeilingStructureKey();
    thickness = floor ? room.getFloorThickness() : room.getCeilingThickness();
  } else if (static_cast<std::size_t>(index) < parts.size()) {
    number = parts[static_cast<std::size_t>(index)].getStructureKey();
    thickness = parts[static_cast<std::size_t>(index)].getThickness();
  } else {
    return 0.0;
  }
  // The kind is resolved first because the same number may be catalogued as a floor or as a
  // ceiling structure. The share then depends on that kind, the thickness and whether the room is
  // conditioned.
  const OdDbDatabase* db = room.database();
  return structureWidthShare(db, number, slabKindOf(db, number, room.isConditioned(), floor), thickness,
                             room.isConditioned());
}

void drawJunctionBridgeStrip(OdGiSubEntityTraits& traits, OdGiGeometry& geometry, const VhRoomObj& room,
                             std::uint32_t defaultColour, int viewMode, OdInt32 bridge,
                             const std::vector<OdGeLineSeg3d>& segments, const OdGeVector2d& normal, double z,
                             bool upward) {
  const std::uint32_t colour =
      structureDisplayColor(elementHostOf(room.database()), bridge, kBridgeKind, viewMode, defaultColour);
  SubEntityTraitsSaver saved(&traits);
  traits.setTrueColor(trueColourOf(colour));
  // The small step along the normal keeps the strip from lying in the same plane as the wall face.
  // A normal of (1, 0) moves it by 0.002 in x, while z carries the height worked out by the
  // caller.
  const OdGeVector3d shift(kStripShift * normal.x, kStripShift * normal.y, z);
  const OdGeVector3d up(0.0, 0.0, upward ? kStripHeight : -kStripHeight);
  for (const OdGeLineSeg3d& s : segments) {
    const OdGePoint3d p = s.startPoint() + shift, q = s.endPoint() + shift;
    // The corners run along the line and back at the other height, so the quad does not cross
    // itself.
    const OdGePoint3d quad[4] = {p, q, q + up, p + up};
    geometry.polygon(4, quad);
  }
}

// The lines whose middle lies by the wall at exactly one room: junctions shared with another
// room have no strip of this room's.
std::vector<OdGeLineSeg3d> loneRoomLines(const VhWallObj& wall, const std::vector<OdGeLineSeg3d>& lines) {
  std::vector<OdGeLineSeg3d> out;
  for (const OdGeLineSeg3d& l : lines) {
    // The midpoint decides for the whole line: a line shared along only part of its length is kept
    // or dropped entire. No line is split here.
    const OdGePoint3d m = l.midPoint();
    if (wall.roomsAt(OdGePoint2d(m.x, m.y)).size() == 1) out.push_back(l);
  }
  return out;
}

}  // namespace

int slabKindOf(const OdDbDatabase* db, int number, bool conditioned, bool floor) {
  const int preferred = floor ? kFloorKind : kCeilingKind;
  // A conditioned room takes the preferred kind without a lookup. For an unconditioned floor whose
  // number is not catalogued as kind 2 the result is 3, and that fallback is not looked up, so a
  // result does not prove that the structure exists.
  if (conditioned || findThermStructure(db, number, preferred)) return preferred;
  return floor ? kCeilingKind : kFloorKind;
}

void drawRoomInspectionViews(const VhRoomObj& room, const VhRoomModel& model, OdGiSubEntityTraits& traits,
                             OdGiGeometry& geometry, int slopeWidthMethod) {
  const double shift = levelShift(room);
  const OdGeVector3d offset(0.0, 0.0, shift);
  SubEntityTraitsSaver saved(&traits);
  traits.setLayer(room.layerId());
  // Flag 0 is the net view and flag 1 the gross one; both may be on and are then drawn one after
  // the other. Flag 2 is not read here, since the obstruction faces have their own function.
  for (int flag = 0; flag < 2; ++flag) {
    if (!room.displayFlag(flag)) continue;
    const bool gross = flag == 1;
    const Tint& tint = gross ? kGrossTint : kNetTint;
    const std::vector<RoomSlabPart>& floorParts = room.floorParts();
    // A room with floor parts draws those instead of its own region. The index -1 asks the model
    // for the height of the room's own floor, and a region the model does not have is skipped.
    if (floorParts.empty()) {
      if (const std::shared_ptr<Boundary> region = model.roomOwnRegion(room.objectId()))
        drawFloorRegion(traits, geometry, *region, gross, model.roomFloorElevation(room.objectId(), -1, gross) + shift,
                        tint);
    } else {
      for (std::size_t i = 0; i < floorParts.size(); ++i)
        if (const std::shared_ptr<Boundary> region =
                model.slabPartRegion(room.objectId(), true, static_cast<unsigned>(i)))
          drawFloorRegion(traits, geometry, *region, gross,
                          model.roomFloorElevation(room.objectId(), static_cast<int>(i), gross) + shift, tint);
    }
    // Only the net view gives obstructions a tint of their own; in the gross view they look like
    // the other faces.
    drawEnvelope(traits, geometry, envelopeOf(model, room, gross, slopeWidthMethod), offset, tint,
                 gross ? kGrossTint : kNetObstructionTint);
  }
}

void drawRoomObstructionFaces(const VhRoomObj& room, const VhRoomModel& model, OdGiSubEntityTraits& traits,
                              OdGiGeometry& geometry, int slopeWidthMethod) {
  const OdGeVector3d offset(0.0, 0.0, levelShift(room));
  // The net envelope is requested, but the full set of obstruction faces is drawn rather than just
  // those that bound the room. The display flag is not tested here, so the caller has to do it.
  for (const ObstructionFaceEntry& o : envelopeOf(model, room, false, slopeWidthMethod).obstructions)
    for (const auto& face : o.faces.faces) drawTintedHoledPolygon3d(traits, geometry, face, offset, kObstructionFacesTint);
}

void drawRoomJunctionBridges(const VhRoomObj& room, const VhRoomModel& model, OdGiSubEntityTraits& traits,
                             OdGiGeometry& geometry, int viewMode, int slopeWidthMethod) {
  if (viewMode < 5 || viewMode > 8) return;
  const OdDbDatabase* db = room.database();
  std::uint32_t defaultColour = 0;  // black without the layer
  const OdDbObjectId layer = layerNamed(db, u"VhThermalBridgeLayerName", defaultColour, 0);
  SubEntityTraitsSaver saved(&traits);
  // Without the named layer the strips go on the room's own layer.
  traits.setLayer(layer.isNull() ? room.layerId() : layer);
  // An alpha of 255 is opaque, unlike the see-through inspection fills.
  traits.setTransparency(OdCmTransparency(static_cast<OdUInt8>(255)));
  traits.setFillType(kOdGiFillAlways);
  if (db) traits.setLineType(db->getLinetypeContinuousId());
  const double shift = levelShift(room);
  const bool firstModes = viewMode == 5 || viewMode == 7;
  const OdDbObjectId roomId = room.objectId();
  for (const WallFaceEntry& entry : envelopeOf(model, room, true, slopeWidthMethod).walls) {
    // Both face groups must exist because a wall with a sloped top is read at index 1 below.
    if (entry.wallId.isNull() || entry.groups.size() < 2) continue;
    const VhWallObjPtr wall = openAs<VhWallObj>(entry.wallId);
    if (wall.isNull()) continue;
    const OdGeVector2d normal = wall->normalAwayFromRoom(roomId);
    // A zero normal gives no side to move the strip to, so the wall is passed over.
    if (normal.isZeroLength(OdGeContext::gTol)) continue;
    const OdInt32 floorBridge = firstModes ? wall->getJunctionBridge4() : wall->getJunctionBridge3();
    if (floorBridge > 0) {
      // Floor lines come from group 0, the faces below the wall's own top, whatever the wall type.
      for (const auto& [owner, faces] : entry.groups[0].edges)
        for (const auto& [tag, lines] : faces) {
          if (tag.kind != EnvelopeFaceKind::kFloor) continue;
          const std::vector<OdGeLineSeg3d> segments = loneRoomLines(*wall, lines);
          if (segments.empty()) continue;
          // The tag's index picks the slab: -1 stands for the room's own floor and 0 or more for a
          // floor part, so strips along one wall may sit at different heights.
          const double share = slabShare(room, true, tag.index);
          drawJunctionBridgeStrip(traits, geometry, room, defaultColour, viewMode, floorBridge, segments, normal,
                                  shift + share, true);
        }
    }
    const OdInt32 ceilingBridge = firstModes ? wall->getJunctionBridge2() : wall->getJunctionBridge1();
    // Bridge numbers of zero or less draw nothing. The floor strips are already done by now, so
    // leaving the wall here does not lose them.
    if (ceilingBridge <= 0) continue;
    // A wall with a sloped top meets the ceiling with the faces above its own top, so its lines
    // are in group 1; other walls keep them in group 0.
    const VerticalFaceGroup& top = entry.groups[wall->wallType() == VhWallObj::kSlopedTop ? 1 : 0];
    // Roof slopes hang their strips below the slope's thickness once roofs are read by the
    // storey; the room's ceilings rise by their share.
    for (const auto& [owner, faces] : top.edges)
      for (const auto& [tag, lines] : faces) {
        // The same edge map also holds floor and roof slope lines, which are passed over here.
        if (tag.kind != EnvelopeFaceKind::kCeiling) continue;
        const std::vector<OdGeLineSeg3d> segments = loneRoomLines(*wall, lines);
        if (segments.empty()) continue;
        const double share = slabShare(room, false, tag.index);
        drawJunctionBridgeStrip(traits, geometry, room, defaultColour, viewMode, ceilingBridge, segments, normal,
                                shift - share, true);
      }
  }
}
