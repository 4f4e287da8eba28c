#pragma once
// The planar graph in which walls meet: vertices where wall pieces end or join, edges carrying the
// id of their wall and a flag byte. extractFilaments decomposes it into isolated vertices,
// filaments (chains that enclose nothing) and minimal cycles (the boundaries of the bounded faces
// of the plane subdivision). The extraction consumes the vertices and edges.
//
// Vertex ids are small non-negative numbers (a builder numbers its vertices from 0): each id has a
// slot, and the slots, the edge store and the primitives keep their storage through clear, so a
// graph filled again and again (the level's rebuild after every edit) makes no new memory for them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGePoint2d.h"

struct WallGraphPrimitive {
  enum Type : std::int32_t { kIsolatedVertex = 0, kFilament = 1, kMinimalCycle = 2 };

  std::int32_t type = kIsolatedVertex;
  // Vertices in walking order; a cycle does not repeat its first vertex.
  std::vector<std::pair<OdGePoint2d, std::int32_t>> sequence;
  // Entry k belongs to the edge from sequence entry k to k + 1 (the last vertex back to the first
  // for a cycle).
  std::vector<OdDbObjectId> wallIds;
  std::vector<std::uint8_t> flags;  // the edges' flag bytes, aligned with wallIds
  std::vector<std::int32_t> tags;   // the numbers the edges were added with, aligned with wallIds
};

class WallGraph {
public:
  // Answers the centre line of a wall, false when the id names no wall. The graph itself knows
  // nothing of wall entities: the level model installs this to let a wall whose centre line covers
  // an edge take it over from one whose centre line does not.
  using WallCenterLineFn = std::function<bool(const OdDbObjectId& wallId, OdGeLineSeg2d& centerLine)>;

  WallGraph() = default;
  ~WallGraph();
  WallGraph(const WallGraph&) = delete;
  WallGraph& operator=(const WallGraph&) = delete;

  void setWallCenterLineFn(WallCenterLineFn fn) { centerLineOf_ = std::move(fn); }
  const WallCenterLineFn& wallCenterLineFn() const { return centerLineOf_; }

