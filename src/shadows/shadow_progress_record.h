#pragma once
// The progress record the host's progress callback receives while shadows are computed (and,
// laid out the same, while the building data are exported): the stage's text, its count and
// position (-1 while not known), and a byte the host sets inside the call to cancel.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ShadowProgressRecord {
  char16_t text[256];  // NUL-terminated
  std::int32_t minimum;
  std::int32_t maximum;
  std::int32_t position;
  std::uint8_t cancel;
};
#pragma pack(pop)

static_assert(sizeof(ShadowProgressRecord) == 525, "ShadowProgressRecord is 525 bytes");
static_assert(offsetof(ShadowProgressRecord, minimum) == 512 && offsetof(ShadowProgressRecord, maximum) == 516 &&
                  offsetof(ShadowProgressRecord, position) == 520 && offsetof(ShadowProgressRecord, cancel) == 524,
              "ShadowProgressRecord layout");
