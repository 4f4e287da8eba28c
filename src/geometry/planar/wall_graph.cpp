#include "geometry/planar/planar_tolerances.h"
#include "geometry/planar/wall_graph.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

std::atomic<std::uint64_t> gMovedTaken{0}, gWholeWalks{0}, gMovedDiffering{0}, gUnfilledTaken{0};
std::atomic<bool> gCheckMoved{false};

std::size_t countChains(std::span<const std::unique_ptr<WallGraphPrimitive>> primitives) {
  return static_cast<std::size_t>(std::count_if(primitives.begin(), primitives.end(), [](const auto& prim) {
    return prim->type == WallGraphPrimitive::kFilament && prim->sequence.size() >= 2;
  }));
}

double dotPerp(const OdGeVector2d& p, const OdGeVector2d& q) { return p.x * q.y - p.y * q.x; }

// The candidate that turns furthest clockwise (clockwise == true) or counter-clockwise from the
// current direction, the excluded vertex (the one the walk came from, if any) passed over. Kept
// exactly as the walk needs it: the convexity of the best-so-far decides whether one or both
// half-plane tests must hold.
template <class Candidates>
WallGraph::Vertex* turnMost(const WallGraph::Vertex& current, const OdGeVector2d& dc,
                            const Candidates& candidates, bool clockwise, const WallGraph::Vertex* excluded = nullptr) {
  WallGraph::Vertex* best = nullptr;
  OdGeVector2d dn;
  bool convex = false;
  for (WallGraph::Vertex* a : candidates) {
    if (a == excluded) continue;
    const OdGeVector2d da = a->point - current.point;
    bool replace = best == nullptr;
    if (!replace) {
      const double sc = dotPerp(dc, da);
      const double sn = dotPerp(dn, da);
      if (clockwise) {
        replace = convex ? (sc < 0 || sn < 0) : (sc < 0 && sn < 0);
      } else {
        replace = convex ? (sc > 0 && sn > 0) : (sc > 0 || sn > 0);
      }
    }
    if (replace) {
      best = a;
      dn = da;
      convex = dotPerp(dn, dc) <= 0;
    }
  }
  return best;
}

}  // namespace

WallGraph::Order::Order(std::vector<Vertex*>& listed, std::vector<std::int32_t>* ids, std::size_t keptCount,
                        std::vector<Vertex*>* scratch)
    : sorted_(listed) {
  // One place per point, the lowest id's: by point, then by id (a total order, so that the order
  // the vertices come in only changes the work). Near the order already (the extraction before's,
  // where few points moved) an insertion sort, taking few steps; a sort of the whole when it would
  // take many.
  for (Vertex* v : sorted_) v->orderSlot = -1;
  const auto before = [](const Vertex* a, const Vertex* b) {
    if (a->point.x != b->point.x) return a->point.x < b->point.x;
    if (a->point.y != b->point.y) return a->point.y < b->point.y;
    return a->id < b->id;
  };
  const bool numbers = std::all_of(sorted_.begin(), sorted_.end(), [](const Vertex* v) {
    return std::isfinite(v->point.x) && std::isfinite(v->point.y);
  });
  if (!numbers) {
    // Points that are not numbers order nothing: the listing by id, sorted stably by point.
    std::sort(sorted_.begin(), sorted_.end(), [](const Vertex* a, const Vertex* b) { return a->id < b->id; });
    std::stable_sort(sorted_.begin(), sorted_.end(), VertexOrder());
  } else {
    // The vertices of the order before by insertion, those new to it sorted alone, and the two
    // merged.
    const std::size_t kept = std::min(keptCount, sorted_.size());
    const std::size_t budget = 4 * kept + 1024;
    std::size_t steps = 0;
    for (std::size_t i = 1; i < kept && steps <= budget; ++i) {
      Vertex* v = sorted_[i];
      std::size_t j = i;
      for (; j > 0 && before(v, sorted_[j - 1]) && ++steps <= budget; --j) sorted_[j] = sorted_[j - 1];
      sorted_[j] = v;
    }
    const auto middle = sorted_.begin() + static_cast<std::ptrdiff_t>(kept);
    if (steps > budget) std::sort(sorted_.begin(), middle, before);
    std::sort(middle, sorted_.end(), before);
    if (middle != sorted_.end() && middle != sorted_.begin()) {
      std::vector<Vertex*> local;
      std::vector<Vertex*>& merged = scratch != nullptr ? *scratch : local;
      merged.resize(sorted_.size());
      std::merge(sorted_.begin(), middle, middle, sorted_.end(), merged.begin(), before);
      sorted_.swap(merged);
    }
  }
  const auto samePoint = [](const Vertex* a, const Vertex* b) { return !VertexOrder()(a, b) && !VertexOrder()(b, a); };
  if (ids != nullptr)
    for (const Vertex* v : sorted_) ids->push_back(v->id);
  sorted_.erase(std::unique(sorted_.begin(), sorted_.end(), samePoint), sorted_.end());
  for (std::size_t k = 0; k < sorted_.size(); ++k) sorted_[k]->orderSlot = static_cast<std::int64_t>(k);
}