  // Empties the graph; the storage of its vertices, edges and primitives is kept for the next fill.
  void clear();
  // False, changing nothing, when the id is already present or negative.
  bool addVertex(const OdGePoint2d& point, std::int32_t id);
  // False when the id is absent or the vertex still has a neighbour.
  bool removeVertex(std::int32_t id);
  // False when a vertex is absent, or the pair is already joined and the new wall does not take
  // the edge over (see WallCenterLineFn).
  // The tag is the caller's own number for the edge (-1 for none), handed back with the
  // primitives' edges; an edge that joins two of a wall's pieces keeps the first piece's.
  bool addEdge(std::int32_t a, std::int32_t b, const OdDbObjectId& wallId, std::uint8_t flag, std::int32_t tag = -1);
  bool removeEdge(std::int32_t a, std::int32_t b);
  // Drops a vertex between two pieces of the same wall, joining its two neighbours directly.
  void dissolveVertex(const OdDbObjectId& wallId, std::int32_t id);
  // Appends the primitives to the list (which it does not empty); always true.
  bool extractFilaments();
  // For a graph filled by the very calls that filled the one extracted last (one clear between),
  // but for the ids of some vertices (each old id of moved given as its new one, the old vertex
  // gone and the new one not there before) and the points of some: the last extraction's
  // primitives again, with those vertices' ids and points, and true, where each decision the
  // extraction took reads the same here (which way each vertex's neighbours turn from one another
  // and from straight down, the vertices' order by point); false, changing nothing, otherwise. The
  // extraction's every branch reads the graph only through its lists, its edges' data, the
  // vertices' order and those turns, so with all of them the same it takes the very same steps.
  // The graph is left as filled.
  bool extractMoved(std::span<const std::pair<std::int32_t, std::int32_t>> moved);
  // For a graph filled by the very calls, in the very order, that filled the one extracted
  // before the last (two fills back, its walk kept: see keepWalkBefore): that walk's primitives
  // again and true, where the take-over questions had the same answers then; false, changing
  // nothing, otherwise. The same graph gives the same walk. The graph is left as filled.
  bool extractAsTwoBack();
  // Whether extractAsTwoBack can take the walk of two fills back, were the calls those of then.
  bool hasWalkTwoBack() const;
  // For a fill about to make the very calls, in the very order, of the fill before the last one
  // (whose walk is kept: keepWalkBefore), made instead of making them: that fill's take-over
  // questions asked again in their order and, where each answers as then, the fill counted as
  // made and that walk's primitives taken again, true; false, changing nothing, otherwise (and
  // always while checking: a whole fill is then compared). The graph's vertices and edges are
  // not this fill's (only its primitives stand), so the next fill takes no walk through
  // extractMoved. The question is asked without the take by canTakeWalkTwoBackUnfilled.
  bool takeWalkTwoBackUnfilled();
  bool canTakeWalkTwoBackUnfilled() const;
  // The same for a fill about to make the very calls of the last fill, whose walk was the last
  // one: that walk stands again.
  bool takeLastWalkUnfilled();
  bool canTakeLastWalkUnfilled() const;
  // Whether each whole extraction keeps the one before it besides its own, for extractAsTwoBack
  // (its primitives in a list of their own).
  void keepWalkBefore(bool on) { keepBefore_ = on; }
  // How often extractMoved or extractAsTwoBack took the primitives again, how often a whole extraction ran, and (while
  // checking) how often the primitives taken again differed from a whole extraction's.
  struct MovedWalkCounts {
    std::uint64_t taken = 0, whole = 0, differing = 0;
    // Of those taken, how many without the fill's calls (takeWalkTwoBackUnfilled).
    std::uint64_t unfilled = 0;
  };
  static MovedWalkCounts movedWalkCounts();
  // For tests: every extraction taken again is followed by a whole one of the same graph, whose
  // primitives stand, and compared with it.
  static void checkMovedWalks(bool on);
  static bool checkingMovedWalks();

  std::span<const std::unique_ptr<WallGraphPrimitive>> primitives() const {
    return {primitives_.data(), primitiveCount_};
  }
  // How many of the primitives are filaments of two vertices or more: counted by the walk that
  // made them (a walk taken again has the types and lengths it had), by the list where it is not
  // the walk's.
  std::size_t chainCount() const;
  std::size_t vertexCount() const { return vertexCount_; }
  std::size_t edgeCount() const { return edgeCount_; }
  bool hasEdge(std::int32_t a, std::int32_t b) const;
  // Room for so many vertices and edges, so that filling the graph does not grow its tables.
  void reserve(std::size_t vertices, std::size_t edges);
  // Neighbour ids of a vertex in array order; empty for an absent one.
  std::vector<std::int32_t> neighboursOf(std::int32_t id) const;

  // A vertex's short list: the first few entries held in the vertex itself (most vertices have
  // two to four neighbours), the rest in storage of its own; kept through clear.
  template <class T, std::size_t N>
  class ShortList {
  public:
    ShortList() = default;
    ShortList(const ShortList&) = delete;
    ShortList& operator=(const ShortList&) = delete;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t k) { return data()[k]; }
    const T& operator[](std::size_t k) const { return data()[k]; }
    T& back() { return data()[size_ - 1]; }
    void push_back(const T& value) {
      if (size_ < N) {
        own_[size_++] = value;
        return;
      }
      if (size_ == N) more_.assign(own_, own_ + N);
      more_.push_back(value);
      ++size_;
    }
    void pop_back() {
      if (size_ <= N) {
        --size_;
        return;
      }
      more_.pop_back();
      if (--size_ == N) {
        std::copy(more_.begin(), more_.end(), own_);
        more_.clear();
      }
    }
    void clear() {
      size_ = 0;
      more_.clear();
    }

