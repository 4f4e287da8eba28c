// The saw-tooth roof in the views: the placement preview, the plan drawing of every tooth's two
// face areas in the faces' colours, the 3D shells in the walls', roofs' and windows' colours with
// the windows' bridge bands, the polylines of the DXF export, the location and corner grips, the
// extents and the measures of the building-data export.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "elements/element_drawing.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

namespace {

// Kept apart from the corner indices: subMoveGripPointsAt tests for it before it checks the corner
// range.
constexpr int kLocationGrip = VhGripAppData::kWholeEntityIndex;

OdGePoint3d at(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }

// A tooth's two plan areas (the outer footprint split at the ridge) at the height.
struct ToothAreas {
  // Four corners each, without repeating the first; whoever draws them closes the loop. Face 1
  // runs corner 0, corner 1, ridge 1, ridge 0 and face 2 runs ridge 0, ridge 1, corner 2, corner
  // 3, so the ridge edge belongs to both.
  OdGePoint3d face1[4], face2[4];
};

// Tooth number tooth is the first tooth moved by its step. All points get the one height z, so the
// plan stays flat whatever the pitch of the host.
ToothAreas outerAreas(const VhSawToothRoofObj::GeomData& g, int tooth, double z) {
  const OdGeVector2d e = g.toothStep(tooth);
  return {{at(g.outerCorner0 + e, z), at(g.outerCorner1 + e, z), at(g.ridge1 + e, z), at(g.ridge0 + e, z)},
          {at(g.ridge0 + e, z), at(g.ridge1 + e, z), at(g.outerCorner2 + e, z), at(g.outerCorner3 + e, z)}};
}

// The same split for the clear inside of the tooth, taken at the inner ridge; only the placement
// preview draws it.
ToothAreas innerAreas(const VhSawToothRoofObj::GeomData& g, int tooth, double z) {
  const OdGeVector2d e = g.toothStep(tooth);
  return {{at(g.innerCorner0 + e, z), at(g.innerCorner1 + e, z), at(g.innerRidge1 + e, z), at(g.innerRidge0 + e, z)},
          {at(g.innerRidge0 + e, z), at(g.innerRidge1 + e, z), at(g.innerCorner2 + e, z), at(g.innerCorner3 + e, z)}};
}

void drawQuad(OdGiGeometry& geometry, const OdGePoint3d (&q)[4]) { drawClosedQuad(geometry, q[0], q[1], q[2], q[3]); }

// A part's structure kind: a wall structure of the number when the catalogue holds one, else a
// roof structure.
int partKind(const OdDbDatabase* db, int number) {
  // Walls are asked first, so a number held by both catalogues counts as a wall, and a number held
  // by neither still comes out as a roof.
  return findThermStructure(db, number, kVhStrWall) ? kVhStrWall : kVhStrRoof;
}

}  // namespace

void drawClosedQuad(OdGiGeometry& geometry, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                    const OdGePoint3d& d) {
  const OdGePoint3d loop[5] = {a, b, c, d, a};
  // worldLine reads two consecutive points from the address it is given. The fifth entry repeats
  // the first, so the last pass, k = 3, draws the closing side from d to a.
  for (int k = 0; k < 4; ++k) geometry.worldLine(&loop[k]);
}

// --- drawing

bool VhSawToothRoofObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  const double z = levelElevation();
  const GeomPtr g = geometry();
  // Without geometry there is nothing to preview, which is reported as success and not as an
  // error.
  if (!g) return true;
  // The same placement test that guards a corner grip on a resident roof, so the preview shows red
  // where such a turn would be refused.
  const bool ok = canPlaceAt(host_, location_, direction_);
  if (!ok) traits.setTrueColor(OdCmEntityColor(255, 0, 0));
  OdGiGeometry& geometry = pWd->rawGeometry();
  for (int i = 0; i < g->toothCount; ++i) {
    const ToothAreas a = outerAreas(*g, i, z);
    drawQuad(geometry, a.face1);
    drawQuad(geometry, a.face2);
  }
  traits.setLineType(dashedLinetype());
  // White is set only for a permitted position. At a refused one the red from above stays in
  // force, so the dashed inner outline is red as well.
  if (ok) traits.setTrueColor(OdCmEntityColor(255, 255, 255));
  for (int i = 0; i < g->toothCount; ++i) {
    const ToothAreas a = innerAreas(*g, i, z);
    drawQuad(geometry, a.face1);
    drawQuad(geometry, a.face2);
  }
  return true;
}

void VhSawToothRoofObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const GeomPtr g = geometry();
  if (!g) return;
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  // A level that is missing or not shown leaves the roof out of the plan altogether.
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return;
  bool own = false;
  // The call also fills own, which decides the colours: with it the areas get their structure
  // colours, without it everything stays in the ghost grey set below.
  const double z = level->getShowingElevation(kVhGhostOffset, own);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  if (!own) traits.setTrueColor(OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const std::uint32_t fallback = colourWordOf(effectiveColor());
  // Looked up once for the view, since all teeth share the two face structures. The entity's own
  // colour goes in as the fallback.
  const std::uint32_t c1 = structureColorForView(database(), params_.face1.structure,
                                                 partKind(database(), params_.face1.structure), viewportId, fallback);
  const std::uint32_t c2 = structureColorForView(database(), params_.face2.structure,
                                                 partKind(database(), params_.face2.structure), viewportId, fallback);
  for (int i = 0; i < g->toothCount; ++i) {
    const ToothAreas a = outerAreas(*g, i, z);
    drawQuad(geometry, a.face1);
    drawQuad(geometry, a.face2);
    // Created after the ridge and edge lines and destroyed at the end of each pass, so the area
    // colours set below do not carry over to the lines of the next tooth.
    SubEntityTraitsSaver saved(&traits);
    for (const auto& [area, colour] : {std::pair{&a.face1, c1}, std::pair{&a.face2, c2}}) {
      // Skipped on a ghosted level; a colour set here would override the grey.
      if (own) traits.setTrueColor(trueColourOf(colour));
      // The polyline call does not close the loop by itself, so the first corner is given again as
      // the fifth point.
      const OdGePoint3d closed[5] = {(*area)[0], (*area)[1], (*area)[2], (*area)[3], (*area)[0]};
      geometry.polyline(5, closed, nullptr, -1);
    }
  }
}

void VhSawToothRoofObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const int mode = viewModeFor(database(), viewportId);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  // The result steers the colouring of every part: structure colours when it is true, one grey
  // when it is false.
  const bool opaque = setThermalTraits(traits);
  const SawToothShells shells = buildShells();
  const LayerColours layers = layerColours();
  const OdCmEntityColor grey(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey);
  // Sets the colour once and then draws all shells of the part, those of every tooth and, for
  // faces and ends, the outer and inner ones. An empty list from a failed buildShells simply draws
  // nothing.
  const auto drawPart = [&](int part, int number, int kind, std::uint32_t fallback) {
    traits.setTrueColor(opaque ? trueColourOf(structureColorForView(database(), number, kind, viewportId, fallback))
                               : grey);
    for (const ShellData& shell : shells[part]) shell.draw(geometry);
  };
  // Indexed by the part constants in the loop below, so the order face 1, face 2, end 1, end 2 has
  // to match kFace1 to kEnd2.
  const int structures[4] = {params_.face1.structure, params_.face2.structure, params_.end1.structure,
                             params_.end2.structure};
  for (int part = kFace1; part <= kEnd2; ++part) {
    // One lookup settles both the kind passed on and the fallback colour, so a part taken as a
    // wall also falls back to the walls' layer colour.
    const bool wall = findThermStructure(database(), structures[part], kVhStrWall) != nullptr;
    drawPart(part, structures[part], wall ? kVhStrWall : kVhStrRoof, wall ? layers.walls : layers.roofs);
  }
  if (params_.face1.windowCount != 0)
    drawPart(kWindows1, params_.face1.windowStructure, getWindowStructureKind1(), layers.windows);
  if (params_.face2.windowCount != 0)
    drawPart(kWindows2, params_.face2.windowStructure, getWindowStructureKind2(), layers.windows);
  // The rest applies only to the thermal bridge modes; in other modes the shells are the whole
  // drawing.
  if (mode < kVhModeBridgesFirst || mode > kVhModeBridgesLast) return;
  OpeningEdgeRanges edges1, edges2;
  // Fills the edge ranges as well as the rectangles, so it has to run before the ranges are used.
  // The bands follow the outer rectangles, in the plane of the glass.
  const WindowPolygons windows = getWindowPolygons3d(edges1, edges2);
  const VhStrTrasp* structure1 = getWindowStructure1();
  const VhStrTrasp* structure2 = getWindowStructure2();
  for (const auto& tooth : windows) {
    for (const auto& [part, structure, edges] :
         {std::tuple{kWindows1, structure1, &edges1}, std::tuple{kWindows2, structure2, &edges2}}) {
      // The map is const here, so the part is searched for and not indexed.
      const auto found = tooth.find(part);
      if (found == tooth.end()) continue;
      for (const std::vector<OdGePoint3d>& rectangle : found->second)
        drawOpeningThermalBridges(database(), traits, geometry, mode, structure, rectangle, *edges, 0.0, opaque);
    }
  }
}

