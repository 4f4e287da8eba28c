// Walls dragged, erased, undone and redone on seeded storeys of a building document, as the
// host's grip drags and erase do (through the walls' transforms and erasures, the level reactor
// keeping the model up to date): after every step the rooms' areas and volumes, the region and
// room counts and every wall's outline equal those a full pass computes on the same drawing, at
// the drawing's usual coordinates too; the same with the drawing saved and reopened between
// steps. The storey's plan, drawn after every step by redrawing only what changed, has the
// pixels of the same plan drawn afresh. VHCAD_DRAG_SEEDS sets the number of seeds (a few by
// default).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/vh_arch_doc.h"
#include "document_test_support.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "levels/level_tasks.h"
#include "levels/rooms/room_node.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/ge/OdGeMatrix3d.h"
#include "rooms/vh_room_obj.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

// The slope width method a room's own volume reads take.
constexpr int kRoomSlopeWidthMethod = 1;
// The side of the plan's window, in pixels.
constexpr int kPlanSide = 400;

// What the comparison reads of a storey: per room (by handle) net and gross area and volume,
// per wall its outline's coordinates, the region count and the rooms with a region of their own.
struct StoreyValues {
  std::map<std::uint64_t, std::vector<double>> rooms;
  std::map<std::uint64_t, std::vector<double>> outlines;
  std::size_t regions = 0;
  std::size_t roomsWithRegion = 0;
};

std::vector<double> outlineOf(const VhLevelObjManager& m, const OdDbObjectId& wallId) {
  std::vector<double> out;
  const WallOutlineSegments sides = m.getWallOutlineSegments(wallId, 0.0);
  for (const auto& side : sides) {
    out.push_back(static_cast<double>(side.size()));
    for (const OdGeLineSeg3d& s : side)
      for (const OdGePoint3d& p : {s.startPoint(), s.endPoint()}) {
        out.push_back(p.x);
        out.push_back(p.y);
      }
  }
  return out;
}

// The storeys' walls (3 m high on their axis, of the width given) and rooms (conditioned, 2.7 m
// high, their height from the storey).
vhWallData storeyWall(double width) {
  vhWallData w{};
  w.locationLine = 1;
  w.width = width;
  w.height = 3.0;
  w.startHeight = w.endHeight = 1.0;
  w.thickness2 = width;
  return w;
}

RoomParams storeyRoom() {
  RoomParams p{};
  p.conditioned = 1;
  p.autoHeight = 1;
  p.height = 2.7;
  return p;
}

