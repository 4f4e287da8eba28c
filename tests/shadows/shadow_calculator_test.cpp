// The shadow calculator's frame on a drawing of its own with a stand-in document: attaching to
// the drawing, the request's rounding and refusals, the stages' progress as the host sees it
// and a cancel from it, and the settings and landscape objects with their filings and records.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <functional>
#include <list>
#include <limits>
#include <string>
#include <vector>

#include "engine/entity_data.h"
#include "engine/vh_cad_engine.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbLine.h"
#include "od/rx/OdInitialize.h"
#include "shadow_store_fixture.h"
#include "shadows/shadow_dic_data.h"
#include "shadows/shadow_record_stage.h"
#include "shadows/vh_shadow_calculator.h"
#include "shadows/vh_shadow_host.h"
#include "shadows/vh_shadow_landscape.h"
#include "shadows/vh_shadow_settings.h"

using namespace shadow_test;

namespace {

// A document as the calculator sees it: the test's drawing and folder, a progress callback that
// records what it is shown and may cancel or close the document.
class FakeDocument : public VhShadowHost {
public:
  OdDbDatabase* shadowDatabase() const override { return db; }
  OdString shadowFolder() const override { return folder; }
  bool reportShadowProgress(ShadowProgressRecord& record) override {
    const std::u16string text(record.text);
    seen.push_back(std::string(text.begin(), text.end()) + " " + std::to_string(record.position) + "/" +
                   std::to_string(record.maximum));
    if (onProgress) onProgress(record);
    return !closed;
  }
  OdGeVector2d shadowNorthDirection() const override { return OdGeVector2d(0, 1); }
  OdString shadowHostText(const char* key) const override { return OdString(key); }

  OdDbDatabase* db = nullptr;
  OdString folder;
  std::vector<std::string> seen;
  std::function<void(ShadowProgressRecord&)> onProgress;
  bool closed = false;
};

class Calculator : public ::testing::Test {
protected:
  void SetUp() override {
    odInitialize(&VhCadEngine::instance());
    odEntsInitialize();
    VhShadowSettings::rxInit();
    VhShadowLandscape::rxInit();
    db = VhCadEngine::instance().createDatabase(true);
    char pattern[] = "/tmp/vhshadowcalcXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    host.db = db.get();
    host.folder = OdString(dir.string());
  }
  void TearDown() override {
    calculator.reset();
    db.release();
    VhShadowLandscape::rxUninit();
    VhShadowSettings::rxUninit();
    odEntsUninitialize();
    odUninitialize();
    fs::remove_all(dir);
  }
  VhShadowCalculator& attached() {
    calculator = std::make_unique<VhShadowCalculator>(host);
    EXPECT_TRUE(calculator->attachToDatabase());
    return *calculator;
  }
  ShadowAzimuthRange stored() { return calculator->impl().azimuthRange(); }
  // The positions the host is shown, and whether its callback was ever entered twice at once.
  struct ProgressWatch {
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::int32_t> positions;
  };
  // Watches the progress into watch; the host cancels at the position cancelAt (-1: never).
  void watchProgress(ProgressWatch& watch, std::int32_t cancelAt) {
    host.onProgress = [&watch, cancelAt](ShadowProgressRecord& record) {
      if (watch.inside.fetch_add(1) != 0) watch.overlapped = true;
      watch.positions.push_back(record.position);
      if (record.position == cancelAt) record.cancel = 1;
      watch.inside.fetch_sub(1);
    };
  }
  std::string storeSql(const std::string& text) const { return sqlite(dir / VhShadowStore::kFileName, text); }

  OdDbDatabasePtr db;
  fs::path dir;
  FakeDocument host;
  std::unique_ptr<VhShadowCalculator> calculator;
};

}  // namespace

