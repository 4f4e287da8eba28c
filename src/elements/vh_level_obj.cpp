/*
 * Keeps the data of one storey, files it in the drawing, exchanges it with the host program's
 * records and links it to the storeys below and above. The links are soft ids walked through
 * openLevel: they give the absolute elevation, and setData uses them to set how the neighbours are
 * shown. The level draws nothing by itself: drawing, extents and background go to the content that
 * the database's level host keeps for its id, and without that content they do nothing or report
 * none. Creation fills the fields first and sets the links afterwards.
 */
#include "elements/vh_level_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "elements/host_values.h"
#include "elements/vh_level_host.h"
#include "engine/architecture_classes.h"
#include "engine/engine_names.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/xml_text.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhLevelObj, OdDbEntity, VhLevelObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhLevelObj", "VHLEVELOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhLevelObj);

namespace {
// Valid junction indices are 0 to 3. The record's junction array is read with this same count, so
// it has to hold at least four entries.
constexpr int kJunctionCount = 4;
// Both ends belong to the range, so modes 5, 6, 7 and 8 count as thermal.
constexpr int kThermalViewModeFirst = 5;
constexpr int kThermalViewModeLast = 8;

}  // namespace

VhLevelObj::VhLevelObj() = default;

// Null covers both a null id and an object that can't be opened, so callers can treat a missing
// neighbour like no neighbour. An id of another class is an error instead and throws.
VhLevelObjPtr VhLevelObj::openLevel(const OdDbObjectId& id, OdDb::OpenMode mode) {
  if (id.isNull()) return VhLevelObjPtr();
  OdDbObjectPtr object = id.openObject(mode);
  if (object.isNull()) return VhLevelObjPtr();
  return VhLevelObjPtr(object);  // another class throws not-that-kind-of-class
}

const OdString& VhLevelObj::name() const {
  assertReadEnabled();
  return name_;
}

void VhLevelObj::setName(const OdString& name) {
  assertWriteEnabled();
  name_ = name;
  recordGraphicsModified();
}

// Returns a plain member once the object is known to be open for reading; values that need
// computing have their own methods.
#define VH_LEVEL_GETTER(Type, Getter, member) \
  Type VhLevelObj::Getter() const {           \
    assertReadEnabled();                      \
    return member;                            \
  }
// The write check comes before the assignment because it also saves the old state for undo; the
// graphics mark comes after, so that the level is drawn again with the new value.
#define VH_LEVEL_SETTER(Type, Setter, member) \
  void VhLevelObj::Setter(Type value) {       \
    assertWriteEnabled();                     \
    member = value;                           \
    recordGraphicsModified();                 \
  }

