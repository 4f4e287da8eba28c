/*
 * Implements a window set into a wall: its sizes, areas and niche measures, plan symbol, flip
 * grip, DWG filing and exchange with the host's records. Most measures combine the stored fields
 * with the transparent structure looked up through the structure number, so a getter can return
 * something other than the member behind it. Data enters through applyParams or dwgInFields and
 * leaves through fillWindowDataRecord or dwgOutFields. applyStructures refits the stored values to
 * the catalogue and has to run after the structure number is set. Both plan drawing routes pass
 * through drawSymbolWithStructure to the free function drawWindowSymbol.
 */
#include "elements/vh_window_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>

#include "elements/element_drawing.h"
#include "elements/host_values.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_wall_obj.h"
#include "engine/create_through_class.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "geometry/planar/sub_entity_traits_saver.h"
#include "geometry/planar/vh_geometric.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "structures/structure_key.h"
#include "structures/vh_str_trasp.h"

// The class name, parent, DXF name and 0x8E repeat the VhWindowObj row of the engine's class
// table, so the two have to change together. Drawings identify the class by the DXF name, so its
// spelling must stay as it is.
ODRX_DEFINE_MEMBERS_EX(VhWindowObj, VhGuestObj, VhWindowObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhWindowObj", "VHWINDOWBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhWindowObj);

namespace {

// Lower bound for the width that equivalentTopHeight divides by, so a window of zero width cannot
// cause a division by zero.
constexpr double kMinWidthForHeight = 0.001;
// The structure's host value the top height of a shaped glazing depends on: the fourth double
// after the lower part's height.
constexpr int kShapedTopValue = 3;

void worldLine(OdGiGeometry& geometry, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGePoint3d line[2] = {a, b};
  geometry.worldLine(line);
}

OdGePoint3d lifted(const OdGePoint2d& p, double z) { return OdGePoint3d(p.x, p.y, z); }

OdDbObjectId linetypeNamed(const OdDbDatabase* db, const char16_t* name) {
  // A null id stands for "no linetype"; drawWindowSymbol then leaves the current linetype in
  // place.
  if (!db) return {};
  const OdSmartPtr<OdDbSymbolTable> table = openAsOrNull<OdDbSymbolTable>(db->getLinetypeTableId());
  return table.isNull() ? OdDbObjectId() : table->getAt(OdString(name));
}

bool isCurtainWallKind(const VhThermStructure* s) { return s && s->kind == kVhStrCurtainWall; }

}  // namespace

VhWindowObj::VhWindowObj() = default;

// --- kind and sizes

int VhWindowObj::structureKind() const {
  assertReadEnabled();
  // The kind is derived from the structure number at each call and not stored, so it can change as
  // soon as the number does.
  return glazingKindOf(database(), structureNumber_);
}

// Bit 0 is set either way; a curtain wall adds bit 1.
int VhWindowObj::openingMask() const { return structureKind() == kVhStrCurtainWall ? 3 : 1; }

bool VhWindowObj::structureOverridesSize() const {
  const VhStrTrasp* s = transparentStructure();
  return s && s->overridesSize();
}

double VhWindowObj::getWidth() const {
  assertReadEnabled();
  const VhStrTrasp* s = transparentStructure();
  // A structure that sets the size wins over the stored width, which stays untouched: with width_
  // 1.2 and an overriding referenceWidth of 1.5 the result is 1.5.
  return s && s->overridesSize() ? s->referenceWidth : width_;
}

double VhWindowObj::effectiveWidth() const {
  const VhStrTrasp* s = transparentStructure();
  // Scales the stored width_, not the result of getWidth().
  return s ? s->scaledWidth(width_) : width_;
}

double VhWindowObj::grossArea() const {
  // The sign of a polygon's area depends on the direction its corners run in, hence the absolute
  // value. The first flag after the elevation is the only difference from netArea, which measures
  // the same outline that getOutline returns.
  return std::abs(VhGeometric::_signedPolygonArea3D(outlineWithFrame(position_, 0.0, 1, 0, 0)));
}

double VhWindowObj::netArea() const {
  return std::abs(VhGeometric::_signedPolygonArea3D(outlineWithFrame(position_, 0.0, 0, 0, 0)));
}

