// The solid toolkit on a room-sized box: its area and volume, and its common with and cut by
// 10, 100 and 1,000 box obstacles scattered in and around it; and the section of 10, 100 and 1,000
// boxes by a horizontal plane.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <benchmark/benchmark.h>

#include "geometry/solid/occ_utilities.h"

namespace {

constexpr double kFuzzy = 0.001;
constexpr unsigned kSeed = 20261215;  // fixed, so every run measures the same scene

// A 10 x 8 x 3 m room.
TopoDS_Solid room() { return BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10.0, 8.0, 3.0).Solid(); }

// Obstacles in and around the room, a metre beyond its walls, one per cell of a 10 x 10 x 10 grid
// (cells of 1.2 x 1.0 x 0.4 m) picked at random: some lie inside, some cross its walls or floor
// and some miss it, and none overlaps another, as furniture and fittings do not.
TopoDS_Compound obstacles(int count) {
  constexpr int kCells = 10;
  constexpr double kOrigin[3] = {-1.0, -1.0, -0.5};
  constexpr double kCell[3] = {1.2, 1.0, 0.4};
  std::mt19937 random(kSeed);
  std::vector<int> cells(kCells * kCells * kCells);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i] = static_cast<int>(i);
  }
  std::shuffle(cells.begin(), cells.end(), random);
  std::uniform_real_distribution<double> share(0.4, 0.9);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  for (int i = 0; i < count && i < static_cast<int>(cells.size()); ++i) {
    const int index[3] = {cells[i] % kCells, (cells[i] / kCells) % kCells, cells[i] / (kCells * kCells)};
    double corner[3];
    double size[3];
    for (int axis = 0; axis < 3; ++axis) {
      size[axis] = kCell[axis] * share(random);
      corner[axis] = kOrigin[axis] + kCell[axis] * index[axis] + (kCell[axis] - size[axis]) * unit(random);
    }
    builder.Add(compound, BRepPrimAPI_MakeBox(gp_Pnt(corner[0], corner[1], corner[2]), size[0], size[1], size[2]).Solid());
  }
  return compound;
}

double areaOf(const TopoDS_Shape& shape) {
  double area = 0.0;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    area += OCCUtilities::computeArea(TopoDS::Face(it.Current()));
  }
  return area;
}

double volumeOf(const TopoDS_Shape& shape) {
  double volume = 0.0;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) {
    volume += OCCUtilities::computeVolume(TopoDS::Solid(it.Current()));
  }
  return volume;
}

void BM_RoomArea(benchmark::State& state) {
  const TopoDS_Solid solid = room();
  for (auto _ : state) {
    benchmark::DoNotOptimize(areaOf(solid));
  }
}

void BM_RoomVolume(benchmark::State& state) {
  const TopoDS_Solid solid = room();
  for (auto _ : state) {
    benchmark::DoNotOptimize(OCCUtilities::computeVolume(solid));
  }
}

// The booleans may adjust tolerances on their arguments, so each run gets fresh copies, made
// outside the timing.
template <bool kCommon>
void BM_RoomBoolean(benchmark::State& state) {
  const TopoDS_Solid solid = room();
  const TopoDS_Compound tools = obstacles(static_cast<int>(state.range(0)));
  double volume = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const TopoDS_Shape a = BRepBuilderAPI_Copy(solid).Shape();
    const TopoDS_Shape b = BRepBuilderAPI_Copy(tools).Shape();
    state.ResumeTiming();
    const TopoDS_Shape result =
        kCommon ? OCCUtilities::commonShapes(a, b, kFuzzy) : OCCUtilities::differenceShapes(a, b, kFuzzy);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    volume = volumeOf(result);
    state.ResumeTiming();
  }
  state.counters["volume_m3"] = volume;
}

// Area and volume of the room once cut by the obstacles: the measures on a shape of many faces.
template <bool kArea>
void BM_CutRoomMeasure(benchmark::State& state) {
  const TopoDS_Shape cut =
      OCCUtilities::differenceShapes(room(), obstacles(static_cast<int>(state.range(0))), kFuzzy);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kArea ? areaOf(cut) : volumeOf(cut));
  }
}

// Wall-like boxes 3 m high in rows 2 m apart, each row of boxes 1 m long: set apart by 0.2 m
// (every section is its own rectangle) or touching end to end (each row's sections merge into one
// long strip, the case the coplanar fusion works hardest on).
std::vector<TopoDS_Solid> wallBoxes(int count, bool touching) {
  constexpr double kPitch = 1.0;
  constexpr double kGap = 0.2;
  constexpr double kRowPitch = 2.0;
  constexpr double kThickness = 0.3;
  constexpr double kHeight = 3.0;
  const int perRow = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
  const double length = touching ? kPitch : kPitch - kGap;
  std::vector<TopoDS_Solid> solids;
  for (int k = 0; k < count; ++k) {
    const gp_Pnt corner((k % perRow) * kPitch, (k / perRow) * kRowPitch, 0.0);
    solids.push_back(BRepPrimAPI_MakeBox(corner, length, kThickness, kHeight).Solid());
  }
  return solids;
}

// The section members only read the solids, so the scene is built once.
void BM_SectionBoxesByPlane(benchmark::State& state) {
  const std::vector<TopoDS_Solid> solids = wallBoxes(static_cast<int>(state.range(0)), state.range(1) != 0);
  const gp_Pln plane(gp_Pnt(0, 0, 1.5), gp_Dir(0, 0, 1));
  std::size_t faces = 0;
  for (auto _ : state) {
    const std::vector<TopoDS_Face> section = OCCUtilities::sectionSolidsByPlane(solids, plane);
    faces = section.size();
    benchmark::DoNotOptimize(section.data());
  }
  state.counters["faces"] = static_cast<double>(faces);
}

BENCHMARK(BM_SectionBoxesByPlane)
    ->ArgNames({"boxes", "touching"})
    ->Args({10, 0})->Args({100, 0})->Args({1000, 0})
    ->Args({10, 1})->Args({100, 1})->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomArea);
BENCHMARK(BM_RoomVolume);
BENCHMARK_TEMPLATE(BM_RoomBoolean, true)->Name("BM_RoomCommon")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RoomBoolean, false)->Name("BM_RoomCut")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CutRoomMeasure, true)->Name("BM_CutRoomArea")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CutRoomMeasure, false)->Name("BM_CutRoomVolume")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
