/*
 * Adds obstructions to the storeys of a Drawing and brings each level's manager to the state the
 * solids benches start from. SolidsDrawing places the obstructions by the rooms and walls already
 * built, has the managers scan everything, runs the structure task and keeps the managers by
 * level. markObstructions then puts the built geometry out of date, so that a bench can time its
 * rebuild again on each iteration.
 */
#pragma once
// The level benches' storeys (about 1,000 walls and 300 rooms each) with 100 obstructions: 60
// simple ones in the cells, 40 advanced ones, half of them on walls; their links and shells built.

#include <random>
#include <vector>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "level_bench_drawing.h"
#include "levels/level_tasks.h"


inline namespace level_solids {

struct ObstructionClasses {
  ObstructionClasses() {
    VhObstructionObj::rxInit();
    VhSimpleObstructionObj::rxInit();
    VhAdvancedObstructionObj::rxInit();
  }
};

// 100 obstructions over the storey's cells, drawn with the seed.
inline std::vector<OdDbObjectId> addObstructions(OdDbDatabase* db, const Storey& s, unsigned seed) {
  static ObstructionClasses classes;
  std::mt19937 rng(seed);
  std::vector<OdDbObjectId> out;
  // The rooms' points are cell centres: obstructions stand round them.
  for (int k = 0; k < 60; ++k) {
    const OdGePoint2d c = VhRoomObj::cast(s.rooms[rng() % s.rooms.size()].openObject().get())->location();
    // Offsets run from -0.5 to 0.4, so the outline reaches at most 1.2 m from the centre along
    // either axis, inside a cell at least 3 m wide.
    const double dx = (rng() % 10) / 10.0 - 0.5, dy = (rng() % 10) / 10.0 - 0.5;
    OdArray<OdGePoint2d> outline;
    for (const OdGeVector2d& v : {OdGeVector2d(0, 0), OdGeVector2d(0.8, 0), OdGeVector2d(0.8, 0.6), OdGeVector2d(0, 0.6)})
      outline.push_back(c + OdGeVector2d(dx, dy) + v);
    ObstructionBaseParams p{k % 3 == 0, 0.5 + (k % 5) * 0.4};
    out.push_back(append(db, createSimpleObstruction(&p, outline, s.level, {})));
  }
  for (int k = 0; k < 40; ++k) {
    AdvancedObstructionParams p;
    p.constrainsHeight = false;
    p.height = 1.2;
    p.width = 0.2;
    // Multiples of 4 are even, so the ten obstructions given 1 all stand along walls.
    p.structureNumber = k % 4 == 0 ? 1 : 0;
    OdGePoint2d a, b;
    if (k % 2 == 0) {
      // Along a wall, on its face.
      VhWallObjPtr w = VhWallObj::cast(s.walls[rng() % s.walls.size()].openObject().get());
      const OdGeLineSeg2d line = w->getCenterLine();
      // 0.25 is half the wall's 0.3 width plus half the obstruction's 0.2.
      const OdGeVector2d across = w->perpDir() * 0.25;
      a = line.startPoint() + across;
      b = line.midPoint() + across;
    } else {
      const OdGePoint2d c = VhRoomObj::cast(s.rooms[rng() % s.rooms.size()].openObject().get())->location();
      a = c + OdGeVector2d(-0.8, 0.7);
      b = c + OdGeVector2d(0.8, 0.7);
    }
    out.push_back(append(db, createAdvancedObstruction(&p, a, b, s.level, {}, {})));
  }
  return out;
}

struct SolidsDrawing {
  explicit SolidsDrawing(int storeys) : d(storeys) {
    for (std::size_t k = 0; k < d.storeys.size(); ++k)
      obstructions.push_back(addObstructions(d.db, d.storeys[k], 101u + static_cast<unsigned>(k)));
    // scan() replaces the managers and lists only walls and rooms, so it comes first and the
    // obstructions are scanned in below, before the structures run.
    d.scan();
    for (std::size_t k = 0; k < d.storeys.size(); ++k) {
      VhLevelObjManager* m = d.levels.manager(d.storeys[k].level);
      for (const OdDbObjectId& id : obstructions[k]) m->scanEntity(OdDbEntity::cast(id.openObject().get()).get());
      runLevelStructures(*m);
      managers.emplace(d.storeys[k].level, m);
    }
  }
  Drawing d;
  std::vector<std::vector<OdDbObjectId>> obstructions;
  // Not owned: the managers belong to d.levels, and another d.scan() would leave these pointers
  // dangling.
  LevelManagerMap managers;
};

inline void markObstructions(const std::vector<OdDbObjectId>& ids) {
  for (const OdDbObjectId& id : ids) {
    VhObstructionObjPtr o = VhObstructionObj::cast(id.openObject().get());
    o->markFaceOutOfDate();
    o->markShellOutOfDate();
    if (auto* a = dynamic_cast<VhAdvancedObstructionObj*>(o.get())) {
      a->markFrameOutOfDate();
      a->markOutlineOutOfDate();
    }
  }
}

}  // namespace level_solids
