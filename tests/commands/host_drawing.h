/*
 * Gives the command tests a building drawing in memory. The drawing is the database and answers
 * the host interfaces as well, so what a command does through the host lands in public members
 * that the tests read back: the list of levels, the managers by level id and the reported
 * statuses. The fixture starts the platform and registers the classes before it creates the
 * drawing, and undoes this in reverse once the drawing is gone.
 */
#pragma once
// A drawing that is its own building host, recording what the commands ask of it.

#include <memory>
#include <unordered_map>
#include <vector>

#include "elements/vh_level_host.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include <gtest/gtest.h>

#include "elements/vh_level_obj.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_cmd_res.h"
#include "engine/vh_level_cmd_param.h"
#include "od/db/OdDbDatabase.h"
#include "stub_command_context.h"
#include "od/ed/ExStringIO.h"
#include "od/rx/OdInitialize.h"

class HostDrawing : public OdDbDatabase, public VhLevelHostProvider, public VhLevelsHost {
public:
  VhLevelHost* levelHost() const override { return const_cast<HostDrawing*>(this); }
  VhLevelContent* levelContent(const OdDbObjectId& id) override { return getLevelObjManager(id); }
  int viewModeOf(const OdDbObjectId&) override { return 0; }
  VhLevelsManager& levelsManager() override { return levels; }
  VhLevelObjManager* getLevelObjManager(const OdDbObjectId& id) override {
    // A null id gets no manager and leaves the map alone. Any other id gets one on first request,
    // so a test that wants to know whether a manager exists must look in the map itself.
    if (id.isNull()) return nullptr;
    auto& slot = managers[id];
    if (!slot) slot = std::make_unique<VhLevelObjManager>(id);
    return slot.get();
  }
  void removeLevelObjManager(const OdDbObjectId& id) override { managers.erase(id); }
  void setCurrentLevel(const OdDbObjectId& id) override { levels.setCurrentLevelId(id); }
  // Statuses are kept in order and not merged, so a command that reports twice is noticed.
  void reportCommandEnded(int status) override { ended.push_back(status); }
  std::vector<OdDbObjectId> getAllRoofIds() const override {
    std::vector<OdDbObjectId> roofs;
    for (const auto& [levelId, manager] : managers)
      for (const auto& [roofId, linked] : manager->roofLinks()) roofs.push_back(roofId);
    return roofs;
  }

  VhLevelsManager levels;
  std::unordered_map<OdDbObjectId, std::unique_ptr<VhLevelObjManager>> managers;
  std::vector<int> ended;
};

// A started platform with the level classes and the commands' parameter and result classes, and
// a building drawing with a command context on typed input.
class BuildingDrawingTest : public ::testing::Test {
protected:
  void SetUp() override {
    odInitialize(&VhCadEngine::instance());
    VhLevelObj::rxInit();
    VhLevelCmd_param::rxInit();
    VhEntityCmd_res::rxInit();
    host_ = new HostDrawing;
    // The new object already carries one reference, which attaching takes over without adding
    // another. The smart pointer is thus the owner, and the raw pointer beside it is valid only
    // until the release in the teardown.
    db_ = OdDbDatabasePtr(static_cast<OdDbDatabase*>(host_), kOdRxObjAttach);
    db_->setAppServices(&VhCadEngine::instance());
    db_->initialize(OdDb::kMetric);
    typeAnswers(OdString());
  }
  void TearDown() override {
    ctx_.release();
    // The managers are emptied while the drawing is still alive, because the release that follows
    // may delete it together with the map.
    host_->managers.clear();
    db_.release();
    VhEntityCmd_res::rxUninit();
    VhLevelCmd_param::rxUninit();
    VhLevelObj::rxUninit();
    odUninitialize();
  }
  // A fresh context whose input answers with the text's words.
  void typeAnswers(const OdString& answers) {
    io_ = ExStringIO::create(answers);
    ctx_ = StubCommandContext::createObject(io_.get(), db_.get());
  }

  HostDrawing* host_ = nullptr;
  OdDbDatabasePtr db_;
  OdSmartPtr<ExStringIO> io_;
  StubCommandContextPtr ctx_;
};
