/*
 * Keeps a barrel roof as a small parametric description and derives its planar facets from it.
 * Host records, filing and side-grip edits all meet in buildSlopes, which replaces the facets, the
 * two index ranges and the description together, or changes nothing when the parameters give no
 * facet. The ranges point into the base class's slope vector, end side first, so vector and ranges
 * have to change in step; labels and side areas are read through them. Transformations skip the
 * rebuild and carry the base point and direction along after the base class has done its part.
 * Footprint, grips and labels come from the description, not from the facets.
 */
#include "roofs/vh_roof_curved_obj.h"

#include <cmath>
#include <cstring>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/structure_queries.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/host_boundary.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/ed/OdEdCancel.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "roofs/curved_roof_facets.h"
#include "roofs/roof_slope_construction.h"
#include "roofs/roof_surfaces.h"

ODRX_DEFINE_MEMBERS_EX(VhRoofCurvedObj, VhRoofBaseObj, VhRoofCurvedObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhRoofCurvedObj", "VHROOFCURVEDOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoofCurvedObj);

namespace {

constexpr OdUInt32 kTextExtentsWithPenups = 1;
// A side label stands this many label widths beyond the footprint's side.
constexpr double kLabelOffsetWidths = 4.0;
// The base point's grip carries this index. The move code takes every other index for a side, 0 to
// 3.
constexpr int kWholeRoof = VhGripAppData::kWholeEntityIndex;

// Works in plan only: the point enters at height 0 and the height of the result is dropped.
OdGePoint2d transformed2d(const OdGeMatrix3d& m, const OdGePoint2d& p) {
  const OdGePoint3d q = m * OdGePoint3d(p.x, p.y, 0.0);
  return {q.x, q.y};
}

OdGeVector2d unitDirection(const OdGeVector2d& d) {
  // The X axis stands in for a direction that cannot be normalised, so that the facet points
  // computed from it stay finite.
  if (!std::isfinite(d.x) || !std::isfinite(d.y) || d.isZeroLength()) return OdGeVector2d::kXAxis;
  return d.normal();
}

// The circle's upper height at profile position s.
double upperHeight(const CurvedRoofProfile& profile, double s) {
  const double r = profile.radius;
  // sin(acos(t)) is not negative, which picks the upper half of the circle. With centre (3, -4)
  // and radius 5, s = 0 gives t = -0.6 and height -4 + 5 * 0.8 = 0. The clamp gives the centre's
  // height for an s beyond the circle, where acos would yield no number.
  return profile.centre.y + r * std::sin(std::acos(std::clamp((s - profile.centre.x) / r, -1.0, 1.0)));
}

}  // namespace

// Replaces the base class's default of 2.0; the facets take their heights straight from the
// profile.
VhRoofCurvedObj::VhRoofCurvedObj() { setElevationMeasure(0.0); }
VhRoofCurvedObj::~VhRoofCurvedObj() = default;

OdGePoint2d VhRoofCurvedObj::basePoint() const {
  assertReadEnabled();
  return basePoint_;
}

OdGeVector2d VhRoofCurvedObj::direction() const {
  assertReadEnabled();
  return direction_;
}

VhRoofCurvedObj::SlopeRange VhRoofCurvedObj::startSideRange() const {
  assertReadEnabled();
  return startRange_;
}

VhRoofCurvedObj::SlopeRange VhRoofCurvedObj::endSideRange() const {
  assertReadEnabled();
  return endRange_;
}

OdArray<OdGePoint2d> VhRoofCurvedObj::getFootprint() const {
  assertReadEnabled();
  // The corner order matters: the labels and side grips pick corners by index. Base (0, 0),
  // direction (1, 0), runs 3 and 4 and length 10 give (0, 0), (7, 0), (7, 10), (0, 10).
  const OdGeVector2d p = extrusion();
  const OdGePoint2d p0 = basePoint_;
  const OdGePoint2d p1 = p0 + direction_ * (params_.middleRun + params_.endRun);
  OdArray<OdGePoint2d> footprint;
  footprint.append(p0);
  footprint.append(p1);
  footprint.append(p1 + p * params_.length);
  footprint.append(p0 + p * params_.length);
  return footprint;
}

