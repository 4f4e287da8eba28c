// Roofs over the level benches' storey (about 1,000 walls and 300 rooms): 20 hipped roofs in a
// 5 x 4 grid over the whole storey, their eaves 0.2 below the walls' tops so that every wall and
// room is cut. All the storey's roof links on one core, one roof edited (links, marking and the
// skylights rehosted), the net and gross volumes of all rooms, their envelopes, and the slabs of
// every roof slope.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "level_bench_drawing.h"
#include "levels/rooms/room_envelope.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_roof_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_skylight_obj.h"

namespace {

struct RoofClasses {
  RoofClasses() {
    VhRoofBaseObj::rxInit();
    VhRoofStandardObj::rxInit();
    VhRoofCurvedObj::rxInit();
    VhRoofObj::rxInit();
    VhRoofGuestObj::rxInit();
    VhSkylightObj::rxInit();
  }
};

struct RoofedStorey {
  RoofedStorey() : d(1) {
    static RoofClasses classes;
    const Storey& s = d.storeys[0];
    // The storey's extent from its walls' ends.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const OdDbObjectId& id : s.walls) {
      const OdGeLineSeg2d line = VhWallObj::cast(id.openObject().get())->getCenterLine();
      for (const OdGePoint2d& p : {line.startPoint(), line.endPoint()}) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
    }
    x0 -= 0.5, y0 -= 0.5, x1 += 0.5, y1 += 0.5;
    const double w = (x1 - x0) / 5.0, h = (y1 - y0) / 4.0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 5; ++i) {
        const OdGePoint2d a(x0 + i * w, y0 + j * h), b(a.x + w, a.y + h);
        OdSmartPtr<VhRoofStandardObj> r = VhRoofStandardObj::createObject();
        r->setLevelId(s.level);
        OdArray<OdGePoint2d> footprint;
        for (const OdGePoint2d& p : {OdGePoint2d(a.x, b.y), a, OdGePoint2d(b.x, a.y), b}) footprint.append(p);
        std::vector<RoofSlope> records(4);
        for (RoofSlope& e : records) {
          e.record.sloped = 1;
          e.record.slopeAngle = 20.0;
          e.record.structureNumber = 1;
          e.record.thickness = 0.3;
        }
        r->buildSlopes(footprint, records, {});
        r->setElevationMeasureMode(1);
        r->setReferencePoint(a);
        r->setElevationMeasure(2.8);
        roofs.push_back(append(d.db, r));
        // One skylight in the middle of the roof's south slope.
        VhSkylightObjPtr sky = VhSkylightObj::createObject();
        sky->setLevelId(s.level);
        sky->setHostRoof(roofs.back());
        sky->setLocation(OdGePoint2d(0.5 * (a.x + b.x), a.y + 0.2 * h));
        sky->setSizes(1.0, true, 1.0, true);
        skylights.push_back(append(d.db, sky));
      }
    d.scan();
    m = d.levels.manager(s.level);
    for (const OdDbObjectId& id : roofs) m->addRoof(id);
    for (const OdDbObjectId& id : skylights) m->addSkylight(id);
    runLevelStructures(*m);
  }
  Drawing d;
  std::vector<OdDbObjectId> roofs, skylights;
  VhLevelObjManager* m = nullptr;
};

void BM_AllRoofLinksOfAStorey(benchmark::State& state) {
  RoofedStorey s;
  for (auto _ : state) s.m->updateAllRoofLinks();
  std::size_t links = 0;
  for (const OdDbObjectId& id : s.roofs) links += s.m->getRoofLinks(id).size();
  state.counters["links"] = static_cast<double>(links);
}
BENCHMARK(BM_AllRoofLinksOfAStorey)->Unit(benchmark::kMillisecond);

// One roof moved by a centimetre back and forth, as the reactor handles it: its links anew, the
// previous and current links marked, its skylight rehosted.
void BM_OneRoofMoved(benchmark::State& state) {
  RoofedStorey s;
  const OdDbObjectId id = s.roofs[7];
  double step = 0.01;
  for (auto _ : state) {
    OdArray<OdGePoint2d> before;
    {
      VhRoofStandardObjPtr r = VhRoofStandardObj::cast(id.openObject(OdDb::kForWrite).get());
      before = r->getFootprintCopy();
      OdGeMatrix3d shift;
      r->transformBy(shift.setToTranslation(OdGeVector3d(step, 0, 0)));
    }
    step = -step;
    const OdDbObjectIdArray previous = s.m->getRoofLinks(id);
    VhRoofBaseObjPtr r = VhRoofBaseObj::cast(id.openObject().get());
    s.m->updateRoofLinks(*r, OdGeContext::gTol);
    s.m->invalidateRoofLinks(id, previous);
    s.m->rehostSkylights(*r, before);
  }
}
BENCHMARK(BM_OneRoofMoved)->Unit(benchmark::kMillisecond);

// Argument 0: the net volumes of all rooms, 1: the gross ones, 2: both.
void BM_RoofedRoomVolumes(benchmark::State& state) {
  RoofedStorey s;
  for (auto _ : state) {
    double sum = 0.0;
    for (const OdDbObjectId& id : s.d.storeys[0].rooms) {
      if (state.range(0) != 1) sum += s.m->computeRoomVolume(id, false, 1);
      if (state.range(0) != 0) sum += s.m->computeRoomVolume(id, true, 1);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_RoofedRoomVolumes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Both envelopes of every room, with their sloped tops and wall-top strips.
void BM_RoofedRoomEnvelopes(benchmark::State& state) {
  RoofedStorey s;
  std::size_t entries = 0;
  for (auto _ : state) {
    entries = 0;
    for (const OdDbObjectId& id : s.d.storeys[0].rooms)
      for (const bool gross : {false, true}) {
        std::vector<WallFaceEntry> walls;
        std::vector<EntityFaceSets> tops;
        std::vector<ObstructionFaceEntry> obstructions;
        s.m->buildRoomEnvelopeFaces(id, gross, 1, walls, tops, obstructions);
        entries += walls.size() + tops.size() + obstructions.size();
      }
  }
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_RoofedRoomEnvelopes)->Unit(benchmark::kMillisecond);

// The slabs of every slope of the 20 roofs, each with its skylight's opening.
void BM_AllSlopeSlabs(benchmark::State& state) {
  RoofedStorey s;
  std::size_t vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (const OdDbObjectId& id : s.roofs)
      for (const auto& [index, slabs] : s.m->collectRoofSlopeShells(id, 1, true))
        for (const SlopeSlabShells& slab : slabs) vertices += slab.bottom.vertices.size() + slab.top.vertices.size();
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_AllSlopeSlabs)->Unit(benchmark::kMillisecond);

}  // namespace
