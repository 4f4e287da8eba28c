#pragma once
// A small table of test walls behind the region geometry's owner interface, installed for the
// lifetime of a TestWallTable, and builders of wall edges and rectangular room grids on it.
// Ids are fake stubs: they are compared, never opened.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "geometry/planar/boundary.h"
#include "geometry/planar/graph_wall_edge.h"
#include "geometry/planar/wall_owner_services.h"
#include "od/base/OdError.h"

inline OdDbObjectId testId(std::uintptr_t n) { return OdDbObjectId(reinterpret_cast<OdDbStub*>(n * 64)); }

// The counted width share of a structure type, as the building elements give it: half the width
// for 3, 4, 6, 9 and for no structure; the full width for 1, 2, 7, 8; for 5 the full width when
// counted, else nothing; nothing for any other type.
inline double testWidthShare(std::optional<int> type, double width, bool countFlag) {
  const int t = type.value_or(9);
  if (t == 3 || t == 4 || t == 6 || t == 9) return width / 2.0;
  if (t == 1 || t == 2 || t == 7 || t == 8) return width;
  if (t == 5) return countFlag ? width : 0.0;
  return 0.0;
}

class TestWallTable : public WallOwnerServices {
public:
  struct Junction {
    OdDbObjectId other;
    OdGePoint2d point;
  };

  // Installs a fresh table; the previous implementation comes back when the guard goes.
  class Installed {
  public:
    Installed() : table(std::make_shared<TestWallTable>()), previous_(installWallOwnerServices(table)) {}
    ~Installed() { installWallOwnerServices(previous_); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    TestWallTable* operator->() const { return table.get(); }
    std::shared_ptr<TestWallTable> table;

  private:
    std::shared_ptr<const WallOwnerServices> previous_;
  };

  static constexpr std::uintptr_t kLevel = 9000;

  OdDbObjectId addWall(double width, std::optional<int> type = 3, OdGeVector2d perpDir = OdGeVector2d(0.0, 1.0)) {
    const OdDbObjectId id = testId(next_++);
    PlanarWallData w;
    w.width = width;
    w.perpDir = perpDir;
    w.structureType = type;
    w.widthShareCounted = testWidthShare(type, width, true);
    w.widthShareUncounted = testWidthShare(type, width, false);
    w.levelId = testId(kLevel);
    walls_[id.stub()] = w;
    return id;
  }
  // Four walls for the bottom, right, top and left of a rectangle.
  std::vector<OdDbObjectId> addRectangleWalls(double width, std::optional<int> type = 3) {
    return {addWall(width, type, OdGeVector2d(0, 1)), addWall(width, type, OdGeVector2d(1, 0)),
            addWall(width, type, OdGeVector2d(0, 1)), addWall(width, type, OdGeVector2d(1, 0))};
  }
  void setType(const OdDbObjectId& id, std::optional<int> type) {
    PlanarWallData& w = walls_[id.stub()];
    w.structureType = type;
    w.widthShareCounted = testWidthShare(type, w.width, true);
    w.widthShareUncounted = testWidthShare(type, w.width, false);
  }
  void setWidth(const OdDbObjectId& id, double width) {
    PlanarWallData& w = walls_[id.stub()];
    w.width = width;
    w.widthShareCounted = testWidthShare(w.structureType, width, true);
    w.widthShareUncounted = testWidthShare(w.structureType, width, false);
  }
  void setPerpDir(const OdDbObjectId& id, const OdGeVector2d& perp) { walls_[id.stub()].perpDir = perp; }
  void addJunction(const OdDbObjectId& wall, const OdDbObjectId& other, const OdGePoint2d& at) {
    junctions_[wall.stub()].push_back({other, at});
  }
  void addGuest(const OdDbObjectId& wall, const PlanarGuestData& guest) { guests_[wall.stub()].push_back(guest); }
  void setHasManager(bool has) { hasManager_ = has; }
  // An id that names something other than a wall (or a guest).
  static OdDbObjectId notAWall() { return testId(8999); }