bool VhRoofCurvedObj::buildSlopes(const OdGePoint2d& basePoint, const OdGeVector2d& direction,
                                  const vhCurvedRoofParams& params) {
  assertWriteEnabled();
  CurvedRoofFacets facets;
  // Leaves before any member is touched, which is what lets callers keep the old roof on failure.
  if (!facetCurvedRoof(params, facets)) return false;
  const OdGeVector2d dir = unitDirection(direction);
  // The same left-hand normal as extrusion(), but taken from the new direction, since direction_
  // still holds the old one here.
  const OdGeVector2d p(-dir.y, dir.x);
  // Maps a profile point to space: its x runs along the direction, its y becomes the height, and
  // along goes to the left. Base (10, 20), direction (0, 1), q (2, 5) and along 3 give (7, 22, 5).
  const auto at = [&](const OdGePoint2d& q, double along) {
    const OdGePoint2d plan = basePoint + dir * q.x + p * along;
    return OdGePoint3d(plan.x, plan.y, q.y);
  };
  std::vector<RoofSlope> built;
  built.reserve(static_cast<std::size_t>(facets.facetCount()));
  const auto addSide = [&](const std::vector<OdGePoint2d>& side, int attribute) {
    // Neighbouring points share a facet, so n points give n - 1. Writing the test as k + 1 < size
    // also copes with an empty side, where size() - 1 would wrap round.
    for (std::size_t k = 0; k + 1 < side.size(); ++k) {
      OdArray<OdGePoint3d> quad;
      // Two points on the base point's gable, then the same two on the far gable in reverse, so
      // that the outline does not cross itself.
      quad.append(at(side[k], 0.0));
      quad.append(at(side[k + 1], 0.0));
      quad.append(at(side[k + 1], params.length));
      quad.append(at(side[k], params.length));
      RoofSlope slope = makeRoofSlopeFromPolygon3d(quad);
      slope.record.structureNumber = params.structureNumber;
      slope.record.thickness = params.thickness;
      slope.record.secondStructureNumber = params.secondStructureNumber;
      slope.record.secondThickness = params.secondThickness;
      slope.record.attribute = attribute;
      built.push_back(std::move(slope));
    }
  };
  // The end side has to go in first, because the ranges below count its facets from index 0.
  addSide(facets.endSide, params.endSideAttribute);
  addSide(facets.startSide, params.startSideAttribute);
  // Facet counts, with short sides caught before the subtraction. Four end points and three start
  // points give 3 and 2 facets, hence the ranges 0 to 2 and 3 to 4.
  const int endCount = facets.endSide.size() < 2 ? 0 : static_cast<int>(facets.endSide.size()) - 1;
  const int startCount = facets.startSide.size() < 2 ? 0 : static_cast<int>(facets.startSide.size()) - 1;
  mutableSlopes() = std::move(built);
  endRange_ = endCount > 0 ? SlopeRange{0, endCount - 1} : SlopeRange{};
  startRange_ = startCount > 0 ? SlopeRange{endCount, endCount + startCount - 1} : SlopeRange{};
  // The arguments may be references to these very members, as in setFromHostRecord, so they are
  // stored only once the facets are built.
  basePoint_ = basePoint;
  direction_ = dir;
  params_ = params;
  // The areas are results, worked out in getCurvedRoofData; values arriving in a host record are
  // not kept.
  params_.startSideArea = 0.0;
  params_.endSideArea = 0.0;
  recordGraphicsModified();
  return true;
}

