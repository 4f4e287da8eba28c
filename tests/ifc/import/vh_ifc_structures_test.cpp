// The thermal structure of an element in its situation: the boundary kind the two spaces make,
// the one question per package and situation (from many threads too), what the host's answer
// changes, and the layer lookup by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcSpace.h>

#include "elements/plain_entity_export.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "ifc_model_test_support.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/gs/OdGsModule.h"
#include "root/engine_composition.h"

namespace {

// One space as the case tables write it: {2} sets the category and leaves zone 1 and design 20.0,
// so two sides differ just where a row says so, as with {2, 1, 18.0}. space() copies the three
// values into type, typeData and value of the record.
struct Side {
  std::uint8_t category;
  std::int32_t zone = 1;
  double design = 20.0;
};

// An entityId of 0 leaves the space without a product, and an id with an empty guid leaves the
// product's m_GlobalId null; the tests use both forms to reach the fallback values of a neighbour.
std::shared_ptr<VhIfcSpaceData> space(const Side& side, int entityId = 0, const std::wstring& guid = L"") {
  std::shared_ptr<IfcSpace> product;
  if (entityId > 0) {
    product = std::make_shared<IfcSpace>();
    product->m_entity_id = entityId;
    if (!guid.empty()) product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
  }
  // The record is built from the data and then set on it, so each is handed the other. The pointer
  // returned therefore comes from releasingItsRecord instead of being the bare data.
  auto data = std::make_shared<VhIfcSpaceData>(product, nullptr, OdString(u"s"));
  auto record = std::make_shared<clsVhSpaceData>(data);
  record->type = side.category;
  record->typeData = side.zone;
  record->value = side.design;
  data->SetVhSpaceData(record);
  return ifcmodeltest::releasingItsRecord(data);
}

// A build-up of one layer, its thickness in metres. Each call makes a new object, so two calls
// with the same thickness are equal in content but not in address, which the wrapper counts below
// depend on.
std::shared_ptr<clsVhIfcThermalPackageData> package(double thickness, int directionSense = 2) {
  auto p = std::make_shared<clsVhIfcThermalPackageData>();
  p->directionSense = directionSense;
  auto layer = std::make_shared<clsVhIfcMaterialLayerData>();
  layer->name = OdString(u"Concrete");
  layer->thickness = thickness;
  p->layers.push_back(layer);
  return p;
}

TEST(ThermalStructures, TheBoundaryKindFollowsTheCategoriesOfBothSides) {
  constexpr std::uint8_t wall = 1, floor = 2, ceiling = 3, roof = 4;
  // Without a neighbour the test passes null, and `other` is a mere filler. The last two flags say
  // whose id and GlobalId must be recorded as the neighbour; both false means that none is
  // recorded.
  struct Case {
    std::uint8_t kind;
    Side own;
    bool withNeighbour;
    Side other;
    std::uint8_t expectedKind, expectedBoundary;
    bool neighbourIsOther, neighbourIsOwn;
  };
  // In these rows 2, 3 and 8 act as conditioned, 4 to 7 as other rooms, and 0, 1 and 9 as neither.
  // Between two conditioned sides, zones 1 and 2 give boundary 3 although both designs are 20.0;
  // within one zone, equal designs give 6, while 18.0 or NaN against 20.0 gives 4.
  const Case cases[] = {
      // Without a neighbour.
      {wall, {2}, false, {2}, wall, 1, false, false},
      {wall, {8}, false, {2}, wall, 1, false, false},
      {floor, {3}, false, {2}, floor, 2, false, false},
      {wall, {3}, false, {2}, wall, 1, false, false},
      {wall, {4}, false, {2}, wall, 7, false, false},
      {floor, {6}, false, {2}, floor, 7, false, false},
      {floor, {5}, false, {2}, floor, 8, false, false},
      {roof, {5}, false, {2}, roof, 7, false, false},
      {floor, {7}, false, {2}, floor, 8, false, false},
      {wall, {1}, false, {2}, wall, 0, false, false},
      {wall, {0}, false, {2}, wall, 0, false, false},
      {wall, {9}, false, {2}, wall, 0, false, false},
      // Two conditioned spaces.
      {wall, {2, 1}, true, {3, 2}, wall, 3, false, false},
      {wall, {2, 1, 20.0}, true, {8, 1, 20.0}, wall, 6, false, false},
      {wall, {2, 1, 20.0}, true, {2, 1, 18.0}, wall, 4, false, false},
      {wall, {2, 1, 20.0}, true, {2, 1, std::nan("")}, wall, 4, false, false},
      // Conditioned and other room: always told from the conditioned side.
      {wall, {2}, true, {4}, wall, 5, true, false},
      {floor, {3}, true, {7}, floor, 5, true, false},
      {ceiling, {5}, true, {2}, floor, 5, false, true},
      {floor, {6}, true, {8}, ceiling, 5, false, true},
      {wall, {4}, true, {2}, wall, 5, false, true},
      // Nothing applies.
      {wall, {4}, true, {5}, wall, 0, false, false},
      {wall, {2}, true, {1}, wall, 0, false, false},
      {wall, {2}, true, {0}, wall, 0, false, false},
      {wall, {0}, true, {2}, wall, 0, false, false},
      {wall, {9}, true, {4}, wall, 0, false, false},
  };
  for (const Case& c : cases) {
    // The two sides get different ids and GlobalIds, so the recorded neighbour shows which side
    // the structure was told from. A ceiling asked from room 5 under room 2 must come back as a
    // floor whose neighbour is 11, the asking room itself.
    const auto own = space(c.own, 11, L"own-guid");
    const auto other = space(c.other, 22, L"other-guid");
    const clsThermalStruct s(c.kind, own.get(), c.withNeighbour ? other.get() : nullptr);
    // The codes are cast to int because a std::uint8_t streams as a character, and the small
    // values here would be unreadable in a failure message.
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " C " << int(c.own.category) << " N "
                                    << (c.withNeighbour ? int(c.other.category) : -1));
    EXPECT_EQ(s.elementKind, c.expectedKind);
    EXPECT_EQ(s.boundaryKind, c.expectedBoundary);
    // The constructor settles the situation but not its number: -1 stands until a host answers.
    EXPECT_EQ(s.structureId, -1);
    if (c.neighbourIsOther) {
      EXPECT_EQ(s.neighbourId, 22);
      EXPECT_EQ(s.neighbourGlobalId, OdString(u"other-guid"));
    } else if (c.neighbourIsOwn) {
      EXPECT_EQ(s.neighbourId, 11);
      EXPECT_EQ(s.neighbourGlobalId, OdString(u"own-guid"));
    } else {
      // Zero and an empty GlobalId mean that the situation records no neighbour, even if one was
      // passed in, as between two conditioned spaces. This differs from the -1 and "-" checked
      // below, where a neighbour is recorded but has no identity of its own.
      EXPECT_EQ(s.neighbourId, 0);
      EXPECT_TRUE(s.neighbourGlobalId.isEmpty());
    }
  }
  // An other room without a product, or without a GlobalId, is recorded as -1 and "-".
  const auto plain = space({4}), unnamed = space({4}, 33);
  const auto conditioned = space({2});
  const clsThermalStruct a(wall, conditioned.get(), plain.get()), b(wall, conditioned.get(), unnamed.get());
  EXPECT_EQ(a.neighbourId, -1);
  EXPECT_EQ(a.neighbourGlobalId, OdString(u"-"));
  EXPECT_EQ(b.neighbourId, 33);
  EXPECT_EQ(b.neighbourGlobalId, OdString(u"-"));
  // No space at all.
  const clsThermalStruct none(wall, nullptr, conditioned.get());
  // A missing own space gives 0 even though the other side is conditioned; the neighbour is not
  // promoted to take its place.
  EXPECT_EQ(none.boundaryKind, 0);
}

