// Room envelopes on the level solids' bench storey (about 1,000 walls, 300 rooms, 100
// obstructions): the net and gross envelopes of all its rooms on one core, one room without
// obstruction, eight storeys' envelopes one after another or one pool task per storey, and the
// 3D side drawing of four and of eight storeys.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "level_solids_drawing.h"
#include "levels/rooms/room_envelope.h"
#include "views/side_drawing.h"

namespace {

std::size_t envelopeOf(const VhLevelObjManager& m, const OdDbObjectId& roomId, bool gross) {
  std::vector<WallFaceEntry> walls;
  std::vector<EntityFaceSets> tops;
  std::vector<ObstructionFaceEntry> obstructions;
  m.buildRoomEnvelopeFaces(roomId, gross, 1, walls, tops, obstructions);
  return walls.size() + tops.size() + obstructions.size();
}

std::size_t storeyEnvelopes(const VhLevelObjManager& m, const std::vector<OdDbObjectId>& rooms, int which) {
  std::size_t n = 0;
  for (const OdDbObjectId& id : rooms) {
    if (which != 1) n += envelopeOf(m, id, false);
    if (which != 0) n += envelopeOf(m, id, true);
  }
  return n;
}

// Argument 0: the net envelopes of all rooms, 1: the gross ones, 2: both.
void BM_AllRoomEnvelopes(benchmark::State& state) {
  SolidsDrawing s(1);
  VhLevelObjManager* m = s.managers.begin()->second;
  std::size_t entries = 0;
  for (auto _ : state) entries = storeyEnvelopes(*m, s.d.storeys[0].rooms, static_cast<int>(state.range(0)));
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_AllRoomEnvelopes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_OneRoomWithoutObstruction(benchmark::State& state) {
  SolidsDrawing s(1);
  VhLevelObjManager* m = s.managers.begin()->second;
  OdDbObjectId room;
  for (const OdDbObjectId& id : s.d.storeys[0].rooms) {
    bool linked = false;
    for (const auto& [o, links] : m->obstructionLinkMap()) linked = linked || links.count(id) != 0;
    if (!linked && m->roomHasOwnRegion(id)) {
      room = id;
      break;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(envelopeOf(*m, room, false) + envelopeOf(*m, room, true));
}
BENCHMARK(BM_OneRoomWithoutObstruction)->Unit(benchmark::kMicrosecond);

// Both envelopes of every room of eight storeys: one storey after another on the bench's thread
// (argument 0), or one pool task per storey (argument 1).
void BM_EightStoreysEnvelopes(benchmark::State& state) {
  SolidsDrawing s(8);
  std::map<OdDbObjectId, const std::vector<OdDbObjectId>*> roomsOf;
  for (const Storey& storey : s.d.storeys) roomsOf[storey.level] = &storey.rooms;
  const LevelTaskStep envelopes = [&](VhLevelObjManager& m) {
    benchmark::DoNotOptimize(storeyEnvelopes(m, *roomsOf.at(m.levelId()), 2));
  };
  for (auto _ : state) {
    if (state.range(0) == 0) {
      for (const auto& [level, m] : s.managers) envelopes(*m);
    } else {
      performLevelTask(OdDbDatabasePtr(s.d.db.get()), s.managers, envelopes);
    }
  }
}
BENCHMARK(BM_EightStoreysEnvelopes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The side drawing of the first four (argument 4) or all eight storeys (argument 8), written to a
// folder of the system's temporary directory.
void BM_SideDrawing(benchmark::State& state) {
  SolidsDrawing s(8);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vh_room_envelope_bench";
  std::filesystem::create_directories(dir);
  std::vector<OdDbObjectId> levels;
  for (std::size_t k = 0; k < static_cast<std::size_t>(state.range(0)); ++k) levels.push_back(s.d.storeys[k].level);
  const auto managerOf = [&](const OdDbObjectId& id) { return s.d.levels.manager(id); };
  bool written = true;
  for (auto _ : state) written = prepare3DSideDrawing(OdString::fromUtf8(dir.string()), levels, managerOf) && written;
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir / "VH5003D.dx", ec));
  if (!written) state.SkipWithError("the side drawing was not written");
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SideDrawing)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