void VhRoofCurvedObj::getCurvedRoofData(OdGePoint2d& basePoint, OdGeVector2d& direction,
                                        vhCurvedRoofParams& params) const {
  assertReadEnabled();
  basePoint = basePoint_;
  direction = direction_;
  params = params_;
  const std::vector<RoofSlope>& all = slopes();
  const auto sideArea = [&](const SlopeRange& range) {
    double area = 0.0;
    if (range.empty()) return area;
    // The second test stops the sum at the end of the slope vector should a range reach further.
    for (int i = range.first; i <= range.last && i < static_cast<int>(all.size()); ++i)
      area += slopeTopArea(*this, all[static_cast<std::size_t>(i)]);
    return area;
  };
  params.startSideArea = sideArea(startRange_);
  params.endSideArea = sideArea(endRange_);
}

void VhRoofCurvedObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_CURVED_ROOF || !record->payload) return;
  assertWriteEnabled();
  vhCurvedRoofParams params;
  // The payload must hold a whole vhCurvedRoofParams.
  std::memcpy(&params, record->payload, sizeof params);
  if (!buildSlopes(basePoint_, direction_, params)) raiseHostError("strVhCadErrRoofCurvedNoSlopes");
}

// --- filing

void VhRoofCurvedObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhRoofBaseObj::dwgOutFields(pFiler);
  // This class's own version follows the base class's data. The order of the values from here on
  // must match dwgInFields; the side areas are left out because they are derived.
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrPoint2d(basePoint_);
  pFiler->wrVector2d(direction_);
  for (double v : {params_.facetWidth, params_.middleRun, params_.endRun, params_.length, params_.startHeight,
                   params_.middleHeight, params_.endHeight})
    pFiler->wrDouble(v);
  pFiler->wrInt32(params_.structureNumber);
  pFiler->wrDouble(params_.thickness);
  pFiler->wrInt32(params_.startSideAttribute);
  pFiler->wrInt32(params_.endSideAttribute);
  pFiler->wrInt32(params_.secondStructureNumber);
  pFiler->wrDouble(params_.secondThickness);
}

OdResult VhRoofCurvedObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult result = VhRoofBaseObj::dwgInFields(pFiler); result != eOk) return result;
  const OdInt16 version = pFiler->rdInt16();
  // A newer record is left to a proxy instead of being read with the wrong layout.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version < 1) return eOk;
  const OdGePoint2d base = pFiler->rdPoint2d();
  const OdGeVector2d dir = pFiler->rdVector2d();
  // Zeroed so that the second structure is 0 for a version 1 record, which does not hold it.
  vhCurvedRoofParams p{};
  for (double* v : {&p.facetWidth, &p.middleRun, &p.endRun, &p.length, &p.startHeight, &p.middleHeight,
                    &p.endHeight})
    *v = pFiler->rdDouble();
  p.structureNumber = pFiler->rdInt32();
  p.thickness = pFiler->rdDouble();
  p.startSideAttribute = pFiler->rdInt32();
  p.endSideAttribute = pFiler->rdInt32();
  if (version >= 2) {
    p.secondStructureNumber = pFiler->rdInt32();
    p.secondThickness = pFiler->rdDouble();
  }
  // A value beyond any number is a damaged record: the recovery leaves the roof out.
  if (!allUsableValues(base.x, base.y, dir.x, dir.y, p.facetWidth, p.middleRun, p.endRun, p.length, p.startHeight,
                       p.middleHeight, p.endHeight, p.thickness, p.secondThickness))
    return eInvalidInput;
  if (!buildSlopes(base, dir, p)) {
    // Kept as read, so that a save writes them back; the roof has no facet to show.
    clearSlopes();
    // The slopes are gone, so ranges left from before would point at nothing.
    startRange_ = SlopeRange{};
    endRange_ = SlopeRange{};
    basePoint_ = base;
    // Not normalised here, unlike in buildSlopes, so the filed numbers survive.
    direction_ = dir;
    params_ = p;
  }
  recordGraphicsModified();
  return eOk;
}

