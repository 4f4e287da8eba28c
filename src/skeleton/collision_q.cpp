#include "skeleton/collision_q.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "skeleton/corner.h"
#include "skeleton/edge.h"
#include "skeleton/skeleton.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Min-heap order of a corner's split candidates by height.
struct LaterSplit {
  bool operator()(const std::pair<double, Edge*>& a, const std::pair<double, Edge*>& b) const {
    return a.first > b.first;
  }
};

std::uint64_t tripleKey(const Edge* a, const Edge* b, const Edge* c) {
  std::uintptr_t v[3] = {reinterpret_cast<std::uintptr_t>(a), reinterpret_cast<std::uintptr_t>(b),
                         reinterpret_cast<std::uintptr_t>(c)};
  std::sort(v, v + 3);
  std::uint64_t h = 1469598103934665603ull;
  for (std::uintptr_t x : v) h = (h ^ static_cast<std::uint64_t>(x)) * 1099511628211ull;
  return h;
}

}  // namespace

CollisionQ::CollisionQ(Skeleton& skeleton)
    : skeleton_(skeleton), mesh_([this](Corner* c, Corner* a) { meshOffer(c, a); }) {
  meshMode_ = skeletonKineticMeshEnabled();
}

void CollisionQ::push(EdgeCollision e) {
  e.seq = seq_++;
  std::uint32_t slot;
  if (freeSlots_.empty()) {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(e);
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
    slots_[slot] = e;
  }
  heap_.push(Queued{e.height, e.seq, slot});
}

void CollisionQ::pop() {
  freeSlots_.push_back(heap_.top().slot);
  heap_.pop();
}

double CollisionQ::meetHeight(const Corner* c, const Corner* d) const {
  // Both corners stay on the line of c's next edge; the segment between them is linear in height.
  const Edge& e = *c->nextL;
  const double x0 = (d->x - d->vx * d->z) - (c->x - c->vx * c->z);
  const double y0 = (d->y - d->vy * d->z) - (c->y - c->vy * c->z);
  const double len0 = x0 * e.dx + y0 * e.dy;
  const double rate = (d->vx - c->vx) * e.dx + (d->vy - c->vy) * e.dy;
  if (!(rate < 0)) return kInf;
  const double h = -len0 / rate;
  const double floor = std::max({c->z, d->z, skeleton_.height}) - skeleton_.eventTol();
  // A segment that should already have closed (rounding) closes now.
  if (!(h >= floor)) return std::max({c->z, d->z, skeleton_.height});
  return h;
}

double CollisionQ::exitHeight(const Corner* c) const {
  // A corner never leaves the outline's box: it must have met something before that height.
  const double t = skeleton_.eventTol();
  double h = kInf;
  if (c->vx > 0) h = std::min(h, (skeleton_.maxX + t - c->x) / c->vx);
  if (c->vx < 0) h = std::min(h, (skeleton_.minX - t - c->x) / c->vx);
  if (c->vy > 0) h = std::min(h, (skeleton_.maxY + t - c->y) / c->vy);
  if (c->vy < 0) h = std::min(h, (skeleton_.minY - t - c->y) / c->vy);
  return c->z + std::max(h, 0.0);
}

namespace {

// Plan position of a corner at height h; a corner that does not move stays put at any height.
double atX(const Corner* c, double h) { return c->vx == 0 ? c->x : c->x + c->vx * (h - c->z); }
double atY(const Corner* c, double h) { return c->vy == 0 ? c->y : c->y + c->vy * (h - c->z); }

}  // namespace

void CollisionQ::start(std::size_t edges) {
  index_.reset(skeleton_.minX, skeleton_.minY, skeleton_.maxX, skeleton_.maxY, edges);
}

