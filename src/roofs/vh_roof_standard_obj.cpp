/*
 * Keeps a roof's footprint, in which corner k starts edge k, and derives the slopes from it and
 * one slope record per edge. Host records, drawing files, corner grips and transformations lead to
 * buildSlopes, which swaps in new slopes and footprint together or, when it throws, leaves the
 * stored ones. Sub-slopes are gathered before that call, as it replaces the slopes that hold them.
 * eaveSymbols works out the eaves marks on demand from the footprint and the finished slopes, for
 * both the plan drawing and the plain export.
 */
#include "roofs/vh_roof_standard_obj.h"

#include <cmath>
#include <numbers>
#include <unordered_set>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ents/OdDbLine.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "roofs/roof_drawing.h"
#include "roofs/roof_surfaces.h"
#include "win/WinDebugOutput.h"

ODRX_DEFINE_MEMBERS_EX(VhRoofStandardObj, VhRoofBaseObj, VhRoofStandardObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhRoofStandardObj", "VHROOFSTANDARDOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoofStandardObj);

namespace {

// Sizes of the eaves symbol in drawing units. A tick is as long as the inner line's distance from
// the edge, so it ends on that line where the fall is square to the edge.
constexpr double kTickSpacing = 0.1;
constexpr double kTickLength = 0.1;
// Positions along the edge, from 0 to 1: ticks nearer to a corner than 2.5 percent of the edge's
// length are dropped.
constexpr double kTickFrom = 0.025;
constexpr double kTickTo = 0.975;
constexpr double kInnerLine = 0.1;
constexpr double kOuterLine = 0.15;
constexpr double kSideMinAngle = 5.0 * std::numbers::pi / 180.0;
constexpr OdUInt8 kSelectedBandAlpha = 150;
constexpr OdUInt8 kBandAlpha = 5;

OdGePoint2d transformed2d(const OdGeMatrix3d& m, const OdGePoint2d& p) {
  const OdGePoint3d q = m * OdGePoint3d(p.x, p.y, 0.0);
  return {q.x, q.y};
}

// Where the line through a along u meets the line through b along v, when they make an angle
// between 5 and 175 degrees.
bool intersectSideLines(const OdGePoint2d& a, const OdGeVector2d& u, const OdGePoint2d& b, const OdGeVector2d& v,
                        OdGePoint2d& out) {
  // angleTo gives 0 to pi without a sign, so both ends are tested: lines running nearly the same
  // or nearly opposite ways would cross far off or nowhere.
  const double angle = u.angleTo(v);
  if (angle < kSideMinAngle || angle > std::numbers::pi - kSideMinAngle) return false;
  const double denominator = u.crossProduct(v);
  if (denominator == 0.0) return false;
  // u need not be of unit length. With a = (0, 0.1), u = (4, 0), b = (0, 0) and v = (1, 1) the
  // factor is 0.1 / 4 = 0.025, which gives the point (0.1, 0.1).
  out = a + u * ((b - a).crossProduct(v) / denominator);
  return true;
}

int indexOf(const std::vector<OdGePoint2d>& loop, const OdGePoint2d& p) {
  for (std::size_t k = 0; k < loop.size(); ++k)
    if (loop[k].isEqualTo(p)) return static_cast<int>(k);
  return -1;
}

bool allFinite(const vhRoofSlopeData& r) {
  for (double v : {r.thickness, r.slopeAngle, r.lowHeight, r.highHeight, r.secondThickness})
    if (!std::isfinite(v)) return false;
  return true;
}

// A host's slope record chain is taken only when every record (sub-slopes too) holds finite
// values and pitches of at most 90 degrees; each chain is walked once.
void checkSlopeChain(const vhEntityData* head, int depth) {
  std::unordered_set<const vhEntityData*> seen;
  // The set ends the walk when a record comes up a second time, so a chain that loops back does
  // not run for ever.
  for (const vhEntityData* item = head; item && seen.insert(item).second; item = item->next) {
    const auto* r = static_cast<const vhRoofSlopeData*>(item->payload);
    if (!r) continue;
    // This test has to come first: a NaN makes both comparisons of the pitch test false and would
    // pass as valid.
    if (!allFinite(*r)) throw OdError(eInvalidInput, OdString("A roof slope value is not a finite number"));
    if (r->slopeAngle > 90.0 || r->slopeAngle < 0.0)
      throw OdError(eInvalidInput, OdString("A roof slope's pitch must lie between 0 and 90 degrees"));
    // Sub-slopes are checked one level deep; a chain hanging from a sub-slope is not followed.
    if (depth == 0) checkSlopeChain(r->subSlopeChain, 1);
  }
}

}  // namespace

