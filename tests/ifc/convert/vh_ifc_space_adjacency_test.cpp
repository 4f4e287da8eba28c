// The wall edges two spaces share: which records pair, how each is cut into the shared stretch
// and the rest, and which spaces become neighbours, wherever the drawing lies.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pln.hxx>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/convert/vh_ifc_pair_order.h"
#include "ifc/convert/vh_ifc_space_adjacency.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "ifc_model_test_support.h"

namespace {

using Record = VhIfcSpaceSlabFaceWallEdge::Ptr;

struct Offset {
  double x, y;
};
const Offset kOffsets[] = {{0, 0}, {5e5, 5e6}, {1e7, 1e7}};

std::shared_ptr<VhIfcProductData> wall(int id, const wchar_t* guid) {
  auto product = std::make_shared<IfcWall>();
  product->m_entity_id = id;
  product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
  return std::make_shared<VhIfcProductData>(product, nullptr);
}

// Spaces with one floor piece and one ceiling piece each; the pieces' loops are set by the tests.
class Adjacency : public ::testing::Test {
protected:
  void TearDown() override {
    for (const auto& s : spaces) {
      s->FootPrints().clear();
      s->ClearNeighbors();
    }
  }
  std::shared_ptr<VhIfcSpaceData> space(int id, const Offset& at, double x0, double y0, double x1, double y1) {
    auto product = std::make_shared<IfcSpace>();
    product->m_entity_id = id;
    auto made = std::make_shared<VhIfcSpaceData>(product, nullptr, OdString(u"S"));
    const TopoDS_Face face =
        BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), at.x + x0, at.x + x1, at.y + y0, at.y + y1).Face();
    auto footprint = std::make_shared<VhIfcSpaceFootPrintData>(face, nullptr, made);
    for (auto* side : {&footprint->floorFaces, &footprint->ceilingFaces}) {
      auto piece = std::make_shared<VhIfcSpaceSlabFace>(nullptr, face);
      piece->wallEdgeFace = face;
      piece->wallEdgeLoops.emplace_back();
      side->push_back(piece);
    }
    made->FootPrints().push_back(footprint);
    spaces.push_back(made);
    return made;
  }
  // Appends a record on the line from a to b (relative to the offset) to the space's floor loop
  // (or ceiling loop).
  void add(const std::shared_ptr<VhIfcSpaceData>& s, const Offset& at, gp_Pnt a, gp_Pnt b,
           std::shared_ptr<VhIfcProductData> element, bool floor = true) {
    a.Translate(gp_Vec(at.x, at.y, 0));
    b.Translate(gp_Vec(at.x, at.y, 0));
    const TopoDS_Edge edge = ifcmodeltest::segment(a, b);
    loop(s, floor).push_back(VhIfcSpaceSlabFaceWallEdge::makeFromEdge(OCCUtilities::computeEdgeDirection(edge), edge,
                                                                      std::move(element), s, nullptr));
  }
  static VhIfcWallEdgeLoop& loop(const std::shared_ptr<VhIfcSpaceData>& s, bool floor = true) {
    const auto& footprint = *s->FootPrints().front();
    return (floor ? footprint.floorFaces : footprint.ceilingFaces).front()->wallEdgeLoops.front();
  }
  std::vector<std::shared_ptr<VhIfcSpaceData>> spaces;
};

// Length of the record's line and the id of the space across (-1: none).
std::vector<std::pair<double, int>> pieces(const VhIfcWallEdgeLoop& loop) {
  std::vector<std::pair<double, int>> out;
  for (const Record& r : loop)
    out.emplace_back(OCCUtilities::getLengthOfEdge(r->orientedEdge()), r->adjacentSpace() ? r->adjacentSpace()->Id() : -1);
  return out;
}

void expectPieces(const VhIfcWallEdgeLoop& loop, const std::vector<std::pair<double, int>>& expected) {
  const auto got = pieces(loop);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, 1e-6) << i;
    EXPECT_EQ(got[i].second, expected[i].second) << i;
  }
}

