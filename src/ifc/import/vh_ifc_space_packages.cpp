// The build-up under a space's floor and over its ceiling: each sub-face gets its slab's package
// turned as the space sees it, the slabs stacked behind it when the settings ask, and the
// coverings of the space and of the space across; the host gives the structure. The room made for
// the space takes it as its own floor (ceiling), or one part per sub-face with the split lines
// between them.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>

#include "engine/open_as.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "rooms/room_slab_part.h"
#include "rooms/vh_room_obj.h"

namespace {

using PackagePtr = VhIfcDataReader::PackagePtr;

// Pieces of a sampled sub-face edge shorter than this give the room no split line.
constexpr double kSplitLineShortest = 0.01;
constexpr double kSampleAngle = std::numbers::pi / 20.0;
// Added to the reach, so a face lying right at its end still counts as hit.
constexpr double kStackReachMargin = 0.005;
// Hits this close to the ray's start are dropped, among them a face the ray starts on.
constexpr double kHitNearest = 1e-6;
// Radians short of a half turn from which a hit counts as lying behind the ray's start.
constexpr double kBehindTolerance = 1e-4;
constexpr double kRoofSlabTolerance = 1e-4;
// Stands for no hit: the distance handed back when nothing is found, and the limit the first
// accepted hit has to come under.
constexpr double kFarthestHit = 99999.0;
// Gaps up to this width are passed on without an air layer, so small modelling gaps between
// stacked slabs do not become one.
constexpr double kAirLayerThinnest = 0.01;
constexpr double kCoveringTolerance = 0.001;
constexpr double kCoveringOverlap = 0.01;
constexpr double kCoveringAngle = 0.03490658503988659;  // 2 degrees
constexpr std::uint8_t kFloorKind = 2;
constexpr std::uint8_t kCeilingKind = 3;

// A missing package counts as no thickness, so slabs without layers can go through the same steps
// as the others.
double thicknessOf(const PackagePtr& package) { return package ? package->layerWidth() : 0.0; }

// The slab's GlobalId, "-" without one.
OdString guidOf(const VhIfcProductData& product) { return product.Guid(); }


}  // namespace

// The solid's faces crossed by the line: the nearest crossing ahead of `from` within `reach`
// (plus a margin), none behind it; false when there is none.
bool nearestFaceHit(const gp_Lin& line, const std::vector<TopoDS_Solid>& solids, double reach, double& distance) {
  // One minimum runs over the faces of all the solids, so the answer is where the line first meets
  // the body as a whole, not one hit per solid.
  double nearest = kFarthestHit;
  bool found = false;
  const gp_Pnt& from = line.Location();
  for (const TopoDS_Solid& solid : solids)
    for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
      gp_Pnt hit;
      if (!OCCUtilities::lineIntersectFace(line, TopoDS::Face(faces.Current()), hit, 0.001)) continue;
      const double d = from.Distance(hit);
      // This test has to come before the angle test: the vector from the start to a hit on the
      // start itself has no length, and asking for its angle raises an exception.
      if (d <= kHitNearest) continue;
      // The line runs both ways from its location, so hits behind it turn up too. Their vector
      // points against the line's direction, at an angle near pi, while hits ahead have an angle
      // near 0.
      if (gp_Vec(from, hit).Angle(gp_Vec(line.Direction())) >= std::numbers::pi - kBehindTolerance) continue;
      // With a reach of 0.7 a face at 0.704 is taken and one at 0.706 is not. A hit farther than
      // the nearest so far is passed over.
      if (d - reach > kStackReachMargin || d > nearest) continue;
      nearest = d;
      found = true;
    }
  distance = nearest;
  return found;
}


