// A skylight lifted onto its slope's surfaces, and its three drawings: the outline of previews
// and drag copies (red when it does not fit), the plan with the glazing filled on its own storey,
// and the 3D view with the pane, the lining through the slope and, in the thermal-bridge view
// modes, the bridge bands.
#include <cstdint>

#include "elements/element_drawing.h"
#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

namespace {

// The bottom edge carries the first range's bridge, the top edge the second's.
constexpr OpeningEdgeRanges kSkylightEdgeRanges{2, 2, 0, 0};

// Corner 3 down to corner 0.
constexpr int kOutlineCorners[4] = {3, 2, 1, 0};

}  // namespace

// Draws the box at one elevation as four separate sides plus the line along its axis 1, which runs
// up the slope and so shows the direction even of a square skylight. No traits are set here:
// layer, linetype and colour are whatever the caller set beforehand.
void drawSkylightOutline(OdGiGeometry& geometry, const OrientedBox2d& placement, double elevation) {
  const OdArray<OdGePoint3d> c = placement.corners3d(elevation);
  if (c.size() == 4)
    for (int k = 0; k < 4; ++k) {
      // The modulo closes the loop: for k = 3 the side runs from corner 3 back to corner 0.
      const OdGePoint3d side[2] = {c[k], c[(k + 1) % 4]};
      geometry.worldLine(side);
    }
  const OdGeLineSeg3d axis = placement.axisSegment3d(elevation, 1);
  const OdGePoint3d line[2] = {axis.startPoint(), axis.endPoint()};
  geometry.worldLine(line);
}

// Gives false when the roof does not open, when no slope lies at the location, or when the
// projector cannot be set up. In the last case slope has already been overwritten, so a caller
// must use neither output after false. The slope is handed out as a copy because the roof pointer
// is released on return.
bool VhSkylightObj::hostSlopeUnderCentre(bool absolute, RoofSlope& slope, SlopeSurfaceProjector& projector) const {
  const VhRoofBaseObjPtr roof = openRoof(hostRoof_);
  if (roof.isNull()) return false;
  const RoofSlope* found = findSlopeAtPoint(location_, roof->slopes(), false, OdGeContext::gTol);
  if (!found) return false;
  slope = *found;
  return slopeSurfaceProjector(*roof, slope, absolute, projector);
}

// Projects each plan corner onto both surfaces of the slope: first receives the top points, second
// the underside points. Without a slope both lists stay empty and ranges is left unwritten, so
// callers test the lists before they read the ranges.
void VhSkylightObj::getOutlines3d(Outlines3d& outlines, bool absolute, OpeningEdgeRanges* ranges) const {
  assertReadEnabled();
  outlines.first.clear();
  outlines.second.clear();
  RoofSlope slope;
  SlopeSurfaceProjector projector;
  if (!hostSlopeUnderCentre(absolute, slope, projector)) return;
  const OdArray<OdGePoint2d> corners = getPlacement().corners(0.0);
  for (int k : kOutlineCorners) {
    OdGePoint3d top, bottom;
    // A corner that misses either surface is left out of both lists, which keeps equal indices on
    // the same corner.
    if (!projector.project(corners[k], top, bottom)) continue;
    outlines.first.push_back(top);
    outlines.second.push_back(bottom);
  }
  if (ranges) *ranges = kSkylightEdgeRanges;
}

std::vector<OdGePoint3d> VhSkylightObj::getTopOutline3d() const {
  Outlines3d outlines;
  getOutlines3d(outlines, false);
  return outlines.first;
}

bool VhSkylightObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  const double z = levelElevation();
  const VhRoofBaseObjPtr roof = openRoof(hostRoof_);
  if (roof.isNull()) return true;
  bool fits = false;
  const OrientedBox2d placement = fitSkylightOnSlope(roof.get(), location_, width_, length_, rotation_, &fits);
  // The default box stands at the origin, far from the roof: a skylight on no slope shows nothing.
  if (!findSlopeAtPoint(location_, roof->slopes(), true, OdGeContext::gTol)) return true;
  // Traits apply to geometry drawn after them, so the red has to be set before the outline.
  if (!fits) traits.setTrueColor(OdCmEntityColor(255, 0, 0));
  drawSkylightOutline(pWd->rawGeometry(), placement, z);
  return true;
}

void VhSkylightObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return;
  const VhRoofBaseObjPtr roof = openRoof(hostRoof_);
  if (roof.isNull() || !findSlopeAtPoint(location_, roof->slopes(), true, OdGeContext::gTol)) return;
  bool own = false;
  // The level returns the height to draw at and reports through own whether this is the skylight's
  // own storey. That flag then decides between the grey outline and the full drawing.
  const double e = level->getShowingElevation(kVhGhostOffset, own);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  if (!own) traits.setTrueColor(OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
  const OrientedBox2d placement = getPlacement();
  drawSkylightOutline(geometry, placement, e);
  // On another storey the outline is enough; the fill below belongs to the own storey only.
  if (!own) return;
  traits.setFillType(kOdGiFillAlways);
  if (pVd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  const std::uint32_t colour = structureColorForView(database(), structureNumber_, structureKind(),
                                                     OdDbObjectId(pVd->viewportObjectId()), colourWordOf(effectiveColor()));
  traits.setTrueColor(trueColourOf(colour));
  // The top byte of the colour word is its alpha: 0x80FF0000 shifted right by 24 gives 0x80. A
  // selected skylight uses the fixed selection alpha instead.
  traits.setTransparency(OdCmTransparency(isSelected() ? kVhSelectedAlpha : static_cast<OdUInt8>(colour >> 24)));
  const OdArray<OdGePoint3d> c = placement.corners3d(e);
  geometry.polygon(static_cast<OdInt32>(c.size()), c.getPtr());
}

void VhSkylightObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const int mode = viewModeFor(database(), viewportId);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const bool opaque = entityLevelOpaque(this) != 0;
  traits.setLayer(layerId());
  traits.setFillType(kOdGiFillAlways);
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  // An opaque level shows the structure's own colour at the fixed opaque alpha. Otherwise the
  // skylight is pale grey at the level's alpha, with the solid fill flag added.
  traits.setTransparency(OdCmTransparency(opaque ? kVhOpaqueAlpha : entityLevelAlpha(this)));
  if (opaque) {
    traits.setTrueColor(trueColourOf(structureColorForView(database(), structureNumber_, structureKind(), viewportId,
                                                           colourWordOf(effectiveColor()))));
  } else {
    traits.setTrueColor(OdCmEntityColor(kVhPaleGrey, kVhPaleGrey, kVhPaleGrey));
    traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  }
  RoofSlope slope;
  SlopeSurfaceProjector projector;
  if (!hostSlopeUnderCentre(true, slope, projector)) return;
  OdGeVector3d up = projector.bottom.normal();
  // The plane's normal may point either way, so it is turned upwards first; otherwise the pane
  // could be moved out below the slope instead of into it.
  if (up.z < 0.0) up = -up;
  OdGePlane pane = projector.bottom;
  pane.transformBy(OdGeMatrix3d::translation(up * (kPaneDepthShare * slope.record.thickness)));
  const OdArray<OdGePoint2d> corners = getPlacement().corners(0.0);
  std::vector<OdGePoint3d> panes, bottoms, tops;
  for (int k : kOutlineCorners) {
    OdGePoint3d p, t, b;
    // Pane, top and underside points are stored together or not at all, because the lining below
    // pairs tops and bottoms by index.
    if (!projector.project(corners[k], pane, p, t, b)) continue;
    panes.push_back(p);
    tops.push_back(t);
    bottoms.push_back(b);
  }
  const OdInt32 n = static_cast<OdInt32>(tops.size());
  // Fewer than three corners make no face.
  if (n < 3) return;
  {
    std::vector<OdGePoint3d> vertices(tops);
    // The pane's points are appended in reverse, so its face winds opposite to the top face.
    vertices.insert(vertices.end(), panes.rbegin(), panes.rend());
    std::vector<OdInt32> faces;
    for (int f = 0; f < 2; ++f) {
      // Each face is its vertex count followed by its indices. With n = 4 the list reads 4, 0, 1,
      // 2, 3 and then 4, 4, 5, 6, 7.
      faces.push_back(n);
      for (OdInt32 i = 0; i < n; ++i) faces.push_back(f * n + i);
    }
    geometry.shell(2 * n, vertices.data(), static_cast<OdInt32>(faces.size()), faces.data());
  }
  {
    std::vector<OdGePoint3d> vertices;
    std::vector<OdInt32> faces;
    for (OdInt32 j = 0; j < n; ++j) {
      const OdInt32 k = (j + 1) % n;
      // Each side of the lining gets four vertices of its own, from the underside edge up to the
      // top edge. Side j = 1 therefore uses indices 4 to 7, and four sides give 16 vertices and 20
      // face entries. The last side returns to corner 0 through the modulo.
      vertices.insert(vertices.end(), {bottoms[j], bottoms[k], tops[k], tops[j]});
      faces.insert(faces.end(), {4, 4 * j, 4 * j + 1, 4 * j + 2, 4 * j + 3});
    }
    geometry.shell(4 * n, vertices.data(), static_cast<OdInt32>(faces.size()), faces.data());
  }
  if (mode < kVhModeBridgesFirst || mode > kVhModeBridgesLast) return;
  Outlines3d outlines;
  OpeningEdgeRanges ranges;
  // Absolute heights are asked for again, so the bands meet the lining drawn above.
  getOutlines3d(outlines, true, &ranges);
  if (outlines.first.empty() || outlines.first.size() != outlines.second.size()) return;
  // The bands lie on the underside: the outline runs clockwise seen from above, so its normal
  // points down, and the reveal reaches up through the slope to the top surface.
  const double depth = outlines.first.front().distanceTo(outlines.second.front());
  // The cast gives null for a structure of another type, and that null is passed on as it is.
  const auto* glazing = dynamic_cast<const VhStrTrasp*>(findThermStructure(database(), structureNumber_, structureKind()));
  drawOpeningThermalBridges(database(), traits, geometry, mode, glazing, outlines.second, ranges, depth, opaque);
}