// The host: counts its questions per key, answers a number of its own, and notes when it is
// entered while another thread is still inside.
struct Host {
  // Guards asked, seen and next. The two atomics below stay outside it, because they must register
  // a second thread before that thread could wait here.
  std::mutex mutex;
  std::map<std::tuple<int, int, int, int, std::u16string>, int> asked;  // per build-up (mm) and key
  // Each question as it arrived, copied before the answer is written, so structureId is still -1
  // in every entry.
  std::vector<vhThermalStructData> seen;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  // Starts at 100 so that an answer cannot be mistaken for 0 (nothing applies) or -1 (no answer),
  // and counts up so that a repeated question shows as a new number.
  int next = 100;
  bool answer = true;
  bool rewriteKind = false;
  // How long a call lingers inside the host; a longer stay makes an overlap between threads easier
  // to catch.
  std::chrono::microseconds pause{0};
};
// The callback is a plain function without a context argument, so it reaches the fixture's host
// through this pointer. It is valid from SetUp to TearDown, and a reader must not ask outside that
// span.
Host* g_host = nullptr;

extern "C" void answerStructure(vhEntityData* package, vhEntityData* structure) {
  Host& host = *g_host;
  // Counted before the mutex is taken. With the lock first, threads entering together would queue
  // up on it and the overlap would go unseen.
  if (host.inside.fetch_add(1) != 0) host.overlapped = true;
  if (host.pause.count()) std::this_thread::sleep_for(host.pause);
  auto* payload = static_cast<vhThermalStructData*>(structure->payload);
  {
    const std::lock_guard<std::mutex> hold(host.mutex);
    EXPECT_EQ(package->kind, VH_KIND_IFC_THERMAL_PACKAGE);
    EXPECT_EQ(structure->kind, VH_KIND_IFC_STRUCTURE_QUERY);
    EXPECT_EQ(payload->structureId, -1);
    host.seen.push_back(*payload);
    const auto* build = static_cast<const vhIfcThermalPackageData*>(package->payload);
    const auto* layer = build->layers ? static_cast<const vhIfcMaterialLayerData*>(build->layers->payload) : nullptr;
    // Rounded to whole millimetres so that floating-point noise cannot split a key: 0.1 * 3 is
    // slightly more than 0.3 and still gives 300. A package without layers counts as 0.
    const int millimetres = layer ? static_cast<int>(std::lround(layer->thickness * 1000.0)) : 0;
    // Counted under the key as it was asked, before rewriteKind can change the boundary kind in
    // the payload.
    ++host.asked[{millimetres, payload->elementKind, payload->boundaryKind, payload->neighbourId,
                  std::u16string(payload->neighbourGlobalId)}];
    // The answer travels back in the payload itself; leaving it untouched is how this host
    // declines to answer.
    if (host.answer) payload->structureId = host.next++;
    if (host.rewriteKind) payload->boundaryKind = 6;
  }
  // Leaves the count after the lock is released, so the whole stay, pause included, counts as
  // being inside.
  host.inside.fetch_sub(1);
}

