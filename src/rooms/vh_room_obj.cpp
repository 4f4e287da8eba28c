/*
 * Keeps the data of one room in a drawing and answers questions about its size and structures.
 * Host records enter through setFromHostRecord, which hands them to setRoomData or setParams;
 * these fill the fields, join the room to its zone and update part records that already exist. The
 * structure getters choose between the room's own value and its level's by a from-level flag.
 * Areas and volumes come from the level's room model on demand and are held in mutable fields
 * behind four dirty flags, so a change that affects them has to set those flags. createRoomObj
 * applies the parameters first and then lays the level's values over them.
 */
#include "rooms/vh_room_obj.h"

#include <cmath>

#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/rx/OdRxDefineMembers.h"
#include "rooms/room_data_record.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_zone_obj.h"

ODRX_DEFINE_MEMBERS_EX(VhRoomObj, VhSelectableObj, VhRoomObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 14, "VhRoomObj", "VHROOMOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoomObj);

namespace {

// These two values are both the kind passed to findThermStructure and the number the structure
// kind getters return, so they have to stay equal to what the callers compare with.
constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;
// The slope width method when the drawing keeps none.
constexpr int kDefaultSlopeWidthMethod = 1;

// The result is null when the room has no level id or the level does not open, so callers test it
// before use and fall back to a value of their own.
VhLevelObjPtr levelOf(const VhRoomObj& room) {
  const OdDbObjectId id = room.levelId();
  if (id.isNull()) return VhLevelObjPtr();
  return openAsOrNull<VhLevelObj>(id, OdDb::kForRead, true);
}

// May give null, which callers test for. The model belongs to the level, so the room passes its
// own objectId() with each question.
VhRoomModel* modelOf(const VhRoomObj& room) { return roomModelOf(room.database(), room.levelId()); }

}  // namespace

VhRoomObj::VhRoomObj() = default;

VhRoomObjPtr openRoomOrNull(const OdDbObjectId& id, OdDb::OpenMode mode) {
  if (id.isNull()) return VhRoomObjPtr();
  VhRoomObjPtr room = openAs<VhRoomObj>(id, mode);
  if (room.isNull()) return VhRoomObjPtr();
  return room;
}

OdResult VhRoomObj::locationPoint3d(OdGePoint3d& point) const {
  assertReadEnabled();
  double elevation = 0.0;
  // Without a level that opens, the height stays 0 and the result is still eOk, so a caller cannot
  // tell this case from a level at elevation 0.
  if (VhLevelObjPtr level = levelOf(*this); !level.isNull()) elevation = level->elevation();
  point.set(location_.x, location_.y, elevation);
  return eOk;
}

// The record's kind alone decides how the untyped payload is cast, so the two must agree. Other
// kinds, a null record and a null payload change nothing.
void VhRoomObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || !record->payload) return;
  if (record->kind == VH_KIND_ROOM)
    setRoomData(static_cast<const vhRoomData*>(record->payload));
  else if (record->kind == VH_KIND_ROOM_PARAMS)
    setParams(static_cast<const RoomParams*>(record->payload));
}

