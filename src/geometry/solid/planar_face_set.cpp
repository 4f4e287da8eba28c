// PlanarFaceSet and the conversions of its faces to holed polygons.

#include "geometry/solid/planar_face_set.h"

#include "geometry/planar/vh_geometric.h"
#include "geometry/solid/occ_utilities.h"
#include "od/ge/OdGeTol.h"

namespace {

// Fewer points enclose no area. The 3D constructor relies on this check before it reads the first
// point of the loop.
constexpr std::size_t kMinLoopPoints = 3;

// Regions and operands both become faces through this one call, so the same edge and gap limits
// apply to the two sides of a cut.
template <class Polygon>
TopoDS_Face faceOf(const Polygon& region) {
  return OCCUtilities::getFaceOf(region, PlanarFaceSet::kMinEdgeLength, PlanarFaceSet::kGapTolerance);
}

// Keeps a null face out of the set, so that an empty `faces_` means there is no region; the
// subtracting methods test for exactly that.
std::vector<TopoDS_Face> soleFaceOf(const TopoDS_Face& face) {
  if (face.IsNull()) return {};
  return {face};
}

}  // namespace

// `plane_` keeps its default here, and toHoledPolygons3d later projects on it.
PlanarFaceSet::PlanarFaceSet(const WallEdgeLoops& loops, const bool& keepResult)
    : faces_(soleFaceOf(faceOf(loops))), keepResult_(keepResult) {}

PlanarFaceSet::PlanarFaceSet(const HoledPolygon<OdGePoint2d>& polygon, const bool& keepResult)
    : faces_(soleFaceOf(faceOf(polygon))), keepResult_(keepResult) {}

PlanarFaceSet::PlanarFaceSet(const HoledPolygon<OdGePoint3d>& polygon, const bool& keepResult)
    : keepResult_(keepResult) {
  if (polygon.outer.size() < kMinLoopPoints) return;
  const OdGeVector3d normal = VhGeometric::getLoopNormal(polygon.outer);
  // Without a normal there is no plane to set. Returning here leaves the default plane and an
  // empty set.
  if (normal.isZeroLength()) return;
  plane_.set(polygon.outer.front(), normal);
  faces_ = soleFaceOf(faceOf(polygon));
}

// Every cut passes through here, and the caller must set `oneShot_` first, since it decides
// whether the pieces are stored. The pieces come back unfiltered: the area limit acts only on the
// polygons made from them, so a stored region can hold slivers that the caller's list left out.
std::vector<TopoDS_Face> PlanarFaceSet::cut(Cut kind, const TopoDS_Face& operand) {
  std::vector<TopoDS_Face> pieces;
  for (const TopoDS_Face& face : faces_) {
    // Nothing taken away leaves the face whole. Handing a null tool to the difference would
    // answer no face at all, and a stored cut would then wipe out the region because an
    // obstacle's outline could not be built.
    if (kind == Cut::kSubtract && operand.IsNull()) {
      pieces.push_back(face);
      continue;
    }
    const std::vector<TopoDS_Face> result =
        kind == Cut::kIntersect ? OCCUtilities::commonPlanarFaces(face, operand, kBooleanFuzzy)
                                : OCCUtilities::differencePlanarFaces(face, operand, kBooleanFuzzy);
    pieces.insert(pieces.end(), result.begin(), result.end());
  }
  // Stored only after the loop, because the loop is still reading `faces_`. Clearing the flag
  // limits a one-shot store to this cut.
  if (keepResult_ || oneShot_) {
    faces_ = pieces;
    oneShot_ = false;
  }
  return pieces;
}

// False means that no piece passed the area limit; the stored region may still hold smaller ones.
bool PlanarFaceSet::intersectWithEdgeLoops(const WallEdgeLoops& loops, std::vector<HoledPolygon<OdGePoint2d>>& out,
                                           const bool& oneShot) {
  oneShot_ = oneShot;
  out.clear();
  out = facesToHoledPolygons2d(cut(Cut::kIntersect, faceOf(loops)), kMinPieceArea);
  return !out.empty();
}

// `polygon` must not be an element of `out`, which is emptied before the polygon is read.
bool PlanarFaceSet::intersectWithHoledPolygon(const HoledPolygon<OdGePoint2d>& polygon,
                                              std::vector<HoledPolygon<OdGePoint2d>>& out, const bool& oneShot) {
  oneShot_ = oneShot;
  out.clear();
  out = facesToHoledPolygons2d(cut(Cut::kIntersect, faceOf(polygon)), kMinPieceArea);
  return !out.empty();
}

