#pragma once
// The level benches' storey of about 1,000 walls and 300 rooms of mixed sizes (or a grid of any
// size), built on a level of any database: the level benches' own database and a building
// document's alike.

#include <algorithm>
#include <random>
#include <vector>

#include "elements/vh_wall_obj.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "rooms/vh_room_obj.h"

namespace level_bench {

constexpr int kColumns = 25, kRows = 20;

// The grid's cells across and up; rooms stand in three cells of five, as in the default storey.
struct Grid {
  int columns = kColumns, rows = kRows;
  int rooms() const { return columns * rows * 3 / 5; }
};

// The storeys the scaling rows run: about 100, 1,000 and 10,000 walls.
constexpr Grid kScaleGrids[] = {{8, 6}, {25, 20}, {84, 65}};

inline OdDbObjectId append(OdDbDatabase* db, OdDbEntity* entity) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  entity->setDatabaseDefaults(db);
  return ms->appendOdDbEntity(entity);
}

inline OdDbObjectId addWall(OdDbDatabase* db, const OdDbObjectId& level, const OdGePoint2d& a, const OdGePoint2d& b) {
  vhWallData r{};
  r.locationLine = 1;
  r.width = 0.3;
  r.height = 3.0;
  r.startHeight = r.endHeight = 1.0;
  r.thickness2 = 0.3;
  VhWallObjPtr w = createWall(&r, a, b, level, db);
  return append(db, w);
}

// A storey at the drawing's coordinates: a grid of 25 x 20 cells (by default) of 3 to 6 m, every
// cell side a wall of its own (T and L joints everywhere), one inner side in eight left out (gaps
// that join cells), and rooms in three cells of five picked at random (300 by default).
struct Storey {
  OdDbObjectId level;
  std::vector<OdDbObjectId> walls;
  std::vector<OdDbObjectId> rooms;
};

// The walls and rooms of the seed's storey on the level, the grid's corner at the origin given.
inline void fillStorey(OdDbDatabase* db, Storey& s, unsigned seed, const OdGePoint2d& origin = OdGePoint2d(5e5, 5e6),
                       Grid grid = Grid()) {
  const int columns = grid.columns, rows = grid.rows;
  std::mt19937 rng(seed);
  std::vector<double> xs{origin.x}, ys{origin.y};
  for (int i = 0; i < columns; ++i) xs.push_back(xs.back() + 3.0 + (rng() % 31) / 10.0);
  for (int j = 0; j < rows; ++j) ys.push_back(ys.back() + 3.0 + (rng() % 21) / 10.0);
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i < columns; ++i)
      if (j == 0 || j == rows || rng() % 8 != 0) s.walls.push_back(addWall(db, s.level, {xs[i], ys[j]}, {xs[i + 1], ys[j]}));
  for (int i = 0; i <= columns; ++i)
    for (int j = 0; j < rows; ++j)
      if (i == 0 || i == columns || rng() % 8 != 0) s.walls.push_back(addWall(db, s.level, {xs[i], ys[j]}, {xs[i], ys[j + 1]}));
  std::vector<int> cells(columns * rows);
  for (int k = 0; k < columns * rows; ++k) cells[k] = k;
  std::shuffle(cells.begin(), cells.end(), rng);
  for (int k = 0; k < grid.rooms(); ++k) {
    const int i = cells[k] % columns, j = cells[k] / columns;
    RoomParams p{};
    p.conditioned = 1;
    p.autoHeight = 1;
    p.height = 2.7;
    VhRoomObjPtr room = createRoomObj(&p, {(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2}, s.level, OdDbObjectId());
    s.rooms.push_back(append(db, room));
  }
}

}  // namespace level_bench
