// Machines that change their edges' angle above the eaves: the cut of the wavefront and the faces
// that rise on from it.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "skeleton/machine.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_trace.h"
#include "skeleton_test_util.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;
constexpr double kTol = 1e-7;

struct P {
  double x, y;
};

// One machine per entry of machineOf; every machine starts at start[i] and turns to turn[i] at
// height at[i] when at[i] > 0.
struct Plan {
  std::vector<P> outline;
  std::vector<int> machineOf;
  std::vector<double> start, turn, at;
};

struct Solved {
  std::vector<std::vector<std::vector<Point3D>>> faces;  // per entry, its loops
  std::vector<std::string> trace;
};

Solved solve(const Plan& plan) {
  std::vector<Machine> machines(plan.start.size());
  for (std::size_t i = 0; i < machines.size(); ++i) {
    if (plan.at[i] > 0) addDirectionEvent(machines[i], plan.turn[i], plan.at[i]);
    addDirectionEvent(machines[i], plan.start[i]);
  }
  std::vector<Point3D> points;
  std::vector<Machine*> ptrs;
  for (std::size_t i = 0; i < plan.outline.size(); ++i) {
    points.emplace_back(plan.outline[i].x, plan.outline[i].y, 0);
    ptrs.push_back(&machines[static_cast<std::size_t>(plan.machineOf[i])]);
  }
  Solved out;
  ScopedSkeletonTrace capture([&](SkeletonStream, std::string_view s) {
    if (s.rfind("***About to process", 0) == 0) out.trace.emplace_back(s);
  });
  Skeleton sk(points, ptrs);
  sk.tolerance = 0.001;
  sk.run();
  EXPECT_EQ(sk.liveCornerCount(), 0u);
  EXPECT_EQ(sk.validate(), 0);
  for (int i = 0; i < sk.output().entryCount(); ++i) out.faces.push_back(sk.output().loops(i));
  return out;
}

// How far the point q of face i lies from the face's surface: in height over the plan point at
// distance d inside the edge's line, or, above a turn to vertical, across from the wall.
double offSurface(const Plan& plan, std::size_t i, double d, const Point3D& q) {
  const std::size_t m = static_cast<std::size_t>(plan.machineOf[i]);
  const double t0 = std::tan(plan.start[m]);
  const double cut = plan.at[m] * t0;
  if (plan.at[m] > 0 && plan.turn[m] == 0 && q.z > plan.at[m] - kTol) return d - cut;
  if (plan.at[m] <= 0 || d <= cut) return q.z - d / t0;
  return q.z - (plan.at[m] + (d - cut) / std::tan(plan.turn[m]));
}

double distanceInside(const Plan& plan, std::size_t i, const Point3D& q) {
  const P& a = plan.outline[i];
  const P& b = plan.outline[(i + 1) % plan.outline.size()];
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  return (-(b.y - a.y) * (q.x - a.x) + (b.x - a.x) * (q.y - a.y)) / len;
}

double outlineArea(const std::vector<P>& o) {
  double a = 0;
  for (std::size_t i = 0; i < o.size(); ++i)
    a += o[i].x * o[(i + 1) % o.size()].y - o[(i + 1) % o.size()].x * o[i].y;
  return a / 2;
}

std::vector<P> rect(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }

// Reflex corners: after the cut the arms still split and close from the new corners.
std::vector<P> uShape() { return {{0, 0}, {9, 0}, {9, 6}, {6, 6}, {6, 2}, {3, 2}, {3, 6}, {0, 6}}; }

std::vector<P> star(int n) {
  std::vector<P> o;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / n;
    const double r = i % 2 ? 4 : 10 + (i % 3);
    o.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return o;
}

const double kNaN = std::nan("");

struct Case {
  const char* name;
  Plan plan;
  double top;  // expected roof height; NaN: not checked
};

// 10 x 10 square at 60° turning to 30° at 2: the cap at 2 is inset by 2 tan 60°, the apex sits
// 2 + (5 − 2 tan 60°) / tan 30° high.
const double kSteepTop = 2 + (5 - 2 * std::tan(60 * kDeg)) / std::tan(30 * kDeg);
const double kFlatTop = 2 + (5 - 2 * std::tan(30 * kDeg)) / std::tan(60 * kDeg);

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DirectionChange : public ::testing::TestWithParam<Case> {};

