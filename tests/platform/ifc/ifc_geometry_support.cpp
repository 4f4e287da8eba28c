/*
 * Reduces converted product shapes to what tests can measure: a product is found by name, its
 * converted data flattened into solids, and those summed up as volume or extent.
 */
#include "ifc_geometry_support.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProduct.h>

#include "ifc_test_support.h"

namespace ifctest {

std::vector<TopoDS_Shape> bodySolids(const VhIfcEngine::OCC_ProductShapeData& data, bool children) {
  std::vector<TopoDS_Shape> out;
  for (const auto& rep : data.representations) {
    // Curve representations such as "Axis" or "FootPrint" are passed over, so a roof with only a
    // footprint yields nothing of its own.
    if (!rep || rep->identifier != L"Body") continue;
    for (const auto& item : rep->items)
      for (const TopoDS_Shape& body : item->bodies)
        for (TopExp_Explorer e(body, TopAbs_SOLID); e.More(); e.Next()) out.push_back(e.Current());
  }
  if (children) {
    for (const auto& child : data.children) {
      if (!child) continue;
      auto more = bodySolids(*child, true);
      out.insert(out.end(), more.begin(), more.end());
    }
  }
  return out;
}

double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // Mass at the default density of one is the volume; an inside-out solid gives a negative one.
  return props.Mass();
}

Bnd_Box boxOf(const std::vector<TopoDS_Shape>& shapes) {
  Bnd_Box box;
  // Without triangulation or shape tolerance the box fits the exact geometry, not one widened by
  // tolerances.
  for (const TopoDS_Shape& s : shapes) BRepBndLib::AddOptimal(s, box, Standard_False, Standard_False);
  return box;
}

std::shared_ptr<IfcProduct> productNamed(const VhIfcEngine::BuildingModel& model, const std::string& name) {
  for (const auto& product : all<IfcProduct>(model))
    if (product->m_Name && utf8(VhIfcEngine::toOdString(product->m_Name)) == name) return product;
  return nullptr;
}

}  // namespace ifctest
