// How a roof shows its slopes: the outlines in plan in their structures' colours with the labels
// of a selected roof, the slabs in 3D from the storey's level model, the plain polylines of the
// per-layer export, and the elevation marker at a reference point.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "elements/element_drawing.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "elements/vh_element_host.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbMLeader.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ge/OdGeCircArc2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "roofs/roof_drawing.h"
#include "roofs/roof_labels.h"
#include "roofs/vh_roof_base_obj.h"

namespace {

// One hook for the whole process, shared by all roofs.
SlopeLabelBuilder gLabelBuilder = nullptr;

void drawOutline(OdGiGeometry& geometry, const std::vector<OdGePoint2d>& loop, double elevation) {
  std::vector<OdGePoint3d> points;
  // The extra place is for the first point, repeated to close the line. The loop must not be
  // empty, since front() is read unconditionally; callers pass at least three points.
  points.reserve(loop.size() + 1);
  for (const OdGePoint2d& p : loop) points.emplace_back(p.x, p.y, elevation);
  points.push_back(points.front());
  geometry.polyline(static_cast<OdInt32>(points.size()), points.data(), nullptr, -1);
}

void drawLabel(OdGiGeometry& geometry, const VhRoofBaseObj& roof, int index, int number,
               const OdDbObjectId& viewportId) {
  const OdDbEntityPtr label = buildSlopeLabelEntityForViewport(roof, index, number, viewportId);
  if (!label.isNull()) odDrawEntity(geometry, label.get());
}

void drawShellFaces(OdGiGeometry& geometry, const SlopeShellMap& faces, int index) {
  // The key is the plain slope index or, for a sub-slope, its combined index code. A slope without
  // shells has no entry and draws nothing.
  const auto it = faces.find(index);
  if (it == faces.end()) return;
  for (const SlopeSlabShells& slab : it->second)
    for (const ShellData* shell : {&slab.bottom, &slab.top, &slab.sides})
      if (!shell->vertices.empty() && !shell->faceList.empty())
        geometry.shell(static_cast<OdInt32>(shell->vertices.size()), shell->vertices.data(),
                       static_cast<OdInt32>(shell->faceList.size()), shell->faceList.data());
}

void appendPlainOutline(OdDbBlockTableRecord& space, OdDbDatabase* target, const OdString& layer,
                        std::uint32_t colour, const std::vector<OdGePoint2d>& loop) {
  // Closed by repeating the first vertex instead of by a closed flag, so a triangle gets four
  // vertices. The bulge of 0 keeps the segments straight, and the loop must not be empty.
  OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
  polyline->setDatabaseDefaults(target);
  space.appendOdDbEntity(polyline);
  putOnLayer(*polyline, layer);
  polyline->setColor(plainColourOf(colour));
  unsigned k = 0;
  for (const OdGePoint2d& p : loop) polyline->addVertexAt(k++, p, 0.0, -1.0, -1.0);
  polyline->addVertexAt(k, loop.front(), 0.0, -1.0, -1.0);
}

OdString markerText(int unit, double value) {
  // The value is in metres: 2.5 gives "2.50 m", "25.0 dm", "250 cm" or "2500 mm". Another unit
  // number leaves the buffer, and so the text, empty.
  char buffer[64] = "";
  switch (unit) {
    case 0: std::snprintf(buffer, sizeof buffer, "%.2f m", value); break;
    case 1: std::snprintf(buffer, sizeof buffer, "%.1f dm", value * 10.0); break;
    case 2: std::snprintf(buffer, sizeof buffer, "%.0f cm", value * 100.0); break;
    case 3: std::snprintf(buffer, sizeof buffer, "%.0f mm", value * 1000.0); break;
    default: break;
  }
  return OdString(buffer);
}

int measureUnitOf(OdDbDatabase* db) {
  const VhElementHost* host = elementHostOf(db);
  // A drawing without a host or settings is measured in metres, unit 0.
  if (!host || host->cadSettingsId().isNull()) return 0;
  VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(host->cadSettingsId());
  return settings.isNull() ? 0 : settings->dimensionUnit();
}

}  // namespace

SlopeLabelBuilder setSlopeLabelBuilder(SlopeLabelBuilder builder) {
  // Handing back the former builder lets a caller put it back later.
  const SlopeLabelBuilder previous = gLabelBuilder;
  gLabelBuilder = builder;
  return previous;
}