VhRoofStandardObj::VhRoofStandardObj() = default;
VhRoofStandardObj::~VhRoofStandardObj() = default;

OdArray<OdGePoint2d> VhRoofStandardObj::getFootprint() const {
  assertReadEnabled();
  return footprint_;
}

OdArray<OdGePoint2d> VhRoofStandardObj::getFootprintCopy() const {
  assertReadEnabled();
  OdArray<OdGePoint2d> copy;
  for (const OdGePoint2d& p : footprint_) copy.append(p);
  return copy;
}

bool VhRoofStandardObj::isReferencePointInside() const {
  assertReadEnabled();
  return VhGeometric::_pointInPolygon(footprint_, referencePoint(), false, OdGeContext::gTol);
}

double VhRoofStandardObj::getElevation() const {
  assertReadEnabled();
  return roofElevationAtReferencePoint(*this, referencePoint(), elevationMeasure());
}

bool VhRoofStandardObj::placesReferencePoint() const {
  // While this is false, as it is without a host, rebuildFromFootprint and setFromHostRecord put
  // the reference point at the middle of the first sloped edge. While it is true they leave the
  // point where it is.
  const VhElementHost* host = elementHostOf(database());
  return host && host->options().roofReferenceCheck != 0;
}

void VhRoofStandardObj::getFootprintAndSlopes(OdArray<OdGePoint2d>& footprint, std::vector<RoofSlope>& slopes) const {
  assertReadEnabled();
  footprint.clear();
  slopes.clear();
  const std::vector<RoofSlope>& own = this->slopes();
  // The footprint decides the length: missing slopes are filled with default ones and surplus ones
  // are left out, so both lists match edge for edge.
  for (unsigned k = 0; k < footprint_.size(); ++k) {
    footprint.append(footprint_[k]);
    slopes.push_back(k < own.size() ? own[k] : RoofSlope());
  }
}

void VhRoofStandardObj::buildSlopes(const OdArray<OdGePoint2d>& footprint, const std::vector<RoofSlope>& edgeRecords,
                                    const std::vector<RoofSlope>& subSlopeSource) {
  assertWriteEnabled();
  StandardRoofSlopes built = generateStandardRoofSlopes(footprint, edgeRecords);
  // The sub-slopes are cut on a copy of the roof's state, so that a failure leaves the roof whole.
  const std::vector<OdGeLineSeg2d> lines = getDivisionLines();
  // The sub-slopes are rebuilt on the stored slopes by index, so the new slopes are put in place
  // first and the old ones held for the way back. subSlopeSource must therefore be the caller's
  // own list and not the stored slopes.
  std::vector<RoofSlope> previous = std::move(mutableSlopes());
  mutableSlopes() = std::move(built.slopes);
  try {
    for (unsigned i = 0; i < mutableSlopes().size(); ++i) rebuildSubSlopes(i, subSlopeSource);
  } catch (...) {
    mutableSlopes() = std::move(previous);
    throw;
  }
  // Set after the steps above that can fail, and taken from the generator's result, not from the
  // argument.
  footprint_ = built.footprint;
  recordGraphicsModified();
}

// The present edge records are carried over by index, so the new footprint has to list its corners
// in the old order; a corner added in the middle would hand the edges after it the wrong records.
// The reference point is worked out after the build, from the new footprint and slopes.
void VhRoofStandardObj::rebuildFromFootprint(const OdArray<OdGePoint2d>& footprint) {
  OdArray<OdGePoint2d> unused;
  std::vector<RoofSlope> records;
  getFootprintAndSlopes(unused, records);
  buildSlopes(footprint, records, gatherSubSlopes());
  if (!placesReferencePoint()) setReferencePoint(getFirstSlopedEdgeMidPoint(footprint_, mutableSlopes()));
}

void VhRoofStandardObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_ROOF_STANDARD || !record->payload) return;
  assertWriteEnabled();
  const auto* data = static_cast<const vhRoofData*>(record->payload);
  if (!std::isfinite(data->elevationMeasure))
    throw OdError(eInvalidInput, OdString("The roof's elevation is not a finite number"));
  // The whole chain is checked before the first change, so a bad value throws with the roof as it
  // was.
  checkSlopeChain(data->slopes, 0);
  OdArray<OdGePoint2d> footprint;
  std::vector<RoofSlope> slopes;
  getFootprintAndSlopes(footprint, slopes);
  std::vector<RoofSlope> source;
  std::unordered_set<const vhEntityData*> seen;
  for (const vhEntityData* item = data->slopes; item && seen.insert(item).second; item = item->next) {
    const auto* r = static_cast<const vhRoofSlopeData*>(item->payload);
    if (!r) continue;
    // A negative index turns into a very large unsigned one, -1 into 4294967295, and is caught by
    // the same size test.
    const auto index = static_cast<std::uint32_t>(r->slopeIndex);
    if (index >= slopes.size()) continue;
    // Edges that no record names keep their present data. The sub-slopes for the rebuild are
    // gathered from the named edges alone.
    slopes[index].assignData(r);
    source.insert(source.end(), slopes[index].subSlopes.begin(), slopes[index].subSlopes.end());
  }
  buildSlopes(footprint, slopes, source);
  setElevationMeasureMode(data->elevationMeasureMode != 0 ? 1 : 0);
  setElevationMeasure(data->elevationMeasure);
  if (!placesReferencePoint()) setReferencePoint(getFirstSlopedEdgeMidPoint(footprint, slopes));
  recordGraphicsModified();
}

// --- filing

void VhRoofStandardObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhRoofBaseObj::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrInt16(static_cast<OdInt16>(footprint_.size()));
  for (const OdGePoint2d& p : footprint_) pFiler->wrPoint2d(p);
  // No slope count is filed: dwgInFields reads one record per corner, so storedSlopes has to give
  // as many slopes as the footprint has points.
  for (const RoofSlope& slope : storedSlopes()) slope.dwgOutData(pFiler);
}

OdResult VhRoofStandardObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult result = VhRoofBaseObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version < 1) return eOk;
  OdString failure;
  try {
    const int n = pFiler->rdInt16();
    OdArray<OdGePoint2d> footprint;
    for (int k = 0; k < n; ++k) footprint.append(pFiler->rdPoint2d());
    // A negative count becomes 0 here, since cast to size_t it would ask for a huge vector.
    std::vector<RoofSlope> records(static_cast<std::size_t>(std::max(n, 0)));
    std::vector<RoofSlope> source;
    for (RoofSlope& r : records) {
      r.dwgInData(pFiler, version, true);
      source.insert(source.end(), r.subSlopes.begin(), r.subSlopes.end());
    }
    // A corner, pitch or thickness beyond any number is a damaged record: the recovery leaves the
    // roof out.
    for (const OdGePoint2d& p : footprint)
      if (!allUsableValues(p.x, p.y)) return eInvalidInput;
    for (const RoofSlope& r : records)
      if (!allUsableValues(r.record.thickness, r.record.slopeAngle)) return eInvalidInput;
    if (version < 3) setReferencePoint(getFirstSlopedEdgeMidPoint(footprint, records));
    buildSlopes(footprint, records, source);
    bool anyOutline = false;
    for (const RoofSlope& slope : slopes()) anyOutline = anyOutline || slope.hasOutline();
    if (!anyOutline) failure = OdString(u"no slope has an outline");
  } catch (const OdError& e) {
    failure = e.description();
  } catch (const std::exception& e) {
    failure = OdString(e.what());
  }
  if (!failure.isEmpty()) {
    // A failed build does not fail the load: the roof is taken off its level, the reason goes to
    // the debug output and the result is still eOk. The eInvalidInput returns above bypass this
    // path.
    setLevelId(OdDbObjectId());
    OdString text;
    text.format(u"Roof %s has no slope outline and belongs to no level now: %s\n", objectId().getHandle().ascii(),
                failure);
    OutputDebugStringW(text.c_str());
  }
  recordGraphicsModified();
  return eOk;
}

void VhRoofStandardObj::copyFrom(const OdRxObject* pSource) {
  VhRoofBaseObj::copyFrom(pSource);
  if (const auto* other = dynamic_cast<const VhRoofStandardObj*>(pSource)) {
    footprint_.clear();
    for (const OdGePoint2d& p : other->footprint_) footprint_.append(p);
  }
}

// --- eaves symbols

