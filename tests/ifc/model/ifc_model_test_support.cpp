/*
 * Builds small OpenCASCADE shapes, wraps them in the engine's representation and product data, and
 * measures shapes for the IFC model tests. Solids, wires and edges go into a representation,
 * representations into product data, and that into the model object under test. The slab and space
 * builders skip the shapes and set just the box or the category a test needs.
 */
#include "ifc_model_test_support.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS.hxx>

#include <ifcpp/IFC4/include/IfcSpace.h>

#include "ifc/model/vh_ifc_storey_data.h"

namespace ifcmodeltest {

TopoDS_Solid box(const gp_Pnt& corner, double dx, double dy, double dz) {
  return BRepPrimAPI_MakeBox(corner, dx, dy, dz).Solid();
}

TopoDS_Wire polyline(const std::vector<gp_Pnt>& points) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : points) polygon.Add(p);
  return polygon.Wire();
}

TopoDS_Solid prism(const std::vector<gp_Pnt>& outline, double height) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const gp_Pnt& p : outline) polygon.Add(p);
  // Adds the edge back to the first point, so the outline is given without repeating it.
  polygon.Close();
  // With true a face is made only if the outline is planar.
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
  return TopoDS::Solid(BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, height)).Shape());
}

TopoDS_Edge segment(const gp_Pnt& a, const gp_Pnt& b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); }

Rep rep(const std::wstring& identifier, std::vector<TopoDS_Shape> bodies, const std::wstring& type,
        std::vector<TopoDS_Wire> curves) {
  auto item = std::make_shared<VhIfcEngine::OCC_ItemData>();
  item->bodies = std::move(bodies);
  item->curves = std::move(curves);
  auto r = std::make_shared<VhIfcEngine::OCC_RepresentationData>();
  r->identifier = identifier;
  r->type = type;
  r->items.push_back(item);
  return r;
}

ShapeData shapeData(std::vector<Rep> reps, std::vector<ShapeData> children,
                    const std::shared_ptr<IfcObjectDefinition>& object) {
  auto data = std::make_shared<VhIfcEngine::OCC_ProductShapeData>();
  data->representations = std::move(reps);
  data->children = std::move(children);
  data->object = object;
  return data;
}

double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

double areaOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

// Moves the first vertex to the origin before measuring, since far away the integration loses
// digits. A shape without vertices has area 0.
double localAreaOf(const TopoDS_Shape& shape) {
  TopExp_Explorer vertex(shape, TopAbs_VERTEX);
  if (!vertex.More()) return 0.0;
  gp_Trsf move;
  move.SetTranslation(BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())), gp_Pnt(0, 0, 0));
  // The copy rewrites the coordinates themselves; otherwise the move would be kept as a location
  // on the old geometry.
  return areaOf(BRepBuilderAPI_Transform(shape, move, true).Shape());
}

int faceCount(const TopoDS_Shape& shape) {
  int n = 0;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) ++n;
  return n;
}

double zOf(const TopoDS_Shape& shape) {
  Bnd_Box b;
  // Without triangulation the box comes from the geometry, whether or not the shape was meshed.
  BRepBndLib::Add(shape, b, false);
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  return 0.5 * (z0 + z1);
}

std::shared_ptr<VhIfcSlabData> slabBetween(double z0, double z1) {
  auto data = std::make_shared<VhIfcSlabData>(nullptr, nullptr, nullptr, VhIfcBuildingElementData::Openings_t{});
  Bnd_Box box;
  // Wide enough in plan to cover the tests' offsets, so z alone decides.
  box.Update(-1e8, -1e8, z0, 1e8, 1e8, z1);
  data->SetBBox(box);
  return data;
}

// The new handle has its own count and a deleter that owns the original pointer. The record is
// cleared first, while the space still lives, then the space is let go.
std::shared_ptr<VhIfcSpaceData> releasingItsRecord(std::shared_ptr<VhIfcSpaceData> space) {
  VhIfcSpaceData* held = space.get();
  return std::shared_ptr<VhIfcSpaceData>(held, [space](VhIfcSpaceData* s) mutable {
    s->SetVhSpaceData(nullptr);
    space.reset();
  });
}

std::shared_ptr<VhIfcSpaceData> spaceOfCategory(int entityId, std::uint8_t category) {
  auto product = std::make_shared<IfcSpace>();
  product->m_entity_id = entityId;
  auto made = std::make_shared<VhIfcSpaceData>(product, nullptr, OdString(u"S"));
  auto record = std::make_shared<clsVhSpaceData>(made);
  record->type = category;
  made->SetVhSpaceData(record);
  return made;
}

}  // namespace ifcmodeltest