bool PlanarFaceSet::intersectWithFace(const TopoDS_Face& face, std::vector<HoledPolygon<OdGePoint2d>>& out,
                                      double minArea) {
  // Cleared so that a flag left from an earlier call cannot cause a store; `keepResult_` alone
  // decides.
  oneShot_ = false;
  out.clear();
  out = facesToHoledPolygons2d(cut(Cut::kIntersect, face), minArea);
  return !out.empty();
}

bool PlanarFaceSet::subtractHoledPolygon(const HoledPolygon<OdGePoint2d>& polygon,
                                         std::vector<HoledPolygon<OdGePoint2d>>& out, const bool& oneShot) {
  oneShot_ = oneShot;
  out.clear();
  // Leaves before cut, so `oneShot_` may stay set; each cutting method assigns it anew before it
  // calls cut.
  if (faces_.empty()) return false;
  out = facesToHoledPolygons2d(cut(Cut::kSubtract, faceOf(polygon)), kMinPieceArea);
  return !out.empty();
}

// The pieces cut returns are ignored, because the result is the updated region, read through
// faces() or toHoledPolygons3d.
void PlanarFaceSet::subtractHoledPolygon3d(const HoledPolygon<OdGePoint3d>& polygon) {
  oneShot_ = true;
  if (faces_.empty()) return;
  cut(Cut::kSubtract, faceOf(polygon));
}

// A null face changes nothing, since cut then keeps every face whole.
void PlanarFaceSet::subtractFace(const TopoDS_Face& face) {
  oneShot_ = true;
  if (faces_.empty()) return;
  cut(Cut::kSubtract, face);
}

bool PlanarFaceSet::hasFaceLargerThan(const double& minArea) const {
  for (const TopoDS_Face& face : faces_) {
    // An area equal to the limit does not count, and the negated form also skips an area that is
    // not a number.
    if (!(OCCUtilities::computeArea(face) > minArea)) continue;
    const TopoDS_Wire outer = OCCUtilities::outerWireOf(face);
    if (outer.IsNull()) continue;
    const OdArray<OdGePoint2d> points = OCCUtilities::getPolyline2dArrayOf(outer, OdGeContext::gTol);
    HoledPolygon<OdGePoint2d> polygon;
    polygon.setOuterLoop(std::vector<OdGePoint2d>(points.begin(), points.end()));
    // The polygon started empty, so a filled outer loop shows that setOuterLoop accepted the
    // points. One such face is enough.
    if (!polygon.outer.empty()) return true;
  }
  return false;
}

// Reads the stored region, so cuts that were not stored do not show.
std::vector<HoledPolygon<OdGePoint3d>> PlanarFaceSet::toHoledPolygons3d() const {
  return facesToHoledPolygons3d(faces_, plane_);
}

std::vector<HoledPolygon<OdGePoint2d>> facesToHoledPolygons2d(const std::vector<TopoDS_Face>& faces,
                                                              const double& minArea) {
  std::vector<HoledPolygon<OdGePoint2d>> polygons;
  for (const TopoDS_Face& face : faces) {
    HoledPolygon<OdGePoint2d> polygon = OCCUtilities::getHoledPolygonOf(face, minArea);
    if (!polygon.outer.empty()) polygons.push_back(std::move(polygon));
  }
  return polygons;
}

// Unlike the 2D conversion, this one has a fixed area limit, and it tests the point count of the
// outer loop rather than only whether it is empty.
std::vector<HoledPolygon<OdGePoint3d>> facesToHoledPolygons3d(const std::vector<TopoDS_Face>& faces,
                                                              const OdGePlane& plane) {
  std::vector<HoledPolygon<OdGePoint3d>> polygons;
  for (const TopoDS_Face& face : faces) {
    HoledPolygon<OdGePoint3d> polygon = OCCUtilities::getHoledPolygon3dOf(face, plane, PlanarFaceSet::kMinPieceArea);
    if (polygon.outer.size() >= kMinLoopPoints) polygons.push_back(std::move(polygon));
  }
  return polygons;
}

// Overlaps two faces without a set, at the fuzzy value the set's own cuts use.
std::vector<HoledPolygon<OdGePoint2d>> commonFacesAsHoledPolygons(const TopoDS_Face& a, const TopoDS_Face& b,
                                                                  double minArea) {
  const std::vector<TopoDS_Face> overlap = OCCUtilities::commonPlanarFaces(a, b, PlanarFaceSet::kBooleanFuzzy);
  if (overlap.empty()) return {};
  return facesToHoledPolygons2d(overlap, minArea);
}