std::vector<VhRoofStandardObj::EaveSymbol> VhRoofStandardObj::eaveSymbols() const {
  // For each footprint edge the slope that holds it is found, then up to three parts are made:
  // short ticks along the fall line, two lines parallel to the edge, and a band between the edge
  // and the outer line.
  std::vector<EaveSymbol> symbols;
  const std::vector<RoofSlope>& all = slopes();
  const unsigned n = footprint_.size();
  for (unsigned i = 0; i < n; ++i) {
    const OdGePoint2d p = footprint_[i], q = footprint_[(i + 1) % n];
    const OdGeLineSeg2d edge(p, q);
    int s = -1;
    // Searched from the last slope down, so when several slopes hold the edge the one with the
    // highest index wins.
    for (int k = static_cast<int>(all.size()); k-- > 0;)
      if (all[static_cast<std::size_t>(k)].hasEdge(edge)) {
        s = k;
        break;
      }
    if (s < 0) continue;
    const RoofSlope& slope = all[static_cast<std::size_t>(s)];
    const OdGeVector2d fall = slope.fallLine.endPoint() - slope.fallLine.startPoint();
    if (fall.isZeroLength()) continue;
    const OdGeVector2d d = fall.normal();
    const OdGePoint2d mid = edge.midPoint();
    // A step of 0.1 from the middle of the edge along the fall line must land in the slope; this
    // drops edges from which the fall line leads out of it.
    if (!slope.containsPoint(mid + d * kTickLength, OdGeContext::gTol)) continue;
    EaveSymbol symbol;
    symbol.edge = static_cast<int>(i);
    symbol.slope = s;
    const int samples = static_cast<int>(edge.length() / kTickSpacing);
    for (int k = 0; k < samples; ++k) {
      // An edge of length 0.35 gives three samples at 0, 0.5 and 1, and just the middle one is
      // kept; an edge shorter than 0.3 gets no ticks. The test for more than one sample avoids
      // dividing by zero.
      const double t = samples > 1 ? static_cast<double>(k) / (samples - 1) : 0.0;
      if (t < kTickFrom || t > kTickTo) continue;
      const OdGePoint2d a = p + (q - p) * t;
      symbol.lines.emplace_back(a, a + d * kTickLength);
    }
    const std::vector<OdGePoint2d>& loop = slope.outline.outer;
    // Unless both corners are found in the slope's outer loop its sides are unknown, and the
    // symbol keeps its ticks alone.
    const int ip = indexOf(loop, p), iq = indexOf(loop, q);
    if (ip >= 0 && iq >= 0) {
      const int m = static_cast<int>(loop.size());
      // Gives the loop neighbour of a corner that is not the other end of the edge, whichever way
      // the loop runs. Adding m keeps the index from going below zero: at 0 it gives m - 1.
      const auto sideOf = [&](int at, const OdGePoint2d& other) {
        const OdGePoint2d& before = loop[static_cast<std::size_t>((at - 1 + m) % m)];
        return before.isEqualTo(other) ? loop[static_cast<std::size_t>((at + 1) % m)] : before;
      };
      const OdGePoint2d sp = sideOf(ip, q), sq = sideOf(iq, p);
      // Each line is cut where it meets the two sides of the slope. For an edge from (0, 0) to (4,
      // 0), the fall (0, 1) and sides leaning inwards at 45 degrees, the line at 0.1 runs from
      // (0.1, 0.1) to (3.9, 0.1).
      for (double offset : {kInnerLine, kOuterLine}) {
        const OdGePoint2d base = p + d * offset;
        OdGePoint2d a, b;
        if (!intersectSideLines(base, q - p, p, sp - p, a) || !intersectSideLines(base, q - p, q, sq - q, b)) continue;
        if (!VhGeometric::_pointInPolygon(footprint_, a, false, OdGeContext::gTol) ||
            !VhGeometric::_pointInPolygon(footprint_, b, false, OdGeContext::gTol))
          continue;
        symbol.lines.emplace_back(a, b);
        // The exact comparison holds because offset is copied from the same constant. The corners
        // p, q, b, a go round the band in order, so its outline does not cross itself.
        if (offset == kOuterLine) {
          symbol.hasBand = true;
          symbol.band[0] = p;
          symbol.band[1] = q;
          symbol.band[2] = b;
          symbol.band[3] = a;
        }
      }
    }
    symbols.push_back(std::move(symbol));
  }
  return symbols;
}