std::vector<OdGePoint3d> VhWindowObj::getOutline(const OdGePoint2d& position, double elevation) const {
  return outlineWithFrame(position, elevation, 0, 0, 0);
}

OdUInt8 VhWindowObj::ownSizeFlag() const {
  assertReadEnabled();
  // Only the returned value is masked. The member keeps its setting and dwgOutFields files it
  // unmasked, so the flag counts again once a structure without its own size is chosen.
  return structureOverridesSize() ? OdUInt8(0) : ownSizeFlag_;
}

void VhWindowObj::setOwnSizeFlag(OdUInt8 flag) {
  assertWriteEnabled();
  ownSizeFlag_ = flag;
  recordGraphicsModified();
}

double VhWindowObj::bottomDepth() const {
  assertReadEnabled();
  return bottomDepth_;
}

void VhWindowObj::setBottomDepth(double depth) {
  assertWriteEnabled();
  bottomDepth_ = depth;
  recordGraphicsModified();
}

OdUInt8 VhWindowObj::curtainWallFlag() const {
  // The stored flag may be nonzero for another kind until applyStructures clears it, so readers
  // should use this getter instead of the member.
  return structureKind() == kVhStrCurtainWall ? curtainWallFlag_ : OdUInt8(0);
}

void VhWindowObj::setCurtainWallFlag(OdUInt8 flag) {
  assertWriteEnabled();
  curtainWallFlag_ = flag;
  recordGraphicsModified();
}

bool VhWindowObj::isCurtainWallGlazed() const { return structureKind() == kVhStrCurtainWall; }

OdInt32 VhWindowObj::curtainWallCode() const {
  return structureKind() == kVhStrCurtainWall ? curtainWallCode_ : 0;
}

void VhWindowObj::setCurtainWallCode(OdInt32 code) {
  assertWriteEnabled();
  curtainWallCode_ = code;
}

// --- niche and glazing top

double VhWindowObj::nichePlanArea() const {
  const VhStrTrasp* s = transparentStructure();
  const VhWallObjPtr wall = hostWall();
  // Written as a negated range so that a NaN depth gives 0 as well. A depth equal to the wall's
  // width still counts.
  if (!s || wall.isNull() || !(bottomDepth_ > 0.0 && bottomDepth_ <= wall->width())) return 0.0;
  double w = getWidth();
  // An overriding structure is measured at its lower part if that has a width, otherwise at its
  // reference width. With lowerWidth 1.0, referenceWidth 1.2 and a depth of 0.2 the area is 0.2,
  // not 0.24. A curtain wall skips this and keeps getWidth().
  if (!isCurtainWallKind(s) && s->overridesSize())
    w = s->lowerSizeSet > 0 && s->lowerWidth > 0.0 ? s->lowerWidth : s->referenceWidth;
  return w * bottomDepth_;
}

double VhWindowObj::revealAreaVertical() const {
  const VhStrTrasp* s = transparentStructure();
  const VhWallObjPtr wall = hostWall();
  if (!s || wall.isNull() || !(bottomDepth_ > 0.0 && bottomDepth_ <= wall->width())) return 0.0;
  // Uses the full reference height of an overriding structure; the lower part is not added here,
  // unlike in nicheVolume.
  const double h = !isCurtainWallKind(s) && s->overridesSize() ? s->referenceHeight : getHeight();
  return h * bottomDepth_;
}

double VhWindowObj::nicheVolume() const {
  const VhStrTrasp* s = transparentStructure();
  const VhWallObjPtr wall = hostWall();
  if (!s || wall.isNull() || !(bottomDepth_ > 0.0 && bottomDepth_ <= wall->width())) return 0.0;
  const double d = bottomDepth_;
  const bool overrides = s->overridesSize();
  const double upper = isCurtainWallKind(s) || !overrides ? getWidth() : s->referenceWidth;
  const double lowerSize = s->lowerSizeSet > 0 ? s->lowerWidth : 0.0;
  // An overriding structure gives the lower width itself, even if that is 0. Otherwise a positive
  // lower width only signals that there is a lower part, which then takes the window's width.
  const double lower = overrides ? lowerSize : (lowerSize > 0.0 ? getWidth() : 0.0);
  const double lowerHeight = s->lowerSizeSet > 0 ? s->lowerHeight : 0.0;
  // Two blocks of equal depth are added, the lower part and the window above it. With depth 0.2, a
  // lower part 1.0 wide and 0.9 high, and an upper part 1.2 wide and 1.4 high: 0.18 + 0.336 =
  // 0.516.
  if (lowerHeight > 0.0) return lowerHeight * d * lower + upper * d * height_;
  // Without a lower height the niche is one block from the bottom height's base to the window's
  // top: (0.9 + 1.4) * 1.2 * 0.2 = 0.552.
  return (bottomHeight_ + height_) * upper * d;
}

