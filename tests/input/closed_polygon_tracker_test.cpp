// The closed polygon of a shadow obstacle's input: where insertPointAt puts a point and when it
// refuses one, which edge is nearest, and what the tracker shows and picks by mode, drawn into a
// viewport of one pixel per unit whose geometry records what reaches it; the tracker's view is a
// scale of ten pixels per unit.
#include <gtest/gtest.h>

#include <vector>

#include "counting_draw.h"
#include "elements/vh_grip_app_data.h"
#include "engine_document_fixture.h"
#include "input/closed_polygon_tracker.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"

namespace {

using Points = std::vector<OdGePoint3d>;

struct Recorded {
  std::vector<Points> polygons, polylines;
  std::vector<int> gripColours;  // colour index of each grip marker, in drawing order
  OdCmEntityColor polygonColour;
  OdGiFillType polygonFill = kOdGiFillNever;
};

class RecordingDraw : public CountingDraw {
public:
  struct Geometry : CountingGeometry {
    OdGiSubEntityTraits* traits = nullptr;
    Recorded* out = nullptr;
    void polygon(OdInt32 n, const OdGePoint3d* p) override {
      out->polygons.emplace_back(p, p + n);
      out->polygonColour = traits->trueColor();
      out->polygonFill = traits->fillType();
    }
    void polygonEye(OdInt32, const OdGePoint3d*) override { out->gripColours.push_back(traits->color()); }
    void polyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d*, OdGsMarker) override {
      out->polylines.emplace_back(p, p + n);
    }
  };
  explicit RecordingDraw(Recorded* out) {
    recorded.traits = &traits_;
    recorded.out = out;
  }
  OdGiViewportGeometry& geometry() const override { return recorded; }
  mutable Geometry recorded;
};

// The tracker in a view of ten pixels per unit.
class ScaledTracker : public SimpleClosedPolygonTracker {
public:
  using SimpleClosedPolygonTracker::SimpleClosedPolygonTracker;
  Recorded draw() const {
    Recorded r;
    RecordingDraw vd(&r);
    viewportDraw(&vd);
    return r;
  }

protected:
  bool worldToDevice(OdGeMatrix3d& m) const override {
    m = OdGeMatrix3d::scaling(10.0);
    return true;
  }
};

// Round vertex grips: blue when warm, magenta when hot.
constexpr int kWarm = 5;
constexpr int kHot = 6;

TEST(ClosedPolygonInputState, InsertPointAtPutsThePointAtTheIndexOrRefusesIt) {
  const OdGeTol tol(0.1, 0.1);
  struct Case {
    const char* what;
    Points points;
    std::int32_t index;
    OdGePoint3d point;
    bool accepted;
    Points after;
  };
  const OdGePoint3d a(0, 0, 0), b(4, 0, 0), c(4, 3, 0), p(2, -1, 0);
  for (const Case& k : {Case{"into nothing", {}, 0, a, true, {a}},
                        Case{"at the end", {a, b}, 2, c, true, {a, b, c}},
                        Case{"before a vertex", {a, b, c}, 1, p, true, {a, p, b, c}},
                        Case{"the first vertex repeated", {a, b, c}, 3, OdGePoint3d(0.05, 0, 0), false, {a, b, c}},
                        Case{"a middle vertex repeated", {a, b, c}, 3, OdGePoint3d(4, 0.09, 0), false, {a, b, c}},
                        Case{"index n + 1", {a, b}, 3, c, false, {a, b}},
                        Case{"index -1", {a, b}, -1, c, false, {a, b}}}) {
    SCOPED_TRACE(k.what);
    ClosedPolygonInputState s;
    s.points = k.points;
    s.insertIndex = k.index;
    EXPECT_EQ(s.insertPointAt(k.point, tol), k.accepted);
    EXPECT_EQ(s.points, k.after);
    EXPECT_EQ(s.insertIndex, k.index + (k.accepted ? 1 : 0));
  }
}

TEST(ClosedPolygonInputState, TheNearestEdgeTiesToTheClosingEdgeAndAPointOnItGoesAfterItsStart) {
  const double o = 5e6;
  const Points square = {{o, o, 0}, {o + 4, o, 0}, {o + 4, o + 4, 0}, {o, o + 4, 0}};
  struct Case {
    Points points;
    OdGePoint3d at;
    std::int32_t edge;
  };
  for (const Case& k : {Case{{}, {o, o, 0}, -1}, Case{{{o, o, 0}}, {o + 3, o, 0}, 0},
                        Case{square, {o + 2, o - 1, 0}, 0}, Case{square, {o + 5, o + 2, 0}, 1},
                        Case{square, {o - 1, o - 1, 0}, 3}, Case{square, {o + 2, o + 2, 7}, 3}}) {
    ClosedPolygonInputState s;
    s.points = k.points;
    EXPECT_EQ(s.nearestEdge(k.at), k.edge) << k.at.x - o << " " << k.at.y - o;
  }
  ClosedPolygonInputState s;
  s.points = square;
  // Under the first edge: between vertices 0 and 1; on a vertex: refused, the index past its edge.
  EXPECT_TRUE(s.insertPointOnNearestEdge(OdGePoint3d(o + 2, o - 1, 0)));
  EXPECT_EQ(s.points[1], OdGePoint3d(o + 2, o - 1, 0));
  EXPECT_EQ(s.insertIndex, 2);
  EXPECT_FALSE(s.insertPointOnNearestEdge(OdGePoint3d(o + 4, o + 4, 0)));
  EXPECT_EQ(s.points.size(), 5u);
  EXPECT_EQ(s.insertIndex, 3);
  ClosedPolygonInputState none;
  EXPECT_TRUE(none.insertPointOnNearestEdge(OdGePoint3d(1, 1, 0)));
  EXPECT_EQ(none.points.size(), 1u);
}

