#include "skeleton/kinetic_mesh.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "skeleton/corner.h"
#include "skeleton/loop_triangulation.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Flips at one height beyond this many per triangle (plus a few) mean a cycle: the mesh gives up.
constexpr std::size_t kFlipsPerTriangleAtHeight = 4;
// Flips over the whole run beyond this many per triangle: the mesh gives up.
constexpr std::size_t kFlipsPerTriangle = 256;
// A collapse left waiting longer than this many event tolerances after its height was never an
// event: the mesh gives up.
constexpr double kParkedWindow = 1e3;

double atX(const Corner* c, double h) { return c->vx == 0 ? c->x : c->x + c->vx * (h - c->z); }
double atY(const Corner* c, double h) { return c->vy == 0 ? c->y : c->y + c->vy * (h - c->z); }

int next(int i) { return i == 2 ? 0 : i + 1; }
int prev(int i) { return i == 0 ? 2 : i - 1; }

// Twice the signed area of the triangle (a, b, c) at height h, with the lengths of its two sides
// from a (the scale of its rounding).
double area2(const Corner* a, const Corner* b, const Corner* c, double h, double* scale = nullptr) {
  const double ax = atX(a, h), ay = atY(a, h);
  const double bx = atX(b, h) - ax, by = atY(b, h) - ay;
  const double cx = atX(c, h) - ax, cy = atY(c, h) - ay;
  if (scale) *scale = std::hypot(bx, by) + std::hypot(cx, cy);
  return bx * cy - by * cx;
}

// The loop's triangles where its corners are at height h.
std::vector<std::array<int, 3>> triangulateAt(const std::vector<Corner*>& loop, double h) {
  std::vector<double> xs(loop.size()), ys(loop.size());
  for (std::size_t i = 0; i < loop.size(); ++i) {
    xs[i] = atX(loop[i], h);
    ys[i] = atY(loop[i], h);
  }
  return triangulateLoop(xs, ys);
}

struct PairHash {
  std::size_t operator()(const std::pair<const Corner*, const Corner*>& p) const {
    const auto a = reinterpret_cast<std::uintptr_t>(p.first);
    const auto b = reinterpret_cast<std::uintptr_t>(p.second);
    return std::hash<std::uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
  }
};

}  // namespace

int KineticMesh::indexOf(const Tri& t, const Corner* c) const {
  for (int i = 0; i < 3; ++i)
    if (t.v[i] == c) return i;
  return -1;
}

int KineticMesh::addTri(Corner* a, Corner* b, Corner* c) {
  int t;
  if (!free_.empty()) {
    t = free_.back();
    free_.pop_back();
  } else {
    t = static_cast<int>(tris_.size());
    tris_.emplace_back();
  }
  Tri& r = tris_[static_cast<std::size_t>(t)];
  r.v[0] = a;
  r.v[1] = b;
  r.v[2] = c;
  r.n[0] = r.n[1] = r.n[2] = -1;
  ++r.version;
  r.live = true;
  r.parked = false;
  r.parkedAt = -kInf;
  a->meshTri = b->meshTri = c->meshTri = t;
  return t;
}

void KineticMesh::removeTri(int t) {
  Tri& r = tris_[static_cast<std::size_t>(t)];
  r.live = false;
  r.parked = false;
  ++r.version;
  free_.push_back(t);
}

void KineticMesh::clear() {
  for (Tri& t : tris_)
    for (Corner* c : t.v)
      if (c) c->meshTri = -1;
  tris_.clear();
  free_.clear();
  due_ = {};
  dead_.clear();
  parked_.clear();
  active_ = false;
  flipsAtHeight_ = 0;
  flips_ = 0;
  flipHeight_ = -1e300;
}

void KineticMesh::fail() { clear(); }

