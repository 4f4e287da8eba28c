// Selection sets: the visual selection modes over a small scene, filters, subentity paths and the
// set's own membership, order and removal.
//
// The scene is drawn by a small view of this test that hit-tests in screen space with the screen
// equal to the XY plane (one unit a pixel) and a pick box of 3 pixels:
//   A: segment (0,0)-(10,0)            B: segment (20,0)-(30,0)
//   C: square (0,20)-(10,30), 4 edges  D: segment (40,40)-(50,50)
//   E: segment (5,-10)-(5,10), crossing A at (5,0)
// Every segment draws with its own selection marker (1 + its index).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ed_test_support.h"
#include "od/base/OdError.h"
#include "od/ed/OdDbSelectionFilter.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdDbSelectionView.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// Runs selection sets against a view written for the test, so that expected hits can be worked out
// by hand from plane geometry. SceneView::select() reports the edges it hits as subentity paths,
// and OdDbSelectionSet::select() turns those into members, as whole entities or with their edges.
// The fixture ties the letters A to E to five ids of a new drawing, so results compare as strings.
// Further tests cover filters, refused point counts, edge paths, and appending and removing by
// hand.
constexpr double kPickBoxPixels = 3.0;

struct P2 {
  double x, y;
};

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a, zero when the three are in line. For (0,0), (10,0), (5,3) it is 10 * 3 - 0 * 5 = 30.
double cross(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Two segments properly cross when each has its ends on opposite sides of the other. For A and E,
// d1 = 100, d2 = -100, d3 = -100 and d4 = 100, so they cross. Touching and overlapping segments
// have a zero among the four and are settled at the end.
bool segmentsCross(P2 a, P2 b, P2 c, P2 d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // Tests only the bounding box of p and q, so it means "on the segment" only for a point already
  // known to be in line with them; the zero checks below see to that.
  auto onSeg = [](P2 p, P2 q, P2 r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && onSeg(c, d, a)) || (d2 == 0 && onSeg(c, d, b)) || (d3 == 0 && onSeg(a, b, c)) ||
         (d4 == 0 && onSeg(a, b, d));
}

// Projects p onto the line and clamps t to the segment, so beyond an end the distance is to that
// end. For (1,3) and A, t = 0.1, the foot is (1,0) and the distance 3. The ends must differ,
// because their squared distance is the divisor.
double distanceToSegment(P2 p, P2 a, P2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Counts by parity the edges that a ray from p towards larger x meets: an odd number means inside.
// j trails i and starts at the last point, so the closing edge is included. An edge is considered
// only if its ends lie on different sides of p's height, which also keeps the division away from
// zero. A point exactly on the border may come out either way.
bool inside(P2 p, const std::vector<P2>& poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

struct Drawable {
  OdDbObjectId id;
  std::vector<P2> points;  // a polyline
};

class SceneView : public OdDbSelectionView {
public:
  std::vector<Drawable> drawables;

  // With screen and plane the same, the pick box of 3 pixels is also 3 drawing units.
  OdGePoint2d worldToScreen(const OdGePoint3d& p) const override { return OdGePoint2d(p.x, p.y); }

  // Hits are appended in drawing order and, within an entity, in segment order; the member order
  // and path indexes that the tests expect follow from that.
  void select(const OdGePoint3d* pts, int n, OdDbSelectionMethod::Mode mode,
              std::vector<OdDbFullSubentPath>& hits) const override {
    std::vector<P2> q;
    for (int i = 0; i < n; ++i) q.push_back({pts[i].x, pts[i].y});
    std::vector<P2> region = q;
    // Window and crossing give two opposite corners, which are spread into four here, in whatever
    // direction they were picked. The other modes use their points as they come.
    if (mode == OdDbSelectionMethod::kWindow || mode == OdDbSelectionMethod::kCrossing)
      region = {{q[0].x, q[0].y}, {q[1].x, q[0].y}, {q[1].x, q[1].y}, {q[0].x, q[1].y}};
    // A fence is an open line, so no edge joins its last point to its first.
    const bool closed = mode != OdDbSelectionMethod::kFence;
    for (const Drawable& d : drawables) {
      for (std::size_t s = 0; s + 1 < d.points.size(); ++s) {
        const P2 a = d.points[s], b = d.points[s + 1];
        bool hit = false;
        switch (mode) {
          // The limit itself counts: on A, (1,3) is a hit and (1,3.5) is not.
          case OdDbSelectionMethod::kPoint: hit = distanceToSegment(q[0], a, b) <= kPickBoxPixels; break;
          case OdDbSelectionMethod::kWindow:
          case OdDbSelectionMethod::kWPoly: hit = wholeInside(d, region); break;
          // Crossing modes take a segment that has an end inside or meets an edge of the region;
          // one lying wholly inside is caught by its ends. A fence also lands here, but its result
          // is replaced below.
          default: hit = inside(a, region) || (closed && inside(b, region)) || crossesEdges(a, b, region, closed); break;
        }
        // A fence has no interior, so the inside test of the default branch must not count for it;
        // only edges that are really crossed do.
        if (mode == OdDbSelectionMethod::kFence) hit = crossesEdges(a, b, region, false);
        if (hit)
          hits.push_back(OdDbFullSubentPath(d.id, OdDbSubentId(OdDb::kEdgeSubentType, OdGsMarker(s + 1))));
        // Containment is decided for the entity as a whole, so one path is enough; without the
        // break, C would be reported once for each of its four edges.
        if (hit && (mode == OdDbSelectionMethod::kWindow || mode == OdDbSelectionMethod::kWPoly)) break;
      }
    }
  }

private:
  // Vertices inside are not enough: in a concave polygon a segment can leave the region and return
  // between two of them, so the border must not be met either. Touching the border counts as
  // meeting it.
  static bool wholeInside(const Drawable& d, const std::vector<P2>& region) {
    for (std::size_t s = 0; s < d.points.size(); ++s) {
      if (!inside(d.points[s], region)) return false;
      if (s + 1 < d.points.size() && crossesEdges(d.points[s], d.points[s + 1], region, true)) return false;
    }
    return true;
  }
  static bool crossesEdges(P2 a, P2 b, const std::vector<P2>& region, bool closed) {
    // An open line has one edge fewer than points; for a closed one the modulo below leads the
    // last point back to the first.
    const std::size_t edges = closed ? region.size() : region.size() - 1;
    for (std::size_t i = 0; i < edges; ++i)
      if (segmentsCross(a, b, region[i], region[(i + 1) % region.size()])) return true;
    return false;
  }
};

// Refuses the objects it was given.
class RefusingFilter : public OdDbSelectionFilter {
public:
  std::vector<OdDbObjectId> refused;
  bool accept(const OdDbObjectId& id) const override {
    // An empty list accepts every object.
    return std::find(refused.begin(), refused.end(), id) == refused.end();
  }
};

class SelectionScene : public ::testing::Test {
protected:
  void SetUp() override {
    db = newTestDatabase();
    // Any five objects of the drawing stand for the five entities.
    const OdDbObjectIdArray all = db->allObjectIds();
    ASSERT_GE(all.size(), 5u);
    const char* names = "ABCDE";
    const std::vector<std::vector<P2>> shapes = {
        {{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}, {{0, 20}, {10, 20}, {10, 30}, {0, 30}, {0, 20}},
        {{40, 40}, {50, 50}}, {{5, -10}, {5, 10}}};
    for (int i = 0; i < 5; ++i) {
      // The position in drawables matters twice: id() uses it to find an entity by letter, and the
      // view reports hits in this order.
      view.drawables.push_back({all[i], shapes[i]});
      letterOf[all[i].stub()] = names[i];
    }
  }
  // Only the letters A to E are valid, as the offset from 'A' is used directly as an index.
  OdDbObjectId id(char letter) const { return view.drawables[letter - 'A'].id; }
  std::string members(const OdDbSelectionSet* set) const {
    std::string out;
    for (auto it = set->newIterator(); !it->done(); it->next()) out += letterOf.at(it->objectId().stub());
    return out;
  }

  OdDbDatabasePtr db;
  SceneView view;
  std::map<OdDbStub*, char> letterOf;
};

struct SelectCase {
  const char* name;
  OdDbSelectionMethod::Mode mode;
  std::vector<OdGePoint3d> points;
  const char* expected;  // members in drawing order
};

// In fence_through_c_and_d the first leg runs along y = 25 through the left and right sides of C,
// and the second along x = 45 through D at (45,45). In crossing_polygon_inside_c the triangle lies
// within C without reaching an edge; C is drawn as an outline, so nothing is hit.
const SelectCase kSelectCases[] = {
    {"point_on_a", OdDbSelectionMethod::kPoint, {{1, 1, 0}}, "A"},
    {"point_at_the_pick_box_edge", OdDbSelectionMethod::kPoint, {{1, 3, 0}}, "A"},
    {"point_just_outside_the_pick_box", OdDbSelectionMethod::kPoint, {{1, 3.5, 0}}, ""},
    {"point_where_a_and_e_cross", OdDbSelectionMethod::kPoint, {{5, 0, 0}}, "AE"},
    {"point_on_nothing", OdDbSelectionMethod::kPoint, {{15, 15, 0}}, ""},
    {"window_takes_whole_entities_only", OdDbSelectionMethod::kWindow, {{-1, -1, 0}, {31, 1, 0}}, "AB"},
    {"crossing_takes_what_it_touches", OdDbSelectionMethod::kCrossing, {{-1, -1, 0}, {31, 1, 0}}, "ABE"},
    {"box_dragged_right_is_a_window", OdDbSelectionMethod::kBox, {{-1, -1, 0}, {31, 1, 0}}, "AB"},
    {"box_dragged_left_is_a_crossing", OdDbSelectionMethod::kBox, {{31, 1, 0}, {-1, -1, 0}}, "ABE"},
    {"window_around_everything", OdDbSelectionMethod::kWindow, {{-100, -100, 0}, {100, 100, 0}}, "ABCDE"},
    {"fence_through_c_and_d", OdDbSelectionMethod::kFence, {{-5, 25, 0}, {45, 25, 0}, {45, 55, 0}}, "CD"},
    {"fence_missing_everything", OdDbSelectionMethod::kFence, {{15, 5, 0}, {15, 15, 0}}, ""},
    {"window_polygon", OdDbSelectionMethod::kWPoly, {{-5, -5, 0}, {35, -5, 0}, {35, 5, 0}, {15, 8, 0}, {-5, 5, 0}}, "AB"},
    {"crossing_polygon", OdDbSelectionMethod::kCPoly, {{-5, -5, 0}, {35, -5, 0}, {35, 5, 0}, {15, 8, 0}, {-5, 5, 0}}, "ABE"},
    {"crossing_polygon_inside_c", OdDbSelectionMethod::kCPoly, {{2, 22, 0}, {8, 22, 0}, {5, 28, 0}}, ""},
};

class SelectionModes : public SelectionScene, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectionModes, SelectsTheExpectedMembers) {
  const SelectCase& c = GetParam();
  OdGePoint3dArray pts;
  for (const OdGePoint3d& p : c.points) pts.push_back(p);
  OdDbSelectionSetPtr set = OdDbSelectionSet::select(db, view, pts, c.mode);
  EXPECT_EQ(members(set), c.expected);
  // An entity counts once however many of its edges were hit: the fence through C reports two
  // paths but gives one member.
  EXPECT_EQ(set->numEntities(), std::string(c.expected).size());
  for (auto it = set->newIterator(); !it->done(); it->next()) {
    EXPECT_EQ(it->subentCount(), 0u) << "whole entities without subentity mode";
    ASSERT_NE(it->method(), nullptr);
    const OdDbSelectionMethod::Mode recorded = it->method()->mode();
    // A box is recorded as what it turned out to be, a window or a crossing, depending on the
    // direction of the drag.
    if (c.mode == OdDbSelectionMethod::kBox)
      EXPECT_TRUE(recorded == OdDbSelectionMethod::kWindow || recorded == OdDbSelectionMethod::kCrossing);
    else
      EXPECT_EQ(recorded, c.mode);
  }
}

INSTANTIATE_TEST_SUITE_P(Scene, SelectionModes, ::testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionScene, FilterRejectsSomeAndWrongPointCountsAreRefused) {
  OdStaticRxObject<RefusingFilter> filter;
  // The crossing box below takes A, B and E when unfiltered, as the table shows, which leaves A
  // alone.
  filter.refused = {id('B'), id('E')};
  OdGePoint3dArray box;
  box.push_back(OdGePoint3d(-1, -1, 0));
  box.push_back(OdGePoint3d(31, 1, 0));
  EXPECT_EQ(members(OdDbSelectionSet::select(db, view, box, OdDbSelectionMethod::kCrossing,
                                             OdDbSelectionSet::kDisableSubents, &filter)),
            "A");

  OdGePoint3dArray two;
  two.push_back(OdGePoint3d(0, 0, 0));
  two.push_back(OdGePoint3d(1, 1, 0));
  // Two points are one too many for a point pick and one too few for a polygon, so all three modes
  // must refuse them.
  for (auto mode : {OdDbSelectionMethod::kPoint, OdDbSelectionMethod::kWPoly, OdDbSelectionMethod::kCPoly}) {
    try {
      OdDbSelectionSet::select(db, view, two, mode);
      ADD_FAILURE() << "mode " << mode << " accepted two points";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
  }
  // A single point forms no segment, so it cannot be a fence.
  OdGePoint3dArray one;
  one.push_back(OdGePoint3d(0, 0, 0));
  EXPECT_THROW(OdDbSelectionSet::select(db, view, one, OdDbSelectionMethod::kFence), OdError);
}

TEST_F(SelectionScene, SubentityModeRecordsThePickedEdges) {
  OdGePoint3dArray pick;
  pick.push_back(OdGePoint3d(10, 20, 0));  // the corner of C between edges 1 and 2
  OdDbSelectionSetPtr set =
      OdDbSelectionSet::select(db, view, pick, OdDbSelectionMethod::kPoint, OdDbSelectionSet::kEnableSubents);
  ASSERT_EQ(members(set), "C");
  ASSERT_EQ(set->subentCount(id('C')), 2u);
  OdDbFullSubentPath edge;
  // The index counts from zero in the order the view reported the edges, so 1 is the second path,
  // with marker 2.
  ASSERT_TRUE(set->getSubentity(id('C'), 1, edge));
  EXPECT_EQ(edge.subentId().index(), 2);
  EXPECT_TRUE(set->isMember(edge));
  // Edge 3 belongs to C but was not picked: asking about a path looks at the recorded edges and
  // not just at the entity.
  EXPECT_FALSE(set->isMember(OdDbFullSubentPath(id('C'), OdDbSubentId(OdDb::kEdgeSubentType, 3))));

  set->remove(edge);
  EXPECT_EQ(set->subentCount(id('C')), 1u);
  EXPECT_TRUE(set->isMember(id('C')));  // the entry stays with its other path
}

TEST_F(SelectionScene, AppendRemoveKeepOrderAndMembership) {
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db);
  // Appended out of drawing order, so the result can only reflect the order of the calls.
  for (char c : std::string("DACEB")) set->append(id(c));
  set->append(id('A'));  // a member already: nothing changes
  EXPECT_EQ(members(set), "DACEB");
  set->remove(id('C'));
  set->remove(id('C'));  // no member: nothing happens
  EXPECT_EQ(members(set), "DAEB");
  EXPECT_FALSE(set->isMember(id('C')));
  EXPECT_TRUE(set->isMember(id('B')));
  // A removed object that is appended again goes to the end and does not regain its former place.
  set->append(id('C'));
  EXPECT_EQ(members(set), "DAEBC");

  OdDbSelectionSetPtr other = OdDbSelectionSet::createObject(db);
  other->append(id('A'));
  other->append(OdDbFullSubentPath(id('A'), OdDbSubentId(OdDb::kEdgeSubentType, 1)));
  // A is already a member, so merging leaves the order as it was, but the edge path that came with
  // it is added to A's entry.
  set->append(other);
  EXPECT_EQ(members(set), "DAEBC");
  EXPECT_EQ(set->subentCount(id('A')), 1u);
  // A null id is refused with an error, unlike a repeated one, which is simply ignored.
  EXPECT_THROW(set->append(OdDbObjectId()), OdError);
}

}  // namespace
