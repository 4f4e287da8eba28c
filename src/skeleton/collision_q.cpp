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

void CollisionQ::push(EdgeCollision e) {
  e.seq = seq_++;
  heap_.push(e);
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

void CollisionQ::scanSplits(Corner* c, double bound) {
  // Only heights above those scanned before are looked at, and only the lowest few candidates are
  // kept: the corner rescans from there in the rare case that all of them turn out to miss.
  const double tol = skeleton_.eventTol();
  const auto& lines = skeleton_.edgeLines();
  const double cz = c->z;
  const double from = c->scannedBound;
  found_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const EdgeLine& l = lines[i];
    // Signed distance of the corner in front of the edge's moving line, linear in height.
    const double f0 = l.nx * c->x + l.ny * c->y - (l.k + l.s * (cz - l.z0));
    const double rate = l.nx * c->vx + l.ny * c->vy - l.s;
    if (f0 < -tol || !(rate < 0)) continue;
    const double h = cz - f0 / rate;
    if (h > bound + tol || h <= from) continue;
    Edge* e = l.edge;
    if (e == c->prevL || e == c->nextL || e->touchingCorners.empty()) continue;
    const double lx = c->x + c->vx * (h - cz), ly = c->y + c->vy * (h - cz);
    if (lx < skeleton_.minX - tol || lx > skeleton_.maxX + tol || ly < skeleton_.minY - tol ||
        ly > skeleton_.maxY + tol)
      continue;
    found_.emplace_back(h, e);
  }
  double covered = bound + tol;
  if (found_.size() > kSkeletonSplitsKept) {
    std::nth_element(found_.begin(), found_.begin() + (kSkeletonSplitsKept - 1), found_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    covered = found_[kSkeletonSplitsKept - 1].first;
  }
  // Candidates at the covered height itself are all kept, so that a rescan misses no tie.
  for (const auto& f : found_)
    if (f.first <= covered) {
      c->splits.push_back(f);
      std::push_heap(c->splits.begin(), c->splits.end(), LaterSplit{});
    }
  c->scannedBound = covered;
}

void CollisionQ::pushNextSplit(Corner* c) {
  // The lowest candidate stays on top of the corner's heap until it is handed out, so that a
  // refreshed corner queues it again.
  const double floor = skeleton_.height - skeleton_.eventTol();
  for (;;) {
    if (c->splits.empty()) {
      if (c->scannedBound >= c->splitLimit) return;
      scanSplits(c, c->splitLimit);
      if (c->splits.empty()) return;
    }
    const auto [h, e] = c->splits.front();
    if (h < floor || e->touchingCorners.empty()) {
      std::pop_heap(c->splits.begin(), c->splits.end(), LaterSplit{});
      c->splits.pop_back();
      continue;
    }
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
  ++c->version;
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
  if (!c->reflex) return;
  // Splits later than the corner's own end cannot happen; the list is rescanned only when a new
  // neighbour lets the corner live longer than the height it was scanned for.
  const double bound = std::min({hNext, meetHeight(c->prevC, c), exitHeight(c)});
  if (bound > c->splitLimit) {
    c->splitLimit = bound;
    // Kept candidates all lie below the unscanned heights; the rest is scanned when they run out.
    if (c->splits.empty()) scanSplits(c, bound);
  }
  pushNextSplit(c);
}

bool CollisionQ::current(const EdgeCollision& e) const {
  const Corner* c = e.corner;
  if (!c->live || c->version != e.version) return false;
  if (e.partner) return e.partner->live && c->nextC == e.partner;
  return true;
}

bool CollisionQ::seen(const EdgeCollision& e) {
  return !seenCollisions_.insert(tripleKey(e.edgeA, e.edgeB, e.edgeC)).second && e.split;
}

HeightCollision CollisionQ::poll() {
  HeightCollision hc;
  while (!heap_.empty()) {
    EdgeCollision top = heap_.top();
    if (!hc.collisions.empty() && top.height - hc.height > skeleton_.eventTol()) break;
    heap_.pop();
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
    hc.collisions.push_back(top);
  }
  return hc;
}
