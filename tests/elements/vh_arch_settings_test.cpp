// The architecture settings object: its colour schemes, the colours it gives new structures, and
// its filings of every version the drawings hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/rx/OdInitialize.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "vhcad/vh_building.h"

namespace {

// Gives each test an initialised library, the registered settings class and a fresh database, and
// turns settings into filed bytes and back. filing() builds a stream of a chosen version by hand,
// written() lets the object file itself, and read() feeds either kind of bytes to an object.
// Objects made in a test body go out of scope before TearDown runs.
class ArchSettings : public ::testing::Test {
protected:
  void SetUp() override {
    // The library has to be up before the class registers with it, and createObject in the tests
    // needs that registration.
    odInitialize(&VhCadEngine::instance());
    VhArchSettings::rxInit();
    db = VhCadEngine::instance().createDatabase(true);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the database goes while the library is up and the class still
    // registered.
    db.release();
    VhArchSettings::rxUninit();
    odUninitialize();
  }

  // A filing of the given version: the base object's fields, then what the body writes.
  std::vector<OdUInt8> filing(OdInt16 version, const std::function<void(OdDbMemoryFiler&)>& body) {
    VhArchSettingsPtr any = VhArchSettings::createObject();
    OdDbMemoryFiler filer(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    // The qualified call skips the settings' own override, so just the base fields are written and
    // the version that follows can be chosen freely.
    any->OdDbObject::dwgOutFields(&filer);
    filer.wrInt16(version);
    body(filer);
    return filer.takeBuffer();
  }
  OdResult read(VhArchSettings& target, const std::vector<OdUInt8>& bytes) {
    OdDbMemoryFiler filer(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    filer.attach(bytes);
    // A refused version comes back as a result code, but a stream that ends too early throws
    // OdError.
    return target.dwgInFields(&filer);
  }
  std::vector<OdUInt8> written(const VhArchSettings& settings) {
    OdDbMemoryFiler filer(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    settings.dwgOutFields(&filer);
    return filer.takeBuffer();
  }

  OdDbDatabasePtr db;
};

vhThermStructureData record(int number, int kind, bool secondFlag = false) {
  // Zeroed first, so a colour a test finds afterwards was set by assignStructureColors.
  vhThermStructureData r{};
  r.number = number;
  r.kind = static_cast<uint8_t>(kind);
  r.secondColorFlag = secondFlag ? 1 : 0;
  return r;
}

// Items 2 to 5 of a filing: step count, bounds, no view modes, one structure colour.
void writeScaleAndColours(OdDbMemoryFiler& f) {
  f.wrInt16(20);
  f.wrDouble(0.5);
  f.wrDouble(2.0);
  f.wrInt16(0);
  f.wrInt16(1);
  f.wrString(OdString(u"StrWall_3"));
  f.wrInt32(static_cast<OdInt32>(0xC8112233u));
}

}  // namespace

TEST_F(ArchSettings, NewObjectHasItsDefaults) {
  VhArchSettingsPtr s = VhArchSettings::createObject();
  EXPECT_EQ(s->getViewMode(db->activeViewportId()), 1);
  OdUInt32 colour = 0;
  EXPECT_TRUE(s->findAcColor(2, colour));
  EXPECT_EQ(colour, 0xC8FF0000u);
  EXPECT_FALSE(s->findAcColor(7, colour));
  EXPECT_EQ(s->colorSchemeIndex(), 1);
  EXPECT_EQ(s->roofSlopeWidthMethod(), 1);
  EXPECT_EQ(s->thermalStepCount(), 32);
  EXPECT_EQ(s->thermalLowerBound(), 0.25f);
  EXPECT_EQ(s->acDefJoints().code2, 1);
}

TEST_F(ArchSettings, WallsTakeTheSelectedSchemeAndBothSchemesAdvance) {
  VhArchSettingsPtr s = VhArchSettings::createObject();
  // Columns are color, scheme0Color and scheme1Color. A new object has scheme 1 selected, so the
  // first column equals the third.
  const OdUInt32 expected[][3] = {{0xC89FA696, 0xC8FF0000, 0xC89FA696},
                                  {0xC890D4FF, 0xC802696A, 0xC890D4FF},
                                  {0xC88EC7A3, 0xC8FF00FF, 0xC88EC7A3},
                                  {0xC8496B80, 0xC840FF00, 0xC8496B80}};
  for (int n = 1; n <= 4; ++n) {
    vhThermStructureData r = record(n, kVhStrWall);
    s->assignStructureColors(r);
    EXPECT_EQ(r.color, expected[n - 1][0]) << n;
    EXPECT_EQ(r.scheme0Color, expected[n - 1][1]) << n;
    EXPECT_EQ(r.scheme1Color, expected[n - 1][2]) << n;
    EXPECT_EQ(static_cast<OdUInt32>(r.secondColor), VhArchSettings::kOpaqueSecondColor);
  }
  EXPECT_EQ(s->schemeCursor(0), 4);
}

TEST_F(ArchSettings, AShortListCyclesAndAStoredColourStays) {
  VhArchSettingsPtr s = VhArchSettings::createObject();
  s->setColorSchemeIndex(0);
  OdUInt32 doors[3];
  for (int n = 0; n < 3; ++n) {
    vhThermStructureData r = record(n + 1, kVhStrDoor);
    s->assignStructureColors(r);
    doors[n] = r.color;
  }
  // With scheme 0 the door list comes round after two colours: entry 0, entry 1, then entry 0
  // again for the third door.
  EXPECT_EQ(doors[0], 0xC823619Bu);
  EXPECT_EQ(doors[1], 0xC885D6FCu);
  EXPECT_EQ(doors[2], 0xC823619Bu);

  // A structure with a stored colour keeps it; the scheme lists still move on.
  s->setStructureColor(makeStructureKey(9, kVhStrWall), 0xC8ABCDEF);
  vhThermStructureData stored = record(9, kVhStrWall);
  s->assignStructureColors(stored);
  EXPECT_EQ(stored.color, 0xC8ABCDEFu);
  EXPECT_EQ(stored.scheme0Color, 0xC8FF0000u);
  // Two counters are at work here. Wall 9 took the first scheme 0 entry, so wall 10 gets the
  // second as scheme0Color, but its color comes from the filed cursor, which wall 9 left at the
  // start.
  vhThermStructureData next = record(10, kVhStrWall);
  s->assignStructureColors(next);
  EXPECT_EQ(next.scheme0Color, 0xC802696Au);
  EXPECT_EQ(next.color, 0xC8FF0000u);  // the filed cursor moved only for the new structure
}

TEST_F(ArchSettings, SecondColoursAndTheInvalidNumber) {
  VhArchSettingsPtr s = VhArchSettings::createObject();
  // For kVhStrTransparent the flag chooses between two second colours; a roof with the flag set
  // still gets the value a wall gets without it.
  struct Case {
    int number, kind;
    bool flag;
    OdUInt32 second;
  } cases[] = {{-1, kVhStrWall, false, 0xC8C0C0C0}, {2, kVhStrTransparent, false, 0xC80000FF},
               {3, kVhStrTransparent, true, 0xC8808080}, {4, kVhStrRoof, true, 0xC8C0C0C0}};
  for (const Case& c : cases) {
    vhThermStructureData r = record(c.number, c.kind, c.flag);
    s->assignStructureColors(r);
    EXPECT_EQ(static_cast<OdUInt32>(r.secondColor), c.second) << c.number;
  }
  vhThermStructureData invalid = record(-1, kVhStrWall);
  s->assignStructureColors(invalid);
  // The number -1 gives one fixed colour in all three fields instead of an entry from the lists.
  EXPECT_EQ(invalid.color, 0xFF0000FFu);
  EXPECT_EQ(invalid.scheme0Color, 0xFF0000FFu);
  EXPECT_EQ(invalid.scheme1Color, 0xFF0000FFu);
  // A second colour stored for this kind, number and flag replaces the 0xC80000FF that the same
  // record got in the loop.
  s->setStructureColorByCode(kVhStrTransparent, 2, false, 0xC8010203);
  vhThermStructureData again = record(2, kVhStrTransparent);
  s->assignStructureColors(again);
  EXPECT_EQ(static_cast<OdUInt32>(again.secondColor), 0xC8010203u);
}

TEST_F(ArchSettings, RefusesIndicesAndModesItCannotKeep) {
  VhArchSettingsPtr s = VhArchSettings::createObject();
  // Valid scheme indices are 0 and 1; a refused call leaves the old one selected.
  EXPECT_THROW(s->setColorSchemeIndex(2), OdError);
  EXPECT_THROW(s->setColorSchemeIndex(-1), OdError);
  EXPECT_EQ(s->colorSchemeIndex(), 1);
  const OdDbObjectId vp = db->activeViewportId();
  EXPECT_THROW(s->setViewMode(vp, 256), OdError);
  EXPECT_THROW(s->setViewMode(vp, -1), OdError);
  // The refused modes left no entry behind, and 255 is the highest mode accepted.
  EXPECT_EQ(s->numViewModes(), 0u);
  s->setViewMode(vp, 255);
  EXPECT_EQ(s->getViewMode(vp), 255);
}

TEST_F(ArchSettings, VersionTwoFilingKeepsTheLaterDefaults) {
  const std::vector<OdUInt8> bytes = filing(2, [](OdDbMemoryFiler& f) {
    writeScaleAndColours(f);
    // Each byte is one list cursor with a different value, so a cursor read into the wrong list
    // shows up. The filing ends here, and the reader must not ask for more.
    for (int i = 0; i < 7; ++i) f.wrUInt8(static_cast<OdUInt8>(i + 1));
  });
  VhArchSettingsPtr s = VhArchSettings::createObject();
  ASSERT_EQ(read(*s, bytes), eOk);
  EXPECT_EQ(s->thermalStepCount(), 20);
  EXPECT_EQ(s->thermalUpperBound(), 2.0f);
  OdUInt32 colour = 0;
  EXPECT_TRUE(s->findStructureColor(u"StrWall_3", colour));
  EXPECT_EQ(colour, 0xC8112233u);
  EXPECT_EQ(s->schemeCursor(0), 1);  // lists 0, 3, 5, 6, 7, 4, 2 in that order
  EXPECT_EQ(s->schemeCursor(3), 2);
  EXPECT_EQ(s->schemeCursor(2), 7);
  EXPECT_EQ(s->roofSlopeWidthMethod(), 1);
  EXPECT_TRUE(s->findAcColor(3, colour));
  EXPECT_EQ(colour, 0xC87D7D00u);
  EXPECT_FALSE(s->intervOwnColors());
  EXPECT_FALSE(s->findSecondColor(u"StrWall_3N_", colour));
  // A filing older than the scheme index means scheme 0, not the 1 of a new object.
  EXPECT_EQ(s->colorSchemeIndex(), 0);
  EXPECT_EQ(s->layerColorVariant(), 0);
}

TEST_F(ArchSettings, VersionSevenFilingReadsUpToItsSecondColours) {
  const std::vector<OdUInt8> bytes = filing(7, [](OdDbMemoryFiler& f) {
    writeScaleAndColours(f);
    for (int i = 0; i < 7; ++i) f.wrUInt8(0);
    f.wrUInt8(0);  // width method
    f.wrInt16(2);  // two AC colours: a known code and code 7
    f.wrInt32(2);
    f.wrInt32(static_cast<OdInt32>(0xC8000001u));
    // Code 7 is dropped, but its colour must still be consumed, or the fields after it would be
    // read from the wrong place.
    f.wrInt32(7);
    f.wrInt32(static_cast<OdInt32>(0xC8000007u));
    // The default joints follow: two codes, two values and their flag.
    f.wrInt32(3);
    f.wrInt32(4);
    f.wrDouble(0.1);
    f.wrDouble(0.2);
    f.wrBool(true);
    f.wrUInt8(5);  // cursor 8
    f.wrUInt8(6);  // cursor 1
    f.wrBool(true);
    f.wrInt16(1);
    f.wrString(OdString(u"StrWall_3E_"));
    f.wrInt32(static_cast<OdInt32>(0xC8445566u));
  });
  VhArchSettingsPtr s = VhArchSettings::createObject();
  ASSERT_EQ(read(*s, bytes), eOk);
  EXPECT_EQ(s->roofSlopeWidthMethod(), 0);
  OdUInt32 colour = 0;
  EXPECT_TRUE(s->findAcColor(2, colour));
  EXPECT_EQ(colour, 0xC8000001u);
  EXPECT_FALSE(s->findAcColor(7, colour));
  EXPECT_EQ(s->acDefJoints().code1, 3);
  EXPECT_EQ(s->acDefJoints().value2, 0.2);
  EXPECT_TRUE(s->acDefJoints().flag);
  EXPECT_EQ(s->schemeCursor(8), 5);
  EXPECT_EQ(s->schemeCursor(1), 6);
  EXPECT_TRUE(s->intervOwnColors());
  EXPECT_TRUE(s->findSecondColor(u"StrWall_3E_", colour));
  EXPECT_EQ(s->colorSchemeIndex(), 0);
}

TEST_F(ArchSettings, VersionEightRoundTripsAndItsSchemeIndexIsChecked) {
  VhArchSettingsPtr s = VhArchSettings::createObject();
  s->setViewMode(db->activeViewportId(), 3);
  s->setThermalStepCount(12);
  s->setLayerColorVariant(1);
  s->setAcColor(7, 0xC8070707);
  vhThermStructureData r = record(5, kVhStrFloor);
  s->assignStructureColors(r);
  // Stores the assigned colour under the structure's key, so the filing holds an entry to look up
  // afterwards.
  s->setStructureColor(makeStructureKey(5, kVhStrFloor), r.color);
  std::vector<OdUInt8> bytes = written(*s);

  VhArchSettingsPtr back = VhArchSettings::createObject();
  ASSERT_EQ(read(*back, bytes), eOk);
  EXPECT_EQ(back->getViewMode(db->activeViewportId()), 3);
  EXPECT_EQ(back->thermalStepCount(), 12);
  EXPECT_EQ(back->layerColorVariant(), 1);
  EXPECT_EQ(back->colorSchemeIndex(), 1);
  EXPECT_EQ(back->schemeCursor(5), 1);
  OdUInt32 colour = 0;
  EXPECT_FALSE(back->findAcColor(7, colour));  // filed, but not one of the five classes
  EXPECT_TRUE(back->findStructureColor(makeStructureKey(5, kVhStrFloor).view(), colour));
  EXPECT_EQ(colour, r.color);

  // A filed scheme index that names no scheme reads as 0 (it is the second-last byte).
  bytes[bytes.size() - 2] = 5;
  // Reads over an object that already holds the first filing. Index 5, if kept, would pick a
  // scheme that does not exist in the assignment below.
  ASSERT_EQ(read(*back, bytes), eOk);
  EXPECT_EQ(back->colorSchemeIndex(), 0);
  vhThermStructureData next = record(6, kVhStrFloor);
  EXPECT_NO_THROW(back->assignStructureColors(next));
}

TEST_F(ArchSettings, VersionNineIsRefusedAndADamagedFilingChangesNothing) {
  VhArchSettingsPtr s = VhArchSettings::createObject();
  s->setThermalStepCount(7);
  std::vector<OdUInt8> bytes = written(*s);
  VhArchSettingsPtr target = VhArchSettings::createObject();
  // The body carries a step count of 20, so the 32 found below shows that the version is refused
  // before anything is taken over.
  std::vector<OdUInt8> newer = filing(9, writeScaleAndColours);
  EXPECT_EQ(read(*target, newer), eMakeMeProxy);
  EXPECT_EQ(target->thermalStepCount(), 32);
  // The step count 7 lies near the front and is read before the cut end is reached. That the
  // target still has 32 means values are stored once the whole filing has been read.
  bytes.resize(bytes.size() - 3);
  EXPECT_THROW(read(*target, bytes), OdError);
  EXPECT_EQ(target->thermalStepCount(), 32);
}
