// Faces drawn as shells and polylines through a recording geometry, and the wire utilities.

#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <gp_Circ.hxx>
#include <gtest/gtest.h>

#include "geometry/solid/occ_utilities.h"
#include "occ_test_shapes.h"
#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiVertexData.h"

namespace {

// Keeps what each primitive was given, copied while the call lasts.
class RecordingGeometry : public OdGiGeometry {
public:
  // Copies of one shell call's arrays. The visibility, normal and colour lists stay empty and the
  // orientation keeps its default when the caller passes no such data, so a size check in a test
  // also proves that the data was sent.
  struct Shell {
    std::vector<OdGePoint3d> vertices;
    std::vector<OdInt32> faces;
    std::vector<OdUInt8> edgeVisibility;
    std::vector<OdGeVector3d> normals;
    std::vector<OdCmEntityColor> colors;
    OdGiOrientationType orientation = kOdGiNoOrientation;
  };
  std::vector<Shell> shells;
  std::vector<std::vector<OdGePoint3d>> polylines;
  std::vector<OdGePoint3d> circles;
  // One name per primitive in call order. This is the only record of how circles and polylines
  // interleave, and the only trace that polygon and mesh calls leave.
  std::vector<std::string> calls;

  void circle(const OdGePoint3d& center, double, const OdGeVector3d&) override {
    circles.push_back(center);
    calls.push_back("circle");
  }
  // The count gives the end of the caller's array; the normal and the marker are not kept.
  void polyline(OdInt32 n, const OdGePoint3d* points, const OdGeVector3d*, OdGsMarker) override {
    polylines.emplace_back(points, points + n);
    calls.push_back("polyline");
  }
  void polygon(OdInt32, const OdGePoint3d*) override { calls.push_back("polygon"); }
  void shell(OdInt32 n, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faces,
             const OdGiEdgeData* edges, const OdGiFaceData*, const OdGiVertexData* vertexData) override {
    Shell s;
    s.vertices.assign(vertices, vertices + n);
    s.faces.assign(faces, faces + faceListSize);
    // The count serves as the length of the visibility array, so it must match what the caller
    // allocated. For a square with a square hole it is 4 + 4 = 8.
    const std::size_t edgeCount = std::size_t(n);  // closed loops: one edge per vertex
    if (edges != nullptr && edges->visibility() != nullptr) {
      s.edgeVisibility.assign(edges->visibility(), edges->visibility() + edgeCount);
    }
    // The vertex data and each array inside it are optional, so each pointer is tested before n
    // entries are read from it.
    if (vertexData != nullptr) {
      if (vertexData->normals() != nullptr) s.normals.assign(vertexData->normals(), vertexData->normals() + n);
      if (vertexData->trueColors() != nullptr) s.colors.assign(vertexData->trueColors(), vertexData->trueColors() + n);
      s.orientation = vertexData->orientationFlag();
    }
    shells.push_back(s);
    calls.push_back("shell");
  }
  void mesh(OdInt32, OdInt32, const OdGePoint3d*, const OdGiEdgeData*, const OdGiFaceData*,
            const OdGiVertexData*) override {
    calls.push_back("mesh");
  }
};

// The outer square and the hole get opposite clockwise flags, so the hole runs against the outer
// loop.
TopoDS_Face holedSquare() {
  return OCCUtilities::buildFaceFrom(occ_test::square(0, 0, 4, false, 1.0), {occ_test::square(1, 1, 2, true, 1.0)});
}

TEST(OccDrawFaceAsShell, HoledSquareIsOneShellAtTheElevation) {
  RecordingGeometry geometry;
  OdCmEntityColor color;
  color.setRGB(10, 20, 30);
  OCCUtilities::odaDrawFaceAsShell(holedSquare(), geometry, 3.0, 0, color);
  // Comparing the whole call list also rules out extra primitives, and it must pass before
  // shells[0] is read.
  ASSERT_EQ(geometry.calls, std::vector<std::string>{"shell"});
  const RecordingGeometry::Shell& shell = geometry.shells[0];
  ASSERT_EQ(shell.vertices.size(), 8u);
  for (const OdGePoint3d& p : shell.vertices) EXPECT_EQ(p.z, 3.0);
  // Each loop is a vertex count followed by that many indices, and a negative count marks a hole
  // in the loop before it. The hole's indices go on from 4 because both loops share one vertex
  // array.
  EXPECT_EQ(shell.faces, (std::vector<OdInt32>{4, 0, 1, 2, 3, -4, 4, 5, 6, 7}));
  EXPECT_EQ(shell.edgeVisibility, std::vector<OdUInt8>(8, 0));
  ASSERT_EQ(shell.normals.size(), 8u);
  // The absolute value accepts normals pointing up or down.
  for (const OdGeVector3d& n : shell.normals) EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-12);
  ASSERT_EQ(shell.colors.size(), 8u);
  // Index 7 is the hole's last vertex, so this shows that the colour reaches beyond the outer
  // loop.
  EXPECT_EQ(shell.colors[7].red(), 10);
  EXPECT_EQ(shell.orientation, kOdGiCounterClockwise);
}

