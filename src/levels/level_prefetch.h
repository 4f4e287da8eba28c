// Cache hints for the level model's walks over scattered objects: a region, its measures or a
// room node read or written all over a few steps ahead.
#pragma once

#include <cstddef>

#include "od/base/OdArray.h"

// Asks the cache for every line of the object (nothing for a null one).
template <class T>
inline void prefetchWhole(const T* object) {
  const char* at = reinterpret_cast<const char*>(object);
  for (std::size_t line = 0; at && line < sizeof(T); line += 64) __builtin_prefetch(at + line);
}

// Asks for the header the array keeps just before its elements (its reference count, which
// clearing the array reads); nothing for an array without storage.
template <class T>
inline void prefetchArrayHeader(const OdArray<T>& array) {
  if (array.data()) __builtin_prefetch(reinterpret_cast<const char*>(array.data()) - sizeof(std::max_align_t));
}
