#pragma once
// The structure data of the face an envelope face tag names on its owner.

#include <cstdint>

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

// The structure data of the face the tag names on its owner: a roof's slope (a wall-top strip, of
// a negative index, has structure 0), a room's ceiling part or own ceiling (index -1); false for
// an owner that does not open, is neither, or a ceiling part number past the room's parts. A tag
// of another kind (a ceiling on a roof, a floor part on a room) has index kNoTagIndex and reads
// as a wall-top strip of the roof, as the room's own ceiling.
bool readFaceTag(const OdDbObjectId& ownerId, EnvelopeFaceTag tag, FaceTagData& data);