class StructureQuestions : public ::testing::Test {
protected:
  void SetUp() override {
    g_host = &host;
    callbacks.resolveThermalStruct = &answerStructure;
  }
  void TearDown() override { g_host = nullptr; }
  Host host;
  // Value-initialised, so callbacks other than the one set in SetUp stay null. SetUp runs before
  // the test body, where each reader is given this struct.
  vhIfcImportCallbacks callbacks{};
};

TEST_F(StructureQuestions, EachSituationOfAPackageIsAskedOnce) {
  VhIfcDataReader reader(callbacks, nullptr);
  const auto room = space({2}, 5, L"room");
  // Two walls of one package in the same room, and a slab package of the same build-up laid the
  // other way: one wrapper, one question.
  const auto wallPackage = package(0.2, 0), slabPackage = package(0.2, 1);
  // A wall of a conditioned room with nothing beyond is boundary 1, the first question this host
  // gets, hence 100.
  const std::int32_t first = reader.resolveThermalStructId(1, room.get(), nullptr, wallPackage);
  EXPECT_EQ(first, 100);
  EXPECT_EQ(reader.resolveThermalStructId(1, room.get(), nullptr, wallPackage), 100);
  EXPECT_EQ(reader.resolveThermalStructId(1, room.get(), nullptr, slabPackage), 100);
  EXPECT_EQ(reader.packageWrappers.size(), 1u);
  EXPECT_EQ(host.seen.size(), 1u);
  // Another build-up is another wrapper and another question.
  EXPECT_EQ(reader.resolveThermalStructId(1, room.get(), nullptr, package(0.3)), 101);
  EXPECT_EQ(reader.packageWrappers.size(), 2u);

  // A floor between an other room below (4) and a room above (2): asked from below as the lower
  // room's ceiling and from above as the upper room's floor, it is one situation.
  const auto below = space({4}, 7, L"below"), above = space({2}, 8, L"above");
  const auto slab = package(0.25);
  // Seen from below, the own room is 4 and the ceiling is turned into the floor of room 8 with
  // neighbour 7. Seen from above, it already is that floor with neighbour 7. Both calls therefore
  // end on one key, and the second is answered from the store.
  const std::int32_t fromBelow = reader.resolveThermalStructId(3, below.get(), above.get(), slab);
  const std::int32_t fromAbove = reader.resolveThermalStructId(2, above.get(), below.get(), slab);
  EXPECT_EQ(fromBelow, fromAbove);
  // The questions so far are one each for 0.2, 0.3 and 0.25. The check is an ASSERT because back()
  // on an empty vector would be undefined.
  ASSERT_EQ(host.seen.size(), 3u);
  EXPECT_EQ(host.seen.back().elementKind, 2);
  EXPECT_EQ(host.seen.back().boundaryKind, 5);
  EXPECT_EQ(host.seen.back().neighbourId, 7);
  EXPECT_EQ(std::u16string(host.seen.back().neighbourGlobalId), u"below");

  // Nothing applies: no question, no wrapper.
  const auto area = space({0});
  // Each call that must give 0 differs in one cause: category 0, no own space, element kind 0, no
  // package, and last two other rooms facing each other. The 0.4 build-up appears nowhere else, so
  // a wrapper made too early would raise the count to 4.
  EXPECT_EQ(reader.resolveThermalStructId(1, area.get(), nullptr, package(0.4)), 0);
  EXPECT_EQ(reader.resolveThermalStructId(1, nullptr, nullptr, package(0.4)), 0);
  EXPECT_EQ(reader.resolveThermalStructId(0, room.get(), nullptr, package(0.4)), 0);
  EXPECT_EQ(reader.resolveThermalStructId(1, room.get(), nullptr, nullptr), 0);
  const auto otherBelow = space({5});
  EXPECT_EQ(reader.resolveThermalStructId(1, below.get(), otherBelow.get(), package(0.4)), 0);
  EXPECT_EQ(host.seen.size(), 3u);
  EXPECT_EQ(reader.packageWrappers.size(), 3u);
}

