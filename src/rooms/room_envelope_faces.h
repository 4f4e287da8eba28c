#pragma once
// The records of a room's envelope as the level model hands them out: per wall the vertical
// faces toward the room with the lines where they meet its floor, ceiling and roof faces, the
// tagged faces over the room per element, and the faces of the obstructions standing in it.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint3d.h"

// What part of its owner an envelope face is.
enum class EnvelopeFaceKind : char { kNone = 0, kCeiling = 'c', kFloor = 'f', kSlope = 's' };
// What EnvelopeFaceTag::indexAs gives for a face of another kind.
inline constexpr std::int32_t kNoTagIndex = INT32_MIN;

// The part an envelope face belongs to: floor part i or ceiling part i of a room (-1: the room's
// own floor or ceiling), roof slope i (100 (i + 1) + j for sub-slope j of slope i; -1, -2, ...
// for the wall-top strips of a gross envelope); kNone, index 0, for a span of no owner's face.
struct EnvelopeFaceTag {
  EnvelopeFaceKind kind = EnvelopeFaceKind::kNone;
  std::int32_t index = 0;

  // The index of a face of that kind; kNoTagIndex for any other.
  std::int32_t indexAs(EnvelopeFaceKind asKind) const { return kind == asKind ? index : kNoTagIndex; }
  friend bool operator==(const EnvelopeFaceTag& a, const EnvelopeFaceTag& b) {
    return a.kind == b.kind && a.index == b.index;
  }
  friend bool operator!=(const EnvelopeFaceTag& a, const EnvelopeFaceTag& b) { return !(a == b); }
};

// A tag hashes like an OdString of its text ("c[-1]", "f[2]", "s[101]"; empty for kNone): the
// building data writes a wall's junction bridges in the order its edge map lists the faces,
// and that order is part of the export.
template <>
struct std::hash<EnvelopeFaceTag> {
  std::size_t operator()(const EnvelopeFaceTag& tag) const noexcept;
};

// The lines along which a vertical face meets the floor, ceiling or slope faces of a
// neighbouring element: per owner (the room for its floor and ceiling, the roof for its slopes),
// per face.
using FaceEdgeMap =
    std::unordered_map<OdDbObjectId, std::unordered_map<EnvelopeFaceTag, std::vector<OdGeLineSeg3d>>>;

// Closed vertical polygons (first point not repeated) with their edge lines.
struct VerticalFaceGroup {
  std::vector<std::vector<OdGePoint3d>> outlines;
  FaceEdgeMap edges;
};

// A wall's faces toward one room: group 0 below the wall's own top, group 1 above the sloped top
// of a wall of that type (empty for other walls).
struct WallFaceEntry {
  OdDbObjectId wallId;
  std::vector<VerticalFaceGroup> groups;
};

struct NamedFaceSet {
  EnvelopeFaceTag tag;
  std::vector<HoledPolygon<OdGePoint3d>> faces;
};

// The faces of one element over the room: the room for its ceilings, a roof for its slopes. One
// set per face, in the order they were made; one tag may come several times.
struct EntityFaceSets {
  OdDbObjectId entityId;
  std::vector<NamedFaceSet> sets;
};

struct ObstructionRoomFaces {
  // The vertical faces that bound the room like a wall (long sides of a keyed wall-like
  // obstruction in a conditioned room), with their edge lines.
  std::vector<HoledPolygon<OdGePoint3d>> envelopeFaces;
  FaceEdgeMap edges;
  // Every side and top face of the obstruction inside the room.
  std::vector<HoledPolygon<OdGePoint3d>> faces;
};

struct ObstructionFaceEntry {
  OdDbObjectId obstructionId;
  ObstructionRoomFaces faces;
};
