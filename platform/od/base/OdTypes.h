#pragma once
// Fixed-width integer and character types used across the platform and the engine.

#include <cstddef>
#include <cstdint>

using OdInt8 = std::int8_t;
using OdUInt8 = std::uint8_t;
using OdInt16 = std::int16_t;
using OdUInt16 = std::uint16_t;
using OdInt32 = std::int32_t;
using OdUInt32 = std::uint32_t;
using OdInt64 = std::int64_t;
using OdUInt64 = std::uint64_t;
using OdIntPtr = std::intptr_t;
using OdUIntPtr = std::uintptr_t;

using OdByte = OdUInt8;
using OdBool = bool;

// One UTF-16 code unit; all platform text is UTF-16.
using OdChar = char16_t;