  PlanarWallData wall(const OdDbObjectId& id) const override {
    const auto it = walls_.find(id.stub());
    if (it == walls_.end()) throw OdError_NotThatKindOfClass();
    return it->second;
  }
  bool hasLevelManager(const OdDbObjectId& levelId) const override { return hasManager_ && levelId == testId(kLevel); }
  bool firstJunction(const OdDbObjectId&, const OdDbObjectId& wallId, const OdDbObjectId& otherWallId,
                     OdGePoint2d& point) const override {
    const auto it = junctions_.find(wallId.stub());
    if (it == junctions_.end()) return false;
    for (const Junction& j : it->second) {
      if (j.other != otherWallId) continue;
      point = j.point;
      return true;
    }
    return false;
  }
  std::vector<PlanarGuestData> wallGuests(const OdDbObjectId& wallId) const override {
    if (!hasManager_) return {};
    const auto it = guests_.find(wallId.stub());
    if (it == guests_.end()) return {};
    for (const PlanarGuestData& g : it->second) {
      if (g.id == notAWall()) throw OdError_NotThatKindOfClass();
    }
    return it->second;
  }

private:
  std::map<OdDbStub*, PlanarWallData> walls_;
  std::map<OdDbStub*, std::vector<Junction>> junctions_;
  std::map<OdDbStub*, std::vector<PlanarGuestData>> guests_;
  bool hasManager_ = true;
  std::uintptr_t next_ = 1;
};

// A region holding one room, as the rooms' regions do.
class OneRoomRegion : public Boundary {
public:
  using Boundary::Boundary;
  std::size_t roomCount() const override { return rooms; }
  std::size_t rooms = 1;
};

inline WallEdge testEdge(const OdDbObjectId& owner, const OdGePoint2d& a, const OdGePoint2d& b, OdUInt8 flag = 0) {
  return WallEdge(owner, OdGeLineSeg2d(a, b), flag);
}

// A closed loop through the points, edge k owned by owners[k] (the last owner repeats).
inline std::vector<WallEdge> testLoop(const std::vector<OdGePoint2d>& pts, const std::vector<OdDbObjectId>& owners) {
  std::vector<WallEdge> loop;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    const OdDbObjectId owner = owners.empty() ? OdDbObjectId() : owners[std::min(k, owners.size() - 1)];
    loop.push_back(testEdge(owner, pts[k], pts[(k + 1) % pts.size()]));
  }
  return loop;
}

// A grid of nx by ny rectangular rooms on wall axes: random column widths and row depths, inner
// wall lines of random widths and half-share types, one wall per outer side with its own width
// and type. Every cell side is one graph edge shared by the rooms on both sides.
struct RoomGrid {
  std::vector<double> xs, ys;  // axis lines
  std::vector<OdDbObjectId> columnWalls, rowWalls;  // wall of each axis line
  std::vector<double> columnWidths, rowWidths;
  std::vector<std::optional<int>> columnTypes, rowTypes;
  std::vector<std::shared_ptr<OneRoomRegion>> rooms;  // row-major, index = position
  // Graph edges and regions point at each other: the last copy of the grid breaks the cycle.
  std::shared_ptr<void> cycleBreaker;

  std::shared_ptr<OneRoomRegion> room(int ix, int iy) const { return rooms[static_cast<std::size_t>(iy * (nx()) + ix)]; }
  int nx() const { return static_cast<int>(xs.size()) - 1; }
  int ny() const { return static_cast<int>(ys.size()) - 1; }
};

