// The toolkit is re-entrant: booleans, repairs and measures on separate shapes give the same
// answers on eight threads at once as on one. What a thread made (collections, boolean results)
// stays usable, joined with what others made, after the thread has ended.

#include <array>
#include <thread>
#include <vector>

#include <BRep_Builder.hxx>
#include <NCollection_Map.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include "occ_test_shapes.h"
#include "geometry/solid/occ_face_area.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

namespace {

using occ_test::box;
using occ_test::polygon;
using occ_test::square;

constexpr int kThreads = 8;
constexpr int kRounds = 4;
constexpr double kFuzzy = 0.001;

struct Results {
  double faceArea = 0.0;
  double meshArea = 0.0;
  std::size_t triangles = 0;
  double volume = 0.0;
  double commonVolume = 0.0;
  double cutVolume = 0.0;
  double fusedVolume = 0.0;
  double cutFaceArea = 0.0;
  std::size_t assembledFaces = 0;
  double rebuiltArea = 0.0;
  bool inside = false;

  bool operator==(const Results&) const = default;
};

double volumeOf(const TopoDS_Shape& shape) {
  double volume = 0.0;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
    volume += OCCUtilities::computeVolume(TopoDS::Solid(it.Current()));
  }
  return volume;
}

// Every shape is built here, by the thread that uses it; `k` varies the sizes per task.
Results runTask(int k) {
  const double s = 1.0 + 0.25 * k;
  Results r;
  const TopoDS_Face ring = OCCUtilities::buildFaceFrom(square(0, 0, 10 * s), {square(s, s, s)});
  r.faceArea = OCCUtilities::computeArea(ring);
  r.meshArea = computeMeshAreaOfShape(ring);
  r.triangles = OCCUtilities::computeTriangles(ring).size();

  const TopoDS_Solid room = box(0, 0, 0, 5 * s, 4 * s, 3);
  const TopoDS_Solid obstacle = box(4 * s, 3 * s, 2, 2, 2, 2);
  r.volume = OCCUtilities::computeVolume(room);
  r.commonVolume = volumeOf(OCCUtilities::commonShapes(room, obstacle, kFuzzy));
  r.cutVolume = volumeOf(OCCUtilities::differenceShapes(room, obstacle, kFuzzy));
  r.fusedVolume = volumeOf(OCCUtilities::fuseSolids({room, box(10 * s, 0, 0, 1, 1, 1), obstacle}, kFuzzy));
  for (const TopoDS_Face& piece : OCCUtilities::differencePlanarFaces(ring, OCCUtilities::buildFaceFrom(square(5 * s, 5 * s, 10 * s)), kFuzzy)) {
    r.cutFaceArea += OCCUtilities::computeArea(piece);
  }
  r.assembledFaces =
      OCCUtilities::computeFacesFrom({square(0, 0, 10 * s), square(2 * s, 2 * s, 6 * s), square(4 * s, 4 * s, s), square(20 * s, 0, s)}).size();

  // A face whose hole strip cuts it in two: the rebuild, with its per-thread re-entry flag.
  TopoDS_Face split = OCCUtilities::buildFaceFrom(square(0, 0, 10 * s));
  BRep_Builder().Add(split, polygon({{3 * s, -1, 0}, {3 * s, 11 * s, 0}, {4 * s, 11 * s, 0}, {4 * s, -1, 0}}));
  r.rebuiltArea = OCCUtilities::computeArea(occ_internal::rebuildFaceFromOuterWire(split));
  r.inside = OCCUtilities::isPointOn(room, gp_Pnt(s, s, 1), 1e-6);
  return r;
}

TEST(OccThreads, EightThreadsAgreeWithOne) {
  std::array<Results, kThreads> expected;
  for (int k = 0; k < kThreads; ++k) {
    expected[k] = runTask(k);
    ASSERT_GT(expected[k].faceArea, 0.0);
    ASSERT_GT(expected[k].cutVolume, 0.0);
    ASSERT_GT(expected[k].rebuiltArea, 0.0);
  }
  for (int round = 0; round < kRounds; ++round) {
    std::array<Results, kThreads> got;
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k) {
      threads.emplace_back([&got, k] { got[k] = runTask(k); });
    }
    for (std::thread& t : threads) {
      t.join();
    }
    for (int k = 0; k < kThreads; ++k) {
      EXPECT_TRUE(got[k] == expected[k]) << "round " << round << ", task " << k;
    }
  }
}

// Each thread makes a list of faces (the pieces of a cut, each by a boolean), a map of numbers
// and a vector of points, and hands them over to this thread, which joins them (a splice where
// the collections allow it), cuts the joined faces again, and lets everything go after the
// threads have ended.
TEST(OccThreads, CollectionsMadeOnThreadsThatHaveEndedAreJoinedAndFreedHere) {
  struct Made {
    TopTools_ListOfShape faces;
    NCollection_Map<int> numbers;
    std::vector<gp_Pnt> points;
  };
  std::array<Made, kThreads> made;
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) {
    threads.emplace_back([&made, k] {
      const double x = 20.0 * k;
      const TopoDS_Face plate = OCCUtilities::buildFaceFrom(square(x, 0, 10));
      for (const TopoDS_Face& piece :
           OCCUtilities::differencePlanarFaces(
               plate, OCCUtilities::buildFaceFrom(polygon({{x + 4, -1, 0}, {x + 6, -1, 0}, {x + 6, 11, 0}, {x + 4, 11, 0}})),
               kFuzzy))
        made[k].faces.Append(piece);
      for (int n = 0; n < 100; ++n) made[k].numbers.Add(1000 * k + n);
      made[k].points.assign(10, gp_Pnt(x, 0, 0));
    });
  }
  for (std::thread& t : threads) t.join();

  TopTools_ListOfShape all;
  NCollection_Map<int> numbers;
  for (Made& m : made) {
    all.Append(m.faces);
    numbers.Unite(m.numbers);
    ASSERT_TRUE(m.faces.IsEmpty());
  }
  ASSERT_EQ(all.Extent(), 2 * kThreads);  // each plate cut in two by the strip across it
  EXPECT_EQ(numbers.Extent(), 100 * kThreads);
  double area = 0.0;
  for (TopTools_ListOfShape::Iterator it(all); it.More(); it.Next()) {
    const TopoDS_Face face = TopoDS::Face(it.Value());
    area += OCCUtilities::computeArea(face);
    for (const TopoDS_Face& piece :
         OCCUtilities::differencePlanarFaces(face, OCCUtilities::buildFaceFrom(square(-1, 4, 500)), kFuzzy))
      area -= OCCUtilities::computeArea(piece);
  }
  // The second cut takes the top six metres of every piece: 6 x 8 of each plate.
  EXPECT_NEAR(area, kThreads * 6.0 * 8.0, 1e-6);
}

}  // namespace