double CollisionQ::splitHeight(const Corner* c, const Corner* a, double from, double to) const {
  const Edge* e = a->nextL;
  if (e == c->prevL || e == c->nextL) return kInf;
  const double tol = skeleton_.eventTol();
  // Signed distance of the corner in front of the edge's moving line, linear in height.
  const double f0 = e->nx * c->x + e->ny * c->y - (e->k + e->s * (c->z - e->z0));
  const double rate = e->nx * c->vx + e->ny * c->vy - e->s;
  if (f0 < -tol || !(rate < 0)) return kInf;
  const double h = c->z - f0 / rate;
  if (h > to || h <= from || (!meshMode_ && h > a->segmentTo)) return kInf;
  const double lx = c->x + c->vx * (h - c->z), ly = c->y + c->vy * (h - c->z);
  if (lx < skeleton_.minX - tol || lx > skeleton_.maxX + tol || ly < skeleton_.minY - tol ||
      ly > skeleton_.maxY + tol)
    return kInf;
  // The crossing must lie on the segment as it is at that height; a wider margin than the one the
  // collision group applies, so that every split it accepts is offered.
  const Corner* b = a->nextC;
  // An end corner born above the crossing is not traced back below its birth: the segment did
  // not reach further then than where that corner starts (a crossing replayed there, after a
  // near-level face swept past, is one the wavefront has already passed).
  const Tuple3D p = a->positionAtHeight(std::max(h, a->z));
  const Tuple3D q = b->positionAtHeight(std::max(h, b->z));
  const double t = (lx - p.x) * e->dx + (ly - p.y) * e->dy;
  const double len = (q.x - p.x) * e->dx + (q.y - p.y) * e->dy;
  const double margin = 8 * tol;
  if (t < -margin || t > len + margin) return kInf;
  return h;
}

void CollisionQ::meshOffer(Corner* c, Corner* a) {
  if (!c->live || !c->reflex || c->motion != Corner::Motion::Moving || !a->live || a == c ||
      a->nextC == c)
    return;
  const double h = splitHeight(c, a, -kInf, kInf);
  if (h < kInf) offerSplit(c, h, a->nextL, true);
}

void CollisionQ::offerSplit(Corner* c, double h, Edge* e, bool markDirty) {
  // All crossings of one corner with one moving line are the same crossing.
  for (const auto& s : c->splits)
    if (s.second == e) return;
  c->splits.emplace_back(h, e);
  std::push_heap(c->splits.begin(), c->splits.end(), LaterSplit{});
  if (markDirty && c->splits.front().second == e && !c->pending) dirty_.push_back(c);
}

double CollisionQ::stretch(double speed) const {
  const double span = kSkeletonIndexStretchCells * index_.cellSize();
  return speed > 0 ? span / speed : kInf;
}

void CollisionQ::fileRegion(Corner* a, const double* xs, const double* ys) {
  const double tol = skeleton_.eventTol();
  const double margin = 8 * tol;
  Corner* b = a->nextC;
  index_.addSegment(a, a->segmentTo, xs, ys, 4, margin);
  index_.pathsNear(xs, ys, 4, margin, skeleton_.height - tol, near_);
  for (Corner* c : near_) {
    if (c == a || c == b || !c->reflex || c->motion != Corner::Motion::Moving) continue;
    const double h = splitHeight(c, a, -kInf, c->scannedBound);
    if (h < kInf) offerSplit(c, h, a->nextL, true);
  }
}