bool KineticMesh::build(const std::vector<Corner*>& live, double h, double eventTol) {
  clear();
  tol_ = eventTol;
  now_ = h;
  std::vector<Corner*> triangles;  // three corners each
  std::vector<Corner*> loop;
  std::pmr::monotonic_buffer_resource arena;
  std::pmr::unordered_map<const Corner*, bool> done(&arena);
  done.reserve(live.size() * 2);
  auto giveUp = [&]() {
    clear();
    for (Corner* c : live) c->meshTri = -1;
    return false;
  };
  for (Corner* first : live) {
    if (!first->live || done[first]) continue;
    loop.clear();
    Corner* c = first;
    do {
      done[c] = true;
      loop.push_back(c);
      c = c->nextC;
    } while (c != first && loop.size() <= live.size());
    if (c != first) return giveUp();
    for (Corner* x : loop) x->meshTri = -2;  // known to the mesh, no triangle yet
    if (loop.size() < 3) continue;
    const auto tris = triangulateAt(loop, h);
    if (tris.empty()) return giveUp();
    for (const auto& t : tris)
      for (int k : t) triangles.push_back(loop[static_cast<std::size_t>(k)]);
  }
  std::pmr::unordered_map<std::pair<const Corner*, const Corner*>, std::pair<int, int>, PairHash> sides(
      0, PairHash{}, &arena);
  sides.reserve(triangles.size() * 2);
  for (std::size_t i = 0; i < triangles.size(); i += 3) {
    Corner* a = triangles[i];
    Corner* b = triangles[i + 1];
    Corner* c = triangles[i + 2];
    if (area2(a, b, c, h) < 0) std::swap(b, c);
    const int t = addTri(a, b, c);
    for (int k = 0; k < 3; ++k) {
      const Tri& r = tris_[static_cast<std::size_t>(t)];
      if (!sides.emplace(std::make_pair(r.v[next(k)], r.v[prev(k)]), std::make_pair(t, k)).second)
        return giveUp();
    }
  }
  for (std::size_t t = 0; t < tris_.size(); ++t) {
    Tri& r = tris_[t];
    for (int k = 0; k < 3; ++k) {
      Corner* x = r.v[next(k)];
      Corner* y = r.v[prev(k)];
      if (x->nextC == y) continue;  // a wavefront segment
      const auto it = sides.find(std::make_pair(y, x));
      if (it == sides.end()) return giveUp();
      r.n[k] = it->second.first;
    }
  }
  active_ = true;
  for (std::size_t t = 0; t < tris_.size(); ++t) {
    schedule(static_cast<int>(t), h);
    offerAll(static_cast<int>(t));
  }
  return active_;
}

double KineticMesh::collapseHeight(const Tri& t, double h) const {
  const Corner* a = t.v[0];
  const Corner* b = t.v[1];
  const Corner* c = t.v[2];
  const double ax = atX(a, h), ay = atY(a, h);
  const double q1x = atX(b, h) - ax, q1y = atY(b, h) - ay;
  const double q2x = atX(c, h) - ax, q2y = atY(c, h) - ay;
  const double w1x = b->vx - a->vx, w1y = b->vy - a->vy;
  const double w2x = c->vx - a->vx, w2y = c->vy - a->vy;
  const double c0 = q1x * q2y - q1y * q2x;
  const double c1 = (q1x * w2y - q1y * w2x) + (w1x * q2y - w1y * q2x);
  const double c2 = w1x * w2y - w1y * w2x;
  const double eps = tol_ * (std::hypot(q1x, q1y) + std::hypot(q2x, q2y));
  if (c0 <= eps) {
    // Flat now: it collapses at once if it is shrinking, and later only if it turns back.
    if (c1 < 0 || (c1 == 0 && c2 < 0)) return h;
    if (c2 < 0) return h + std::max(0.0, -c1 / c2);
    return kInf;
  }
  if (c2 == 0) return c1 < 0 ? h - c0 / c1 : kInf;
  const double disc = c1 * c1 - 4 * c2 * c0;
  if (disc < 0) return kInf;
  const double sq = std::sqrt(disc);
  const double q = -0.5 * (c1 + (c1 < 0 ? -sq : sq));
  double r1 = q / c2, r2 = q != 0 ? c0 / q : kInf;
  if (r1 > r2) std::swap(r1, r2);
  // Area positive now: for an upward parabola it first falls to zero at the lower root (if that
  // lies ahead), for a downward one at the upper root.
  const double root = c2 > 0 ? (r1 >= 0 ? r1 : kInf) : r2;
  return root >= 0 && std::isfinite(root) ? h + root : kInf;
}

void KineticMesh::schedule(int t, double h) {
  Tri& r = tris_[static_cast<std::size_t>(t)];
  const double at = collapseHeight(r, h);
  if (at < kInf) due_.push(Due{at, t, r.version});
}

void KineticMesh::offerAll(int t) {
  const Tri r = tris_[static_cast<std::size_t>(t)];
  for (int k = 0; k < 3; ++k)
    if (r.n[k] < 0) offer_(r.v[k], r.v[next(k)]);
}

double KineticMesh::nextHeight() {
  while (!due_.empty()) {
    const Due& d = due_.top();
    const Tri& r = tris_[static_cast<std::size_t>(d.tri)];
    if (r.live && !r.parked && r.version == d.version) return d.height;
    due_.pop();
  }
  return kInf;
}