void VhRoomObj::setRoomData(const vhRoomData* data) {
  if (!data) return;
  assertWriteEnabled();
  // Both chains are walked before the first field is written, because a looping chain raises here
  // and the room must then keep its old state.
  const std::vector<const vhSlabPartInfo*> floorInfos = slabPartInfosOf(data->floorParts);
  const std::vector<const vhSlabPartInfo*> ceilingInfos = slabPartInfosOf(data->ceilingParts);
  // Runs before the floor and ceiling fields are touched, so when the zone handle raises, those
  // settings and the part records are still the old ones.
  setParams(&data->params);
  floorFromLevel_ = data->floorFromLevel != 0;
  floorStructure_ = data->floorStructure;
  // A thickness that is NaN or infinite is skipped and the stored one stays; the other
  // floating-point fields below follow the same rule.
  if (std::isfinite(data->floorThickness)) floorThickness_ = data->floorThickness;
  ceilingFromLevel_ = data->ceilingFromLevel != 0;
  ceilingStructure_ = data->ceilingStructure;
  if (std::isfinite(data->ceilingThickness)) ceilingThickness_ = data->ceilingThickness;
  ceilingShadowStructure_ = data->ceilingShadowStructure;
  floorStructure2_ = data->floorStructure2;
  ceilingStructure2_ = data->ceilingStructure2;
  if (std::isfinite(data->ceilingValue2)) ceilingValue2_ = data->ceilingValue2;
  floorPartsMode_ = data->floorPartFlag != 0;
  ceilingPartsMode_ = data->ceilingPartFlag != 0;
  for (int i = 0; i < 3; ++i) displayFlags_[i] = data->flags[i] != 0;
  if (std::isfinite(data->value1)) floorOffset_ = data->value1;
  if (std::isfinite(data->value2)) ceilingOffset_ = data->value2;
  // The part records come last and only update parts the room already has. With two floor parts, a
  // record for index 2 adds nothing.
  for (const vhSlabPartInfo* info : floorInfos) setFloorPartInfo(*info);
  for (const vhSlabPartInfo* info : ceilingInfos) setCeilingPartInfo(*info);
  markCachesOutOfDate();
  recordGraphicsModified();
}

void VhRoomObj::setFloorPartInfo(const vhSlabPartInfo& info) { setPartInfo(true, info); }
void VhRoomObj::setCeilingPartInfo(const vhSlabPartInfo& info) { setPartInfo(false, info); }

void VhRoomObj::setPartInfo(bool floor, const vhSlabPartInfo& info) {
  assertWriteEnabled();
  std::vector<RoomSlabPart>& list = floor ? floorParts_ : ceilingParts_;
  // The unsigned cast lets one comparison reject both ends of the range: an index of -1 becomes
  // 4294967295, which is not below the list's size.
  const auto index = static_cast<std::uint32_t>(info.partIndex);
  if (index < list.size()) {
    RoomSlabPart& part = list[index];
    part.fromLevel = info.fromLevel != 0;
    part.locked = info.locked != 0;
    part.structureKey = info.structure;
    if (std::isfinite(info.thickness)) part.thickness = info.thickness;
    // The limit is one unit below the capacity getPartInfo hands to copyTo, which leaves room for
    // a terminator when the name goes back to the host.
    part.structureName = OdString::fromBounded(info.structureName, VH_SHORT_TEXT_UNITS - 1);
    part.structureKey2 = info.structure2;
    if (std::isfinite(info.furtherValue)) part.furtherValue = info.furtherValue;
    if (std::isfinite(info.heightOffset)) part.heightOffset = info.heightOffset;
    part.shadowKey = floor ? 0 : info.shadowStructure;
    markCachesOutOfDate();
  }
  // Reached for an index out of range too; the caches are marked only when a part was really
  // written.
  recordGraphicsModified();
}

// Structure, thickness, name and shadow number go through the part's accessors, while the further
// value and height offset are read straight from the fields. For an index out of range the
// caller's record keeps its earlier content, so it should be initialised beforehand.
void VhRoomObj::getPartInfo(bool floor, std::size_t index, vhSlabPartInfo& info) const {
  assertReadEnabled();
  const std::vector<RoomSlabPart>& list = floor ? floorParts_ : ceilingParts_;
  if (index >= list.size()) return;
  const RoomSlabPart& part = list[index];
  info.fromLevel = part.fromLevel ? 1 : 0;
  info.locked = part.locked ? 1 : 0;
  info.structure = part.getStructureKey();
  info.thickness = part.getThickness();
  part.getStructureName().copyTo(info.structureName, VH_SHORT_TEXT_UNITS);
  info.structure2 = part.getStructureKey2();
  info.furtherValue = part.furtherValue;
  info.heightOffset = part.heightOffset;
  info.shadowStructure = part.getShadowKey();
}

// Part records alone are not enough: the model must know the room and find a region for at least
// one of them. Three records without a region give false, and the search stops at the first region
// found.
bool VhRoomObj::hasParts(bool floor) const {
  VhRoomModel* model = modelOf(*this);
  if (!model || !model->hasRoomNode(objectId())) return false;
  for (std::size_t i = 0; i < parts(floor).size(); ++i)
    if (model->slabPartRegion(objectId(), floor, static_cast<unsigned>(i))) return true;
  return false;
}