bool VhRoofStandardObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  if (!VhRoofBaseObj::writePlainEntities(target, displayMode)) return false;
  try {
    OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
    if (space.isNull()) return true;
    const OdString layer = layerNameOf(*this);
    const std::uint32_t fallback = colourWordOf(effectiveColor());
    for (const EaveSymbol& symbol : eaveSymbols()) {
      const std::uint32_t colour =
          structureColorForMode(database(), slopes()[static_cast<std::size_t>(symbol.slope)].record.structureNumber,
                                structureKind(), displayMode, fallback);
      for (const auto& [a, b] : symbol.lines) {
        OdSmartPtr<OdDbLine> line = OdDbLine::createObject();
        line->setDatabaseDefaults(target);
        space->appendOdDbEntity(line);
        putOnLayer(*line, layer);
        line->setColor(plainColourOf(colour));
        line->setStartPoint(OdGePoint3d(a.x, a.y, 0.0));
        line->setEndPoint(OdGePoint3d(b.x, b.y, 0.0));
      }
    }
  } catch (const OdError&) {
    // The slopes are written; a symbol that fails leaves the rest of the export as it is.
  }
  return true;
}

bool VhRoofStandardObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setLayer(layerId());
  OdDbEntityPtr level = openLevel();
  const double e = levelElevation();
  drawSlopes(pWd->rawGeometry(), traits, nullptr, OdGiTextStyle(), OdDbObjectId(), false, false, false, e);
  if (!level.isNull() && placesReferencePoint()) {
    const OdGePoint2d r = referencePoint();
    drawElevationMarker(pWd->rawGeometry(), database(), OdGePoint3d(r.x, r.y, e), elevationMeasure(), layerId(),
                        effectiveColor(), kMarkerRadius, false);
  }
  return true;
}

void VhRoofStandardObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx,
                                   const OdGiTextStyle& style) const {
  double e = 0.0;
  bool own = false;
  if (!beginPlanDrawing(pVd, e, own)) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  drawSlopes(geometry, traits, pCtx, style, viewportId, own, isSelected(), true, e);
  if (placesReferencePoint() && isSelected() && own) {
    SubEntityTraitsSaver saved(&traits);
    traits.setColor(255);
    OdCmEntityColor marker;
    marker.setColorIndex(255);
    const OdGePoint2d r = referencePoint();
    drawElevationMarker(geometry, database(), OdGePoint3d(r.x, r.y, e), elevationMeasure(), layerId(), marker,
                        kMarkerRadius, true);
  }
  SubEntityTraitsSaver saved(&traits);
  try {
    const std::uint32_t fallback = colourWordOf(effectiveColor());
    const auto colourOfSlope = [&](int s) {
      return trueColourOf(structureColorForView(database(), slopes()[static_cast<std::size_t>(s)].record.structureNumber,
                                                structureKind(), viewportId, fallback));
    };
    const std::vector<EaveSymbol> symbols = eaveSymbols();
    for (const EaveSymbol& symbol : symbols) {
      if (own) traits.setTrueColor(colourOfSlope(symbol.slope));
      for (const auto& [a, b] : symbol.lines) {
        const OdGePoint3d points[2] = {OdGePoint3d(a.x, a.y, e), OdGePoint3d(b.x, b.y, e)};
        geometry.polyline(2, points, nullptr, -1);
      }
    }
    if (own) {
      // The bands come after the last line, because the fill type and transparency set here would
      // otherwise apply to lines still to be drawn.
      traits.setFillType(kOdGiFillAlways);
      traits.setTransparency(OdCmTransparency(isSelected() ? kSelectedBandAlpha : kBandAlpha));
      for (const EaveSymbol& symbol : symbols) {
        if (!symbol.hasBand || symbol.edge >= static_cast<int>(slopes().size())) continue;
        traits.setTrueColor(colourOfSlope(symbol.edge));
        const OdGePoint3d band[4] = {OdGePoint3d(symbol.band[0].x, symbol.band[0].y, e),
                                     OdGePoint3d(symbol.band[1].x, symbol.band[1].y, e),
                                     OdGePoint3d(symbol.band[2].x, symbol.band[2].y, e),
                                     OdGePoint3d(symbol.band[3].x, symbol.band[3].y, e)};
        geometry.polygon(4, band);
      }
    }
  } catch (const OdError&) {
    // The slopes are drawn; the symbols are an aid.
  }
}

// --- grips and transformation

