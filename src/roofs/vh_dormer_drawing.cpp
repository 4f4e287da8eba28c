// The dormer in the views: its shells with their thickness on the host slope's two surfaces, the
// placement preview, the plan symbol, the 3D faces in the walls', roofs' and windows' colours
// with the window's bridge bands, the polyline of the DXF export, its one grip, its snaps, its
// move by transformation and its extents.
#include <cstdint>

#include "elements/element_drawing.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_dormer_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

namespace {

// Written into the grip when it is made and compared again when it is moved, so both ends must use
// the same value.
constexpr int kWholeDormer = VhGripAppData::kWholeEntityIndex;
// The window's bands reach this far into the wall.
constexpr double kWindowRevealDepth = 0.05;

OdGePoint3d mid(const OdGePoint3d& a, const OdGePoint3d& b) { return a + (b - a) * 0.5; }

}  // namespace

// Expects the five corners in the order of getPlanOutlines: front left, front right, back right,
// ridge end, back left. The ridge starts at the middle of the front, and the back line joins the
// two eave ends. Any other number of points draws nothing.
void drawDormerOutline(OdGiGeometry& geometry, const std::vector<OdGePoint3d>& p) {
  if (p.size() != 5) return;
  for (std::size_t k = 0; k < 5; ++k) {
    const OdGePoint3d side[2] = {p[k], p[(k + 1) % 5]};
    geometry.worldLine(side);
  }
  const OdGePoint3d ridge[2] = {mid(p[0], p[1]), p[3]};
  geometry.worldLine(ridge);
  const OdGePoint3d back[2] = {p[2], p[4]};
  geometry.worldLine(back);
}

// --- shells

VhDormerObj::DormerShells VhDormerObj::buildShells() const {
  // Outer corners are lifted onto the host's upper surface and inner ones onto its underside; the
  // walls and roof are then raised from these feet by the heights of the geometry record. Without
  // a usable host slope the result is empty, and callers simply draw nothing.
  assertReadEnabled();
  DormerShells out;
  VhRoofBaseObjPtr roof;
  RoofSlope slope;
  GeomPtr geom;
  OdGePlane bottom, top;
  if (!hostPlanes(true, roof, slope, geom, bottom, top)) return out;
  const DormerGeomData& g = *geom;
  OdGePoint3d FLo, FRo, L, BLo, BRo, BLr, BRr, R, FLi, FRi, Li, BLi, BRi, Ri;
  // One corner that cannot be lifted gives up the whole dormer, so no partial shells are returned.
  if (!lift(top, g.FLo, FLo) || !lift(top, g.FRo, FRo) || !lift(top, g.L, L) || !lift(top, g.BLo, BLo) ||
      !lift(top, g.BRo, BRo) || !lift(top, g.BLr, BLr) || !lift(top, g.BRr, BRr) || !lift(top, g.R, R) ||
      !lift(bottom, g.FLi, FLi) || !lift(bottom, g.FRi, FRi) || !lift(bottom, g.Li, Li) ||
      !lift(bottom, g.BLi, BLi) || !lift(bottom, g.BRi, BRi) || !lift(bottom, g.Ri, Ri))
    return out;
  // The heights over the feet: with a half-width of 1, a front height of 1 and a pitch of 45
  // degrees, r is 1, the eaves stand at 1 and the ridge at 2.
  const OdGePoint3d FLe = up(FLo, g.h), FRe = up(FRo, g.h), Me = up(L, g.h + g.r);
  // The roof's upper face is the lower one raised by v, the roof thickness measured vertically.
  const OdGePoint3d FLr = up(FLe, g.v), FRr = up(FRe, g.v), Mr = up(Me, g.v);
  // The inner corners start from the underside of the host, so they take their own heights hi and
  // hri instead of h.
  const OdGePoint3d FLie = up(FLi, g.hi), FRie = up(FRi, g.hi), Mie = up(Li, g.hri);

  ShellCollector frontOuter, frontInner, leftOuter, leftInner, rightOuter, rightInner;
  frontOuter.face({FLo, FRo, FRe, Me, FLe});
  frontInner.face({FLi, FRi, FRie, Mie, FLie});
  leftOuter.face({FLe, BLo, FLo});
  leftInner.face({FLie, BLi, FLi});
  rightOuter.face({FRo, BRo, FRe});
  rightInner.face({FRi, BRi, FRie});

  // The structure may not be found; m is then 0, and the window is drawn without the box above it.
  const VhStrTrasp* structure = getWindowStructure();
  const double m = structure ? structure->upperBoxHeight() : 0.0;
  if (params_.hasWindow) {
    const double half = params_.windowWidth / 2.0, s = params_.windowSillHeight, wh = params_.windowHeight;
    OdGePoint3d A, B, Ai, Bi;
    // If a window corner cannot be lifted, only the window is left out; the walls and roof still
    // follow.
    if (lift(top, g.L - g.p * half, A) && lift(top, g.L + g.p * half, B) && lift(top, g.Li - g.p * half, Ai) &&
        lift(top, g.Li + g.p * half, Bi)) {
      // The inner sill corners at the height of the outer ones.
      const OdGePoint3d SLo = up(A, s), SRo = up(B, s), SLi = up(Ai, s - g.tTanAlpha), SRi = up(Bi, s - g.tTanAlpha);
      const OdGePoint3d TLo = up(SLo, wh), TRo = up(SRo, wh), TLi = up(SLi, wh), TRi = up(SRi, wh);
      // The window's outline in both front faces reaches m above the glass, so that the box fits
      // in it: a window 1.2 high under a box of 0.3 takes 1.5.
      frontOuter.face({SLo, SRo, up(TRo, m), up(TLo, m)}, true);
      frontInner.face({SLi, SRi, up(TRi, m), up(TLi, m)}, true);
      ShellCollector glass, reveals;
      // 0 puts the glass in the outer face, 1 halfway through the wall and 2 in the inner face.
      // Any other value leaves the glass shell empty, but it is still added before the reveals.
      switch (params_.windowPosition) {
        case 0: glass.face({SLo, SRo, TRo, TLo}); break;
        case 1: glass.face({mid(SLo, SLi), mid(SRo, SRi), mid(TRo, TRi), mid(TLo, TLi)}); break;
        case 2: glass.face({SLi, SRi, TRi, TLi}); break;
        default: break;
      }
      reveals.face({SLo, SLi, TLi, TLo});
      reveals.face({TRo, TRi, SRi, SRo});
      reveals.face({SLo, SRo, SRi, SLi});
      reveals.face({TLo, TRo, TRi, TLi});
      out.window.push_back(std::move(glass.shell));
      out.window.push_back(std::move(reveals.shell));
      // Without a box its faces would have no height, so the group stays empty.
      if (m > 0.0) {
        ShellCollector box;
        box.face({TLo, TRo, up(TRo, m), up(TLo, m)});
        box.face({TLi, TRi, up(TRi, m), up(TLi, m)});
        out.box.push_back(std::move(box.shell));
      }
    }
  }
  // The shells are moved out of their collectors here, so this must come after the window has been
  // added to frontOuter and frontInner.
  for (ShellCollector* c : {&frontOuter, &frontInner, &leftOuter, &leftInner, &rightOuter, &rightInner})
    out.walls.push_back(std::move(c->shell));

  ShellCollector roofTop, roofUnder, roofEdges;
  roofTop.face({FRr, BRr, R, Mr});
  roofTop.face({Mr, R, BLr, FLr});
  roofUnder.face({FRie, BRi, Ri, Mie});
  roofUnder.face({Mie, Ri, BLi, FLie});
  // The edge faces close the gap between the roof's upper and lower outer lines: a strip along
  // each eave and, between them, the six-cornered band over the front.
  roofEdges.face({FRe, BRo, BRr, FRr});
  roofEdges.face({FRe, FRr, Mr, FLr, FLe, Me});
  roofEdges.face({FLr, BLr, BLo, FLe});
  out.roof.push_back(std::move(roofTop.shell));
  out.roof.push_back(std::move(roofUnder.shell));
  out.roof.push_back(std::move(roofEdges.shell));
  return out;
}