bool VhRoomObj::hasFloorParts() const { return hasParts(true); }

bool VhRoomObj::hasFlatCeilingFaces() const {
  assertReadEnabled();
  // Tested before the model is asked, so one ceiling part record is enough for false, even when
  // that part has no region.
  if (!ceilingParts_.empty()) return false;
  VhRoomModel* model = modelOf(*this);
  // A room the level model does not know (yet) keeps its own ceiling in the checks.
  if (!model || !model->hasRoomNode(objectId())) return true;
  return !model->roomCeilingsWithFaces(objectId()).empty();
}
bool VhRoomObj::hasCeilingParts() const { return hasParts(false); }

void VhRoomObj::setFloorPartsMode(bool on) { assertWriteEnabled(); floorPartsMode_ = on; recordGraphicsModified(); }
void VhRoomObj::setCeilingPartsMode(bool on) { assertWriteEnabled(); ceilingPartsMode_ = on; recordGraphicsModified(); }
// An index outside 0 to 2 reads as false instead of reaching past the array.
bool VhRoomObj::displayFlag(int i) const { assertReadEnabled(); return i >= 0 && i < 3 && displayFlags_[i]; }
void VhRoomObj::setDisplayFlag(int i, bool on) {
  assertWriteEnabled();
  if (i < 0 || i >= 3) return;
  displayFlags_[i] = on;
  recordGraphicsModified();
}

// Works in two stages. Name to height are stored at once, and they stay stored if the zone stage
// raises; the zone and the number are written only after the zone has opened.
void VhRoomObj::setParams(const RoomParams* params) {
  if (!params) return;
  assertWriteEnabled();
  roomName_ = OdString::fromBounded(params->name, VH_NAME_UNITS - 1);
  conditioned_ = params->conditioned != 0;
  solarGreenhouse_ = params->option1 != 0;
  excludedFromChecks_ = params->option2 != 0;
  calcCode_ = params->option3;
  autoHeight_ = params->autoHeight != 0;
  if (std::isfinite(params->height)) height_ = params->height;
  recordGraphicsModified();
  OdInt32 n = params->number;
  // An unconditioned room, or a zone handle of 0, skips this block: the present zone stays as it
  // is and the number is taken from the record without a check for duplicates.
  if (conditioned_ && params->zoneHandle != 0) {
    // A room outside a database cannot resolve a handle at all.
    OdDbDatabase* db = database();
    const OdDbObjectId id = db ? db->getOdDbObjectId(OdDbHandle(params->zoneHandle)) : OdDbObjectId();
    VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(id);
    if (zone.isNull()) raiseHostError("strVhCadErrInvalidZone");
    // The number stays unique in the zone: a number another member has gives way to the next free one.
    if (zone->isNumberUsed(n, objectId())) n = zone->nextFreeNumber(objectId());
    zoneId_ = id;
    // The zone is let go before setRoomZone changes the zones' member lists, since a zone still
    // held open here could stand in the way of opening it for writing.
    zone.release();
    // The zone lists its rooms: the room joins it and leaves any other.
    setRoomZone(db, objectId(), zoneId_);
  }
  // Stored after the zone stage, so a bad zone handle leaves the old number in place.
  number_ = n;
  recordGraphicsModified();
}

// --- members

