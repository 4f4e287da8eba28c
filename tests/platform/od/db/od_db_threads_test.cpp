// Multi-threaded mode 2: worker threads open the same objects for read at the same time.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "db_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"

namespace {

constexpr int kObjects = 100000;
constexpr int kThreads = 8;

TEST(MultiThreadedMode, ConcurrentReadOpensOfOneHundredThousandObjects) {
  OdDbDatabasePtr db = newTestDatabase();
  OdDbObjectIdArray ids;
  {
    OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
    for (int i = 0; i < kObjects; ++i) {
      DbTestEntityPtr e = DbTestEntity::createObject();
      e->i32 = i;
      ids.append(ms->appendOdDbEntity(e));
    }
  }
  const OdDb::MultiThreadedMode saved = db->multiThreadedMode();
  db->setMultiThreadedMode(OdDb::kMTLoading);
  std::atomic<long long> total{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      long long sum = 0;
      // Every thread walks all objects, each from another starting point, so that several
      // threads hold the same object open at once.
      for (int k = 0; k < kObjects; ++k) {
        const OdDbObjectId id = ids[static_cast<unsigned>((k + t * (kObjects / kThreads)) % kObjects)];
        DbTestEntityPtr e = DbTestEntity::cast(id.openObject(OdDb::kForRead));
        if (e.isNull() || !e->isReadEnabled()) {
          failures.fetch_add(1);
          continue;
        }
        // A second open of the same object by the same thread while the first is held.
        OdDbObjectPtr again = id.openObject(OdDb::kForRead);
        sum += e->value() + (again.get() == e.get() ? 0 : 1000000);
        // Lookups by handle are reads as well.
        if (db->getOdDbObjectId(id.getHandle()) != id) failures.fetch_add(1);
      }
      total.fetch_add(sum);
    });
  }
  for (std::thread& w : workers) w.join();
  db->setMultiThreadedMode(saved);
  EXPECT_EQ(failures.load(), 0);
  const long long perThread = static_cast<long long>(kObjects) * (kObjects - 1) / 2;
  EXPECT_EQ(total.load(), perThread * kThreads);
  // Every read open ended: objects open for write again as usual, with notifications.
  DbTestEntityPtr w = DbTestEntity::cast(ids[0].openObject(OdDb::kForWrite));
  EXPECT_TRUE(w->isWriteEnabled());
  EXPECT_EQ(w->numRefs(), 2);
}

}  // namespace