bool KineticMesh::step() {
  if (!active_) return false;
  if (nextHeight() == kInf) return true;
  const Due d = due_.top();
  due_.pop();
  const int t = d.tri;
  Tri& r = tris_[static_cast<std::size_t>(t)];
  const double h = std::max(d.height, now_);
  now_ = h;
  double px[3], py[3];
  for (int k = 0; k < 3; ++k) {
    px[k] = atX(r.v[k], h);
    py[k] = atY(r.v[k], h);
  }
  double len[3];
  for (int k = 0; k < 3; ++k) len[k] = std::hypot(px[prev(k)] - px[next(k)], py[prev(k)] - py[next(k)]);
  int shortest = 0, longest = 0;
  for (int k = 1; k < 3; ++k) {
    if (len[k] < len[shortest]) shortest = k;
    if (len[k] > len[longest]) longest = k;
  }
  auto park = [&]() {
    if (!r.parked) {
      r.parked = true;
      parked_.push_back(t);
    }
    if (!(r.parkedAt > -1e300)) r.parkedAt = h;
    return true;
  };
  if (len[shortest] <= 8 * tol_) {
    // Two corners meet: neighbours along a segment (an edge event), or two corners of one
    // region running into each other, which is a split of one of their segments.
    Corner* x = r.v[next(shortest)];
    Corner* y = r.v[prev(shortest)];
    if (r.n[shortest] >= 0) {
      offer_(x, y);
      offer_(x, y->prevC);
      offer_(y, x);
      offer_(y, x->prevC);
    }
    return park();
  }
  Corner* m = r.v[longest];
  if (r.n[longest] < 0) {
    // The corner reaches a segment: the wavefront's own split.
    offer_(m, r.v[next(longest)]);
    return park();
  }
  const Tri& u = tris_[static_cast<std::size_t>(r.n[longest])];
  if (u.parked) return park();
  if (h != flipHeight_) {
    flipHeight_ = h;
    flipsAtHeight_ = 0;
  }
  if (++flipsAtHeight_ > kFlipsPerTriangleAtHeight * tris_.size() + 64 ||
      flips_ > kFlipsPerTriangle * tris_.size() + 4096) {
    fail();
    return false;
  }
  return flip(t, longest, h);
}

bool KineticMesh::flip(int t, int i, double h) {
  // t = (m, a, b) with the side a-b opposite m; u = (w, b, a) across it. The side becomes m-w:
  // t = (m, a, w), u = (m, w, b).
  const int ui = tris_[static_cast<std::size_t>(t)].n[i];
  Tri& T = tris_[static_cast<std::size_t>(t)];
  Tri& U = tris_[static_cast<std::size_t>(ui)];
  Corner* m = T.v[i];
  Corner* a = T.v[next(i)];
  Corner* b = T.v[prev(i)];
  const int j = indexOf(U, b) < 0 ? -1 : prev(indexOf(U, b));
  if (j < 0 || U.v[next(j)] != b || U.v[prev(j)] != a) {
    fail();
    return false;
  }
  Corner* w = U.v[j];
  const int nMA = T.n[prev(i)];  // across m-a
  const int nBM = T.n[next(i)];  // across b-m
  const int nAW = U.n[next(j)];  // across a-w
  const int nWB = U.n[prev(j)];  // across w-b
  ++T.version;
  ++U.version;
  T.v[0] = m; T.v[1] = a; T.v[2] = w;
  T.n[0] = nAW; T.n[1] = ui; T.n[2] = nMA;
  U.v[0] = m; U.v[1] = w; U.v[2] = b;
  U.n[0] = nWB; U.n[1] = nBM; U.n[2] = t;
  T.parked = U.parked = false;
  auto relink = [&](int outer, int from, int to) {
    if (outer < 0) return;
    Tri& o = tris_[static_cast<std::size_t>(outer)];
    for (int k = 0; k < 3; ++k)
      if (o.n[k] == from) o.n[k] = to;
  };
  relink(nAW, ui, t);
  relink(nBM, t, ui);
  m->meshTri = t;
  a->meshTri = t;
  w->meshTri = t;
  b->meshTri = ui;
  ++flips_;
  schedule(t, h);
  schedule(ui, h);
  offerAll(t);
  offerAll(ui);
  return true;
}

void KineticMesh::died(Corner* c) {
  if (active_ && c->meshTri != -1) dead_.push_back(c);
}

bool KineticMesh::linkOuter(int outer, const Corner* x, const Corner* y, int t) {
  Tri& o = tris_[static_cast<std::size_t>(outer)];
  for (int k = 0; k < 3; ++k)
    if (o.v[next(k)] == y && o.v[prev(k)] == x) {
      o.n[k] = t;
      return true;
    }
  return false;
}

