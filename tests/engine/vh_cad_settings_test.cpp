// The CAD settings object: its filing, its colours per viewport and its place in the drawing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/cad_settings_placement.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_cad_settings.h"
#include "engine_test_support.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/rx/OdInitialize.h"

namespace {

// A platform with the settings class, without the rest of the engine's start-up.
class CadSettings : public ::testing::Test {
protected:
  // The order matters: VhCadEngine's instance serves as the platform's host, and the settings
  // class is registered after it. While the class is unregistered, a stored settings object is
  // read as a proxy.
  void SetUp() override {
    odInitialize(&VhCadEngine::instance());
    VhCadSettings::rxInit();
  }
  void TearDown() override { odUninitialize(); }

  OdDbDatabasePtr newDrawing() { return VhCadEngine::instance().createDatabase(true); }
  // The object stays open for as long as the returned pointer lives, so pointers for writing are
  // kept to a short scope or a temporary.
  static VhCadSettingsPtr open(const OdDbObjectId& id, OdDb::OpenMode mode) {
    return VhCadSettingsPtr(id.openObject(mode));
  }
};

// The base object's fields go out first, so the settings' own fields are found by their distance
// from the end of the buffer, not from its start.
std::vector<OdUInt8> fieldsOf(const VhCadSettings& settings, OdDbDatabase* db) {
  OdDbMemoryFiler filer(OdDb::kFileFiler, db, OdDbMemoryFiler::kIdsAsHandles);
  settings.dwgOutFields(&filer);
  return filer.takeBuffer();
}

}  // namespace

