/*
 * Folds bytes one by one into a running state; an earlier result passed as seed continues it.
 */
#include "od/db/OdDbChecksum.h"

OdUInt64 odDbChecksum(const void* data, std::size_t size, OdUInt64 seed) noexcept {
  constexpr OdUInt64 kPrime = 0x100000001b3ull;
  const auto* p = static_cast<const OdUInt8*>(data);
  OdUInt64 h = seed;
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kPrime;
  }
  return h;
}
