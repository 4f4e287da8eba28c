// The class rows of rooms and room groups in the re-application and the check of the structure
// catalogue. A room's floor and ceiling are its own or its level's; what is its own is brought in
// line here (the level's is brought in line with the level), and so are the parts of its floor
// and ceiling that do not follow the level.
#include <cstdint>
#include <unordered_set>

#include "document/structure_application.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_room_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_therm_structure.h"

namespace {

constexpr int kZoneLinkedType = 5;
constexpr int kZoneLinkMode = 2;

std::uint64_t handleOf(const OdDbObjectId& id) { return static_cast<std::uint64_t>(id.handle()); }

// A slab's structure under its own kind; an unconditioned room's slab may also name one of the
// other slab kind (a floor over an unheated space is that space's ceiling).
const VhThermStructure* findSlab(const StructureLookup& lookup, int number, int kind, bool otherKindToo) {
  if (const VhThermStructure* s = lookup.find(number, kind)) return s;
  if (!otherKindToo) return nullptr;
  return lookup.find(number, kind == kVhStrFloor ? kVhStrCeiling : kVhStrFloor);
}

// The kind a slab's structure is filed under: its own when the catalogue has it so, else the other.
int slabKindOf(const StructureLookup& lookup, int number, int kind) {
  if (lookup.find(number, kind)) return kind;
  return kind == kVhStrFloor ? kVhStrCeiling : kVhStrFloor;
}

// --- re-application

// The accessors of the room's own floor or ceiling.
struct OwnSlab {
  int kind;
  OdInt32 (VhRoomObj::*number)() const;
  void (VhRoomObj::*setNumber)(OdInt32);
  double (VhRoomObj::*thickness)() const;
  void (VhRoomObj::*setThickness)(double);
  OdInt32 (VhRoomObj::*second)() const;
  void (VhRoomObj::*setSecond)(OdInt32);
};

constexpr OwnSlab kOwnFloor{kVhStrFloor,
                            &VhRoomObj::getFloorStructureKey,
                            &VhRoomObj::setFloorStructureKey,
                            &VhRoomObj::getFloorThickness,
                            &VhRoomObj::setFloorThickness,
                            &VhRoomObj::getFloorStructureKey2,
                            &VhRoomObj::setFloorStructureKey2};
constexpr OwnSlab kOwnCeiling{kVhStrCeiling,
                              &VhRoomObj::getCeilingStructureKey,
                              &VhRoomObj::setCeilingStructureKey,
                              &VhRoomObj::getCeilingThickness,
                              &VhRoomObj::setCeilingThickness,
                              &VhRoomObj::getCeilingStructureKey2,
                              &VhRoomObj::setCeilingStructureKey2};

void applyToOwnSlab(const StructureLookup& lookup, VhRoomObj& room, StructureWriter& w, const OwnSlab& slab,
                    bool unconditioned) {
  const int number = (room.*slab.number)();
  if (const VhThermStructure* s = findSlab(lookup, number, slab.kind, unconditioned)) {
    double thickness = 0.0;
    if (StructureLookup::thicknessOf(s, thickness))
      w.set((room.*slab.thickness)(), thickness, [&](double t) { (room.*slab.setThickness)(t); });
  } else {
    w.reset(number, true, [&](int n) { (room.*slab.setNumber)(n); });
  }
  const int second = (room.*slab.second)();
  w.reset(second, lookup.missing(second, slab.kind), [&](int n) { (room.*slab.setSecond)(n); });
}

// The parts of one slab, the last first; a part that follows the level is the level's business,
// and one whose structure is taken as it is stays as it is.
void applyToParts(const StructureLookup& lookup, VhRoomObj& room, StructureWriter& w, bool floor,
                  bool unconditioned) {
  const int kind = floor ? kVhStrFloor : kVhStrCeiling;
  const std::vector<RoomSlabPart>& parts = room.parts(floor);
  for (std::size_t i = parts.size(); i-- > 0;) {
    const RoomSlabPart& part = room.parts(floor)[i];
    if (part.fromLevel) continue;
    vhSlabPartInfo info{};
    room.getPartInfo(floor, i, info);
    info.partIndex = static_cast<std::int32_t>(i);
    info.floor = floor ? 1 : 0;
    if (lookup.missing(info.structure2, kind)) info.structure2 = -1;
    if (!floor && lookup.shadowMissing(info.shadowStructure)) info.shadowStructure = -1;
    if (const VhThermStructure* s = findSlab(lookup, info.structure, kind, unconditioned)) {
      if (!StructureLookup::thicknessOf(s, info.thickness)) continue;
    } else {
      info.structure = -1;
    }
    const bool same = info.structure == part.structureKey && info.thickness == part.thickness &&
                      info.structure2 == part.structureKey2 && (floor || info.shadowStructure == part.shadowKey);
    if (same) continue;
    w.open();
    if (floor) room.setFloorPartInfo(info);
    else room.setCeilingPartInfo(info);
  }
}

void applyToRoom(const StructureLookup& lookup, OdDbEntity& entity, StructureWriter& w) {
  auto& room = static_cast<VhRoomObj&>(entity);
  const bool unconditioned = !room.isConditioned();
  if (!room.floorFromLevel()) applyToOwnSlab(lookup, room, w, kOwnFloor, unconditioned);
  if (!room.ceilingFromLevel()) {
    applyToOwnSlab(lookup, room, w, kOwnCeiling, unconditioned);
    w.reset(room.getCeilingShadowKey(), lookup.shadowMissing(room.getCeilingShadowKey()),
            [&](int n) { room.setCeilingShadowKey(n); });
  }
  applyToParts(lookup, room, w, true, unconditioned);
  applyToParts(lookup, room, w, false, unconditioned);
}

// --- check

// The room's notices, one value each: a later part that produces one replaces an earlier one.
struct RoomNotices {
  std::uint8_t floor = 0, acFloor = 0, ceiling = 0, acCeiling = 0, shadow = 0;
};

// The notices of a zone-linked structure (type 5) for a room: linked by rule (modes 0 and 1) is
// wrong for an unconditioned room; linked to zones (mode 2), a conditioned room needs a zone and
// an unconditioned one at most one.
struct LinkNotices {
  std::uint8_t unconditionedByRule, conditionedWithout, unconditionedWithMany;
};

void linkNotice(const VhThermStructure* s, bool conditioned, const LinkNotices& n, std::uint8_t& notice) {
  if (!s || s->type != kZoneLinkedType) return;
  if (s->zoneLinkMode == 0 || s->zoneLinkMode == 1) {
    if (!conditioned) notice = n.unconditionedByRule;
  } else if (s->zoneLinkMode == kZoneLinkMode) {
    const std::size_t links = s->linkedZones.size();
    if (conditioned && links == 0) notice = n.conditionedWithout;
    else if (!conditioned && links > 1) notice = n.unconditionedWithMany;
  }
}

struct SlabRefs {
  int number, second, shadow;
};

class RoomCheck {
public:
  RoomCheck(const StructureLookup& lookup, const VhRoomObj& room, const StructureCheckSwitches& on)
      : lookup_(lookup), room_(room), on_(on), conditioned_(room.isConditioned()) {}

