// Thermal packages of building elements: one package per distinct build-up, shared by the
// elements that have it; layer sets completed from an element's parts or from its measured
// thickness; the slope data of roofs, computed once per roof.
#include <algorithm>
#include <cmath>
#include <limits>

#include <TopAbs_Orientation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <ifcpp/IFC4/include/IfcBuildingElementPart.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRoof.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"

namespace {

using LayerSet = VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialLayerSetData;
using HelperLayer = VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialLayerData;
using HelperMaterial = VhIfcHelperMaterialLayerSetFunctions::clsVhIfcMaterialData;

// In findOrAddThermalPackage these three go to IsEqualTo in this order. kSizeTolerance also
// decides in findOrAddDerivedPackage whether two widths or heights agree.
constexpr double kLayerTolerance = 1e-4;
constexpr double kSizeTolerance = 0.001;
constexpr double kUnusedTolerance = 1e-6;
// Faces within a degree of the element's normal bound its thickness.
constexpr double kParallelFaces = 0.017453292519943295;
// The sampling of a curved axis edge.
constexpr double kAxisStep = 0.5;
constexpr double kAxisParamStep = 0.15707963267948966;

// Null layers are skipped, so an empty set, or one of null entries, sums to 0.0.
double layerSum(const LayerSet& set) {
  double sum = 0.0;
  for (const auto& layer : set.layers)
    if (layer) sum += layer->thickness;
  return sum;
}

// Layers that are listed but all have thickness 0.0 count as no thickness. buildElementLayerSet
// then goes on to the parts and the measurement instead of returning them.
bool hasThickness(const LayerSet& set) { return !set.layers.empty() && layerSum(set) != 0.0; }

// Products accepted here are measured by their roof slopes in measureElementThickness, before its
// wall and slab cases are tried.
bool isRoofProduct(const std::shared_ptr<IfcProduct>& product) {
  return std::dynamic_pointer_cast<IfcRoof>(product) || VhIfcProductData::SlabUsedAsRoof(product);
}

// The element's normal: across its axis line, else the normal of its solids' largest face.
bool elementNormalDirection(const std::shared_ptr<OCC_ProductShapeData>& shape, gp_Dir& direction) {
  if (!shape) return false;
  for (const auto& rep : shape->representations) {
    if (!rep || rep->identifier != L"Axis") continue;
    for (const auto& item : rep->items) {
      if (!item) continue;
      for (const TopoDS_Wire& wire : item->curves)
        for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
          const TopoDS_Edge edge = TopoDS::Edge(it.Current());
          const std::vector<gp_XYZ> points = OCCUtilities::getEdgePoints(
              edge, edge.Orientation() == TopAbs_REVERSED, false, kAxisStep, kAxisParamStep);
          // An edge that gives fewer than two points has no direction, so the next edge is tried.
          if (points.size() < 2) continue;
          // A zero-length axis raises the geometry library's construction error.
          direction = gp_Dir(gp_XYZ(-(points[1].Y() - points[0].Y()), points[1].X() - points[0].X(), 0.0).Normalized());
          // The first usable edge decides, and of it only the first two points: a curved axis
          // gives the normal at its start. Points (0,0) and (4,0) give (0,4,0), normalized to
          // (0,1,0). The z component is always zero, so a normal found this way is horizontal.
          return true;
        }
    }
  }
  // Reached when no axis edge was usable. Only the first entry of the solids list counts, as in
  // measureElementThickness, so the normal and the thickness are taken from the same solids.
  const VhIfcObjectSolidsList own = VhIfcProductData::getProductsSolids(shape, VhIfcProductData::kChildrenNever, false);
  if (own.empty() || own.front().second.empty()) return false;
  return OCCUtilities::computeMajorFaceNormal(own.front().second, direction);
}

}  // namespace

// Callers must go on with the returned pointer, not the one they passed: when an equal package is
// stored already, the new one is not kept. The search runs in order of insertion and the first
// match wins. A null package is handed back and never stored.
VhIfcDataReader::PackagePtr VhIfcDataReader::findOrAddThermalPackage(PackagePtr package) {
  if (!package) return package;
  for (const PackagePtr& stored : thermalPackages)
    if (stored->IsEqualTo(package, settings.ignoreLayerSetDirection != 0, kLayerTolerance, kSizeTolerance,
                          kUnusedTolerance))
      return stored;
  thermalPackages.push_back(package);
  return package;
}

