// How a window shows in the 3D view (the reveals of its hole through the wall, its pane, the
// prisms of its upper and lower part and the bands of its thermal bridges) and its jamb marks in
// the plan view's bridge modes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/element_drawing.h"
#include "elements/structure_queries.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "geometry/planar/loop_measures.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

namespace {

// Half-width floor in metres for a part whose width is overridden: a width of 0 still gives a
// prism 2 mm wide, so its corners keep an area whose sign can be tested.
constexpr double kMinPartHalfWidth = 0.001;
// The bands lie 4 mm off the opening and the wall face, and reach 5 cm onto the face.
constexpr double kBandGap = 0.004;
constexpr double kBandWidth = 0.05;
constexpr double kJambMarkDepth = 0.05;
constexpr double kMinPaneDepthShare = 0.1;
constexpr double kMinCentredPaneShare = 0.05;
constexpr OdUInt8 kGrey3d = 200;
// Red, green and blue hold the same value, so the word reads the same in either channel order.
constexpr std::uint32_t kGreyWord = kGrey3d | (kGrey3d << 8) | (kGrey3d << 16);

OdGePoint3d lifted(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }

bool isBridgeMode(int mode) { return mode >= kVhModeBridgesFirst && mode <= kVhModeBridgesLast; }

void closedLoop(OdGiGeometry& geometry, const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                const OdGePoint3d& d) {
  const OdGePoint3d loop[5] = {a, b, c, d, a};
  geometry.polygon(5, loop);
}

// The sides of the prism over the four corners from z0 to z1, without top and bottom.
void drawPrismSides(OdGiGeometry& geometry, const OdArray<OdGePoint2d>& c, double z0, double z1) {
  // The caller must pass at least four corners. With counterclockwise corners and z0 below z1, the
  // winding turns each side's face outward.
  for (unsigned i = 0; i < 4; ++i) {
    const unsigned j = (i + 1) % 4;
    closedLoop(geometry, lifted(c[i], z0), lifted(c[j], z0), lifted(c[j], z1), lifted(c[i], z1));
  }
}

// The quad from the segment to the segment moved by the offset, at z.
void drawOffsetQuad(OdGiGeometry& geometry, const OdGeLineSeg2d& s, const OdGeVector2d& offset, double z) {
  closedLoop(geometry, lifted(s.startPoint(), z), lifted(s.endPoint(), z), lifted(s.endPoint() + offset, z),
             lifted(s.startPoint() + offset, z));
}

// Where the lines through a along u and through b along v meet; false when they are parallel.
bool meet(const OdGePoint3d& a, const OdGeVector3d& u, const OdGePoint3d& b, const OdGeVector3d& v, OdGePoint3d& at) {
  // Solves a + u*t on the line through b. For a = (0,0,0), u = (1,0,0), b = (3,2,0), v = (0,1,0):
  // w = (0,0,1), (b - a) x v = (0,0,3), so t = 3 and the point is (3,0,0). A zero-length direction
  // makes w zero and counts as parallel.
  const OdGeVector3d w = u.crossProduct(v);
  const double w2 = w.lengthSqrd();
  if (w2 < 1e-18) return false;
  const double t = (b - a).crossProduct(v).dotProduct(w) / w2;
  at = a + u * t;
  return true;
}

}  // namespace

// Traits stay in force for whatever is drawn next, so the body must come before the parts and
// bands, which set their own layer and colour. A window without a transparent structure shows its
// body only.
void VhWindowObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  setThermalTraits(pVd);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const double g = levelAbsoluteElevation();
  const double hb = bottomHeight_ + g, hw = height_;
  const OrientedBox2d box = placementFrame();
  drawWindowBody(geometry, box, g);
  const VhStrTrasp* s = transparentStructure();
  if (!s) return;
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  const int mode = viewModeFor(database(), viewportId);
  std::uint32_t wallColour = 0;
  const OdDbObjectId wallsLayer = layerNamed(database(), u"VhWallsLayerName", wallColour, colourWordOf(effectiveColor()));
  const bool opaque = entityLevelOpaque(this) != 0;
  const bool overrides = s->overridesSize();
  // Works on a copy of the frame, so one part's width override reaches neither the other part nor
  // the body. The depth always stays that of the frame.
  const auto part = [&](OdUInt32 number, double width, double z0, double z1) {
    OrientedBox2d copy = box;
    if (overrides) copy.halfU = std::max(width * 0.5, kMinPartHalfWidth);
    if (!wallsLayer.isNull()) traits.setLayer(wallsLayer);
    traits.setTrueColor(opaque ? trueColourOf(structureColorForView(database(), static_cast<int>(number), kVhStrWall,
                                                                    viewportId, wallColour))
                               : OdCmEntityColor(kGrey3d, kGrey3d, kGrey3d));
    OdArray<OdGePoint2d> c = copy.corners(0.0);
    if (c.size() != 4) return;
    // Swapping corners 1 and 3 reverses the ring (0,1,2,3 becomes 0,3,2,1), giving drawPrismSides
    // the counterclockwise order it needs to face outward.
    if (signedAreaOfPoints2d(c.asArrayPtr(), 4) < 0.0) std::swap(c[1], c[3]);
    drawPrismSides(geometry, c, z0, z1);
  };
  // The size-set value is both the switch and the structure number that picks the colour. With g =
  // 3.0, bottom 0.9, height 1.4 and upper height 0.3, the upper prism runs from 5.3 to 5.6,
  // directly on top of the window.
  if (s->upperSizeSet > 0 && s->upperHeight > 0.0) part(s->upperSizeSet, s->upperWidth, hb + hw, hb + hw + s->upperHeight);
  if (s->lowerSizeSet > 0 && s->lowerHeight > 0.0) part(s->lowerSizeSet, s->lowerWidth, hb - s->lowerHeight, hb);
  drawWindowBridgeBands(traits, geometry, mode, g);
}

