/*
 * Builds obstructions and a walled room on a test storey and reads back the links the level model
 * computes between them. Each add method creates an object, appends it to model space and
 * registers it with a level manager, since the links are asked of the manager and not of the
 * database. boxWithRoom needs its steps in order: walls, pass, room, then the link update.
 */
#pragma once
// A storey of the level model with simple and advanced obstructions on it, and a walled box with
// its room.

#include <set>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_simple_obstruction_obj.h"
#include "elements_test_support.h"
#include "level_model_fixture.h"
#include "rooms/vh_room_obj.h"

struct Rect {
  double x0, y0, x1, y1;
};

class ObstructionModel : public LevelModel {
protected:
  void SetUp() override {
    LevelModel::SetUp();
    VhSimpleObstructionObj::rxInit();
    VhAdvancedObstructionObj::rxInit();
  }
  void TearDown() override {
    // The reverse of SetUp: the level model goes first, while the obstruction classes are still
    // registered.
    LevelModel::TearDown();
    VhAdvancedObstructionObj::rxUninit();
    VhSimpleObstructionObj::rxUninit();
  }
  OdDbObjectId addSimple(const Rect& r, double height = 1.0, bool bounded = false, const OdDbObjectId& on = {}) {
    OdArray<OdGePoint2d> outline;
    for (const OdGePoint2d& p : {OdGePoint2d(r.x0, r.y0), OdGePoint2d(r.x1, r.y0), OdGePoint2d(r.x1, r.y1),
                                 OdGePoint2d(r.x0, r.y1)})
      outline.push_back(p);
    ObstructionBaseParams params{bounded, height};
    // A null id means the fixture's own level. The obstruction is registered with the manager of
    // the storey it stands on, which need not be `manager`.
    const OdDbObjectId storey = on.isNull() ? level : on;
    const OdDbObjectId id = appendToModelSpace(d.db, createSimpleObstruction(&params, outline, storey, {}));
    levels.manager(storey)->addObstruction(id);
    return id;
  }
  OdDbObjectId addAdvanced(const OdGePoint2d& a, const OdGePoint2d& b, double width, int structure = 0,
                           double height = 1.0) {
    AdvancedObstructionParams params;
    params.constrainsHeight = false;
    params.height = height;
    params.width = width;
    params.structureNumber = structure;
    const OdDbObjectId id = appendToModelSpace(d.db, createAdvancedObstruction(&params, a, b, level, {}, {}));
    manager->addObstruction(id);
    return id;
  }
  std::set<OdDbObjectId> links(const OdDbObjectId& id) const {
    // Returned as a set, so tests compare links whatever their order.
    const OdDbObjectIdArray ids = manager->getObstructionLinks(id);
    return {ids.begin(), ids.end()};
  }
  static VhRoomObjPtr room(const OdDbObjectId& id) { return VhRoomObj::cast(id.openObject().get()); }
  static VhObstructionObjPtr obstruction(const OdDbObjectId& id) {
    return VhObstructionObj::cast(id.openObject().get());
  }
  // The box of 10 x 8 walls 0.3 wide round the offset, its room and the links computed.
  OdDbObjectId boxWithRoom(double offset, bool conditioned = true) {
    // The offset shifts both x and y, and the room point (5, 4) is the middle of the box.
    addRectangle({offset, offset}, {offset + 10, offset + 8});
    pass();
    const OdDbObjectId id = addRoom({offset + 5, offset + 4}, conditioned);
    manager->updateAllObstructionLinks(OdGeContext::gTol);
    return id;
  }
};
