/*
 * Runs odParallelForEach over a vector and a list of the same records, so that containers with and
 * without random access meet the same expectations. Each record counts its own visits, which shows
 * skipped and repeated elements alike, including when some calls throw. The last test covers
 * containers of one element and of none.
 */
#include "od/thread/OdParallelForEach.h"

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Record {
  int index = 0;
  std::atomic<int> visits{0};
};

template <class Container>
class ParallelForEach : public ::testing::Test {};

using Containers = ::testing::Types<std::vector<Record>, std::list<Record>>;

class ContainerNames {
public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, std::vector<Record>> ? "vector" : "list";
  }
};

TYPED_TEST_SUITE(ParallelForEach, Containers, ContainerNames);

template <class Container>
Container numbered(int n) {
  // The atomic makes Record neither copyable nor movable, so the container is built at its final
  // size; returning it does not touch the elements.
  Container records(n);
  int i = 0;
  for (auto& r : records) r.index = i++;
  return records;
}

TYPED_TEST(ParallelForEach, VisitsEveryElementExactlyOnceUnderContention) {
  constexpr int kRecords = 20000;
  auto records = numbered<TypeParam>(kRecords);
  std::mutex shared;
  long sum = 0;  // every element contends for the same lock
  odParallelForEach(records, [&](Record& r) {
    r.visits.fetch_add(1);
    std::lock_guard<std::mutex> lock(shared);
    sum += r.index;
  });
  for (const auto& r : records) ASSERT_EQ(r.visits.load(), 1) << "element " << r.index;
  // The numbers 0 to 19999 add up to 199990000; a lost update under the lock would give less.
  EXPECT_EQ(sum, static_cast<long>(kRecords) * (kRecords - 1) / 2);
}

TYPED_TEST(ParallelForEach, ElementExceptionReachesTheCallerAfterAllOthersRan) {
  auto records = numbered<TypeParam>(1000);
  bool caught = false;
  try {
    odParallelForEach(records, [](Record& r) {
      r.visits.fetch_add(1);
      // Ten elements throw: 17, 117 and so on up to 917. The visit is counted first, so they too
      // must show exactly one.
      if (r.index % 100 == 17) throw r.index;
    });
  } catch (int index) {
    caught = true;
    EXPECT_EQ(index % 100, 17);
  }
  EXPECT_TRUE(caught);
  for (const auto& r : records) ASSERT_EQ(r.visits.load(), 1) << "element " << r.index;
}

TYPED_TEST(ParallelForEach, SingleElementRunsOnTheCallingThreadAndEmptyRunsNothing) {
  auto one = numbered<TypeParam>(1);
  std::thread::id ranOn;
  odParallelForEach(one, [&](Record& r) {
    ranOn = std::this_thread::get_id();
    r.visits.fetch_add(1);
  });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(one.front().visits.load(), 1);

  TypeParam none;
  // A plain int is enough, because the function must not be called at all.
  int calls = 0;
  odParallelForEach(none, [&](Record&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
