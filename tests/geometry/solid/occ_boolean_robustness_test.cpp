// Booleans that leave their inputs as they were, and thin tools that do not kill the solid they
// are cut from.

#include <algorithm>
#include <vector>

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include "geometry/solid/occ_utilities.h"
#include "occ_test_shapes.h"

namespace {

using occ_test::box;

double volumeOf(const TopoDS_Shape& shape) {
  double volume = 0.0;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
    volume += OCCUtilities::computeVolume(TopoDS::Solid(it.Current()));
  }
  return volume;
}

// Every tolerance a shape's vertices, edges and faces carry, in explorer order.
std::vector<double> tolerancesOf(const TopoDS_Shape& shape) {
  std::vector<double> tolerances;
  for (TopExp_Explorer it(shape, TopAbs_VERTEX); it.More(); it.Next()) {
    tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
  }
  for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
    tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
  }
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    tolerances.push_back(BRep_Tool::Tolerance(TopoDS::Face(it.Current())));
  }
  return tolerances;
}

// A 4 x 3 x 3 m box and a 1 x 1 m slab of the given thickness, placed where the case says.
struct ThinToolCase {
  const char* name;
  double thickness;
  double bottom;  // of the slab
  double removed;  // volume the cut takes, m³
};

constexpr double kBoxTop = 3.0;

std::vector<ThinToolCase> thinToolCases() {
  std::vector<ThinToolCase> cases;
  for (const double t : {0.0005, 0.0009, 0.0011, 0.002}) {
    cases.push_back({"flush with the top", t, kBoxTop - t, t});
    cases.push_back({"on top", t, kBoxTop, 0.0});
    cases.push_back({"inside", t, 1.5, t});
  }
  return cases;
}

TEST(OccThinTool, CutKeepsTheSolid) {
  const TopoDS_Solid solid = box(0, 0, 0, 4, 3, kBoxTop);
  for (const ThinToolCase& c : thinToolCases()) {
    for (const double fuzzy : {0.0, 0.001}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << c.thickness * 1000 << " mm, fuzzy " << fuzzy);
      const TopoDS_Solid slab = box(1, 1, c.bottom, 1, 1, c.thickness);
      const TopoDS_Shape cut = OCCUtilities::differenceShapes(solid, slab, fuzzy);
      ASSERT_FALSE(cut.IsNull());
      EXPECT_NEAR(volumeOf(cut), 36.0 - c.removed, 1e-6);
    }
  }
}

// The inputs of a boolean are not touched: their tolerances stay, and a later boolean on the same
// shapes gives what it gives on fresh ones.
TEST(OccNonDestructive, BooleansLeaveTheirInputs) {
  for (const ThinToolCase& c : thinToolCases()) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.thickness * 1000 << " mm");
    const TopoDS_Solid solid = box(0, 0, 0, 4, 3, kBoxTop);
    const TopoDS_Solid slab = box(1, 1, c.bottom, 1, 1, c.thickness);
    const std::vector<double> solidTolerances = tolerancesOf(solid), slabTolerances = tolerancesOf(slab);
    const double fresh = volumeOf(OCCUtilities::differenceShapes(box(0, 0, 0, 4, 3, kBoxTop),
                                                                 box(1, 1, c.bottom, 1, 1, c.thickness), 0.0));
    OCCUtilities::differenceShapes(solid, slab, 0.001);
    OCCUtilities::commonShapes(solid, slab, 0.001);
    OCCUtilities::fuseSolids({solid, slab}, 0.001);
    EXPECT_EQ(tolerancesOf(solid), solidTolerances);
    EXPECT_EQ(tolerancesOf(slab), slabTolerances);
    EXPECT_NEAR(volumeOf(OCCUtilities::differenceShapes(solid, slab, 0.0)), fresh, 1e-9);
  }
}

}  // namespace