OdDbEntityPtr buildSlopeLabelEntityForViewport(const VhRoofBaseObj& roof, int slopeIndex, int labelNumber,
                                               const OdDbObjectId& viewportId) {
  return gLabelBuilder ? gLabelBuilder(roof, slopeIndex, labelNumber, viewportId) : OdDbEntityPtr();
}

void VhRoofBaseObj::drawSlopes(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, OdGiContextForDbDatabase*,
                               const OdGiTextStyle&, const OdDbObjectId& viewportId, bool structureColours,
                               bool selected, bool showLabels, double elevation) const {
  // The roof's own colour is handed to the structure lookup as its fallback. Without
  // structureColours no colour is set here at all, and the one already on the traits stays in
  // force; the grey of a ghosted storey relies on this.
  const std::uint32_t fallback = colourWordOf(effectiveColor());
  const auto colourOf = [&](const RoofSlope& slope) {
    if (structureColours)
      traits.setTrueColor(trueColourOf(
          structureColorForView(database(), slope.record.structureNumber, kRoofStructureKind, viewportId, fallback)));
  };
  const bool labels = selected && showLabels;
  // The shown number counts drawn slopes, not list positions: if slope 1 has no outline, slope 2
  // is labelled 200. Labels are still requested by list position, so both numbers are passed on.
  int n = 1;
  for (std::size_t i = 0; i < slopes_.size(); ++i) {
    const RoofSlope& slope = slopes_[i];
    if (slope.outline.outer.size() < 3) continue;
    colourOf(slope);
    drawOutline(geometry, slope.outline.outer, elevation);
    // A slope with sub-slopes gets no label of its own; its sub-slopes carry n * 100 + m, such as
    // 201 and 202.
    if (slope.subSlopes.empty() && labels) drawLabel(geometry, *this, static_cast<int>(i), n * 100, viewportId);
    {
      SubEntityTraitsSaver saved(&traits);
      int m = 1;
      for (std::size_t j = 0; j < slope.subSlopes.size(); ++j) {
        const RoofSlope& sub = slope.subSlopes[j];
        // An empty sub-slope takes no number, whereas one with one or two points is not drawn but
        // still uses one up, because m advances after the inner test.
        if (sub.outline.outer.empty()) continue;
        if (sub.outline.outer.size() >= 3) {
          colourOf(sub);
          drawOutline(geometry, sub.outline.outer, elevation);
          if (labels)
            drawLabel(geometry, *this, subSlopeIndexCode(static_cast<int>(i), static_cast<int>(j)), n * 100 + m,
                      viewportId);
        }
        ++m;
      }
    }
    ++n;
  }
}

bool VhRoofBaseObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  // The transient picture has no viewport, so it goes without structure colours and labels and
  // lies at the level's own elevation, not at a showing elevation.
  drawSlopes(pWd->rawGeometry(), traits, nullptr, OdGiTextStyle(), OdDbObjectId(), false, false, false,
             levelElevation());
  return true;
}

bool VhRoofBaseObj::beginPlanDrawing(OdGiViewportDraw* pVd, double& elevation, bool& own) const {
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  // On failure both outputs stay as the caller set them, and nothing has been put on the traits
  // yet.
  if (level.isNull() || level->showingMode() == VhLevelObj::kNotShown) return false;
  // This call also decides own, which the grey below and the caller depend on, so it has to come
  // first.
  elevation = level->getShowingElevation(kVhGhostOffset, own);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  if (!own) traits.setTrueColor(OdCmEntityColor(kVhGhostGrey, kVhGhostGrey, kVhGhostGrey));
  return true;
}

void VhRoofBaseObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const {
  double e = 0.0;
  bool own = false;
  if (!beginPlanDrawing(pVd, e, own)) return;
  // own is passed as structureColours: on a ghosted storey the slopes then leave the grey from
  // beginPlanDrawing alone.
  drawSlopes(pVd->rawGeometry(), pVd->subEntityTraits(), pCtx, style, OdDbObjectId(pVd->viewportObjectId()), own,
             isSelected(), true, e);
}

void VhRoofBaseObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  // Collected once for the whole roof, then looked up by index code for each slope.
  const SlopeShellMap faces = getLevelSlopeFaces(true);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const bool opaque = entityLevelOpaque(this) != 0;
  traits.setLayer(layerId());
  // An opaque level is drawn at the opaque alpha in structure colours. Otherwise the level's alpha
  // applies, with pale grey and the solid fill flag.
  traits.setTransparency(OdCmTransparency(opaque ? kVhOpaqueAlpha : entityLevelAlpha(this)));
  if (!opaque) traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const std::uint32_t fallback = colourWordOf(effectiveColor());
  const auto colourOf = [&](const RoofSlope& slope) {
    traits.setTrueColor(opaque ? trueColourOf(structureColorForView(database(), slope.record.structureNumber,
                                                                    kRoofStructureKind, viewportId, fallback))
                               : OdCmEntityColor(kVhPaleGrey, kVhPaleGrey, kVhPaleGrey));
  };
  for (std::size_t i = 0; i < slopes_.size(); ++i) {
    const RoofSlope& slope = slopes_[i];
    // An excluded slope drops out together with its sub-slopes, since the loop over them is never
    // reached.
    if (slope.outline.outer.empty() || slope.isExcluded()) continue;
    // A divided slope is shown only through its sub-slopes, whose shells are stored under their
    // own codes.
    if (slope.subSlopes.empty()) {
      colourOf(slope);
      drawShellFaces(geometry, faces, static_cast<int>(i));
      continue;
    }
    for (std::size_t j = 0; j < slope.subSlopes.size(); ++j) {
      const RoofSlope& sub = slope.subSlopes[j];
      if (sub.outline.outer.empty() || sub.isExcluded()) continue;
      colourOf(sub);
      drawShellFaces(geometry, faces, subSlopeIndexCode(static_cast<int>(i), static_cast<int>(j)));
    }
  }
}

SlopeShellMap VhRoofBaseObj::getLevelSlopeFaces(bool absolute) const {
  VhRoofStorey* storey = roofStoreyOf(database(), levelId());
  // Without a storey there are no shells, and drawThermal then finds no entry for any slope.
  if (!storey) return {};
  return storey->collectRoofSlopeShells(objectId(), roofSlopeWidthMethodOf(database()), absolute);
}

bool VhRoofBaseObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  // The base class writes first, and its refusal ends the export before the model space is opened
  // for writing.
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) return false;
  const OdString layer = layerNameOf(*this);
  const std::uint32_t fallback = colourWordOf(effectiveColor());
  // Structure numbers are resolved in the roof's own drawing, while the polylines go into the
  // target. The colour follows the display mode, there being no viewport to ask.
  const VhElementHost* host = elementHostOf(database());
  const auto colourOf = [&](const RoofSlope& slope) {
    return structureDisplayColor(host, slope.record.structureNumber, kRoofStructureKind, displayMode, fallback);
  };
  for (const RoofSlope& slope : slopes_) {
    if (slope.outline.outer.size() < 3) continue;
    appendPlainOutline(*space, target, layer, colourOf(slope), slope.outline.outer);
    for (const RoofSlope& sub : slope.subSlopes)
      if (sub.outline.outer.size() >= 3) appendPlainOutline(*space, target, layer, colourOf(sub), sub.outline.outer);
  }
  return true;
}

