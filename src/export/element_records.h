#pragma once
// The element records of the building data (kind 10, a vhElementRecord payload) that every
// element family of a room shares: the record made and appended to a list, the class code of its
// element, the orientation of a surface from its azimuth, the lengths of linear thermal bridges
// handed from the surfaces that meet them to the surfaces that carry them, and the height of a
// wall face at a plan point.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "rooms/room_envelope_faces.h"
#include "vhcad/vh_building_data.h"

class VhEntityDataList;

using ElementRecord = vhElementRecord;

// What a record's thirteen shadow values hold while no stored value was filled in.
inline constexpr double kNoShadowValue = -1.0;

// A new kind-10 record of the element (handle, owner's handle as the second one, the class code,
// the shadow values at -1) appended to the list; its payload, or null when memory is short
// (nothing is left allocated or appended then).
ElementRecord* newElementRecord(const OdDbObjectId& elementId, const OdDbObjectId& ownerId, VhEntityDataList& list);
// The payload when memory allowed, else the list cleared and "Memory exhaustion" raised.
ElementRecord& newElementRecordOrThrow(const OdDbObjectId& elementId, const OdDbObjectId& ownerId,
                                       VhEntityDataList& list);
// Clears the lists (null entries skipped) and raises OdError("Memory exhaustion").
[[noreturn]] void throwMemoryExhaustion(std::initializer_list<VhEntityDataList*> lists);

// The element kind code of the object's class (table of the export); 0 for an id that does not
// open or an entity of another class; an object that is no entity raises eNotThatKindOfClass.
std::uint8_t elementKindCode(const OdDbObjectId& id);

// Octant 1 (north) to 8 (north-west) of a bearing in degrees clockwise from north: 45-degree
// sectors centred on the eight directions, 337.5 and up north again.
std::uint8_t octantOfBearing(double degrees);
// Octant and azimuth field (bearing less 180) of a surface facing the bearing, in radians
// clockwise from north, in [0, 2 pi).
void setOrientation(ElementRecord& record, double bearingRadians);
// The opposite octant: 1 <-> 5, 3 <-> 7 ...
std::uint8_t oppositeOctant(std::uint8_t octant);
// Octant 9 and azimuth 0 of a horizontal surface.
void setHorizontal(ElementRecord& record);

// Lengths of linear thermal bridges by the element and the envelope face they lie on, then by
// bridge number (ascending). An entry is made, empty, on first access.
using BridgeLengths = std::map<std::int32_t, double>;
class BridgeLengthMap {
public:
  BridgeLengthMap();
  void add(const OdDbObjectId& elementId, EnvelopeFaceTag face, std::int32_t bridge, double length);
  // A copy of the entry (made empty when missing).
  BridgeLengths lengthsOf(const OdDbObjectId& elementId, EnvelopeFaceTag face);

private:
  std::unordered_map<OdDbObjectId, std::unordered_map<EnvelopeFaceTag, BridgeLengths>> map_;
};

// One nested bridge record per entry of (element, face) with a number above 0, in ascending
// number, appended to local: kind 7, the entry's length, octant, azimuth and tilt of the parent.
// A record that cannot be made clears local and the element list and raises "Memory exhaustion".
void appendNestedBridges(const ElementRecord& parent, const OdDbObjectId& elementId, const OdDbObjectId& ownerId,
                         const BridgeLengths& lengths, VhEntityDataList& local, VhEntityDataList& elements);

// The sum of the curves' lengths.
double lengthOfCurves(const std::vector<OdGeLineSeg3d>& curves);

// The height of side `side` of the wall at the plan point, from the first face of that side:
// the distance between the two points where the vertical line through the point's foot on the
// face's bottom (its first and last points) meets the face's edges; -1 when the wall or side is
// not listed, the face has fewer than three points, or the line meets the edges other than twice.
double wallFaceHeightAt(const std::vector<WallFaceEntry>& walls, const OdDbObjectId& wallId, std::size_t side,
                        const OdGePoint2d& point);