TEST_F(Calculator, AttachingFindsOrMakesTheSettingsAndOpensTheStoreBesideTheDrawing) {
  VhShadowCalculator& c = attached();
  EXPECT_TRUE(fs::exists(dir / "VhShadows.db"));
  vhShadowSettings* s = c.getShadowSettings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->azimuthHalfRange, 90);
  EXPECT_EQ(s->azimuthStep, 1);
  EXPECT_DOUBLE_EQ(s->wallStripWidth, 1.0);
  EXPECT_DOUBLE_EQ(s->guestStripWidth, 0.25);
  std::free(s);
  const OdDbObjectId settings = c.impl().settingsId();
  OdDbDictionaryPtr named = OdDbDictionary::cast(db->getNamedObjectsDictionaryId().openObject().get());
  EXPECT_EQ(named->getAt(OdString(u"VHSHADOWSETTINGS")), settings);
  // Attached again (the drawing reopened): the same object, not a second one.
  EXPECT_TRUE(c.attachToDatabase());
  EXPECT_EQ(c.impl().settingsId(), settings);

  // A drawing never saved has no store, and computing answers false.
  host.folder = OdString();
  VhShadowCalculator unsaved(host);
  EXPECT_FALSE(unsaved.attachToDatabase());
  EXPECT_FALSE(unsaved.computeShadows(nullptr));
  EXPECT_EQ(unsaved.getShadowData(1, 0), nullptr);
  // Nor can one compute before the drawing is attached.
  VhShadowCalculator detached(host);
  EXPECT_FALSE(detached.computeShadows(nullptr));
  EXPECT_EQ(detached.getShadowSettings(), nullptr);
}

TEST_F(Calculator, ARequestIsRoundedToWholeStepsWithinAQuarterTurn) {
  struct Case {
    std::int32_t half, step;
    ShadowAzimuthRange expected;
    bool externalAnnounced;
  };
  const Case cases[] = {
      {100, 15, {-90, 90, 15}, true},
      {50, 15, {-45, 45, 15}, true},
      {90, 7, {-84, 84, 7}, true},
      {10, 15, {0, 0, 15}, false},  // smaller than a step: nothing to scan
  };
  VhShadowCalculator& c = attached();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.half) + "/" + std::to_string(k.step));
    host.seen.clear();
    const vhShadowSettings request{k.half, k.step, 0.5, 0.125};
    ASSERT_TRUE(c.computeShadows(&request));
    const ShadowAzimuthRange r = stored();
    EXPECT_EQ(r.minimum, k.expected.minimum);
    EXPECT_EQ(r.maximum, k.expected.maximum);
    EXPECT_EQ(r.step, k.expected.step);
    EXPECT_EQ(storeSql("SELECT * FROM ShadowSettings;"), std::to_string(k.expected.minimum) + "|" +
                                                             std::to_string(k.expected.maximum) + "|" +
                                                             std::to_string(k.expected.step));
    const bool announced =
        std::find(host.seen.begin(), host.seen.end(), "strShadowComputeBlockageAngleByExternalSource 0/0") !=
        host.seen.end();
    EXPECT_EQ(announced, k.externalAnnounced);
  }
  // A null request computes with what is stored.
  ASSERT_TRUE(c.computeShadows(nullptr));
  EXPECT_EQ(stored().step, 15);
  vhShadowSettings* s = c.getShadowSettings();
  EXPECT_DOUBLE_EQ(s->wallStripWidth, 0.5);
  EXPECT_DOUBLE_EQ(s->guestStripWidth, 0.125);
  std::free(s);
}

TEST_F(Calculator, ARequestItCannotRoundIsRefusedWithNothingChanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const vhShadowSettings refused[] = {
      {45, 0, 1.0, 0.25}, {45, -15, 1.0, 0.25}, {-45, 15, 1.0, 0.25}, {45, 15, nan, 0.25}, {45, 15, 1.0, inf},
  };
  VhShadowCalculator& c = attached();
  const vhShadowSettings first{60, 10, 1.0, 0.25};
  ASSERT_TRUE(c.computeShadows(&first));
  const std::string before = storeSql("SELECT * FROM ShadowSettings;");
  for (const vhShadowSettings& r : refused) {
    host.seen.clear();
    EXPECT_FALSE(c.computeShadows(&r));
    EXPECT_TRUE(host.seen.empty());
    EXPECT_EQ(stored().minimum, -60);
    EXPECT_EQ(stored().step, 10);
  }
  EXPECT_EQ(storeSql("SELECT * FROM ShadowSettings;"), before);
}

