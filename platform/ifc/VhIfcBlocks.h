#pragma once
// The index range [begin, end) cut into up to 64 blocks of consecutive indices for the thread
// pool: the reader's and the helpers' passes over every statement or entity.

#include <algorithm>
#include <cstddef>
#include <vector>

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

}  // namespace VhIfcEngine
