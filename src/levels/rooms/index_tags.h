#pragma once
// Index tags of a room's envelope faces: "s[N]" a roof slope, "c[N]" a ceiling part, "f[N]" a
// floor part (N = -1: the room's whole ceiling or floor), turned back into their index, and the
// structure data of the face a tag names.

#include <cstdint>
#include <string>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "rooms/room_envelope_faces.h"

struct FaceTagData {
  std::int32_t structure = 0;
  std::int32_t index = 0;
  std::int32_t classValue = 0;
  std::uint8_t roof = 0;
  double secondValue = 0.0;
  std::int32_t secondStructure = 0;
};

// The structure data of the face the tag names on its owner: a roof's slope ("s[N]"; a wall-top
// strip "s[-k]" has structure 0), a room's ceiling or ceiling part ("c[N]"); false for an owner
// that does not open, is neither, or a ceiling part number past the room's parts.
bool readFaceTag(const OdDbObjectId& ownerId, const OdString& faceName, FaceTagData& data);
