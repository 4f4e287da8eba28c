// The level commands on a drawing with a building host and on one without.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "commands/level_commands.h"
#include "host_drawing.h"
#include "elements/vh_level_obj.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_cmd_res.h"
#include "engine/vh_level_cmd_param.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "stub_command_context.h"
#include "od/ed/ExStringIO.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/rx/OdInitialize.h"

namespace {

class LevelCommands : public BuildingDrawingTest {
protected:
  static std::unique_ptr<vhLevelData> record(double elevation, std::uint64_t prev = 0) {
    auto data = std::make_unique<vhLevelData>();
    // Everything is zeroed first, so a handle that a test does not set reads as 0, which stands
    // for no level.
    std::memset(data.get(), 0, sizeof(vhLevelData));
    data->elevation = elevation;
    // The height of 2.7 and one thickness of 0.4 make 3.1, the distance between neighbouring
    // levels that the tests below count with.
    data->height = 2.7;
    data->floorThickness = 0.4;
    data->ceilingThickness = 0.4;
    data->prevLevelHandle = prev;
    return data;
  }
  // The parameter carries the address of the record, so the record must outlive the call, and what
  // the command writes into it is visible to the test. The result is cleared first so that none
  // from an earlier run is mistaken for this one's.
  void run(OdEdCommand& command, const OdDbObjectId& levelId, const void* data) {
    VhLevelCmd_paramPtr param = VhLevelCmd_param::createObject();
    param->levelId = levelId;
    param->levelData = data;
    ctx_->funcIO()->setParam(param.get());
    ctx_->funcIO()->setResult(nullptr);
    command.execute(ctx_.get());
  }
  OdDbObjectId add(double elevation, const OdDbObjectId& prev = OdDbObjectId()) {
    auto data = record(elevation, prev.isNull() ? 0 : prev.getHandle().value());
    run(add_, OdDbObjectId(), data.get());
    return host_->levels.levels().isEmpty() ? OdDbObjectId() : lastAdded();
  }
  // The list is in order of the chain, not of creation, so its last entry need not be the new one.
  // Handles grow as objects are added, and the largest belongs to the newest level.
  OdDbObjectId lastAdded() const {
    OdDbObjectId newest;
    for (const OdDbObjectId& id : host_->levels.levels())
      if (newest.isNull() || newest.getHandle() < id.getHandle()) newest = id;
    return newest;
  }
  static VhLevelObjPtr open(const OdDbObjectId& id) { return VhLevelObjPtr(id.safeOpenObject()); }

  VhAddLevelCmd add_;
  VhModifyLevelCmd modify_;
  VhDeleteLevelCmd delete_;
};

}  // namespace

TEST_F(LevelCommands, AddInsertsAfterThePreviousLevelAsTheTopmostOfItsChain) {
  const OdDbObjectId a = add(0.0);
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(host_->ended, std::vector<int>({0}));
  EXPECT_EQ(host_->managers.count(a), 1u);
  EXPECT_TRUE(host_->levels.currentLevelId().isNull());  // a new level is not made current
  auto data = record(99.0, a.getHandle().value());
  // The record wrongly names a level above the new one. The command ignores it and writes 0 back,
  // since a new level is the topmost of its chain.
  data->nextLevelHandle = a.getHandle().value();
  run(add_, OdDbObjectId(), data.get());
  EXPECT_EQ(data->nextLevelHandle, 0u);
  const OdDbObjectId b = lastAdded();
  EXPECT_EQ(open(b)->prevLevelId(), a);
  EXPECT_TRUE(open(b)->nextLevelId().isNull());
  EXPECT_EQ(open(a)->nextLevelId(), b);
  // The new level keeps its elevation and the one below is moved to fit: the first level goes from
  // 0 to 99.0 - 3.1 = 95.9.
  EXPECT_NEAR(open(a)->elevation(), 99.0 - 3.1, 1e-12);
}

TEST_F(LevelCommands, AFailedAddReportsTwoOnceAndLeavesTheDrawingAsItWas) {
  const OdDbObjectId a = add(0.0);
  host_->ended.clear();
  run(add_, OdDbObjectId(), nullptr);  // a parameter without record
  EXPECT_EQ(host_->ended, std::vector<int>({2}));
  // Two bad values in each of three fields make six attempts. Each must be refused with a single
  // status 2, whichever field is at fault.
  for (double bad : {NAN, INFINITY}) {
    for (int field = 0; field < 3; ++field) {
      auto data = record(1.0, a.getHandle().value());
      (field == 0 ? data->elevation : field == 1 ? data->height : data->ceilingThickness) = bad;
      host_->ended.clear();
      run(add_, OdDbObjectId(), data.get());
      EXPECT_EQ(host_->ended, std::vector<int>({2})) << field;
    }
  }
  EXPECT_EQ(host_->levels.levels().size(), 1u);
  EXPECT_FALSE(a.isErased());  // the undo reached no earlier command
  // Adding above this level would have moved it, so an elevation of 0 shows that the failed
  // attempts left no trace on the neighbour either.
  EXPECT_EQ(open(a)->elevation(), 0.0);
  ctx_->funcIO()->setParam(nullptr);
  host_->ended.clear();
  add_.execute(ctx_.get());  // no parameter at all
  EXPECT_EQ(host_->ended, std::vector<int>({2}));
}

