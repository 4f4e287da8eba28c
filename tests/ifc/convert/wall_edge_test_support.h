#pragma once
// Rooms and walls in plan for the boundary and loop tests: room pieces from outlines, walls with a
// width, a location line and one footprint, all placed at a drawing offset, and the records found
// round a piece read back relative to that offset.

#include <memory>
#include <string>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>

#include "ifc/model/vh_ifc_building_element_data.h"
#include "ifc/model/vh_ifc_footprint_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"

namespace walledgetest {

struct XY {
  double x, y;
};

// The drawing offsets every geometric case runs at.
inline const XY kOffsets[] = {{0.0, 0.0}, {5e5, 5e6}, {1e7, 1e7}};

class Plan {
public:
  explicit Plan(XY offset) : m_offset(offset) {}
  ~Plan();  // lets the walls go of their footprints, which hold them back
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  gp_Pnt at(double x, double y) const { return gp_Pnt(m_offset.x + x, m_offset.y + y, 0.0); }
  TopoDS_Edge segment(XY a, XY b) const;
  // A planar face of the closed outline (the first point not repeated).
  TopoDS_Face face(const std::vector<XY>& outline) const;
  std::shared_ptr<VhIfcSpaceSlabFace> piece(const std::vector<XY>& outline) const;

  // A wall of IFC entity id `id` with one footprint of the outline and its location line from a
  // to b; a curtain wall when asked.
  std::shared_ptr<VhIfcWallData> wall(int id, const std::vector<XY>& outline, XY a, XY b, double width,
                                      bool curtain = false);
  // An axis-parallel rectangular wall, its location line along its longer side through the middle.
  std::shared_ptr<VhIfcWallData> box(int id, double x0, double y0, double x1, double y1, double width,
                                     bool curtain = false);
  const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& footprints() const { return m_footprints; }
  const std::shared_ptr<VhIfcSpaceData>& space() const { return m_space; }

  // A point of the edge relative to the offset: its first (or last) vertex, orientation kept.
  XY start(const TopoDS_Edge& edge) const;
  XY end(const TopoDS_Edge& edge) const;

private:
  XY m_offset;
  std::vector<std::shared_ptr<VhIfcWallData>> m_walls;
  std::vector<std::shared_ptr<VhIfcWallFootPrintData>> m_footprints;
  std::shared_ptr<VhIfcSpaceData> m_space = std::make_shared<VhIfcSpaceData>(nullptr, nullptr, OdString());
};

// A record as the tests compare it: the wall's id (0 for none), its flags, its edge and its
// oriented edge relative to the offset.
struct Seen {
  int wall = 0;
  bool inner = false, keep = false, connector = false;
  XY from{}, to{}, lineFrom{}, lineTo{};
};
std::string describe(const Seen& seen);
Seen seen(const Plan& plan, const VhIfcSpaceSlabFaceWallEdge::Ptr& record);
bool same(const Seen& a, const Seen& b, double tolerance);
// Every record of the piece's boundary, wire by wire, edge by edge.
std::vector<Seen> boundaryRecords(const Plan& plan, const VhIfcSpaceSlabFace& piece);
// A test name from a case's text: up to its first colon, other than letters and digits as '_'.
std::string caseName(const char* text);
// Expect the two lists to hold the same records in any order.
void expectSameRecords(const std::vector<Seen>& actual, const std::vector<Seen>& expected);

}  // namespace walledgetest
