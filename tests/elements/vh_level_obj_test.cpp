// The level entity: its defaults, filing, host records, stacked and shown elevations, its XML.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "elements/vh_level_obj.h"
#include "level_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbMemoryFiler.h"

namespace {

// Clears the whole record, padding included, so a field that later reads nonzero was written by
// the test or by the code under test. The memset relies on vhLevelData being plain data.
std::unique_ptr<vhLevelData> zeroRecord() {
  auto data = std::make_unique<vhLevelData>();
  std::memset(data.get(), 0, sizeof(vhLevelData));
  return data;
}

}  // namespace

using LevelObj = LevelTest;

TEST_F(LevelObj, NewLevelHasTheDefaults) {
  VhLevelObjPtr level = VhLevelObj::createObject();
  EXPECT_TRUE(level->name().isEmpty());
  EXPECT_EQ(level->elevation(), 0.0);
  EXPECT_EQ(level->storeyHeight(), 2.7);
  EXPECT_EQ(level->floorThickness(), 0.4);
  EXPECT_EQ(level->ceilingThickness(), 0.4);
  // The full height is the storey height plus one slab thickness, 2.7 + 0.4 = 3.1. Both
  // thicknesses start at 0.4, so this check cannot tell which one is added.
  EXPECT_DOUBLE_EQ(level->getHeight(), 3.1);
  EXPECT_EQ(level->getCode(), OdString(u"-"));
  EXPECT_EQ(level->getFloorStructureName(), OdString(u"-"));
  EXPECT_EQ(level->getCeilingStructureName(), OdString(u"-"));
  EXPECT_EQ(level->showingMode(), 0);
  EXPECT_EQ(level->opaque(), 1);
  EXPECT_EQ(level->alpha(), 5);
}

TEST_F(LevelObj, RoundTripsThroughTheDrawingFileWithoutItsShowingMode) {
  const OdDbObjectId a = addLevel(0.0);
  const OdDbObjectId b = addLevel(3.1);
  chain({a, b});
  {
    // The scope ends the write access to b before the drawing is written below.
    VhLevelObjPtr level = open(b, OdDb::kForWrite);
    level->setName(OdString(u"First floor"));
    level->setFloorStructure(7);
    // Comes back further down as junctionBridge(2), so both calls reach the same stored value.
    level->setStructureCode(42);
    level->setCode(OdString(u"L1"));
    level->setShowingMode(VhLevelObj::kShownBelowCurrent);
    level->setBaseOffset(0.5);
  }
  std::vector<OdUInt8> file;
  OdDbDatabasePtr back = VhCadEngine::instance().createDatabase(false);
  try {
    file = db_->writeToMemory();
    back->readFromMemory(file.data(), file.size());
  } catch (const OdError& e) {
    FAIL() << e.code() << " " << OdString(e.description()).toUtf8();
  }
  // An object id belongs to one database, so b is found again by its handle, which the file keeps.
  // The previous level is compared by handle for the same reason.
  VhLevelObjPtr level = open(back->getOdDbObjectId(b.getHandle()));
  EXPECT_EQ(level->name(), OdString(u"First floor"));
  EXPECT_EQ(level->elevation(), 3.1);
  EXPECT_EQ(level->floorStructure(), 7);
  EXPECT_EQ(level->junctionBridge(2), 42);
  EXPECT_EQ(level->getCode(), OdString(u"L1"));
  EXPECT_EQ(level->prevLevelId().getHandle(), a.getHandle());
  EXPECT_TRUE(level->nextLevelId().isNull());
  EXPECT_EQ(level->showingMode(), 0);  // filed, never read back
  EXPECT_EQ(level->baseOffset(), 0.0);  // lives in memory only
}

TEST_F(LevelObj, AnUndoKeepsTheShowingMode) {
  // Which storey is shown is the views' state, not the level's data: undoing an edit of the
  // level's values must not hide the current storey.
  const OdDbObjectId a = addLevel(0.0);
  // Set before the undo record starts, so the undo has only the height edit to take back. If
  // restoring the level reset the mode to 0, the last check would fail.
  open(a, OdDb::kForWrite)->setShowingMode(VhLevelObj::kCurrent);
  db_->startUndoRecord();
  open(a, OdDb::kForWrite)->setHeight(4.0);
  db_->undo();
  VhLevelObjPtr level = open(a);
  EXPECT_NE(level->storeyHeight(), 4.0);
  EXPECT_EQ(level->showingMode(), VhLevelObj::kCurrent);
}

