#pragma once
// The index range [begin, end) cut into up to 64 blocks of consecutive indices for the thread
// pool: the reader's and the helpers' passes over every statement or entity; and a pass over
// indices that the pool's threads claim one at a time.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#include "od/thread/OdParallelForEach.h"

namespace VhIfcEngine {

// Block: any struct with size_t members `begin` and `end`. Blocks hold `least` indices or more
// (one block, run on the calling thread, when the range is smaller): a pass that takes a few
// microseconds per thousand indices costs less there than the pool's wake-up and join.
template <class Block>
std::vector<Block> blocksOf(std::size_t begin, std::size_t end, std::size_t least = 1) {
  const std::size_t count = std::min<std::size_t>({end - begin, 64, std::max<std::size_t>(1, (end - begin) / least)});
  const std::size_t per = count ? (end - begin + count - 1) / count : 1;
  std::vector<Block> blocks(count);
  for (std::size_t k = 0; k < count; ++k) {
    blocks[k].begin = std::min(end, begin + k * per);
    blocks[k].end = std::min(end, begin + (k + 1) * per);
  }
  return blocks;
}

// Calls `body(i)` for every i in [0, count) on the pool, each index taken by whichever thread is
// free next, and returns when all are done. The pool hands out ranges of elements in advance: a
// worker the system preempts (or that wakes late) then holds back the ones it was handed, and
// every other thread waits for them at the end; here it holds back only the one it is on, and a
// worker that comes late finds nothing left. Indices are taken in order, so the first ones start
// first.
template <class Body>
void forEachClaimed(std::size_t count, Body&& body) {
  if (count <= 1) {
    if (count == 1) body(std::size_t{0});
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<char> takers(std::min<std::size_t>(count, 16));
  odParallelForEach(takers, [&](char&) {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) body(i);
  });
}

}  // namespace VhIfcEngine