double VhWindowObj::equivalentTopHeight() const {
  assertReadEnabled();
  const VhStrTrasp* s = transparentStructure();
  // The cases below are tried in order and the first match returns, so moving one changes the
  // result for structures that meet several conditions.
  if (!s || isCurtainWallKind(s)) return height_ + bottomHeight_;
  const double w = std::max(getWidth(), kMinWidthForHeight), b = bottomHeight_, g = s->sillHeight;
  // Turns the area into the height of a rectangle of the same width. A gross area of 1.8 over a
  // width of 1.2 gives 1.5, and a bottom height of 0.9 makes it 2.4.
  if (s->topHeight > 0.0 && s->topFilterValue == 0) return grossArea() / w + b;
  if (s->hostValues19to27[kShapedTopValue] > 0.0) {
    // Half a circle over the width, again levelled to a rectangle, plus the radius, the sill
    // height and the bottom height. For w = 1.2 the half circle adds about 0.471 and the radius
    // 0.6.
    if (s->shape == 1) return (w * 0.5) * std::numbers::pi * (w * 0.5) * 0.5 / w + w * 0.5 + g + b;
    return std::abs(VhGeometric::_signedPolygonArea3D(outlineWithFrame(position_, 0.0, 1, 1, 1))) / w + g + b;
  }
  if (g > 0.0 && s->sillFilterValue == 0) return b + g;
  return height_ + b;
}

// --- structure changes and host records

void VhWindowObj::changeStructure(int kind, int number, int) {
  // The kind only filters the call; applyStructures works out the kind again from the number,
  // which therefore has to be set first.
  if (kind != kVhStrTransparent && kind != kVhStrCurtainWall) return;
  setStructureNumber(number);
  applyStructures();
}

void VhWindowObj::applyStructures() {
  const VhElementHost* host = getEntityDocument(this);
  // Leaves before write access is demanded, so an object without a document is left unchanged.
  if (!host) return;
  assertWriteEnabled();
  // Read before structureNumber_ can become -1 below, because the curtain-wall check at the end
  // still needs the kind the window came in with.
  const int kind = structureKind();
  const auto* s = dynamic_cast<const VhStrTrasp*>(findThermStructure(host, structureNumber_, kind));
  if (!s) {
    if (structureNumber_ >= 0) structureNumber_ = -1;
  } else {
    if (ownSizeFlag_ == 0) width_ = s->referenceWidth;
    // Cleared before the height is decided, so a window of another kind takes the structure's
    // height; only a curtain wall with the flag set keeps its own.
    if (kind != kVhStrCurtainWall) curtainWallFlag_ = 0;
    if (curtainWallFlag_ == 0) height_ = s->referenceHeight;
    if (s->lowerSizeSet > 0) bottomHeight_ = s->bottomOffset();
  }
  // The code has to name a thermal bridge in the document's catalogue, otherwise it becomes -1.
  if (kind == kVhStrCurtainWall && !findThermStructure(host, curtainWallCode_, kVhStrThermalBridge))
    curtainWallCode_ = -1;
  recordGraphicsModified();
}

void VhWindowObj::applyParams(const vhWindowData* p) {
  if (!p) return;
  setStructureNumber(p->structure);
  setIntValue(p->shadowStructure);
  setOwnSizeFlag(p->ownSize);
  setCurtainWallFlag(p->curtainWall);
  applyHostSizes(p->width, p->height, p->bottomHeight);
  setIfFinite(p->setback, [&](double v) { setBottomDepth(v); });
  setAlignment(p->guestFlag);
  setCurtainWallCode(p->curtainWallNumber);
  recordGraphicsModified();
}