TEST_F(LevelObj, ReadsOlderVersionsAndRefusesNewerOnes) {
  VhLevelObjPtr source = VhLevelObj::createObject();
  // Builds a level block by hand under a chosen version number. The qualified call files only the
  // OdDbEntity part, so the level's own current block is not written and the values below follow
  // in its place. Their order must match what dwgInFields reads, since the stream carries no field
  // names.
  const auto filed = [&](OdInt16 version) {
    OdDbMemoryFiler out(OdDb::kFileFiler, db_.get(), OdDbMemoryFiler::kIdsAsHandles);
    source->OdDbEntity::dwgOutFields(&out);
    out.wrInt16(version);
    out.wrString(OdString(u"Old"));
    for (double v : {1.5, 2.5, 0.3, 0.2}) out.wrDouble(v);
    for (int i = 0; i < 6; ++i) out.wrInt32(i + 1);
    out.wrSoftPointerId(OdDbObjectId());
    out.wrSoftPointerId(OdDbObjectId());
    out.wrInt8(1);
    out.wrInt32(11);  // version 2 on: second structures
    out.wrInt32(12);
    return out.takeBuffer();
  };
  VhLevelObjPtr level = VhLevelObj::createObject();
  OdDbMemoryFiler in(OdDb::kFileFiler, db_.get(), OdDbMemoryFiler::kIdsAsHandles);
  const std::vector<OdUInt8> v2 = filed(2);
  in.attach(v2);
  ASSERT_EQ(level->dwgInFields(&in), eOk);
  EXPECT_EQ(level->name(), OdString(u"Old"));
  // The last of the four doubles, 0.2, is the ceiling thickness; below, the last of the six
  // integers, 6, is junctionBridge(3).
  EXPECT_EQ(level->ceilingThickness(), 0.2);
  EXPECT_EQ(level->junctionBridge(3), 6);
  EXPECT_EQ(level->floorStructure2(), 11);
  // What a version 2 block does not hold stays at the default of a new level.
  EXPECT_EQ(level->getCode(), OdString(u"-"));
  EXPECT_EQ(level->ceilingShadowStructure(), 0);
  EXPECT_EQ(level->showingMode(), 0);

  VhLevelObjPtr fresh = VhLevelObj::createObject();
  const std::vector<OdUInt8> v6 = filed(6);
  OdDbMemoryFiler newer(OdDb::kFileFiler, db_.get(), OdDbMemoryFiler::kIdsAsHandles);
  newer.attach(v6);
  // The block has the same body as before and differs only in its number, 6. Its name "Old" must
  // not reach the object, so the version has to be judged before any level value is stored.
  EXPECT_EQ(fresh->dwgInFields(&newer), eMakeMeProxy);
  EXPECT_TRUE(fresh->name().isEmpty());
}

TEST_F(LevelObj, AbsoluteElevationStacksOnTheLevelsBelow) {
  const OdDbObjectId a = addLevel(0.0);
  const OdDbObjectId b = addLevel(17.0);
  const OdDbObjectId c = addLevel(-4.0);
  chain({a, b, c});
  // Only the lowest level's own elevation counts; 17.0 and -4.0 are ignored. Each level below c
  // adds its full height: 0.0 + 3.1 + 3.1 = 6.2.
  EXPECT_NEAR(open(c)->getAbsoluteElevation(), 6.2, 1e-12);
  open(a, OdDb::kForWrite)->setBaseOffset(1.0);
  open(c, OdDb::kForWrite)->setBaseOffset(0.25);
  // The offsets of the lowest level and of c itself are added on top: 6.2 + 1.0 + 0.25 = 7.45.
  EXPECT_NEAR(open(c)->getAbsoluteElevation(), 7.45, 1e-12);
}

TEST_F(LevelObj, AChainThatLoopsIsCutWhereItReturns) {
  const OdDbObjectId a = addLevel(0.0);
  const OdDbObjectId b = addLevel(3.1);
  const OdDbObjectId c = addLevel(6.2);
  chain({a, b, c});
  open(a, OdDb::kForWrite)->setPrevLevel(c);  // a damaged drawing: the lowest names the highest
  // c -> b -> a, and a's previous (c) has been passed: a counts as the lowest.
  EXPECT_NEAR(open(c)->getAbsoluteElevation(), 6.2, 1e-12);
  // The sum starts from b's own elevation, 3.1, and adds the heights of b and c, giving 9.3. The
  // answer depends on where the walk starts, but the walk ends.
  EXPECT_NEAR(open(a)->getAbsoluteElevation(), 3.1 + 3.1 + 3.1, 1e-12);  // a -> c -> b, b lowest
  // A level that names itself as a neighbour is refused, and the check below shows that the
  // earlier link to a survives the refusal.
  EXPECT_THROW(open(b, OdDb::kForWrite)->setPrevLevel(b), OdError);
  EXPECT_THROW(open(b, OdDb::kForWrite)->setNextLevel(b), OdError);
  EXPECT_EQ(open(b)->prevLevelId(), a);
}

