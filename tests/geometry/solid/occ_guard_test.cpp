// The debugger lines of members that meet an Open CASCADE failure, and the silence of those that
// merely find nothing to do.

#include <functional>
#include <string>

#include <BRepPrimAPI_MakeCone.hxx>
#include <Standard_Failure.hxx>
#include <gtest/gtest.h>

#include "geometry/solid/occ_face_area.h"
#include "geometry/solid/occ_guard.h"
#include "occ_test_shapes.h"
#include "geometry/solid/occ_utilities.h"
#include "win/WinDebugOutput.h"

namespace {

using occ_test::box;
using occ_test::facesOf;
using occ_test::polygon;
using occ_test::square;

struct FailureCase {
  const char* name;
  std::function<void()> call;
  const char16_t* prefix;  // of the single line written
};

class OccFailureLine : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OccFailureLine, WritesOneLineNamingTheMember) {
  const DebugOutputCapture capture;
  ASSERT_NO_THROW(GetParam().call());
  const std::vector<std::u16string> lines = capture.messages();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().rfind(GetParam().prefix, 0), 0u);
  EXPECT_EQ(lines.front().back(), u'\n');
}

// The apex of a cone standing on its tip sits at the corner (umin, vmin) of its parameter bounds,
// where the surface has no normal.
TopoDS_Face coneFace() { return facesOf(BRepPrimAPI_MakeCone(0.0, 1.0, 2.0).Shape()).front(); }

// A closed wire that no plane holds: the face builder is not done, and adding a hole to it fails.
TopoDS_Wire skewWire() { return polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 3}, {0, 4, 0}}); }

INSTANTIATE_TEST_SUITE_P(
    Members, OccFailureLine,
    ::testing::Values(
        FailureCase{"mesh_area_of_a_solid",
                    [] { EXPECT_EQ(computeMeshAreaOfShape(box(0, 0, 0, 1, 1, 1)), 0.0); }, u"computeArea failed!: "},
        FailureCase{"normal_at_a_cone_apex",
                    [] {
                      gp_Dir normal = gp::DX();
                      EXPECT_FALSE(OCCUtilities::computeFaceNormal(coneFace(), normal));
                      EXPECT_TRUE(normal.IsEqual(gp::DX(), 0.0));
                    },
                    u"computeFaceNormal failed!: "},
        FailureCase{"holes_in_a_skew_outer_wire",
                    [] { EXPECT_TRUE(OCCUtilities::buildFaceFrom(skewWire(), {square(1, 1, 1)}).IsNull()); },
                    u"buildFaceFrom failed!: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OccFailureLine, GuardWritesTheFailureMessage) {
  const DebugOutputCapture capture;
  EXPECT_FALSE(occ_guard::run("someMember", [] { throw Standard_Failure("bad shape"); }));
  EXPECT_FALSE(occ_guard::run("otherMember", [] { throw 42; }));
  EXPECT_FALSE(occ_guard::run("helper", [] { throw 42; }, "helper failed!:\n"));
  EXPECT_TRUE(occ_guard::run("fine", [] {}));
  const std::vector<std::u16string> expected = {u"someMember failed!: bad shape\n", u"otherMember failed!\n",
                                                u"helper failed!:\n"};
  EXPECT_EQ(capture.messages(), expected);
}

TEST(OccFailureLine, NothingToDoIsNotAFailure) {
  const DebugOutputCapture capture;
  TopoDS_Face null;
  EXPECT_FALSE(OCCUtilities::fixFace(null, 0.001, 0.001, 0.001));
  EXPECT_TRUE(OCCUtilities::buildFaceFrom(TopoDS_Wire()).IsNull());
  EXPECT_TRUE(OCCUtilities::buildFaceFrom(skewWire()).IsNull());
  EXPECT_TRUE(OCCUtilities::computeFacesFrom({}).empty());
  EXPECT_TRUE(OCCUtilities::commonShapes(box(0, 0, 0, 1, 1, 1), box(5, 5, 5, 1, 1, 1), 0.001).IsNull());
  EXPECT_TRUE(OCCUtilities::differencePlanarFaces(OCCUtilities::buildFaceFrom(square(0, 0, 1)),
                                                  OCCUtilities::buildFaceFrom(square(-1, -1, 3)), 0.001)
                  .empty());
  EXPECT_TRUE(OCCUtilities::fuseSolids({}, 0.001).IsNull());
  TopoDS_Shape sewn;
  OCCUtilities::buildSolidFrom({}, sewn, 1e-6);
  EXPECT_TRUE(sewn.IsNull());
  EXPECT_TRUE(capture.messages().empty());
}

}  // namespace