TEST_F(StructureQuestions, AnUnansweredQuestionKeepsMinusOneAndIsNotAskedAgain) {
  host.answer = false;
  VhIfcDataReader reader(callbacks, nullptr);
  const auto room = space({2});
  const auto p = package(0.2);
  EXPECT_EQ(reader.resolveThermalStructId(4, room.get(), nullptr, p), -1);
  // The stored -1 is returned as it stands; it marks a situation already asked, unlike the 0 of a
  // situation that does not apply.
  EXPECT_EQ(reader.resolveThermalStructId(4, room.get(), nullptr, p), -1);
  EXPECT_EQ(host.seen.size(), 1u);
  // Without the callback: -1 as well, kept.
  VhIfcDataReader silent(vhIfcImportCallbacks{}, nullptr);
  EXPECT_EQ(silent.resolveThermalStructId(4, room.get(), nullptr, p), -1);
  ASSERT_EQ(silent.packageWrappers.size(), 1u);
  // Asserted before begin() is dereferenced. The entry must exist although no callback ran, since
  // that is what keeps the -1.
  ASSERT_EQ(silent.packageWrappers[0]->structures().size(), 1u);
  EXPECT_EQ(silent.packageWrappers[0]->structures().begin()->structureId, -1);
}

TEST_F(StructureQuestions, TheHostsAnswerIsKeptUnderTheKeyItGivesBack) {
  host.rewriteKind = true;
  VhIfcDataReader reader(callbacks, nullptr);
  const auto room = space({2});
  const auto p = package(0.2);
  // The host answers 100 but hands the payload back with boundary 6, so the entry is stored under
  // 6 and a lookup for boundary 1 finds nothing.
  EXPECT_EQ(reader.resolveThermalStructId(1, room.get(), nullptr, p), 100);
  // The situation asked (boundary 1) was filed as boundary 6: asking it again is a new question.
  EXPECT_EQ(reader.resolveThermalStructId(1, room.get(), nullptr, p), 101);
  ASSERT_EQ(reader.packageWrappers.size(), 1u);
  const auto& known = reader.packageWrappers[0]->structures();
  // The second answer, 101, went to its caller but also came back as boundary 6, where an entry
  // already stood, so the set did not grow.
  ASSERT_EQ(known.size(), 1u);
  EXPECT_EQ(known.begin()->boundaryKind, 6);
  EXPECT_EQ(known.begin()->structureId, 100) << "an existing key keeps its first answer";
}

