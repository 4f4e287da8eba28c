/*
 * Reduces the solids of a roof to slope records by finding the two large faces of each plate.
 * computeRoofSlopeData fetches the solids object by object and hands them to collectRoofFacePairs,
 * which filters the faces by area, planarity and tilt and groups those that are parallel and
 * overlap in plan. selectRoofFacePair then picks the two planes farthest apart in each group, and
 * the lower face of that pair supplies the outline and normal of the slope. The `grouped` flag of
 * a candidate ties the grouping together: once set, the face belongs to no later group.
 */
#include "ifc/convert/vh_ifc_roof_slopes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/planar_overlap.h"
#include "geometry/solid/occ_face_area.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_product_data.h"
#include "roofs/roof_slope_construction.h"

namespace {

constexpr double kAreaShareOfMean = 0.25;
// The Z of a unit normal is the cosine of the face's tilt, so 0.1 drops faces steeper than about
// 84 degrees, such as the rims of a plate.
constexpr double kMinNormalZ = 0.1;
constexpr double kParallelAngle = 0.1;
constexpr double kOverlapFuzzy = 0.001;
// The plan polygons' answer before the boolean: apart when they stay apart grown by the band or
// share no area shrunk by the touch band (a quarter of the boolean's fuzzy value), overlapping
// when they still share area shrunk by four touch bands.
constexpr double kOverlapBand = 0.05;
// This comes to 0.00025, and four such bands give the fuzzy value of 0.001 again.
constexpr double kTouchBand = kOverlapFuzzy / 4.0;
constexpr double kMinCommonArea = 1e-6;
constexpr double kMinPairDistance = 1e-6;

bool isClosedWire(const TopoDS_Wire& wire) { return !wire.IsNull() && BRep_Tool::IsClosed(wire); }

bool parallel(const gp_Dir& a, const gp_Dir& b) {
  const double angle = a.Angle(b);
  return angle <= kParallelAngle || M_PI - angle <= kParallelAngle;
}

}  // namespace

double lowestVertexZ(const TopoDS_Shape& shape) {
  double lowest = std::numeric_limits<double>::max();
  for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next())
    lowest = std::min(lowest, BRep_Tool::Pnt(TopoDS::Vertex(it.Current())).Z());
  return lowest;
}

// Measures from the origin of one plane along its normal to the other plane. For level planes at
// 3.0 and 3.2 with opposite normals, t is -0.2 / -1 = 0.2. Planes at right angles are skipped, as
// the division would have no usable denominator. The best distance starts at 0, so faces in one
// plane leave the empty pair with its distance of -1. The entries must not be null.
IfcRoofFacePair selectRoofFacePair(const std::vector<std::shared_ptr<faceDataStr>>& faces) {
  IfcRoofFacePair best;
  double bestDistance = 0.0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const gp_Pnt origin = faces[i]->plane.Location();
    const gp_Dir along = faces[i]->plane.Axis().Direction();
    for (std::size_t j = i + 1; j < faces.size(); ++j) {
      const gp_Dir normal = faces[j]->plane.Axis().Direction();
      const double denominator = along.Dot(normal);
      if (std::abs(denominator) < 1e-12) continue;
      const double t = gp_Vec(origin, faces[j]->plane.Location()).Dot(gp_Vec(normal)) / denominator;
      const double distance = std::abs(t);
      if (distance > bestDistance) {
        bestDistance = distance;
        best = IfcRoofFacePair{faces[i], faces[j], distance};
      }
    }
  }
  return best;
}

// The outline as a plan polygon when every edge is straight; none otherwise (a polygon through
// the corners of an arc is no bound of it).
std::optional<HoledPolygon<OdGePoint2d>> straightOutline(const TopoDS_Wire& wire) {
  for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
    // Flattened outlines come as splines of one span and degree one: straight too.
    const BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    const bool straight = curve.GetType() == GeomAbs_Line ||
                          (curve.GetType() == GeomAbs_BSplineCurve && curve.Degree() == 1 && curve.NbPoles() == 2);
    if (!straight) return std::nullopt;
  }
  HoledPolygon<OdGePoint2d> polygon;
  polygon.setOuterLoop(OCCUtilities::getPolyline2dOf(wire, OdGeContext::gTol));
  if (polygon.outer.size() < 3) return std::nullopt;
  return polygon;
}