// Works on a clone, so the package of the slab or covering keeps its own layer order. The order is
// reversed when the extrusion runs within a quarter turn of a reference: straight down for
// direction sense 1, straight up otherwise. `keep` returns the clone as it is.
PackagePtr orientPackageLayers(const PackagePtr& package, const gp_Vec& direction, bool keep) {
  PackagePtr copy = clsVhIfcThermalPackageData::cloneThermalPackageData(package.get());
  // Fewer than two layers have no order to turn, and a zero vector cannot be made into a gp_Dir,
  // which raises an exception on it.
  if (keep || !copy || copy->layers.size() < 2 || direction.Magnitude() == 0.0) return copy;
  const gp_Dir reference = copy->directionSense == 1 ? gp_Dir(0, 0, -1) : gp_Dir(0, 0, 1);
  // The angle is signed about the X axis. With sense 1 and a slab extruded upwards the reference
  // points down, the angle is a half turn and the layers stay; extruded downwards the angle is 0
  // and they are reversed. At exactly a quarter turn they stay.
  const double angle = reference.AngleWithRef(gp_Dir(direction), gp::DX());
  if (angle > -std::numbers::pi / 2 && angle < std::numbers::pi / 2)
    return clsVhIfcThermalPackageData::reverseThermalPackageDataLayers(copy.get());
  return copy;
}

// Gives null for a missing slab. With `ignoreLayerSetDirection` set, the layers come back in their
// stored order whatever the extrusion.
PackagePtr VhIfcDataReader::orientedSlabPackage(const std::shared_ptr<VhIfcSlabData>& slab) {
  if (!slab) return nullptr;
  return orientPackageLayers(slab->thermalPackageData(), slab->ExtrusionDirection(), settings.ignoreLayerSetDirection != 0);
}

PackagePtr VhIfcDataReader::orientedCoveringPackage(const std::shared_ptr<VhIfcCoveringData>& covering) {
  if (!covering) return nullptr;
  return orientPackageLayers(covering->thermalPackageData(), covering->ExtrusionDirection(),
                             settings.ignoreLayerSetDirection != 0);
}

// Shoots a ray from the centroid of the sub-face, down for a floor and up for a ceiling, and adds
// the package of each slab it meets to the given one, nearest first. The slab must not be null.
// With stacking switched off the given package itself comes back, not a clone.
PackagePtr VhIfcDataReader::stackSlabPackages(const std::shared_ptr<VhIfcSlabData>& slab, const TopoDS_Face& face,
                                              const std::shared_ptr<VhIfcSpaceData>& /*space*/,
                                              const std::shared_ptr<VhIfcSpaceData>& /*adjacentSpace*/,
                                              const PackagePtr& package, bool lower) {
  if (!settings.compositeSlabPackages) return package;
  GProp_GProps properties;
  BRepGProp::SurfaceProperties(face, properties);
  const gp_Lin line(properties.CentreOfMass(), lower ? gp_Dir(0, 0, -1) : gp_Dir(0, 0, 1));
  // Distances count from the sub-face, so the slab's own width is added: an offset of 0.5 and a
  // width of 0.2 search up to 0.7.
  const double reach = settings.slabStackOffset + slab->geometricWidth();

  // The slabs of the storeys from the far end up to the slab's own storey, then the roof slabs
  // right behind it.
  std::vector<std::shared_ptr<VhIfcSlabData>> candidates;
  // Without a storey or its GlobalId this stays "-"; when no storey's guid equals it, the loop
  // below does not stop early and takes the slabs of all storeys.
  OdString ownStorey(u"-");
  if (const auto storey = slab->Storey())
    if (storey->m_GlobalId) ownStorey = VhIfcEngine::toOdString(storey->m_GlobalId->m_value);
  const std::size_t count = storeys.size();
  for (std::size_t k = 0; k < count; ++k) {
    // `storeys` is walked from its front for a floor and from its back for a ceiling, and the
    // slab's own storey is still included before the break.
    const auto& storey = storeys[lower ? k : count - 1 - k];
    candidates.insert(candidates.end(), storey->Slabs().begin(), storey->Slabs().end());
    if (storey->Guid() == ownStorey) break;
  }
  const Bnd_Box own = slab->BBox();
  if (OCCUtilities::isValid(own)) {
    double x0, y0, z0, x1, y1, z1;
    own.Get(x0, y0, z0, x1, y1, z1);
    for (const auto& roof : roofSlabs) {
      const Bnd_Box box = roof->BBox();
      if (!OCCUtilities::isValid(box)) continue;
      double a0, b0, c0, a1, b1, c1;
      box.Get(a0, b0, c0, a1, b1, c1);
      // Below a floor a roof slab has to end at or under the slab's bottom, above a ceiling it has
      // to start at or over its top, each within the tolerance.
      if (lower ? c1 <= z0 + kRoofSlabTolerance : c0 >= z1 - kRoofSlabTolerance) candidates.push_back(roof);
    }
  }

  std::vector<std::pair<double, std::shared_ptr<VhIfcSlabData>>> hits;
  const OdString ownGuid = guidOf(*slab);
  for (const auto& candidate : candidates) {
    // The slab's own storey is among the candidates, so the slab itself has to be left out by its
    // guid, or the ray would stack it on itself.
    if (!candidate || guidOf(*candidate) == ownGuid) continue;
    const VhIfcObjectSolidsList solids = VhIfcProductData::getProductsSolids(candidate->ProductShapeData(), false);
    if (solids.empty()) continue;
    double d = 0.0;
    if (nearestFaceHit(line, solids.front().second, reach, d)) hits.emplace_back(d, candidate);
  }
  // The stacking below measures each gap from the end of the slab before it, which works only in
  // order of distance. Equal distances keep the candidates' order.
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  PackagePtr result = clsVhIfcThermalPackageData::cloneThermalPackageData(package.get());
  // How far from the sub-face the stack reaches so far, starting with the slab itself.
  double height = slab->geometricWidth();
  for (const auto& [d, hit] : hits) {
    // With a width of 0.2 and a hit at 0.25 the gap is 0.05; if that slab is 0.15 wide, the stack
    // then reaches 0.4. A slab that starts inside the stack gives a negative difference, taken as
    // no gap.
    const double gap = std::max(0.0, d - height);
    // Once a gap is too wide the stack ends there, and the farther slabs are left out as well.
    if (gap > settings.maxSlabAirGap) break;
    const bool airLayer = gap < settings.maxSlabAirGap && gap > kAirLayerThinnest;
    result = clsVhIfcThermalPackageData::makeThermalPackageDataForCompositeStratigraphyHorizontal(
        result.get(), hit->thermalPackageData().get(), lower, airLayer, gap);
    height += gap + hit->geometricWidth();
  }
  return result;
}

