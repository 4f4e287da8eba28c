// The room's filing, version 9 (versions 1 to 8 read). Everything is read before anything is
// taken over, so a record that is cut short or carries a bad count leaves the room as it was.
#include <utility>
#include <vector>

#include "od/base/OdError.h"
#include "od/db/OdDbDwgFiler.h"
#include "rooms/room_tolerances.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr std::size_t kSplitLineBytes = 32;  // two 2D points
// One byte for each of the two flags, 4 for structureKey, 8 for thickness and 16 for labelPoint
// make 30. Later versions only add fields to a part, so the bound holds for them too.
constexpr std::size_t kPartMinBytes = 30;    // the fields every version has

// Refuses a negative count and one the remaining bytes cannot hold, before a caller reserves
// memory for it. With 100 bytes left and 32 per item, 100 / 32 gives 3, so a count of 3 passes and
// 4 throws. Dividing, rather than multiplying the count, keeps the test free of overflow.
OdInt16 checkedCount(OdDbDwgFiler* pFiler, std::size_t itemBytes) {
  const OdInt16 n = pFiler->rdInt16();
  if (n < 0 || static_cast<std::size_t>(n) > pFiler->bytesLeft() / itemBytes) throw OdError(eInvalidInput);
  return n;
}

// The cast does not check its range: it relies on dwgOutFields having compared all four list sizes
// with kMaxFiledRoomListCount before the first write.
void writeCount(OdDbDwgFiler* pFiler, std::size_t n) { pFiler->wrInt16(static_cast<OdInt16>(n)); }

std::vector<OdGeLineSeg2d> readSplitLines(OdDbDwgFiler* pFiler) {
  const OdInt16 n = checkedCount(pFiler, kSplitLineBytes);
  std::vector<OdGeLineSeg2d> lines;
  lines.reserve(static_cast<std::size_t>(n));
  for (OdInt16 i = 0; i < n; ++i) {
    // Each point gets its own statement because C++ does not fix the order in which call arguments
    // are evaluated; reading inside the emplace_back call could swap start and end.
    const OdGePoint2d a = pFiler->rdPoint2d();
    const OdGePoint2d b = pFiler->rdPoint2d();
    lines.emplace_back(a, b);
  }
  return lines;
}

void writeSplitLines(OdDbDwgFiler* pFiler, const std::vector<OdGeLineSeg2d>& lines) {
  writeCount(pFiler, lines.size());
  for (const OdGeLineSeg2d& line : lines) {
    pFiler->wrPoint2d(line.startPoint());
    pFiler->wrPoint2d(line.endPoint());
  }
}

// The floor flag has to match the one given to writeParts, because only ceiling parts carry a
// shadowKey. With the wrong flag, a record of version 7 or later would be read 4 bytes off from
// that field on.
std::vector<RoomSlabPart> readParts(OdDbDwgFiler* pFiler, OdInt16 version, const OdDbObjectId& roomId, bool floor) {
  const OdInt16 n = checkedCount(pFiler, kPartMinBytes);
  std::vector<RoomSlabPart> parts;
  parts.reserve(static_cast<std::size_t>(n));
  for (OdInt16 i = 0; i < n; ++i) {
    RoomSlabPart part(roomId, floor);
    part.fromLevel = pFiler->rdBool();
    part.locked = pFiler->rdBool();
    part.structureKey = pFiler->rdInt32();
    part.thickness = pFiler->rdDouble();
    part.labelPoint = pFiler->rdPoint2d();
    // Later fields are read in the order they were added, and a field the record is too old for
    // keeps what the RoomSlabPart constructor gave it. A version 5 part, for instance, ends after
    // structureName.
    if (version >= 3) part.structureKey2 = pFiler->rdInt32();
    if (version >= 5) part.structureName = pFiler->rdString();
    if (version >= 6) part.heightOffset = pFiler->rdDouble();
    if (!floor && version >= 7) part.shadowKey = pFiler->rdInt32();
    if (version >= 8) part.furtherValue = pFiler->rdDouble();
    parts.push_back(std::move(part));
  }
  return parts;
}