void VhRoofCurvedObj::copyFrom(const OdRxObject* pSource) {
  VhRoofBaseObj::copyFrom(pSource);
  if (const auto* other = dynamic_cast<const VhRoofCurvedObj*>(pSource)) {
    basePoint_ = other->basePoint_;
    direction_ = other->direction_;
    // Copied, not recounted: they fit the source's slopes, which are the base class's to copy.
    startRange_ = other->startRange_;
    endRange_ = other->endRange_;
    params_ = other->params_;
  }
}

// --- drawing

void VhRoofCurvedObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx,
                                 const OdGiTextStyle& style) const {
  double e = 0.0;
  bool own = false;
  if (!beginPlanDrawing(pVd, e, own)) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  // The false turns off the labels per slope; the sides are labelled below instead, one label for
  // a whole side.
  drawSlopes(geometry, traits, pCtx, style, viewportId, own, isSelected(), false, e);
  // Side labels appear on a selected roof only, and measuring their text needs the context.
  if (!isSelected() || !pCtx) return;
  SubEntityTraitsSaver saved(&traits);
  if (own)
    traits.setTrueColor(trueColourOf(structureColorForView(database(), params_.structureNumber, structureKind(),
                                                           viewportId, colourWordOf(effectiveColor()))));
  const OdArray<OdGePoint2d> footprint = getFootprint();
  const OdGeVector2d halfLength = extrusion() * (params_.length / 2.0);
  const auto label = [&](const OdString& text, const OdGePoint2d& side, double outwards) {
    OdGePoint3d lo, hi;
    pCtx->textExtentsBox(style, text.c_str(), text.getLength(), kTextExtentsWithPenups, lo, hi);
    // The box's width sets the distance from the side and its diagonal the circle's radius. A box
    // from (0, 0) to (3, 4) puts the centre 12 outside the side with a radius of 5.
    const double w = hi.x - lo.x;
    const double r = lo.distanceTo(hi);
    const OdGePoint2d c = side + halfLength + direction_ * (outwards * kLabelOffsetWidths * w);
    const OdGePoint3d centre(c.x, c.y, e);
    // Shifts the text's origin so that the middle of its box, not its corner, falls on the
    // circle's centre.
    const OdGePoint3d at(centre.x - (lo.x + hi.x) / 2.0, centre.y - (lo.y + hi.y) / 2.0, e);
    geometry.text(at, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, text.c_str(), static_cast<OdInt32>(text.getLength()),
                  false, &style);
    geometry.circle(centre, r, OdGeVector3d::kZAxis);
  };
  // A side of one facet only gets no label of its own when it comes first.
  if (startRange_.last > 0) label(OdString(u"1"), footprint[0], -1.0);
  // The end side's facets start at index 0, so a single one has last = 0 and gets no label, and an
  // empty range has last = -1. One end facet and two start facets give the ranges 0 to 0 and 1 to
  // 2: only the start side is labelled.
  if (endRange_.last > 0) label(OdString(u"2"), footprint[1], 1.0);
}

// --- grips and transformation

OdResult VhRoofCurvedObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  assertReadEnabled();
  const double z = levelElevation();
  const OdArray<OdGePoint2d> f = getFootprint();
  const auto at = [z](const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, z); };
  const auto mid = [](const OdGePoint2d& a, const OdGePoint2d& b) { return a + (b - a) * 0.5; };
  grips.append(makeEntityGrip(at(basePoint_), kWholeRoof, VhGripAppData::kWholeEntityKind));
  // The indices 0 to 3 are the cases of subMoveGripPointsAt: start gable, end eave, far gable,
  // start eave. Both places must change together.
  grips.append(makeEntityGrip(at(mid(f[0], f[1])), 0, VhGripAppData::kEdgeKind));
  grips.append(makeEntityGrip(at(mid(f[1], f[2])), 1, VhGripAppData::kEdgeKind));
  grips.append(makeEntityGrip(at(mid(f[3], f[2])), 2, VhGripAppData::kEdgeKind));
  grips.append(makeEntityGrip(at(mid(f[0], f[3])), 3, VhGripAppData::kEdgeKind));
  return eOk;
}

