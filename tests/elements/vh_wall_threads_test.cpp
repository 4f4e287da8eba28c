// Eight threads reading different walls of one storey at once: locations, normals away from
// their rooms, colour lookups of the thermal map and the check records, each thread's answers
// the same as one thread's. Run under ThreadSanitizer (scripts/test --tsan) to see it race-free.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "element_host_fixture.h"
#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements_test_support.h"
#include "engine/vh_entity_data_list.h"
#include "geometry/planar/boundary.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 50;

struct Answers {
  OdGeLineSeg3d location;
  OdGeVector3d outward;
  std::uint32_t colour = 0;
  int markers = 0;
  bool operator==(const Answers& o) const {
    return location.startPoint().isEqualTo(o.location.startPoint()) &&
           location.endPoint().isEqualTo(o.location.endPoint()) && outward.isEqualTo(o.outward) &&
           colour == o.colour && markers == o.markers;
  }
};

Answers read(const OdDbObjectId& id) {
  const VhWallObjPtr wall = VhWallObj::cast(id.openObject().get());
  Answers a;
  wall->locationSegment3d(a.location);
  wall->outwardNormal(a.outward);
  a.colour = structureColorForMode(wall->database(), wall->structureNumber(), wall->structureKind(), kVhModeThermalMap, 0);
  VhEntityDataList list;
  wall->getEntityData(list);
  for (const vhEntityData* m = list.getHead(); m; m = m->next) ++a.markers;
  list.clear();
  return a;
}

TEST(WallThreads, DifferentWallsReadFromEightThreads) {
  HostedDrawing d;
  TestNetwork network;
  d.db->levels = &network;
  d.host.docOptions.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
  d.host.add(plainStructure(1, 1, 1, 0x0000FF, 0.3));
  d.host.add(plainStructure(2, 1, 1, 0x00FF00, 0.9));
  const OdDbObjectId level = appendToModelSpace(d.db, VhLevelObj::createObject());
  // One room of four walls a thread, the rooms side by side; each thread reads its own walls.
  std::vector<std::vector<OdDbObjectId>> walls(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    const double x = 10.0 * t;
    const OdGePoint2d c[4] = {{x, 0}, {x + 6, 0}, {x + 6, 4}, {x, 4}};
    auto region = std::make_shared<Boundary>(t);
    for (int i = 0; i < 4; ++i) {
      vhWallData r{};
      r.locationLine = 1;
      r.width = 0.3;
      r.structure = 1 + t % 2;
      const OdDbObjectId id = appendToModelSpace(d.db, createWall(&r, c[i], c[(i + 1) % 4], level, d.db));
      walls[t].push_back(id);
      region->edges.emplace_back(id, OdGeLineSeg2d(c[i], c[(i + 1) % 4]), 0);
    }
    const OdDbObjectId room = appendToModelSpace(d.db, VhLevelObj::createObject());
    network.nodes.push_back({room, region});
    network.regions.push_back({region, {{room, true}}});
  }
  std::vector<std::vector<Answers>> expected(kThreads);
  for (int t = 0; t < kThreads; ++t)
    for (const OdDbObjectId& id : walls[t]) expected[t].push_back(read(id));
  // The regions' caches are built; now every thread reads at once.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round)
        for (std::size_t i = 0; i < walls[t].size(); ++i)
          if (!(read(walls[t][i]) == expected[t][i])) ++mismatches[t];
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
  EXPECT_NEAR(expected[0][0].outward.y, -1.0, 1e-9);  // W1 of the first room: away from it
  d.db->levels = nullptr;
}

}  // namespace