void CollisionQ::fileSegment(Corner* a) {
  Corner* b = a ? a->nextC : nullptr;
  if (!a || !a->live || !b || !b->live || b == a) return;
  const double tol = skeleton_.eventTol();
  // The segment lives no longer than either end corner: each ends no later than its meeting with
  // either neighbour or its leaving the box. A neighbour that changes refreshes the corner, and
  // the region is filed further if it grew.
  const double life = std::min({meetHeight(a, b), exitHeight(a), exitHeight(b),
                                meetHeight(a->prevC, a), meetHeight(b, b->nextC)}) + tol;
  double h0 = skeleton_.height - tol;
  if (a->segmentEnd == b) {
    // A stretch still to be filed picks up the new life when it comes due.
    if (a->refileAt == a->segmentTo) return;
    if (life <= a->segmentTo) return;
    h0 = std::max(h0, a->segmentTo);
  }
  // The body, the segment as it is at h0, is filed for as long as its line moves a few cells;
  // the stretches its ends add as they slide along the line are filed a little at a time, so
  // that a fast end does not file a long strip across the outline that it may never reach.
  const Edge* e = a->nextL;
  const double h1 = std::max(std::min(life, h0 + stretch(e->s)), h0);
  a->segmentEnd = b;
  a->segmentTo = h1;
  a->refileAt = -kInf;
  if (h1 < life) {
    a->refileAt = h1;
    refiles_.push(Refile{h1, a, b, Refile::Kind::Body});
  }
  const double shift = e->s > 0 ? e->s * (h1 - h0) : 0;
  const double ax = atX(a, h0), ay = atY(a, h0), bx = atX(b, h0), by = atY(b, h0);
  a->bodyFrom = ax * e->dx + ay * e->dy;
  a->bodyTo = bx * e->dx + by * e->dy;
  const double xs[4] = {ax, bx, ax + e->nx * shift, bx + e->nx * shift};
  const double ys[4] = {ay, by, ay + e->ny * shift, by + e->ny * shift};
  fileRegion(a, xs, ys);
  fileEnd(a, false, h0);
  fileEnd(a, true, h0);
}

void CollisionQ::fileEnd(Corner* a, bool atEnd, double t0) {
  // What the end sweeps along the line from t0 to t1, at every offset the line takes up to the
  // body's height.
  Corner* x = atEnd ? a->nextC : a;
  const Edge* e = a->nextL;
  const double top = a->segmentTo;
  const double t1 = std::max(std::min(top, t0 + stretch(x->speed)), t0);
  double& filed = atEnd ? a->endTo : a->startTo;
  filed = t1;
  if (t1 < top) refiles_.push(Refile{t1, a, a->nextC, atEnd ? Refile::Kind::End : Refile::Kind::Start});
  auto shift = [&](double h) { return e->s > 0 ? e->s * (top - h) : 0; };
  const double x0 = atX(x, t0), y0 = atY(x, t0), x1 = atX(x, t1), y1 = atY(x, t1);
  const double back = e->s > 0 ? e->s * (t1 - t0) : 0;
  const double xs[4] = {x0, x1 - e->nx * back, x0 + e->nx * shift(t0), x1 + e->nx * shift(t1)};
  const double ys[4] = {y0, y1 - e->ny * back, y0 + e->ny * shift(t0), y1 + e->ny * shift(t1)};
  // An end that slides inwards, as the fast end of a closing slit wall does, sweeps only what
  // the body already holds: its offsets lie within the body's and so does its reach along the
  // line. The paths that cross it were offered the segment when the body was filed, or find it
  // themselves when scanned. The first stretch starts at the body's own corner, so an equal
  // reach counts as inside.
  const double u0 = x0 * e->dx + y0 * e->dy, u1 = x1 * e->dx + y1 * e->dy;
  if (std::min(u0, u1) >= a->bodyFrom && std::max(u0, u1) <= a->bodyTo) return;
  fileRegion(a, xs, ys);
}

void CollisionQ::refileUpTo(double h) {
  while (!refiles_.empty() && refiles_.top().height <= h) {
    const Refile r = refiles_.top();
    refiles_.pop();
    Corner* a = r.start;
    if (!a->live) continue;
    if (r.kind == Refile::Kind::Path) {
      // A corner's path: the next stretch is scanned.
      if (a->scannedBound != r.height) continue;
      scanSplits(a);
      if (a->splits.empty()) {
        if (a->scannedBound < a->splitLimit + skeleton_.eventTol())
          refiles_.push(Refile{a->scannedBound, a, nullptr, Refile::Kind::Path});
      } else if (!a->pending) {
        dirty_.push_back(a);
      }
      continue;
    }
    if (a->nextC != r.end || a->segmentEnd != r.end) continue;
    if (r.kind == Refile::Kind::Body) {
      if (a->refileAt != r.height) continue;
      a->refileAt = -kInf;
      fileSegment(a);
    } else {
      const bool atEnd = r.kind == Refile::Kind::End;
      if ((atEnd ? a->endTo : a->startTo) != r.height || !(r.height < a->segmentTo)) continue;
      fileEnd(a, atEnd, r.height);
    }
  }
}