WallGraph::Vertex* WallGraph::Order::front() {
  while (head_ < sorted_.size() && sorted_[head_] == nullptr) ++head_;
  return head_ < sorted_.size() ? sorted_[head_] : nullptr;
}

void WallGraph::Order::erase(Vertex* v) {
  if (v->orderSlot < 0) return;
  sorted_[static_cast<std::size_t>(v->orderSlot)] = nullptr;
  v->orderSlot = -1;
}

WallGraph::~WallGraph() { clear(); }

void WallGraph::reserve(std::size_t vertices, std::size_t edges) {
  slots_.reserve(vertices);
  edgeStore_.reserve(edges);
}

void WallGraph::clear() {
  ++fills_;
  fillTakeovers_.clear();
  fillQuestions_.clear();
  repointed_.clear();
  edgeStore_.clear();
  edgeCount_ = 0;
  for (Vertex* v : slots_)
    if (v && v->present) dropVertex(v);
  vertexCount_ = 0;
  primitiveCount_ = 0;
}

WallGraph::Vertex* WallGraph::find(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= slots_.size()) return nullptr;
  Vertex* v = slots_[static_cast<std::size_t>(id)];
  return v != nullptr && v->present ? v : nullptr;
}

void WallGraph::dropVertex(Vertex* v) {
  v->present = false;
  v->neighbours.clear();
  v->edgeSlots.clear();
  v->orderSlot = -1;
  --vertexCount_;
}

WallGraphPrimitive& WallGraph::newPrimitive(std::int32_t type) {
  if (primitiveCount_ == primitives_.size()) primitives_.push_back(std::make_unique<WallGraphPrimitive>());
  // The primitives kept lie scattered, each with its lists: a primitive is fetched a few ahead
  // of its reuse, its lists' storage (which the primitive's filling writes) nearer.
  constexpr std::size_t kAhead = 8, kListsAhead = 3;
  if (primitiveCount_ + kAhead < primitives_.size()) __builtin_prefetch(primitives_[primitiveCount_ + kAhead].get());
  if (primitiveCount_ + kListsAhead < primitives_.size()) {
    const WallGraphPrimitive& next = *primitives_[primitiveCount_ + kListsAhead];
    __builtin_prefetch(next.sequence.data(), 1);
    __builtin_prefetch(next.wallIds.data(), 1);
    __builtin_prefetch(next.flags.data(), 1);
    __builtin_prefetch(next.tags.data(), 1);
  }
  WallGraphPrimitive& p = *primitives_[primitiveCount_++];
  p.type = type;
  p.sequence.clear();
  p.wallIds.clear();
  p.flags.clear();
  p.tags.clear();
  return p;
}

const WallGraph::EdgeData* WallGraph::findEdge(const Vertex* a, const Vertex* b) const {
  for (std::size_t k = 0; k < a->neighbours.size(); ++k)
    if (a->neighbours[k] == b) return &edgeStore_[static_cast<std::size_t>(a->edgeSlots[k])];
  return nullptr;
}

WallGraph::EdgeData* WallGraph::findEdge(const Vertex* a, const Vertex* b) {
  return const_cast<EdgeData*>(static_cast<const WallGraph&>(*this).findEdge(a, b));
}

bool WallGraph::hasEdge(std::int32_t a, std::int32_t b) const {
  const Vertex* va = find(a);
  const Vertex* vb = find(b);
  return va != nullptr && vb != nullptr && findEdge(va, vb) != nullptr;
}

std::vector<std::int32_t> WallGraph::neighboursOf(std::int32_t id) const {
  std::vector<std::int32_t> ids;
  if (const Vertex* v = find(id)) {
    for (const Vertex* n : v->neighbours) ids.push_back(n->id);
  }
  return ids;
}

bool WallGraph::addVertex(const OdGePoint2d& point, std::int32_t id) {
  if (id < 0 || find(id) != nullptr) return false;
  const auto slot = static_cast<std::size_t>(id);
  if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
  Vertex*& v = slots_[slot];
  if (!v) {
    const std::size_t block = slot / kBlock;
    if (block >= blocks_.size()) blocks_.resize(block + 1);
    if (!blocks_[block]) blocks_[block] = std::make_unique<Vertex[]>(kBlock);
    v = &blocks_[block][slot % kBlock];
  }
  // A vertex of the last extraction put at another point: extractMoved reads which way its
  // neighbours turned from the point it had.
  if (walkFill_ != ~std::uint64_t(0) && walkFill_ + 1 == fills_ && slot < orderPlace_.size() && orderPlace_[slot] != kNoPlace &&
      std::memcmp(&v->point, &point, sizeof point) != 0)
    repointed_.emplace_back(id, v->point);
  v->id = id;
  v->point = point;
  v->orderSlot = -1;
  v->visitMark = 0;
  v->present = true;
  ++vertexCount_;
  return true;
}

bool WallGraph::removeVertex(std::int32_t id) {
  Vertex* v = find(id);
  if (v == nullptr || !v->neighbours.empty()) return false;
  dropVertex(v);
  return true;
}

