#include "rooms/vh_room_obj.h"

#include <cmath>

#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/host_boundary.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDefineMembers.h"
#include "rooms/vh_room_model.h"

ODRX_DEFINE_MEMBERS_EX(VhRoomObj, VhSelectableObj, VhRoomObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 14, "VhRoomObj", "VHROOMOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhRoomObj);

namespace {

constexpr int kFloorKind = 2;
constexpr int kCeilingKind = 3;
// The slope width method when the drawing keeps none.
constexpr int kDefaultSlopeWidthMethod = 1;

VhLevelObjPtr levelOf(const VhRoomObj& room) {
  const OdDbObjectId id = room.levelId();
  if (id.isNull()) return VhLevelObjPtr();
  return VhLevelObj::cast(id.openObject(OdDb::kForRead, true).get());
}

VhRoomModel* modelOf(const VhRoomObj& room) { return roomModelOf(room.database(), room.levelId()); }

}  // namespace

VhRoomObj::VhRoomObj() = default;

OdResult VhRoomObj::locationPoint3d(OdGePoint3d& point) const {
  assertReadEnabled();
  double elevation = 0.0;
  if (VhLevelObjPtr level = levelOf(*this); !level.isNull()) elevation = level->elevation();
  point.set(location_.x, location_.y, elevation);
  return eOk;
}

void VhRoomObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_ROOM_PARAMS || !record->payload) return;
  setParams(static_cast<const RoomParams*>(record->payload));
}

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
  if (conditioned_ && params->zoneHandle != 0) {
    // Zones come with their own entity; until a zone class exists no handle names one. A room
    // outside a database cannot resolve a handle at all.
    OdDbDatabase* db = database();
    const OdDbObjectId id = db ? db->getOdDbObjectId(OdDbHandle(params->zoneHandle)) : OdDbObjectId();
    OdDbObjectPtr zone = id.isNull() ? OdDbObjectPtr() : id.openObject();
    if (zone.isNull() || zone->isA()->name() != OdString(u"VhZoneObj")) raiseHostError("strVhCadErrInvalidZone");
    zoneId_ = id;
  }
  number_ = n;
  recordGraphicsModified();
}

// --- members

const OdString& VhRoomObj::getRoomName() const { assertReadEnabled(); return roomName_; }
void VhRoomObj::setRoomName(const OdString& name) { assertWriteEnabled(); roomName_ = name; }
OdGePoint2d VhRoomObj::location() const { assertReadEnabled(); return location_; }
void VhRoomObj::setLocation(const OdGePoint2d& point) {
  assertWriteEnabled();
  location_ = point;
  recordGraphicsModified();
}
OdDbObjectId VhRoomObj::zoneId() const { assertReadEnabled(); return zoneId_; }
bool VhRoomObj::isConditioned() const { assertReadEnabled(); return conditioned_; }
void VhRoomObj::setConditioned(bool conditioned) { assertWriteEnabled(); conditioned_ = conditioned; }
bool VhRoomObj::isSolarGreenhouse() const { assertReadEnabled(); return solarGreenhouse_; }
bool VhRoomObj::isExcludedFromChecks() const { assertReadEnabled(); return excludedFromChecks_; }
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
void VhRoomObj::addFloorPart(const RoomSlabPart& part) { assertWriteEnabled(); floorParts_.push_back(part); }
void VhRoomObj::addCeilingPart(const RoomSlabPart& part) { assertWriteEnabled(); ceilingParts_.push_back(part); }

const std::vector<OdGeLineSeg2d>& VhRoomObj::splitLines(bool floor) const {
  assertReadEnabled();
  return floor ? floorSplitLines_ : ceilingSplitLines_;
}

const std::vector<RoomSlabPart>& VhRoomObj::parts(bool floor) const {
  assertReadEnabled();
  return floor ? floorParts_ : ceilingParts_;
}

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
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  markCachesOutOfDate();
  recordGraphicsModified(true);
}

RoomSlabPart* VhRoomObj::partForWrite(bool floor, std::size_t index) {
  assertWriteEnabled();
  std::vector<RoomSlabPart>& list = floor ? floorParts_ : ceilingParts_;
  return index < list.size() ? &list[index] : nullptr;
}

// --- from level

#define VH_FROM_LEVEL(flag, levelValue, own)                   \
  assertReadEnabled();                                         \
  if (flag) {                                                  \
    if (VhLevelObjPtr level = levelOf(*this); !level.isNull()) \
      return level->levelValue();                              \
  }                                                            \
  return own;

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

#undef VH_FROM_LEVEL

int VhRoomObj::getFloorStructureKind() const {
  return findThermStructure(database(), getFloorStructureKey(), kFloorKind) ? kFloorKind : kCeilingKind;
}

int VhRoomObj::getCeilingStructureKind() const {
  return findThermStructure(database(), getCeilingStructureKey(), kCeilingKind) ? kCeilingKind : kFloorKind;
}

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