  void floorSlab(const SlabRefs& refs, bool otherKindToo) {
    if (!findSlab(lookup_, refs.number, kVhStrFloor, otherKindToo)) n.floor = conditioned_ ? 22 : 24;
    if (on_.energy)
      linkNotice(lookup_.find(refs.number, slabKindOf(lookup_, refs.number, kVhStrFloor)), conditioned_,
                 {156, 154, 152}, n.floor);
    if (on_.ac && lookup_.missing(refs.second, kVhStrFloor)) n.acFloor = 29;
  }

  void ceilingSlab(const SlabRefs& refs) {
    const bool otherKindToo = on_.energy && !conditioned_;
    if (!findSlab(lookup_, refs.number, kVhStrCeiling, otherKindToo)) n.ceiling = conditioned_ ? 21 : 23;
    if (on_.energy)
      linkNotice(lookup_.find(refs.number, slabKindOf(lookup_, refs.number, kVhStrCeiling)), conditioned_,
                 {155, 153, 151}, n.ceiling);
    if (on_.energy && on_.shadows && lookup_.shadowMissing(refs.shadow)) n.shadow = 84;
    if (on_.ac && lookup_.missing(refs.second, kVhStrCeiling)) n.acCeiling = 28;
  }

  void report(VhEntityDataList& out) const {
    StructureMarkers m(out, handleOf(room_.objectId()), handleOf(room_.levelId()), 8);
    const std::uint8_t group = conditioned_ ? 9 : 10;
    for (std::uint8_t notice : {n.floor, n.acFloor, n.ceiling, n.acCeiling, n.shadow})
      if (notice != 0) m.add(group, notice);
  }

