#pragma once
// The records of a room's envelope as the level model hands them out: per wall the vertical
// faces toward the room with the lines where they meet its floor, ceiling and roof faces, the
// named faces over the room per element, and the faces of the obstructions standing in it. Face
// names: "f[i]" floor part i, "c[i]" ceiling part i (-1: the room's own floor or ceiling), "s[i]"
// roof slope i.

#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint3d.h"

// The lines along which a vertical face meets the floor, ceiling or slope faces of a
// neighbouring element: per owner (the room for its floor and ceiling, the roof for its slopes),
// per face name.
using FaceEdgeMap = std::unordered_map<OdDbObjectId, std::unordered_map<OdString, std::vector<OdGeLineSeg3d>>>;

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
  OdString name;
  std::vector<HoledPolygon<OdGePoint3d>> faces;
};

// The faces of one element over the room: the room for its ceilings, a roof for its slopes. One
// set per face, in the order they were made; one name may come several times.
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

// --- the names read back
inline constexpr char kSlopeTagPattern[] = "^s\\[([-+]?[0-9]+)\\]$";
inline constexpr char kCeilingTagPattern[] = "^c\\[([-+]?[0-9]+)\\]$";
inline constexpr char kFloorTagPattern[] = "^f\\[([-+]?[0-9]+)\\]$";
// What a tag that does not parse gives.
inline constexpr std::int32_t kNoTagIndex = INT32_MIN;

// The integer of the pattern's one capture group when the whole text matches; kNoTagIndex for no
// match, a pattern without exactly one group, or a malformed pattern. Integers beyond the 32-bit
// range are clamped to it.
std::int32_t parseIndexTag(std::string text, std::string pattern);