bool close(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

std::string differences(const StoreyValues& got, const StoreyValues& want) {
  std::ostringstream out;
  if (got.regions != want.regions) out << "regions " << got.regions << " against " << want.regions << "; ";
  if (got.roomsWithRegion != want.roomsWithRegion)
    out << "rooms with a region " << got.roomsWithRegion << " against " << want.roomsWithRegion << "; ";
  const auto compare = [&](const char* what, const auto& a, const auto& b) {
    if (a.size() != b.size()) out << what << " count " << a.size() << " against " << b.size() << "; ";
    for (const auto& [handle, values] : b) {
      const auto it = a.find(handle);
      if (it == a.end()) {
        out << what << " " << std::hex << handle << std::dec << " missing; ";
        continue;
      }
      bool same = it->second.size() == values.size();
      for (std::size_t k = 0; same && k < values.size(); ++k) same = close(it->second[k], values[k]);
      if (same) continue;
      out << what << " " << std::hex << handle << std::dec << ":";
      for (double v : it->second) out << " " << v;
      out << " against";
      for (double v : values) out << " " << v;
      out << "; ";
    }
  };
  compare("room", got.rooms, want.rooms);
  compare("wall", got.outlines, want.outlines);
  return out.str();
}

class LevelDrag : public DocumentTest {
protected:
  void TearDown() override {
    if (doc) vhDestroyDocument(doc);
    doc = nullptr;
    if (planWindow) DestroyWindow(planWindow);
    DocumentTest::TearDown();
  }

  // The plan of the storey on a window of the test, the edit view, zoomed to the storey as a
  // change of the current storey zooms it.
  void showPlan() {
    if (!planWindow) planWindow = vhwinCreateSurface(kPlanSide, kPlanSide, nullptr, nullptr);
    vhViewData data{};
    data.hwnd = planWindow;
    data.hdc = GetDC(planWindow);
    OdString(u"[VhMainWindow]").copyTo(data.name, 256);
    plan = vhAddView(doc, data, 0, buffer);
    ASSERT_NE(plan, nullptr) << text(buffer);
    const vhRect whole{0, 0, kPlanSide, kPlanSide};
    vhViewResize(plan, &whole);
    vhSetEditView(plan);
    vhSetCurrLevel(doc, level.getHandle().value());
    vhViewUpdate(plan);
  }

  // The plan updated as an edit leaves it to be (only what changed drawn again) against the same
  // plan drawn afresh: empty when every pixel is the same, else how many differ.
  std::string planDifference() {
    const auto pixels = [&] {
      vhViewUpdate(plan);
      const std::shared_ptr<WinSurface> surface = vhwinGetSurface(planWindow);
      const std::uint8_t* p = surface->pixels();
      return std::vector<std::uint8_t>(p, p + static_cast<std::size_t>(surface->stride()) * surface->height());
    };
    const std::vector<std::uint8_t> kept = pixels();
    vhViewRegen(plan);
    const std::vector<std::uint8_t> fresh = pixels();
    std::size_t differ = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) differ += kept[k] != fresh[k];
    return differ == 0 ? std::string() : std::to_string(differ) + " bytes of the plan differ from a fresh drawing";
  }

  // A building document on a new drawing with a seeded storey on its base level: a grid of 3 to
  // 5 by 3 to 4 cells of 3 to 6 m from the origin given, one inner side in five left out, rooms in
  // about two cells of three; loaded as a drawing is (level tasks run, reactors on).
  void openStorey(unsigned seed, const OdGePoint2d& origin) {
    const OdString file = path("storey" + std::to_string(seed) + ".dwg");
    ASSERT_TRUE(vhMakeVhCADTemplate(file.c_str(), buffer)) << text(buffer);
    doc = dynamic_cast<VhArchDoc*>(static_cast<VhDocBase*>(vhCreateDoc(file.c_str(), nullptr, nullptr, nullptr, buffer)));
    ASSERT_NE(doc, nullptr) << text(buffer);
    level = doc->levelsManager().levels().at(0);
    vhSetCurrLevel(doc, level.getHandle().value());
    std::mt19937 rng(seed);
    const int columns = 3 + static_cast<int>(rng() % 3), rows = 3 + static_cast<int>(rng() % 2);
    std::vector<double> xs{origin.x}, ys{origin.y};
    for (int i = 0; i < columns; ++i) xs.push_back(xs.back() + 3.0 + (rng() % 31) / 10.0);
    for (int j = 0; j < rows; ++j) ys.push_back(ys.back() + 3.0 + (rng() % 31) / 10.0);
    OdDbDatabase* db = doc->database();
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    const auto add = [&](OdDbEntity* entity) {
      entity->setDatabaseDefaults(db);
      return ms->appendOdDbEntity(entity).getHandle().value();
    };
    const vhWallData w = storeyWall(0.3);
    const auto wall = [&](const OdGePoint2d& a, const OdGePoint2d& b) {
      VhWallObjPtr obj = createWall(&w, a, b, level, db);
      walls.push_back(add(obj.get()));
    };
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i < columns; ++i)
        if (j == 0 || j == rows || rng() % 5 != 0) wall({xs[i], ys[j]}, {xs[i + 1], ys[j]});
    for (int i = 0; i <= columns; ++i)
      for (int j = 0; j < rows; ++j)
        if (i == 0 || i == columns || rng() % 5 != 0) wall({xs[i], ys[j]}, {xs[i], ys[j + 1]});
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < columns; ++i) {
        if (rng() % 3 == 0) continue;
        const RoomParams p = storeyRoom();
        VhRoomObjPtr room = createRoomObj(&p, {(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2}, level, OdDbObjectId());
        add(room.get());
      }
    ms.release();
    doc->loadLevelStructures();
    // The storey is the drawing the steps start from, not a step to undo.
    db->clearUndoHistory();
  }

  VhLevelObjManager& manager() { return *doc->getLevelObjManager(level); }
  OdDbObjectId idOf(std::uint64_t handle) { return doc->database()->getOdDbObjectId(OdDbHandle(handle)); }

  // The model as the edits left it: the rooms' values as the host reads them (their caches), the
  // outlines from the storey's junctions.
  StoreyValues kept() {
    StoreyValues v;
    VhLevelObjManager& m = manager();
    for (const auto& [roomId, node] : m.roomNodeMap()) {
      VhRoomObjPtr room = VhRoomObj::cast(roomId.openObject().get());
      if (room.isNull()) continue;
      v.rooms[roomId.getHandle().value()] = {room->netArea(), room->grossArea(), room->netVolume(), room->grossVolume()};
      if (node && node->ownRegion) ++v.roomsWithRegion;
    }
    for (const LevelWallEntry& e : m.walls()) v.outlines[e.wallId.getHandle().value()] = outlineOf(m, e.wallId);
    v.regions = m.roomBoundaries().size();
    return v;
  }

  // A full pass on the same drawing: a fresh model of the storey, its walls and rooms scanned and
  // its level task run, the document's own model deaf meanwhile.
  StoreyValues full() {
    StoreyValues v;
    VhLevelObjManager& m = manager();
    m.attachReactors(false);
    {
      VhLevelObjManager fresh(level);
      OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject());
      for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step()) {
        OdDbEntityPtr entity = it->entity();
        if (entity.isNull()) continue;
        if (dynamic_cast<const VhWallObj*>(entity.get()) || dynamic_cast<const VhRoomObj*>(entity.get()))
          fresh.scanEntity(entity.get());
      }
      ms.release();
      runLevelStructures(fresh);
      for (const auto& [roomId, node] : fresh.roomNodeMap()) {
        v.rooms[roomId.getHandle().value()] = {fresh.roomNetArea(roomId), fresh.roomGrossArea(roomId),
                                               fresh.roomVolume(roomId, false, kRoomSlopeWidthMethod),
                                               fresh.roomVolume(roomId, true, kRoomSlopeWidthMethod)};
        if (node && node->ownRegion) ++v.roomsWithRegion;
      }
      for (const LevelWallEntry& e : fresh.walls()) v.outlines[e.wallId.getHandle().value()] = outlineOf(fresh, e.wallId);
      v.regions = fresh.roomBoundaries().size();
    }
    m.attachReactors(true);
    return v;
  }

  // One random step: a drag of a wall (across or along, up to 60 cm), an erase, an undo or a redo.
  std::string step(std::mt19937& rng) {
    std::vector<std::uint64_t> alive;
    for (std::uint64_t h : walls) {
      OdDbObjectPtr object = idOf(h).openObject();
      if (!object.isNull()) alive.push_back(h);
    }
    const unsigned kind = rng() % 10;
    if (kind < 5 && !alive.empty()) {
      const std::uint64_t h = alive[rng() % alive.size()];
      const double across = ((rng() % 121) - 60.0) / 100.0, along = (rng() % 4 == 0) ? ((rng() % 61) - 30.0) / 100.0 : 0.0;
      doc->database()->startUndoRecord();
      VhWallObjPtr w = VhWallObj::cast(idOf(h).openObject(OdDb::kForWrite).get());
      const OdGeLineSeg2d line = w->getLocationLine();
      const OdGeVector2d u = (line.endPoint() - line.startPoint()).normal();
      const OdGeVector2d shift = u.perpVector() * across + u * along;
      w->transformBy(OdGeMatrix3d::translation(OdGeVector3d(shift.x, shift.y, 0.0)));
      std::ostringstream out;
      out << "drag of " << std::hex << h << std::dec << " by " << across << " across, " << along << " along";
      return out.str();
    }
    if (kind == 5 && alive.size() > 1) {
      const std::uint64_t h = alive[rng() % alive.size()];
      doc->database()->startUndoRecord();
      idOf(h).openObject(OdDb::kForWrite)->erase();
      std::ostringstream out;
      out << "erase of " << std::hex << h;
      return out.str();
    }
    if (kind < 8) {
      vhUndo(doc);
      return "undo";
    }
    vhRedo(doc);
    return "redo";
  }

  // Steps on the seed's storey at each origin, compared after every step; with reopen, the
  // drawing saved and opened again every tenth step.
  void run(bool reopen) {
    const char* given = std::getenv("VHCAD_DRAG_SEEDS");
    const unsigned seeds = given ? static_cast<unsigned>(std::max(1, std::atoi(given))) : 2u;
    const OdGePoint2d origins[] = {{0.0, 0.0}, {5e6, 5e6}, {1e7, 1e7}};
    for (unsigned seed = 1; seed <= seeds; ++seed)
      for (const OdGePoint2d& origin : origins) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " at " << origin.x);
        walls.clear();
        openStorey(seed, origin);
        if (HasFatalFailure()) return;
        showPlan();
        if (HasFatalFailure()) return;
        {
          const std::string loaded = differences(kept(), full());
          ASSERT_TRUE(loaded.empty()) << "after the load: " << loaded;
        }
        std::mt19937 rng(1000u + seed);
        for (int k = 0; k < 50; ++k) {
          const std::string what = step(rng);
          if (reopen && k % 10 == 9) {
            const OdString file = path("reopened.dwg");
            ASSERT_TRUE(vhSaveDB(doc, file.c_str(), buffer)) << text(buffer);
            vhDestroyDocument(doc);
            doc = dynamic_cast<VhArchDoc*>(static_cast<VhDocBase*>(vhCreateDoc(file.c_str(), nullptr, nullptr, nullptr, buffer)));
            ASSERT_NE(doc, nullptr) << text(buffer);
            level = doc->levelsManager().levels().at(0);
            vhSetCurrLevel(doc, level.getHandle().value());
            showPlan();
            if (HasFatalFailure()) return;
          }
          const std::string diff = differences(kept(), full());
          ASSERT_TRUE(diff.empty()) << "step " << k << ", " << what << ": " << diff;
          const std::string drawn = planDifference();
          ASSERT_TRUE(drawn.empty()) << "step " << k << ", " << what << ": " << drawn;
        }
        vhDestroyDocument(doc);
        doc = nullptr;
      }
  }

  VhArchDoc* doc = nullptr;
  OdDbObjectId level;
  std::vector<std::uint64_t> walls;
  HWND planWindow = nullptr;
  vhViewHandle plan = nullptr;
};