TEST_F(LevelCommands, ModifyMovesTheLevelAndMakesItCurrent) {
  const OdDbObjectId a = add(0.0);
  const OdDbObjectId b = add(3.1, a);
  const OdDbObjectId c = add(6.2, b);
  // The lowest level is sent above the topmost at 20. The order becomes b, c, a, and the others
  // are stacked downwards from it: c at 16.9 and b at 13.8, which is 20 - 6.2.
  auto data = record(20.0, c.getHandle().value());
  run(modify_, a, data.get());
  EXPECT_EQ(std::vector<OdDbObjectId>(host_->levels.levels().begin(), host_->levels.levels().end()),
            std::vector<OdDbObjectId>({b, c, a}));
  EXPECT_EQ(host_->levels.currentLevelId(), a);
  EXPECT_NEAR(open(a)->elevation(), 20.0, 1e-12);
  EXPECT_NEAR(open(b)->elevation(), 20.0 - 6.2, 1e-12);

  auto bottom = record(1.0, 0);  // no previous level: to the bottom
  run(modify_, a, bottom.get());
  EXPECT_EQ(host_->levels.levels()[0], a);
  EXPECT_TRUE(open(a)->prevLevelId().isNull());

  host_->ended.clear();
  // A level cannot follow itself. The record asks for 5.0, but the level stays at 4.1, one step of
  // 3.1 above the bottom level at 1.0, and keeps its link.
  auto self = record(5.0, b.getHandle().value());
  run(modify_, b, self.get());  // its own previous level
  EXPECT_EQ(host_->ended, std::vector<int>({2}));
  EXPECT_EQ(open(b)->prevLevelId(), a);
  EXPECT_NEAR(open(b)->elevation(), 1.0 + 3.1, 1e-12);  // undone
  host_->ended.clear();
  // The id opens a real object that is no level, and the next call has no id at all. Both are
  // refused with one status each.
  run(modify_, db_->getLayerZeroId(), self.get());  // another class
  run(modify_, OdDbObjectId(), self.get());         // nothing
  EXPECT_EQ(host_->ended, std::vector<int>({2, 2}));
}

TEST_F(LevelCommands, DeletingTheCurrentLevelLeavesNoCurrentLevel) {
  const OdDbObjectId a = add(0.0);
  const OdDbObjectId b = add(3.1, a);
  const OdDbObjectId c = add(6.2, b);
  // The topmost level is made current by hand, so that deleting the middle one can show that the
  // current level is left alone when another goes.
  host_->levels.setCurrentLevelId(c);
  run(delete_, b, nullptr);
  EXPECT_TRUE(b.isErased());
  EXPECT_EQ(host_->managers.count(b), 0u);
  // The neighbours of the deleted level are joined to each other, so the chain has no gap.
  EXPECT_EQ(open(a)->nextLevelId(), c);
  EXPECT_EQ(open(c)->prevLevelId(), a);
  EXPECT_EQ(host_->levels.currentLevelId(), c);
  VhEntityCmd_resPtr result = VhEntityCmd_resPtr(ctx_->funcIO()->result());
  EXPECT_FALSE(result->documentChanged);
  // This time the level deleted is the current one. No neighbour takes its place, even though one
  // level remains.
  run(delete_, c, nullptr);
  EXPECT_TRUE(host_->levels.currentLevelId().isNull());
  EXPECT_EQ(host_->levels.levels().size(), 1u);
}

// Here the database is a plain one with no building host behind it, so there is no list, manager
// or status to look at.
TEST(LevelCommandsWithoutDocument, AddCreatesTheLevelOutsideAnyList) {
  odInitialize(&VhCadEngine::instance());
  VhLevelObj::rxInit();
  VhLevelCmd_param::rxInit();
  {
    // The inner block makes every smart pointer let go before the classes are unregistered and the
    // platform is shut down.
    OdDbDatabasePtr db = VhCadEngine::instance().createDatabase(true);
    OdSmartPtr<ExStringIO> io = ExStringIO::create(OdString());
    StubCommandContextPtr ctx = StubCommandContext::createObject(io.get(), db.get());
    vhLevelData data{};
    data.elevation = 4.5;
    data.height = 3.0;
    VhLevelCmd_paramPtr param = VhLevelCmd_param::createObject();
    param->levelData = &data;
    ctx->funcIO()->setParam(param.get());
    VhAddLevelCmd add;
    add.execute(ctx.get());
    int levels = 0;
    // With no list to ask, the whole database is searched. Exactly one level must turn up, with
    // the elevation from the record.
    for (const OdDbObjectId& id : db->allObjectIds())
      if (VhLevelObjPtr level = VhLevelObj::cast(id.openObject().get()); !level.isNull()) {
        ++levels;
        EXPECT_EQ(level->elevation(), 4.5);
      }
    EXPECT_EQ(levels, 1);
    // The command takes its parameter off the context, so a later command cannot pick up the old
    // one.
    EXPECT_TRUE(ctx->funcIO()->param().isNull());
  }
  VhLevelCmd_param::rxUninit();
  VhLevelObj::rxUninit();
  odUninitialize();
}
