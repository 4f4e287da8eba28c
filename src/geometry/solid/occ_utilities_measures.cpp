// OCCUtilities: areas, triangles, volumes, point classification, normals and planes.

#include <numbers>

#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Plane.hxx>
#include <Geom_Surface.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include "geometry/solid/occ_face_area.h"
#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {

// Measures faces, wires and solids, places points against them and finds their normals and planes.
// The wire versions of area, triangles and point tests first build a face and hand it to the face
// version. The major normal comes from a search for the largest face by computeArea, followed by
// computeFaceNormal on the winner. Functions that return a bool and fill an output argument leave
// that argument alone when they return false.
OdGePoint3d toOdPoint(const gp_Pnt& p) { return OdGePoint3d(p.X(), p.Y(), p.Z()); }

// Shared by isPointInside and isPointOn for faces, which differ only in the states they accept.
TopAbs_State classify(const TopoDS_Face& face, const gp_Pnt& point, double tolerance) {
  BRepClass_FaceClassifier classifier;
  classifier.Perform(face, point, tolerance, false, kClassifierGapTol);
  return classifier.State();
}

// The largest face of the solid's shells by the area rule; a later face must be strictly larger.
void findLargestFace(const TopoDS_Solid& solid, TopoDS_Face& best, double& bestArea) {
  for (TopExp_Explorer shells(solid, TopAbs_SHELL); shells.More(); shells.Next()) {
    for (TopExp_Explorer faces(shells.Current(), TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face face = TopoDS::Face(faces.Current());
      const double area = OCCUtilities::computeArea(face);
      // The best face and its area are carried in and out, so one search can go on over several
      // solids. Starting from 0, a face without area is never picked, and the earliest of equal
      // faces wins.
      if (area > bestArea) {
        best = face;
        bestArea = area;
      }
    }
  }
}

// The angle between vectors runs from 0 to pi without sign, so both ends are tested: going
// straight on is near 0, folding back on itself is near pi. In both cases the cross product is too
// small to give a normal.
bool isStraightCorner(const gp_Vec& a, const gp_Vec& b) {
  const double angle = a.Angle(b);
  return angle <= kStraightCornerTol || angle >= std::numbers::pi - kStraightCornerTol;
}

}  // namespace

double OCCUtilities::computeArea(const TopoDS_Face& face) {
  const double area = computeAreaOfFace(face);
  // An area of exactly 0 is taken as no answer from the first method, and the mesh is measured
  // instead.
  return area == 0.0 ? computeMeshAreaOfShape(face) : area;
}

double OCCUtilities::computeArea(const TopoDS_Wire& wire) { return computeArea(buildFaceFrom(wire)); }

std::vector<Triangle3D> OCCUtilities::computeTriangles(const TopoDS_Face& face) {
  std::vector<Triangle3D> triangles;
  if (face.IsNull()) {
    return triangles;
  }
  occ_guard::run("computeTriangles", [&] {
    // Meshing a copy keeps the triangulation off the caller's face.
    const TopoDS_Face meshed = meshedCopyOf(face);
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(meshed, location);
    if (mesh.IsNull()) {
      return;
    }
    // Nodes are stored in the face's own frame and wound with its surface; a reversed face
    // turns the other way, so its triangles are wound back to face out of its oriented side.
    const gp_Trsf toModel = location.Transformation();
    const bool reversed = meshed.Orientation() == TopAbs_REVERSED;
    triangles.reserve(static_cast<std::size_t>(mesh->NbTriangles()));
    // Triangles and nodes of a triangulation are numbered from 1.
    for (int t = 1; t <= mesh->NbTriangles(); ++t) {
      int i = 0;
      int j = 0;
      int k = 0;
      mesh->Triangle(t).Get(i, j, k);
      if (reversed) {
        // Swapping two corners turns the winding: 1, 2, 3 becomes 1, 3, 2.
        std::swap(j, k);
      }
      triangles.emplace_back(toOdPoint(mesh->Node(i).Transformed(toModel)),
                             toOdPoint(mesh->Node(j).Transformed(toModel)),
                             toOdPoint(mesh->Node(k).Transformed(toModel)));
    }
  });
  return triangles;
}

std::vector<Triangle3D> OCCUtilities::computeTriangles(const TopoDS_Wire& wire) {
  return computeTriangles(buildFaceFrom(wire));
}

double OCCUtilities::computeVolume(const TopoDS_Solid& solid) {
  if (solid.IsNull()) {
    return 0.0;
  }
  double volume = 0.0;
  occ_guard::run("computeVolume", [&] {
    GProp_GProps properties;
    // With the last flag false the volume comes from the exact geometry, not from a mesh. The mass
    // at unit density is the volume, and it is signed: a solid whose faces point inwards gives a
    // negative value.
    BRepGProp::VolumeProperties(solid, properties, false, false, false);
    volume = properties.Mass();
  });
  return volume;
}