// Some names don't pair up: storeyHeight reads what setHeight writes, setStructureThickness writes
// the floor thickness and setSlabThickness the ceiling thickness. getHeight is not the counterpart
// of setHeight, as it adds the ceiling.
VH_LEVEL_GETTER(double, elevation, elevation_)
VH_LEVEL_SETTER(double, setElevation, elevation_)
VH_LEVEL_GETTER(double, storeyHeight, height_)
VH_LEVEL_SETTER(double, setHeight, height_)
VH_LEVEL_GETTER(double, floorThickness, floorThickness_)
VH_LEVEL_SETTER(double, setStructureThickness, floorThickness_)
VH_LEVEL_GETTER(double, ceilingThickness, ceilingThickness_)
VH_LEVEL_SETTER(double, setSlabThickness, ceilingThickness_)
VH_LEVEL_GETTER(double, baseOffset, baseOffset_)
VH_LEVEL_SETTER(double, setBaseOffset, baseOffset_)
VH_LEVEL_GETTER(OdInt32, floorStructure, floorStructure_)
VH_LEVEL_SETTER(OdInt32, setFloorStructure, floorStructure_)
VH_LEVEL_GETTER(OdInt32, ceilingStructure, ceilingStructure_)
VH_LEVEL_SETTER(OdInt32, setCeilingStructure, ceilingStructure_)
VH_LEVEL_GETTER(OdInt32, ceilingShadowStructure, ceilingShadowStructure_)
VH_LEVEL_GETTER(OdInt32, floorStructure2, floorStructure2_)
VH_LEVEL_SETTER(OdInt32, setFloorStructure2, floorStructure2_)
VH_LEVEL_GETTER(OdInt32, ceilingStructure2, ceilingStructure2_)
VH_LEVEL_SETTER(OdInt32, setCeilingStructure2, ceilingStructure2_)
VH_LEVEL_GETTER(double, ceilingValue2, ceilingValue2_)
VH_LEVEL_GETTER(OdDbObjectId, prevLevelId, prevLevelId_)
VH_LEVEL_GETTER(OdDbObjectId, nextLevelId, nextLevelId_)
VH_LEVEL_GETTER(OdInt32, showingMode, showingMode_)
VH_LEVEL_SETTER(OdInt32, setShowingMode, showingMode_)
VH_LEVEL_GETTER(OdUInt8, opaque, opaque_)
VH_LEVEL_GETTER(OdUInt8, alpha, alpha_)
VH_LEVEL_GETTER(OdUInt8, showNetworkNodes, showNetworkNodes_)
VH_LEVEL_GETTER(OdUInt8, showOverlay, showOverlay_)
VH_LEVEL_GETTER(OdString, getCode, code_)
VH_LEVEL_SETTER(const OdString&, setCode, code_)
VH_LEVEL_GETTER(OdString, getFloorStructureName, floorStructureName_)
VH_LEVEL_SETTER(const OdString&, setFloorStructureName, floorStructureName_)
VH_LEVEL_GETTER(OdString, getCeilingStructureName, ceilingStructureName_)
VH_LEVEL_SETTER(const OdString&, setCeilingStructureName, ceilingStructureName_)
#undef VH_LEVEL_GETTER
#undef VH_LEVEL_SETTER

double VhLevelObj::getHeight() const {
  // The storey's height including its ceiling: a height of 2.7 with a ceiling of 0.3 gives 3.0,
  // while storeyHeight gives 2.7.
  assertReadEnabled();
  return height_ + ceilingThickness_;
}

OdInt32 VhLevelObj::junctionBridge(int junction) const {
  assertReadEnabled();
  if (junction < 0 || junction >= kJunctionCount) throw OdError_InvalidIndex();
  return junctionBridge_[static_cast<std::size_t>(junction)];
}

// Writes junction 2, the same slot that setJunctionBridge(2, number) sets and junctionBridge(2)
// reads.
void VhLevelObj::setStructureCode(OdInt32 number) {
  assertWriteEnabled();
  junctionBridge_[2] = number;
  recordGraphicsModified();
}

void VhLevelObj::setJunctionBridge(int junction, OdInt32 number) {
  assertWriteEnabled();
  // The index is checked before the cast to an unsigned type, where -1 would turn into a huge
  // index.
  if (junction < 0 || junction >= kJunctionCount) throw OdError_InvalidIndex();
  junctionBridge_[static_cast<std::size_t>(junction)] = number;
  recordGraphicsModified();
}

void VhLevelObj::setCeilingShadowStructure(OdInt32 number) {
  // The shadow number draws nothing: no graphics change.
  assertWriteEnabled();
  ceilingShadowStructure_ = number;
}

// A null id passes, since it clears the link. A level that has no id of its own yet can't match
// either, so the test only bites once the level is in a database.
void VhLevelObj::refuseSelfLink(const OdDbObjectId& id) const {
  if (!id.isNull() && id == objectId()) throw OdError(eInvalidInput);
}

// The link is tested first, so a refused one leaves the level unchanged. Only this side is set:
// the caller must also set the neighbour's next link if the chain is to work in both directions.
void VhLevelObj::setPrevLevel(const OdDbObjectId& id) {
  refuseSelfLink(id);
  assertWriteEnabled();
  prevLevelId_ = id;
  recordGraphicsModified();
}

void VhLevelObj::setNextLevel(const OdDbObjectId& id) {
  refuseSelfLink(id);
  assertWriteEnabled();
  nextLevelId_ = id;
  recordGraphicsModified();
}

// The payload is untyped, so the kind must be tested before the cast; a record of another kind or
// without payload is ignored without an error.
void VhLevelObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_LEVEL || !record->payload) return;
  setData(static_cast<const vhLevelData*>(record->payload));
}