TEST_F(LevelDrag, DragsErasesUndosAndRedosKeepTheModelEqualToAFullPass) { run(false); }

// Changes that reach other entities' drawing than their own: the plan redrawn after each has the
// pixels of a fresh drawing.
TEST_F(LevelDrag, ThePlanRedrawnAfterAChangeOthersDrawFromIsAFreshOne) {
  const auto firstWall = [&] { return idOf(walls.front()); };
  // An entity appended to model space in an undo record of its own.
  const auto append = [&](OdDbEntity* entity) {
    OdDbDatabase* db = doc->database();
    db->startUndoRecord();
    entity->setDatabaseDefaults(db);
    OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite))->appendOdDbEntity(entity);
  };
  // The first wall's line as loaded (the wall is erased by then), moved into the storey by the
  // distance given.
  OdGeLineSeg2d first;
  const auto inside = [&](double by) {
    const OdGeVector2d in = (first.endPoint() - first.startPoint()).perpVector().normal() * by;
    return OdGeLineSeg2d(first.startPoint() + in, first.endPoint() + in);
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the storey shown as the one below the current",
       [&] { VhLevelObj::openLevel(level, OdDb::kForWrite)->setShowingMode(VhLevelObj::kShownBelowCurrent); }},
      {"the storey current again",
       [&] { VhLevelObj::openLevel(level, OdDb::kForWrite)->setShowingMode(VhLevelObj::kCurrent); }},
      {"the storey's elements see-through",
       [&] {
         vhEntityData* record = vhGetEntityData(doc, level.getHandle().value());
         ASSERT_NE(record, nullptr);
         auto* data = static_cast<vhLevelData*>(record->payload);
         data->opaque = 0;
         data->alpha = 90;
         vhModifyEntity(doc, record, 0);  // frees the record
       }},
      {"a wall's colour",
       [&] { OdDbEntity::cast(firstWall().openObject(OdDb::kForWrite))->setColorIndex(1); }},
      {"the wall's layer's colour",
       [&] {
         const OdDbObjectId layer = OdDbEntity::cast(firstWall().openObject())->layerId();
         OdDbLayerTableRecord::cast(layer.openObject(OdDb::kForWrite))->setColor(OdCmEntityColor::fromColorIndex(3));
       }},
      {"a wall erased",
       [&] {
         doc->database()->startUndoRecord();
         firstWall().openObject(OdDb::kForWrite)->erase();
       }},
      {"the erase undone", [&] { vhUndo(doc); }},
      {"and redone", [&] { vhRedo(doc); }},
      {"a wall added along the first one",
       [&] {
         const vhWallData w = storeyWall(0.2);
         const OdGeLineSeg2d line = inside(1.5);
         VhWallObjPtr wall = createWall(&w, line.startPoint(), line.endPoint(), level, doc->database());
         append(wall.get());
       }},
      {"a room added between the two",
       [&] {
         const RoomParams p = storeyRoom();
         VhRoomObjPtr room = createRoomObj(&p, inside(0.75).midPoint(), level, OdDbObjectId());
         append(room.get());
       }},
      {"the room's addition undone", [&] { vhUndo(doc); }},
      {"the wall's too", [&] { vhUndo(doc); }},
      {"both redone",
       [&] {
         vhRedo(doc);
         vhRedo(doc);
       }},
  };
  openStorey(3, OdGePoint2d(5e6, 5e6));
  ASSERT_FALSE(HasFatalFailure());
  first = VhWallObj::cast(firstWall().openObject())->getLocationLine();
  showPlan();
  ASSERT_FALSE(HasFatalFailure());
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_EQ(planDifference(), "") << what;
  }
}

TEST_F(LevelDrag, TheSameWithTheDrawingSavedAndReopenedBetweenSteps) { run(true); }

}  // namespace
