/*
 * Builds small plan scenes out of real wall, footprint and room-piece objects and turns the edge
 * records found round a piece into plain values that can be compared and printed. The plan's
 * offset is added when geometry is built and subtracted when an edge is read back, so one set of
 * expected coordinates serves at each offset. Walls made by a plan are registered in it and reach
 * the analysis through its footprint list, so they have to be added before that list is passed on.
 */
#include "wall_edge_test_support.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS_Vertex.hxx>

#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_thermal_package_data.h"

namespace walledgetest {

// Each wall lists its footprint and the footprint is constructed with that wall, a cycle of shared
// pointers that would keep both alive after the plan. Emptying the walls' lists breaks it.
Plan::~Plan() {
  for (const auto& wall : m_walls) wall->FootPrints().clear();
}

TopoDS_Edge Plan::segment(XY a, XY b) const { return BRepBuilderAPI_MakeEdge(at(a.x, a.y), at(b.x, b.y)).Edge(); }

// Close() adds the edge from the last point back to the first. The flag `true` admits a plane
// only, so an outline that is not flat fails instead of yielding a curved face.
TopoDS_Face Plan::face(const std::vector<XY>& outline) const {
  BRepBuilderAPI_MakePolygon polygon;
  for (const XY& p : outline) polygon.Add(at(p.x, p.y));
  polygon.Close();
  return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
}

std::shared_ptr<VhIfcSpaceSlabFace> Plan::piece(const std::vector<XY>& outline) const {
  return std::make_shared<VhIfcSpaceSlabFace>(nullptr, face(outline));
}

// The width goes only into the package's thickness; nothing here checks it against the outline or
// the location line, so the caller must keep the three consistent.
std::shared_ptr<VhIfcWallData> Plan::wall(int id, const std::vector<XY>& outline, XY a, XY b, double width,
                                          bool curtain) {
  std::shared_ptr<IfcBuildingElement> product;
  if (curtain)
    product = std::make_shared<IfcCurtainWall>();
  else
    product = std::make_shared<IfcWall>();
  product->m_entity_id = id;
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  package->thickness = width;
  auto data = std::make_shared<VhIfcWallData>(product, nullptr, package, VhIfcBuildingElementData::Openings_t{});
  data->SetLocationLine(segment(a, b));
  auto footprint = std::make_shared<VhIfcWallFootPrintData>(face(outline), nullptr, data);
  data->FootPrints().push_back(footprint);
  m_walls.push_back(data);
  m_footprints.push_back(footprint);
  return data;
}

std::shared_ptr<VhIfcWallData> Plan::box(int id, double x0, double y0, double x1, double y1, double width,
                                         bool curtain) {
  const std::vector<XY> outline = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // A square counts as running along x. For x 4 to 4.3 and y 0 to 5 the test fails (0.3 < 5), so
  // the line stands at x = 4.15 from y = 0 to y = 5.
  if (x1 - x0 >= y1 - y0) {
    const double y = 0.5 * (y0 + y1);
    return wall(id, outline, {x0, y}, {x1, y}, width, curtain);
  }
  const double x = 0.5 * (x0 + x1);
  return wall(id, outline, {x, y0}, {x, y1}, width, curtain);
}

// At an offset of 1e7 neighbouring doubles lie about 2e-9 apart, so what is read back is not exact
// and needs a tolerance.
XY Plan::start(const TopoDS_Edge& edge) const {
  TopoDS_Vertex first, last;
  OCCUtilities::getVerticesOfEdge(edge, first, last);
  const gp_Pnt p = BRep_Tool::Pnt(first);
  return {p.X() - m_offset.x, p.Y() - m_offset.y};
}

XY Plan::end(const TopoDS_Edge& edge) const {
  TopoDS_Vertex first, last;
  OCCUtilities::getVerticesOfEdge(edge, first, last);
  const gp_Pnt p = BRep_Tool::Pnt(last);
  return {p.X() - m_offset.x, p.Y() - m_offset.y};
}

// Four decimals are printed, so two records that differ by less than 0.0001 can look alike here
// and still fail a finer comparison.
std::string describe(const Seen& s) {
  char text[256];
  std::snprintf(text, sizeof text, "wall %d%s%s%s (%.4f %.4f)-(%.4f %.4f) line (%.4f %.4f)-(%.4f %.4f)", s.wall,
                s.inner ? " inner" : "", s.keep ? " keep" : "", s.connector ? " connector" : "", s.from.x, s.from.y,
                s.to.x, s.to.y, s.lineFrom.x, s.lineFrom.y, s.lineTo.x, s.lineTo.y);
  return text;
}

Seen seen(const Plan& plan, const VhIfcSpaceSlabFaceWallEdge::Ptr& record) {
  Seen s;
  // Test walls need ids other than 0, or they would read like a record without a wall.
  s.wall = record->element() ? record->element()->Id() : 0;
  s.inner = record->innerEdge;
  s.keep = record->keepInPlace;
  s.connector = record->connector;
  s.from = plan.start(record->edge());
  s.to = plan.end(record->edge());
  s.lineFrom = plan.start(record->orientedEdge());
  s.lineTo = plan.end(record->orientedEdge());
  return s;
}

namespace {
bool near(XY a, XY b, double tolerance) { return std::hypot(a.x - b.x, a.y - b.y) <= tolerance; }
}  // namespace

// Direction counts: the same segment with its ends swapped is a different record.
bool same(const Seen& a, const Seen& b, double tolerance) {
  return a.wall == b.wall && a.inner == b.inner && a.keep == b.keep && a.connector == b.connector &&
         near(a.from, b.from, tolerance) && near(a.to, b.to, tolerance) && near(a.lineFrom, b.lineFrom, tolerance) &&
         near(a.lineTo, b.lineTo, tolerance);
}

std::vector<Seen> boundaryRecords(const Plan& plan, const VhIfcSpaceSlabFace& piece) {
  std::vector<Seen> all;
  for (const auto& wire : piece.boundaryEdges)
    for (const auto& entry : wire)
      for (const auto& record : entry.wallEdges) all.push_back(seen(plan, record));
  return all;
}

std::string caseName(const char* text) {
  std::string name;
  // The cast matters because std::isalnum is undefined for negative char values. "a gap of 0.5:
  // both" becomes "a_gap_of_0_5"; cases of one suite must differ before the colon, since test
  // names have to be unique.
  for (const char* p = text; *p && *p != ':'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

void expectSameRecords(const std::vector<Seen>& actual, const std::vector<Seen>& expected) {
  std::vector<bool> used(actual.size(), false);
  for (const Seen& e : expected) {
    bool found = false;
    for (std::size_t i = 0; i < actual.size() && !found; ++i) {
      if (used[i] || !same(actual[i], e, 1e-6)) continue;
      // An actual record is used up by its first match, so a record expected twice must also be
      // found twice.
      used[i] = found = true;
    }
    EXPECT_TRUE(found) << "missing: " << describe(e);
  }
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_TRUE(used[i]) << "unexpected: " << describe(actual[i]);
}

}  // namespace walledgetest
