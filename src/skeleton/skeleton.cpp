#include "skeleton/skeleton.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <memory_resource>
#include <sstream>
#include <unordered_map>

#include "skeleton/co_sited_collision.h"
#include "skeleton/skeleton_trace.h"

namespace {

void traceOut(const std::string& s) { SkeletonTrace::line(SkeletonStream::Out, s); }
void traceErr(const std::string& s) { SkeletonTrace::line(SkeletonStream::Err, s); }

}  // namespace

Skeleton::Skeleton(const std::vector<Point3D>& points, std::vector<Machine*> machines)
    : machines_(std::move(machines)), queue_(*this) {
  setup(points);
}

Corner* Skeleton::makeCorner(const Tuple3D& p, int node) {
  corners_.emplace_back(p);
  Corner* c = &corners_.back();
  c->birthNode = node;
  return c;
}

void Skeleton::attach(Corner* c) {
  c->live = true;
  c->nextL->touchingCorners.push_back(c);
  if (c->prevL != c->nextL) c->prevL->touchingCorners.push_back(c);
}

void Skeleton::kill(Corner* c, int node) {
  if (!c->live) return;
  c->live = false;
  ++c->version;
  queue_.cornerDied(c);
  c->prevL->removeTouching(c);
  c->nextL->removeTouching(c);
  // The trace rises with the face of prevL on its left and the face of nextL on its right.
  output_->addSide(c->prevL->face, c->birthNode, node);
  output_->addSide(c->nextL->face, node, c->birthNode);
}

std::vector<Corner*> Skeleton::liveCorners() {
  std::vector<Corner*> live;
  for (Corner& c : corners_)
    if (c.live) live.push_back(&c);
  return live;
}

std::size_t Skeleton::liveCornerCount() const {
  std::size_t n = 0;
  for (const Corner& c : corners_) n += c.live ? 1 : 0;
  return n;
}

void Skeleton::setup(const std::vector<Point3D>& points) {
  const std::size_t n = points.size();
  inputCount_ = n;
  minX = minY = 1e300;
  maxX = maxY = -1e300;
  for (const Point3D& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const double size = std::max(maxX - minX, maxY - minY);
  eventTol_ = kSkeletonEventTol * std::max(size, 1e-300);
  if (!(size > 0)) throw SkeletonInputError("outline has no extent");

  double area2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point3D& a = points[i];
    const Point3D& b = points[(i + 1) % n];
    area2 += a.x * b.y - b.x * a.y;
    if (std::fabs(a.z - points[0].z) > eventTol_)
      throw SkeletonInputError("corners lie at different heights");
  }
  if (!(area2 > eventTol_ * size)) throw SkeletonInputError("outline is clockwise or has no area");

  // A corner on top of the next one opens no edge: that edge gets no face.
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < n; ++i) {
    const Point3D& a = points[i];
    const Point3D& b = points[(i + 1) % n];
    if (std::hypot(b.x - a.x, b.y - a.y) > eventTol_) kept.push_back(i);
  }
  if (kept.size() < 3) throw SkeletonInputError("fewer than three distinct corners");

  std::vector<Output::FaceInfo> info(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Point3D& a = points[i];
    const Point3D& b = points[(i + 1) % n];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len > 0) info[i] = Output::FaceInfo{(b.x - a.x) / len, (b.y - a.y) / len, false};
  }
  // Output node i is input point i.
  std::vector<Corner*> ring;
  for (std::size_t i : kept) ring.push_back(makeCorner(points[i], static_cast<int>(i)));

  for (std::size_t j = 0; j < ring.size(); ++j) {
    Corner* a = ring[j];
    Corner* b = ring[(j + 1) % ring.size()];
    edgeStore_.emplace_back(a, b);
    Edge* e = &edgeStore_.back();
    e->touchingCorners.reserve(2);  // its two corners
    Machine* m = machines_[kept[j]];
    if (!m->currentEvent) m->addNextEvent(queue_);
    e->machine = m;
    e->angle = m->currentAngle;
    e->face = static_cast<int>(kept[j]);
    e->computePlane();
    edges_.push_back(e);
    a->nextL = e;
    b->prevL = e;
    a->nextC = b;
    b->prevC = a;
    // Steep faces are walked in their own vertical plane, where their outline is well shaped.
    info[kept[j]].vertical = e->angle < kSkeletonVerticalWalkAngle;
  }
  output_ = std::make_unique<Output>(info);
  for (std::size_t i = 0; i < n; ++i) output_->addNode(points[i]);
  for (Edge* e : edges_) output_->addBaseSide(e->face, e->start->birthNode, e->end->birthNode);
  for (Corner* c : ring) attach(c);
  queue_.start(edges_.size());

  // Consecutive edges on one line with one angle rise as one face: the corner between them goes.
  for (bool changed = true; changed;) {
    changed = false;
    for (Corner* c : ring) {
      if (!c->live || c->nextC == c->prevC) continue;
      const Edge& a = *c->prevL;
      const Edge& b = *c->nextL;
      const double cross = a.dx * b.dy - a.dy * b.dx;
      const double dot = a.dx * b.dx + a.dy * b.dy;
      if (std::fabs(cross) > kSkeletonParallelTol || dot < 0 ||
          std::fabs(a.angle - b.angle) > kSkeletonSameAngleTol)
        continue;
      output_->merge(a.face, b.face);
      Edge* go = c->nextL;
      Corner* w = c->nextC;
      c->live = false;
      c->prevL->removeTouching(c);
      go->removeTouching(c);
      go->removeTouching(w);
      w->prevL = c->prevL;
      c->prevL->touchingCorners.push_back(w);
      c->prevC->nextC = w;
      w->prevC = c->prevC;
      changed = true;
    }
  }

  std::vector<Corner*> live;
  for (Corner* c : ring) {
    if (!c->live) continue;
    live.push_back(c);
    if (SkeletonTrace::enabled()) traceOut("Created corner: " + c->text());
  }
  settle(std::move(live), 0);
  queue_.flush();
}