bool WallGraph::wallTakesEdgeOver(const OdDbObjectId& storedWallId, const OdDbObjectId& wallId, const OdGePoint2d& a,
                                  const OdGePoint2d& b) const {
  if (storedWallId.isNull() || wallId.isNull() || !centerLineOf_) return false;
  OdGeLineSeg2d storedLine, newLine;
  if (!centerLineOf_(storedWallId, storedLine) || !centerLineOf_(wallId, newLine)) return false;
  const auto within = [](const OdGeLineSeg2d& line, const OdGePoint2d& p) {
    const double t = line.paramOf(p);
    return t >= -kCenterLineParamTol && t <= 1.0 + kCenterLineParamTol;
  };
  const bool newCovers = within(newLine, a) && within(newLine, b);
  const bool storedCovers = within(storedLine, a) && within(storedLine, b);
  return newCovers && !storedCovers;
}

bool WallGraph::addEdge(std::int32_t a, std::int32_t b, const OdDbObjectId& wallId, std::uint8_t flag,
                        std::int32_t tag) {
  Vertex* va = find(a);
  Vertex* vb = find(b);
  // A loop on one vertex bounds nothing and would make the walks turn on a zero direction.
  if (va == nullptr || vb == nullptr || a == b) return false;
  EdgeData* stored = findEdge(va, vb);
  if (stored == nullptr) {
    const auto slot = static_cast<std::int32_t>(edgeStore_.size());
    edgeStore_.push_back(EdgeData{wallId, flag, false, tag});
    ++edgeCount_;
    va->neighbours.push_back(vb);
    va->edgeSlots.push_back(slot);
    vb->neighbours.push_back(va);
    vb->edgeSlots.push_back(slot);
    return true;
  }
  const bool takes = wallTakesEdgeOver(stored->wallId, wallId, va->point, vb->point);
  fillQuestions_.push_back(Question{stored->wallId, wallId, va->point, vb->point});
  fillTakeovers_.push_back(takes ? 1 : 0);
  if (!takes) return false;
  *stored = EdgeData{wallId, flag, false, tag};
  return true;
}

bool WallGraph::removeEdge(Vertex* a, Vertex* b) {
  // The neighbour lists lose the other end by moving their last entry into its place.
  const auto drop = [](Vertex& from, const Vertex* v) {
    const auto it = std::find(from.neighbours.begin(), from.neighbours.end(), v);
    if (it == from.neighbours.end()) return false;
    const std::size_t k = static_cast<std::size_t>(it - from.neighbours.begin());
    from.neighbours[k] = from.neighbours.back();
    from.neighbours.pop_back();
    from.edgeSlots[k] = from.edgeSlots.back();
    from.edgeSlots.pop_back();
    return true;
  };
  if (!drop(*a, b)) return false;
  drop(*b, a);
  --edgeCount_;
  return true;
}

bool WallGraph::removeEdge(std::int32_t a, std::int32_t b) {
  Vertex* va = find(a);
  Vertex* vb = find(b);
  if (va == nullptr || vb == nullptr) return false;
  return removeEdge(va, vb);
}

void WallGraph::dissolveVertex(const OdDbObjectId& wallId, std::int32_t id) {
  Vertex* m = find(id);
  if (wallId.isNull() || m == nullptr || m->neighbours.size() != 2) return;
  Vertex* b = m->neighbours[0];
  Vertex* c = m->neighbours[1];
  const EdgeData* bm = findEdge(b, m);
  const EdgeData* mc = findEdge(m, c);
  if (bm == nullptr || mc == nullptr || bm->wallId != wallId || mc->wallId != wallId) return;
  const std::int32_t tag = bm->tag;
  removeEdge(b, m);
  removeEdge(m, c);
  addEdge(b->id, c->id, wallId, 0, tag);
  removeVertex(id);
}

void WallGraph::eraseVertex(Order& order, Vertex* v) {
  order.erase(v);
  dropVertex(v);
}