// --- drawing

bool VhDormerObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  const double z = levelElevation();
  // No outline can be derived without a host slope under the location; the preview is then empty
  // but still counts as drawn.
  if (!geometry()) return true;
  const bool ok = canPlaceAt(host_, location_, direction_);
  if (!ok) traits.setTrueColor(OdCmEntityColor(255, 0, 0));
  const std::vector<std::vector<OdGePoint3d>> outer = getPlanOutlines3d(z, false);
  if (!outer.empty()) drawDormerOutline(pWd->rawGeometry(), outer.front());
  traits.setLineType(dashedLinetype());
  // White is set only for a valid place, so on an invalid one the dashed inner outline keeps the
  // red set above.
  if (ok) traits.setTrueColor(OdCmEntityColor(255, 255, 255));
  const std::vector<std::vector<OdGePoint3d>> inner = getPlanOutlines3d(z, true);
  if (!inner.empty()) drawDormerOutline(pWd->rawGeometry(), inner.front());
  return true;
}

void VhDormerObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown || !geometry()) return;
  bool own = false;
  // Sets `own` as well as the height. When it stays false the dormer is a ghost: a grey outline
  // with no fill.
  const double z = level->getShowingElevation(kVhGhostOffset, own);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  if (!own) traits.setTrueColor(OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
  const std::vector<std::vector<OdGePoint3d>> outer = getPlanOutlines3d(z, false);
  if (outer.empty()) return;
  drawDormerOutline(geometry, outer.front());
  if (!own) return;
  traits.setFillType(kOdGiFillAlways);
  if (pVd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  const std::uint32_t colour = structureColorForView(database(), params_.roofStructure, kVhStrRoof,
                                                     OdDbObjectId(pVd->viewportObjectId()), colourWordOf(effectiveColor()));
  traits.setTrueColor(trueColourOf(colour));
  // The top byte of the colour word is the alpha, so 0x80 there gives 128. A selected dormer takes
  // the selection's alpha instead.
  traits.setTransparency(OdCmTransparency(isSelected() ? kVhSelectedAlpha : static_cast<OdUInt8>(colour >> 24)));
  geometry.polygon(static_cast<OdInt32>(outer.front().size()), outer.front().data());
}

void VhDormerObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const int mode = viewModeFor(database(), viewportId);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const bool opaque = setThermalTraits(traits);
  // Built once and drawn in groups, since each group takes its colour from its own structure.
  const DormerShells shells = buildShells();
  const LayerColours layers = layerColours();
  const std::uint32_t wallsColour = layers.walls, roofsColour = layers.roofs, windowsColour = layers.windows;
  // The colour has to be set before the shells are drawn, because they take the current traits.
  // When the traits are not opaque, the structure's colour gives way to the ghost grey.
  const auto drawAll = [&](const std::vector<ShellData>& group, int number, int kind, std::uint32_t fallback) {
    traits.setTrueColor(opaque ? trueColourOf(structureColorForView(database(), number, kind, viewportId, fallback))
                               : OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
    for (const ShellData& shell : group) shell.draw(geometry);
  };
  drawAll(shells.roof, params_.roofStructure, kVhStrRoof, roofsColour);
  drawAll(shells.walls, params_.wallStructure, kVhStrWall, wallsColour);
  if (!params_.hasWindow) return;
  drawAll(shells.window, params_.windowStructure, getWindowStructureKind(), windowsColour);
  const VhStrTrasp* structure = getWindowStructure();
  if (!structure) return;
  // The box is coloured as a wall, by the number the window's structure gives for it and not by
  // the dormer's wall structure.
  drawAll(shells.box, static_cast<int>(structure->upperSizeSet), kVhStrWall, wallsColour);
  // Both bounds belong to the range; other modes end with the shells.
  if (mode < kVhModeBridgesFirst || mode > kVhModeBridgesLast) return;
  // getFacePolygons3d overwrites these only when it builds the window's polygon, which is the same
  // case in which faces[5] is not empty.
  OpeningEdgeRanges edges{-1, -1, -1, -1};
  const FacePolygons faces = getFacePolygons3d(true, &edges);
  if (faces[5].empty()) return;
  drawOpeningThermalBridges(database(), traits, geometry, mode, structure, faces[5], edges, kWindowRevealDepth, opaque);
}

// --- export

bool VhDormerObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  // The base class goes first and its refusal ends the export. A dormer without geometry also
  // returns false, before anything is added to the target's model space.
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  const GeomPtr g = geometry();
  if (!g) return false;
  // The colour is looked up through this dormer's own document, while the polyline is written into
  // the target database.
  const std::uint32_t colour = structureDisplayColor(getEntityDocument(this), params_.roofStructure, kVhStrRoof,
                                                     displayMode, colourWordOf(effectiveColor()));
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return false;
  OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
  polyline->setDatabaseDefaults(target);
  space->appendOdDbEntity(polyline);
  putOnLayer(*polyline, OdString(u"VhDormerLayerName"));
  polyline->setColor(plainColourOf(colour));
  unsigned k = 0;
  // The outline from the ridge's end round to it again, then the ridge back to the front.
  for (const OdGePoint2d& p : {g->R, g->BLr, g->FLo, g->FRo, g->BRr, g->R, g->L})
    polyline->addVertexAt(k++, p, 0.0, -1.0, -1.0);
  return true;
}