std::vector<IfcRoofFacePair> collectRoofFacePairs(const std::vector<TopoDS_Solid>& solids) {
  std::vector<std::pair<TopoDS_Face, double>> faces;
  for (const TopoDS_Solid& solid : solids)
    for (TopExp_Explorer shells(solid, TopAbs_SHELL); shells.More(); shells.Next())
      for (TopExp_Explorer it(shells.Current(), TopAbs_FACE); it.More(); it.Next()) {
        const TopoDS_Face face = TopoDS::Face(it.Current());
        double area = computeAreaOfFace(face);
        // The mesh area stands in when the first measure gives exactly zero, so that the face does
        // not fall below the threshold for that reason alone.
        if (area == 0.0) area = computeMeshAreaOfShape(face);
        faces.emplace_back(face, area);
      }
  std::vector<IfcRoofFacePair> pairs;
  if (faces.size() < 2) return pairs;
  double sum = 0.0;
  for (const auto& [face, area] : faces) sum += area;
  // Two faces of 40 and four rims of 1 have a mean of 14 and a threshold of 3.5, so only the two
  // large faces go on. The mean runs over the faces of all the solids passed in, not solid by
  // solid.
  const double threshold = kAreaShareOfMean * sum / static_cast<double>(faces.size());

  std::vector<std::shared_ptr<faceDataStr>> candidates;
  for (const auto& [face, area] : faces) {
    if (area < threshold) continue;
    gp_Pln plane;
    if (!OCCUtilities::computeFacePlane(face, plane)) continue;
    if (std::abs(plane.Axis().Direction().Z()) < kMinNormalZ) continue;
    auto data = std::make_shared<faceDataStr>();
    data->plane = plane;
    data->area = area;
    data->outerWire = OCCUtilities::outerWireOf(face);
    if (!isClosedWire(data->outerWire)) continue;
    data->flatOuterWire = OCCUtilities::flattenZwire(data->outerWire);
    if (!isClosedWire(data->flatOuterWire)) continue;
    candidates.push_back(std::move(data));
  }

  // Most pairs of outlines lie plainly apart or plainly overlap, and their plan boxes or straight
  // outlines say so at a fraction of a face boolean's cost; the others are cut against each other,
  // each outline's face made once, when first needed.
  std::vector<Bnd_Box> flatBoxes(candidates.size());
  std::vector<std::optional<HoledPolygon<OdGePoint2d>>> flatPolygons(candidates.size());
  for (std::size_t j = 0; j < candidates.size(); ++j) {
    BRepBndLib::Add(candidates[j]->flatOuterWire, flatBoxes[j], false);
    // The margin equals the fuzzy value of the boolean, so the box test does not rule out outlines
    // that the boolean would still bring together.
    flatBoxes[j].Enlarge(kOverlapFuzzy);
    flatPolygons[j] = straightOutline(candidates[j]->flatOuterWire);
  }
  std::vector<std::optional<TopoDS_Face>> flatFaces(candidates.size());
  const auto flatFace = [&](std::size_t j) -> const TopoDS_Face& {
    if (!flatFaces[j]) flatFaces[j] = OCCUtilities::buildFaceFrom(candidates[j]->flatOuterWire);
    return *flatFaces[j];
  };
  // Goes from the cheap test to the costly one. The polygon test needs both outlines straight, and
  // only its unsure answer, or a curved outline, leads to the boolean.
  const auto overlap = [&](std::size_t j, std::size_t l) {
    if (flatBoxes[j].IsOut(flatBoxes[l])) return false;
    if (flatPolygons[j] && flatPolygons[l]) {
      switch (classifyPlanarOverlap(*flatPolygons[j], *flatPolygons[l], kOverlapBand, kMinCommonArea, kTouchBand)) {
        case PlanarOverlap::kApart: return false;
        case PlanarOverlap::kOverlap: return true;
        case PlanarOverlap::kUnsure: break;
      }
    }
    return !OCCUtilities::commonPlanarClosedWires(flatFace(j), flatFace(l), kOverlapFuzzy).empty();
  };
  // Faces are compared with the first face of the group only, so one that overlaps just a later
  // member stays out and can start a group itself. Looking forward from j is enough, since every
  // earlier candidate is already grouped.
  for (std::size_t j = 0; j < candidates.size(); ++j) {
    if (candidates[j]->grouped) continue;
    candidates[j]->grouped = true;
    std::vector<std::shared_ptr<faceDataStr>> group{candidates[j]};
    const gp_Dir normal = candidates[j]->plane.Axis().Direction();
    for (std::size_t l = j + 1; l < candidates.size(); ++l) {
      if (candidates[l]->grouped || !parallel(normal, candidates[l]->plane.Axis().Direction())) continue;
      if (!overlap(j, l)) continue;
      candidates[l]->grouped = true;
      group.push_back(candidates[l]);
    }
    if (group.size() < 2) continue;
    IfcRoofFacePair pair = selectRoofFacePair(group);
    // A group gives at most one pair, and its other faces are dropped. The empty pair fails this
    // test too, its distance being -1.
    if (pair.distance > kMinPairDistance) pairs.push_back(std::move(pair));
  }
  return pairs;
}

IfcRoofSlopeGroups computeRoofSlopeData(const std::shared_ptr<VhIfcEngine::OCC_ProductShapeData>& shapeData) {
  IfcRoofSlopeGroups groups;
  const VhIfcObjectSolidsList entries =
      VhIfcProductData::getProductsSolids(shapeData, VhIfcProductData::kChildrenAlways, true);
  for (const auto& [object, solids] : entries) {
    IfcRoofSlopeGroup group{object, {}};
    for (const IfcRoofFacePair& pair : collectRoofFacePairs(solids)) {
      if (!pair.first || !pair.second) continue;
      const double a = lowestVertexZ(pair.first->outerWire);
      const double b = lowestVertexZ(pair.second->outerWire);
      // The face with the lower lowest vertex is the underside; on a tie the first one is taken.
      const faceDataStr& chosen = b >= a ? *pair.first : *pair.second;
      auto record = std::make_shared<IfcRoofSlopeData>();
      record->normal = chosen.plane.Axis().Direction();
      record->outerWire = chosen.outerWire;
      record->lowestZ = std::min(a, b);
      record->flatOuterWire = chosen.flatOuterWire;
      record->thickness = pair.distance;
      record->slope = makeRoofSlopeFromWire(record->outerWire);
      // A record whose wire gives no outline is dropped, and a group left without slopes is not
      // returned, so callers can count on at least one slope in each group.
      if (record->slope.hasOutline()) group.slopes.push_back(std::move(record));
    }
    if (!group.slopes.empty()) groups.push_back(std::move(group));
  }
  return groups;
}
