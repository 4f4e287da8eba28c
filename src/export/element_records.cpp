/*
 * Allocates and fills the element records of the building data and supplies the measurements that
 * go into them. A list entry and its payload are two zeroed blocks, joined before the class code
 * is looked up, so that one call can release both if the lookup throws. The throwing variant and
 * the nested bridge records go through the same allocation, and on a shortage the lists involved
 * are cleared before the error leaves. Bridge lengths are first summed by element, face and bridge
 * number; a copy of one face's sums then becomes records that take the parent's octant, azimuth
 * and tilt, so the parent has to be oriented first.
 */
#include "export/element_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "elements/vh_advanced_obstruction_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/entity_data.h"
#include "engine/open_as.h"
#include "engine/vh_entity_data_list.h"
#include "export/export_tolerances.h"
#include "od/base/OdError.h"
#include "od/db/OdDbEntity.h"
#include "roofs/vh_dormer_obj.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_saw_tooth_roof_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

std::uint64_t handleOf(const OdDbObjectId& id) { return id.isNull() ? 0 : static_cast<std::uint64_t>(id.getHandle()); }

// A class whose descriptor is null matches nothing, so the dereference below is never reached for
// it.
template <class T>
bool is(const OdDbObject* object) {
  return T::desc() && object->isKindOf(T::desc());
}

constexpr double kPi = 3.141592653589793;

}  // namespace

ElementRecord* newElementRecord(const OdDbObjectId& elementId, const OdDbObjectId& ownerId, VhEntityDataList& list) {
  // Zeroed memory, so that a field no caller sets reads as 0.
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  if (!record) return nullptr;
  auto* payload = static_cast<ElementRecord*>(std::calloc(1, sizeof(ElementRecord)));
  if (!payload) {
    std::free(record);
    return nullptr;
  }
  record->handle = handleOf(elementId);
  record->secondHandle = handleOf(ownerId);
  record->kind = VH_KIND_BOUNDING_ELEMENT;
  record->payload = payload;
  // Opening the element can throw on an object that is no entity. The record is in no list yet, so
  // it has to be released here.
  try {
    payload->elementKind = elementKindCode(elementId);
  } catch (...) {
    freeEntityData(record);
    throw;
  }
  for (double& value : payload->shadowValues) value = kNoShadowValue;
  // Appended last, so that a failure further up leaves the list as it was.
  list.append(record);
  return payload;
}

[[noreturn]] void throwMemoryExhaustion(std::initializer_list<VhEntityDataList*> lists) {
  for (VhEntityDataList* list : lists)
    if (list) list->clear();
  throw OdError(eOutOfMemory, OdString(u"Memory exhaustion"));
}

ElementRecord& newElementRecordOrThrow(const OdDbObjectId& elementId, const OdDbObjectId& ownerId,
                                       VhEntityDataList& list) {
  ElementRecord* record = newElementRecord(elementId, ownerId, list);
  if (!record) throwMemoryExhaustion({&list});
  return *record;
}

std::uint8_t elementKindCode(const OdDbObjectId& id) {
  const OdDbEntityPtr entity = openAs<OdDbEntity>(id);
  if (entity.isNull()) return 0;
  const OdDbObject* o = entity.get();
  // Tested in this order: the guests before the bases they share.
  if (is<VhWallObj>(o)) return 1;
  if (is<VhWindowObj>(o)) return 6;
  if (is<VhDoorObj>(o)) return 5;
  if (is<VhOpaqueModObj>(o)) return 37;
  if (is<VhSmallElemObj>(o)) return 28;
  if (is<VhSlitObj>(o)) return 46;
  if (is<VhThermalBridgeObj>(o)) return 14;
  if (is<VhRoofStandardObj>(o)) return 4;
  if (is<VhSkylightObj>(o)) return 18;
  if (is<VhRoomObj>(o)) return 8;
  if (is<VhRoomGroupObj>(o)) return 9;
  if (is<VhLevelObj>(o)) return 15;
  if (is<VhRoofCurvedObj>(o)) return 25;
  if (is<VhDormerObj>(o)) return 27;
  if (is<VhSawToothRoofObj>(o)) return 24;
  if (is<VhAdvancedObstructionObj>(o)) return 36;
  return 0;
}

std::uint8_t octantOfBearing(double degrees) {
  // Half a sector is added before rounding down, which centres the sectors: 22 degrees gives k = 0
  // and octant 1, 23 gives octant 2, and 340 gives k = 8, which wraps to octant 1. The remainder
  // keeps the sign of k, so a bearing under -22.5 is outside what this accepts.
  const auto k = static_cast<std::int32_t>(std::floor(degrees / 45.0 + 0.5));
  return static_cast<std::uint8_t>(k % 8 + 1);
}

void setOrientation(ElementRecord& record, double bearingRadians) {
  const double degrees = bearingRadians / kPi * 180.0;
  record.octant = octantOfBearing(degrees);
  // South becomes 0, east -90 and west 90; a bearing of pi / 2 is stored as octant 3 with azimuth
  // -90.
  record.azimuth = degrees - 180.0;
}

