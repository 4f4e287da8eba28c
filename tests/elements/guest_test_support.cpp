/*
 * Sets up the one-storey drawing the guest tests run on. Set-up ties the network to the database
 * and makes a new level current; the helpers then append walls and guests to model space or put
 * structures in the host's catalogue. Walls stand on that level, so set-up has to come first, and
 * the network answers a guest for its wall only through the pair that add records.
 */
#include "guest_test_support.h"

#include "elements/vh_level_obj.h"
#include "structures/vh_arch_settings.h"

void GuestTest::SetUp() {
  d.db->levels = &network;
  OdSmartPtr<VhLevelObj> level = VhLevelObj::createObject();
  level->setShowingMode(VhLevelObj::kCurrent);
  levelId = appendToModelSpace(d.db, level);
  d.host.currentLevel = levelId;
}

// The database points at a member of the fixture, so the link is cut before that member is
// destroyed.
void GuestTest::TearDown() { d.db->levels = nullptr; }

OdDbObjectId GuestTest::addWall(const OdGePoint2d& a, const OdGePoint2d& b, double width, bool sideLeft) {
  vhWallData r{};
  r.locationLine = 1;
  r.width = width;
  r.structure = 1;
  VhWallObjPtr wall = createWall(&r, a, b, levelId, d.db);
  const OdGeVector2d dir = (b - a).normal();
  // A quarter turn of the direction: (1, 0) gives (0, 1).
  const OdGeVector2d left(-dir.y, dir.x);
  if (sideLeft) wall->setSidePoint(a + left);
  return appendToModelSpace(d.db, wall);
}

OdDbObjectId GuestTest::add(VhGuestObj* guest) {
  const OdDbObjectId host = guest->hostId();
  const OdDbObjectId id = appendToModelSpace(d.db, guest);
  network.guests.emplace_back(host, id);
  return id;
}

VhStrTrasp& GuestTest::window(int number, double referenceWidth, int kind) {
  auto s = std::make_unique<VhStrTrasp>(number, number, OdString(u"window"), 0x00A0C0E0, 1, kind, 1.1);
  s->referenceWidth = referenceWidth;
  return d.host.add(std::move(s));
}

VhStrOpaque& GuestTest::opaque(int number, int kind, double thickness) {
  auto s = std::make_unique<VhStrOpaque>(number, number, OdString(u"opaque"), 0x00406080, 1, kind, 0.5);
  s->declaredThickness = thickness;
  return d.host.add(std::move(s));
}

VhThermStructure& GuestTest::plain(int number, int kind, int type, int colour) {
  return d.host.add(plainStructure(number, kind, type, colour));
}

void GuestTest::setViewMode(int mode) {
  OdSmartPtr<VhArchSettings> settings = VhArchSettings::cast(d.host.archSettings.openObject(OdDb::kForWrite).get());
  settings->setViewMode(d.db->getModelSpaceId(), mode);
}