bool KineticMesh::fan(const std::vector<Corner*>& fresh,
                      RimMap& rim, std::vector<int>& made) {
  for (Corner* c : fresh) {
    c->meshTri = -2;
    if (c->nextC == c->prevC) continue;  // two corners: nothing to triangulate
    Corner* x = c->nextC;
    int before = -1;
    for (std::size_t steps = 0;; ++steps) {
      auto it = rim.find(x);
      if (it == rim.end() || it->second.used || steps > rim.size()) return false;
      Rim& e = it->second;
      e.used = true;
      Corner* y = e.to;
      const int t = addTri(c, x, y);
      made.push_back(t);
      Tri& r = tris_[static_cast<std::size_t>(t)];
      r.n[0] = e.outer;
      if (e.outer >= 0 && !linkOuter(e.outer, x, y, t)) return false;
      r.n[2] = before;  // across c-x; the first is the segment c -> c.next
      if (before >= 0) tris_[static_cast<std::size_t>(before)].n[1] = t;
      before = t;
      if (y == c->prevC) break;
      x = y;
    }
  }
  return true;
}

bool KineticMesh::fill(const std::vector<Corner*>& fresh,
                       const CornerSet& isFresh, RimMap& rim, double h,
                       std::vector<int>& made) {
  // The region left to sweep inside the cavity, as loops: a new corner or a corner whose next is
  // new goes on along its segment, any other corner along the rim. Each loop is triangulated on
  // its own.
  auto outgoing = [&](Corner* x) -> Corner* {
    if (isFresh.count(x) || isFresh.count(x->nextC)) return x->nextC;
    auto it = rim.find(x);
    if (it == rim.end() || it->second.used) return nullptr;
    if (it->second.outer < 0 && x->nextC != it->second.to) return nullptr;  // a side swept away
    it->second.used = true;
    return it->second.to;
  };
  std::pmr::memory_resource* arena = rim.get_allocator().resource();
  std::pmr::unordered_set<const Corner*> placed(arena);
  std::vector<std::vector<Corner*>> loops;
  auto walk = [&](Corner* first) {
    std::vector<Corner*> loop;
    Corner* v = first;
    const std::size_t guard = rim.size() + fresh.size() + 2;
    do {
      if (!placed.insert(v).second || loop.size() > guard) return false;
      loop.push_back(v);
      v = outgoing(v);
      if (!v) return false;
    } while (v != first);
    loops.push_back(std::move(loop));
    return true;
  };
  for (Corner* c : fresh)
    if (!placed.count(c) && !walk(c)) return false;
  for (auto& [from, e] : rim)
    if (!e.used && (e.outer >= 0 || from->nextC == e.to) && !placed.count(from) &&
        !walk(const_cast<Corner*>(from)))
      return false;
  std::pmr::unordered_map<std::pair<const Corner*, const Corner*>, int, PairHash> sides(0, PairHash{}, arena);
  for (const auto& loop : loops) {
    if (loop.size() < 3) continue;
    const auto tris = triangulateAt(loop, h);
    if (tris.empty()) return false;
    for (const auto& q : tris) {
      const int t = addTri(loop[static_cast<std::size_t>(q[0])], loop[static_cast<std::size_t>(q[1])],
                           loop[static_cast<std::size_t>(q[2])]);
      made.push_back(t);
      const Tri& r = tris_[static_cast<std::size_t>(t)];
      for (int k = 0; k < 3; ++k) sides[std::make_pair(r.v[next(k)], r.v[prev(k)])] = t;
    }
  }
  for (int t : made) {
    Tri& r = tris_[static_cast<std::size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      Corner* x = r.v[next(k)];
      Corner* y = r.v[prev(k)];
      if (const auto it = sides.find(std::make_pair(y, x)); it != sides.end()) {
        r.n[k] = it->second;
        continue;
      }
      if (x->nextC == y) continue;  // a segment
      const auto it = rim.find(x);
      if (it == rim.end() || it->second.to != y || it->second.outer < 0) return false;
      r.n[k] = it->second.outer;
      if (!linkOuter(it->second.outer, x, y, t)) return false;
    }
  }
  for (Corner* c : fresh)
    if (c->meshTri == -1) c->meshTri = -2;
  return true;
}

