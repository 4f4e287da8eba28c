/*
 * Gives building elements their shared state and neutral answers to the operations a concrete
 * class may override. World drawing sends elements in the database on to viewport drawing, which
 * prepares a text style and a context and picks the plan or the 3D routine; elements outside the
 * database go to the transient routine. The label is a separate entity held by id: its state and
 * id are changed together, and it is erased along with its element. The fields are filed by
 * version, and a copy starts without a label.
 */
#include "elements/vh_selectable_obj.h"

#include <ostream>

#include "elements/label_hooks.h"
#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdStaticRxObject.h"
#include "win/WinDebugOutput.h"

ODRX_DEFINE_MEMBERS_EX(VhSelectableObj, OdDbEntity, VhSelectableObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhSelectableObj", "VHSELECTABLEOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhSelectableObj);

namespace {

constexpr char16_t kDefaultName[] = u"-";

// Null for a null element, for one without a level and for one whose level id names an entity of
// another class; the callers then fall back to their defaults.
OdSmartPtr<VhLevelObj> levelOf(const VhSelectableObj* element) {
  if (!element) return {};
  return VhLevelObj::cast(element->openLevel());
}

void writeWide(std::ostream& out, const OdString& text) { out << text.toUtf8(); }

}  // namespace

VhSelectableObj::VhSelectableObj() : name_(kDefaultName) {}
VhSelectableObj::~VhSelectableObj() = default;

// --- element operations

int VhSelectableObj::selectionPriority() const { return kBaseSelectionPriority; }

bool VhSelectableObj::isOnCurrentLevel() const {
  const VhElementHost* host = elementHostOf(database());
  return host && levelId() == host->currentLevelId();
}

// If the layer cannot be opened, the ByLayer colour itself comes back, so a caller can still
// receive an unresolved colour.
OdCmEntityColor VhSelectableObj::effectiveColor() const {
  const OdCmEntityColor color = entityColor();
  // ByLayer can be stored in two ways, as its own colour method or as a colour index, and both
  // have to lead to the layer.
  const bool byLayer = color.isByLayer() || (color.isByACI() && color.colorIndex() == OdCmEntityColor::kACIbyLayer);
  if (!byLayer) return color;
  OdSmartPtr<OdDbLayerTableRecord> layer = openAsOrNull<OdDbLayerTableRecord>(layerId());
  return layer.get() ? layer->color().entityColor() : color;
}

// The flag lives in memory only and is not filed, so reading a drawing does not restore a
// selection.
void VhSelectableObj::setSelected(bool selected) {
  assertNotifyEnabled();
  selected_ = selected;
  highlight(selected);
  recordGraphicsModified();
}

int VhSelectableObj::structureKind() const { return 0; }

void VhSelectableObj::getEntityData(VhEntityDataList&) const {}

// These three queries report failure by a result code, while the structure changes below throw, so
// callers have to handle the two groups differently.
OdResult VhSelectableObj::locationSegment3d(OdGeLineSeg3d&) const { return eNotImplementedYet; }
OdResult VhSelectableObj::locationPoint3d(OdGePoint3d&) const { return eNotImplementedYet; }
OdResult VhSelectableObj::outwardNormal(OdGeVector3d&) const { return eNotImplementedYet; }

void VhSelectableObj::changeStructure(int, int, int) { throw OdError(eNotImplementedYet); }
void VhSelectableObj::setStructureNumber(int) { throw OdError(eNotImplementedYet); }

// An override calls this first and stops on false, as VhSimpleObstructionObj does. An element
// without a label entity counts as success, since there is nothing to export.
bool VhSelectableObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  OdDbObjectPtr label = labelId_.openObject();
  if (isLabelObject(label.get())) return exportLabelObject(label.get(), target, displayMode);
  return true;
}

int VhSelectableObj::applyGripAction(const OdDbGripData&) {
  assertWriteEnabled();
  return eOk;
}