// Looks for a covering on the given face and on its copy shifted down by the slab's width, one
// belonging to the space and one to the space across, and wraps the package between those found.
// `offset` is written only when the space's own covering gives a package; otherwise the caller's
// value stays.
PackagePtr VhIfcDataReader::addCoveringPackages(const std::shared_ptr<VhIfcSlabData>& slab, const TopoDS_Face& face,
                                                const std::shared_ptr<VhIfcSpaceData>& space,
                                                const std::shared_ptr<VhIfcSpaceData>& adjacentSpace,
                                                const PackagePtr& package, bool lower, double& offset) {
  gp_Trsf down;
  down.SetTranslation(gp_Vec(0, 0, -slab->geometricWidth()));
  // The slab's other side; a transform that gives no face raises the toolkit's type mismatch.
  const TopoDS_Face otherSide = TopoDS::Face(BRepBuilderAPI_Transform(face, down, Standard_False).Shape());
  auto coveringAt = [&](const TopoDS_Face& at, const std::shared_ptr<VhIfcSpaceData>& owner) -> PackagePtr {
    // The space across may be null, as it is for a sub-face no neighbour was found for; that side
    // then has no covering.
    if (!owner || owner->FloorCeilingCoverings().empty()) return nullptr;
    const auto covering = VhIfcCoveringData::getLinkedCoveringThermalPackage(
        at, owner->FloorCeilingCoverings(), kCoveringTolerance, kCoveringOverlap, kCoveringAngle);
    return covering ? orientedCoveringPackage(covering) : nullptr;
  };
  PackagePtr top, bottom;
  // The space's own covering sets the offset, positive for a floor and negative for a ceiling: a
  // thickness of 0.02 gives 0.02 or -0.02. The covering of the space across adds layers but leaves
  // the offset alone.
  if (lower) {
    top = coveringAt(face, space);
    if (top) offset = thicknessOf(top);
    bottom = coveringAt(otherSide, adjacentSpace);
  } else {
    top = coveringAt(face, adjacentSpace);
    bottom = coveringAt(otherSide, space);
    if (bottom) offset = -thicknessOf(bottom);
  }
  if (!top && !bottom) return clsVhIfcThermalPackageData::cloneThermalPackageData(package.get());
  return clsVhIfcThermalPackageData::makeThermalPackageDataWithCovering(top.get(), package.get(), bottom.get());
}

