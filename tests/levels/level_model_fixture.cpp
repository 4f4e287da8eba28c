/*
 * Builds a drawing with one level and fills it with walls and rooms for tests. Walls and rooms are
 * appended to model space first, since the level's manager lists them by the id this yields.
 * Adding walls does not rebuild the wall network or graph here; pass() does that afterwards.
 */
#include "level_model_fixture.h"

#include "elements_test_support.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

void LevelModel::SetUp() {
  VhRoomObj::rxInit();
  VhRoomGroupObj::rxInit();
  VhZoneObj::rxInit();
  installLevelModelServices();
  d.db->levels = &levels;
  level = addLevel(0.0);
  // Made on this first request and owned by the map in levels, so clearing that map leaves the
  // pointer dangling until it is fetched again.
  manager = levels.manager(level);
}

void LevelModel::TearDown() {
  levels.managers.clear();
  d.db->levels = nullptr;
  d.db->host = nullptr;
  d.db.release();  // its rooms and zones go before their classes do
  // Classes are unregistered in the reverse order of SetUp.
  VhZoneObj::rxUninit();
  VhRoomGroupObj::rxUninit();
  VhRoomObj::rxUninit();
}

OdDbObjectId LevelModel::addLevel(double elevation) {
  OdSmartPtr<VhLevelObj> l = VhLevelObj::createObject();
  l->setElevation(elevation);
  l->setHeight(3.0);
  l->setSlabThickness(0.3);
  return appendToModelSpace(d.db, l);
}

OdDbObjectId LevelModel::addWallOn(const OdDbObjectId& on, const OdGePoint2d& a, const OdGePoint2d& b, double width) {
  vhWallData r{};
  r.locationLine = 1;
  r.width = width;
  r.height = 3.0;
  r.structure = 1;
  r.startHeight = 1.0;
  r.endHeight = 1.0;
  r.thickness2 = 0.3;
  VhWallObjPtr w = createWall(&r, a, b, on, d.db);
  const OdDbObjectId id = appendToModelSpace(d.db, w);
  levels.manager(on)->findOrAddWallEntry(id);
  return id;
}

OdDbObjectId LevelModel::addWall(const OdGePoint2d& a, const OdGePoint2d& b, double width) {
  return addWallOn(level, a, b, width);
}

void LevelModel::addRectangle(const OdGePoint2d& lo, const OdGePoint2d& hi) {
  const OdGePoint2d c[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  // The modulo closes the loop: for i = 3 the wall runs from c[3] back to c[0].
  for (int i = 0; i < 4; ++i) addWall(c[i], c[(i + 1) % 4]);
}

// Rebuilds the first level only; walls put on another level need their own manager's rebuild.
void LevelModel::pass() {
  manager->rebuildWallNetwork(false, false);
  manager->rebuildWallGraph(true, false, false);
}

std::vector<OdDbObjectId> LevelModel::newModelWith(const std::vector<std::pair<OdGePoint2d, OdGePoint2d>>& walls) {
  newModel();
  std::vector<OdDbObjectId> ids;
  for (const auto& [a, b] : walls) ids.push_back(addWall(a, b));
  pass();
  return ids;
}

OdDbObjectId LevelModel::addRoom(const OdGePoint2d& p, bool conditioned) {
  RoomParams params{};
  params.conditioned = conditioned ? 1 : 0;
  params.autoHeight = 1;
  params.height = 2.7;
  VhRoomObjPtr room = createRoomObj(&params, p, level, OdDbObjectId());
  const OdDbObjectId id = appendToModelSpace(d.db, room);
  manager->addRoom(id);
  return id;
}