bool WallGraph::extractFilaments() {
  ++gWholeWalks;
  const bool recorded = primitiveCount_ == 0;
  // The last walk kept; this one is made in the storage of the one before it.
  if (keepBefore_ && recorded) swapWalk(before_);
  walkFill_ = ~std::uint64_t(0);
  walkVertices_ = vertexCount_;
  walkEdges_ = edgeCount_;
  walkTraced_ = false;
  refs_.clear();
  refHead_.assign(slots_.size(), -1);
  // The vertices in the order of the extraction before, those still present, then the others.
  listed_.clear();
  const std::uint64_t listing = ++visitGeneration_;
  for (const std::int32_t id : lastOrder_)
    if (Vertex* v = find(id); v != nullptr && v->visitMark != listing) {
      v->visitMark = listing;
      listed_.push_back(v);
    }
  const std::size_t kept = listed_.size();
  for (Vertex* v : slots_)
    if (v && v->present && v->visitMark != listing) listed_.push_back(v);
  lastOrder_.clear();
  walkNumbers_ = std::all_of(listed_.begin(), listed_.end(), [](const Vertex* v) {
    return std::isfinite(v->point.x) && std::isfinite(v->point.y);
  });
  Order order(listed_, &lastOrder_, kept, &merged_);
  // (The order keeps one vertex of each point.)
  walkNumbers_ = walkNumbers_ && listed_.size() == lastOrder_.size();
  orderPlace_.assign(slots_.size(), kNoPlace);
  for (std::size_t k = 0; k < lastOrder_.size(); ++k)
    orderPlace_[static_cast<std::size_t>(lastOrder_[k])] = static_cast<std::uint32_t>(k);
  while (Vertex* v = order.front()) {
    const std::size_t vertexCount = vertexCount_;
    const std::size_t edgeCount = edgeCount_;
    if (v->neighbours.empty()) {
      WallGraphPrimitive& primitive = newPrimitive(WallGraphPrimitive::kIsolatedVertex);
      put(primitive, v);
      eraseVertex(order, v);
    } else if (v->neighbours.size() == 1) {
      walkFromEndVertex(order, v, v->neighbours[0]);
    } else {
      walkFromBranchVertex(order, v);
    }
    // Every step above consumes an edge or a vertex; should a degenerate arrangement ever let one
    // consume nothing, the vertex leaves the order rather than stall the loop.
    if (vertexCount_ == vertexCount && edgeCount_ == edgeCount && order.front() == v) order.erase(v);
  }
  walkPrimitives_ = primitiveCount_;
  walkChains_ = countChains(primitives());
  walkTakeovers_ = fillTakeovers_;
  walkQuestions_ = fillQuestions_;
  unfilledWalk_ = false;
  if (recorded) walkFill_ = fills_;
  return true;
}

void WallGraph::walkFromEndVertex(Order& order, Vertex* e, Vertex* f) {
  if (e->neighbours.size() == 2) return;
  const EdgeData* first = findEdge(e, f);
  if (first != nullptr && first->onCycle) {
    // A filament hanging off cycles already extracted: removed without a primitive.
    if (e->neighbours.size() >= 3) {
      removeEdge(e, f);
      e = f;
    }
    while (e->neighbours.size() == 1) {
      Vertex* g = e->neighbours[0];
      const EdgeData* edge = findEdge(e, g);
      if (edge == nullptr || !edge->onCycle) break;
      removeEdge(e, g);
      eraseVertex(order, e);
      e = g;
    }
    if (e->neighbours.empty()) eraseVertex(order, e);
    return;
  }

  WallGraphPrimitive& primitive = newPrimitive(WallGraphPrimitive::kFilament);
  OdDbObjectId wallId;
  std::uint8_t flag = 0;
  std::int32_t tag = -1;
  const auto record = [&](const Vertex* v) {
    if (!primitive.sequence.empty()) {
      primitive.wallIds.push_back(wallId);
      primitive.flags.push_back(flag);
      primitive.tags.push_back(tag);
    }
    put(primitive, v);
  };
  if (e->neighbours.size() >= 3) {
    record(e);
    if (const EdgeData* edge = findEdge(e, f)) {
      wallId = edge->wallId;
      flag = edge->flag;
      tag = edge->tag;
    }
    removeEdge(e, f);
    e = f;
  }
  bool onCycle = false;
  bool leftOnCycle = false;
  while (e->neighbours.size() == 1) {
    Vertex* g = e->neighbours[0];
    const EdgeData* edge = findEdge(e, g);
    if (!onCycle) {
      record(e);
    } else if (edge == nullptr || !edge->onCycle) {
      leftOnCycle = true;
      break;
    }
    if (edge != nullptr) {
      wallId = edge->wallId;
      flag = edge->flag;
      tag = edge->tag;
    }
    onCycle = edge != nullptr && edge->onCycle;
    removeEdge(e, g);
    eraseVertex(order, e);
    e = g;
  }
  if (!leftOnCycle && !onCycle) record(e);
  if (e->neighbours.empty()) eraseVertex(order, e);
}