TEST_F(LevelObj, ShowingElevationFollowsTheShowingMode) {
  const OdDbObjectId a = addLevel(0.0);
  const OdDbObjectId b = addLevel(3.1);
  chain({a, b});
  struct Case {
    OdDbObjectId level;
    OdInt32 mode;
    double expected;
    bool current;
  };
  const OdDbObjectId lone = addLevel(9.0);
  // Mode 1 gives the level's own elevation and marks it current. Mode 2 takes the next level's
  // elevation less the offset, 3.1 - 0.02, and mode 3 the previous level's, 0.0 - 0.02. Without
  // that neighbour both give 0.0, with no offset taken off. An unknown mode such as 7 is treated
  // like mode 1, so the lone level answers 9.0.
  for (const Case& c : {Case{a, 0, 0.0, false}, Case{b, 1, 3.1, true}, Case{a, 2, 3.1 - 0.02, false},
                        Case{b, 3, 0.0 - 0.02, false}, Case{lone, 2, 0.0, false}, Case{lone, 3, 0.0, false},
                        Case{lone, 7, 9.0, true}}) {
    open(c.level, OdDb::kForWrite)->setShowingMode(c.mode);
    // Starts as the opposite of the expected answer, so the call must write the flag in both cases
    // to pass.
    bool current = !c.current;
    EXPECT_NEAR(open(c.level)->getShowingElevation(0.02, current), c.expected, 1e-12) << c.mode;
    EXPECT_EQ(current, c.current) << c.mode;
  }
}