// Looks up in two steps, first by the exact key, then by name and size over all stored packages.
// As with findOrAddThermalPackage, the returned pointer may be another package than the one
// passed.
VhIfcDataReader::PackagePtr VhIfcDataReader::findOrAddDerivedPackage(PackagePtr package) {
  if (!package) return package;
  // The width is part of the key: a curtain wall's window of one height but another length is
  // another package.
  auto thousandths = [](double size) { return static_cast<std::int32_t>(std::lround(size * 1000.0)); };
  // Sizes are rounded to whole thousandths so that they can serve as a map key: widths of 1.2304
  // and 1.2296 both become 1230.
  const std::tuple<std::int32_t, std::int32_t, std::int32_t> key{package->id, thousandths(package->width),
                                                                 thousandths(package->height)};
  if (auto it = derivedPackages.find(key); it != derivedPackages.end()) return it->second;
  // The key alone would part packages that agree: another id gives another key, and widths of
  // 1.2304 and 1.2306 round to 1230 and 1231 although they differ by 0.0002 only. A match found
  // here is not stored under the new key, so the same key comes through this search again next
  // time.
  for (const auto& [storedKey, stored] : derivedPackages)
    if (stored->name == package->name && std::abs(stored->width - package->width) < kSizeTolerance &&
        std::abs(stored->height - package->height) < kSizeTolerance)
      return stored;
  derivedPackages.emplace(key, package);
  return package;
}

// The element's package is told by its layers: width and height are passed as 0.0.
// makeOpeningThermalPackage does the reverse and passes the real size with a layer set that is
// empty but not null.
VhIfcDataReader::PackagePtr VhIfcDataReader::makeElementThermalPackage(const std::shared_ptr<IfcProduct>& element,
                                                                       double lengthFactor) {
  const LayerSetPtr set = buildElementLayerSet(element, lengthFactor);
  return findOrAddThermalPackage(
      clsVhIfcThermalPackageData::RetrieveThermalPackageData(element, materialLayers, set, 0.0, 0.0, false));
}

VhIfcDataReader::PackagePtr VhIfcDataReader::makeOpeningThermalPackage(const std::shared_ptr<IfcProduct>& element,
                                                                       double width, double height,
                                                                       bool nonRectangular) {
  return findOrAddThermalPackage(clsVhIfcThermalPackageData::RetrieveThermalPackageData(
      element, materialLayers, std::make_shared<LayerSet>(), width, height, nonRectangular));
}

std::pair<std::shared_ptr<OCC_ProductShapeData>, VhIfcDataReader::PackagePtr>
VhIfcDataReader::makeCurtainWallThermalPackage(const std::shared_ptr<IfcProduct>& element, const OdString& prefix) {
  // The shape is returned even when no package could be made, so the caller has to check the two
  // halves of the pair separately.
  std::shared_ptr<OCC_ProductShapeData> shape = geometryConverter->getIfcObjectDefinitionShape(element, true);
  PackagePtr package = clsVhIfcThermalPackageData::makeThermalPackageData(element, 0.0, 0.0, false);
  if (package) {
    package->name = prefix + OdString(u" ") + package->name;
    package = findOrAddThermalPackage(package);
  }
  // The prefix was set before the lookup, so a newly stored package carries it. If an equal
  // package was stored earlier, that one is returned under its own name.
  return {shape, package};
}

// Tries three sources in turn and stops at the first that gives a thickness: the product's
// material layers, the layers of its parts, the measured solids. The result is never null, which
// the recursive call below relies on, but its thickness may still be zero.
VhIfcDataReader::LayerSetPtr VhIfcDataReader::buildElementLayerSet(const std::shared_ptr<IfcProduct>& element,
                                                                    double lengthFactor) {
  LayerSetPtr set = VhIfcHelperMaterialLayerSetFunctions::getProductMaterialLayerSet(
      element, lengthFactor, geometryConverter, componentQuantities, model ? &model->materialProperties() : nullptr);
  if (!set) set = std::make_shared<LayerSet>();
  if (hasThickness(*set)) return set;

  if (!element->m_IsDecomposedBy_inverse.empty()) {
    // Drops layers without thickness, so that they do not mix with those collected from the parts.
    set->reset();
    for (const auto& weak : element->m_IsDecomposedBy_inverse) {
      const auto relation = weak.lock();
      if (!relation) continue;
      for (const auto& object : relation->m_RelatedObjects) {
        auto part = std::dynamic_pointer_cast<IfcBuildingElementPart>(object);
        if (!part) continue;
        // A part goes through the same three sources, so a part that is itself decomposed is
        // resolved down to its own parts.
        const LayerSetPtr partSet = buildElementLayerSet(part, lengthFactor);
        // Only a part with a positive thickness contributes. One that has neither layers nor a
        // total adds nothing to the set.
        if (!partSet->layers.empty() && layerSum(*partSet) > 0.0) {
          set->layers.insert(set->layers.end(), partSet->layers.begin(), partSet->layers.end());
        } else if (partSet->totalThickness > 0.0) {
          // A part known only by its total becomes one layer, with the part's id standing for both
          // the layer and its material.
          auto layer = std::make_shared<HelperLayer>();
          layer->id = part->m_entity_id;
          layer->entityType = OdString(part->className());
          layer->thickness = partSet->totalThickness;
          layer->material = std::make_shared<HelperMaterial>();
          layer->material->id = part->m_entity_id;
          if (part->m_Name) layer->material->name = VhIfcEngine::toOdString(part->m_Name->m_value);
          set->layers.push_back(std::move(layer));
        }
      }
    }
    if (hasThickness(*set)) return set;
  }

  const double thickness = measureElementThickness(element, geometryConverter->getIfcObjectDefinitionShape(element, true));
  // A single layer can take the whole measured thickness: one material without thickness on a wall
  // measured at 0.24 becomes a layer of 0.24. Several layers give no hint how to divide it, so
  // they are dropped and only the total is kept. Layers gathered from parts never get here, since
  // their positive sum returned above.
  if (set->layers.size() == 1) {
    set->layers.front()->thickness = thickness;
  } else {
    set->reset();
    set->totalThickness = thickness;
  }
  return set;
}