// --- cached geometry

bool VhRoomObj::hasBoundary() const {
  assertReadEnabled();
  VhRoomModel* model = modelOf(*this);
  return model && model->roomHasOwnRegion(objectId());
}

bool VhRoomObj::checkBoundaryStructures(OdDbObjectId& failingId) const {
  assertReadEnabled();
  VhRoomModel* model = modelOf(*this);
  return model && model->checkRoomStructures(objectId(), conditioned_, failingId);
}

void VhRoomObj::markCachesOutOfDate() const {
  netVolumeDirty_ = grossVolumeDirty_ = netAreaDirty_ = grossAreaDirty_ = true;
}

bool VhRoomObj::areCachesOutOfDate() const {
  return netVolumeDirty_ || grossVolumeDirty_ || netAreaDirty_ || grossAreaDirty_;
}

double VhRoomObj::sumPartAreas(const VhRoomModel& model, bool gross) const {
  // Each floor part's area is cached on the part; locked parts (opened by a vertical link) have
  // no slab and are not counted.
  double sum = 0.0;
  for (std::size_t i = 0; i < floorParts_.size(); ++i) {
    const RoomSlabPart& part = floorParts_[i];
    double& cached = gross ? part.grossArea : part.netArea;
    cached = 0.0;
    if (!gross) part.outline.clear();
    double area = 0.0;
    if (model.slabPartArea(objectId(), true, static_cast<unsigned>(i), gross, area)) cached = area;
    if (!part.locked) sum += cached;
  }
  return sum;
}

void VhRoomObj::updateNetArea() const {
  if (!netAreaDirty_) return;
  netArea_ = wholeNetArea_ = 0.0;
  VhRoomModel* model = modelOf(*this);
  if (model && model->hasRoomNode(objectId())) {
    wholeNetArea_ = model->roomNetArea(objectId());
    netArea_ = sumPartAreas(*model, false);
    if (floorParts_.empty()) netArea_ = wholeNetArea_;
  }
  netAreaDirty_ = false;
}

void VhRoomObj::updateGrossArea() const {
  if (!grossAreaDirty_) return;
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
  if (VhRoomModel* model = modelOf(*this)) netVolume_ = model->roomVolume(objectId(), false, kDefaultSlopeWidthMethod);
  netVolumeDirty_ = false;
}

void VhRoomObj::updateGrossVolume() const {
  if (!grossVolumeDirty_) return;
  if (VhRoomModel* model = modelOf(*this)) grossVolume_ = model->roomVolume(objectId(), true, kDefaultSlopeWidthMethod);
  grossVolumeDirty_ = false;
}

double VhRoomObj::getHeight() const {
  assertReadEnabled();
  if (!autoHeight_) return height_;
  updateNetVolume();
  if (isPersistent()) updateNetArea();
  return wholeNetArea_ > 0.0 ? netVolume_ / wholeNetArea_ : height_;
}

double VhRoomObj::netArea() const { assertReadEnabled(); updateNetArea(); return netArea_; }
double VhRoomObj::wholeNetArea() const { assertReadEnabled(); updateNetArea(); return wholeNetArea_; }
double VhRoomObj::grossArea() const { assertReadEnabled(); updateGrossArea(); return grossArea_; }
double VhRoomObj::wholeGrossArea() const { assertReadEnabled(); updateGrossArea(); return wholeGrossArea_; }
double VhRoomObj::netVolume() const { assertReadEnabled(); updateNetVolume(); return netVolume_; }
double VhRoomObj::grossVolume() const { assertReadEnabled(); updateGrossVolume(); return grossVolume_; }

// --- creation

VhRoomObjPtr createRoomObj(const RoomParams* params, const OdGePoint2d& location, const OdDbObjectId& levelId,
                           const OdDbObjectId& layerId) {
  OdRxClass* cls = VhRoomObj::desc();
  if (!cls) throw OdError(eNotRegistered);
  VhRoomObjPtr room = VhRoomObj::cast(cls->create().get());
  if (room.isNull()) throw OdError_NotThatKindOfClass();
  room->setParams(params);
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId, OdDb::kForRead);
  if (level.isNull()) throw OdError(eNullObjectId);
  room->setAutoHeight(true);
  room->setHeight(level->storeyHeight());
  const bool conditioned = params ? params->conditioned != 0 : room->isConditioned();
  room->setFloorFromLevel(conditioned);
  room->setCeilingFromLevel(conditioned);
  room->setFloorStructureKey(conditioned ? level->floorStructure() : 0);
  room->setCeilingStructureKey(conditioned ? level->ceilingStructure() : 0);
  room->setFloorThickness(level->floorThickness());
  room->setCeilingThickness(level->ceilingThickness());
  room->setLevelId(levelId);
  room->setLocation(location);
  room->setColorIndex(OdCmEntityColor::kACIbyLayer);
  if (!layerId.isNull()) room->setLayer(layerId);
  return room;
}
