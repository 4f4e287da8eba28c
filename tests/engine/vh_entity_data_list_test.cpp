/*
 * Exercises the linked list that collects entity records, and the appender that adds marker
 * records to it for one entity. The list chains records through their next pointers, so joining
 * two lists shares the records instead of copying them, and detach is the step that settles which
 * owner disposes of them. The last list test appends from eight threads at once and then walks the
 * chain on one thread.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "engine/entity_data.h"
#include "engine/entity_marker_appender.h"
#include "engine/vh_entity_data_list.h"
#include "vhcad/vh_entity_data.h"

namespace {

vhEntityData* recordWithHandle(std::uint64_t handle) {
  // The zero fill matters: next and payload start out null, so a fresh record ends its chain.
  auto* r = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  r->handle = handle;
  return r;
}

std::vector<std::uint64_t> handlesOf(const vhEntityData* head) {
  std::vector<std::uint64_t> handles;
  for (; head; head = head->next) handles.push_back(head->handle);
  return handles;
}

}  // namespace

TEST(VhEntityDataList, AppendsInOrderAndIgnoresNull) {
  VhEntityDataList list;
  list.append(recordWithHandle(1));
  list.append(nullptr);
  list.append(recordWithHandle(2));
  EXPECT_EQ(handlesOf(list.getHead()), (std::vector<std::uint64_t>{1, 2}));
  list.clear();
  EXPECT_EQ(list.getHead(), nullptr);
  list.clear();  // clearing an empty list does nothing
}

TEST(VhEntityDataList, AppendListLinksTheOtherChain) {
  VhEntityDataList target, empty, other;
  target.append(recordWithHandle(1));
  target.appendList(empty);
  EXPECT_EQ(handlesOf(target.getHead()), (std::vector<std::uint64_t>{1}));

  other.append(recordWithHandle(2));
  other.append(recordWithHandle(3));
  target.appendList(other);
  target.append(recordWithHandle(4));  // goes behind the other's tail
  EXPECT_EQ(handlesOf(target.getHead()), (std::vector<std::uint64_t>{1, 2, 3, 4}));
  // Until this call both lists lead to the same records; detaching first leaves target alone to
  // clear them.
  other.detach();  // its records belong to target now
  target.clear();
}

TEST(VhEntityDataList, AppendListOntoEmptyTakesHeadAndTail) {
  VhEntityDataList target, other;
  other.append(recordWithHandle(7));
  target.appendList(other);
  target.append(recordWithHandle(8));
  EXPECT_EQ(handlesOf(target.getHead()), (std::vector<std::uint64_t>{7, 8}));
  other.detach();
  target.clear();
}

TEST(VhEntityDataList, DetachHandsTheChainOver) {
  VhEntityDataList list;
  list.append(recordWithHandle(5));
  // The head is taken before detach, because afterwards the list returns null and the chain could
  // not be reached through it.
  ScopedEntityDataChain chain(list.getHead());
  list.detach();
  EXPECT_EQ(list.getHead(), nullptr);
  EXPECT_EQ(chain.get()->handle, 5u);
}

TEST(VhEntityDataList, EightThreadsAppendingKeepTheChainIntact) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 10000;
  VhEntityDataList list;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&list, t] {
      for (int i = 0; i < kPerThread; ++i)
        list.append(recordWithHandle(static_cast<std::uint64_t>(t) * kPerThread + i));
    });
  for (auto& thread : threads) thread.join();

  std::set<std::uint64_t> seen;
  std::vector<std::uint64_t> lastOfThread(kThreads, 0);
  std::vector<bool> any(kThreads, false);
  std::size_t count = 0;
  for (const vhEntityData* r = list.getHead(); r; r = r->next) {
    ++count;
    seen.insert(r->handle);
    // Each thread's records keep their own order.
    const auto t = static_cast<std::size_t>(r->handle / kPerThread);
    // The flag is needed because thread 0 starts with handle 0, which is not greater than the
    // initial 0 in lastOfThread.
    if (any[t]) {
      EXPECT_LT(lastOfThread[t], r->handle);
    }
    lastOfThread[t] = r->handle;
    any[t] = true;
  }
  EXPECT_EQ(count, static_cast<std::size_t>(kThreads * kPerThread));
  // Equal sizes mean that no handle occurs twice in the chain.
  EXPECT_EQ(seen.size(), count);
  list.clear();
}

TEST(EntityMarkerAppender, AppendsMarkersForItsEntity) {
  VhEntityDataList list;
  EntityMarkerAppender markers(list, 0xABC);
  markers.appendEntityMarker(1, 2, 0x10, 3);
  markers.appendEntityMarker(1, 3, 0x10, 4);
  ASSERT_EQ(handlesOf(list.getHead()), (std::vector<std::uint64_t>{0xABC, 0xABC}));
  EXPECT_EQ(list.getHead()->secondHandle, 0x10u);
  EXPECT_EQ(static_cast<const unsigned char*>(list.getHead()->next->payload)[2], 4);
  list.clear();
}