// --- transformation, grips, snaps, extents

OdResult VhDormerObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  // Tells a dormer with no face corners from one that has some, since extents may already hold
  // other points on entry.
  bool any = false;
  for (const std::vector<OdGePoint3d>& polygon : getFacePolygons3d(false))
    for (const OdGePoint3d& p : polygon) {
      extents.addPoint(p);
      any = true;
    }
  // A dormer that stands nowhere has no extents (not the origin's).
  return any ? eOk : eInvalidExtents;
}

OdResult VhDormerObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  assertReadEnabled();
  // Off the current level the dormer offers no grip.
  if (!isOnCurrentLevel()) return eInvalidInput;
  // The grip stands at the location in plan and at the storey's elevation, not up on the roof
  // surface.
  grips.append(makeEntityGrip(OdGePoint3d(location_.x, location_.y, levelElevation()), kWholeDormer,
                              VhGripAppData::kWholeEntityKind));
  return eOk;
}

OdResult VhDormerObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  if (grips.empty()) return eOk;
  // Only x and y are checked, since the location is a plan point; a value that is no number would
  // otherwise be stored in it.
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) return eInvalidInput;
  OdResult result = eOk;
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    // A grip that is not the dormer's own ends the move with an error.
    if (!grip || grip->index != kWholeDormer) return eInvalidInput;
    result = moveLocationGrip(offset);
  }
  recordGraphicsModified();
  return result;
}