void drawElevationMarker(OdGiWorldGeometry& geometry, OdDbDatabase* db, const OdGePoint3d& p, double value,
                         const OdDbObjectId& layerId, const OdCmEntityColor& colour, double r, bool withFill,
                         bool withLabel) {
  // The arms reach half a radius beyond the circle: with r = 0.2 they run from 0.3 before the
  // point to 0.3 after it.
  const OdGePoint3d xLine[2] = {p - OdGeVector3d::kXAxis * (1.5 * r), p + OdGeVector3d::kXAxis * (1.5 * r)};
  const OdGePoint3d yLine[2] = {p - OdGeVector3d::kYAxis * (1.5 * r), p + OdGeVector3d::kYAxis * (1.5 * r)};
  geometry.worldLine(xLine);
  geometry.worldLine(yLine);
  geometry.circle(p, r, OdGeVector3d::kZAxis);
  // The stages build on one another: without the fill the function ends here, so withLabel has no
  // effect on its own.
  if (!withFill) return;
  OdCmColor fill;
  // Only a direct RGB colour is carried over. Other colour methods, such as by layer, have no
  // components to copy and give white.
  if (colour.colorMethod() == OdCmEntityColor::kByColor) fill.setRGB(colour.red(), colour.green(), colour.blue());
  else fill.setRGB(255, 255, 255);

  // The hatch is never added to the database; it exists just to be drawn, which is why layer and
  // defaults are set by hand.
  OdSmartPtr<OdDbHatch> hatch = OdDbHatch::createObject();
  if (db) hatch->setDatabaseDefaults(db);
  hatch->setLayer(layerId);
  hatch->setPattern(OdDbHatch::kPreDefined, OdString(u"SOLID"));
  hatch->setAssociative(false);
  hatch->setHatchStyle(OdDbHatch::kNormal);
  hatch->setColor(fill);
  hatch->setNormal(OdGeVector3d::kZAxis);
  hatch->setElevation(p.z);
  const OdGePoint2d c(p.x, p.y);
  // The point (d, d) lies at 45 degrees and at distance r from the centre: r = 1 gives 0.7071
  // twice. The arc through the three points is thus exactly a quarter of the marker's circle.
  const double d = r * std::cos(std::numbers::pi / 4.0);
  // The hatch copies the loop; the curves stay ours.
  OdGeLineSeg2d up(c, c + OdGeVector2d(0.0, r)), back(c + OdGeVector2d(r, 0.0), c);
  OdGeCircArc2d quarter(c + OdGeVector2d(0.0, r), c + OdGeVector2d(d, d), c + OdGeVector2d(r, 0.0));
  EdgeArray edges;
  // The order makes one closed loop: centre to top, along the arc to the right, and back to the
  // centre.
  edges.append(&up);
  edges.append(&quarter);
  edges.append(&back);
  hatch->appendLoop(OdDbHatch::kExternal, edges);
  // The fill is computed from the loop and pattern, so both have to be set before this call, and
  // this call has to come before drawing.
  hatch->evaluateHatch();
  odDrawEntity(geometry, hatch.get());
  OdGeMatrix3d turn;
  // Half a turn about the point moves the upper right quarter to the lower left. The same hatch
  // serves twice, so the first quarter has to be drawn before the turn.
  hatch->transformBy(turn.setToRotation(std::numbers::pi, OdGeVector3d::kZAxis, p));
  odDrawEntity(geometry, hatch.get());
  if (!withLabel) return;

  const OdString text = markerText(measureUnitOf(db), value);
  // The text sits up and to the right of the point by the length of a cross arm.
  const OdGePoint3d textAt(p.x + 1.5 * r, p.y + 1.5 * r, 0.0);
  OdSmartPtr<OdDbMText> mtext = OdDbMText::createObject();
  if (db) mtext->setDatabaseDefaults(db);
  mtext->setLayer(layerId);
  mtext->setTextHeight(0.1);
  mtext->setLocation(textAt);
  mtext->setContents(text);
  OdSmartPtr<OdDbMLeader> leader = OdDbMLeader::createObject();
  if (db) leader->setDatabaseDefaults(db);
  leader->setLayer(layerId);
  leader->setPlane(OdGePlane(OdGePoint3d(0.0, 0.0, p.z), OdGeVector3d::kZAxis));
  leader->setEnableDogleg(false);
  leader->setEnableLanding(true);
  // The gap scales with the marker, 0.1875 of its radius, whereas text height and arrow size are
  // fixed at 0.1.
  leader->setLandingGap(0.125 * 1.5 * r);
  leader->setArrowSize(0.1);
  leader->setLeaderLineColor(fill);
  leader->setContentType(OdDbMLeaderStyle::kMTextContent);
  // The text is shown as the leader's content; the MText itself is not drawn separately.
  leader->setMText(mtext.get());
  leader->setTextHeight(0.1);
  leader->setTextLocation(textAt);
  leader->setTextColor(fill);
  leader->setEnableFrameText(true);
  int index = 0;
  // The arrow ends on the circle's rightmost point, not at its centre. The index is an output of
  // the call that is not needed afterwards.
  leader->addLeaderLine(OdGePoint3d(p.x + r, p.y, 0.0), index);
  odDrawEntity(geometry, leader.get());
}