OdResult VhSelectableObj::intersectWithLine(const OdGePoint3d&, const OdGeLinearEnt3d*, OdGePoint3d&) const {
  return eNotApplicable149;
}

// True means that the drawing is finished: subWorldDraw returns this value, and false would make
// the platform go on to viewport drawing.
bool VhSelectableObj::worldDrawTransient(OdGiWorldDraw*) const { return true; }
void VhSelectableObj::drawNormal(OdGiViewportDraw*, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {}
void VhSelectableObj::drawThermal(OdGiViewportDraw*, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {}

// The id text is escaped because it ends up inside a quoted attribute.
void VhSelectableObj::writeXml(std::ostream& out) const {
  writeWide(out, OdString(u"<level id=\"") + xmlEscaped(xmlIdText(levelId())) + OdString(u"\"/>"));
}

void VhSelectableObj::setFromHostRecord(const vhEntityData*) {}

// --- members

OdString VhSelectableObj::getName() const {
  assertReadEnabled();
  return name_;
}

void VhSelectableObj::setName(const OdString& name) {
  assertWriteEnabled();
  name_ = name;
}

bool VhSelectableObj::isSelected() const { return selected_; }

OdDbObjectId VhSelectableObj::levelId() const {
  assertReadEnabled();
  return levelId_;
}

void VhSelectableObj::setLevelId(const OdDbObjectId& id) {
  assertWriteEnabled();
  levelId_ = id;
  recordGraphicsModified();
}

bool VhSelectableObj::hasLabel() const {
  assertReadEnabled();
  return labelState_ == kLabelAttached;
}

OdUInt8 VhSelectableObj::labelState() const {
  assertReadEnabled();
  return labelState_;
}

void VhSelectableObj::labelErasedByUser() {
  assertWriteEnabled();
  labelState_ = kLabelErasedByUser;
  labelId_ = OdDbObjectId();
  recordGraphicsModified();
}

OdDbObjectId VhSelectableObj::labelId() const {
  assertReadEnabled();
  return labelId_;
}

// A null id detaches the label and gives kNoLabel, so the element does not count as one whose
// label was erased by hand. The label entity attached before is not erased here; eraseLabel does
// that.
void VhSelectableObj::setLabel(const OdDbObjectId& id) {
  assertWriteEnabled();
  labelId_ = id;
  labelState_ = id.isNull() ? kNoLabel : kLabelAttached;
  recordGraphicsModified();
}

OdDbEntityPtr VhSelectableObj::openLevel() const {
  if (levelId_.isNull()) return {};
  // A storey id of another class than an entity throws: the drawing is inconsistent.
  return OdDbEntityPtr(levelId_.openObject(OdDb::kForRead, true));
}

// State and id are cleared only if the id really opens as a label; otherwise both stay as they
// are. Write access is checked before the label is erased, so a failed check leaves element and
// label untouched.
void VhSelectableObj::eraseLabel() {
  OdDbObjectPtr label = labelId_.openObject(OdDb::kForWrite);
  if (!isLabelObject(label.get())) return;
  assertWriteEnabled();
  label->erase();
  labelState_ = kNoLabel;
  labelId_ = OdDbObjectId();
  recordGraphicsModified();
}

// --- filing

void VhSelectableObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(levelId_);
  pFiler->wrString(name_);
  pFiler->wrInt8(static_cast<OdInt8>(labelState_));
  pFiler->wrSoftPointerId(labelId_);
}

OdResult VhSelectableObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = OdDbEntity::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  // The base fields have been read by now, but a newer version may arrange the following ones
  // differently, so the object is kept as a proxy.
  if (version > kFilingVersion) return eMakeMeProxy;
  levelId_ = pFiler->rdSoftPointerId();
  // Version 1 holds no name; a newly constructed element then keeps the dash set by its
  // constructor.
  if (version > 1) name_ = pFiler->rdString();
  // Versions 1 and 2 hold no label fields. They are reset rather than skipped, because the object
  // being read may already carry a label.
  if (version >= 3) {
    labelState_ = static_cast<OdUInt8>(pFiler->rdInt8());
    labelId_ = pFiler->rdSoftPointerId();
  } else {
    labelState_ = kNoLabel;
    labelId_ = OdDbObjectId();
  }
  recordGraphicsModified();
  return eOk;
}