// --- export

bool VhSawToothRoofObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  // The base class goes first and can refuse the export. The geometry and the target's model space
  // are checked next, before the first polyline is created, so a false result leaves none of this
  // roof's polylines behind.
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  const GeomPtr g = geometry();
  if (!g) return false;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return false;
  const std::uint32_t fallback = colourWordOf(effectiveColor());
  const VhElementHost* document = getEntityDocument(this);
  // The structures are looked up in the roof's own document and database, not in the target, which
  // only receives the finished colours.
  const std::uint32_t c1 = structureDisplayColor(document, params_.face1.structure,
                                                 partKind(database(), params_.face1.structure), displayMode, fallback);
  const std::uint32_t c2 = structureDisplayColor(document, params_.face2.structure,
                                                 partKind(database(), params_.face2.structure), displayMode, fallback);
  const OdString layer = layerNameOf(*this);
  for (int i = 0; i < g->toothCount; ++i) {
    const ToothAreas a = outerAreas(*g, i, 0.0);
    for (const auto& [area, colour] : {std::pair{&a.face1, c1}, std::pair{&a.face2, c2}}) {
      OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
      // Comes before the layer and the colour, because the defaults of the target database would
      // overwrite both.
      polyline->setDatabaseDefaults(target);
      space->appendOdDbEntity(polyline);
      putOnLayer(*polyline, layer);
      polyline->setColor(plainColourOf(colour));
      unsigned k = 0;
      // Five vertices for four corners: v = 4 wraps round to corner 0, so the outline ends where
      // it began.
      for (int v = 0; v <= 4; ++v) {
        const OdGePoint3d& p = (*area)[v % 4];
        polyline->addVertexAt(k++, OdGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
      }
    }
  }
  return true;
}

// The measures are those of a single tooth; the number of teeth is not multiplied in. The result
// is never null: without geometry it is returned with its initial values.
std::shared_ptr<VhSawToothRoofObj::GeomData2Export> VhSawToothRoofObj::makeGeomData2Export() const {
  auto out = std::make_shared<GeomData2Export>();
  const GeomPtr geom = geometry();
  if (!geom) return out;
  const GeomData& g = *geom;
  const double L = 2.0 * g.halfLength;
  const double lin = L - g.endThickness1 - g.endThickness2;
  const double th = g.hostThickness, H = g.ridgeHeight, Hi = g.innerRidgeHeight;
  const double r1 = g.run1, r2 = g.run2, q1 = g.innerRun1, q2 = g.innerRun2;
  // Gross area is the length up the slope times the full outer length: a run of 3 with a cosine of
  // 0.6 gives 5, times 10 is 50. An upright face has a cosine of zero, so the ridge height stands
  // in for the quotient, on face 1 in profile 0 and on face 2 in profile 1.
  out->grossAreaFace1 = (g.profileType == 0 ? H : r1 / g.cos1) * L;
  // The net area is measured on the inside and includes the lining through the host: 2.4 / 0.6 =
  // 4, plus 0.3 of host thickness, times a clear length of 9.6 gives 41.28.
  out->netAreaFace1 = ((g.profileType == 0 ? Hi : q1 / g.cos1) + th) * lin;
  out->grossAreaFace2 = (g.profileType == 1 ? H : r2 / g.cos2) * L;
  out->netAreaFace2 = ((g.profileType == 1 ? Hi : q2 / g.cos2) + th) * lin;
  out->grossAreaEnd = (r1 + r2) * H * 0.5;
  // The inner triangle plus the strip of host thickness below it: runs totalling 4, a ridge of 1.5
  // and a thickness of 0.3 give 3 + 1.2 = 4.2. The figure is for one end.
  out->netAreaEnd = (q1 + q2) * Hi * 0.5 + (q1 + q2) * th;
  // The height counted is that of the whole element, with the offset below and the box above the
  // window: two windows 1 wide with 0.1 + 1.2 + 0.3 give 3.2. Without a structure the area is
  // zero.
  const auto windowArea = [](const vhSawToothFaceParams& f, const VhStrTrasp* s) {
    if (!s) return 0.0;
    return f.windowCount * (s->bottomOffset() + f.windowHeight + s->upperBoxHeight()) * f.windowWidth;
  };
  out->windowAreaFace1 = windowArea(params_.face1, getWindowStructure1());
  out->windowAreaFace2 = windowArea(params_.face2, getWindowStructure2());
  // Without a direction the faces look north and south, the ends the same.
  const bool turned = !g.direction.isZeroLength();
  // When this first azimuth cannot be found, all four keep their initial values. Face 1 looks
  // against the direction and face 2 along it; end 1 looks against the perpendicular and end 2
  // along it.
  if (azimuthFromNorth(*this, -g.direction, out->azimuthFace1)) {
    if (turned) {
      azimuthFromNorth(*this, g.direction, out->azimuthFace2);
      azimuthFromNorth(*this, -g.perpendicular, out->azimuthEnd1);
      azimuthFromNorth(*this, g.perpendicular, out->azimuthEnd2);
    } else {
      // Replaces the azimuth just taken from a zero vector. Angles are in radians, so 0 is north
      // and pi is south.
      out->azimuthFace1 = out->azimuthEnd1 = 0.0;
      out->azimuthFace2 = out->azimuthEnd2 = std::numbers::pi;
    }
  }
  return out;
}