// Adding 3 to a number that starts at 1 is half a turn counted from 0: 7 gives 10 % 8 + 1 = 3.
// Meant for 1 to 8; the horizontal 9 has no opposite here.
std::uint8_t oppositeOctant(std::uint8_t octant) { return static_cast<std::uint8_t>((octant + 3) % 8 + 1); }

void setHorizontal(ElementRecord& record) {
  record.octant = 9;
  record.azimuth = 0.0;
}

BridgeLengthMap::BridgeLengthMap() {
  map_.max_load_factor(1.0f);
  map_.rehash(8);
}

void BridgeLengthMap::add(const OdDbObjectId& elementId, EnvelopeFaceTag face, std::int32_t bridge, double length) {
  // Missing levels are created on the way and a new length starts at 0, so pieces of 1.5 and 2.0
  // of the same bridge on one face add up to 3.5.
  map_[elementId][face][bridge] += length;
}

BridgeLengths BridgeLengthMap::lengthsOf(const OdDbObjectId& elementId, EnvelopeFaceTag face) {
  return map_[elementId][face];
}

void appendNestedBridges(const ElementRecord& parent, const OdDbObjectId& elementId, const OdDbObjectId& ownerId,
                         const BridgeLengths& lengths, VhEntityDataList& local, VhEntityDataList& elements) {
  for (const auto& [number, length] : lengths) {
    if (number <= 0) continue;
    ElementRecord* bridge = newElementRecord(elementId, ownerId, local);
    // Bridges appended to the local list by earlier passes go too, as does everything gathered in
    // the element list.
    if (!bridge) throwMemoryExhaustion({&local, &elements});
    bridge->structure = number;
    bridge->secondNumber = 0;
    bridge->structureKind = 7;
    bridge->octant = parent.octant;
    bridge->azimuth = parent.azimuth;
    bridge->tilt = parent.tilt;
    // For a bridge the area field carries its length.
    bridge->area = length;
  }
}

double lengthOfCurves(const std::vector<OdGeLineSeg3d>& curves) {
  double sum = 0.0;
  for (const OdGeLineSeg3d& curve : curves) sum += curve.length();
  return sum;
}

double wallFaceHeightAt(const std::vector<WallFaceEntry>& walls, const OdDbObjectId& wallId, std::size_t side,
                        const OdGePoint2d& point) {
  const WallFaceEntry* entry = nullptr;
  for (const WallFaceEntry& w : walls)
    if (w.wallId == wallId) {
      entry = &w;
      break;
    }
  if (!entry || side >= entry->groups.size() || entry->groups[side].outlines.empty()) return -1.0;
  const std::vector<OdGePoint3d>& face = entry->groups[side].outlines.front();
  if (face.size() < 3) return -1.0;
  // Everything relative to the foot, so that far drawings keep their digits.
  const OdGePoint2d a(face.front().x, face.front().y);
  const OdGePoint2d b(face.back().x, face.back().y);
  const OdGeVector2d along = b - a;
  const double lengthSquared = along.lengthSqrd();
  // The parameter of the point's projection on the bottom edge, 0 at its start and 1 at its end. A
  // bottom without plan length would divide by zero, so its start is used; the clamp measures a
  // point beyond the wall at the nearer end.
  double t = lengthSquared > 0.0 ? (point - a).dotProduct(along) / lengthSquared : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const OdGePoint2d foot = a + along * t;
  const OdGeVector2d dir = lengthSquared > 0.0 ? along / std::sqrt(lengthSquared) : OdGeVector2d(1.0, 0.0);
  // Signed plan distance from the vertical line, along the bottom edge: the sign tells on which
  // side of the line a vertex lies.
  const auto across = [&](const OdGePoint3d& p) { return OdGeVector2d(p.x - foot.x, p.y - foot.y).dotProduct(dir); };
  std::vector<double> heights;
  const std::size_t n = face.size();
  for (std::size_t i = 0; i < n; ++i) {
    const OdGePoint3d& p = face[i];
    const OdGePoint3d& q = face[(i + 1) % n];
    const double u = across(p);
    const double v = across(q);
    const bool uOn = std::abs(u) <= kExportPointTolerance;
    const bool vOn = std::abs(v) <= kExportPointTolerance;
    // At a wall's end the upright edge is skipped here, and its two neighbours supply the top and
    // bottom points instead.
    if (uOn && vOn) continue;  // an edge along the line meets it nowhere in particular
    if (!uOn && !vOn && (u > 0.0) == (v > 0.0)) continue;
    // Share of the edge at which the distance reaches zero. On a face 4 long and 3 high with the
    // foot at 1, the top edge runs from u = -1 to v = 3, so s = 0.25 and z = 3; the bottom edge
    // gives z = 0, and the height is 3.
    const double s = uOn ? 0.0 : vOn ? 1.0 : u / (u - v);
    heights.push_back(p.z + (q.z - p.z) * s);
  }
  if (heights.size() != 2) return -1.0;
  return std::abs(heights[1] - heights[0]);
}