TEST_F(Calculator, TheHostSeesEachStageAndCanCancelFromItsCallback) {
  VhShadowCalculator& c = attached();
  const vhShadowSettings first{60, 10, 1.0, 0.25};
  ASSERT_TRUE(c.computeShadows(&first));
  EXPECT_EQ(host.seen, (std::vector<std::string>{
                           "strShadowExtractEntitiesToAnalize -1/-1",
                           "strShadowExtractEntitiesToAnalize 0/0",
                           "strShadowComputeBlockageAngleByExternalSource 0/0",
                           "strShadowComputeBlockageAngleByHorizontalProjections 0/0",
                           "strShadowSaveResults 0/0",
                       }));
  const std::string saved = storeSql("SELECT * FROM ShadowSettings;");

  // Cancelled as the save is announced: false, the stored results as they were, the settings
  // object already holding the new request.
  struct Cancel {
    const char* stage;
    bool closes;  // the host destroys the document instead
  };
  for (const Cancel& k : {Cancel{"strShadowSaveResults", false}, Cancel{"strShadowComputeBlockageAngleByExternalSource", false},
                          Cancel{"strShadowSaveResults", true}}) {
    SCOPED_TRACE(k.stage);
    host.closed = false;
    host.onProgress = [&](ShadowProgressRecord& record) {
      if (std::u16string(record.text) != OdString(k.stage).c_str()) return;
      if (k.closes) host.closed = true;
      else record.cancel = 1;
    };
    const vhShadowSettings next{30, 15, 2.0, 0.5};
    EXPECT_FALSE(c.computeShadows(&next));
    EXPECT_EQ(storeSql("SELECT * FROM ShadowSettings;"), saved);
    EXPECT_EQ(stored().maximum, 30);
  }
  // A cancel asked during extraction is lost when the next stage is announced.
  host.closed = false;
  host.onProgress = [](ShadowProgressRecord& record) {
    if (record.position == -1) record.cancel = 1;
  };
  EXPECT_TRUE(c.computeShadows(nullptr));
}

