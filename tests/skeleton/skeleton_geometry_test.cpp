// The skeleton's small geometry: planes of edges, three-plane points, corners lifted to a height.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "skeleton/co_sited_collision.h"
#include "skeleton/corner.h"
#include "skeleton/edge.h"
#include "skeleton/linear_form.h"
#include "skeleton/machine.h"
#include "skeleton/output.h"
#include "skeleton/skeleton.h"
#include "skeleton/skeleton_trace.h"
#include "skeleton/tuple_3d.h"
#include "skeleton_test_util.h"

namespace {

constexpr double kQuarterPi = 0.7853981633974483;

struct EdgeFixture {
  Corner a, b;
  Edge e;
  EdgeFixture(double x0, double y0, double x1, double y1, double angle)
      : a(x0, y0, 0), b(x1, y1, 0), e(&a, &b) {
    e.angle = angle;
    e.computePlane();
  }
};

}  // namespace

// The face of (0,0)→(1,0) at 45° is z = y; at 0 it is the vertical plane through the edge.
TEST(SkeletonGeometry, EdgePlaneRisesToTheLeftAtItsAngle) {
  EdgeFixture sloped(0, 0, 1, 0, kQuarterPi);
  EXPECT_NEAR(sloped.e.uphill.y, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(sloped.e.uphill.z, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(sloped.e.plane.B, -std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(sloped.e.plane.C, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(sloped.e.plane.D, 0, 1e-15);
  EdgeFixture gable(0, 0, 1, 0, 0);
  EXPECT_NEAR(gable.e.uphill.z, 1, 1e-15);
  EXPECT_NEAR(gable.e.plane.B, -1, 1e-15);
  EXPECT_NEAR(gable.e.plane.C, 0, 1e-15);
}

TEST(SkeletonGeometry, CollinearNeedsOneDirectionAndOneAngle) {
  EdgeFixture a(0, 0, 1, 0, kQuarterPi), same(1, 0, 2, 0, kQuarterPi), back(1, 0, 0, 0, kQuarterPi),
      steeper(1, 0, 2, 0, kQuarterPi - 0.01);
  EXPECT_TRUE(a.e.isCollinear(same.e));
  EXPECT_FALSE(a.e.isCollinear(back.e));
  EXPECT_FALSE(a.e.isCollinear(steeper.e));
}

// A convex right angle of a counter-clockwise outline at 45° rises along its bisector.
TEST(SkeletonGeometry, CornerLiftedAlongBothFaces) {
  Corner p(0, 1, 0), c(0, 0, 0), q(1, 0, 0);
  Edge in(&p, &c), out(&c, &q);
  in.angle = out.angle = kQuarterPi;
  in.computePlane();
  out.computePlane();
  c.prevL = &in;
  c.nextL = &out;
  c.computeMotion();
  const Tuple3D at = c.positionAtHeight(1);
  EXPECT_NEAR(at.x, 1, 1e-12);
  EXPECT_NEAR(at.y, 1, 1e-12);
  EXPECT_NEAR(at.z, 1, 1e-12);
}

// Between two collinear edges of one plane the corner climbs straight up the face: at 45°,
// lifted by 2 it lands 2 across (on z = y), not 2·sin 45°.
TEST(SkeletonGeometry, CornerBetweenCollinearEdgesStaysOnTheirPlane) {
  Corner p(-1, 0, 0), c(0, 0, 0), q(1, 0, 0);
  Edge in(&p, &c), out(&c, &q);
  in.angle = out.angle = kQuarterPi;
  in.computePlane();
  out.computePlane();
  c.prevL = &in;
  c.nextL = &out;
  c.computeMotion();
  EXPECT_EQ(c.motion, Corner::Motion::Moving);
  const Tuple3D at = c.positionAtHeight(2);
  EXPECT_NEAR(at.x, 0, 1e-12);
  EXPECT_NEAR(at.y, 2, 1e-12);
  EXPECT_NEAR(in.plane.signedDistance(at), 0, 1e-12);
}

TEST(SkeletonGeometry, CornerBetweenCollinearEdgesOfTwoAnglesHasNoBisector) {
  Corner p(-1, 0, 0), c(0, 0, 0), q(1, 0, 0);
  Edge in(&p, &c), out(&c, &q);
  in.angle = kQuarterPi;
  out.angle = 0.5;
  in.computePlane();
  out.computePlane();
  c.prevL = &in;
  c.nextL = &out;
  c.computeMotion();
  EXPECT_EQ(c.motion, Corner::Motion::Horizontal);
}

TEST(SkeletonGeometry, ThreePlanesMeetOrThrow) {
  const LinearForm x{1, 0, 0, -1}, y{0, 1, 0, -2}, z{0, 0, 1, -3};
  const Tuple3D p = x.meetPoint(y, z);
  EXPECT_EQ(p, Tuple3D(1, 2, 3));
  EXPECT_THROW(x.meetPoint(x, z), std::runtime_error);
  const LinearForm big{1e6, 0, 0, -1e6};
  EXPECT_NEAR(big.meetPoint(y, z).x, 1, 1e-12);  // a long normal is no reason to refuse
  EXPECT_DOUBLE_EQ((LinearForm{0, 0, 2, -4}).signedDistance(Tuple3D(0, 0, 5)), 3);
  EXPECT_THROW((LinearForm{0, 0, 0, 1}).signedDistance(Tuple3D()), std::runtime_error);
}

TEST(SkeletonGeometry, PlanesMeetInALineOrNotAtAll) {
  const LinearForm a{0, -1, 1, 0}, b{0, 1, 1, -10};  // z = y and z = 10 − y: the ridge y = 5
  const Line3D ridge = a.meetLine(b);
  EXPECT_NEAR(ridge.origin.y, 5, 1e-12);
  EXPECT_NEAR(ridge.origin.z, 5, 1e-12);
  EXPECT_NEAR(ridge.direction.z, 0, 1e-12);
  const Line3D none = a.meetLine(LinearForm{0, -2, 2, 7});
  EXPECT_EQ(none.direction.length(), 0);
}

TEST(SkeletonGeometry, TupleEqualityIsRelativeAndRejectsNaN) {
  EXPECT_EQ(Tuple3D(1, 2, 3), Tuple3D(std::nextafter(1.0, 2.0), 2, 3));
  EXPECT_EQ(Tuple3D(1e20, 0, 0), Tuple3D(1e20 + 1e4, 0, 0));
  EXPECT_NE(Tuple3D(0, 0, 0), Tuple3D(1e-15, 0, 0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NE(Tuple3D(nan, 0, 0), Tuple3D(nan, 0, 0));
  const Tuple3D negZero(-0.0, 0, 0), zero(0, 0, 0);
  EXPECT_EQ(negZero, zero);
  EXPECT_EQ(pointHash(&negZero), pointHash(&zero));
  EXPECT_EQ(pointHash(nullptr), 0u);
}

TEST(SkeletonGeometry, AngleBetweenVectors) {
  EXPECT_DOUBLE_EQ(angleBetween(Vector3D(1, 0, 0), Vector3D(-1, 0, 0)), M_PI);
  EXPECT_TRUE(std::isnan(angleBetween(Vector3D(1, 0, 0), Vector3D(0, 0, 0))));
}

namespace {

struct FaceWalkCase {
  const char* name;
  std::vector<Tuple3D> loop;  // base side from the last point to the first, then side by side
  std::size_t points;         // left in the walked loop
  double area;                // of the loop in plan, worked out from the points kept
};

}  // namespace

// One face walked from its sides, with the straight-line tolerance at 1e-7: points on their
// neighbours' line go, and a sharp tip traced as two nodes 4e-7 apart keeps one of them (each of
// the two lies on the line through its neighbours only because the other is so close).
TEST(SkeletonGeometry, WalkedFacesLoseStraightPointsAndKeepTheirShape) {
  const FaceWalkCase cases[] = {
      {"sharp_tip_of_two_nodes",
       {{-1, 10, 0}, {0, 0, 1}, {4e-8, 4e-7, 1 - 4e-8}, {1, 10, 0}},
       3,
       10.0 - 4e-7},
      {"straight_run_of_three",
       {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {0, 4, 0}},
       4,
       14.0},
      {"spike_out_and_partway_back", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {6, 4, 0}, {5, 4, 0}, {0, 4, 0}}, 4, 16.0},
  };
  ScopedSkeletonTrace mute(nullptr);
  for (const FaceWalkCase& c : cases) {
    Output out({Output::FaceInfo{1, 0, false}});
    std::vector<int> nodes;
    for (const Tuple3D& p : c.loop) nodes.push_back(out.addNode(p));
    out.addBaseSide(0, nodes.back(), nodes.front());
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) out.addSide(0, nodes[i], nodes[i + 1]);
    out.calulate(1e-12, 1e-7);
    ASSERT_EQ(out.loops(0).size(), 1u) << c.name;
    const std::vector<Point3D>& loop = out.loops(0).front();
    EXPECT_EQ(loop.size(), c.points) << c.name;
    EXPECT_NEAR(sktest::planArea(loop), c.area, 1e-9) << c.name;
  }
}

namespace {

// A reflex corner hits the far edge of a notched rectangle at the point where its path crosses
// that edge's moving line; the segment it hits starts at a corner that lies beside that line by
// `startOff` (a corner born at a collision point sits off its lines by up to an event's reach).
// Whether the group at the crossing takes the segment as hit: the reflex corner's chain and the
// hit segment's then make two open chains.
bool splitTaken(double startOff, double pointOff) {
  const std::vector<Point3D> points{{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {6, 6, 0},
                                    {5, 4, 0}, {4, 6, 0}, {0, 6, 0}};
  std::vector<Machine> machine(1);
  addDirectionEvent(machine[0], kQuarterPi);
  ScopedSkeletonTrace mute(nullptr);
  Skeleton sk(points, std::vector<Machine*>(points.size(), &machine[0]));
  Corner *v = nullptr, *x = nullptr;
  for (Corner* c : sk.liveCorners()) {
    if (c->x == 5 && c->y == 4) v = c;
    if (c->x == 0 && c->y == 0) x = c;
  }
  EXPECT_TRUE(v && x && v->reflex);
  if (!v || !x) return false;
  x->y -= startOff * sk.eventTol();  // the bottom edge's line is y = h
  // Where the notch's corner, moving down, reaches the line y = h, or passes pointOff tolerances
  // above it.
  const double h = (v->y - pointOff * sk.eventTol()) / (1 - v->vy);
  const Tuple3D at = v->positionAtHeight(h);
  CoSitedCollision group(sk, Point3D(at.x, at.y, h));
  group.seeds.push_back(v);
  group.hitEdges.push_back(x->nextL);
  return group.collectChains();
}

}  // namespace

// The segment a split hits is judged by the edge's own line, where the queue found the crossing,
// not by its start corner: a star of 10,000 corners left three corners open when a corner born
// a hair off the line made its segment refuse the split, which never came back.
TEST(SkeletonCollisionGroup, SplitPointOnTheEdgesLineHitsItsSegmentWhereverTheStartLies) {
  EXPECT_TRUE(splitTaken(0, 0));
  EXPECT_TRUE(splitTaken(5, 0));   // beside the line by more than the group's reach
  EXPECT_TRUE(splitTaken(-5, 0));
  EXPECT_FALSE(splitTaken(0, 5));  // a point beside the line is no hit
}