// --- grips, extents

OdResult VhSawToothRoofObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  // Only the outer faces are measured. If they cannot be built the list is empty, nothing is added
  // to the extents and the call still succeeds.
  for (const auto& tooth : getFacePolygons3d())
    for (const std::vector<OdGePoint3d>& polygon : tooth)
      for (const OdGePoint3d& p : polygon) extents.addPoint(p);
  return eOk;
}

OdResult VhSawToothRoofObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&,
                                             int) const {
  assertReadEnabled();
  // Grips are offered only on the current level; elsewhere the call fails before adding one.
  if (!isOnCurrentLevel()) return eInvalidInput;
  const double z = levelElevation();
  grips.append(makeEntityGrip(at(location_, z), kLocationGrip, VhGripAppData::kWholeEntityKind));
  const GeomPtr g = geometry();
  if (!g) return eOk;
  // The indices are shifted by one against the corner names: corner 0 carries 3, corner 1 carries
  // 0, and so on. The corners table in subMoveGripPointsAt undoes exactly this shift, so the two
  // must change together. The grips sit on the first tooth, with no step added.
  grips.append(makeEntityGrip(at(g->outerCorner0, z), 3, VhGripAppData::kCornerKind));
  grips.append(makeEntityGrip(at(g->outerCorner1, z), 0, VhGripAppData::kCornerKind));
  grips.append(makeEntityGrip(at(g->outerCorner2, z), 1, VhGripAppData::kCornerKind));
  grips.append(makeEntityGrip(at(g->outerCorner3, z), 2, VhGripAppData::kCornerKind));
  return eOk;
}

OdResult VhSawToothRoofObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  // A NaN or infinite offset would end up in the location or the direction. Height is not tested
  // because turning a corner uses only x and y.
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return eInvalidInput;
  // An object without an id is not in a database; its corners turn without the placement test,
  // while a resident roof is tested before each turn.
  const bool resident = !objectId().isNull();
  OdResult result = eOk;
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip) return eInvalidInput;
    if (grip->index == kLocationGrip) {
      result = moveLocationGrip(offset);
      continue;
    }
    // The index is used directly on the corners table, so it must be in range before that.
    if (grip->index < 0 || grip->index >= kCornerGripCount) return eInvalidInput;
    // Fetched anew for each grip, because an earlier one in the same call may have moved or turned
    // the roof.
    const GeomPtr g = geometry();
    if (!g) {
      result = eGripOpFailure;
      continue;
    }
    // The corner turns the direction about the location by the angle it is dragged through.
    const OdGePoint2d corners[kCornerGripCount] = {g->outerCorner1, g->outerCorner2, g->outerCorner3,
                                                   g->outerCorner0};
    const OdGePoint2d& c = corners[grip->index];
    const OdGeVector2d from = c - location_, to = from + OdGeVector2d(offset.x, offset.y);
    // The signed angle from the old to the new position, from the cross and dot products. A corner
    // at (2, 0) dragged by (0, 2) gives atan2(4, 4), a turn of 45 degrees counter-clockwise. The
    // distance dragged has no effect on the size, and a corner dropped on the location gives
    // atan2(0, 0) = 0, no turn.
    const double angle = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
    OdGeVector2d turned = g->direction;
    turned.rotateBy(angle);
    // The turned direction is tried on a copy, so a refusal leaves the roof's own direction as it
    // was and the loop goes on to the next grip.
    if (resident && !canPlaceAt(host_, location_, turned)) {
      result = eGripOpFailure;
      continue;
    }
    setDirection(turned);
    result = eOk;
  }
  recordGraphicsModified();
  return result;
}