// Needs an outline of at least three points; with fewer, the plain guest box stands in for both
// reveals and pane.
void VhWindowObj::drawWindowBody(OdGiGeometry& geometry, const OrientedBox2d& box, double elevation) const {
  std::vector<OdGePoint3d> outline = outlineWithFrame(position_, elevation, 1, 0, 0);
  if (outline.size() <= 2) {
    drawGuestBox3d(geometry, *this, box, elevation + bottomHeight_, elevation + bottomHeight_ + height_);
    return;
  }
  OdGeVector2d n2 = box.axisV;
  const double b = box.halfV;
  if (const VhWallObjPtr wall = hostWall(); !wall.isNull()) {
    hostNormalAt(*wall, position_, n2);
    const OdGeVector2d a = outlineAxis();
    // Keeps the outline's turn fixed relative to the normal whichever way that points: axis (1,0)
    // with normal (0,-1) gives -1, so the points are reversed.
    if (a.x * n2.y - a.y * n2.x < 0.0) std::reverse(outline.begin(), outline.end());
  }
  const OdGeVector3d n(n2.x, n2.y, 0.0);
  const std::size_t k = outline.size();
  for (std::size_t i = 0; i < k; ++i) {
    const OdGePoint3d& p = outline[i];
    const OdGePoint3d& q = outline[(i + 1) % k];
    // Coincident neighbours, including a last point that repeats the first, would give a reveal
    // without area.
    if (p.isEqualTo(q)) continue;
    const OdGePoint3d reveal[4] = {p + n * b, q + n * b, q - n * b, p - n * b};
    geometry.polygon(4, reveal);
  }
  // o1 and o2 are the pane's two faces, measured along n from the middle of the reveal. With b =
  // 0.15 and t = 0.02, the first face gives 0.15 and 0.13, the second -0.15 and -0.13, centred
  // 0.01 and -0.01. The minimum shares keep the faces apart when the thickness is 0.
  const double t = getThickness();
  double o1 = 0.0, o2 = 0.0;
  switch (alignment_) {
    case kOnFirstFace:
      o1 = b;
      o2 = b - std::max(t, kMinPaneDepthShare * b);
      break;
    case kOnSecondFace:
      o1 = -b;
      o2 = -b + std::max(t, kMinPaneDepthShare * b);
      break;
    default:  // centred, also for values the element code does not produce
      o1 = std::max(0.5 * t, kMinCentredPaneShare * b);
      o2 = -o1;
      break;
  }
  std::vector<OdGePoint3d> pane(k);
  for (std::size_t i = 0; i < k; ++i) pane[i] = outline[i] + n * o1;
  geometry.polygon(static_cast<OdInt32>(k), pane.data());
  // Walked backwards so that the two faces of the pane turn opposite ways.
  for (std::size_t i = 0; i < k; ++i) pane[i] = outline[k - 1 - i] + n * o2;
  geometry.polygon(static_cast<OdInt32>(k), pane.data());
}