// The reset follows the base copy, so whatever that call brings into the label fields is
// overwritten. With a shared id, erasing the copy would erase the source's label through subErase.
void VhSelectableObj::copyFrom(const OdRxObject* pSource) {
  OdDbEntity::copyFrom(pSource);
  // A copy never shares the source's label.
  labelState_ = kNoLabel;
  labelId_ = OdDbObjectId();
}

// --- drawing and editing

bool VhSelectableObj::subWorldDraw(OdGiWorldDraw* pWd) const {
  // True on an aborted regeneration keeps viewport drawing from following.
  if (pWd && pWd->regenAbort()) return true;
  // For an element in the database, false makes the platform call subViewportDraw, where plan and
  // 3D viewports are told apart.
  if (isPersistent()) return false;
  return worldDrawTransient(pWd);
}

void VhSelectableObj::subViewportDraw(OdGiViewportDraw* pVd) const {
  OdDbDatabase* db = database();
  OdGiTextStyle style;
  if (db) giFromDbTextStyle(db->getTEXTSTYLE(), style);
  bool is3d = false;
  // Without a host the text keeps the size of the database's style and the viewport is treated as
  // a plan view.
  if (const VhElementHost* host = elementHostOf(db)) {
    OdSmartPtr<VhCadSettings> settings(host->cadSettingsId().openObject());
    if (settings.get()) style.setTextSize(settings->labelTextSize());
    is3d = host->isViewport3d(OdDbObjectId(pVd->viewportObjectId())) != 0;
  }
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  context.setDatabase(db);
  // Only OdError is caught here; an exception of another type still leaves the method.
  try {
    if (is3d)
      drawThermal(pVd, &context, style);
    else
      drawNormal(pVd, &context, style);
  } catch (const OdError& e) {
    // One element with a bad reference must not end the regeneration of all that follow.
    const OdString line = OdString(u"VhSelectableObj draw failed: ") + e.description() + OdString(u"\n");
    OutputDebugStringW(line.c_str());
  }
}

// The label goes only when the element is being erased and one is attached; un-erasing passes
// straight to the base. The test for a label object keeps an id that names something else from
// erasing that object.
OdResult VhSelectableObj::subErase(bool erasing) {
  if (erasing && labelState_ == kLabelAttached) {
    OdDbObjectPtr label = labelId_.openObject(OdDb::kForWrite);
    if (isLabelObject(label.get())) label->erase();
  }
  return OdDbEntity::subErase(erasing);
}

// The base offers no grips itself; its result tells whether the element lies on the current level.
OdResult VhSelectableObj::subGetGripPoints(OdDbGripDataPtrArray&, double, int, const OdGeVector3d&, int) const {
  return isOnCurrentLevel() ? eOk : eInvalidInput;
}

OdResult VhSelectableObj::subMoveGripPointsAt(const OdDbVoidPtrArray&, const OdGeVector3d&, int) {
  assertWriteEnabled();
  return eOk;
}

// --- free functions

OdUInt8 entityLevelOpaque(const VhSelectableObj* element) {
  const OdSmartPtr<VhLevelObj> level = levelOf(element);
  return level.get() ? level->opaque() : OdUInt8(1);
}

OdUInt8 entityLevelAlpha(const VhSelectableObj* element) {
  const OdSmartPtr<VhLevelObj> level = levelOf(element);
  return level.get() ? level->alpha() : OdUInt8(255);
}

VhElementHost* getEntityDocument(const OdDbEntity* element) { return element ? elementHostOf(element->database()) : nullptr; }

