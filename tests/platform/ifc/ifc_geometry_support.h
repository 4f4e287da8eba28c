#pragma once
// Measuring converted shapes in the IFC reader's tests.

#include <memory>
#include <string>
#include <vector>

#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>

#include "ifc/VhIfcEngine.h"
#include "ifc/VhIfcGeometry.h"

class IfcProduct;

namespace ifctest {

// The solids of the shape data's "Body" representations; with `children` those of the
// aggregated products as well, recursively.
std::vector<TopoDS_Shape> bodySolids(const VhIfcEngine::OCC_ProductShapeData& data, bool children);
double volumeOf(const TopoDS_Shape& shape);
Bnd_Box boxOf(const std::vector<TopoDS_Shape>& shapes);
// The first product whose Name is `name`.
std::shared_ptr<IfcProduct> productNamed(const VhIfcEngine::BuildingModel& model, const std::string& name);

}  // namespace ifctest