const OdString& VhRoomObj::getRoomName() const { assertReadEnabled(); return roomName_; }
void VhRoomObj::setRoomName(const OdString& name) { assertWriteEnabled(); roomName_ = name; }
OdGePoint2d VhRoomObj::location() const { assertReadEnabled(); return location_; }
// Moves the point and asks for a redraw; the dirty flags are not touched, so areas and volumes
// already cached keep their values until something marks them.
void VhRoomObj::setLocation(const OdGePoint2d& point) {
  assertWriteEnabled();
  location_ = point;
  recordGraphicsModified();
}
OdDbObjectId VhRoomObj::zoneId() const { assertReadEnabled(); return zoneId_; }
void VhRoomObj::setZoneId(const OdDbObjectId& zoneId) {
  assertWriteEnabled();
  zoneId_ = zoneId;
  recordGraphicsModified();
}
bool VhRoomObj::isConditioned() const { assertReadEnabled(); return conditioned_; }
void VhRoomObj::setConditioned(bool conditioned) { assertWriteEnabled(); conditioned_ = conditioned; }
bool VhRoomObj::isSolarGreenhouse() const { assertReadEnabled(); return solarGreenhouse_; }
bool VhRoomObj::isExcludedFromChecks() const { assertReadEnabled(); return excludedFromChecks_; }
void VhRoomObj::setExcludedFromChecks(bool excluded) { assertWriteEnabled(); excludedFromChecks_ = excluded; }
OdInt32 VhRoomObj::number() const { assertReadEnabled(); return number_; }
void VhRoomObj::setNumber(OdInt32 number) { assertWriteEnabled(); number_ = number; }
bool VhRoomObj::isAutoHeight() const { assertReadEnabled(); return autoHeight_; }
void VhRoomObj::setAutoHeight(bool autoHeight) { assertWriteEnabled(); autoHeight_ = autoHeight; }
double VhRoomObj::storedHeight() const { assertReadEnabled(); return height_; }
void VhRoomObj::setHeight(double height) { assertWriteEnabled(); height_ = height; }
OdUInt8 VhRoomObj::calcCode() const { assertReadEnabled(); return calcCode_; }
bool VhRoomObj::floorFromLevel() const { assertReadEnabled(); return floorFromLevel_; }
void VhRoomObj::setFloorFromLevel(bool fromLevel) { assertWriteEnabled(); floorFromLevel_ = fromLevel; }
bool VhRoomObj::ceilingFromLevel() const { assertReadEnabled(); return ceilingFromLevel_; }
void VhRoomObj::setCeilingFromLevel(bool fromLevel) { assertWriteEnabled(); ceilingFromLevel_ = fromLevel; }
bool VhRoomObj::floorPartsMode() const { assertReadEnabled(); return floorPartsMode_; }
bool VhRoomObj::ceilingPartsMode() const { assertReadEnabled(); return ceilingPartsMode_; }
double VhRoomObj::floorOffset() const { assertReadEnabled(); return floorOffset_; }
void VhRoomObj::setFloorOffset(double offset) { assertWriteEnabled(); floorOffset_ = offset; }
double VhRoomObj::ceilingOffset() const { assertReadEnabled(); return ceilingOffset_; }
void VhRoomObj::setCeilingOffset(double offset) { assertWriteEnabled(); ceilingOffset_ = offset; }
double VhRoomObj::firstPower() const { assertReadEnabled(); return firstPower_; }
double VhRoomObj::secondPower() const { assertReadEnabled(); return secondPower_; }
void VhRoomObj::setPowers(double first, double second) {
  assertWriteEnabled();
  if (std::isfinite(first)) firstPower_ = first;
  if (std::isfinite(second)) secondPower_ = second;
  recordGraphicsModified();
}
void VhRoomObj::setCalcCode(OdUInt8 code) {
  assertWriteEnabled();
  calcCode_ = code;
  recordGraphicsModified();
}
OdInt32 VhRoomObj::getZoneNumber() const {
  assertReadEnabled();
  if (zoneId_.isNull()) return 0;
  VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(zoneId_);
  return zone.isNull() ? 0 : zone->number();
}
bool VhRoomObj::linkedStructureConflict() const { assertReadEnabled(); return linkedStructureConflict_; }
void VhRoomObj::setLinkedStructureConflict(bool conflict) {
  // Asks for less than write access, because the flag is a working state that is not filed; a
  // check can set it on a room that is not open for writing.
  assertNotifyEnabled();
  linkedStructureConflict_ = conflict;
}
const OdString& VhRoomObj::ownFloorStructureName() const { assertReadEnabled(); return floorStructureName_; }
const OdString& VhRoomObj::ownCeilingStructureName() const { assertReadEnabled(); return ceilingStructureName_; }
const std::vector<OdGeLineSeg2d>& VhRoomObj::floorSplitLines() const { assertReadEnabled(); return floorSplitLines_; }
const std::vector<OdGeLineSeg2d>& VhRoomObj::ceilingSplitLines() const { assertReadEnabled(); return ceilingSplitLines_; }
const std::vector<RoomSlabPart>& VhRoomObj::floorParts() const { assertReadEnabled(); return floorParts_; }
const std::vector<RoomSlabPart>& VhRoomObj::ceilingParts() const { assertReadEnabled(); return ceilingParts_; }
void VhRoomObj::addFloorSplitLine(const OdGeLineSeg2d& line) { assertWriteEnabled(); floorSplitLines_.push_back(line); }
void VhRoomObj::addCeilingSplitLine(const OdGeLineSeg2d& line) { assertWriteEnabled(); ceilingSplitLines_.push_back(line); }
void VhRoomObj::clearFloorSplitLines() {
  assertWriteEnabled();
  floorSplitLines_.clear();
  recordGraphicsModified();
}
void VhRoomObj::clearCeilingSplitLines() {
  assertWriteEnabled();
  ceilingSplitLines_.clear();
  recordGraphicsModified();
}
// A bare append: unlike appendPart it neither marks the caches nor records a graphics change.
void VhRoomObj::addCeilingPart(const RoomSlabPart& part) { assertWriteEnabled(); ceilingParts_.push_back(part); }