// Needs the sub-faces and their inner edges already in the footprints, and the room object already
// made for the space; when the room cannot be opened for writing, nothing is done.
void VhIfcDataReader::applySpaceThermalPackages(const std::shared_ptr<VhIfcSpaceData>& space, bool lower) {
  VhRoomObjPtr room = openAsOrNull<VhRoomObj>(space->objectId(), OdDb::kForWrite);
  if (room.isNull()) return;

  // The defaults are what a sub-face without a slab hands to the room: structure 0, no thickness,
  // the name "-" and no offset.
  struct Values {
    std::int32_t structure = 0;
    double thickness = 0.0;
    OdString name = OdString(u"-");
    double offset = 0.0;
  };
  auto valuesOf = [&](const VhIfcSpaceSlabSubFace& sub) {
    Values values;
    if (!sub.slab) return values;
    // The order matters: the layers are turned before other slabs are stacked on them, the
    // coverings go on the finished stack, and only the complete package is looked up or added.
    PackagePtr package = orientedSlabPackage(sub.slab);
    if (settings.compositeSlabPackages)
      package = stackSlabPackages(sub.slab, sub.face, sub.space, sub.adjacentSpace, package, lower);
    package = addCoveringPackages(sub.slab, sub.face, sub.space, sub.adjacentSpace, package, lower, values.offset);
    package = findOrAddThermalPackage(package);
    // Structure and thickness both come from the package the lookup returned, so they describe the
    // same build-up.
    values.structure = resolveThermalStructId(lower ? kFloorKind : kCeilingKind, sub.space.get(),
                                              sub.adjacentSpace.get(), package);
    values.name = guidOf(*sub.slab);
    values.thickness = thicknessOf(package);
    return values;
  };

  for (const auto& footprint : space->FootPrints()) {
    const auto& subFaces = lower ? footprint->floorSubFaces : footprint->ceilingSubFaces;
    const auto& edges = lower ? footprint->floorSubFaceEdges : footprint->ceilingSubFaceEdges;
    // Inner edges mean that the side is divided: the room then gets split lines and one part per
    // sub-face instead of a single set of values.
    if (!edges.empty()) {
      for (const TopoDS_Edge& edge : edges) {
        // Curved edges reach the room as chains of straight segments between the sampled points.
        const std::vector<gp_XYZ> points = OCCUtilities::getEdgePoints(edge, edge.Orientation() == TopAbs_REVERSED,
                                                                       false, -1.0, kSampleAngle);
        for (std::size_t i = 1; i < points.size(); ++i) {
          if ((points[i] - points[i - 1]).Modulus() < kSplitLineShortest) continue;
          const OdGeLineSeg2d line(OdGePoint2d(points[i - 1].X(), points[i - 1].Y()),
                                   OdGePoint2d(points[i].X(), points[i].Y()));
          if (lower) room->addFloorSplitLine(line);
          else room->addCeilingSplitLine(line);
        }
      }
      for (const auto& sub : subFaces) {
        gp_Pnt inside;
        // A part is tied to its area by a point inside it, so a sub-face that yields no such point
        // gets no part.
        if (!OCCUtilities::getPointInsideFace(sub->face, inside)) continue;
        const Values values = valuesOf(*sub);
        RoomSlabPart part(room->objectId(), lower);
        part.labelPoint = OdGePoint2d(inside.X(), inside.Y());
        part.fromLevel = false;
        part.structureKey = values.structure;
        part.thickness = values.thickness;
        part.structureName = values.name;
        part.heightOffset = values.offset;
        room->appendPart(lower, part);
      }
    } else if (!subFaces.empty()) {
      // Without inner edges there is nothing to split, and the first sub-face's values stand for
      // the whole floor or ceiling.
      const Values values = valuesOf(*subFaces.front());
      if (lower) {
        room->setFloorFromLevel(false);
        room->setFloorStructureKey(values.structure);
        room->setFloorStructureName(values.name);
        room->setFloorThickness(values.thickness);
        room->setFloorOffset(values.offset);
      } else {
        room->setCeilingFromLevel(false);
        room->setCeilingStructureKey(values.structure);
        room->setCeilingStructureName(values.name);
        room->setCeilingThickness(values.thickness);
        room->setCeilingOffset(values.offset);
      }
    }
  }
}