void VhWindowObj::setFromHostRecord(const vhEntityData* record) {
  // The payload is untyped, so the kind must be checked before the cast.
  if (!record || record->kind != VH_KIND_WINDOW || !record->payload) return;
  applyParams(static_cast<const vhWindowData*>(record->payload));
}

// --- plan symbol and drawing

void drawWindowSymbol(OdGiGeometry& geometry, OdGiSubEntityTraits& traits, const OrientedBox2d& box, double z,
                      const VhThermStructure* structure, const OdDbObjectId& linetypeId, bool filled) {
  OdArray<OdGePoint3d> corners = box.corners3d(z);
  // A polyline does not close itself, so the first corner is repeated: four corners become five
  // points.
  if (corners.size() == 4) corners.push_back(corners[0]);
  if (filled)
    geometry.polygon(static_cast<OdInt32>(corners.size()), corners.asArrayPtr());
  else
    geometry.polyline(static_cast<OdInt32>(corners.size()), corners.asArrayPtr(), nullptr, -1);
  const OdGeLineSeg3d glass = box.axisSegment3d(z, 0);
  worldLine(geometry, glass.startPoint(), glass.endPoint());
  // The cast also yields null for a null structure, which is how drawSymbolWithStructure asks for
  // the plain symbol.
  const auto* transparent = dynamic_cast<const VhStrTrasp*>(structure);
  if (!transparent) return;
  const double length = glass.length(), scaled = transparent->scaledWidth(length);
  const double e = (scaled - length) * 0.5;
  if (!(length < scaled && e > 0.0)) return;
  // Limits the linetype to the two end lines, so that whatever the caller draws next does not
  // inherit it.
  SubEntityTraitsSaver saved(&traits);
  if (!linetypeId.isNull()) traits.setLineType(linetypeId);
  const OdGeVector2d by = box.axisU * e;
  const OdGeLineSeg2d minus = box.sideMinusU(), plus = box.sidePlusU();
  worldLine(geometry, lifted(minus.startPoint() - by, z), lifted(minus.endPoint() - by, z));
  worldLine(geometry, lifted(plus.startPoint() + by, z), lifted(plus.endPoint() + by, z));
}

void VhWindowObj::drawSymbolWithStructure(OdGiGeometry& geometry, OdGiSubEntityTraits& traits,
                                          const OrientedBox2d& box, double z, bool showStructure) const {
  if (!showStructure) {
    drawWindowSymbol(geometry, traits, box, z, nullptr, OdDbObjectId(), false);
    return;
  }
  drawWindowSymbol(geometry, traits, box, z, structure(), linetypeNamed(database(), u"VhSmallDashedLine"), false);
}

bool VhWindowObj::worldDrawTransient(OdGiWorldDraw* pWd) const {
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  setTransientTraits(traits);
  drawSymbolWithStructure(pWd->rawGeometry(), traits, placementFrame(), levelElevation(), true);
  return true;
}

void VhWindowObj::drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  double z = 0.0;
  bool full = false;
  if (!beginPlanDrawing(pVd, z, full)) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  OdGiGeometry& geometry = pVd->rawGeometry();
  const OrientedBox2d box = placementFrame();
  // In plan the ends of the structure's parts show only while the window is selected; the
  // transient drawing shows them regardless.
  drawSymbolWithStructure(geometry, traits, box, z, isSelected());
  if (!full) return;
  // Set after the symbol is drawn, so the fill's traits apply to the polygon and not to the
  // outline.
  setPlanFillTraits(pVd);
  const OdArray<OdGePoint3d> corners = box.corners3d(z);
  if (corners.size() == 4) geometry.polygon(4, corners.asArrayPtr());
  drawJambBridgeMarks(traits, geometry, viewModeFor(database(), OdDbObjectId(pVd->viewportObjectId())), z);
}

// --- grips

OdResult VhWindowObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double size, int gripSize,
                                       const OdGeVector3d& viewDir, int flags) const {
  if (const OdResult r = VhGuestObj::subGetGripPoints(grips, size, gripSize, viewDir, flags); r != eOk) return r;
  const VhStrTrasp* s = transparentStructure();
  if (!s || (s->shape != 2 && s->shape != 5)) return eOk;
  const OrientedBox2d box = placementFrame();
  // The offset along axisV follows the width, not the depth: with halfU 0.6 the grip sits 0.3 from
  // the centre.
  const OdGePoint2d at = box.centre - box.axisV * (box.halfU * 0.5);
  grips.push_back(makeOpeningGrip(lifted(at, levelElevation()), kFlipGripIndex, 3,
                                  OdGeVector3d(box.axisU.x, box.axisU.y, 0.0)));
  return eOk;
}