// Applies a host record to the level and, through its existing links, to the showing mode of its
// neighbours. The neighbour handles, the code and the structure names in the record are not taken
// over here.
void VhLevelObj::setData(const vhLevelData* data) {
  if (!data) return;
  assertWriteEnabled();
  name_ = OdString::fromBounded(data->name, VH_NAME_UNITS);
  // A height the host sends as no usable number keeps the level's; the other fields apply.
  takeFinite(elevation_, data->elevation);
  takeFinite(baseOffset_, data->baseOffset);
  takeFinite(height_, data->height);
  takeFinite(floorThickness_, data->floorThickness);
  takeFinite(ceilingThickness_, data->ceilingThickness);
  floorStructure_ = data->floorStructure;
  ceilingStructure_ = data->ceilingStructure;
  ceilingShadowStructure_ = data->ceilingShadowStructure;
  floorStructure2_ = data->floorStructure2;
  ceilingStructure2_ = data->ceilingStructure2;
  takeFinite(ceilingValue2_, data->ceilingValue2);
  // The copy runs over the length of the record's array, so the member array must be at least as
  // long.
  std::copy(std::begin(data->junctionBridge), std::end(data->junctionBridge), junctionBridge_.begin());
  recordGraphicsModified();
  // The background's visibility is kept by the level's content, not in a field, so this does
  // nothing when the level has no content or no background.
  setBackgroundVisible(data->backgroundVisible != 0);
  // The neighbour is opened for writing because its own showing mode changes. The mode is seen
  // from this level: the one below it becomes shown below the current one, or not shown. The test
  // against this keeps a level from changing its own mode.
  if (VhLevelObjPtr prev = openLevel(prevLevelId_, OdDb::kForWrite); !prev.isNull() && prev.get() != this)
    prev->setShowingMode(data->showPrevLevel ? kShownBelowCurrent : kNotShown);
  if (VhLevelObjPtr next = openLevel(nextLevelId_, OdDb::kForWrite); !next.isNull() && next.get() != this)
    next->setShowingMode(data->showNextLevel ? kShownAboveCurrent : kNotShown);
  opaque_ = data->opaque;
  alpha_ = data->alpha;
  showNetworkNodes_ = data->showNetworkNodes;
  showOverlay_ = data->showOverlay;
  recordGraphicsModified();
}

// Stacks the storeys from the lowest up. Only the lowest one's elevation counts; each storey above
// adds the stacked height beneath it and its own base offset.
double VhLevelObj::getAbsoluteElevation() const {
  assertReadEnabled();
  // The levels below, lowest last; a level met again ends the chain (a damaged drawing can link
  // a level back to one above it), so the walk always ends.
  struct Storey {
    double elevation, baseOffset, stackedHeight;
  };
  std::vector<Storey> chain{{elevation_, baseOffset_, height_ + ceilingThickness_}};
  // The level itself is in the list from the start, so a chain that leads back to it stops there
  // too.
  std::vector<OdDbObjectId> seen{objectId()};
  OdDbObjectId below = prevLevelId_;
  while (!below.isNull() && std::find(seen.begin(), seen.end(), below) == seen.end()) {
    VhLevelObjPtr level = openLevel(below, OdDb::kForRead);
    if (level.isNull()) break;
    seen.push_back(below);
    chain.push_back({level->elevation_, level->baseOffset_, level->height_ + level->ceilingThickness_});
    below = level->prevLevelId_;
  }
  // Example: a lowest storey with elevation 0, base offset 0.1, height 2.7 and ceiling 0.3 starts
  // at 0.1. The level above it with base offset 0.2 then gets 0.1 + 3.0 + 0.2 = 3.3. With no level
  // below, the loop doesn't run and the result is elevation plus base offset.
  double absolute = chain.back().elevation + chain.back().baseOffset;
  for (std::size_t i = chain.size() - 1; i > 0; --i)
    absolute += chain[i].stackedHeight + chain[i - 1].baseOffset;
  return absolute;
}