TEST(OccDrawFaceAsPolyline, ClosedLoopsWithCornerCircles) {
  RecordingGeometry plain;
  OCCUtilities::odaDrawFaceAsPolyline(OCCUtilities::buildFaceFrom(occ_test::square(0, 0, 1)), plain, 2.0, 0.1, false);
  ASSERT_EQ(plain.polylines.size(), 1u);
  // Four corners plus the first one repeated: a polyline is drawn closed only if its last point
  // returns to the start.
  ASSERT_EQ(plain.polylines[0].size(), 5u);
  EXPECT_TRUE(plain.polylines[0].front().isEqualTo(plain.polylines[0].back()));
  EXPECT_EQ(plain.polylines[0][2].z, 2.0);

  RecordingGeometry marked;
  OCCUtilities::odaDrawFaceAsPolyline(holedSquare(), marked, 0.0, 0.1, true);
  // Each loop draws its four corner circles before its polyline, and the hole repeats the same
  // sequence after the outer loop.
  const std::vector<std::string> loop{"circle", "circle", "circle", "circle", "polyline"};
  std::vector<std::string> expected = loop;
  expected.insert(expected.end(), loop.begin(), loop.end());
  EXPECT_EQ(marked.calls, expected);

  // A null face must draw nothing at all in either form, even with corner circles requested.
  RecordingGeometry none;
  OCCUtilities::odaDrawFaceAsShell(TopoDS_Face(), none, 0.0, 1, OdCmEntityColor());
  OCCUtilities::odaDrawFaceAsPolyline(TopoDS_Face(), none, 0.0, 0.1, true);
  EXPECT_TRUE(none.calls.empty());
}

TEST(OccDrawFaceAsShell, CircularFaceIsAOneVertexLoop) {
  const TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0)).Edge();
  const TopoDS_Face disc = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(circle).Wire()).Face();
  RecordingGeometry geometry;
  OCCUtilities::odaDrawFaceAsShell(disc, geometry, 0.0, 1, OdCmEntityColor());
  ASSERT_EQ(geometry.shells.size(), 1u);
  // A full circle is one edge with one vertex, and the shell takes vertices only, without sampling
  // the curve. The list is therefore a count of 1 and the index 0.
  EXPECT_EQ(geometry.shells[0].faces, (std::vector<OdInt32>{1, 0}));
}

TEST(OccReverseWire, RunsBackwardsAndStaysClosed) {
  const TopoDS_Wire reversed = OCCUtilities::ReverseWire(occ_test::square(0, 0, 1));
  ASSERT_FALSE(reversed.IsNull());
  std::vector<gp_Pnt> starts;
  for (BRepTools_WireExplorer it(reversed); it.More(); it.Next()) starts.push_back(BRep_Tool::Pnt(it.CurrentVertex()));
  // The square's own edges start at (0,0), (1,0), (1,1) and (0,1); the reversed wire must give
  // exactly this list from back to front.
  const std::vector<gp_Pnt> expected{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  ASSERT_EQ(starts.size(), expected.size());
  for (std::size_t k = 0; k < starts.size(); ++k) EXPECT_LT(starts[k].Distance(expected[k]), 1e-9) << k;
  EXPECT_TRUE(OCCUtilities::ReverseWire(occ_test::polygon({{0, 0, 0}, {1, 0, 0}}, false)).IsNull());
}

TEST(OccWireUtilities, PlanarityAndCompounds) {
  EXPECT_TRUE(OCCUtilities::IsPlanar(occ_test::square(0, 0, 1)));
  // Three corners lie at height 0 and one at height 1, so no single plane holds all four.
  EXPECT_FALSE(OCCUtilities::IsPlanar(occ_test::polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}})));
  // Null shapes count as not planar, for wires and faces alike.
  EXPECT_FALSE(OCCUtilities::IsPlanar(TopoDS_Wire()));
  EXPECT_FALSE(OCCUtilities::IsPlanar(TopoDS_Face()));
  EXPECT_TRUE(OCCUtilities::IsPlanar(OCCUtilities::buildFaceFrom(occ_test::square(0, 0, 1))));
  const TopoDS_Compound compound =
      OCCUtilities::buildCompoundFrom({occ_test::box(0, 0, 0, 1, 1, 1), TopoDS_Solid(), occ_test::box(2, 0, 0, 1, 1, 1)});
  // The null solid between the two boxes is skipped and does not end up in the compound.
  EXPECT_EQ(occ_test::countOf(compound, TopAbs_SOLID), 2);
}

TEST(OccFootprints, BoxCornersOnceEachAndWiresNothing) {
  // The list is added to, not replaced; it starts with one corner of the box to test that
  // duplicates are left out.
  std::vector<OdGePoint2d> points{{0, 0}};
  const gp_Pln middle(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1));
  // The plane at height 1 cuts the box halfway up. Of the corners (0,0), (2,0), (2,3) and (0,3),
  // three are new, which brings the list to 4.
  OCCUtilities::retrieveFootprintsOfShape(occ_test::box(0, 0, 0, 2, 3, 2), points, middle);
  EXPECT_EQ(points.size(), 4u);  // (0,0) was there already
  // A bare wire contributes no points, so the list keeps its size.
  OCCUtilities::retrieveFootprintsOfShape(occ_test::square(0, 0, 1, false, 1.0), points, middle);
  EXPECT_EQ(points.size(), 4u);
}

}  // namespace
