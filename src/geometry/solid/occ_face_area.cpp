// The exact and the mesh area of a face.

#include "geometry/solid/occ_face_area.h"

#include <cmath>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities_impl.h"

double computeAreaOfFace(const TopoDS_Shape& face) {
  if (face.IsNull()) {
    return 0.0;
  }
  double area = 0.0;
  occ_guard::run("computeAreaOfFace", [&] {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(face, properties, false, false);
    area = properties.Mass();
  });
  return area;
}

double computeMeshAreaOfShape(const TopoDS_Shape& face) {
  if (face.IsNull()) {
    return 0.0;
  }
  double sum = 0.0;
  occ_guard::run("computeArea", [&] {
    const TopoDS_Face meshed = occ_internal::meshedCopyOf(TopoDS::Face(face));
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(meshed, location);
    if (mesh.IsNull()) {
      return;
    }
    // Node coordinates are stored in the face's own frame; a location that scales changes areas.
    const gp_Trsf toModel = location.Transformation();
    for (int t = 1; t <= mesh->NbTriangles(); ++t) {
      int i = 0;
      int j = 0;
      int k = 0;
      mesh->Triangle(t).Get(i, j, k);
      const gp_Pnt p = mesh->Node(i).Transformed(toModel);
      const gp_Pnt q = mesh->Node(j).Transformed(toModel);
      const gp_Pnt r = mesh->Node(k).Transformed(toModel);
      const double a = p.Distance(q);
      const double b = q.Distance(r);
      const double c = r.Distance(p);
      const double s = (a + b + c) / 2.0;
      const double heron = s * (s - a) * (s - b) * (s - c);
      sum += heron > 0.0 ? std::sqrt(heron) : 0.0;
    }
  });
  return sum;
}

TopoDS_Face occ_internal::meshedCopyOf(const TopoDS_Face& face) {
  // The mesh goes onto a private copy: meshing the caller's face would write into topology that
  // other shapes, and other threads, may share.
  const TopoDS_Face copy = TopoDS::Face(BRepBuilderAPI_Copy(face, false, false).Shape());
  BRepMesh_IncrementalMesh(copy, kMeshLinearDeflection, false, kMeshAngularDeflection, false);
  return copy;
}