// A storey shown for reference is placed by the current one's elevation, not by its own: the
// storey below looks up its next level, the storey above its previous one. With the neighbour at
// 3.0 and an offset of 0.5 the result is 2.5; a missing neighbour gives 0.
double VhLevelObj::getShowingElevation(double offset, bool& isCurrent) const {
  assertReadEnabled();
  isCurrent = false;
  switch (showingMode_) {
    case kNotShown:
      return elevation_;
    case kShownBelowCurrent: {
      VhLevelObjPtr next = openLevel(nextLevelId_, OdDb::kForRead);
      return next.isNull() ? 0.0 : next->elevation() - offset;
    }
    case kShownAboveCurrent: {
      VhLevelObjPtr prev = openLevel(prevLevelId_, OdDb::kForRead);
      return prev.isNull() ? 0.0 : prev->elevation() - offset;
    }
    // Any mode other than the three above counts as current.
    default:
      isCurrent = true;
      return elevation_;
  }
}

// Asked for anew on each call, so no pointer is kept here that could outlive the host's content.
// The host may make the content on this call.
VhLevelContent* VhLevelObj::content() const {
  VhLevelHost* host = levelHostOf(database());
  return host ? host->levelContent(objectId()) : nullptr;
}

// Const because it changes the content and no field of the level.
void VhLevelObj::setBackgroundVisible(bool visible) const {
  if (VhLevelContent* levelContent = content(); levelContent && levelContent->hasBackground())
    levelContent->setBackgroundVisible(visible);
}

bool VhLevelObj::isLevelBackgroundVisible() const {
  VhLevelContent* levelContent = content();
  return levelContent && levelContent->hasBackground() && levelContent->isBackgroundVisible();
}

bool VhLevelObj::isLevelManagedEntityVisible() const {
  VhLevelContent* levelContent = content();
  return levelContent && levelContent->isGeoMapVisible();
}

// Called while drawing, so a failing lookup counts as not thermal instead of letting the exception
// escape into the display.
bool VhLevelObj::isThermalViewport(const OdDbObjectId& viewportId) const {
  try {
    VhLevelHost* host = levelHostOf(database());
    if (!host) return false;
    const int mode = host->viewModeOf(viewportId);
    return mode >= kThermalViewModeFirst && mode <= kThermalViewModeLast;
  } catch (const std::exception&) {
    return false;
  }
}

// False tells the display that the drawing depends on the viewport, which leads it to call
// subViewportDraw for each one.
bool VhLevelObj::subWorldDraw(OdGiWorldDraw*) const { return false; }

void VhLevelObj::subViewportDraw(OdGiViewportDraw* pVd) const {
  if (!pVd) return;
  // Either flag is enough to draw in every viewport; the view mode is looked up only when both are
  // off.
  if (!showNetworkNodes_ && !showOverlay_ && !isThermalViewport(OdDbObjectId(pVd->viewportObjectId())))
    return;
  if (VhLevelContent* levelContent = content()) levelContent->drawLevelViewport(pVd, *this);
}

// Without content the extents stay untouched and the error tells the caller not to use them.
OdResult VhLevelObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  VhLevelContent* levelContent = content();
  return levelContent ? levelContent->getGeomExtents(extents) : eInvalidExtents;
}

void VhLevelObj::writeXml(OdString& out) const {
  assertReadEnabled();
  OdString part;
  // The name is free text and must be escaped, or a character such as & would break the XML.
  out += part.format(u"<name>%s</name>", xmlEscaped(name_));
  out += part.format(u"<elevation>%.10f</elevation>", elevation_);
  // Written with the ceiling included, as getHeight gives it; the host record carries the height
  // without it.
  out += part.format(u"<height>%.10f</height>", height_ + ceilingThickness_);
  out += part.format(u"<levels prev=\"%s\" next=\"%s\"/>", xmlIdText(prevLevelId_),
                     xmlIdText(nextLevelId_));
  out += part.format(u"<showingMode>%d</showingMode>", showingMode_);
  OdGeExtents3d extents;  // empty until the level's model fills it
  // The element is left out when the model has no valid extents, so a reader must not expect it.
  if (getGeomExtents(extents) == eOk && extents.isValidExtents()) {
    const OdGePoint3d lo = extents.minPoint();
    const OdGePoint3d hi = extents.maxPoint();
    out += u"<geomExtents>";
    out += part.format(u"<min x=\"%.10f\" y=\"%.10f\" z=\"%.10f\"/>", lo.x, lo.y, lo.z);
    out += part.format(u"<max x=\"%.10f\" y=\"%.10f\" z=\"%.10f\"/>", hi.x, hi.y, hi.z);
    out += u"</geomExtents>";
  }
}