// Strictly inside: a point on the boundary within the tolerance gives false, unlike with
// isPointOn.
bool OCCUtilities::isPointInside(const TopoDS_Face& face, const gp_Pnt& point, double tolerance) {
  if (face.IsNull()) {
    return false;
  }
  bool inside = false;
  occ_guard::run("isPointInside", [&] { inside = classify(face, point, tolerance) == TopAbs_IN; });
  return inside;
}

bool OCCUtilities::isPointInside(const TopoDS_Wire& wire, const gp_Pnt& point, double tolerance) {
  if (wire.IsNull()) {
    return false;
  }
  return isPointInside(buildFaceFrom(wire), point, tolerance);
}

bool OCCUtilities::isPointOn(const TopoDS_Face& face, const gp_Pnt& point, double tolerance) {
  if (face.IsNull()) {
    return false;
  }
  bool on = false;
  occ_guard::run("isPointOn", [&] {
    const TopAbs_State state = classify(face, point, tolerance);
    on = state == TopAbs_IN || state == TopAbs_ON;
  });
  return on;
}

// Despite the name, the interior counts as well as the skin, so true means the point is not
// outside the solid.
bool OCCUtilities::isPointOn(const TopoDS_Solid& solid, const gp_Pnt& point, double tolerance) {
  if (solid.IsNull()) {
    return false;
  }
  bool on = false;
  occ_guard::run("isPointOn", [&] {
    BRepClass3d_SolidClassifier classifier(solid);
    classifier.Perform(point, tolerance);
    on = classifier.State() == TopAbs_IN || classifier.State() == TopAbs_ON;
  });
  return on;
}

bool OCCUtilities::computeFaceNormal(const TopoDS_Face& face, gp_Dir& normal) {
  if (face.IsNull()) {
    return false;
  }
  bool found = false;
  occ_guard::run("computeFaceNormal", [&] {
    double umin = 0.0;
    double umax = 0.0;
    double vmin = 0.0;
    double vmax = 0.0;
    BRepTools::UVBounds(face, umin, umax, vmin, vmax);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    // The normal is taken at the lowest corner of the face's parameter range. On a plane any place
    // would do; on a curved face this is the normal at that one spot.
    GeomLProp_SLProps properties(surface, umin, vmin, 1, kNormalResolution);
    gp_Dir direction = properties.Normal();  // raises where the normal is undefined
    // The surface knows nothing of the face's orientation, so a reversed face needs its normal
    // turned to point out of its oriented side.
    if (face.Orientation() == TopAbs_REVERSED) {
      direction.Reverse();
    }
    normal = direction;
    found = true;
  });
  return found;
}

// A null solid, or one without a face of positive area, leaves the best face null, and
// computeFaceNormal then answers false.
bool OCCUtilities::computeMajorFaceNormal(const TopoDS_Solid& solid, gp_Dir& normal) {
  TopoDS_Face best;
  double bestArea = 0.0;
  if (!solid.IsNull()) {
    findLargestFace(solid, best, bestArea);
  }
  return computeFaceNormal(best, normal);
}

// One winner over all the solids together, not one for each.
bool OCCUtilities::computeMajorFaceNormal(const std::vector<TopoDS_Solid>& solids, gp_Dir& normal) {
  TopoDS_Face best;
  double bestArea = 0.0;
  for (const TopoDS_Solid& solid : solids) {
    if (!solid.IsNull()) {
      findLargestFace(solid, best, bestArea);
    }
  }
  return computeFaceNormal(best, normal);
}

bool OCCUtilities::computeNormalDirectionOf(const TopoDS_Wire& wire, gp_Dir& normal) {
  const std::vector<gp_XYZ> points = getPolylineOf(wire);
  if (points.size() < 3) {
    return false;
  }
  // For points (0,0), (1,0), (2,0), (2,1) the first two steps are in line, so A grows to (2,0) and
  // B becomes (0,1); that corner gives the normal +Z.
  gp_Vec a(points[1] - points[0]);
  gp_Vec b(points[2] - points[1]);
  std::size_t i = 2;
  // Straight runs are gathered into A until the first real corner; the closing segment back to
  // the first point is never used.
  while (isStraightCorner(a, b) && i + 1 < points.size()) {
    a += b;
    b = gp_Vec(points[i + 1] - points[i]);
    ++i;
  }
  // The loop also stops when the points run out, so the corner is tested again; points all in one
  // line have no normal.
  if (isStraightCorner(a, b)) {
    return false;
  }
  // The sign follows the turn at this corner: in the XY plane a left turn gives +Z, a right turn
  // -Z.
  normal = gp_Dir(a.Crossed(b));
  return true;
}

bool OCCUtilities::computeFacePlane(const TopoDS_Face& face, gp_Pln& plane) {
  if (face.IsNull()) {
    return false;
  }
  // Only a surface stored as a plane passes; a flat face held as another kind of surface, such as
  // a spline, gives false.
  const Handle(Geom_Plane) surface = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(face));
  if (surface.IsNull()) {
    return false;
  }
  // This is the plane of the surface, so its normal is not turned for a reversed face;
  // computeFaceNormal does that.
  plane = surface->Pln();
  return true;
}