void WallGraph::walkFromBranchVertex(Order& order, Vertex* s) {
  std::vector<Vertex*>& sequence = sequence_;
  sequence.assign(1, s);
  const std::uint64_t visit = ++visitGeneration_;
  Vertex* t = turnMost(*s, OdGeVector2d(0.0, -1.0), s->neighbours, true);
  Vertex* p = s;
  Vertex* c = t;
  enum class Outcome { kCycle, kFilament, kBridge, kDeadEnd } outcome;
  while (true) {
    if (c == s) {
      outcome = Outcome::kCycle;
      break;
    }
    if (c->visitMark == visit) {
      // Back at a vertex passed before: when the walk would leave it the way it first came in,
      // that edge is a bridge to a closed part (a core tied to its outline by one wall), not a
      // filament hanging off the start.
      outcome = cameInOnBridge(sequence, p, c) ? Outcome::kBridge : Outcome::kFilament;
      break;
    }
    sequence.push_back(c);
    c->visitMark = visit;
    Vertex* next = turnMost(*c, c->point - p->point, c->neighbours, false, p);
    if (next == nullptr) {
      outcome = Outcome::kDeadEnd;
      break;
    }
    p = c;
    c = next;
  }

  // (A face's outline traced round reads its area: extractMoved does not follow that.)
  if (outcome == Outcome::kFilament) walkTraced_ = true;
  if (outcome == Outcome::kCycle) {
    takeCycle(order, sequence);
  } else if (outcome == Outcome::kBridge) {
    // The bridge goes out as a filament; both sides stay in the graph and the extraction walks
    // from the start again, now finding the outline's cycle, and the core's later.
    removeBridge(order, sequence, c);
  } else if (outcome == Outcome::kFilament && traceFaceOutline(sequence, p, c)) {
    // The start lies on the outline of a face with something hanging inside it: the outline is
    // the face's cycle, and what hangs inside stays for the walks after.
    takeCycle(order, sequence);
  } else if (outcome == Outcome::kFilament) {
    Vertex* w = s;
    Vertex* q = t;
    // Bounded by the vertex count: a chain of two-neighbour vertices cannot be longer.
    for (std::size_t steps = 0; w->neighbours.size() == 2 && steps <= vertexCount_; ++steps) {
      Vertex* next = w->neighbours[0] != q ? w->neighbours[0] : w->neighbours[1];
      q = w;
      w = next;
    }
    walkFromEndVertex(order, w, q);
  } else if (c->neighbours.size() == 1) {
    walkFromEndVertex(order, c, c->neighbours[0]);
  }
}

bool WallGraph::cameInOnBridge(const std::vector<Vertex*>& sequence, const Vertex* p, const Vertex* c) const {
  const auto first = std::find(sequence.begin(), sequence.end(), c);
  if (first == sequence.begin() || first == sequence.end()) return false;
  const Vertex* entry = *(first - 1);
  return turnMost(*c, c->point - p->point, c->neighbours, false, p) == entry;
}

void WallGraph::removeBridge(Order& order, const std::vector<Vertex*>& sequence, Vertex* c) {
  // The bridge runs back from c through the vertices of two neighbours to the first vertex that
  // has more (or to the walk's start).
  auto at = std::find(sequence.begin(), sequence.end(), c);
  std::vector<Vertex*> chain{c};
  while (at != sequence.begin()) {
    --at;
    chain.push_back(*at);
    if ((*at)->neighbours.size() != 2 || at == sequence.begin()) break;
  }
  WallGraphPrimitive& primitive = newPrimitive(WallGraphPrimitive::kFilament);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    put(primitive, *it);
    if (it + 1 == chain.rend()) break;
    Vertex* a = *it;
    Vertex* b = *(it + 1);
    if (const EdgeData* edge = findEdge(a, b)) {
      primitive.wallIds.push_back(edge->wallId);
      primitive.flags.push_back(edge->flag);
      primitive.tags.push_back(edge->tag);
    }
    removeEdge(a, b);
    if (a->neighbours.empty()) eraseVertex(order, a);
  }
  if (c->neighbours.empty()) eraseVertex(order, c);
}

void WallGraph::takeCycle(Order& order, const std::vector<Vertex*>& sequence) {
  Vertex* s = sequence[0];
  Vertex* t = sequence[1];
  const std::size_t n = sequence.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (EdgeData* edge = findEdge(sequence[k], sequence[(k + 1) % n])) edge->onCycle = true;
  }
  WallGraphPrimitive& primitive = newPrimitive(WallGraphPrimitive::kMinimalCycle);
  for (std::size_t k = 0; k < n; ++k) {
    put(primitive, sequence[k]);
    if (const EdgeData* edge = findEdge(sequence[k], sequence[(k + 1) % n])) {
      primitive.wallIds.push_back(edge->wallId);
      primitive.flags.push_back(edge->flag);
      primitive.tags.push_back(edge->tag);
    }
  }
  removeEdge(s, t);
  // The first walk may consume s and t: look them up again by id.
  const std::int32_t sId = s->id;
  const std::int32_t tId = t->id;
  if (Vertex* sv = find(sId); sv != nullptr && sv->neighbours.size() == 1) {
    walkFromEndVertex(order, sv, sv->neighbours[0]);
  }
  if (Vertex* tv = find(tId); tv != nullptr && tv->neighbours.size() == 1) {
    walkFromEndVertex(order, tv, tv->neighbours[0]);
  }
}