const std::vector<OdGeLineSeg2d>& VhRoomObj::splitLines(bool floor) const {
  assertReadEnabled();
  return floor ? floorSplitLines_ : ceilingSplitLines_;
}

const std::vector<RoomSlabPart>& VhRoomObj::parts(bool floor) const {
  assertReadEnabled();
  return floor ? floorParts_ : ceilingParts_;
}

// A new floor part changes the sum of part areas, so the caches are marked along with the graphics
// change.
void VhRoomObj::appendPart(bool floor, const RoomSlabPart& part) {
  assertWriteEnabled();
  (floor ? floorParts_ : ceilingParts_).push_back(part);
  markCachesOutOfDate();
  recordGraphicsModified(true);
}

void VhRoomObj::removePart(bool floor, std::size_t index) {
  assertWriteEnabled();
  std::vector<RoomSlabPart>& list = floor ? floorParts_ : ceilingParts_;
  if (index >= list.size()) return;
  // Later parts move down by one: after removing index 1 of four, the old index 2 is index 1. The
  // level model is asked for regions by index, so indices kept from before must not be used again.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  markCachesOutOfDate();
  recordGraphicsModified(true);
}

// The pointer goes into the vector, so adding or removing a part of that list can make it invalid.
// Nothing is marked here: a caller that changes what the areas depend on has to call
// markCachesOutOfDate itself.
RoomSlabPart* VhRoomObj::partForWrite(bool floor, std::size_t index) {
  assertWriteEnabled();
  std::vector<RoomSlabPart>& list = floor ? floorParts_ : ceilingParts_;
  return index < list.size() ? &list[index] : nullptr;
}

// Locked floor parts are left out of the area sums, so unlocking them can raise netArea() and
// grossArea(); this is why the caches are marked.
void VhRoomObj::unlockParts() {
  assertWriteEnabled();
  for (std::vector<RoomSlabPart>* list : {&floorParts_, &ceilingParts_})
    for (RoomSlabPart& part : *list) part.locked = false;
  markCachesOutOfDate();
  recordGraphicsModified(true);
}

// --- from level

#define VH_FROM_LEVEL(flag, levelValue, own)                   \
  assertReadEnabled();                                         \
  if (flag) {                                                  \
    if (VhLevelObjPtr level = levelOf(*this); !level.isNull()) \
      return level->levelValue();                              \
  }                                                            \
  return own;