// Reads the fields in exactly the order dwgOutFields writes them; a change to one needs the same
// change in the other.
OdResult VhLevelObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult base = OdDbEntity::dwgInFields(pFiler); base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // A record from a newer version is left to a proxy, which preserves its data instead of
  // misreading fields unknown here.
  if (version > kFilingVersion) return eMakeMeProxy;
  name_ = pFiler->rdString();
  elevation_ = pFiler->rdDouble();
  height_ = pFiler->rdDouble();
  floorThickness_ = pFiler->rdDouble();
  ceilingThickness_ = pFiler->rdDouble();
  floorStructure_ = pFiler->rdInt32();
  ceilingStructure_ = pFiler->rdInt32();
  for (OdInt32& bridge : junctionBridge_) bridge = pFiler->rdInt32();
  prevLevelId_ = pFiler->rdSoftPointerId();
  nextLevelId_ = pFiler->rdSoftPointerId();
  // Every level starts unshown after a read of the file or a copy; an undo keeps what the views
  // show now (which storey is shown is not the level's data, and an undone record would
  // otherwise hide the current storey).
  (void)pFiler->rdInt8();
  if (pFiler->filerType() != OdDb::kUndoFiler) showingMode_ = kNotShown;
  // A damaged drawing may link a level to itself; such a link is dropped.
  if (!prevLevelId_.isNull() && prevLevelId_ == objectId()) prevLevelId_ = OdDbObjectId();
  if (!nextLevelId_.isNull() && nextLevelId_ == objectId()) nextLevelId_ = OdDbObjectId();
  // Later fields were added at the end, each group behind its version. An older record leaves them
  // at their present values: a version 3 record, for example, sets the names but neither the
  // ceiling's shadow structure nor ceilingValue2_.
  if (version >= 2) {
    floorStructure2_ = pFiler->rdInt32();
    ceilingStructure2_ = pFiler->rdInt32();
  }
  if (version >= 3) {
    code_ = pFiler->rdString();
    floorStructureName_ = pFiler->rdString();
    ceilingStructureName_ = pFiler->rdString();
  }
  if (version >= 4) ceilingShadowStructure_ = pFiler->rdInt32();
  if (version >= 5) ceilingValue2_ = pFiler->rdDouble();
  // A record with sound bytes whose heights are no usable numbers is damaged all the same.
  if (!allUsableValues(elevation_, height_, floorThickness_, ceilingThickness_, ceilingValue2_)) return eInvalidInput;
  // Reports a read that failed on the way, such as a record that ended too early.
  return pFiler->filerStatus();
}

// Writes the newest layout without conditions. A new field goes at the end, with a higher
// kFilingVersion and a matching version test in dwgInFields.
void VhLevelObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrString(name_);
  pFiler->wrDouble(elevation_);
  pFiler->wrDouble(height_);
  pFiler->wrDouble(floorThickness_);
  pFiler->wrDouble(ceilingThickness_);
  pFiler->wrInt32(floorStructure_);
  pFiler->wrInt32(ceilingStructure_);
  for (OdInt32 bridge : junctionBridge_) pFiler->wrInt32(bridge);
  pFiler->wrSoftPointerId(prevLevelId_);
  pFiler->wrSoftPointerId(nextLevelId_);
  // Only the low byte is stored. dwgInFields reads it and drops the value, but the byte must stay
  // to keep the later fields in place.
  pFiler->wrInt8(static_cast<OdInt8>(showingMode_ & 0xFF));
  pFiler->wrInt32(floorStructure2_);
  pFiler->wrInt32(ceilingStructure2_);
  pFiler->wrString(code_);
  pFiler->wrString(floorStructureName_);
  pFiler->wrString(ceilingStructureName_);
  pFiler->wrInt32(ceilingShadowStructure_);
  pFiler->wrDouble(ceilingValue2_);
}