bool WallGraph::traceFaceOutline(std::vector<Vertex*>& sequence, Vertex* p, Vertex* c) const {
  Vertex* s = sequence[0];
  // The walk turns as far left as it can at every vertex, so it goes round one face and comes
  // back to its start; at a dead end it turns back. Bounded by twice the edges: each side of an
  // edge is walked once in a face's round.
  std::vector<Vertex*> walk(sequence);
  const std::size_t limit = 2 * edgeCount_ + 2;
  while (c != s) {
    if (walk.size() > limit) return false;
    walk.push_back(c);
    Vertex* next = turnMost(*c, c->point - p->point, c->neighbours, false, p);
    if (next == nullptr) next = p;
    p = c;
    c = next;
  }
  // Every loop of the round that leaves a vertex and comes back to it is cut out: what is left
  // runs once round the face's outline.
  std::vector<Vertex*> outline;
  std::unordered_map<const Vertex*, std::size_t> at;
  for (Vertex* v : walk) {
    const auto it = at.find(v);
    if (it == at.end()) {
      at.emplace(v, outline.size());
      outline.push_back(v);
      continue;
    }
    for (std::size_t k = it->second + 1; k < outline.size(); ++k) at.erase(outline[k]);
    outline.resize(it->second + 1);
  }
  if (outline.size() < 3) return false;
  double twiceArea = 0.0;
  const OdGePoint2d& origin = outline[0]->point;
  for (std::size_t k = 1; k + 1 < outline.size(); ++k)
    twiceArea += dotPerp(outline[k]->point - origin, outline[k + 1]->point - origin);
  if (!(twiceArea > 0.0)) return false;
  sequence = std::move(outline);
  return true;
}

void WallGraph::put(WallGraphPrimitive& primitive, const Vertex* v) {
  const auto id = static_cast<std::size_t>(v->id);
  if (id >= refHead_.size()) refHead_.resize(id + 1, -1);
  refs_.push_back(Ref{static_cast<std::uint32_t>(primitiveCount_ - 1), static_cast<std::uint32_t>(primitive.sequence.size()),
                      refHead_[id]});
  refHead_[id] = static_cast<std::int32_t>(refs_.size() - 1);
  primitive.sequence.emplace_back(v->point, v->id);
}

namespace {

int signOf(double v) { return (v > 0.0) - (v < 0.0); }

// Strictly before in the extraction's order of points (x, then y); false where one is not a number.
bool pointBefore(const OdGePoint2d& a, const OdGePoint2d& b) {
  return a.x < b.x || (a.x == b.x && a.y < b.y);
}

}  // namespace