// The macro is the whole body and returns on both paths, so a statement placed after it would not
// run. With a level structure of 12 and an own one of 5, the result is 12 while floorFromLevel_ is
// set and the level opens, otherwise 5.
OdInt32 VhRoomObj::getFloorStructureKey() const { VH_FROM_LEVEL(floorFromLevel_, floorStructure, floorStructure_) }
double VhRoomObj::getFloorThickness() const { VH_FROM_LEVEL(floorFromLevel_, floorThickness, floorThickness_) }
OdInt32 VhRoomObj::getFloorStructureKey2() const { VH_FROM_LEVEL(floorFromLevel_, floorStructure2, floorStructure2_) }
OdInt32 VhRoomObj::getCeilingStructureKey() const {
  VH_FROM_LEVEL(ceilingFromLevel_, ceilingStructure, ceilingStructure_)
}
double VhRoomObj::getCeilingThickness() const {
  VH_FROM_LEVEL(ceilingFromLevel_, ceilingThickness, ceilingThickness_)
}
OdInt32 VhRoomObj::getCeilingShadowKey() const {
  VH_FROM_LEVEL(ceilingFromLevel_, ceilingShadowStructure, ceilingShadowStructure_)
}
OdInt32 VhRoomObj::getCeilingStructureKey2() const {
  VH_FROM_LEVEL(ceilingFromLevel_, ceilingStructure2, ceilingStructure2_)
}
double VhRoomObj::getCeilingValue2() const { VH_FROM_LEVEL(ceilingFromLevel_, ceilingValue2, ceilingValue2_) }

OdString VhRoomObj::getFloorStructureName() const {
  // Here the own value is the stored name, which is "-" until one is set; ownFloorStructureName()
  // reads that same field without asking the level.
  VH_FROM_LEVEL(floorFromLevel_, getFloorStructureName, floorStructureName_)
}
OdString VhRoomObj::getCeilingStructureName() const {
  VH_FROM_LEVEL(ceilingFromLevel_, getCeilingStructureName, ceilingStructureName_)
}

#undef VH_FROM_LEVEL

// Looks up the number in effect, which may be the level's. Only the floor kind is searched, so 3
// also comes back for a number found under neither kind and does not prove that a ceiling
// structure exists.
int VhRoomObj::getFloorStructureKind() const {
  return findThermStructure(database(), getFloorStructureKey(), kFloorKind) ? kFloorKind : kCeilingKind;
}

// The mirror case: the ceiling kind is searched first, and 2 is the fallback, also for a number
// that is in the catalogue under neither kind.
int VhRoomObj::getCeilingStructureKind() const {
  return findThermStructure(database(), getCeilingStructureKey(), kCeilingKind) ? kCeilingKind : kFloorKind;
}

// Sets the room's own number. While floorFromLevel_ is set and the level opens,
// getFloorStructureKey() goes on returning the level's, so the flag has to be cleared for this
// value to show. The setters below for the other from-level values work the same way.
void VhRoomObj::setFloorStructureKey(OdInt32 number) {
  assertWriteEnabled();
  floorStructure_ = number;
  recordGraphicsModified();
}
void VhRoomObj::setFloorThickness(double thickness) {
  assertWriteEnabled();
  floorThickness_ = thickness;
  recordGraphicsModified();
}
void VhRoomObj::setCeilingStructureKey(OdInt32 number) {
  assertWriteEnabled();
  ceilingStructure_ = number;
  recordGraphicsModified();
}
void VhRoomObj::setCeilingThickness(double thickness) {
  assertWriteEnabled();
  ceilingThickness_ = thickness;
  recordGraphicsModified();
}
void VhRoomObj::setFloorStructureName(const OdString& name) {
  assertWriteEnabled();
  floorStructureName_ = name;
  recordGraphicsModified();
}
void VhRoomObj::setCeilingStructureName(const OdString& name) {
  assertWriteEnabled();
  ceilingStructureName_ = name;
  recordGraphicsModified();
}
void VhRoomObj::setFloorStructureKey2(OdInt32 number) {
  assertWriteEnabled();
  floorStructure2_ = number;
  recordGraphicsModified();
}
void VhRoomObj::setCeilingStructureKey2(OdInt32 number) {
  assertWriteEnabled();
  ceilingStructure2_ = number;
  recordGraphicsModified();
}
void VhRoomObj::setCeilingShadowKey(OdInt32 number) {
  assertWriteEnabled();
  ceilingShadowStructure_ = number;
  recordGraphicsModified();
}

// --- cached geometry

