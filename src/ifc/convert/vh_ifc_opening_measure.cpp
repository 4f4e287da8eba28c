#include "ifc/convert/vh_ifc_opening_measure.h"

#include <algorithm>
#include <cmath>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include "geometry/solid/occ_face_area.h"
#include "geometry/solid/occ_utilities.h"
#include "od/ge/OdGeTol.h"

namespace {

constexpr double kRectangleAreaTolerance = 1e-4;
constexpr double kSquareTolerance = 0.01;
// Rounding between the box's corners and the section's points measured from the axis start.
constexpr double kAlongRounding = 1e-6;
// An axis rising by more than this (its unit vector's z) is not level.
constexpr double kLevelAxis = 1e-12;

}  // namespace

bool measureOpeningInWall(const gp_Pnt& axisStart, const gp_Dir& direction, const std::vector<TopoDS_Solid>& solids,
                          IfcOpeningMeasure& out) {
  const gp_Vec normal(-direction.Y(), direction.X(), direction.Z());
  if (normal.Magnitude() <= 0.0) return false;
  // Measured with the axis start at the origin: drawing coordinates are large, and a section
  // there loses the digits the opening needs.
  gp_Trsf toLocal;
  toLocal.SetTranslation(gp_Vec(axisStart.XYZ()).Reversed());
  std::vector<TopoDS_Solid> local;
  local.reserve(solids.size());
  for (const TopoDS_Solid& solid : solids) local.push_back(TopoDS::Solid(solid.Moved(TopLoc_Location(toLocal))));
  const std::vector<TopoDS_Face> sections =
      OCCUtilities::sectionSolidsByPlane(local, gp_Pln(gp_Pnt(0.0, 0.0, 0.0), gp_Dir(normal)));
  if (sections.empty()) return false;
  const TopoDS_Wire wire = OCCUtilities::outerWireOf(sections.front());
  if (wire.IsNull()) return false;
  const OdArray<OdGePoint3d> points = OCCUtilities::getPolylineArrayOf(wire, OdGeContext::gTol);
  if (points.isEmpty()) return false;
  const gp_XYZ d = direction.XYZ();
  const gp_XYZ z(0.0, 0.0, 1.0);
  const OdArray<OdGePoint2d> uv = OCCUtilities::getUVPolylineArrayOf(points, d, z);
  double umin = uv[0].x, umax = uv[0].x, vmin = uv[0].y, vmax = uv[0].y;
  for (const OdGePoint2d& p : uv) {
    umin = std::min(umin, p.x);
    umax = std::max(umax, p.x);
    vmin = std::min(vmin, p.y);
    vmax = std::max(vmax, p.y);
  }
  const double w = umax - umin;
  const double h = vmax - vmin;
  if (w <= 0.0 || h <= 0.0) return false;
  const TopoDS_Face face = OCCUtilities::buildFaceFrom(wire);
  double area = computeAreaOfFace(face);
  if (area == 0.0) area = computeMeshAreaOfShape(face);

  out.width = w;
  out.height = h;
  out.nonRectangular = std::abs(w * h - area) > kRectangleAreaTolerance;
  if (out.nonRectangular) {
    if (std::abs(h - w) < kSquareTolerance) {
      out.width = out.height = std::sqrt(area);
    } else {
      out.height = area / out.width;
    }
  }
  const gp_XYZ b(points[0].x, points[0].y, points[0].z);
  const gp_XYZ centre = b + d * ((umin + umax) / 2.0 - b.Dot(d)) + z * ((vmin + vmax) / 2.0 - b.Z());
  out.centre = gp_Pnt(centre + axisStart.XYZ());
  return true;
}

bool openingMiddleOutsideAlong(const gp_Pnt& axisStart, const gp_Dir& direction,
                               const std::vector<TopoDS_Solid>& solids, double low, double high) {
  // The middle lies on the section, and the section within the solids: along a level axis its
  // place is between the box's nearest and farthest corners.
  if (solids.empty() || std::abs(direction.Z()) > kLevelAxis) return false;
  Bnd_Box box;
  for (const TopoDS_Solid& solid : solids) BRepBndLib::Add(solid, box, false);
  if (box.IsVoid() || box.IsOpen()) return false;
  double x[2], y[2], z[2];
  box.Get(x[0], y[0], z[0], x[1], y[1], z[1]);
  double nearest = HUGE_VAL, farthest = -HUGE_VAL;
  for (const double cx : x)
    for (const double cy : y) {
      const double t = (cx - axisStart.X()) * direction.X() + (cy - axisStart.Y()) * direction.Y();
      nearest = std::min(nearest, t);
      farthest = std::max(farthest, t);
    }
  return farthest < low - kAlongRounding || nearest > high + kAlongRounding;
}