bool WallGraph::takeMoved(std::span<const std::pair<std::int32_t, std::int32_t>> moved) {
  // The graph of the fill right after the extraction read, as large, with the same answers to
  // the same take-over questions (asked where a pair is joined again: where the calls are the
  // same but for the ids, so are the places they are asked), the walk not having read an area.
  if (walkFill_ == ~std::uint64_t(0) || walkFill_ + 1 != fills_ || unfilledWalk_ || walkTraced_ || !walkNumbers_ ||
      primitiveCount_ != 0 ||
      vertexCount_ != walkVertices_ || edgeCount_ != walkEdges_ || fillTakeovers_ != walkTakeovers_)
    return false;
  const auto placeOf = [&](std::int32_t id) {
    return id >= 0 && static_cast<std::size_t>(id) < orderPlace_.size() ? orderPlace_[static_cast<std::size_t>(id)]
                                                                         : kNoPlace;
  };
  // Each moved vertex of the extraction's graph by its new one, and the point it had; a vertex
  // the extraction did not see (one the fill dissolved) has no new one either.
  std::unordered_map<std::int32_t, std::int32_t> newOf, oldOf;
  std::unordered_map<std::int32_t, OdGePoint2d> pointBeforeOf;
  affected_.clear();
  for (const auto& [u, w] : moved) {
    if (u == w || u < 0 || w < 0) return false;
    const auto [atU, freshU] = newOf.emplace(u, w);
    const auto [atW, freshW] = oldOf.emplace(w, u);
    if (atU->second != w || atW->second != u) return false;
    if (!freshU) continue;
    Vertex* now = find(w);
    if (placeOf(u) == kNoPlace) {
      if (now != nullptr) return false;
      continue;
    }
    if (now == nullptr || find(u) != nullptr || placeOf(w) != kNoPlace || static_cast<std::size_t>(u) >= slots_.size() ||
        slots_[static_cast<std::size_t>(u)] == nullptr)
      return false;
    pointBeforeOf.emplace(w, slots_[static_cast<std::size_t>(u)]->point);
    affected_.push_back(w);
  }
  for (const auto& [id, point] : repointed_) {
    if (find(id) == nullptr || newOf.count(id) != 0) return false;
    pointBeforeOf.emplace(id, point);
    affected_.push_back(id);
  }
  if (affected_.empty()) {
    primitiveCount_ = walkPrimitives_;
    walkFill_ = fills_;
    return true;
  }
  // A vertex of this graph and of the extraction's by the other's id, and its point then.
  const auto nowOf = [&](std::int32_t old) -> Vertex* {
    const auto it = newOf.find(old);
    return find(it != newOf.end() ? it->second : old);
  };
  const auto pointThen = [&](const Vertex* v) -> const OdGePoint2d& {
    const auto it = pointBeforeOf.find(v->id);
    return it != pointBeforeOf.end() ? it->second : v->point;
  };
  // The order: each vertex whose point moved lies strictly between its neighbours in the
  // extraction's order, then and now (pairs of vertices that did not move keep their order).
  for (const std::int32_t a : affected_) {
    const auto it = oldOf.find(a);
    const std::uint32_t place = placeOf(it != oldOf.end() ? it->second : a);
    const Vertex* v = find(a);
    if (place == kNoPlace || v == nullptr) return false;
    for (const std::size_t other : {std::size_t(place) - 1, std::size_t(place) + 1}) {
      if (other >= lastOrder_.size()) continue;
      const Vertex* w = nowOf(lastOrder_[other]);
      if (w == nullptr) return false;
      const bool below = other < place;
      const OdGePoint2d &p = pointThen(below ? w : v), &q = pointThen(below ? v : w);
      const OdGePoint2d &pn = (below ? w : v)->point, &qn = (below ? v : w)->point;
      if (!pointBefore(p, q) || !pointBefore(pn, qn)) return false;
    }
  }
  // The turns: at each vertex that moved and at each of its neighbours, every two neighbours'
  // directions turn the same way from one another (the sign of their cross product, zero
  // included): every turn the walk can ask there. (The walk's first turn, from straight down,
  // reads whether a neighbour lies to the left, which none of a vertex the walk starts from
  // does: with the points apart, they all lie after it in the order.)
  const std::uint64_t visit = ++visitGeneration_;
  const auto turnsAlike = [&](Vertex* c) {
    if (c->visitMark == visit) return true;
    c->visitMark = visit;
    const std::size_t n = c->neighbours.size();
    OdGeVector2d now[8], then[8];
    std::vector<OdGeVector2d> moreNow, moreThen;
    OdGeVector2d* dn = now;
    OdGeVector2d* dt = then;
    if (n > 8) {
      moreNow.resize(n);
      moreThen.resize(n);
      dn = moreNow.data();
      dt = moreThen.data();
    }
    for (std::size_t i = 0; i < n; ++i) {
      const Vertex* a = c->neighbours[i];
      dn[i] = a->point - c->point;
      dt[i] = pointThen(a) - pointThen(c);
      if (std::isnan(dn[i].x) || std::isnan(dn[i].y) || std::isnan(dt[i].x) || std::isnan(dt[i].y)) return false;
    }
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) {
        const double a = dotPerp(dn[i], dn[j]);
        const double b = dotPerp(dt[i], dt[j]);
        if (std::isnan(a) || std::isnan(b) || signOf(a) != signOf(b)) return false;
      }
    return true;
  };
  for (const std::int32_t a : affected_) {
    Vertex* v = find(a);
    if (!turnsAlike(v)) return false;
    for (Vertex* w : v->neighbours)
      if (!turnsAlike(w)) return false;
  }
  // The same steps: the primitives of then, each moved vertex's entries given its id and point.
  for (const std::int32_t a : affected_) {
    const Vertex* v = find(a);
    const auto it = oldOf.find(a);
    const std::int32_t old = it != oldOf.end() ? it->second : a;
    for (std::int32_t r = refHead_[static_cast<std::size_t>(old)]; r >= 0; r = refs_[static_cast<std::size_t>(r)].next) {
      const Ref& ref = refs_[static_cast<std::size_t>(r)];
      primitives_[ref.primitive]->sequence[ref.entry] = {v->point, a};
    }
    if (old == a) continue;
    const auto slot = static_cast<std::size_t>(a);
    if (slot >= refHead_.size()) refHead_.resize(slot + 1, -1);
    if (slot >= orderPlace_.size()) orderPlace_.resize(slot + 1, kNoPlace);
    refHead_[slot] = std::exchange(refHead_[static_cast<std::size_t>(old)], -1);
    const std::uint32_t place = std::exchange(orderPlace_[static_cast<std::size_t>(old)], kNoPlace);
    orderPlace_[slot] = place;
    lastOrder_[place] = a;
  }
  primitiveCount_ = walkPrimitives_;
  walkFill_ = fills_;
  return true;
}

bool WallGraph::extractMoved(std::span<const std::pair<std::int32_t, std::int32_t>> moved) {
  if (!takeMoved(moved)) return false;
  // (The questions as this fill asked them: at moved points, with the answers of then.)
  walkQuestions_ = fillQuestions_;
  countTaken();
  return true;
}

void WallGraph::swapWalk(KeptWalk& kept) {
  primitives_.swap(kept.primitives);
  std::swap(walkFill_, kept.fill);
  std::swap(walkVertices_, kept.vertices);
  std::swap(walkEdges_, kept.edges);
  std::swap(walkPrimitives_, kept.count);
  std::swap(walkChains_, kept.chains);
  std::swap(walkNumbers_, kept.numbers);
  std::swap(walkTraced_, kept.traced);
  walkTakeovers_.swap(kept.takeovers);
  walkQuestions_.swap(kept.questions);
  orderPlace_.swap(kept.orderPlace);
  refHead_.swap(kept.refHead);
  refs_.swap(kept.refs);
  lastOrder_.swap(kept.order);
}

std::size_t WallGraph::chainCount() const {
  if (primitiveCount_ != walkPrimitives_) return countChains(primitives());
  if (gCheckMoved.load() && countChains(primitives()) != walkChains_) ++gMovedDiffering;
  return walkChains_;
}