void CollisionQ::queueDirty() {
  std::vector<Corner*> list;
  list.swap(dirty_);
  const std::uint32_t stamp = skeleton_.nextStamp();
  for (Corner* c : list)
    if (c->live && c->mark != stamp) {
      c->mark = stamp;
      queueEvents(c);
    }
}

void CollisionQ::scanSplits(Corner* c) {
  const double tol = skeleton_.eventTol();
  const double from = c->scannedBound;
  const double limit = c->splitLimit + tol;
  if (!(limit > from)) return;
  // Splits below the current height are dropped anyway, so the path is filed from there, one
  // stretch at a time.
  const double h0 = std::max(from, skeleton_.height - tol);
  const double to = std::min(limit, h0 + stretch(c->speed));
  const double xs[2] = {atX(c, h0), atX(c, to)};
  const double ys[2] = {atY(c, h0), atY(c, to)};
  const double margin = 8 * tol;
  index_.addPath(c, to, xs, ys, 2, margin);
  index_.segmentsNear(xs, ys, 2, margin, skeleton_.height - tol, near_);
  for (Corner* a : near_) {
    const double h = splitHeight(c, a, from, to);
    if (h < kInf) offerSplit(c, h, a->nextL, false);
  }
  c->scannedBound = to;
}

void CollisionQ::pushNextSplit(Corner* c) {
  // The lowest candidate stays on top of the corner's heap until it is handed out, so that a
  // refreshed corner queues it again.
  // A crossing below the current height is rounding only within the tolerance in plan: for a
  // fast corner or a fast face that is a much thinner slice of height, and an older crossing is
  // one whose segment has changed since (an end that now lies where the old one passed).
  const double speed = c->speed;
  for (;;) {
    if (c->splits.empty()) {
      // The path is scanned further only when every candidate found so far has gone, and only
      // once the wavefront reaches the end of the part scanned, so that the filed paths stay
      // near the heights being processed.
      if (!meshMode_ && c->scannedBound < c->splitLimit + skeleton_.eventTol())
        refiles_.push(Refile{c->scannedBound, c, nullptr, Refile::Kind::Path});
      return;
    }
    const auto [h, e] = c->splits.front();
    const double floor = skeleton_.height - skeleton_.heightTol(std::max(speed, e->s));
    if (h < floor || e->touchingCorners.empty()) {
      std::pop_heap(c->splits.begin(), c->splits.end(), LaterSplit{});
      c->splits.pop_back();
      continue;
    }
    // A candidate beyond the part of the path scanned so far (the mesh found it before the index
    // took over) does not stand for the stretch below it: that stretch is scanned too, once the
    // wavefront reaches it, or an earlier split there would go unseen.
    if (!meshMode_ && h > c->scannedBound && c->scannedBound < c->splitLimit + skeleton_.eventTol())
      refiles_.push(Refile{c->scannedBound, c, nullptr, Refile::Kind::Path});
    EdgeCollision ec;
    ec.height = std::max(h, skeleton_.height);
    ec.location = Point3D(c->x + c->vx * (h - c->z), c->y + c->vy * (h - c->z), h);
    ec.edgeA = c->prevL;
    ec.edgeB = c->nextL;
    ec.edgeC = e;
    ec.corner = c;
    ec.version = c->version;
    ec.split = true;
    push(ec);
    return;
  }
}

void CollisionQ::addCorner(Corner* c) {
  Corner* d = c->nextC;
  const double hNext = meetHeight(c, d);
  if (d->nextC == c && hNext == kInf && meetHeight(d, c) == kInf) {
    // A loop of two corners that never meet climbs one line: it has no width left and closes as
    // a ridge from the lower corner to the higher.
    Corner* low = c->z <= d->z ? c : d;
    Corner* high = low == c ? d : c;
    skeleton_.kill(low, high->birthNode);
    skeleton_.kill(high, high->birthNode);
    return;
  }
  if (c->reflex) {
    // Splits later than the corner's own end cannot happen; the path is scanned further only when
    // a new neighbour lets the corner live longer than the height it was scanned for.
    const double bound = std::min({hNext, meetHeight(c->prevC, c), exitHeight(c)});
    c->splitLimit = std::max(c->splitLimit, bound);
  }
  if (!c->pending) {
    c->pending = true;
    pending_.push_back(c);
  }
}