  RoomNotices n;

private:
  const StructureLookup& lookup_;
  const VhRoomObj& room_;
  const StructureCheckSwitches& on_;
  bool conditioned_;
};

// Whether the ceiling part has a flat ceiling face of its own (an entry among the room's ceiling
// areas) and a slab (a part opened to the room above by a vertical link has none).
bool hasFlatCeilingFace(const std::unordered_set<int>& withFaces, const VhRoomObj& room, std::size_t index) {
  if (room.ceilingParts()[index].locked) return false;
  return withFaces.count(static_cast<int>(index)) != 0;
}

void checkRoom(const StructureLookup& lookup, const OdDbEntity& entity, const StructureCheckSwitches& on,
               VhEntityDataList& out) {
  const auto& room = static_cast<const VhRoomObj&>(entity);
  const bool conditioned = room.isConditioned();
  if (!conditioned && !on.unconditioned) return;
  RoomCheck check(lookup, room, on);
  const std::vector<RoomSlabPart>& ceilingParts = room.ceilingParts();
  if (!ceilingParts.empty()) {
    std::unordered_set<int> withFaces;
    if (const VhRoomModel* model = roomModelOf(room.database(), room.levelId()))
      withFaces = model->roomCeilingsWithFaces(room.objectId());
    for (std::size_t i = 0; i < ceilingParts.size(); ++i) {
      if (!hasFlatCeilingFace(withFaces, room, i)) continue;
      const RoomSlabPart& part = ceilingParts[i];
      check.ceilingSlab({part.getStructureKey(), part.getStructureKey2(), part.getShadowKey()});
    }
  } else if (room.hasFlatCeilingFaces()) {
    check.ceilingSlab({room.getCeilingStructureKey(), room.getCeilingStructureKey2(), room.getCeilingShadowKey()});
  }
  const std::vector<RoomSlabPart>& floorParts = room.floorParts();
  for (const RoomSlabPart& part : floorParts)
    check.floorSlab({part.getStructureKey(), room.getFloorStructureKey2(), 0}, !conditioned);
  if (floorParts.empty())
    check.floorSlab({room.getFloorStructureKey(), room.getFloorStructureKey2(), 0}, on.energy && !conditioned);
  check.report(out);
}

void checkRoomGroup(const StructureLookup&, const OdDbEntity&, const StructureCheckSwitches&, VhEntityDataList&) {}

}  // namespace

StructureApplyRow roomStructureApplyRow() { return {&isEntityOf<VhRoomObj>, &applyToRoom}; }
StructureCheckRow roomStructureCheckRow() { return {&isEntityOf<VhRoomObj>, &checkRoom}; }
StructureCheckRow roomGroupStructureCheckRow() { return {&isEntityOf<VhRoomGroupObj>, &checkRoomGroup}; }