void Skeleton::settle(std::vector<Corner*> created, double h) {
  // Corners without a bisector are resolved where they arise; each resolution may leave new ones.
  std::vector<Corner*>& moving = movingScratch_;
  moving.clear();
  std::size_t guard = 0;
  const std::size_t guardLimit = 16 * (inputCount_ + 8);
  for (std::size_t i = 0; i < created.size(); ++i) {
    Corner* c = created[i];
    if (!c->live) continue;
    if (c->nextC == c || c->nextL == c->prevL) {
      // A loop of one corner has closed.
      kill(c, c->birthNode);
      continue;
    }
    c->computeMotion();
    if (c->motion == Corner::Motion::Moving) {
      moving.push_back(c);
      continue;
    }
    if (++guard > guardLimit) {
      traceErr("skeleton: too many corners without a bisector at height " + std::to_string(h));
      break;
    }
    if (c->motion == Corner::Motion::Spike)
      resolveSpike(c, h, created);
    else
      resolveHorizontal(c, h, created);
  }
  // Queue the events of the survivors and of the neighbours whose next or previous corner changed.
  const std::uint32_t stamp = nextStamp();
  std::vector<Corner*>& refresh = refreshScratch_;
  refresh.clear();
  auto add = [&](Corner* c) {
    if (c && c->live && c->mark != stamp && c->motion == Corner::Motion::Moving) {
      c->mark = stamp;
      refresh.push_back(c);
    }
  };
  for (Corner* c : moving) {
    add(c);
    if (c->live) {
      add(c->prevC);
      add(c->nextC);
    }
  }
  for (Corner* c : refresh)
    if (c->live) queue_.addCorner(c);
}

void Skeleton::resolveSpike(Corner* n, double h, std::vector<Corner*>& created) {
  // The two edges run back along one line: the spike between them closes at once, tracing a ridge
  // to the nearer of its two neighbours.
  Corner* u = n->prevC;
  Corner* w = n->nextC;
  const Tuple3D pu = u->positionAtHeight(h), pw = w->positionAtHeight(h);
  const double du = std::hypot(pu.x - n->x, pu.y - n->y);
  const double dw = std::hypot(pw.x - n->x, pw.y - n->y);
  const bool toW = dw <= du;
  const Tuple3D target = toW ? pw : pu;
  const Point3D at(target.x, target.y, h);
  if (spikeGroup_) spikeGroup_->reset(at);
  else spikeGroup_ = std::make_unique<CoSitedCollision>(*this, at);
  CoSitedCollision& group = *spikeGroup_;
  group.forced = n;
  group.seeds.push_back(toW ? w : u);
  if (std::fabs(du - dw) <= eventTol_) group.seeds.push_back(toW ? u : w);
  if (!group.collectChains()) {
    traceErr("skeleton: spike at " + n->text() + " could not close");
    kill(n, n->birthNode);
    return;
  }
  group.resolveChains();
  for (Corner* c : group.created()) created.push_back(c);
}