bool WallGraph::hasWalkTwoBack() const {
  // The fill two back and the one since both walked (the last right before this fill), the same
  // size and the same answers as two back.
  constexpr std::uint64_t kNone = ~std::uint64_t(0);
  return keepBefore_ && before_.fill != kNone && walkFill_ != kNone && before_.fill + 2 == fills_ &&
         walkFill_ + 1 == fills_ && primitiveCount_ == 0 && vertexCount_ == before_.vertices &&
         edgeCount_ == before_.edges && fillTakeovers_ == before_.takeovers;
}

bool WallGraph::extractAsTwoBack() {
  if (!hasWalkTwoBack()) return false;
  swapWalk(before_);
  primitiveCount_ = walkPrimitives_;
  walkFill_ = fills_;
  unfilledWalk_ = false;
  countTaken();
  return true;
}

bool WallGraph::canTakeWalkTwoBackUnfilled() const {
  // The walk kept is of the fill before the last, the last walk of the last fill (the fill to
  // come is the third).
  constexpr std::uint64_t kNone = ~std::uint64_t(0);
  return keepBefore_ && before_.fill != kNone && walkFill_ != kNone && before_.fill + 1 == fills_ &&
         walkFill_ == fills_ && answersAsThen(before_.questions, before_.takeovers);
}

bool WallGraph::answersAsThen(const std::vector<Question>& questions, const std::vector<std::uint8_t>& answers) const {
  if (questions.size() != answers.size()) return false;
  // The same calls meet the same questions in the same order: each is asked of the edge then
  // joined, whose wall is the one of then while every answer before it is as then.
  for (std::size_t k = 0; k < questions.size(); ++k) {
    const Question& q = questions[k];
    if ((wallTakesEdgeOver(q.stored, q.coming, q.a, q.b) ? 1 : 0) != answers[k]) return false;
  }
  return true;
}

bool WallGraph::canTakeLastWalkUnfilled() const {
  return walkFill_ != ~std::uint64_t(0) && walkFill_ == fills_ && primitiveCount_ == walkPrimitives_ &&
         answersAsThen(walkQuestions_, walkTakeovers_);
}

bool WallGraph::takeLastWalkUnfilled() {
  if (gCheckMoved.load() || !canTakeLastWalkUnfilled()) return false;
  // (The walk kept from before stays: it is now of three fills back, and is not taken.)
  countFillAs(walkTakeovers_, walkQuestions_);
  tookWalkUnfilled();
  return true;
}

void WallGraph::countFillAs(const std::vector<std::uint8_t>& takeovers, const std::vector<Question>& questions) {
  ++fills_;
  fillTakeovers_ = takeovers;
  fillQuestions_ = questions;
  repointed_.clear();
}

void WallGraph::tookWalkUnfilled() {
  walkFill_ = fills_;
  unfilledWalk_ = true;
  ++gMovedTaken;
  ++gUnfilledTaken;
}

bool WallGraph::takeWalkTwoBackUnfilled() {
  if (gCheckMoved.load() || !canTakeWalkTwoBackUnfilled()) return false;
  // The fill counted as made (its answers those of then); the vertices and edges left as they
  // were, to be emptied by the next fill's clear.
  countFillAs(before_.takeovers, before_.questions);
  primitiveCount_ = 0;
  swapWalk(before_);
  primitiveCount_ = walkPrimitives_;
  tookWalkUnfilled();
  return true;
}

void WallGraph::countTaken() {
  ++gMovedTaken;
  if (!gCheckMoved.load()) return;
  std::vector<WallGraphPrimitive> taken;
  taken.reserve(primitiveCount_);
  for (std::size_t k = 0; k < primitiveCount_; ++k) taken.push_back(*primitives_[k]);
  primitiveCount_ = 0;
  // (The walk kept from before stays as it is.)
  const bool keep = std::exchange(keepBefore_, false);
  extractFilaments();
  keepBefore_ = keep;
  bool same = taken.size() == primitiveCount_;
  for (std::size_t k = 0; same && k < primitiveCount_; ++k) {
    const WallGraphPrimitive &a = taken[k], &b = *primitives_[k];
    same = a.type == b.type && a.wallIds == b.wallIds && a.flags == b.flags && a.tags == b.tags &&
           a.sequence.size() == b.sequence.size() &&
           std::equal(a.sequence.begin(), a.sequence.end(), b.sequence.begin(), [](const auto& p, const auto& q) {
             return p.second == q.second && std::memcmp(&p.first, &q.first, sizeof p.first) == 0;
           });
  }
  if (!same) ++gMovedDiffering;
}

WallGraph::MovedWalkCounts WallGraph::movedWalkCounts() {
  return MovedWalkCounts{gMovedTaken.load(), gWholeWalks.load(), gMovedDiffering.load(), gUnfilledTaken.load()};
}

void WallGraph::checkMovedWalks(bool on) { gCheckMoved.store(on); }

bool WallGraph::checkingMovedWalks() { return gCheckMoved.load(); }
