#pragma once
// Index tags of a room's envelope faces: "s[N]" a roof slope, "c[N]" a ceiling part, "f[N]" a
// floor part (N = -1: the room's whole ceiling or floor), turned back into their index, and the
// structure data of the face a tag names.

#include <cstdint>
#include <string>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"

inline constexpr char kSlopeTagPattern[] = "^s\\[([-+]?[0-9]+)\\]$";
inline constexpr char kCeilingTagPattern[] = "^c\\[([-+]?[0-9]+)\\]$";
inline constexpr char kFloorTagPattern[] = "^f\\[([-+]?[0-9]+)\\]$";
// What a tag that does not parse gives.
inline constexpr std::int32_t kNoTagIndex = INT32_MIN;

struct FaceTagData {
  std::int32_t structure = 0;
  std::int32_t index = 0;
  std::int32_t classValue = 0;
  std::uint8_t roof = 0;
  double secondValue = 0.0;
  std::int32_t secondStructure = 0;
};

// The integer of the pattern's one capture group when the whole text matches; kNoTagIndex for no
// match, a pattern without exactly one group, or a malformed pattern. Integers beyond the 32-bit
// range are clamped to it.
std::int32_t parseIndexTag(std::string text, std::string pattern);
// The structure data of the face the tag names on its owner; false for an owner that does not
// open, is no room, or a ceiling part number past the room's parts. Roof owners join with the roofs.
bool readFaceTag(const OdDbObjectId& ownerId, const OdString& faceName, FaceTagData& data);
