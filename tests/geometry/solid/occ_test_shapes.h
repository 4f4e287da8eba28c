#pragma once
// Small shapes the toolkit's tests are built from: polygon wires, squares, boxes and their faces.

#include <initializer_list>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

namespace occ_test {

// A polygon through the points; closed back to the first one unless `closed` is false.
inline TopoDS_Wire polygon(std::initializer_list<gp_Pnt> points, bool closed = true) {
  BRepBuilderAPI_MakePolygon maker;
  for (const gp_Pnt& p : points) {
    maker.Add(p);
  }
  if (closed) {
    maker.Close();
  }
  return maker.Wire();
}

// An axis-aligned square in the plane z, counter-clockwise seen from +Z unless `clockwise`.
inline TopoDS_Wire square(double x, double y, double size, bool clockwise = false, double z = 0.0) {
  if (clockwise) {
    return polygon({{x, y, z}, {x, y + size, z}, {x + size, y + size, z}, {x + size, y, z}});
  }
  return polygon({{x, y, z}, {x + size, y, z}, {x + size, y + size, z}, {x, y + size, z}});
}

inline TopoDS_Solid box(double x, double y, double z, double dx, double dy, double dz) {
  return BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), dx, dy, dz).Solid();
}

inline std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    faces.push_back(TopoDS::Face(it.Current()));
  }
  return faces;
}

inline int countOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type) {
  int count = 0;
  for (TopExp_Explorer it(shape, type); it.More(); it.Next()) {
    ++count;
  }
  return count;
}

inline TopoDS_Edge segment(const gp_Pnt& a, const gp_Pnt& b) {
  return BRepBuilderAPI_MakeEdge(a, b).Edge();
}

}  // namespace occ_test
