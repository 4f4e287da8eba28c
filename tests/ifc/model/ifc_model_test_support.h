#pragma once
// Converted shapes made by hand for the data model's tests: boxes and prisms as the reader would
// hand them over, wrapped in representations and shape data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include "ifc/VhIfcGeometry.h"

class IfcObjectDefinition;
class VhIfcSlabData;
class VhIfcSpaceData;

namespace ifcmodeltest {

using ShapeData = std::shared_ptr<VhIfcEngine::OCC_ProductShapeData>;
using Rep = std::shared_ptr<VhIfcEngine::OCC_RepresentationData>;

TopoDS_Solid box(const gp_Pnt& corner, double dx, double dy, double dz);
// A vertical prism over the closed outline (z = base), `height` high.
TopoDS_Solid prism(const std::vector<gp_Pnt>& outline, double height);
TopoDS_Edge segment(const gp_Pnt& a, const gp_Pnt& b);
TopoDS_Wire polyline(const std::vector<gp_Pnt>& points);

// One representation with one item holding the bodies and curves.
Rep rep(const std::wstring& identifier, std::vector<TopoDS_Shape> bodies, const std::wstring& type = L"SweptSolid",
        std::vector<TopoDS_Wire> curves = {});
ShapeData shapeData(std::vector<Rep> reps, std::vector<ShapeData> children = {},
                    const std::shared_ptr<IfcObjectDefinition>& object = nullptr);

double volumeOf(const TopoDS_Shape& shape);
double areaOf(const TopoDS_Shape& shape);
// The area measured with the shape moved next to the origin, so that drawing coordinates cost
// no digits.
double localAreaOf(const TopoDS_Shape& shape);
int faceCount(const TopoDS_Shape& shape);
// The middle of the shape's box in Z.
double zOf(const TopoDS_Shape& shape);
// A slab without shapes whose box runs from z0 to z1 (and far round in plan).
std::shared_ptr<VhIfcSlabData> slabBetween(double z0, double z1);

// A space and its host record hold each other, as in an import. The handle returned holds the
// space and, when its last copy goes, lets go of the record first, as the import does when it
// forgets its spaces.
std::shared_ptr<VhIfcSpaceData> releasingItsRecord(std::shared_ptr<VhIfcSpaceData> space);
// A space of an IfcSpace with the entity id and a host record of the category (the space holds
// the record, the record the space: let go with SetVhSpaceData(nullptr) or releasingItsRecord).
std::shared_ptr<VhIfcSpaceData> spaceOfCategory(int entityId, std::uint8_t category);

}  // namespace ifcmodeltest
