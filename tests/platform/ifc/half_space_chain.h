#pragma once
// A hand-written model of one space whose body is a chain of clippings: the kind a vault or a
// faceted roof over a room gives, and the costliest kind to convert.

#include <array>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace ifctest {

// The chain's space: its plan, height and planes, for an independent measure of what is left.
inline constexpr double kChainPlan[][2] = {{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 8}, {0, 8}};  // metres
inline constexpr double kChainHeight = 5.0;
inline constexpr int kChainPlanes = 20;
// The k-th plane: through (5 + 5.5 cos a, 4 + 5.5 sin a, 3.5) with normal (cos a, sin a, 1.2),
// a = 2 pi k / 20; what lies on the normal's side is cut away.

// The model's header, units, project and the world placement #8 (#10 as a local placement).
inline std::string clippingModelHead(const char* file) {
  return std::string("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('") + file +
         "','2026-01-02',(''),(''),'','Hand','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
         "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n#2=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
         "#3=IFCUNITASSIGNMENT((#1,#2));\n#4=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#9),#3);\n"
         "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCDIRECTION((0.,0.,1.));\n#7=IFCDIRECTION((1.,0.,0.));\n"
         "#8=IFCAXIS2PLACEMENT3D(#5,$,$);\n#9=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#8,$);\n"
         "#10=IFCLOCALPLACEMENT($,#8);\n";
}

// The parts of a clipped space's model, each written as #next onwards (`next` moved past them):
// a polyline profile through `corners` ("x,y" in millimetres) extruded up by `height`; a
// clipping of `body` by the half space beyond a plane through `point` across `normal` (`x` along
// the plane), which becomes the body; the body's representation and the space `name`, closing
// the file.
inline int appendExtrusion(std::ostringstream& s, int& next, const std::vector<std::string>& corners,
                           const std::string& height) {
  std::string points;
  for (const std::string& corner : corners) {
    s << "#" << next << "=IFCCARTESIANPOINT((" << corner << "));\n";
    points += (points.empty() ? "#" : ",#") + std::to_string(next++);
  }
  s << "#" << next << "=IFCPOLYLINE((" << points << "," << points.substr(0, points.find(',')) << "));\n";
  const int line = next++;
  s << "#" << next << "=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#" << line << ");\n";
  const int profile = next++;
  s << "#" << next << "=IFCEXTRUDEDAREASOLID(#" << profile << ",#8,#6," << height << ");\n";
  return next++;
}

inline void appendClipping(std::ostringstream& s, int& next, int& body, const std::string& point,
                           const std::string& normal, const std::string& x) {
  s << "#" << next << "=IFCCARTESIANPOINT((" << point << "));\n"
    << "#" << next + 1 << "=IFCDIRECTION((" << normal << "));\n"
    << "#" << next + 2 << "=IFCDIRECTION((" << x << "));\n"
    << "#" << next + 3 << "=IFCAXIS2PLACEMENT3D(#" << next << ",#" << next + 1 << ",#" << next + 2 << ");\n"
    << "#" << next + 4 << "=IFCPLANE(#" << next + 3 << ");\n"
    << "#" << next + 5 << "=IFCHALFSPACESOLID(#" << next + 4 << ",.F.);\n"
    << "#" << next + 6 << "=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#" << body << ",#" << next + 5 << ");\n";
  body = next + 6;
  next += 7;
}

inline void appendSpace(std::ostringstream& s, int next, int body, const char* name) {
  s << "#" << next << "=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#" << body << "));\n"
    << "#" << next + 1 << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << next << "));\n"
    << "#" << next + 2 << "=IFCSPACE('1YvctVUKr0kugbFTf53O9L',$,'" << name << "',$,$,#10,#" << next + 1
    << ",$,.ELEMENT.,.INTERNAL.,$);\n";
  s << "ENDSEC;\nEND-ISO-10303-21;\n";
}

// A space over an L-shaped plan (10 x 8 m less a 4 x 4 m corner, 5 m high) clipped by a chain of
// 20 sloped half spaces round it, as a faceted vault: the body is not convex and the planes do
// not stand upright, so no clipping is cut in the plan.
inline std::string halfSpaceChainModel() {
  std::ostringstream s;
  s << clippingModelHead("chain.ifc");
  auto text = [](auto... parts) {
    std::ostringstream t;
    (t << ... << parts);
    return t.str();
  };
  int next = 20;
  std::vector<std::string> corners;
  for (const auto& p : kChainPlan) corners.push_back(text(1000 * p[0], ",", 1000 * p[1]));
  int body = appendExtrusion(s, next, corners, text(1000 * kChainHeight));
  constexpr double kPi = 3.14159265358979323846;
  for (int k = 0; k < kChainPlanes; ++k) {
    const double a = 2 * kPi * k / kChainPlanes, c = std::cos(a), d = std::sin(a);
    appendClipping(s, next, body, text(5000 + 5500 * c, ",", 4000 + 5500 * d, ",3500."),
                   text(c, ",", d, ",1.2"), text(-d, ",", c, ",0."));
  }
  appendSpace(s, next, body, "Vault");
  return s.str();
}

// A clipping's plane: a point on it and its normal, which points to the side cut away (metres).
struct ClipPlane {
  double px, py, pz, nx, ny, nz;
};

// A space named "Clipped" over `plan` (corners in metres, anticlockwise) from z = 0 to `height`,
// clipped by `planes` one inside the other (the first innermost); the plan and the planes' points
// shifted by (dx, dy).
inline std::string clippedSpaceModel(const std::vector<std::array<double, 2>>& plan, double height,
                                     const std::vector<ClipPlane>& planes, double dx, double dy) {
  std::ostringstream s;
  s << clippingModelHead("clipped.ifc");
  auto real = [](double v) {
    std::ostringstream r;
    r << std::setprecision(17) << v;
    std::string text = r.str();
    if (text.find_first_of(".eE") == std::string::npos) text += ".";
    return text;
  };
  int next = 20;
  std::vector<std::string> corners;
  for (const auto& p : plan) corners.push_back(real(1000 * (p[0] + dx)) + "," + real(1000 * (p[1] + dy)));
  int body = appendExtrusion(s, next, corners, real(1000 * height));
  for (const ClipPlane& c : planes) {
    // A reference direction across the normal.
    const double length = std::sqrt(c.nx * c.nx + c.ny * c.ny + c.nz * c.nz);
    const double ux = c.nx / length, uy = c.ny / length, uz = c.nz / length;
    const bool byX = std::abs(ux) < 0.9;
    const double ex = byX ? 1 : 0, ey = byX ? 0 : 1, along = byX ? ux : uy;
    const double rx = ex - along * ux, ry = ey - along * uy, rz = -along * uz;
    appendClipping(s, next, body,
                   real(1000 * (c.px + dx)) + "," + real(1000 * (c.py + dy)) + "," + real(1000 * c.pz),
                   real(c.nx) + "," + real(c.ny) + "," + real(c.nz), real(rx) + "," + real(ry) + "," + real(rz));
  }
  appendSpace(s, next, body, "Clipped");
  return s.str();
}

}  // namespace ifctest