inline RoomGrid makeRoomGrid(TestWallTable& walls, int nx, int ny, unsigned seed, const OdGeVector2d& origin) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> span(2.5, 6.0), width(0.1, 0.45);
  std::uniform_int_distribution<int> halfType(0, 3), anyType(1, 9);
  const int halfTypes[4] = {3, 4, 6, 9};
  RoomGrid g;
  auto line = [&](int count, std::vector<double>& axes, std::vector<OdDbObjectId>& ids, std::vector<double>& widths,
                  std::vector<std::optional<int>>& types, double start, const OdGeVector2d& perp) {
    double at = start;
    for (int k = 0; k <= count; ++k) {
      axes.push_back(at);
      at += span(rng);
      const bool outer = k == 0 || k == count;
      const double w = width(rng);
      const std::optional<int> type = outer ? std::optional<int>(anyType(rng)) : std::optional<int>(halfTypes[halfType(rng)]);
      widths.push_back(w);
      types.push_back(type);
      ids.push_back(walls.addWall(w, type, perp));
    }
  };
  line(nx, g.xs, g.columnWalls, g.columnWidths, g.columnTypes, origin.x, OdGeVector2d(1.0, 0.0));
  line(ny, g.ys, g.rowWalls, g.rowWidths, g.rowTypes, origin.y, OdGeVector2d(0.0, 1.0));
  // Graph edges: horizontal pieces (row line iy, cell ix) and vertical pieces (column line ix, cell iy).
  std::vector<std::shared_ptr<GraphWallEdge>> horizontal, vertical;
  for (int iy = 0; iy <= ny; ++iy) {
    for (int ix = 0; ix < nx; ++ix) {
      auto e = std::make_shared<GraphWallEdge>();
      e->wallId = g.rowWalls[iy];
      e->segment = OdGeLineSeg2d(OdGePoint2d(g.xs[ix], g.ys[iy]), OdGePoint2d(g.xs[ix + 1], g.ys[iy]));
      horizontal.push_back(e);
    }
  }
  for (int ix = 0; ix <= nx; ++ix) {
    for (int iy = 0; iy < ny; ++iy) {
      auto e = std::make_shared<GraphWallEdge>();
      e->wallId = g.columnWalls[ix];
      e->segment = OdGeLineSeg2d(OdGePoint2d(g.xs[ix], g.ys[iy]), OdGePoint2d(g.xs[ix], g.ys[iy + 1]));
      vertical.push_back(e);
    }
  }
  for (int iy = 0; iy < ny; ++iy) {
    for (int ix = 0; ix < nx; ++ix) {
      auto r = std::make_shared<OneRoomRegion>(static_cast<std::int64_t>(g.rooms.size()));
      const OdGePoint2d p00(g.xs[ix], g.ys[iy]), p10(g.xs[ix + 1], g.ys[iy]);
      const OdGePoint2d p11(g.xs[ix + 1], g.ys[iy + 1]), p01(g.xs[ix], g.ys[iy + 1]);
      const auto& bottom = horizontal[static_cast<std::size_t>(iy * nx + ix)];
      const auto& top = horizontal[static_cast<std::size_t>((iy + 1) * nx + ix)];
      const auto& left = vertical[static_cast<std::size_t>(ix * ny + iy)];
      const auto& right = vertical[static_cast<std::size_t>((ix + 1) * ny + iy)];
      r->addEdge(WallEdge(bottom, OdDbObjectId(), OdGeLineSeg2d(p00, p10), 0));
      r->addEdge(WallEdge(right, OdDbObjectId(), OdGeLineSeg2d(p10, p11), 0));
      r->addEdge(WallEdge(top, OdDbObjectId(), OdGeLineSeg2d(p11, p01), 0));
      r->addEdge(WallEdge(left, OdDbObjectId(), OdGeLineSeg2d(p01, p00), 0));
      for (const auto* e : {&bottom, &right, &top, &left}) (*e)->regions.push_back(r);
      g.rooms.push_back(r);
    }
  }
  auto all = std::make_shared<std::vector<std::shared_ptr<GraphWallEdge>>>(std::move(horizontal));
  all->insert(all->end(), vertical.begin(), vertical.end());
  g.cycleBreaker = std::shared_ptr<void>(nullptr, [all](void*) {
    for (const auto& e : *all) e->regions.clear();
  });
  return g;
}