TEST_F(LevelObj, HostRecordSetsTheValuesAndTheNeighboursShowing) {
  const OdDbObjectId a = addLevel(0.0);
  const OdDbObjectId b = addLevel(3.1);
  const OdDbObjectId c = addLevel(6.2);
  chain({a, b, c});
  auto data = zeroRecord();
  OdString(u"Ground").copyTo(data->name, VH_NAME_UNITS);
  OdString(u"ignored").copyTo(data->code, VH_SHORT_TEXT_UNITS);
  data->elevation = 0.5;
  data->height = 3.0;
  data->ceilingThickness = 0.3;
  data->junctionBridge[1] = 9;
  data->showPrevLevel = 1;
  data->showNextLevel = 1;
  data->prevLevelHandle = 0;  // neighbour handles are not taken
  data->alpha = 77;
  vhEntityData record{};
  record.kind = VH_KIND_LEVEL;
  record.payload = data.get();
  // One call writes three levels: b takes the values, and the two show flags set the modes of its
  // neighbours a and c. The code text is left out, so getCode still answers "-".
  open(b, OdDb::kForWrite)->setFromHostRecord(&record);
  VhLevelObjPtr level = open(b);
  EXPECT_EQ(level->name(), OdString(u"Ground"));
  EXPECT_EQ(level->elevation(), 0.5);
  EXPECT_EQ(level->junctionBridge(1), 9);
  EXPECT_EQ(level->alpha(), 77);
  EXPECT_EQ(level->getCode(), OdString(u"-"));
  EXPECT_EQ(level->prevLevelId(), a);
  EXPECT_EQ(open(a)->showingMode(), VhLevelObj::kShownBelowCurrent);
  EXPECT_EQ(open(c)->showingMode(), VhLevelObj::kShownAboveCurrent);

  record.kind = VH_KIND_WALL;  // another kind changes nothing
  // Changed to a value that would be noticed if the record were applied in spite of its kind.
  data->elevation = 99.0;
  open(b, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(open(b)->elevation(), 0.5);

  // The lowest level has no previous level: byte 753 reaches nothing.
  record.kind = VH_KIND_LEVEL;
  data->showNextLevel = 0;
  // Both flags are applied relative to a, whose only neighbour is b. c is two levels up and keeps
  // the mode it got from the earlier call.
  open(a, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(open(b)->showingMode(), 0);
  EXPECT_EQ(open(c)->showingMode(), VhLevelObj::kShownAboveCurrent);
}

TEST_F(LevelObj, LevelRecordCarriesTheLevelAndItsNeighboursShowing) {
  const OdDbObjectId a = addLevel(0.0);
  const OdDbObjectId b = addLevel(3.1);
  chain({a, b});
  {
    VhLevelObjPtr level = open(b, OdDb::kForWrite);
    level->setName(OdString(std::u16string(300, u'x')));  // longer than its field
    level->setCeilingStructureName(OdString(u"Slab 20"));
  }
  auto lone = zeroRecord();
  // A level outside any chain reports handle 0 and flag 0 on both sides.
  fillLevelDataRecord(lone.get(), addLevel(5.0).safeOpenObject());
  EXPECT_EQ(lone->prevLevelHandle, 0u);
  EXPECT_EQ(lone->nextLevelHandle, 0u);
  EXPECT_EQ(lone->showPrevLevel, 0);
  EXPECT_EQ(lone->showNextLevel, 0);

  // The flag in b's record is derived from the mode of its neighbour, so a is changed here and b
  // is the level that is read.
  open(a, OdDb::kForWrite)->setShowingMode(VhLevelObj::kShownBelowCurrent);
  auto data = zeroRecord();
  fillLevelDataRecord(data.get(), b.safeOpenObject());
  // The 300 characters are cut to VH_NAME_UNITS - 1 and the last unit is the terminator, so the
  // host can read the field as a bounded string.
  EXPECT_EQ(data->name[VH_NAME_UNITS - 2], u'x');
  EXPECT_EQ(data->name[VH_NAME_UNITS - 1], 0);
  EXPECT_EQ(data->elevation, 3.1);
  // The record carries the storey height alone, not the 3.1 that getHeight returns.
  EXPECT_EQ(data->height, 2.7);
  EXPECT_EQ(data->ceilingThickness, 0.4);
  EXPECT_EQ(OdString::fromBounded(data->ceilingStructureName, VH_SHORT_TEXT_UNITS), OdString(u"Slab 20"));
  EXPECT_EQ(data->prevLevelHandle, a.getHandle().value());
  EXPECT_EQ(data->showPrevLevel, 1);
  EXPECT_EQ(data->showNextLevel, 0);
  EXPECT_EQ(data->opaque, 1);
  EXPECT_EQ(data->alpha, 5);
  EXPECT_EQ(data->backgroundVisible, 0);

  auto untouched = zeroRecord();
  fillLevelDataRecord(untouched.get(), db_->getLayerZeroId().safeOpenObject());  // another class
  // A level would have put 2.7 here, so 0.0 shows that an object of another class leaves the
  // record alone.
  EXPECT_EQ(untouched->height, 0.0);
}

TEST_F(LevelObj, XmlFragmentNamesTheNeighboursAndEscapesTheName) {
  const OdDbObjectId a = addLevel(0.0);
  const OdDbObjectId b = addLevel(3.1);
  chain({a, b});
  open(a, OdDb::kForWrite)->setName(OdString(u"A&B <1>"));
  OdString xml;
  open(a)->writeXml(xml);
  OdString expected;
  // The height is the full one with the slab, 3.1, at ten decimals. A neighbour appears as its
  // handle in hexadecimal and then in decimal; a missing one appears as (null) (0).
  expected.format(u"<name>A&amp;B &lt;1&gt;</name><elevation>0.0000000000</elevation>"
                  u"<height>3.1000000000</height><levels prev=\"(null) (0)\" next=\"%s (%llu)\"/>"
                  u"<showingMode>0</showingMode>",
                  b.getHandle().ascii(), static_cast<unsigned long long>(b.getHandle().value()));
  EXPECT_EQ(xml, expected);
}

TEST_F(LevelObj, WithoutItsManagerTheLevelHasNoExtentsAndNoBackground) {
  const OdDbObjectId a = addLevel(0.0);
  OdGeExtents3d extents;
  // The fixture's drawing is enough to ask these questions: the level answers with an error code
  // or false instead of throwing.
  EXPECT_EQ(open(a)->getGeomExtents(extents), eInvalidExtents);
  EXPECT_FALSE(open(a)->isLevelBackgroundVisible());
  EXPECT_FALSE(open(a)->isLevelManagedEntityVisible());
  EXPECT_FALSE(open(a)->isThermalViewport(db_->activeViewportId()));
}
