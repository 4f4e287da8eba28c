#pragma once
// The checksum of the drawing file: 64-bit FNV-1a. Every step is a bijection of the running
// state, so any single changed byte changes the result; truncation is caught by the sizes.

#include <cstddef>

#include "od/base/OdTypes.h"

inline constexpr OdUInt64 kOdDbChecksumSeed = 0xcbf29ce484222325ull;

OdUInt64 odDbChecksum(const void* data, std::size_t size, OdUInt64 seed = kOdDbChecksumSeed) noexcept;