void Skeleton::resolveHorizontal(Corner* n, double h, std::vector<Corner*>& created) {
  // Two edges on one line with different angles: the steeper face rises over both, and the
  // shallower one ends at this height with a horizontal side along the line.
  Edge* a = n->prevL;
  Edge* b = n->nextL;
  const bool keepPrev = a->angle < b->angle;
  Corner* far = keepPrev ? n->nextC : n->prevC;
  if (far == n->prevC && far == n->nextC) {
    kill(far, far->birthNode);
    kill(n, n->birthNode);
    return;
  }
  const Tuple3D pf = far->positionAtHeight(h);
  const int farNode = out().addNode(Point3D(pf.x, pf.y, h));
  const int here = n->birthNode;
  Edge* shallow = keepPrev ? b : a;
  Edge* steep = keepPrev ? a : b;
  if (keepPrev) {
    output_->addSide(shallow->face, farNode, here);
    output_->addSide(steep->face, here, farNode);
  } else {
    output_->addSide(shallow->face, here, farNode);
    output_->addSide(steep->face, farNode, here);
  }
  Corner* before = keepPrev ? n->prevC : far->prevC;
  Corner* after = keepPrev ? far->nextC : n->nextC;
  Edge* prevL = keepPrev ? a : far->prevL;
  Edge* nextL = keepPrev ? far->nextL : b;
  kill(n, here);
  kill(far, farNode);
  Corner* m = makeCorner(Point3D(pf.x, pf.y, h), farNode);
  m->prevL = prevL;
  m->nextL = nextL;
  m->prevC = before;
  m->nextC = after;
  before->nextC = m;
  after->prevC = m;
  attach(m);
  created.push_back(m);
}

void Skeleton::run() {
  validate();
  const std::size_t limit = static_cast<std::size_t>(kSkeletonEventsPerCorner) * (inputCount_ + 8);
  std::size_t count = 0;
  for (;;) {
    // A direction change goes before the collisions of its own height.
    if (const DirectionHeightEvent* de = queue_.peekOtherEvent();
        de && de->getHeight() <= queue_.nextCollisionHeight() + eventTol_) {
      queue_.popOtherEvent();
      if (++count > limit) {
        traceErr("skeleton: stopped after " + std::to_string(limit) + " events");
        break;
      }
      if (SkeletonTrace::enabled()) {
        std::ostringstream s;
        s << "***About to process he with height " << de->getHeight()
          << " of type DirectionHeightEvent";
        traceOut(s.str());
      }
      try {
        if (de->process(*this)) height = std::max(height, de->getHeight());
      } catch (const std::exception& e) {
        traceErr(e.what());
      }
      queue_.flush();
      continue;
    }
    HeightCollision hc = queue_.poll();
    if (hc.collisions.empty()) break;
    if (++count > limit) {
      traceErr("skeleton: stopped after " + std::to_string(limit) + " events");
      break;
    }
    if (SkeletonTrace::enabled()) {
      std::ostringstream s;
      s << "***About to process he with height " << hc.height << " of type HeightCollision";
      traceOut(s.str());
    }
    try {
      processHeightCollision(hc);
    } catch (const std::exception& e) {
      traceErr(e.what());
    }
    queue_.flush();
  }
  const std::size_t left = liveCornerCount();
  if (left) traceErr("skeleton: " + std::to_string(left) + " corners left open");
  output_->calulate(tolerance, eventTol_);
}

double Skeleton::placeTol(const Corner* c, double h) const {
  const double base = eventTol_ * 4;
  if (c->motion != Corner::Motion::Moving) return base;
  const double rounding = 8 * kSkeletonMachineEps * c->speed *
                          (std::fabs(h) + std::fabs(c->z));
  return std::max(base, rounding);
}