TEST_F(CadSettings, NewObjectFilesItsDefaults) {
  OdDbDatabasePtr db = newDrawing();
  VhCadSettingsPtr settings = VhCadSettings::createObject();
  const std::vector<OdUInt8> bytes = fieldsOf(*settings, db.get());
  // version 1, arrow on, azimuth 0.0, unit 0, snap on, masks -1 -1, aperture 15, tracking off,
  // ortho off, label size 0.1, autosave on, interval 10, no viewports
  const std::vector<OdUInt8> tail = {
      0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0x0F, 0x00, 0x00, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F,
      0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00};
  // Checked before the subtraction below, which would otherwise step in front of the buffer.
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_EQ(std::vector<OdUInt8>(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);
}

// A version above the known one makes dwgInFields return eMakeMeProxy and leaves the object at its
// defaults. The test patches a valid buffer instead of writing one by hand.
TEST_F(CadSettings, NewerFilingVersionFailsAndKeepsDefaults) {
  OdDbDatabasePtr db = newDrawing();
  VhCadSettingsPtr source = VhCadSettings::createObject();
  std::vector<OdUInt8> bytes = fieldsOf(*source, db.get());
  // The version is the first field after the base object's: find it from the end.
  const std::size_t versionAt = bytes.size() - 39;
  // 39 is the length of the tail in the defaults test and holds because this object has no
  // viewport entries. The version takes two bytes, low byte first, so the arrow flag lies two
  // bytes further on.
  ASSERT_EQ(bytes[versionAt], 1);
  bytes[versionAt] = 2;
  bytes[versionAt + 2] = 0;  // arrow off, so that reading it would show
  VhCadSettingsPtr target = VhCadSettings::createObject();
  OdDbMemoryFiler filer(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
  filer.attach(bytes);
  EXPECT_EQ(target->dwgInFields(&filer), eMakeMeProxy);
  EXPECT_TRUE(target->isNorthArrowVisible());
  EXPECT_EQ(target->autoSaveInterval(), 10);
}

TEST_F(CadSettings, ColoursPerViewport) {
  OdDbDatabasePtr db = newDrawing();
  VhCadSettingsPtr s = VhCadSettings::createObject();
  const OdDbObjectId vp = db->activeViewportId();
  EXPECT_TRUE(s->isDarkBackground(vp));  // no entry: the dark default
  // Setting one colour makes the viewport's entry; the two colours not set take the dark defaults.
  s->setGridMinorColor(vp, 0xFF101010);
  EXPECT_EQ(s->viewSettings(vp).backgroundColor, 0xFF3A3A3Au);
  EXPECT_EQ(s->viewSettings(vp).gridMajorColor, 0xFF4E4E4Eu);
  EXPECT_EQ(s->viewSettings(vp).gridMinorColor, 0xFF101010u);
  s->setBackgroundColor(vp, 0xFF808080);
  EXPECT_TRUE(s->isDarkBackground(vp));  // 3 x 128 = 384
  // 0x81 is 129, so the channels add up to 129 + 128 + 128 = 385, one past the largest sum that
  // counts as dark.
  s->setBackgroundColor(vp, 0xFF818080);
  EXPECT_FALSE(s->isDarkBackground(vp));
  s->setBackgroundColor(vp, 0xFFFFFFFF);
  EXPECT_FALSE(s->isDarkBackground(vp));
}

TEST_F(CadSettings, RoundTripsThroughTheDrawingFile) {
  OdDbDatabasePtr db = newDrawing();
  const OdDbObjectId id = ensureCadSettings(db.get());
  const OdDbObjectId vp = db->activeViewportId();
  {
    // The values all differ from the defaults, so a setting lost on the way shows. The inner scope
    // closes the object before the drawing is written.
    VhCadSettingsPtr s = open(id, OdDb::kForWrite);
    s->setNorthArrowVisible(false);
    s->setNorthAzimuth(0.75);
    s->setOSnapOn(false);
    s->setOSnapModes(0x15);
    s->setOSnapModes2(0x2A);
    s->setSnapAperture(7);
    s->setOTrackOn(true);
    s->setOrthoOn(true);
    s->setDimensionUnit(3);
    s->setLabelTextSize(0.25);
    s->setAutoSaveOn(false);
    s->setAutoSaveInterval(120);
    s->setBackgroundColor(vp, 0xFFFFFFFF);
    s->setGridMajorColor(vp, 0xFF010203);
    s->setGridMinorColor(db->getLayerZeroId(), 0xFF040506);  // any id stands for a viewport
  }
  const std::vector<OdUInt8> file = db->writeToMemory();

  OdDbDatabasePtr back = VhCadEngine::instance().createDatabase(false);
  back->readFromMemory(file.data(), file.size());
  // Ids belong to one drawing, so the settings, the viewport and layer zero are all looked up
  // afresh in the drawing that was read.
  const OdDbObjectId backId = findCadSettings(back.get());
  ASSERT_FALSE(backId.isNull());
  VhCadSettingsPtr s = open(backId, OdDb::kForRead);
  EXPECT_FALSE(s->isNorthArrowVisible());
  EXPECT_EQ(s->northAzimuth(), 0.75);
  EXPECT_FALSE(s->isOSnapOn());
  EXPECT_EQ(s->oSnapModes(), 0x15);
  EXPECT_EQ(s->oSnapModes2(), 0x2A);
  EXPECT_EQ(s->snapAperture(), 7);
  EXPECT_TRUE(s->isOTrackOn());
  EXPECT_TRUE(s->isOrthoOn());
  EXPECT_EQ(s->dimensionUnit(), 3);
  EXPECT_EQ(s->labelTextSize(), 0.25);
  EXPECT_FALSE(s->isAutoSaveOn());
  EXPECT_EQ(s->autoSaveInterval(), 120);
  ASSERT_EQ(s->numViewSettings(), 2u);
  const VhCadViewSettings colours = s->viewSettings(back->activeViewportId());
  EXPECT_EQ(colours.backgroundColor, 0xFFFFFFFFu);
  EXPECT_EQ(colours.gridMajorColor, 0xFF010203u);
  // Not set for this viewport, so the default comes back; the minor colour set above belongs to
  // the entry under layer zero.
  EXPECT_EQ(colours.gridMinorColor, 0xFF444444u);
  EXPECT_EQ(s->viewSettings(back->getLayerZeroId()).gridMinorColor, 0xFF040506u);
}

// findCadSettings gives a null id when there is nothing to find, while ensureCadSettings makes the
// object and enters it in the engine's dictionary, itself an entry of the named objects
// dictionary.
TEST_F(CadSettings, DrawingWithoutSettingsGetsTheDefaults) {
  OdDbDatabasePtr db = newDrawing();
  EXPECT_TRUE(findCadSettings(db.get()).isNull());
  const OdDbObjectId id = ensureCadSettings(db.get());
  EXPECT_EQ(ensureCadSettings(db.get()), id);  // found, not made again
  VhCadSettingsPtr s = open(id, OdDb::kForRead);
  EXPECT_TRUE(s->isAutoSaveOn());
  EXPECT_EQ(s->autoSaveInterval(), 10);
  EXPECT_EQ(s->snapAperture(), 15);
  EXPECT_TRUE(s->isOSnapOn());
  EXPECT_FALSE(s->isOrthoOn());
  OdDbDictionaryPtr named(db->getNamedObjectsDictionaryId().openObject());
  OdDbDictionaryPtr engineDict(named->getAt(OdString(kVhEngineDictionaryName), OdDb::kForRead));
  EXPECT_EQ(engineDict->getAt(OdString(kVhCadSettingsKey)), id);
}

// An erased object does not count as found: a new one is made under an id of its own.
TEST_F(CadSettings, ErasedSettingsAreMadeAgain) {
  OdDbDatabasePtr db = newDrawing();
  const OdDbObjectId first = ensureCadSettings(db.get());
  open(first, OdDb::kForWrite)->erase();
  const OdDbObjectId second = ensureCadSettings(db.get());
  EXPECT_NE(second, first);
  EXPECT_FALSE(second.isErased());
}

// A proxy under the settings key makes ensureCadSettings throw with the host's text for
// strVhCadErrLoadProxyEntity, rather than create a second object in its place.
TEST_F(CadSettings, ProxyUnderTheKeyStopsTheLoad) {
  ScopedTestHost host{{{u"strVhCadErrLoadProxyEntity", u"The drawing holds an unknown object."}}};
  OdDbDatabasePtr db = newDrawing();
  ensureCadSettings(db.get());
  const std::vector<OdUInt8> file = db->writeToMemory();
  VhCadSettings::rxUninit();  // the class is missing when the drawing is read
  OdDbDatabasePtr back = VhCadEngine::instance().createDatabase(false);
  back->readFromMemory(file.data(), file.size());
  try {
    ensureCadSettings(back.get());
    FAIL() << "a proxy was taken for the settings";
  } catch (const OdError& e) {
    EXPECT_EQ(e.description(), OdString(u"The drawing holds an unknown object."));
  }
  VhCadSettings::rxInit();
}