void CollisionQ::queueEvents(Corner* c) {
  ++c->version;
  Corner* d = c->nextC;
  const double hNext = meetHeight(c, d);
  if (hNext < kInf) {
    EdgeCollision ec;
    ec.height = std::max(hNext, skeleton_.height);
    const Tuple3D p = c->positionAtHeight(hNext), q = d->positionAtHeight(hNext);
    ec.location = Point3D((p.x + q.x) / 2, (p.y + q.y) / 2, hNext);
    ec.edgeA = c->prevL;
    ec.edgeB = c->nextL;
    ec.edgeC = d->nextL;
    ec.corner = c;
    ec.partner = d;
    ec.version = c->version;
    push(ec);
  }
  if (c->reflex) pushNextSplit(c);
}

void CollisionQ::flush() {
  // The two lists trade places, so that neither is allocated again.
  std::vector<Corner*>& list = flushList_;
  list.clear();
  list.swap(pending_);
  for (Corner* c : list) c->pending = false;
  if (meshMode_) {
    const bool ok = mesh_.active()
                        ? mesh_.repair(list, skeleton_.height)
                        : mesh_.build(skeleton_.liveCorners(), skeleton_.height, skeleton_.eventTol());
    if (!ok) switchToIndex();
  } else {
    // Segments first, so that the new paths scanned next see every segment of this height.
    for (Corner* c : list)
      if (c->live) {
        fileSegment(c->prevC);
        fileSegment(c);
      }
    for (Corner* c : list)
      if (c->live && c->reflex && c->motion == Corner::Motion::Moving) scanSplits(c);
  }
  const std::uint32_t stamp = skeleton_.nextStamp();
  auto queue = [&](Corner* c) {
    if (c->live && c->mark != stamp) {
      c->mark = stamp;
      queueEvents(c);
    }
  };
  for (Corner* c : list) queue(c);
  queueDirty();
}

bool CollisionQ::current(const EdgeCollision& e) const {
  const Corner* c = e.corner;
  if (!c->live || c->version != e.version) return false;
  if (e.partner) return e.partner->live && c->nextC == e.partner;
  return true;
}

bool CollisionQ::seen(const EdgeCollision& e) {
  return !insertSeen(tripleKey(e.edgeA, e.edgeB, e.edgeC)) && e.split;
}

bool CollisionQ::insertSeen(std::uint64_t key) {
  if (key == 0) {
    const bool fresh = !seenZero_;
    seenZero_ = true;
    return fresh;
  }
  auto place = [](const std::vector<std::uint64_t>& table, std::uint64_t k) {
    const std::size_t mask = table.size() - 1;
    std::size_t i = static_cast<std::size_t>((k ^ (k >> 29)) * 0x9E3779B97F4A7C15ull) & mask;
    while (table[i] != 0 && table[i] != k) i = (i + 1) & mask;
    return i;
  };
  if (2 * (seenCount_ + 1) > seenTable_.size()) {
    std::vector<std::uint64_t> grown(std::max<std::size_t>(64, 2 * seenTable_.size()), 0);
    for (std::uint64_t k : seenTable_)
      if (k != 0) grown[place(grown, k)] = k;
    seenTable_.swap(grown);
  }
  const std::size_t i = place(seenTable_, key);
  if (seenTable_[i] == key) return false;
  seenTable_[i] = key;
  ++seenCount_;
  return true;
}