double Skeleton::heightTol(double speed) const {
  return std::max(eventTol_ / std::max(speed, 1.0), 4 * kSkeletonMachineEps * std::fabs(height));
}

void Skeleton::processHeightCollision(const HeightCollision& hc) {
  // Group the collisions of this height by place; each group is resolved on its own. A collision
  // joins the first group made within reach of it. Many collisions can share one height (every
  // gap of a comb closes at once), so the groups are found through a plan grid of cells twice as
  // wide as the reach (rounding of the cell coordinates then never hides a group in reach from
  // the 3 x 3 cells around a place); a place too far out for the grid's keys is compared with
  // every group. Keys that collide only add candidates, each still measured.
  const double reach = eventTol_ * 4;
  // The groups come from a pool kept between heights; the first `count` are this height's.
  std::vector<CoSitedCollision>& groups = groupPool_;
  std::size_t count = 0;
  // A collision of corners so fast that their places are known only within more than the reach
  // is measured against every group, and a group it starts or joins against every later one.
  std::array<std::byte, 4096> firstBlock;  // enough for the few groups of most heights
  std::pmr::monotonic_buffer_resource arena(firstBlock.data(), firstBlock.size());
  std::pmr::unordered_map<std::uint64_t, std::pmr::vector<std::size_t>> grid(&arena);
  std::vector<std::size_t> unfiled;  // groups whose place has no grid key
  constexpr double kKeyLimit = 1e15;  // cell coordinates stay exact integers
  const double cell = 2 * reach;
  auto cellOf = [&](const Point3D& p, std::int64_t& cx, std::int64_t& cy) {
    const double qx = std::floor(p.x / cell), qy = std::floor(p.y / cell);
    if (!(std::fabs(qx) < kKeyLimit) || !(std::fabs(qy) < kKeyLimit)) return false;
    cx = static_cast<std::int64_t>(qx);
    cy = static_cast<std::int64_t>(qy);
    return true;
  };
  auto key = [](std::int64_t cx, std::int64_t cy) {
    return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^
           static_cast<std::uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
  };
  for (const EdgeCollision& ec : hc.collisions) {
    double r = std::max(reach, placeTol(ec.corner, ec.location.z));
    if (ec.partner) r = std::max(r, placeTol(ec.partner, ec.location.z));
    std::size_t found = count;
    auto consider = [&](std::size_t i) {
      if (i < found && groups[i].location.distance(ec.location) <= std::max(r, groups[i].reach))
        found = i;
    };
    std::int64_t cx = 0, cy = 0;
    const bool filed = reach > 0 && r <= reach && cellOf(ec.location, cx, cy);
    if (filed) {
      for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
          const auto it = grid.find(key(cx + dx, cy + dy));
          if (it != grid.end())
            for (std::size_t i : it->second) consider(i);
        }
      for (std::size_t i : unfiled) consider(i);
    } else {
      for (std::size_t i = 0; i < count; ++i) consider(i);
    }
    bool listed = false;  // measured against every later collision already
    if (found == count) {
      if (count == groups.size()) groups.emplace_back(*this, ec.location);
      else groups[count].reset(ec.location);
      ++count;
      if (filed) grid[key(cx, cy)].push_back(found);
      else unfiled.push_back(found);
      listed = !filed;
    }
    CoSitedCollision* g = &groups[found];
    if (r > g->reach) {
      // Its reach now passes the grid's 3 x 3 cells.
      if (!listed && g->reach <= reach) unfiled.push_back(found);
      g->reach = r;
    }
    g->seeds.push_back(ec.corner);
    if (ec.partner) g->seeds.push_back(ec.partner);
    if (ec.split) g->hitEdges.push_back(ec.edgeC);
  }
  for (std::size_t i = 0; i < count; ++i) {
    CoSitedCollision& g = groups[i];
    if (!g.collectChains()) continue;
    g.resolveChains();
    height = std::max(height, g.location.z);
    settle(g.takeCreated(), g.location.z);
  }
}