// Every face point lies on its face's surface (the lower plane below the cut, the upper above),
// the roof reaches the expected top, and the faces' plans tile the footprint.
TEST_P(DirectionChange, FacesFollowBothPlanesAndTileTheFootprint) {
  const Case& c = GetParam();
  const Solved s = solve(c.plan);
  double area = 0, top = 0;
  ASSERT_EQ(s.faces.size(), c.plan.outline.size());
  for (std::size_t i = 0; i < s.faces.size(); ++i) {
    ASSERT_FALSE(s.faces[i].empty()) << "face " << i;
    for (const std::vector<Point3D>& loop : s.faces[i]) {
      area += sktest::planArea(loop);
      for (const Point3D& q : loop) {
        top = std::max(top, q.z);
        EXPECT_NEAR(offSurface(c.plan, i, distanceInside(c.plan, i, q), q), 0, 1e-6)
            << "face " << i << " at (" << q.x << ", " << q.y << ", " << q.z << ")";
      }
    }
  }
  EXPECT_NEAR(area, outlineArea(c.plan.outline), 1e-6);
  if (!std::isnan(c.top)) {
    EXPECT_NEAR(top, c.top, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Skeleton, DirectionChange,
    ::testing::Values(
        Case{"SquareSharedMachineSteepens",
             {rect(10, 10), {0, 0, 0, 0}, {60 * kDeg}, {30 * kDeg}, {2}},
             kSteepTop},
        Case{"SquareSharedMachineFlattens",
             {rect(10, 10), {0, 0, 0, 0}, {30 * kDeg}, {60 * kDeg}, {2}},
             kFlatTop},
        Case{"SquareOwnMachinesSteepen",
             {rect(10, 10),
              {0, 1, 2, 3},
              {60 * kDeg, 60 * kDeg, 60 * kDeg, 60 * kDeg},
              {30 * kDeg, 30 * kDeg, 30 * kDeg, 30 * kDeg},
              {2, 2, 2, 2}},
             kSteepTop},
        // The ridge of a 12 x 8 rectangle at 45° turning to 30° at 1 lies 1 + 3 / tan 30° high.
        Case{"RectangleRidgeSteepens",
             {rect(12, 8), {0, 0, 0, 0}, {45 * kDeg}, {30 * kDeg}, {1}},
             1 + 3 / std::tan(30 * kDeg)},
        // Only one edge turns: its neighbours keep their planes through the cut, and the top
        // stays where the side faces meet, at 5.
        Case{"SquareOneEdgeSteepens",
             {rect(10, 10), {0, 1, 1, 1}, {45 * kDeg, 45 * kDeg}, {30 * kDeg, 0}, {1, 0}},
             5},
        Case{"UShapeSteepensBeforeItsArmsClose",
             {uShape(), {0, 0, 0, 0, 0, 0, 0, 0}, {45 * kDeg}, {20 * kDeg}, {0.5}},
             kNaN},
        Case{"UShapeHalfTheEdgesFlatten",
             {uShape(), {0, 1, 0, 1, 0, 1, 0, 1}, {45 * kDeg, 40 * kDeg}, {60 * kDeg, 0}, {0.7, 0}},
             kNaN},
        Case{"StarSteepens",
             {star(14), std::vector<int>(14, 0), {50 * kDeg}, {25 * kDeg}, {0.8}},
             kNaN},
        // Edge 0 turns vertical at 1: a gable wall stands on the line y = 1 from there up, and
        // the three sloped faces close over the 10 x 9 rest at 5.
        Case{"OneEdgeTurnsVertical",
             {rect(10, 10), {0, 1, 1, 1}, {45 * kDeg, 45 * kDeg}, {0, 0}, {1, 0}},
             5},
        // The U's bottom and outer sides turn vertical at 0.5, before its arms close: walls
        // stand on the cut and the arms' faces close against them.
        Case{"UShapeOuterSidesTurnVertical",
             {uShape(), {0, 0, 1, 1, 1, 1, 1, 0}, {45 * kDeg, 45 * kDeg}, {0, 0}, {0.5, 0}},
             kNaN},
        // Turning all but flat at 1: the cap closes almost at once, a nearly level top.
        Case{"SquareTurnsAlmostHorizontal",
             {rect(10, 10), {0, 0, 0, 0}, {45 * kDeg}, {kSkeletonMaxAngle}, {1}},
             1 + 4 / std::tan(kSkeletonMaxAngle)},
        Case{"RectangleOneSideTurnsAlmostHorizontal",
             {rect(12, 8), {0, 1, 1, 1}, {45 * kDeg, 45 * kDeg}, {89.9 * kDeg, 0}, {1, 0}},
             kNaN},
        // A turn at the apex, where the four corners close, changes nothing.
        Case{"TurnWhereTheCornersClose",
             {rect(10, 10), {0, 0, 0, 0}, {45 * kDeg}, {30 * kDeg}, {5}},
             5},
        // A change above the roof's top never matters.
        Case{"ChangeAboveTheTop",
             {rect(10, 10), {0, 0, 0, 0}, {45 * kDeg}, {30 * kDeg}, {50}},
             5}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A direction change at the height of an edge collision goes first; the collision is still
// resolved afterwards, from the cut, and the roof is the one without the change.
TEST(SkeletonDirectionChange, GoesBeforeCollisionOfTheSameHeight) {
  // The four corners of a 10 x 4 rectangle at 45° meet in pairs at height 2.
  const Plan plan{rect(10, 4), {0, 0, 0, 0}, {45 * kDeg}, {30 * kDeg}, {2}};
  const Solved s = solve(plan);
  ASSERT_GE(s.trace.size(), 2u);
  EXPECT_NE(s.trace[0].find("of type DirectionHeightEvent"), std::string::npos) << s.trace[0];
  EXPECT_NE(s.trace[0].find("height 2 "), std::string::npos) << s.trace[0];
  EXPECT_NE(s.trace[1].find("of type HeightCollision"), std::string::npos) << s.trace[1];
  double area = 0, top = 0;
  for (std::size_t i = 0; i < s.faces.size(); ++i)
    for (const std::vector<Point3D>& loop : s.faces[i]) {
      area += sktest::planArea(loop);
      for (const Point3D& q : loop) {
        top = std::max(top, q.z);
        EXPECT_NEAR(q.z, distanceInside(plan, i, q), 1e-6) << "face " << i;
      }
    }
  EXPECT_NEAR(area, 40, 1e-6);
  EXPECT_NEAR(top, 2, 1e-9);
}

// Walls that all turn vertical never meet: the run ends with the cut's corners open and says so,
// as it does for an outline of gables only.
TEST(SkeletonDirectionChange, AllEdgesTurningVerticalLeaveTheCutOpen) {
  std::vector<Machine> machines(1);
  addDirectionEvent(machines[0], 0, 1);
  addDirectionEvent(machines[0], 45 * kDeg);
  const std::vector<Point3D> points{{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}};
  std::vector<std::string> errors;
  ScopedSkeletonTrace capture([&](SkeletonStream stream, std::string_view s) {
    if (stream == SkeletonStream::Err) errors.emplace_back(s);
  });
  Skeleton sk(points, std::vector<Machine*>(4, &machines[0]));
  sk.run();
  EXPECT_EQ(sk.liveCornerCount(), 4u);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "skeleton: 4 corners left open");
}

struct SquareAt45 {
  std::vector<Machine> machines = std::vector<Machine>(1);
  std::vector<Point3D> points{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  SquareAt45() {
    addDirectionEvent(machines[0], 45 * kDeg);
    SkeletonTrace::mute();
  }
  ~SquareAt45() { SkeletonTrace::setSink({}); }
  std::vector<Machine*> ptrs() { return {&machines[0], &machines[0], &machines[0], &machines[0]}; }
};

// The cut of the live square (0,0)-(4,4) at 45° is the square (1,1)-(3,3) at height 1: one loop
// of new corners, each mapped to the live corner it copies, each new edge to the old edge it
// continues; the live wavefront is untouched. At height 0 the corners are copied unchanged.
TEST(SkeletonDirectionChange, CapCopyGivesTheLoopAtTheHeight) {
  for (const double h : {0.0, 1.0}) {
    SquareAt45 f;
    Skeleton sk(f.points, f.ptrs());
    const std::vector<std::vector<Corner*>> cap = sk.capCopy(h);
    ASSERT_EQ(cap.size(), 1u);
    ASSERT_EQ(cap[0].size(), 4u);
    EXPECT_EQ(sk.liveCornerCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      Corner* n = cap[0][i];
      Corner* old = sk.capCornerMap.get(n);
      EXPECT_EQ(sk.capCornerMap.getKey(old), n);
      EXPECT_TRUE(old->live);
      EXPECT_FALSE(n->live);
      EXPECT_NEAR(n->x, old->x == 0 ? h : 4 - h, kTol);
      EXPECT_NEAR(n->y, old->y == 0 ? h : 4 - h, kTol);
      EXPECT_EQ(n->z, h);
      EXPECT_EQ(n->nextC, cap[0][(i + 1) % 4]);
      EXPECT_EQ(n->nextC->prevC, n);
      EXPECT_EQ(n->nextL, n->nextC->prevL);
      EXPECT_EQ(sk.capEdgeMap.at(n->nextL), old->nextL);
      EXPECT_EQ(sk.capCornerMap.get(n->nextC), old->nextC);
      EXPECT_TRUE(n->nextL->touchingCorners.empty());
      // The new edge's face passes through the cut and keeps the old edge's slope.
      const LinearForm& p = n->nextL->plane;
      EXPECT_NEAR(p.A * n->x + p.B * n->y + p.C * n->z + p.D, 0, kTol);
      EXPECT_NEAR(n->nextL->angle, old->nextL->angle, kTol);
    }
  }
}

// Events added in any order are kept by height; the one at 0 starts the machine and each later
// one is queued in turn, the last one queuing nothing.
TEST(SkeletonDirectionChange, MachineQueuesItsLaterEventsInTurn) {
  SquareAt45 f;
  Skeleton sk(f.points, f.ptrs());
  Machine m;
  addDirectionEvent(m, 30 * kDeg, 3);
  addDirectionEvent(m, 20 * kDeg, 2);
  addDirectionEvent(m, 45 * kDeg);
  ASSERT_EQ(m.events.size(), 3u);
  EXPECT_EQ(m.events[0].height, 0);
  EXPECT_EQ(m.events[1].height, 2);
  m.addNextEvent(sk.queue());
  EXPECT_NEAR(m.currentAngle, 45 * kDeg, kTol);
  ASSERT_NE(sk.queue().peekOtherEvent(), nullptr);
  EXPECT_EQ(sk.queue().peekOtherEvent()->height, 2);
  m.addNextEvent(sk.queue());
  m.addNextEvent(sk.queue());
  EXPECT_EQ(m.currentEvent, &m.events[2]);
  sk.queue().popOtherEvent();
  EXPECT_EQ(sk.queue().peekOtherEvent()->height, 3);
  sk.queue().popOtherEvent();
  EXPECT_EQ(sk.queue().peekOtherEvent(), nullptr);

  Machine late;
  addDirectionEvent(late, 30 * kDeg, 2);
  EXPECT_THROW(late.addNextEvent(sk.queue()), std::runtime_error);
  Machine none;
  EXPECT_THROW(none.addNextEvent(sk.queue()), std::runtime_error);
}

TEST(SkeletonDirectionChange, DHashMissingKeysThrow) {
  DHash<int, int> d;
  d.put(1, 10);
  EXPECT_EQ(d.get(1), 10);
  EXPECT_EQ(d.getKey(10), 1);
  EXPECT_THROW(d.get(2), std::runtime_error);
  EXPECT_THROW(d.getKey(20), std::runtime_error);
  d.removeKey(1);
  EXPECT_FALSE(d.containsKey(1));
  EXPECT_FALSE(d.containsValue(10));
}

}  // namespace