HeightCollision CollisionQ::poll() {
  HeightCollision hc;
  const double tol = skeleton_.eventTol();
  double window = tol;  // the narrowest height window of the collisions taken so far
  for (;;) {
    advance(hc.collisions.empty() ? kInf : hc.height + window);
    if (heap_.empty()) break;
    EdgeCollision top = this->top();
    if (!hc.collisions.empty() && top.height - hc.height > std::min(window, heightWindow(top)))
      break;
    pop();
    if (!current(top)) continue;
    // A split handed out keeps the corner's next candidate queued behind it.
    if (top.split) {
      Corner* c = top.corner;
      std::pop_heap(c->splits.begin(), c->splits.end(), LaterSplit{});
      c->splits.pop_back();
      pushNextSplit(c);
    }
    if (seen(top)) continue;
    if (hc.collisions.empty()) hc.height = top.height;
    window = std::min(window, heightWindow(top));
    hc.collisions.push_back(top);
  }
  return hc;
}

double CollisionQ::heightWindow(const EdgeCollision& e) const {
  double speed = e.corner->speed;
  if (e.partner) speed = std::max(speed, e.partner->speed);
  if (e.split) speed = std::max(speed, e.edgeC->s);
  return skeleton_.heightTol(speed);
}

void CollisionQ::addOtherEvent(const DirectionHeightEvent* e) {
  other_.push(OtherEntry{e, e->getHeight(), seq_++});
}

const DirectionHeightEvent* CollisionQ::peekOtherEvent() const {
  return other_.empty() ? nullptr : other_.top().event;
}

void CollisionQ::popOtherEvent() {
  if (!other_.empty()) other_.pop();
}

double CollisionQ::nextCollisionHeight() {
  for (;;) {
    advance(kInf);
    if (heap_.empty()) return kInf;
    if (current(top())) return top().height;
    pop();
  }
}

void CollisionQ::advance(double limit) {
  const double tol = skeleton_.eventTol();
  if (meshMode_) {
    // Collapses below the next collision first: a flip there may bring a corner and a segment
    // into one triangle, and with them an earlier split. With nothing queued, the lowest
    // collapses go until one queues something.
    for (;;) {
      const double next = mesh_.nextHeight();
      const double bound = heap_.empty() ? limit : std::min(limit, heap_.top().height + tol);
      if (next == kInf || next > bound) return;
      if (!mesh_.step()) break;
      queueDirty();
    }
    switchToIndex();
  }
  // Regions that run out below the next event are filed further first: the next stretch may
  // hold an earlier split.
  while (!refiles_.empty() && (heap_.empty() || refiles_.top().height <= heap_.top().height + tol)) {
    refileUpTo(heap_.empty() ? refiles_.top().height : heap_.top().height + tol);
    queueDirty();
  }
}

void CollisionQ::switchToIndex() {
  meshMode_ = false;
  mesh_.clear();
  const std::vector<Corner*> live = skeleton_.liveCorners();
  refiles_ = {};
  index_.reset(skeleton_.minX, skeleton_.minY, skeleton_.maxX, skeleton_.maxY, live.size());
  for (Corner* c : live) {
    c->segmentEnd = nullptr;
    c->segmentTo = c->startTo = c->endTo = c->refileAt = -1e300;
    c->scannedBound = -1e300;
  }
  for (Corner* c : live) fileSegment(c);
  for (Corner* c : live)
    if (c->reflex && c->motion == Corner::Motion::Moving) scanSplits(c);
  const std::uint32_t stamp = skeleton_.nextStamp();
  for (Corner* c : live)
    if (c->live && c->mark != stamp && !c->pending) {
      c->mark = stamp;
      queueEvents(c);
    }
}

void CollisionQ::cornerDied(Corner* c) {
  if (meshMode_) mesh_.died(c);
}

void CollisionQ::restart(std::size_t edges) {
  mesh_.clear();
  meshMode_ = skeletonKineticMeshEnabled();
  heap_ = {};
  slots_.clear();
  freeSlots_.clear();
  refiles_ = {};
  pending_.clear();
  dirty_.clear();
  near_.clear();
  index_.reset(skeleton_.minX, skeleton_.minY, skeleton_.maxX, skeleton_.maxY, edges);
}