// Returns 0.0 wherever nothing can be measured. A roof gives the thickest of its slopes, a wall is
// measured across its normal and a slab along the vertical; other products are not measured.
double VhIfcDataReader::measureElementThickness(const std::shared_ptr<IfcProduct>& element,
                                                const std::shared_ptr<OCC_ProductShapeData>& shape) {
  if (isRoofProduct(element)) {
    double thickest = 0.0;
    for (const IfcRoofSlopeGroup& group : roofSlopeGroupsOf(element->m_entity_id, shape))
      for (const auto& slope : group.slopes) thickest = std::max(thickest, slope->thickness);
    return thickest;
  }
  // The vertical serves for slabs; for a wall elementNormalDirection replaces it.
  gp_Dir normal(0.0, 0.0, 1.0);
  if (std::dynamic_pointer_cast<IfcWall>(element)) {
    if (!elementNormalDirection(shape, normal)) return 0.0;
  } else if (auto slab = std::dynamic_pointer_cast<IfcSlab>(element)) {
    if (!slab->m_PredefinedType || slab->m_PredefinedType->m_enum == IfcSlabTypeEnum::ENUM_ROOF) return 0.0;
  } else {
    return 0.0;
  }
  const VhIfcObjectSolidsList own = VhIfcProductData::getProductsSolids(shape, VhIfcProductData::kChildrenNever, false);
  if (own.empty()) return 0.0;
  double low = std::numeric_limits<double>::max();
  double high = -std::numeric_limits<double>::max();
  int planes = 0;
  for (const TopoDS_Solid& solid : own.front().second)
    for (TopExp_Explorer shells(solid, TopAbs_SHELL); shells.More(); shells.Next())
      for (TopExp_Explorer it(shells.Current(), TopAbs_FACE); it.More(); it.Next()) {
        gp_Pln plane;
        if (!OCCUtilities::computeFacePlane(TopoDS::Face(it.Current()), plane)) continue;
        // The two sides of a body face opposite ways, so angles near zero and near pi both pass,
        // and only faces square or oblique to the normal drop out.
        const double angle = plane.Axis().Direction().Angle(normal);
        if (angle > kParallelFaces && angle < M_PI - kParallelFaces) continue;
        // Where the line through the origin along the normal meets the plane through the face's
        // location square to the normal.
        const double t = gp_Vec(plane.Location().XYZ()).Dot(gp_Vec(normal));
        // For a horizontal slab with faces at z 2.8 and 3.0, t is 2.8 and 3.0 and the thickness
        // comes out as 0.2.
        low = std::min(low, t);
        high = std::max(high, t);
        ++planes;
      }
  // One plane has no distance to anything, and without any plane low and high still hold their
  // starting extremes. With more than two planes the outermost count: faces at 0, 0.05 and 0.24
  // give 0.24.
  return planes < 2 ? 0.0 : high - low;
}

// The lock is held while the slopes are computed, so a second thread asking for the same roof
// waits and then finds the cached entry. The cache goes by product id alone: the shape matters on
// the first call only.
IfcRoofSlopeGroups VhIfcDataReader::roofSlopeGroupsOf(int productId, const std::shared_ptr<OCC_ProductShapeData>& shape) {
  const std::lock_guard<std::recursive_mutex> guard(lock);
  auto it = roofSlopeCache.find(productId);
  if (it == roofSlopeCache.end()) it = roofSlopeCache.emplace(productId, computeRoofSlopeData(shape)).first;
  return it->second;
}