TEST_F(Calculator, TheSettingsAndTheLandscapeFileTheirVersions) {
  struct Case {
    const char* name;
    OdInt16 version;
    OdResult result;
    bool taken;  // the filed values replace the defaults
  };
  const Case cases[] = {{"version 1", 1, eOk, true}, {"version 0", 0, eOk, false}, {"version 2", 2, eMakeMeProxy, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OdDbMemoryFiler out(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    VhShadowSettingsPtr any = VhShadowSettings::createObject();
    any->OdDbObject::dwgOutFields(&out);
    out.wrInt16(k.version);
    out.wrInt32(-30);
    out.wrInt32(30);
    out.wrInt32(5);
    out.wrDouble(2.0);
    out.wrDouble(0.5);
    OdDbMemoryFiler in(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    const std::vector<OdUInt8> bytes = out.takeBuffer();
    in.attach(bytes);
    VhShadowSettingsPtr read = VhShadowSettings::createObject();
    EXPECT_EQ(read->dwgInFields(&in), k.result);
    EXPECT_EQ(read->azimuthMinValue(), k.taken ? -30 : -90);
    EXPECT_EQ(read->azimuthStep(), k.taken ? 5 : 1);
    EXPECT_DOUBLE_EQ(read->guestStripWidth(), k.taken ? 0.5 : 0.25);

    OdDbMemoryFiler lout(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    VhShadowLandscapePtr horizon = VhShadowLandscape::createObject();
    horizon->OdDbObject::dwgOutFields(&lout);
    lout.wrInt16(k.version);
    for (int i = 0; i < 8; ++i) lout.wrDouble(i + 1.0);
    OdDbMemoryFiler lin(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
    const std::vector<OdUInt8> landscapeBytes = lout.takeBuffer();
    lin.attach(landscapeBytes);
    VhShadowLandscapePtr landscape = VhShadowLandscape::createObject();
    EXPECT_EQ(landscape->dwgInFields(&lin), k.result);
    EXPECT_DOUBLE_EQ(landscape->angles()[7], k.taken ? 8.0 : 0.0);
  }
  // What is written reads back.
  VhShadowSettingsPtr s = VhShadowSettings::createObject();
  s->setAzimuthRange(-45, 45, 15);
  OdDbMemoryFiler out(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
  s->dwgOutFields(&out);
  OdDbMemoryFiler in(OdDb::kFileFiler, db.get(), OdDbMemoryFiler::kIdsAsHandles);
  const std::vector<OdUInt8> bytes = out.takeBuffer();
  in.attach(bytes);
  VhShadowSettingsPtr back = VhShadowSettings::createObject();
  ASSERT_EQ(back->dwgInFields(&in), eOk);
  EXPECT_EQ(back->azimuthMaxValue(), 45);
  EXPECT_EQ(back->azimuthStep(), 15);
}

TEST_F(Calculator, ALandscapeIsAKind21RecordOnItsEntity) {
  VhShadowLandscapePtr landscape = VhShadowLandscape::cast(createShadowDicEntityData(21).get());
  ASSERT_FALSE(landscape.isNull());
  EXPECT_TRUE(createShadowDicEntityData(20).isNull());
  EXPECT_TRUE(createShadowDicEntityData(22).isNull());
  EXPECT_TRUE(createShadowDicEntityData(31).isNull());

  double angles[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  vhEntityData record{};
  record.kind = 21;
  record.payload = angles;
  landscape->setDicEntityData(record);
  record.kind = 31;  // another kind's record changes nothing
  double other[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  record.payload = other;
  landscape->setDicEntityData(record);
  record.kind = 21;
  record.payload = nullptr;  // nor does one without its values
  landscape->setDicEntityData(record);
  vhEntityData* out = landscape->getDicEntityData();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->kind, 21);
  EXPECT_EQ(out->handle, 0u);
  EXPECT_EQ(std::memcmp(out->payload, angles, sizeof angles), 0);
  freeEntityData(out);

  // On an entity: found under the class's DXF name in its extension dictionary.
  OdDbLinePtr line = OdDbLine::createObject();
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  const OdDbObjectId id = ms->appendOdDbEntity(line.get());
  EXPECT_TRUE(getEntityLandscape(id).isNull());  // no extension dictionary
  const OdDbObjectId dictId = line->createExtensionDictionary();
  EXPECT_TRUE(getEntityLandscape(id).isNull());  // a dictionary without a landscape
  OdDbDictionaryPtr dict = OdDbDictionary::cast(dictId.openObject(OdDb::kForWrite).get());
  dict->setAt(OdString(u"VHSHADOWLANDSCAPE"), landscape.get());
  dict.release();
  line.release();
  ms.release();
  landscape.release();
  VhShadowLandscapePtr found = getEntityLandscape(id);
  ASSERT_FALSE(found.isNull());
  EXPECT_DOUBLE_EQ(found->angles()[2], 3.0);
  EXPECT_TRUE(getEntityLandscape(dictId).isNull());  // not an entity
}

TEST_F(Calculator, ARecordStageStepsOnceARecordAndEndsOnTheHostsCancel) {
  VhShadowCalculator& c = attached();
  ProgressWatch watch;
  watchProgress(watch, 20);
  const std::atomic<bool>& overlapped = watch.overlapped;
  const std::vector<std::int32_t>& positions = watch.positions;
  std::list<int> records(400, 0);
  std::atomic<int> computed{0};
  c.impl().startStage("strShadowComputeBlockageAngleByExternalSource", 0, 400, 0);
  ShadowRecordStage stage(c.impl());
  const bool ok = stage.run(records, [&](int& record) {
    record = 1;
    ++computed;
    if (computed % 7 == 0) throw std::runtime_error("one record's own failure");
    return true;
  });
  EXPECT_FALSE(ok);
  EXPECT_FALSE(overlapped);
  // Steps are taken one at a time: the positions count up without a gap.
  for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], static_cast<std::int32_t>(i)) << i;
  EXPECT_LT(computed.load(), 400);  // records started after the cancel do nothing

  // Without a cancel every record runs, its own failures leaving the result true.
  host.onProgress = nullptr;
  c.impl().startStage("strShadowComputeBlockageAngleByHorizontalProjections", 0, 50, 0);
  std::list<int> more(50, 0);
  ShadowRecordStage again(c.impl());
  EXPECT_TRUE(again.run(more, [](int& record) {
    record = 1;
    throw std::runtime_error("swallowed");
    return true;
  }));
  for (int r : more) EXPECT_EQ(r, 1);
}

// Items cut into 0 to 6 pieces: an item is finished once, after all its pieces and only when
// none failed, on whatever thread ran its last piece; each item steps the progress once, one at
// a time; after the host's cancel, pieces that start do nothing.
TEST_F(Calculator, AStageInPiecesFinishesEachItemAfterItsPiecesAndStepsOnceAnItem) {
  VhShadowCalculator& c = attached();
  constexpr std::size_t kItems = 300;
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    ProgressWatch watch;
    watchProgress(watch, cancel ? 40 : -1);
    const std::atomic<bool>& overlapped = watch.overlapped;
    const std::vector<std::int32_t>& positions = watch.positions;
    std::vector<std::vector<int>> done(kItems);
    std::vector<std::atomic<int>> finished(kItems), ran(kItems);
    std::vector<int> sums(kItems, -1);
    c.impl().startStage("strShadowComputeBlockageAngleByExternalSource", 0, static_cast<std::int32_t>(kItems), 0);
    ShadowRecordStage stage(c.impl());
    const bool ok = stage.runPieces(
        kItems,
        [&](std::size_t i) {
          done[i].assign(i % 7, 0);
          return i % 7;
        },
        [&](std::size_t i, std::size_t k) {
          done[i][k] = static_cast<int>(k) + 1;
          ++ran[i];
          if (i % 50 == 13 && k == 2) throw std::runtime_error("one piece's own failure");
          return i % 50 != 27 || k != 1;
        },
        [&](std::size_t i) {
          ++finished[i];
          int sum = 0;
          for (const int v : done[i]) sum += v;
          sums[i] = sum;
          return true;
        });
    EXPECT_EQ(ok, !cancel);
    EXPECT_FALSE(overlapped);
    for (std::size_t p = 0; p < positions.size(); ++p) EXPECT_EQ(positions[p], static_cast<std::int32_t>(p));
    std::size_t finishedItems = 0;
    for (std::size_t i = 0; i < kItems; ++i) {
      const std::size_t n = i % 7;
      const bool failed = (i % 50 == 13 && n > 2) || (i % 50 == 27 && n > 1);
      EXPECT_LE(finished[i], 1) << i;
      finishedItems += finished[i];
      if (cancel) continue;
      EXPECT_EQ(ran[i], static_cast<int>(n)) << i;
      EXPECT_EQ(finished[i], failed ? 0 : 1) << i;
      if (!failed) EXPECT_EQ(sums[i], static_cast<int>(n * (n + 1) / 2)) << i;  // every piece seen
    }
    if (cancel) {
      EXPECT_LT(finishedItems, kItems);
    } else {
      EXPECT_EQ(positions.size(), kItems + 1);  // the stage's start, then a step an item
    }
    host.onProgress = nullptr;
  }
}