int Skeleton::validate() const {
  int errors = 0;
  for (const Corner& c : corners_) {
    if (!c.live) continue;
    auto fail = [&](int line) {
      ++errors;
      std::ostringstream s;
      s << " validate error on corner " << static_cast<const void*>(&c) << " on line " << line;
      traceErr(s.str());
    };
    if (!c.nextC || !c.prevC || c.nextC->prevC != &c || c.prevC->nextC != &c) fail(438);
    else if (c.nextL != c.nextC->prevL) fail(449);
    else if (!c.nextC->live || !c.prevC->live) fail(454);
    else if (std::find(c.nextL->touchingCorners.begin(), c.nextL->touchingCorners.end(), &c) ==
                 c.nextL->touchingCorners.end() ||
             std::find(c.prevL->touchingCorners.begin(), c.prevL->touchingCorners.end(), &c) ==
                 c.prevL->touchingCorners.end())
      fail(467);
  }
  for (const Edge* e : edges_)
    for (const Corner* c : e->touchingCorners)
      if (!c->live || (c->nextL != e && c->prevL != e)) {
        ++errors;
        traceErr(" on edge is " + e->text() + " validate error: stale corner");
      }
  return errors;
}

namespace {

// The edge old continues as from height h at the given angle: same plan line and face.
void rebaseEdge(Edge& e, const Edge& old, double h, double angle) {
  e.angle = angle;
  e.machine = old.machine;
  e.face = old.face;
  e.dx = old.dx;
  e.dy = old.dy;
  e.nx = old.nx;
  e.ny = old.ny;
  e.k = old.offsetAt(h);
  e.z0 = h;
  e.s = std::tan(angle);
  const double sa = std::sin(angle), ca = std::cos(angle);
  e.uphill = Vector3D(e.nx * sa, e.ny * sa, ca);
  // Normal = plan direction x uphill; the plane passes through the line's point at height h.
  const Vector3D n(e.dy * ca, -e.dx * ca, e.dx * e.uphill.y - e.dy * e.uphill.x);
  const double px = e.nx * e.k, py = e.ny * e.k;
  e.plane = LinearForm{n.x, n.y, n.z, -(n.x * px + n.y * py + n.z * h)};
}

}  // namespace

std::vector<std::vector<Corner*>> Skeleton::capCopy(double h) {
  const std::vector<Corner*> live = liveCorners();
  std::unordered_map<Corner*, Corner*> copyOf;
  for (Corner* c : live) {
    Corner* n = makeCorner(c->positionAtHeight(h), -1);
    n->z = h;
    copyOf[c] = n;
    capCornerMap.put(n, c);
  }
  std::unordered_map<Edge*, Edge*> newEdge;  // old edge -> its copy, one per old edge
  auto edgeFor = [&](Edge* old, Corner* from, Corner* to) {
    Edge*& e = newEdge[old];
    if (!e) {
      edgeStore_.emplace_back(from, to);
      e = &edgeStore_.back();
      rebaseEdge(*e, *old, h, old->machine ? old->machine->currentAngle : old->angle);
      edges_.push_back(e);
      capEdgeMap[e] = old;
    }
    return e;
  };
  std::vector<std::vector<Corner*>> loops;
  std::unordered_map<Corner*, bool> done;
  for (Corner* first : live) {
    if (done[first]) continue;
    loops.emplace_back();
    Corner* c = first;
    do {
      done[c] = true;
      Corner* s = copyOf.at(c);
      Corner* e = copyOf.at(c->nextC);
      Edge* edge = edgeFor(c->nextL, s, e);
      loops.back().push_back(s);
      s->nextC = e;
      e->prevC = s;
      s->nextL = edge;
      e->prevL = edge;
      c = c->nextC;
    } while (!done[c]);
  }
  return loops;
}

void Skeleton::changeDirection(const DirectionHeightEvent& ev) {
  const double h = ev.getHeight();
  const std::vector<std::vector<Corner*>> cap = capCopy(h);
  std::vector<Corner*> created;
  for (const std::vector<Corner*>& loop : cap)
    for (Corner* n : loop) {
      Corner* old = capCornerMap.get(n);
      const int node = output_->addNode(Point3D(n->x, n->y, h));
      kill(old, node);
      n->birthNode = node;
      created.push_back(n);
    }
  for (Corner* n : created) attach(n);
  // The cut's corners are all new and move differently: nothing queued or filed for the old
  // wavefront still holds, so the queue starts again from the cut.
  queue_.restart(created.size());
  height = std::max(height, h);
  settle(std::move(created), h);
}