bool VhRoomObj::hasBoundary() const {
  assertReadEnabled();
  VhRoomModel* model = modelOf(*this);
  return model && model->roomHasOwnRegion(objectId());
}

// False also when there is no level model; failingId is then left as the caller passed it, so it
// should start as a null id.
bool VhRoomObj::checkBoundaryStructures(OdDbObjectId& failingId) const {
  assertReadEnabled();
  VhRoomModel* model = modelOf(*this);
  return model && model->checkRoomStructures(objectId(), conditioned_, failingId);
}

// Const over mutable flags and without an access check, so it can be called on a room open for
// reading. The old figures stay in their fields; the getters work them out anew when next asked.
void VhRoomObj::markCachesOutOfDate() const {
  netVolumeDirty_ = grossVolumeDirty_ = netAreaDirty_ = grossAreaDirty_ = true;
}

// Leaves the gross flags alone, so gross figures that are still current are not measured again.
void VhRoomObj::markNetOutOfDate() const { netAreaDirty_ = netVolumeDirty_ = true; }

bool VhRoomObj::areCachesOutOfDate() const {
  return netVolumeDirty_ || grossVolumeDirty_ || netAreaDirty_ || grossAreaDirty_;
}

// Does more than add: it rewrites the area cached on each floor part, which the const method can
// do because those fields are mutable. Ceiling parts play no role in a room's area.
double VhRoomObj::sumPartAreas(const VhRoomModel& model, bool gross) const {
  // Each floor part's area is cached on the part; locked parts (opened by a vertical link) have
  // no slab and are not counted.
  double sum = 0.0;
  for (std::size_t i = 0; i < floorParts_.size(); ++i) {
    const RoomSlabPart& part = floorParts_[i];
    double& cached = gross ? part.grossArea : part.netArea;
    // Zeroed before the model is asked, so a part whose region is gone shows 0 instead of its
    // former area.
    cached = 0.0;
    // The outline is dropped in the net pass only; a gross pass leaves it as it is.
    if (!gross) part.outline.clear();
    double area = 0.0;
    if (model.slabPartArea(objectId(), true, static_cast<unsigned>(i), gross, area)) cached = area;
    // A locked part still gets its own area cached and is just kept out of the total: parts of 12
    // and 8 with a locked one of 5 give 20.
    if (!part.locked) sum += cached;
  }
  return sum;
}

// Keeps two figures: wholeNetArea_ is the model's area for the entire room, netArea_ the sum of
// the unlocked floor parts.
void VhRoomObj::updateNetArea() const {
  if (!netAreaDirty_) return;
  netArea_ = wholeNetArea_ = 0.0;
  VhRoomModel* model = modelOf(*this);
  if (model && model->hasRoomNode(objectId())) {
    wholeNetArea_ = model->roomNetArea(objectId());
    netArea_ = sumPartAreas(*model, false);
    // An undivided floor has no parts to add up, so the sum of 0 gives way to the whole area. The
    // test is on the list, not on the sum: a floor whose parts are all locked keeps a net area of
    // 0.
    if (floorParts_.empty()) netArea_ = wholeNetArea_;
  }
  // Cleared even without a model or node, so the area then stays 0 until the flag is set again.
  netAreaDirty_ = false;
}

void VhRoomObj::updateGrossArea() const {
  if (!grossAreaDirty_) return;
  // Both figures start from 0, so a room the model does not know reports no area in place of an
  // outdated one.
  grossArea_ = wholeGrossArea_ = 0.0;
  VhRoomModel* model = modelOf(*this);
  if (model && model->hasRoomNode(objectId())) {
    wholeGrossArea_ = model->roomGrossArea(objectId());
    grossArea_ = sumPartAreas(*model, true);
    if (floorParts_.empty()) grossArea_ = wholeGrossArea_;
  }
  grossAreaDirty_ = false;
}

