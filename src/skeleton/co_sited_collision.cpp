#include "skeleton/co_sited_collision.h"

#include <algorithm>
#include <cmath>

#include "skeleton/corner.h"
#include "skeleton/edge.h"
#include "skeleton/skeleton.h"

CoSitedCollision::CoSitedCollision(Skeleton& skeleton, const Point3D& location)
    : location(location), reach(skeleton.eventTol() * 4), skeleton_(skeleton) {}

void CoSitedCollision::reset(const Point3D& at) {
  location = at;
  reach = skeleton_.eventTol() * 4;
  seeds.clear();
  hitEdges.clear();
  forced = nullptr;
  chains_.clear();
  arriving_.clear();
  created_.clear();
}

bool CoSitedCollision::arrives(const Corner* c) const {
  if (!c || !c->live) return false;
  if (c == forced) return true;
  const double tol = std::max(reach, skeleton_.placeTol(c, location.z));
  if (c->motion != Corner::Motion::Moving)
    return std::hypot(c->x - location.x, c->y - location.y) <= tol &&
           std::fabs(c->z - location.z) <= tol;
  // Distance in space from the point to the corner's path: a fast corner crosses a wide stretch
  // of plan within the height tolerance of one event.
  const double wx = location.x - c->x, wy = location.y - c->y, wz = location.z - c->z;
  const double len2 = c->vx * c->vx + c->vy * c->vy + 1;
  const double t = (wx * c->vx + wy * c->vy + wz) / len2;
  const double ex = wx - t * c->vx, ey = wy - t * c->vy, ez = wz - t;
  return t >= -tol && ex * ex + ey * ey + ez * ez <= tol * tol;
}

bool CoSitedCollision::collectChains() {
  const double tol = reach;
  const double h = location.z;
  const std::uint32_t inSet = skeleton_.nextStamp();
  arriving_.clear();
  chains_.clear();
  auto add = [&](Corner* c) {
    if (c && c->live && c->mark != inSet && arrives(c)) {
      c->mark = inSet;
      arriving_.push_back(c);
    }
  };
  if (forced) add(forced);
  for (Corner* c : seeds) add(c);
  for (Edge* e : hitEdges)
    for (Corner* x : e->touchingCorners)
      if (x->nextL == e) {
        add(x);
        add(x->nextC);
      }
  // Neighbours that reach the point too belong to the same chains.
  for (std::size_t i = 0; i < arriving_.size(); ++i) {
    add(arriving_[i]->nextC);
    add(arriving_[i]->prevC);
  }

  // Runs of consecutive arriving corners.
  const std::uint32_t taken = skeleton_.nextStamp();
  auto inA = [&](const Corner* c) { return c->mark == inSet || c->mark == taken; };
  for (Corner* a : arriving_) {
    if (a->mark == taken) continue;
    Corner* first = a;
    while (inA(first->prevC) && first->prevC != a) first = first->prevC;
    Chain ch;
    Corner* c = first;
    do {
      c->mark = taken;
      ch.corners.push_back(c);
      c = c->nextC;
    } while (c != first && inA(c));
    ch.closed = c == first && inA(first->prevC);
    ch.in = first->prevL;
    ch.out = ch.corners.back()->nextL;
    ch.inStart = first->prevC;
    ch.outEnd = ch.corners.back()->nextC;
    chains_.push_back(std::move(ch));
  }
  // Segments of hit edges that the point lies inside.
  std::vector<Corner*>& hitStarts = hitStarts_;
  hitStarts.clear();
  for (Edge* e : hitEdges)
    for (Corner* x : e->touchingCorners) {
      if (x->nextL != e || inA(x) || inA(x->nextC)) continue;
      if (std::find(hitStarts.begin(), hitStarts.end(), x) != hitStarts.end()) continue;
      const Tuple3D p = x->positionAtHeight(h), q = x->nextC->positionAtHeight(h);
      const double t = (location.x - p.x) * e->dx + (location.y - p.y) * e->dy;
      const double len = (q.x - p.x) * e->dx + (q.y - p.y) * e->dy;
      // Off the edge's own line at this height, where the queue found the crossing: the start
      // corner itself may lie off that line by up to an event's reach (it was born at a collision
      // point), and measured from it a split that is there would be refused and never come back.
      const double off = std::fabs(e->nx * location.x + e->ny * location.y - e->offsetAt(h));
      if (off > tol || t <= tol || t >= len - tol) continue;
      hitStarts.push_back(x);
      Chain ch;
      ch.in = ch.out = e;
      ch.inStart = x;
      ch.outEnd = x->nextC;
      chains_.push_back(ch);
    }

  std::size_t open = 0;
  bool collapse = false;
  for (const Chain& c : chains_) {
    if (!c.closed) ++open;
    if (c.corners.size() >= 2) collapse = true;
  }
  return collapse || open >= 2;
}

void CoSitedCollision::joinChains(const Chain& a, const Chain& b, int node) {
  Corner* n = skeleton_.makeCorner(location, node);
  n->prevL = b.in;
  n->nextL = a.out;
  n->prevC = b.inStart;
  n->nextC = a.outEnd;
  b.inStart->nextC = n;
  a.outEnd->prevC = n;
  skeleton_.attach(n);
  created_.push_back(n);
}

void CoSitedCollision::resolveChains() {
  const int node = skeleton_.out().addNode(location);
  for (Chain& c : chains_)
    for (Corner* x : c.corners) skeleton_.kill(x, node);
  std::vector<const Chain*> open;
  for (Chain& c : chains_)
    if (!c.closed) {
      c.inAngle = std::atan2(-c.in->dy, -c.in->dx);
      c.outAngle = std::atan2(c.out->dy, c.out->dx);
      open.push_back(&c);
    }
  std::sort(open.begin(), open.end(),
            [](const Chain* a, const Chain* b) { return compareChainAngles(*a, *b); });
  for (std::size_t i = 0; i < open.size(); ++i) joinChains(*open[i], *open[(i + 1) % open.size()], node);
}