TEST_F(StructureQuestions, ALongNeighbourGlobalIdIsCutAndMarksTheNamesCut) {
  // The flag outlives a single test and is raised by a cut, so it is cleared here and again before
  // the name that fits.
  namesTruncatedFlag = false;
  VhIfcDataReader reader(callbacks, nullptr);
  const std::wstring guid(30, L'g');
  // The own room is conditioned and the other is not, the pairing in which the other side's
  // GlobalId is recorded at all.
  const auto room = space({2}), other = space({4}, 9, guid);
  reader.resolveThermalStructId(1, room.get(), other.get(), package(0.2));
  ASSERT_EQ(host.seen.size(), 1u);
  EXPECT_EQ(std::u16string(host.seen[0].neighbourGlobalId), std::u16string(24, u'g'));
  EXPECT_TRUE(namesTruncatedFlag);
  namesTruncatedFlag = false;
  // Exactly 24 characters, the longest that must pass uncut. The new id and GlobalId also make a
  // new key, so the name is really copied again and not answered from the store.
  const auto fits = space({4}, 10, std::wstring(24, L'h'));
  reader.resolveThermalStructId(1, room.get(), fits.get(), package(0.2));
  EXPECT_FALSE(namesTruncatedFlag);
}

TEST_F(StructureQuestions, ManyThreadsAtOnceEnterTheHostOneAtATimeAndAskEachKeyOnce) {
  host.pause = std::chrono::microseconds(200);
  VhIfcDataReader reader(callbacks, nullptr);
  std::vector<std::shared_ptr<VhIfcSpaceData>> rooms;
  // Rooms 40 and 42 are conditioned, 41 and 43 are other rooms. They share the GlobalId "r", so
  // the entity id alone tells 41 from 43 when they are recorded as neighbours.
  for (int i = 0; i < 4; ++i) rooms.push_back(space({static_cast<std::uint8_t>(i % 2 ? 4 : 2)}, 40 + i, L"r"));
  const auto conditioned = space({2}, 50, L"c");
  std::vector<std::shared_ptr<clsVhIfcThermalPackageData>> packages;
  for (int i = 0; i < 3; ++i) packages.push_back(package(0.1 * (i + 1)));
  // Every thread asks the same questions, each in its own order, and with equal packages of its
  // own: 3 build-ups x 4 rooms x 2 element kinds x (alone, beside the conditioned room).
  struct Question {
    int room, build, kind;
    bool neighbour;
  };
  std::vector<Question> questions;
  for (int r = 0; r < 4; ++r)
    for (int b = 0; b < 3; ++b)
      for (int k = 1; k <= 2; ++k)
        for (bool n : {false, true}) questions.push_back({r, b, k, n});
  constexpr int kThreads = 8;
  // One map per thread, all created beforehand: each thread writes to its own element, so no lock
  // is needed and the vector never reallocates under them.
  std::vector<std::map<int, std::int32_t>> answers(kThreads);
  // A starting gate: each thread counts itself in and spins until all eight are there, so that the
  // first questions collide instead of running one thread after another.
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<Question> mine = questions;
      // Seeded with the thread number, so the orders differ between threads but not between runs
      // on one library.
      std::shuffle(mine.begin(), mine.end(), std::mt19937(static_cast<unsigned>(t)));
      std::vector<std::shared_ptr<clsVhIfcThermalPackageData>> own;
      for (int i = 0; i < 3; ++i) own.push_back(package(0.1 * (i + 1)));
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (const Question& q : mine) {
        // Odd threads pass packages of their own and even threads the shared ones, so wrappers
        // must be matched both by content and under contention.
        const auto& p = t % 2 ? own[static_cast<std::size_t>(q.build)] : packages[static_cast<std::size_t>(q.build)];
        const std::int32_t id = reader.resolveThermalStructId(static_cast<std::uint8_t>(q.kind),
                                                              rooms[static_cast<std::size_t>(q.room)].get(),
                                                              q.neighbour ? conditioned.get() : nullptr, p);
        // Kinds are 1 and 2, so a factor of 3 keeps the numbers apart: room 3, build 2, kind 2
        // with a neighbour gives ((3 * 3 + 2) * 3 + 2) * 2 + 1 = 71.
        answers[static_cast<std::size_t>(t)][((q.room * 3 + q.build) * 3 + q.kind) * 2 + q.neighbour] = id;
      }
    });
  // After the joins no thread touches the host any more, so its maps are read below without the
  // mutex.
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(host.overlapped) << "the host was entered by two threads at once";
  // Fifteen package objects went in, three shared and three from each of the four odd threads, for
  // three build-ups.
  EXPECT_EQ(reader.packageWrappers.size(), 3u);
  for (const auto& [key, count] : host.asked) EXPECT_EQ(count, 1) << "a key was asked twice";
  // Every thread got the same answers, and each stored situation cost one question.
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(answers[static_cast<std::size_t>(t)], answers[0]);
  std::size_t stored = 0;
  for (const auto& wrapper : reader.packageWrappers) stored += wrapper->structures().size();
  // Compared with what is stored and not with the 48 questions, since some of those are one
  // situation: rooms 40 and 42 are alike, and alone neither is recorded as a neighbour.
  EXPECT_EQ(host.seen.size(), stored);
}