TEST_F(Adjacency, TheLongerEdgeIsCutIntoTheSharedStretchAndTheRestInOrder) {
  // Room A (id 1) south of a wall along y = 0, its edge 5.0 long; room B (id 2) north of it with
  // an edge of 3.0 lying within, running the other way round.
  struct Case {
    double bFrom, bTo;
    std::vector<std::pair<double, int>> a;
  } cases[] = {
      {4.0, 1.0, {{1.0, -1}, {3.0, 2}, {1.0, -1}}},  // in the middle: free, shared, free
      {3.0, 0.0, {{3.0, 2}, {2.0, -1}}},             // at the start
  };
  for (const Offset& at : kOffsets)
    for (const Case& c : cases) {
      SCOPED_TRACE(at.x);
      TearDown();
      spaces.clear();
      const auto w = wall(10, L"2YvctVUKr0kugbFTf53O9L");
      const auto a = space(1, at, 0, -4, 5, 0), b = space(2, at, 0, 0, 5, 4);
      add(a, at, gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), w);
      add(b, at, gp_Pnt(c.bFrom, 0, 0), gp_Pnt(c.bTo, 0, 0), w);
      computeCommonSpacesWallEdges(spaces, true);
      expectPieces(loop(a), c.a);
      expectPieces(loop(b), {{3.0, 1}});
      ASSERT_EQ(a->Neighbors().size(), 1u);
      EXPECT_EQ(a->Neighbors().front(), b);
      ASSERT_EQ(b->Neighbors().size(), 1u);
      EXPECT_EQ(b->Neighbors().front(), a);
      // The ceilings pair on their own; the neighbours stay listed once.
      add(a, at, gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0), w, false);
      add(b, at, gp_Pnt(c.bFrom, 0, 0), gp_Pnt(c.bTo, 0, 0), w, false);
      computeCommonSpacesWallEdges(spaces, false);
      expectPieces(loop(a, false), c.a);
      EXPECT_EQ(a->Neighbors().size(), 1u);
      EXPECT_EQ(b->Neighbors().size(), 1u);
    }
}

TEST_F(Adjacency, OnlyRecordsOfOneWallLongEnoughPair) {
  struct Case {
    const char* what;
    int wallA, wallB;  // 0: no element
    double length;
    bool paired;
  } cases[] = {
      {"two walls in line", 10, 11, 3.0, false},
      {"shorter than a centimetre", 10, 10, 0.005, false},
      {"no element on either side", 0, 0, 3.0, true},
      {"a wall against no element", 10, 0, 3.0, false},
  };
  const Offset at{5e5, 5e6};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    spaces.clear();
    auto element = [](int id) {
      return id == 0 ? nullptr : wall(id, id == 10 ? L"2YvctVUKr0kugbFTf53O9L" : L"3YvctVUKr0kugbFTf53O9L");
    };
    const auto a = space(1, at, 0, -4, 5, 0), b = space(2, at, 0, 0, 5, 4);
    add(a, at, gp_Pnt(0, 0, 0), gp_Pnt(c.length, 0, 0), element(c.wallA));
    add(b, at, gp_Pnt(c.length, 0, 0), gp_Pnt(0, 0, 0), element(c.wallB));
    computeCommonSpacesWallEdges(spaces, true);
    EXPECT_EQ(a->Neighbors().size(), c.paired ? 1u : 0u);
    EXPECT_EQ(loop(a).front()->adjacentSpace() != nullptr, c.paired);
    EXPECT_EQ(loop(b).front()->adjacentSpace() != nullptr, c.paired);
  }
}

TEST_F(Adjacency, SpacesWhoseBoxesDoNotMeetAreNotCompared) {
  // The records would pair (they lie on one line), but the rooms stand 10 m apart.
  const Offset at{1e7, 1e7};
  const auto w = wall(10, L"2YvctVUKr0kugbFTf53O9L");
  const auto a = space(1, at, 0, -4, 5, -0.1), b = space(2, at, 20, 0.1, 25, 4);
  add(a, at, gp_Pnt(0, 0, 0), gp_Pnt(30, 0, 0), w);
  add(b, at, gp_Pnt(30, 0, 0), gp_Pnt(0, 0, 0), w);
  computeCommonSpacesWallEdges(spaces, true);
  EXPECT_TRUE(a->Neighbors().empty());
  EXPECT_EQ(loop(a).size(), 1u);
}