int VhWindowObj::applyGripAction(const OdDbGripData& grip) {
  assertWriteEnabled();
  const VhGripAppData* data = gripAppDataOf(grip);
  if (!data) return eOk;
  int result = eOk;
  if (data->index == kFlipGripIndex) {
    flipHand_ = toggled(flipHand_);
    // Only the flip asks the caller for a rebuild; other grips just have the graphics recorded as
    // changed.
    result = eRebuild;
  }
  recordGraphicsModified();
  return result;
}

// --- export, hits, log

bool VhWindowObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  return writeOpeningRectangle(target, displayMode);
}

OdResult VhWindowObj::intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                                        OdGePoint3d& intersection) const {
  return intersectOpeningWithLine(reference, line, intersection);
}

void VhWindowObj::writeXml(std::ostream& out) const {
  VhGuestObj::writeXml(out);
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "<bottomDepth>%.10f</bottomDepth>", bottomDepth_);
  out << buffer;
}

// --- filing

OdResult VhWindowObj::dwgInFields(OdDbDwgFiler* pFiler) {
  if (const OdResult base = VhGuestObj::dwgInFields(pFiler); base != eOk) return base;
  const OdInt16 version = pFiler->rdInt16();
  // Newer data cannot be read here; the result asks for a proxy, which keeps the object's data in
  // the drawing.
  if (version > kWindowFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    ownSizeFlag_ = pFiler->rdBool() ? 1 : 0;
    bottomDepth_ = pFiler->rdDouble();
  }
  // Fields missing from older drawings keep the values they had before reading. A new field needs
  // a higher kWindowFilingVersion, its own version test here and a matching write at the end of
  // dwgOutFields.
  if (version >= 2) {
    curtainWallFlag_ = pFiler->rdBool() ? 1 : 0;
    curtainWallCode_ = pFiler->rdInt32();
  }
  recordGraphicsModified();
  if (!isUsableValue(bottomDepth_)) return eInvalidInput;
  return pFiler->filerStatus();
}

void VhWindowObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  VhGuestObj::dwgOutFields(pFiler);
  pFiler->wrInt16(kWindowFilingVersion);
  // Writes the members and not the masked getters. Order and types must mirror dwgInFields.
  pFiler->wrBool(ownSizeFlag_ != 0);
  pFiler->wrDouble(bottomDepth_);
  pFiler->wrBool(curtainWallFlag_ != 0);
  pFiler->wrInt32(curtainWallCode_);
}

// --- free functions

VhWindowObjPtr createWindow(const vhWindowData* params, const OdGePoint2d& position, const OdDbObjectId& levelId,
                            const OdDbObjectId& hostId, const OdDbObjectId& layerId) {
  VhWindowObjPtr window = createThroughClass<VhWindowObj>();
  // With null parameters the window is placed with its constructor's values.
  window->applyParams(params);
  placeNewGuest(*window, levelId, position, hostId, layerId);
  return window;
}

void fillWindowDataRecord(vhWindowData* data, const OdDbObject* object) {
  const auto* window = dynamic_cast<const VhWindowObj*>(object);
  if (!data || !window) return;
  data->structure = window->structureNumber();
  data->shadowStructure = window->shadowStructureNumber();
  const OdDbObjectId host = window->hostId();
  data->hostWallHandle = host.isNull() ? 0 : static_cast<std::uint64_t>(host.handle());
  // The getters supply the values in force: under an overriding structure the record carries the
  // reference width and an ownSize of 0, not the stored members.
  data->width = window->getWidth();
  data->ownSize = window->ownSizeFlag();
  data->height = window->getHeight();
  data->curtainWall = window->curtainWallFlag();
  data->bottomHeight = window->getBottomHeight();
  data->setback = window->bottomDepth();
  data->guestFlag = window->alignment();
  data->curtainWallNumber = window->curtainWallCode();
  data->grossArea = window->grossArea();
  data->netArea = window->netArea();
}