OdResult VhRoofStandardObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&,
                                             int) const {
  assertReadEnabled();
  const double z = levelElevation();
  if (!footprint_.empty()) {
    const OdGePoint2d c = VhGeometric::_polyCentroid(footprint_);
    // subMoveGripPointsAt tells the grips apart by their index: a corner grip carries its corner's
    // number, the centroid and the reference point carry indices of their own.
    grips.append(makeEntityGrip(OdGePoint3d(c.x, c.y, z), VhGripAppData::kWholeEntityIndex,
                                VhGripAppData::kWholeEntityKind));
    for (unsigned i = 0; i < footprint_.size(); ++i)
      grips.append(makeEntityGrip(OdGePoint3d(footprint_[i].x, footprint_[i].y, z), static_cast<int>(i),
                                  VhGripAppData::kEdgeKind));
  }
  if (placesReferencePoint()) {
    const OdGePoint2d r = referencePoint();
    grips.append(makeEntityGrip(OdGePoint3d(r.x, r.y, z), kReferenceGripIndex, VhGripAppData::kWholeEntityKind));
  }
  return eOk;
}

OdResult VhRoofStandardObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset,
                                                int bitFlags) {
  if (const OdResult result = VhRoofBaseObj::subMoveGripPointsAt(grips, offset, bitFlags); result != eOk)
    return result;
  if (grips.empty()) return eOk;
  const bool resident = !objectId().isNull();
  const OdGeVector2d by(offset.x, offset.y);
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip || grip->index == VhGripAppData::kWholeEntityIndex) continue;
    if (grip->index == kReferenceGripIndex) {
      const OdGePoint2d moved = referencePoint() + by;
      // For a roof in a database a point dragged outside the footprint is ignored without an
      // error; a drag copy takes any point.
      if (!resident || VhGeometric::_pointInPolygon(footprint_, moved, false, OdGeContext::gTol))
        setReferencePoint(moved);
      continue;
    }
    if (footprint_.empty()) continue;
    if (grip->index < 0 || grip->index >= static_cast<int>(footprint_.size())) return eInvalidInput;
    OdArray<OdGePoint2d> moved = getFootprintCopy();
    moved[static_cast<unsigned>(grip->index)] += by;
    const OdGeTol tol(0.01, 0.01);
    if (VhGeometric::_isSimplePolygon(moved, tol) != 0) {
      // A drag copy follows the cursor; the roof itself keeps the outline its slopes fit.
      if (resident) return eInvalidInput;
      footprint_[static_cast<unsigned>(grip->index)] += by;
      continue;
    }
    try {
      // The move was tried on a copy of the corners, and when the build throws, buildSlopes has
      // put the old slopes back, so a refused move leaves the roof's shape as it was.
      rebuildFromFootprint(moved);
    } catch (...) {
      return eInvalidInput;
    }
  }
  recordGraphicsModified();
  return eOk;
}

OdResult VhRoofStandardObj::subTransformBy(const OdGeMatrix3d& xform) {
  if (const OdResult result = VhRoofBaseObj::subTransformBy(xform); result != eOk) return result;
  OdArray<OdGePoint2d> moved;
  for (const OdGePoint2d& p : footprint_) moved.append(transformed2d(xform, p));
  // Stored before getFootprintAndSlopes, which pairs the slopes with footprint_, and before the
  // build, so the moved outline stands even if the rebuild fails.
  footprint_ = moved;
  OdArray<OdGePoint2d> unused;
  std::vector<RoofSlope> records;
  getFootprintAndSlopes(unused, records);
  try {
    buildSlopes(moved, records, gatherSubSlopes());
  } catch (const OdError&) {
    // The slopes moved with the footprint already.
  }
  return eOk;
}

OdGePoint2d getFirstSlopedEdgeMidPoint(const OdArray<OdGePoint2d>& footprint, const std::vector<RoofSlope>& records) {
  // Too few corners for a polygon, or no records, give the origin.
  if (footprint.size() < 3 || records.empty()) return OdGePoint2d(0.0, 0.0);
  const std::size_t c = records.size();
  std::size_t i = 0;
  while (i < c && !records[i].isSloped()) ++i;
  if (i == c) i = 0;
  // The last record wraps to corner 0: for the corners (0, 0), (4, 0), (4, 3), (0, 3) with edge 3
  // as the first sloped one, the result is the middle between (0, 3) and (0, 0), which is (0,
  // 1.5).
  const std::size_t a = (i + 1) % c;
  // Records may outnumber the corners: five records for four corners, with edge 3 the first sloped
  // one, give a = 4 and throw.
  if (i >= footprint.size() || a >= footprint.size()) throw OdError(eInvalidIndex);
  return footprint[static_cast<unsigned>(i)] + (footprint[static_cast<unsigned>(a)] - footprint[static_cast<unsigned>(i)]) * 0.5;
}