  private:
    T* data() { return size_ > N ? more_.data() : own_; }
    const T* data() const { return size_ > N ? more_.data() : own_; }
    T own_[N]{};
    std::vector<T> more_;
    std::size_t size_ = 0;
  };

  struct Vertex {
    std::int32_t id;
    OdGePoint2d point;
    ShortList<Vertex*, 4> neighbours;
    // Each neighbour's edge: its slot in the graph's edge store, aligned with neighbours.
    ShortList<std::int32_t, 4> edgeSlots;
    // The vertex's place in the extraction's order, -1 when it has none (taken, or another
    // vertex at the same point holds the place); the branch walk's mark.
    std::int64_t orderSlot = -1;
    std::uint64_t visitMark = 0;
    bool present = false;
  };
  struct VertexOrder {
    bool operator()(const Vertex* a, const Vertex* b) const {
      if (a->point.x != b->point.x) return a->point.x < b->point.x;
      return a->point.y < b->point.y;
    }
  };
  // The vertices still to start a walk from, by point (x, then y): one per point, the lowest
  // id's; taken from the front, any one struck out. Nothing joins once the extraction starts.
  class Order {
  public:
    // The vertices in any order, in a list the order then uses; their ids in the order's are
    // appended to ids when given. The first keptCount are near the order (the order of the
    // extraction before); the scratch list is the merge's.
    explicit Order(std::vector<Vertex*>& listed, std::vector<std::int32_t>* ids = nullptr, std::size_t keptCount = 0,
                   std::vector<Vertex*>* scratch = nullptr);
    bool empty() { return front() == nullptr; }
    Vertex* front();
    void erase(Vertex* v);

  private:
    std::vector<Vertex*>& sorted_;
    std::size_t head_ = 0;
  };

  void walkFromEndVertex(Order& order, Vertex* end, Vertex* toward);
  void walkFromBranchVertex(Order& order, Vertex* start);