bool KineticMesh::repair(const std::vector<Corner*>& candidates, double h) {
  if (!active_) return false;
  now_ = std::max(now_, h);
  std::vector<Corner*>& fresh = freshScratch_;
  fresh.clear();
  for (Corner* c : candidates)
    if (c->live && c->meshTri == -1) fresh.push_back(c);
  // The cavity: every triangle with a corner that ended.
  std::vector<int>& cavity = cavity_;
  cavity.clear();
  if (inCavity_.size() < tris_.size()) inCavity_.resize(tris_.size(), 0);
  const std::uint32_t round = ++round_;
  auto in = [&](int t) { return inCavity_[static_cast<std::size_t>(t)] == round; };
  auto mark = [&](int t) {
    if (in(t)) return;
    inCavity_[static_cast<std::size_t>(t)] = round;
    cavity.push_back(t);
  };
  for (Corner* d : dead_) {
    if (d->meshTri < 0) continue;
    const int start = d->meshTri;
    d->meshTri = -1;
    const Tri& s = tris_[static_cast<std::size_t>(start)];
    if (!s.live || indexOf(s, d) < 0) {
      fail();
      return false;
    }
    // The corner's own triangles, reached through the sides around it.
    if (visit_.size() < tris_.size()) visit_.resize(tris_.size(), 0);
    const std::uint32_t walk = ++walk_;
    std::vector<int>& stack = stackScratch_;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int t = stack.back();
      stack.pop_back();
      if (t < 0 || visit_[static_cast<std::size_t>(t)] == walk) continue;
      visit_[static_cast<std::size_t>(t)] = walk;
      const Tri& r = tris_[static_cast<std::size_t>(t)];
      if (!r.live || indexOf(r, d) < 0) continue;
      mark(t);
      for (int k = 0; k < 3; ++k) stack.push_back(r.n[k]);
    }
  }
  dead_.clear();
  // Its rim: sides between two live corners not shared by two triangles of the cavity.
  std::array<std::byte, 4096> firstBlock;  // enough for the cavity of most events
  std::pmr::monotonic_buffer_resource arena(firstBlock.data(), firstBlock.size());
  RimMap rim(&arena);
  for (int t : cavity) {
    const Tri& r = tris_[static_cast<std::size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      Corner* x = r.v[next(k)];
      Corner* y = r.v[prev(k)];
      const int o = r.n[k];
      if (o >= 0 && in(o)) continue;
      if (o >= 0) {
        // Whatever the fans do, these corners keep a triangle outside.
        if (x->live) x->meshTri = o;
        if (y->live) y->meshTri = o;
      }
      if (!x->live || !y->live) {
        if (o >= 0) {
          fail();
          return false;
        }
        continue;
      }
      if (!rim.emplace(x, Rim{y, o, false}).second) {
        fail();
        return false;
      }
    }
  }
  for (int t : cavity) {
    for (Corner* c : tris_[static_cast<std::size_t>(t)].v)
      if (c->live && c->meshTri == t) c->meshTri = -2;
    removeTri(t);
  }
  std::vector<int>& made = madeScratch_;
  made.clear();
  CornerSet isFresh(fresh.begin(), fresh.end(), 0, &arena);
  bool fans = true;
  for (Corner* c : fresh) fans = fans && !isFresh.count(c->nextC) && !isFresh.count(c->prevC);
  if (!(fans ? fan(fresh, rim, made) : fill(fresh, isFresh, rim, h, made))) {
    fail();
    return false;
  }
  for (const auto& [from, e] : rim)
    if (!e.used && (e.outer >= 0 || from->nextC == e.to)) {
      fail();
      return false;
    }
  for (int t : made) {
    const Tri& r = tris_[static_cast<std::size_t>(t)];
    double scale = 0;
    if (area2(r.v[0], r.v[1], r.v[2], h, &scale) < -8 * tol_ * scale) {
      fail();
      return false;
    }
  }
  for (int t : made) {
    schedule(t, h);
    offerAll(t);
  }
  // Collapses left waiting whose corners all live on: gone if their event has been resolved
  // around them, an inconsistency once the wavefront has passed their height for good.
  for (int t : parked_) {
    Tri& r = tris_[static_cast<std::size_t>(t)];
    if (!r.live || !r.parked) continue;
    r.parked = false;
    const double at = collapseHeight(r, h);
    if (at > h) {
      r.parkedAt = -kInf;
      schedule(t, h);
      continue;
    }
    if (h > r.parkedAt + kParkedWindow * tol_) {
      fail();
      return false;
    }
    // Tried again: a neighbour may have changed, so that it now flips.
    schedule(t, h);
  }
  // Those still waiting were queued again above and are parked anew by the step that meets them.
  parked_.clear();
  return active_;
}

namespace {
std::atomic<bool> meshEnabled{true};
}  // namespace

void skeletonUseKineticMesh(bool on) { meshEnabled = on; }
bool skeletonKineticMeshEnabled() { return meshEnabled; }