OdResult VhRoofCurvedObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset,
                                              int bitFlags) {
  if (const OdResult result = VhRoofBaseObj::subMoveGripPointsAt(grips, offset, bitFlags); result != eOk)
    return result;
  if (grips.empty()) return eOk;
  bool sideMoved = false;
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    sideMoved = sideMoved || (grip && grip->index != kWholeRoof);
  }
  // With no side grip among them, the base class's handling is the whole edit.
  if (!sideMoved) return eOk;
  CurvedRoofProfile profile;
  // Without a circle the side grips have nothing to follow.
  if (!curvedRoofProfile(params_, profile)) return eInvalidInput;
  const double r = profile.radius;
  const OdGeVector2d by(offset.x, offset.y);
  const OdGeVector2d p = extrusion();
  // Splits the plan offset into l along the extrusion and g along the direction; its height is
  // ignored. For direction (0, 1) the offset (3, 2) gives l = -3 and g = 2.
  const double l = by.dotProduct(p), g = by.dotProduct(direction_);
  // The edit works on copies: the roof keeps its description and facets unless the rebuild
  // gives facets.
  OdGePoint2d base = basePoint_;
  vhCurvedRoofParams par = params_;
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip || grip->index == kWholeRoof) continue;
    switch (grip->index) {
      case 0:  // the start gable side
        // Base point and length change by the same amount, so the far gable stays put: length 10
        // and l = 4 leave 6. A move that fails the test is skipped without an error, here and in
        // the other cases.
        if (l < par.length - kGripMargin) {
          base += p * l;
          par.length -= l;
        }
        break;
      case 1:  // the end eave
        // Keeps the end run above the margin and the new end point short of the circle's rim. With
        // radius 5, centre at 3 and both runs 3, g = 1 puts the end 4 past the centre and passes;
        // g = 2 makes it 5, over the limit of 4.9.
        if (par.endRun - kGripMargin > -g && r - kGripMargin > par.middleRun + par.endRun + g - profile.centre.x) {
          par.endRun += g;
          // The end point slides along the existing circle, so the arc keeps its shape and only
          // its extent changes.
          par.endHeight = upperHeight(profile, par.middleRun + par.endRun);
        }
        break;
      case 2:  // the far gable side
        if (par.length - kGripMargin > -l) par.length += l;
        break;
      case 3:  // the start eave
        if (g < par.middleRun - kGripMargin && r - kGripMargin > profile.centre.x - g) {
          par.middleRun -= g;
          // Moving the base by what the middle run loses keeps the middle and end points where
          // they were in plan.
          base += direction_ * g;
          // Must come before the centre is shifted: g is a position counted from the old start
          // point. With centre at 3, radius 5 and g = -1 the new start lies 3 above the centre's
          // height, and the centre's position becomes 4.
          par.startHeight = upperHeight(profile, g);
          profile.centre.x -= g;  // profile positions now start at the new start point
        }
        break;
      default:
        // Nothing of the description has been stored yet, so the changes of earlier grips in the
        // loop are dropped with the copies.
        return eInvalidInput;
    }
  }
  if (!buildSlopes(base, direction_, par)) {
    // A roof that has an object id cancels the running edit by exception; one without an id just
    // reports the failure. The description and facets are as they were before the rebuild in both
    // cases.
    if (!objectId().isNull()) throw OdEdCancel();
    return eInvalidInput;
  }
  recordGraphicsModified();
  return eOk;
}

OdResult VhRoofCurvedObj::subTransformBy(const OdGeMatrix3d& xform) {
  if (const OdResult result = VhRoofBaseObj::subTransformBy(xform); result != eOk) return result;
  basePoint_ = transformed2d(xform, basePoint_);
  // A vector takes no translation, so a plain move keeps the direction. The result is normalised
  // because runs and length are multiplied by it as distances.
  const OdGeVector3d d = xform * OdGeVector3d(direction_.x, direction_.y, 0.0);
  direction_ = unitDirection(OdGeVector2d(d.x, d.y));
  recordGraphicsModified();
  return eOk;
}