private:
  struct EdgeData {
    OdDbObjectId wallId;
    std::uint8_t flag = 0;
    bool onCycle = false;
    std::int32_t tag = -1;
  };
  Vertex* find(std::int32_t id) const;
  // The edge between two vertices, through the first one's neighbours (a few at most).
  EdgeData* findEdge(const Vertex* a, const Vertex* b);
  const EdgeData* findEdge(const Vertex* a, const Vertex* b) const;
  bool removeEdge(Vertex* a, Vertex* b);
  void eraseVertex(Order& order, Vertex* v);
  // The vertex leaves the graph; its slot keeps its lists' storage.
  void dropVertex(Vertex* v);
  // The next primitive of the list, of the given type and empty, made or taken from those kept.
  WallGraphPrimitive& newPrimitive(std::int32_t type);
  // True when the branch walk, back at c (passed before) coming from p, would leave c along the
  // edge it first came in on: that edge is then a bridge.
  bool cameInOnBridge(const std::vector<Vertex*>& sequence, const Vertex* p, const Vertex* c) const;
  // Takes the bridge ending at c, with the chain of two-neighbour vertices before it in the walk's
  // sequence, out of the graph as one filament.
  void removeBridge(Order& order, const std::vector<Vertex*>& sequence, Vertex* c);
  // The branch walk, back at c (passed before) from p, followed on round its face until it is back
  // at its start; the loops it made through what hangs inside the face (trees, cores on bridges,
  // cells touching at a corner) cut out. True with the face's outline in sequence when that is a
  // counter-clockwise loop of three vertices or more.
  bool traceFaceOutline(std::vector<Vertex*>& sequence, Vertex* p, Vertex* c) const;
  // A minimal cycle found by the branch walk: its primitive, its edges marked, its first edge
  // removed and what then hangs off its two ends walked off.
  void takeCycle(Order& order, const std::vector<Vertex*>& sequence);
  bool wallTakesEdgeOver(const OdDbObjectId& storedWallId, const OdDbObjectId& wallId, const OdGePoint2d& a,
                         const OdGePoint2d& b) const;
  // The primitive's next vertex, noted with its place for extractMoved.
  void put(WallGraphPrimitive& primitive, const Vertex* v);
  bool takeMoved(std::span<const std::pair<std::int32_t, std::int32_t>> moved);
  // Counts a walk taken again and, while checking, compares it with a whole one.
  void countTaken();

  // The vertex of each id (null for an id never used); absent ones not present. The vertices
  // lie in blocks of consecutive ids (the ids of one fill mostly follow its walls), kept through
  // clear.
  static constexpr std::size_t kBlock = 256;
  std::vector<Vertex*> slots_;
  std::vector<std::unique_ptr<Vertex[]>> blocks_;
  std::size_t vertexCount_ = 0;
  // Every edge added, by slot (a removed edge's slot is not used again), and those still joined.
  std::vector<EdgeData> edgeStore_;
  std::size_t edgeCount_ = 0;
  std::uint64_t visitGeneration_ = 0;
  // The first primitiveCount_ are the list; the others are kept for reuse.
  std::vector<std::unique_ptr<WallGraphPrimitive>> primitives_;
  std::size_t primitiveCount_ = 0;
  // Scratch of the extraction: the listed vertices and the branch walk's sequence.
  std::vector<Vertex*> listed_;
  std::vector<Vertex*> sequence_;
  // The ids in the last extraction's order: the next one starts from it.
  std::vector<std::int32_t> lastOrder_;
  std::vector<Vertex*> merged_;
  WallCenterLineFn centerLineOf_;

  // What extractMoved reads of the last extraction: the fill it extracted (fills are counted by
  // clear), the graph's size then, each take-over question's answer of that fill in the order
  // asked (and those of the fill since), whether the vertices' points were all numbers and
  // apart, and whether a face was traced round (its outline's area read); each vertex's place in the order
  // (kNoPlace for none) and the primitives' entries of each vertex (a list through refs_); the
  // vertices this fill put at another point than the one they had, with that point.
  static constexpr std::uint32_t kNoPlace = ~std::uint32_t(0);
  struct Ref {
    std::uint32_t primitive, entry;
    std::int32_t next;
  };
  std::uint64_t fills_ = 0;
  std::uint64_t walkFill_ = ~std::uint64_t(0);
  std::size_t walkVertices_ = 0, walkEdges_ = 0, walkPrimitives_ = 0, walkChains_ = 0;
  bool walkNumbers_ = false;
  bool walkTraced_ = false;
  std::vector<std::uint8_t> fillTakeovers_, walkTakeovers_;
  // Each take-over question of the fill (and of the walk's fill) as asked: the wall of the edge
  // joined, the wall coming, the two ends' points; its answer depends on nothing else.
  struct Question {
    OdDbObjectId stored, coming;
    OdGePoint2d a, b;
  };
  std::vector<Question> fillQuestions_, walkQuestions_;
  // Whether the last walk was taken without its fill's calls (the vertices then are not its).
  bool unfilledWalk_ = false;
  std::vector<std::uint32_t> orderPlace_;
  std::vector<std::int32_t> refHead_;
  std::vector<Ref> refs_;
  // The walk before the last one, as noted, with its primitives (swapped with the last one's).
  struct KeptWalk {
    std::vector<std::unique_ptr<WallGraphPrimitive>> primitives;
    std::uint64_t fill = ~std::uint64_t(0);
    std::size_t vertices = 0, edges = 0, count = 0, chains = 0;
    bool numbers = false, traced = false;
    std::vector<std::uint8_t> takeovers;
    std::vector<Question> questions;
    std::vector<std::uint32_t> orderPlace;
    std::vector<std::int32_t> refHead;
    std::vector<Ref> refs;
    std::vector<std::int32_t> order;
  };
  void swapWalk(KeptWalk& kept);
  // A fill counted as made without its calls, with the answers and questions of the one it is;
  // and its walk taken.
  void countFillAs(const std::vector<std::uint8_t>& takeovers, const std::vector<Question>& questions);
  void tookWalkUnfilled();
  // Whether the questions, asked again in their order, answer as noted.
  bool answersAsThen(const std::vector<Question>& questions, const std::vector<std::uint8_t>& answers) const;
  KeptWalk before_;
  bool keepBefore_ = false;
  std::vector<std::pair<std::int32_t, OdGePoint2d>> repointed_;
  std::vector<std::int32_t> affected_;
};