void VhRoomObj::updateNetVolume() const {
  if (!netVolumeDirty_) return;
  VhRoomModel* model = modelOf(*this);
  // While the model cannot measure, the method leaves with the flag still set: the getter returns
  // the last volume, and the next call tries again.
  if (model && !model->canMeasureRooms()) return;
  if (model) netVolume_ = model->roomVolume(objectId(), false, kDefaultSlopeWidthMethod);
  // Without a model the flag is cleared as well, but the last volume is kept, where the area
  // methods would go to 0.
  netVolumeDirty_ = false;
}

void VhRoomObj::updateGrossVolume() const {
  if (!grossVolumeDirty_) return;
  VhRoomModel* model = modelOf(*this);
  // As for the net volume, the flag has to survive this early return, or the old gross volume
  // would pass for a current one.
  if (model && !model->canMeasureRooms()) return;
  if (model) grossVolume_ = model->roomVolume(objectId(), true, kDefaultSlopeWidthMethod);
  grossVolumeDirty_ = false;
}

// An automatic height is the mean height: a net volume of 54 over a whole net area of 20 gives
// 2.7. The divisor is the whole area, not netArea_, so locked floor parts do not make the room
// look higher.
double VhRoomObj::getHeight() const {
  assertReadEnabled();
  if (!autoHeight_) return height_;
  updateNetVolume();
  // For a room not in a drawing the area is not updated; wholeNetArea_ is then normally still 0
  // and the stored height is returned, which also avoids a division by zero.
  if (isPersistent()) updateNetArea();
  return wholeNetArea_ > 0.0 ? netVolume_ / wholeNetArea_ : height_;
}

// Each of these six getters brings its own figure up to date before returning it, so a read can
// cost a model query after the caches were marked.
double VhRoomObj::netArea() const { assertReadEnabled(); updateNetArea(); return netArea_; }
double VhRoomObj::wholeNetArea() const { assertReadEnabled(); updateNetArea(); return wholeNetArea_; }
double VhRoomObj::grossArea() const { assertReadEnabled(); updateGrossArea(); return grossArea_; }
double VhRoomObj::wholeGrossArea() const { assertReadEnabled(); updateGrossArea(); return wholeGrossArea_; }
double VhRoomObj::netVolume() const { assertReadEnabled(); updateNetVolume(); return netVolume_; }
double VhRoomObj::grossVolume() const { assertReadEnabled(); updateGrossVolume(); return grossVolume_; }

// --- creation

VhRoomObjPtr createRoomObj(const RoomParams* params, const OdGePoint2d& location, const OdDbObjectId& levelId,
                           const OdDbObjectId& layerId) {
  VhRoomObjPtr room = createThroughClass<VhRoomObj>();
  // Comes first, as the level's values below must win. A room that is in no database yet cannot
  // resolve a zone handle, so a conditioned record with a handle other than 0 raises here.
  room->setParams(params);
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId, OdDb::kForRead);
  // The level is required: without it there is no height and no slab data to start from, and the
  // unfinished room is dropped with its smart pointer.
  if (level.isNull()) throw OdError(eNullObjectId);
  // Replaces what the record said about height: a record with a fixed height of 3.0 on a storey of
  // 2.8 gives an automatic height with 2.8 stored as the fallback.
  room->setAutoHeight(true);
  room->setHeight(level->storeyHeight());
  // Without a record the room's own default decides, which is conditioned.
  const bool conditioned = params ? params->conditioned != 0 : room->isConditioned();
  room->setFloorFromLevel(conditioned);
  room->setCeilingFromLevel(conditioned);
  // The level's number is copied although the from-level flag is set, so the room has a usable own
  // value if the flag is cleared later. An unconditioned room starts with structure 0 and the
  // flags off.
  room->setFloorStructureKey(conditioned ? level->floorStructure() : 0);
  room->setCeilingStructureKey(conditioned ? level->ceilingStructure() : 0);
  // The thicknesses are taken from the level in both cases, so an unconditioned room has them even
  // with structure 0.
  room->setFloorThickness(level->floorThickness());
  room->setCeilingThickness(level->ceilingThickness());
  room->setLevelId(levelId);
  room->setLocation(location);
  room->setColorIndex(OdCmEntityColor::kACIbyLayer);
  // With a null layer id the room keeps the layer it was created with.
  if (!layerId.isNull()) room->setLayer(layerId);
  return room;
}