// On the pool the pairs of different spaces run at once, and the floors' pairs beside the
// ceilings': each room's records are cut and its neighbours listed as in order, the floors' side
// first. Rooms of unequal widths in two rows along shared walls, so that a long record meets
// several across and is cut again by each in turn; the ceilings carry only the walls across the
// rows, so that they list a room's neighbours in the row before those of the other rows.
TEST_F(Adjacency, PairsOnThePoolCutAndListAsInOrder) {
  const Offset at{5e5, 5e6};
  const auto rowWall = wall(10, L"2YvctVUKr0kugbFTf53O9L");
  const auto crossWall = wall(11, L"3YvctVUKr0kugbFTf53O9L");
  struct Seen {
    std::vector<std::vector<std::pair<double, int>>> loops;
    std::vector<std::vector<int>> neighbours;
  };
  enum class Way { OneSideAfterTheOther, BothSides, BothSidesOnThePool };
  auto run = [&](Way way) {
    TearDown();
    spaces.clear();
    // South row: rooms 0..4, 0..9 along y 0; north row: 0..3, 3..6, 6..9; a third row beyond.
    const std::vector<std::vector<double>> rows = {{0, 4, 9}, {0, 3, 6, 9}, {0, 2, 5, 9}};
    int id = 1;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const double y0 = 4.0 * static_cast<double>(r), y1 = y0 + 4.0;
      for (std::size_t k = 0; k + 1 < rows[r].size(); ++k) {
        const double x0 = rows[r][k], x1 = rows[r][k + 1];
        const auto s = space(id++, at, x0, y0, x1, y1);
        add(s, at, gp_Pnt(x0, y0, 0), gp_Pnt(x1, y0, 0), rowWall);
        add(s, at, gp_Pnt(x1, y0, 0), gp_Pnt(x1, y1, 0), crossWall);
        add(s, at, gp_Pnt(x1, y1, 0), gp_Pnt(x0, y1, 0), rowWall);
        add(s, at, gp_Pnt(x0, y1, 0), gp_Pnt(x0, y0, 0), crossWall);
        add(s, at, gp_Pnt(x1, y0, 0), gp_Pnt(x1, y1, 0), crossWall, false);
        add(s, at, gp_Pnt(x0, y1, 0), gp_Pnt(x0, y0, 0), crossWall, false);
      }
    }
    if (way == Way::OneSideAfterTheOther) {
      computeCommonSpacesWallEdges(spaces, true);
      computeCommonSpacesWallEdges(spaces, false);
    } else {
      computeCommonSpacesWallEdgesOnBothSides(spaces, way == Way::BothSidesOnThePool);
    }
    Seen seen;
    for (const auto& s : spaces) {
      seen.loops.push_back(pieces(loop(s)));
      seen.loops.push_back(pieces(loop(s, false)));
      seen.neighbours.emplace_back();
      for (const auto& n : s->Neighbors()) seen.neighbours.back().push_back(n->Id());
    }
    return seen;
  };
  const Seen serial = run(Way::OneSideAfterTheOther);
  for (const Way way : {Way::BothSides, Way::BothSidesOnThePool}) {
    const Seen got = run(way);
    EXPECT_EQ(got.loops, serial.loops);
    EXPECT_EQ(got.neighbours, serial.neighbours);
  }
  // The middle room of the middle row meets rooms on both rows and both sides, the room before it
  // in the row after those of the south row; its ceiling is cut by the rooms beside it only.
  ASSERT_EQ(serial.neighbours.size(), 8u);
  EXPECT_EQ(serial.neighbours[3], (std::vector<int>{1, 2, 3, 5, 7, 8}));
  EXPECT_EQ(serial.loops[7], (std::vector<std::pair<double, int>>{{4.0, 5}, {4.0, 3}}));
}

// On the pool a pair starts only once every pair before it on either of its elements is done,
// through its second element too: the pair before it there is slow, and pairs of other elements
// are not held back by it.
TEST(PairOrder, EveryElementMeetsItsPairsInTheListsOrder) {
  using Clock = std::chrono::steady_clock;
  const std::vector<std::pair<std::size_t, std::size_t>> pairs = {{0, 2}, {1, 2}, {1, 3}, {4, 5}, {0, 4},
                                                                  {3, 5}, {2, 3}, {0, 1}};
  const std::size_t elements = 6;
  std::mutex mutex;
  std::vector<std::vector<std::size_t>> met(elements);
  std::vector<Clock::time_point> start(pairs.size()), end(pairs.size());
  runPairsInElementOrder(pairs, elements, [&](std::size_t k) {
    {
      std::lock_guard<std::mutex> hold(mutex);
      start[k] = Clock::now();
      met[pairs[k].first].push_back(k);
      met[pairs[k].second].push_back(k);
    }
    if (k == 0 || k == 3) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::lock_guard<std::mutex> hold(mutex);
    end[k] = Clock::now();
  });
  for (std::size_t e = 0; e < elements; ++e) {
    std::vector<std::size_t> inOrder;
    for (std::size_t k = 0; k < pairs.size(); ++k)
      if (pairs[k].first == e || pairs[k].second == e) inOrder.push_back(k);
    EXPECT_EQ(met[e], inOrder) << "element " << e;
  }
  for (std::size_t k = 0; k < pairs.size(); ++k)
    for (std::size_t j = 0; j < k; ++j) {
      const bool shared = pairs[j].first == pairs[k].first || pairs[j].first == pairs[k].second ||
                          pairs[j].second == pairs[k].first || pairs[j].second == pairs[k].second;
      if (shared) {
        EXPECT_GE(start[k], end[j]) << "pair " << k << " started before pair " << j << " was done";
      }
    }
  // No pairs, and one pair, run too.
  int runs = 0;
  runPairsInElementOrder({}, 0, [&](std::size_t) { ++runs; });
  runPairsInElementOrder({{0, 1}}, 2, [&](std::size_t) { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST(WallEdgeSplit, ASplitWithoutPiecesLeavesTheLoop) {
  VhIfcWallEdgeLoop loop{VhIfcSpaceSlabFaceWallEdge::makeUnoriented(
      ifcmodeltest::segment(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)), nullptr, nullptr, nullptr)};
  const Record before = loop.front();
  EXPECT_FALSE(replaceWallEdgeBySplit(TopoDS_Edge(), TopoDS_Edge(), gp::DX(), nullptr, nullptr, nullptr, loop, 0));
  ASSERT_EQ(loop.size(), 1u);
  EXPECT_EQ(loop.front(), before);
}

}  // namespace
