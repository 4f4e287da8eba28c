/*
 * Tests the copy-on-write array: copies share one buffer until either is changed, and a change
 * must not show in the other. Further tests cover edits at both ends and in the middle, refused
 * indices, searching, use with standard algorithms, elements that own memory, and the difference
 * between length and reserved capacity. Contents are compared by copying them into a std::vector.
 */
#include "od/base/OdArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "od/base/OdString.h"

namespace {

// The const reference selects the const iterators, so looking at an array does not detach it from
// a shared buffer.
std::vector<int> items(const OdIntArray& a) { return std::vector<int>(a.begin(), a.end()); }

TEST(OdArray, CopyOnWriteLeavesTheOriginalIntact) {
  OdIntArray a{1, 2, 3};
  OdIntArray b = a;
  EXPECT_TRUE(a.sharesBufferWith(b));
  b.append(4);
  b[0] = 10;
  EXPECT_FALSE(a.sharesBufferWith(b));
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(items(b), (std::vector<int>{10, 2, 3, 4}));

  // Every kind of change detaches: removal, reversal, non-const iteration, resize, clear.
  const OdIntArray original{5, 6, 7};
  // Each change starts from a fresh copy of the original, so a missed detach would show up as
  // altered values in the original.
  auto check = [&](auto&& change) {
    OdIntArray copy = original;
    change(copy);
    EXPECT_EQ(items(original), (std::vector<int>{5, 6, 7}));
  };
  check([](OdIntArray& c) { c.removeAt(1); });
  check([](OdIntArray& c) { c.insertAt(0, 9); });
  check([](OdIntArray& c) { c.reverse(); });
  check([](OdIntArray& c) { std::fill(c.begin(), c.end(), 0); });
  check([](OdIntArray& c) { c.resize(1); });
  check([](OdIntArray& c) { c.clear(); });
  check([](OdIntArray& c) { c.asArrayPtr()[0] = 1; });
  check([](OdIntArray& c) { c.setPhysicalLength(1); });
}

TEST(OdArray, InsertAndRemoveAtEndsAndMiddle) {
  OdIntArray a;
  a.insertAt(0, 2);   // into empty
  a.insertAt(0, 1);   // front
  a.insertAt(2, 4);   // end (index == size)
  a.insertAt(2, 3);   // middle
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 4}));
  // append returns the index of the new element: four elements before, so 4.
  EXPECT_EQ(a.append(5), 4u);
  a.removeAt(2);
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 4, 5}));
  a.removeFirst();
  a.removeLast();
  EXPECT_EQ(items(a), (std::vector<int>{2, 4}));
  a.append(OdIntArray{6, 8, 10});
  // Both bounds are inclusive: from {2, 4, 6, 8, 10} indices 1 to 3 go, leaving {2, 10}.
  a.removeSubArray(1, 3);
  EXPECT_EQ(items(a), (std::vector<int>{2, 10}));
  EXPECT_EQ(a.first(), 2);
  EXPECT_EQ(a.last(), 10);
}

TEST(OdArray, InvalidIndexThrows) {
  OdIntArray a{1, 2};
  const OdIntArray& ca = a;
  EXPECT_THROW(a[2], OdError_InvalidIndex);
  EXPECT_THROW(ca[2], OdError_InvalidIndex);
  EXPECT_THROW(a.at(100), OdError_InvalidIndex);
  // Inserting at index 2, the size, would be allowed as an append, so 3 is the first refused
  // position.
  EXPECT_THROW(a.insertAt(3, 0), OdError_InvalidIndex);
  EXPECT_THROW(a.removeAt(2), OdError_InvalidIndex);
  EXPECT_THROW(a.removeSubArray(1, 2), OdError_InvalidIndex);
  OdIntArray empty;
  EXPECT_THROW(empty.first(), OdError_InvalidIndex);
  EXPECT_THROW(empty.last(), OdError_InvalidIndex);
  EXPECT_THROW(empty.removeLast(), OdError_InvalidIndex);
  try {
    a[5];
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
  EXPECT_EQ(items(a), (std::vector<int>{1, 2}));  // a failed operation changes nothing
}

TEST(OdArray, FindContainsReverse) {
  OdIntArray a{4, 7, 4, 9};
  // The odd start value shows that find really writes the position.
  OdIntArray::size_type at = 99;
  EXPECT_TRUE(a.find(4, at));
  EXPECT_EQ(at, 0u);
  // The third argument is the index to start from, so the 4 at index 0 is passed over and the one
  // at 2 found.
  EXPECT_TRUE(a.find(4, at, 1));
  EXPECT_EQ(at, 2u);
  EXPECT_FALSE(a.find(5, at));
  EXPECT_TRUE(a.contains(9));
  EXPECT_FALSE(a.contains(7, 2));
  // Only the first match is removed: {4, 7, 4, 9} becomes {7, 4, 9}, which reversed is {9, 4, 7}.
  EXPECT_TRUE(a.remove(4));
  EXPECT_EQ(items(a.reverse()), (std::vector<int>{9, 4, 7}));
}

TEST(OdArray, WorksWithStdAlgorithmsAndRangeFor) {
  OdIntArray a{3, 1, 2};
  std::sort(a.begin(), a.end());
  EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3}));
  int sum = 0;
  for (int v : a) sum += v;
  EXPECT_EQ(sum, 6);
  a.erase(std::remove(a.begin(), a.end(), 2), a.end());
  EXPECT_EQ(items(a), (std::vector<int>{1, 3}));
  EXPECT_EQ(std::accumulate(a.getPtr(), a.getPtr() + a.size(), 0), 4);
}

TEST(OdArray, OwningElementsSurviveGrowthAndSelfReference) {
  OdStringArray a;
  a.append(OdString("first"));
  for (int i = 0; i < 100; ++i) a.append(a[0]);  // the argument lives in the buffer that grows
  // One element plus a hundred appended makes 101, and this insertion, again from the array
  // itself, makes 102.
  a.insertAt(0, a.last());
  EXPECT_EQ(a.size(), 102u);
  EXPECT_EQ(a[0], "first");
  EXPECT_EQ(a[101], "first");
  a.append(a);
  EXPECT_EQ(a.size(), 204u);
}

TEST(OdArray, LengthsAndResize) {
  OdDoubleArray a(16);  // reserves, stays empty
  EXPECT_TRUE(a.isEmpty());
  EXPECT_GE(a.physicalLength(), 16u);
  a.resize(3, 1.5);
  // Growing the length fills the new elements with zero, not with the 1.5 given to resize before.
  a.setLogicalLength(5);
  EXPECT_EQ(a.size(), 5u);
  EXPECT_EQ(a[2], 1.5);
  EXPECT_EQ(a[4], 0.0);
  // Capacity below the current length cuts the array: five elements become two.
  a.setPhysicalLength(2);
  EXPECT_EQ(a.size(), 2u);
  OdBoolArray flags;
  flags.resize(3, true);
  flags[1] = false;
  EXPECT_FALSE(flags.getPtr()[1]);
}

}  // namespace
