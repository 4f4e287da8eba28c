#pragma once
// The index range [begin, end) cut into up to 64 blocks of consecutive indices for the thread
// pool: the reader's and the helpers' passes over every statement or entity.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace VhIfcEngine {

// Block: any struct with size_t members `begin` and `end`.
template <class Block>
std::vector<Block> blocksOf(std::size_t begin, std::size_t end) {
  const std::size_t count = std::min<std::size_t>(end - begin, 64);
  const std::size_t per = count ? (end - begin + count - 1) / count : 1;
  std::vector<Block> blocks(count);
  for (std::size_t k = 0; k < count; ++k) {
    blocks[k].begin = std::min(end, begin + k * per);
    blocks[k].end = std::min(end, begin + (k + 1) * per);
  }
  return blocks;
}

}  // namespace VhIfcEngine