// Fills the record for the host, the counterpart of setData. An object that is no level leaves the
// record untouched.
void fillLevelDataRecord(vhLevelData* data, OdDbObjectPtr object) {
  VhLevelObjPtr level = VhLevelObj::cast(object.get());
  // The cast pointer holds the object from here on; dropping the first reference leaves level as
  // this function's only hold on it.
  object.release();
  if (!data || level.isNull()) return;
  level->name().copyTo(data->name, VH_NAME_UNITS);
  data->elevation = level->elevation();
  data->baseOffset = level->baseOffset();
  data->height = level->storeyHeight();
  level->getCode().copyTo(data->code, VH_SHORT_TEXT_UNITS);
  data->floorStructure = level->floorStructure();
  data->floorThickness = level->floorThickness();
  level->getFloorStructureName().copyTo(data->floorStructureName, VH_SHORT_TEXT_UNITS);
  data->ceilingStructure = level->ceilingStructure();
  data->ceilingThickness = level->ceilingThickness();
  level->getCeilingStructureName().copyTo(data->ceilingStructureName, VH_SHORT_TEXT_UNITS);
  data->ceilingShadowStructure = level->ceilingShadowStructure();
  data->floorStructure2 = level->floorStructure2();
  data->ceilingStructure2 = level->ceilingStructure2();
  data->ceilingValue2 = level->ceilingValue2();
  for (int j = 0; j < kJunctionCount; ++j) data->junctionBridge[j] = level->junctionBridge(j);
  data->backgroundVisible = level->isLevelBackgroundVisible() ? 1 : 0;
  const VhLevelObjPtr prev = VhLevelObj::openLevel(level->prevLevelId(), OdDb::kForRead);
  const VhLevelObjPtr next = VhLevelObj::openLevel(level->nextLevelId(), OdDb::kForRead);
  // True only if the neighbour's mode is the one setData gives it, so a neighbour that is itself
  // current counts as not shown.
  data->showPrevLevel = !prev.isNull() && prev->showingMode() == VhLevelObj::kShownBelowCurrent;
  data->showNextLevel = !next.isNull() && next->showingMode() == VhLevelObj::kShownAboveCurrent;
  // Handle 0 stands for no neighbour; createLevelFromRecord reads it the same way.
  data->prevLevelHandle = level->prevLevelId().isNull() ? 0 : level->prevLevelId().getHandle().value();
  data->nextLevelHandle = level->nextLevelId().isNull() ? 0 : level->nextLevelId().getHandle().value();
  data->opaque = level->opaque();
  data->alpha = level->alpha();
  data->showNetworkNodes = level->showNetworkNodes();
  data->showOverlay = level->showOverlay();
}

// Returns a filled level that this function has not added to the database; that step is the
// caller's.
VhLevelObjPtr createLevelFromRecord(OdDbDatabase* pDb, const vhLevelData* data) {
  if (!data) raiseHostError("strVhCadErrNoParameters");
  // Stricter than setData, which would pass over an unusable number and keep the default; a new
  // level is refused instead, before anything is created.
  for (double value : {data->elevation, data->baseOffset, data->height, data->floorThickness,
                       data->ceilingThickness, data->ceilingValue2})
    if (!std::isfinite(value)) throw OdError(eInvalidInput);
  VhLevelObjPtr level = VhLevelObj::createObject();
  level->setDatabaseDefaults(pDb);
  level->setData(data);
  // A neighbour's handle that names no level links to none.
  const auto idOf = [pDb](std::uint64_t handle) {
    const OdDbObjectId id = handle == 0 || !pDb ? OdDbObjectId() : pDb->getOdDbObjectId(OdDbHandle(handle));
    return !id.isNull() && !openAsOrNull<VhLevelObj>(id).isNull() ? id : OdDbObjectId();
  };
  // The links come after setData, which therefore found none and left the neighbours' showing
  // modes alone. The neighbours' own links back to this level are not set here.
  level->setPrevLevel(idOf(data->prevLevelHandle));
  level->setNextLevel(idOf(data->nextLevelHandle));
  return level;
}
