// The shell collector, extruded prisms drawn as one closed shell, and the traits snapshot.

#include <vector>

#include <gtest/gtest.h>

#include "geometry/planar/extruded_polygon.h"
#include "geometry/planar/shell_data.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdError.h"
#include "recording_geometry.h"

namespace {

using P2 = OdGePoint2d;
using P3 = OdGePoint3d;
using V3 = OdGeVector3d;

TEST(ShellData, FaceCountsAndHoleSign) {
  ShellData s;
  s.beginFace(false);
  for (OdInt32 k = 1; k <= 4; ++k) s.addFaceVertex(k);
  s.endFace();
  s.beginFace(true);
  s.addFaceVertex(5);
  // Vertex numbers start at 1 and are stored from 0. The sign only carries visibility: -6 is
  // stored as index 5 and puts a 0 at its place in the visibilities, while the hole itself is
  // marked by the negative count -3.
  s.addFaceVertex(-6);
  s.addFaceVertex(7);
  s.endFace();
  EXPECT_EQ(std::vector<OdInt32>(s.faceList.begin(), s.faceList.end()),
            (std::vector<OdInt32>{4, 0, 1, 2, 3, -3, 4, 5, 6}));
  EXPECT_EQ(std::vector<OdUInt8>(s.edgeVisibilities.begin(), s.edgeVisibilities.end()),
            (std::vector<OdUInt8>{1, 1, 1, 1, 1, 0, 1}));
  // -1 is the mark for no open face.
  EXPECT_EQ(s.faceStart, -1);
  s.endFace();  // no open face: nothing happens
  EXPECT_EQ(s.faceList.size(), 9u);
}

TEST(ShellData, EndFaceWithAStaleStartRaisesInvalidIndex) {
  ShellData s;
  // The face list is empty, so position 3 lies outside it; endFace has to notice this before it
  // writes a count there.
  s.faceStart = 3;
  EXPECT_THROW(s.endFace(), OdError);
}

TEST(ShellData, CopiesShareArraysAndMovesEmptyTheSource) {
  ShellData s;
  s.vertices.append(P3(1, 2, 3));
  s.beginFace(false);
  s.addFaceVertex(1);
  // Copied while a face is open, so faceStart has to travel with the arrays for the copy to be
  // able to close it.
  ShellData copy = s;
  EXPECT_TRUE(copy.vertices.sharesBufferWith(s.vertices));
  EXPECT_EQ(copy.faceStart, s.faceStart);
  ShellData moved = std::move(s);
  EXPECT_EQ(moved.vertices.size(), 1u);
  // The copy still holds the one vertex, so the source is empty because of the move and not
  // because the data is gone.
  EXPECT_TRUE(s.vertices.isEmpty());  // NOLINT(bugprone-use-after-move): the moved-from state is the contract
}

TEST(ShellData, DrawPassesEmptyArraysAsNullAndVertexDataOnlyWhenFilled) {
  ShellData s;
  s.vertices.append(P3(0, 0, 0));
  s.vertices.append(P3(1, 0, 0));
  s.vertices.append(P3(0, 1, 0));
  s.beginFace(false);
  for (OdInt32 k = 1; k <= 3; ++k) s.addFaceVertex(k);
  s.endFace();
  RecordingGeometry geo;
  s.draw(geo);
  ASSERT_EQ(geo.shells.size(), 1u);
  // Edge and face data are passed even without colours or normals; the unfilled arrays inside them
  // are null.
  EXPECT_TRUE(geo.shells[0].hasEdgeData);
  EXPECT_TRUE(geo.shells[0].hasFaceData);
  EXPECT_FALSE(geo.shells[0].hasVertexData);
  EXPECT_FALSE(geo.shells[0].edgeColorsGiven);
  EXPECT_TRUE(geo.shells[0].faceNormals.empty());
  // One normal per vertex: the recorder reads as many normals as there are vertices, here 3.
  s.vertexNormals.append(V3::kZAxis);
  s.vertexNormals.append(V3::kZAxis);
  s.vertexNormals.append(V3::kZAxis);
  s.draw(geo);
  // The geometry appends, so the second draw is at index 1.
  EXPECT_TRUE(geo.shells[1].hasVertexData);
  EXPECT_EQ(geo.shells[1].vertexNormals.size(), 3u);
}

struct OrientationCase {
  const char* name;
  std::vector<P2> outline;
  bool reversed;
};

// Only a negative signed area keeps the given order. The collinear outline has area 0 and is
// therefore reversed like a counter-clockwise one.
const OrientationCase kOrientationCases[] = {
    {"counter_clockwise_is_reversed", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
    {"clockwise_keeps_its_order", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, false},
    {"zero_area_is_reversed", {{0, 0}, {1, 0}, {2, 0}}, true},
};

class ExtrudedOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(ExtrudedOrientation, BaseIsClockwiseFromAbove) {
  const OrientationCase& c = GetParam();
  // The last two arguments are the lower and upper heights: the base lies at z = 1 and the
  // extrusion is 3 - 1 = 2 upwards.
  const ExtrudedPolygon prism(c.outline.data(), c.outline.size(), 1.0, 3.0);
  ASSERT_EQ(prism.base.size(), c.outline.size());
  // A reversed outline starts with its former last point, for the counter-clockwise square (0,1).
  const P2 first = c.reversed ? c.outline.back() : c.outline.front();
  EXPECT_TRUE(prism.base[0].isEqualTo(P3(first.x, first.y, 1.0)));
  EXPECT_TRUE(prism.extrusion.isEqualTo(V3(0, 0, 2)));
}

INSTANTIATE_TEST_SUITE_P(Outlines, ExtrudedOrientation, ::testing::ValuesIn(kOrientationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExtrudedPolygon, NearDuplicatePointsCollapseButTheClosingRepeatStays) {
  const std::vector<P2> jittery = {{0, 1}, {1, 1}, {1.005, 1.005}, {1, 0}, {0, 0}};
  // (1,1) and (1.005,1.005) are about 0.007 apart and follow each other, so five points become
  // four. In the closed outline below, the equal points are the first and the last, which are not
  // neighbours in the list, so both stay.
  EXPECT_EQ(ExtrudedPolygon(jittery.data(), jittery.size(), 0, 1).base.size(), 4u);
  const std::vector<P2> closed = {{0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}};
  const ExtrudedPolygon prism(closed.data(), closed.size(), 0, 1);
  EXPECT_EQ(prism.base.size(), 5u);
  RecordingGeometry geo;
  prism.draw(geo);
  // The last side face runs from the repeated point to the first one: zero width.
  const RecordedShell& s = geo.shells.at(0);
  // A side face has four vertices of its own, and its corners 0 and 3 are the ends of one
  // horizontal edge, so their distance is the width of the face.
  const std::size_t last = s.vertices.size() - 4;
  EXPECT_NEAR(s.vertices[last].distanceTo(s.vertices[last + 3]), 0.0, 1e-12);
  EXPECT_TRUE(ExtrudedPolygon(nullptr, 0, 0, 1).base.empty());
}

// Face normals point out of the prism, in the sense of each face's own winding.
TEST(ExtrudedPolygon, SquarePrismIsOneClosedShellWithOutwardNormals) {
  const std::vector<P2> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const ExtrudedPolygon prism(sq.data(), sq.size(), 0.0, 2.0);
  RecordingGeometry geo;
  prism.draw(geo);
  ASSERT_EQ(geo.shells.size(), 1u);
  const RecordedShell& s = geo.shells[0];
  // Faces do not share vertices: 4 for the bottom, 4 for the top and 4 for each of the four sides
  // make 24.
  EXPECT_EQ(s.vertices.size(), 24u);
  ASSERT_GE(s.faceList.size(), 5u);
  EXPECT_EQ(std::vector<OdInt32>(s.faceList.begin(), s.faceList.begin() + 5), (std::vector<OdInt32>{4, 0, 1, 2, 3}));
  ASSERT_EQ(s.faceNormals.size(), 6u);
  EXPECT_EQ(s.edgeVisibility, std::vector<OdUInt8>(24, 1));
  EXPECT_TRUE(s.faceNormals[0].isEqualTo(-V3::kZAxis));  // bottom
  EXPECT_TRUE(s.faceNormals[1].isEqualTo(V3::kZAxis));   // top
  // Each side normal points away from the prism's centre.
  for (int f = 2; f < 6; ++f) {
    // Vertices 0 to 3 are the bottom and 4 to 7 the top, so the sides start at 8: face 2 at 8,
    // face 5 at 20.
    const std::size_t v0 = 8 + 4 * (f - 2);
    const P3 mid((s.vertices[v0].x + s.vertices[v0 + 3].x) / 2, (s.vertices[v0].y + s.vertices[v0 + 3].y) / 2, 1);
    // Both points are at half height, so their difference is the horizontal direction from the
    // centre to the side, and a positive product means outward.
    EXPECT_GT(s.faceNormals[f].dotProduct(mid - P3(0.5, 0.5, 1)), 0.0) << f;
    EXPECT_TRUE(s.faceNormals[f].isUnitLength());
    // The winding agrees: (v1 - v0) x (v3 - v0) points the same way.
    const OdGeVector3d w = (s.vertices[v0 + 1] - s.vertices[v0]).crossProduct(s.vertices[v0 + 3] - s.vertices[v0]);
    EXPECT_GT(w.dotProduct(s.faceNormals[f]), 0.0) << f;
  }
}

TEST(ExtrudedPolygon, ReflexFirstCornerKeepsTopAndBottomNormals) {
  // A clockwise L whose first turn is its reflex corner.
  const std::vector<P2> l = {{2, 1}, {2, 0}, {0, 0}, {0, 2}, {1, 2}, {1, 1}};
  // The signed area is -3, so the points keep their order. At (1,1) the outline turns against its
  // other corners, so a normal taken from that corner alone would point the opposite way.
  const ExtrudedPolygon prism(l.data(), l.size(), 0.0, 1.0);
  RecordingGeometry geo;
  prism.draw(geo);
  EXPECT_TRUE(geo.shells.at(0).faceNormals.at(0).isEqualTo(-V3::kZAxis));
  EXPECT_TRUE(geo.shells.at(0).faceNormals.at(1).isEqualTo(V3::kZAxis));
}

TEST(SubEntityTraitsSaver, RestoresWhatTheDrawingChanged) {
  RecordingTraits traits;
  // Made-up addresses that serve only as distinct values to compare; the test never dereferences
  // them.
  OdDbStub* const layerA = reinterpret_cast<OdDbStub*>(0x40);
  OdDbStub* const layerB = reinterpret_cast<OdDbStub*>(0x80);
  traits.setLayer(layerA);
  traits.setTrueColor(OdCmEntityColor(1, 2, 3));
  traits.setTransparency(OdCmTransparency(OdUInt8(128)));
  traits.setPlotStyleName(OdDb::kPlotStyleNameById, layerB);
  // Not set beforehand, so the saver has to bring back the initial weight too.
  const OdDb::LineWeight weight = traits.lineWeight();
  {
    // The snapshot is taken here and written back when the scope closes, so the saver must come
    // after the settings to keep and before the first change.
    const SubEntityTraitsSaver saver(&traits);
    traits.setLayer(layerB);
    traits.setTrueColor(OdCmEntityColor(200, 100, 0));
    traits.setTransparency(OdCmTransparency());
    traits.setPlotStyleName(OdDb::kPlotStyleNameByBlock, nullptr);
    traits.setLineWeight(OdDb::kLnWt050);
    traits.setColor(3);  // the colour index is not saved
  }
  EXPECT_EQ(traits.layer(), layerA);
  EXPECT_EQ(traits.trueColor(), OdCmEntityColor(1, 2, 3));
  EXPECT_EQ(traits.transparency(), OdCmTransparency(OdUInt8(128)));
  EXPECT_EQ(traits.plotStyleNameType(), OdDb::kPlotStyleNameById);
  EXPECT_EQ(traits.plotStyleNameId(), layerB);
  EXPECT_EQ(traits.lineWeight(), weight);
  // The index set inside the scope survives. This can be seen because RecordingTraits stores it
  // apart from the true colour, which was restored.
  EXPECT_EQ(traits.color(), 3);
}

TEST(SubEntityTraitsSaver, NullTraitsRestoreNothing) {
  // The saver is built and destroyed within this statement, so taking the snapshot and restoring
  // it both have to cope with null.
  EXPECT_NO_THROW({ const SubEntityTraitsSaver saver(nullptr); });
}

}  // namespace