TEST(LayerLookup, FindsTheLayerOfThatNameOrNothing) {
  // The device modules and the engine's parts are registered before initialize(), and the entity
  // module after it; the database below is created once all of these have run.
  odgsRegisterDeviceModules();
  composeEngine();
  const ScopedTestHost texts{{}};
  vhChar buffer[256] = {};
  ASSERT_TRUE(VhCadEngine::instance().initialize(nullptr, ScopedTestHost::callbacks(), buffer));
  odEntsInitialize();
  {
    // Held in an inner block so that the database pointer is gone before terminate() shuts the
    // engine down.
    OdDbDatabasePtr db = VhCadEngine::instance().createDatabase(true, OdDb::kMetric);
    ASSERT_FALSE(db.isNull());
    const OdDbObjectId roofs = addLayerRecord(db.get(), OdString(u"VhRoofsLayerName"));
    EXPECT_EQ(getLayerIdByName(OdString(u"VhRoofsLayerName"), db), roofs);
    EXPECT_TRUE(getLayerIdByName(OdString(u"VhDoorsLayerName"), db).isNull());
    // Uses the name that does exist, so the null id can come from the missing database alone.
    EXPECT_TRUE(getLayerIdByName(OdString(u"VhRoofsLayerName"), OdDbDatabasePtr()).isNull());
  }
  VhCadEngine::instance().terminate();
}

}  // namespace