void VhWindowObj::drawWindowBridgeBands(OdGiSubEntityTraits& traits, OdGiGeometry& geometry, int mode,
                                        double elevation) const {
  if (!isBridgeMode(mode)) return;
  const VhStrTrasp* s = transparentStructure();
  if (!s || (s->jambBridgeNumber < 1 && s->sillBridgeNumber < 1 && s->lintelBridgeNumber < 1)) return;
  std::uint32_t fallback = 0;
  const OdDbObjectId layer = layerNamed(database(), u"VhThermalBridgeLayerName", fallback, 0);
  traits.setLayer(layer.isNull() ? layerId() : layer);
  // Grey remains for a bridge without a number, and for all three when the entity's level is not
  // opaque.
  std::uint32_t jamb = kGreyWord, sill = kGreyWord, lintel = kGreyWord;
  if (entityLevelOpaque(this) != 0) {
    const VhElementHost* host = getEntityDocument(this);
    const auto colour = [&](OdInt32 number, std::uint32_t& word) {
      if (number > 0) word = structureDisplayColor(host, number, kVhStrThermalBridge, mode, fallback);
    };
    colour(s->jambBridgeNumber, jamb);
    colour(s->sillBridgeNumber, sill);
    colour(s->lintelBridgeNumber, lintel);
  }
  const std::vector<OdGePoint3d> outline = openingOutline(position_, elevation, 0, 0);
  const std::size_t k = outline.size();
  const VhWallObjPtr wall = hostWall();
  if (k <= 2 || wall.isNull()) return;
  OdGeVector2d n2;
  if (hostNormalAt(*wall, position_, n2) == 0) return;
  const OdGeVector3d n(n2.x, n2.y, 0.0);

  // The top edges of a rectangle: from the first to the last point of greatest height.
  std::size_t topFrom = 0, topTo = 0;
  double lowest = outline[0].z, highest = outline[0].z;
  for (std::size_t i = 0; i < k; ++i) {
    lowest = std::min(lowest, outline[i].z);
    if (outline[i].z > highest) highest = outline[i].z;
  }
  // For heights 0.9, 2.3, 2.3, 0.9, first is 1 and last is 2: edge 1 is the lintel, edges 0 and 2
  // are jambs and the closing edge 3 is the sill. Exact comparison works because highest was
  // copied from one of these points.
  if (s->shape == 0 && s->lintelBridgeNumber >= 1) {
    std::size_t first = k, last = 0;
    for (std::size_t i = 0; i < k; ++i)
      if (outline[i].z == highest) {
        if (first == k) first = i;
        last = i;
      }
    if (first != last && first >= 1) {
      topFrom = first;
      topTo = last;
    }
  }
  const bool hasTop = topTo > topFrom;
  const OdGePoint3d centre(position_.x, position_.y, (lowest + highest) / 2.0);
  const double b = placementFrame().halfV;
  std::vector<OdGePoint3d> q(k), r(k), band(k);
  for (std::size_t i = 0; i < k; ++i) {
    const OdGeVector3d in = centre - outline[i];
    // Pulled towards the centre of the opening, so at a corner the gap is measured along the
    // diagonal. A point at the centre has no direction and stays put.
    q[i] = in.isZeroLength() ? outline[i] : outline[i] + in.normal() * kBandGap;
    // Half the wall's depth plus the gap brings r just clear of the face on the normal's side.
    r[i] = q[i] + n * (b + kBandGap);
  }
  const OdGeVector2d a = outlineAxis();
  const OdGeVector3d across(-a.y, a.x, 0.0);
  const auto edgeDir = [&](std::size_t i) {
    const OdGeVector3d d = r[(i + 1) % k] - r[i];
    return d.isZeroLength() ? d : d.normal();
  };
  // The cross product lies in the outline's plane, square to the edge. For axis (1,0) and an edge
  // going up, it is (-1,0,0), so which side the band falls on depends on the outline's turn.
  const auto movedStart = [&](std::size_t i) { return r[i] + edgeDir(i).crossProduct(across) * kBandWidth; };
  for (std::size_t i = 0; i < k; ++i) {
    const std::size_t before = (i + k - 1) % k;
    OdGePoint3d at;
    // Mitres the corner where the shifted lines of the two adjoining edges meet. Parallel or
    // zero-length edges have no such point, and the band narrows to nothing there.
    band[i] = meet(movedStart(before), edgeDir(before), movedStart(i), edgeDir(i), at) ? at : r[i];
  }
  traits.setDrawFlags(traits.drawFlags() | kVhSolidFillDrawFlag);
  for (std::size_t i = 0; i < k; ++i) {
    const std::size_t j = (i + 1) % k;
    const bool closing = j == 0;
    std::uint32_t word = 0;
    // The sill test comes first, but cannot take a lintel edge: topTo is at most k - 1, so the
    // closing edge is never in the top range. Top edges without a lintel range fall through to the
    // jamb colour.
    if (s->sillBridgeNumber >= 1 && s->shape != 1 && closing)
      word = sill;
    else if (hasTop && i >= topFrom && i < topTo)
      word = lintel;
    else if (s->jambBridgeNumber >= 1)
      word = jamb;
    else
      continue;
    traits.setTrueColor(trueColourOf(word));
    // First the strip lining the opening through the wall's depth, then the one lying on its face;
    // both share the edge r[i]-r[j].
    closedLoop(geometry, q[i], r[i], r[j], q[j]);
    closedLoop(geometry, r[i], band[i], band[j], r[j]);
  }
}

void VhWindowObj::drawJambBridgeMarks(OdGiSubEntityTraits& traits, OdGiGeometry& geometry, int mode, double z) const {
  if (!isBridgeMode(mode)) return;
  const VhStrTrasp* s = transparentStructure();
  if (!s || s->jambBridgeNumber <= 0) return;
  std::uint32_t fallback = 0;
  const OdDbObjectId layer = layerNamed(database(), u"VhThermalBridgeLayerName", fallback, 0);
  traits.setLayer(layer.isNull() ? layerId() : layer);
  traits.setTrueColor(trueColourOf(
      structureDisplayColor(getEntityDocument(this), s->jambBridgeNumber, kVhStrThermalBridge, mode, fallback)));
  const OrientedBox2d box = placementFrame();
  // The opposite signs make both marks extend away from the opening, into the wall beside it.
  drawOffsetQuad(geometry, box.sideMinusU(), box.axisU * -kJambMarkDepth, z);
  drawOffsetQuad(geometry, box.sidePlusU(), box.axisU * kJambMarkDepth, z);
}