// Writes the newest layout, so the order here must equal that of readParts with all its version
// tests passed. A new part field goes at the end here and behind a new version test there,
// together with a higher kRoomFilingVersion.
void writeParts(OdDbDwgFiler* pFiler, const std::vector<RoomSlabPart>& parts, bool floor) {
  writeCount(pFiler, parts.size());
  for (const RoomSlabPart& part : parts) {
    pFiler->wrBool(part.fromLevel);
    pFiler->wrBool(part.locked);
    pFiler->wrInt32(part.structureKey);
    pFiler->wrDouble(part.thickness);
    pFiler->wrPoint2d(part.labelPoint);
    pFiler->wrInt32(part.structureKey2);
    pFiler->wrString(part.structureName);
    pFiler->wrDouble(part.heightOffset);
    if (!floor) pFiler->wrInt32(part.shadowKey);
    pFiler->wrDouble(part.furtherValue);
  }
}

}  // namespace

OdResult VhRoomObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult base = VhSelectableObj::dwgInFields(pFiler); base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // A record newer than this code knows cannot be read field by field; eMakeMeProxy asks the
  // database to keep the object as a proxy instead.
  if (version > kRoomFilingVersion) return eMakeMeProxy;
  if (version < 1) {
    recordGraphicsModified();
    return eOk;
  }
  OdString roomName = pFiler->rdString();
  const OdGePoint2d location = pFiler->rdPoint2d();
  const OdDbObjectId zoneId = pFiler->rdSoftPointerId();
  const bool conditioned = pFiler->rdBool();
  const bool solarGreenhouse = pFiler->rdBool();
  const OdInt32 number = pFiler->rdInt32();
  const bool autoHeight = pFiler->rdBool();
  const double height = pFiler->rdDouble();
  const bool floorFromLevel = pFiler->rdBool();
  const OdInt32 floorStructure = pFiler->rdInt32();
  const double floorThickness = pFiler->rdDouble();
  const bool ceilingFromLevel = pFiler->rdBool();
  const OdInt32 ceilingStructure = pFiler->rdInt32();
  const double ceilingThickness = pFiler->rdDouble();
  std::vector<OdGeLineSeg2d> floorLines = readSplitLines(pFiler);
  std::vector<OdGeLineSeg2d> ceilingLines = readSplitLines(pFiler);
  std::vector<RoomSlabPart> floorParts = readParts(pFiler, version, objectId(), true);
  std::vector<RoomSlabPart> ceilingParts = readParts(pFiler, version, objectId(), false);
  // The part modes start at false, while the locals below start at the members' current values. So
  // a version 1 record switches both modes off but leaves, say, firstPower_ as the room already
  // had it.
  bool floorPartsMode = false, ceilingPartsMode = false;
  OdInt32 floorStructure2 = floorStructure2_, ceilingStructure2 = ceilingStructure2_;
  bool excluded = excludedFromChecks_;
  OdString floorName = floorStructureName_, ceilingName = ceilingStructureName_;
  double floorOffset = floorOffset_, ceilingOffset = ceilingOffset_;
  OdInt32 ceilingShadow = ceilingShadowStructure_;
  double ceilingValue2 = ceilingValue2_, firstPower = firstPower_, secondPower = secondPower_;
  OdUInt8 calcCode = calcCode_;
  // These blocks are cumulative: a version 4 record runs the first three and skips the rest. They
  // have to stay in ascending order, since the filer is read strictly in sequence.
  if (version >= 2) {
    floorPartsMode = pFiler->rdBool();
    ceilingPartsMode = pFiler->rdBool();
  }
  if (version >= 3) {
    floorStructure2 = pFiler->rdInt32();
    ceilingStructure2 = pFiler->rdInt32();
  }
  if (version >= 4) excluded = pFiler->rdBool();
  if (version >= 5) {
    floorName = pFiler->rdString();
    ceilingName = pFiler->rdString();
  }
  if (version >= 6) {
    floorOffset = pFiler->rdDouble();
    ceilingOffset = pFiler->rdDouble();
  }
  if (version >= 7) ceilingShadow = pFiler->rdInt32();
  if (version >= 8) ceilingValue2 = pFiler->rdDouble();
  if (version >= 9) {
    firstPower = pFiler->rdDouble();
    secondPower = pFiler->rdDouble();
    // Filed as a signed byte, so the casts here and in dwgOutFields undo each other: 200 is
    // written as -56 and comes back as 200.
    calcCode = static_cast<OdUInt8>(pFiler->rdInt8());
  }
  // Nothing is read from here on. A new field needs its read above this line and its assignment
  // below it, or a failed read could leave the room half changed.
  roomName_ = std::move(roomName);
  location_ = location;
  zoneId_ = zoneId;
  conditioned_ = conditioned;
  solarGreenhouse_ = solarGreenhouse;
  number_ = number;
  autoHeight_ = autoHeight;
  height_ = height;
  floorFromLevel_ = floorFromLevel;
  floorStructure_ = floorStructure;
  floorThickness_ = floorThickness;
  ceilingFromLevel_ = ceilingFromLevel;
  ceilingStructure_ = ceilingStructure;
  ceilingThickness_ = ceilingThickness;
  floorSplitLines_ = std::move(floorLines);
  ceilingSplitLines_ = std::move(ceilingLines);
  floorParts_ = std::move(floorParts);
  ceilingParts_ = std::move(ceilingParts);
  floorPartsMode_ = floorPartsMode;
  ceilingPartsMode_ = ceilingPartsMode;
  floorStructure2_ = floorStructure2;
  ceilingStructure2_ = ceilingStructure2;
  excludedFromChecks_ = excluded;
  floorStructureName_ = std::move(floorName);
  ceilingStructureName_ = std::move(ceilingName);
  floorOffset_ = floorOffset;
  ceilingOffset_ = ceilingOffset;
  ceilingShadowStructure_ = ceilingShadow;
  ceilingValue2_ = ceilingValue2;
  firstPower_ = firstPower;
  secondPower_ = secondPower;
  calcCode_ = calcCode;
  markCachesOutOfDate();
  recordGraphicsModified();
  return eOk;
}

void VhRoomObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  // The counts are 16-bit: a longer list would be filed with a wrong count and corrupt the
  // file, so it is refused before anything is written.
  for (std::size_t n : {floorSplitLines_.size(), ceilingSplitLines_.size(), floorParts_.size(), ceilingParts_.size()})
    if (n > static_cast<std::size_t>(kMaxFiledRoomListCount)) throw OdError(eOutOfRange);
  VhSelectableObj::dwgOutFields(pFiler);
  pFiler->wrInt16(kRoomFilingVersion);
  pFiler->wrString(roomName_);
  pFiler->wrPoint2d(location_);
  pFiler->wrSoftPointerId(zoneId_);
  pFiler->wrBool(conditioned_);
  pFiler->wrBool(solarGreenhouse_);
  pFiler->wrInt32(number_);
  pFiler->wrBool(autoHeight_);
  pFiler->wrDouble(height_);
  pFiler->wrBool(floorFromLevel_);
  pFiler->wrInt32(floorStructure_);
  pFiler->wrDouble(floorThickness_);
  pFiler->wrBool(ceilingFromLevel_);
  pFiler->wrInt32(ceilingStructure_);
  pFiler->wrDouble(ceilingThickness_);
  writeSplitLines(pFiler, floorSplitLines_);
  writeSplitLines(pFiler, ceilingSplitLines_);
  writeParts(pFiler, floorParts_, true);
  writeParts(pFiler, ceilingParts_, false);
  // From here to the end come the fields that dwgInFields reads behind its tests for versions 2 to
  // 9, in the same order. They are written without conditions because the record carries the
  // newest version number.
  pFiler->wrBool(floorPartsMode_);
  pFiler->wrBool(ceilingPartsMode_);
  pFiler->wrInt32(floorStructure2_);
  pFiler->wrInt32(ceilingStructure2_);
  pFiler->wrBool(excludedFromChecks_);
  pFiler->wrString(floorStructureName_);
  pFiler->wrString(ceilingStructureName_);
  pFiler->wrDouble(floorOffset_);
  pFiler->wrDouble(ceilingOffset_);
  pFiler->wrInt32(ceilingShadowStructure_);
  pFiler->wrDouble(ceilingValue2_);
  pFiler->wrDouble(firstPower_);
  pFiler->wrDouble(secondPower_);
  pFiler->wrInt8(static_cast<OdInt8>(calcCode_));
}