// The engine started: the grips carry the engine's data (their kind's colours).
using ClosedPolygonPreview = EngineDocumentTest;

TEST_F(ClosedPolygonPreview, ThePreviewByMode) {
  const OdCmEntityColor colour(120, 120, 120);
  const OdGePoint3d v0(0, 0, 0), v1(0.3, 0, 0), v2(4, 4, 0);
  ClosedPolygonInputState s;
  ScaledTracker tracker(&s, colour);
  EXPECT_TRUE(tracker.draw().polygons.empty()) << "no vertices, nothing drawn";

  // Adding after one vertex: a two-point polygon with two grips, the new one hot.
  s.points = {v0};
  s.insertIndex = 1;
  tracker.setValue(OdGePoint3d(4, 0, 0));
  Recorded r = tracker.draw();
  ASSERT_EQ(r.polygons.size(), 1u);
  EXPECT_EQ(r.polygons[0], (Points{v0, OdGePoint3d(4, 0, 0)}));
  EXPECT_EQ(r.gripColours, (std::vector<int>{kWarm, kHot}));
  EXPECT_EQ(r.polygonColour, colour);
  EXPECT_EQ(r.polygonFill, kOdGiFillAlways);
  EXPECT_TRUE(tracker.basePoint().isEqualTo(v0)) << "ortho from the point picked last";

  // After two: a closed triangle.
  s.points = {v0, OdGePoint3d(4, 0, 0)};
  s.insertIndex = 2;
  tracker.setValue(OdGePoint3d(2, 3, 0));
  r = tracker.draw();
  EXPECT_EQ(r.polygons[0], (Points{v0, OdGePoint3d(4, 0, 0), OdGePoint3d(2, 3, 0), v0}));
  EXPECT_EQ(r.gripColours, (std::vector<int>{kWarm, kWarm, kHot}));

  // Selecting: within 5 pixels the cursor snaps to a vertex, the lower index winning.
  s.points = {v0, v1, v2};
  s.mode = ClosedPolygonInputState::kSelecting;
  struct Pick {
    OdGePoint3d cursor;
    std::int32_t vertex;
  };
  for (const Pick& p : {Pick{{0.2, 0, 0}, 0}, Pick{{0.6, 0, 0}, 1}, Pick{{0.9, 0, 0}, -1}, Pick{{4, 4.45, 0}, 2},
                        Pick{{4, 4.5, 0}, -1}}) {
    tracker.setValue(p.cursor);
    EXPECT_EQ(tracker.highlightVertex, p.vertex) << p.cursor.x << " " << p.cursor.y;
    EXPECT_TRUE(tracker.currentPoint().isEqualTo(p.vertex < 0 ? p.cursor : s.points[p.vertex]));
  }
  tracker.setValue(v2);
  r = tracker.draw();
  EXPECT_EQ(r.polygons[0], s.points) << "the stored polygon only";
  EXPECT_EQ(r.gripColours, (std::vector<int>{kWarm, kWarm, kHot}));
  EXPECT_TRUE(r.polylines.empty());

  // Moving vertex 1: no grip of its own, the band from its neighbours to the cursor with the hot grip.
  s.mode = ClosedPolygonInputState::kMoving;
  s.selectedVertex = 1;
  tracker.setValue(OdGePoint3d(2, -2, 0));
  r = tracker.draw();
  EXPECT_EQ(r.gripColours, (std::vector<int>{kWarm, kHot, kHot}));
  ASSERT_EQ(r.polylines.size(), 1u);
  EXPECT_EQ(r.polylines[0], (Points{v0, OdGePoint3d(2, -2, 0), v2}));

  // On an edge: the band over the nearest edge.
  s.mode = ClosedPolygonInputState::kOnEdge;
  s.selectedVertex = -1;
  s.insertIndex = -1;
  tracker.setValue(OdGePoint3d(3, 1.5, 0));
  r = tracker.draw();
  ASSERT_EQ(r.polylines.size(), 1u);
  EXPECT_EQ(r.polylines[0], (Points{v1, OdGePoint3d(3, 1.5, 0), v2}));
}

}  // namespace
