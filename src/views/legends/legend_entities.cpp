/*
 * Implements the label and table entities that keep the id of their level, and the sub-label made
 * of a text with a circle or frame around it. Label and table are lifted to the level's shown
 * elevation by a transform while drawing, and both offer grips only on the current level. A label
 * also keeps its owner's id: erasing it notifies the owner, and moving its arrow asks the owner
 * for its geometry. A sub-label stores no pieces; buildPlainEntities makes them anew for each
 * drawing or export. Both label classes can write themselves into another database as plain
 * entities that do not need these classes.
 */
#include "views/legends/legend_entities.h"

#include <cmath>

#include "elements/plain_entity_export.h"
#include "elements/vh_element_host.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "engine/engine_names.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDefineMembers.h"
#include "views/legends/legend_layout.h"
#include "win/WinDebugOutput.h"

// The class and DXF names identify the objects in saved drawings, so renaming them would cut
// existing labels off from their class.
ODRX_DEFINE_MEMBERS_EX(VhLabelLegendObj, OdDbMLeader, VhLabelLegendObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x0E, "VhLabelLegendObj", "VHLABELLEGENDOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhLabelLegendObj);
ODRX_DEFINE_MEMBERS_EX(VhTableLegendObj, OdDbTable, VhTableLegendObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x0E, "VhTableLegendObj", "VHTABLELEGENDOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhTableLegendObj);
ODRX_DEFINE_MEMBERS_EX(VhLabelLegendSubObj, OdDbEntity, VhLabelLegendSubObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x0E, "VhLabelLegendSubObj", "VHLABELLEGENDSUBOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhLabelLegendSubObj);

namespace {

constexpr double kShowingOffset = 0.01;

// Without an element host the id is null, so no label or table that has a level matches it and
// none gets grips.
OdDbObjectId currentLevelOf(const OdDbDatabase* db) {
  const VhElementHost* host = elementHostOf(db);
  return host ? host->currentLevelId() : OdDbObjectId();
}

// Throws rather than returning null, so callers can append to the result directly.
OdDbBlockTableRecordPtr openModelSpace(OdDbDatabase* target) {
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) throw OdError(eNotThatKindOfClass);
  return space;
}

// The first definition in the block's iteration order is taken as the one holding the label text;
// further definitions are ignored.
OdDbObjectId firstAttributeDefinition(const OdDbObjectId& blockId) {
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(blockId);
  if (block.isNull()) return {};
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    if (!openAsOrNull<OdDbAttributeDefinition>(it->objectId()).isNull()) return it->objectId();
  return {};
}

// An empty name means that the block did not open; writePlainEntities then treats the block as
// missing without a lookup.
OdString nameOfBlock(const OdDbObjectId& blockId) {
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(blockId);
  return block.isNull() ? OdString() : block->getName();
}

OdString styleKey(const OdDbObjectId& styleId) {
  OdSmartPtr<OdDbMLeaderStyle> style = openAsOrNull<OdDbMLeaderStyle>(styleId);
  return style.isNull() ? OdString() : style->getName();
}

void debugLine(const OdString& text) { OutputDebugStringW((text + OdString(u"\n")).c_str()); }

}  // namespace

// True in a viewport that the element host reports as 3D. Without a host no viewport is hidden.
bool isLegendHiddenViewport(const OdDbDatabase* db, OdGiViewportDraw* pVd) {
  const VhElementHost* host = elementHostOf(db);
  if (!host) return false;
  return host->isViewport3d(OdDbObjectId(pVd->viewportObjectId())) != 0;
}

// ---------------------------------------------------------------- VhLabelLegendObj

VhLabelLegendObj::VhLabelLegendObj() = default;
VhLabelLegendObj::~VhLabelLegendObj() = default;

OdDbObjectId VhLabelLegendObj::levelId() const {
  assertReadEnabled();
  return levelId_;
}
void VhLabelLegendObj::setLevelId(const OdDbObjectId& id) {
  assertWriteEnabled();
  levelId_ = id;
}
OdDbObjectId VhLabelLegendObj::ownerId() const {
  assertReadEnabled();
  return ownerId_;
}
void VhLabelLegendObj::setOwnerId(const OdDbObjectId& id) {
  assertWriteEnabled();
  ownerId_ = id;
}

// Returning false makes the framework call subViewportDraw for each viewport, which is needed
// because visibility depends on the viewport.
bool VhLabelLegendObj::subWorldDraw(OdGiWorldDraw*) const { return false; }

void VhLabelLegendObj::subViewportDraw(OdGiViewportDraw* pVd) const {
  if (isLegendHiddenViewport(database(), pVd)) return;
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId_);
  // Labels of other levels are not drawn at all, whereas sub-labels away from the current level
  // turn grey.
  if (level.isNull() || level->showingMode() != VhLevelObj::kCurrent) return;
  bool isCurrent = false;
  const double e = level->getShowingElevation(kShowingOffset, isCurrent);
  // Only the drawing is lifted, not the stored geometry: at a shown elevation of 3, a point stored
  // at z 0 appears at z 3. Each push needs its pop, or whatever is drawn next would be displaced
  // as well.
  pVd->geometry().pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(0.0, 0.0, e)));
  drawStandard(pVd);
  pVd->geometry().popModelTransform();
}

OdResult VhLabelLegendObj::subErase(bool erasing) {
  if (erasing) {
    // Any erase whose owner opens for write sends this notice, not just one done by hand. Undoing
    // an erase sends none.
    OdSmartPtr<VhSelectableObj> owner = openAsOrNull<VhSelectableObj>(ownerId_, OdDb::kForWrite);
    if (!owner.isNull()) owner->labelErasedByUser();
  }
  return OdDbMLeader::subErase(erasing);
}

// Reads the first vertex of the first leader line, which is the arrow end, and replaces its z with
// the given elevation. The point may be used only when the result is true.
bool VhLabelLegendObj::leaderPoint(OdGePoint3d& point, double elevation) const {
  OdIntArray indexes;
  getLeaderLineIndexes(indexes);
  if (indexes.empty() || getFirstVertex(indexes[0], point) != eOk) return false;
  point.z = elevation;
  return true;
}

OdResult VhLabelLegendObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  if (levelId_ != currentLevelOf(database())) return eInvalidInput;
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId_);
  if (level.isNull()) return eInvalidInput;
  const double e = level->elevation();
  OdGePoint3d block = blockPosition();
  block.z = e;
  // Grip index 0 is the tag block and 1 the arrow; subMoveGripPointsAt relies on these numbers. A
  // label without a leader line has only the first.
  grips.push_back(makeEntityGrip(block, 0, 0));
  if (OdGePoint3d p; leaderPoint(p, e)) grips.push_back(makeEntityGrip(p, 1, 0));
  return eOk;
}

// When the owner does not open, the arrow stays where it is.
void VhLabelLegendObj::moveArrowOntoOwner(const OdGePoint3d& near) {
  OdSmartPtr<VhSelectableObj> owner = openAsOrNull<VhSelectableObj>(ownerId_);
  if (!owner.isNull()) moveArrowOnto(*owner, near);
}

// A location segment takes precedence: the arrow goes to its point nearest to near, so for a
// segment from (0,0,0) to (4,0,0) and near at (3,2,0) it lands on (3,0,0), and past an end it
// stops at that end. An owner with only a location point gets the arrow there, whatever near is.
// With neither, the arrow goes to near itself.
void VhLabelLegendObj::moveArrowOnto(const VhSelectableObj& owner, const OdGePoint3d& near) {
  OdIntArray indexes;
  getLeaderLineIndexes(indexes);
  if (indexes.empty()) return;
  OdGePoint3d p = near;
  OdGeLineSeg3d segment;
  if (owner.locationSegment3d(segment) == eOk) {
    p = segment.closestPointTo(near);
  } else if (OdGePoint3d location; owner.locationPoint3d(location) == eOk) {
    p = location;
  }
  setFirstVertex(indexes[0], p);
  updateLeaderLinePosition();
}

OdResult VhLabelLegendObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip) continue;
    if (grip->index == 0) {
      // Only the block moves; the arrow keeps its place on the element.
      setBlockPosition(blockPosition() + offset);
    } else if (grip->index == 1) {
      VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId_);
      OdGePoint3d p;
      if (!leaderPoint(p, level.isNull() ? 0.0 : level->elevation())) continue;
      // The arrow cannot be dragged freely: the shifted point is only a hint that moveArrowOnto
      // snaps to the owner.
      moveArrowOntoOwner(p + offset);
    }
  }
  recordGraphicsModified();
  return eOk;
}

bool VhLabelLegendObj::writePlainEntities(OdDbDatabase* target) const {
  assertReadEnabled();
  if (!target) return false;
  // The target's styles and tag blocks were rebuilt from the document's layout; a label whose
  // style or block the target lacks is left out rather than written half.
  OdDbDictionaryPtr styles = openAsOrNull<OdDbDictionary>(target->getMLeaderStyleDictionaryId(true));
  // Style and block are matched by name, because object ids of this drawing mean nothing in the
  // target.
  const OdString styleName = styleKey(MLeaderStyle());
  const OdDbObjectId style = styles.isNull() || styleName.isEmpty() ? OdDbObjectId() : styles->getAt(styleName);
  OdDbBlockTablePtr blocks = openAsOrNull<OdDbBlockTable>(target->getBlockTableId());
  const OdString blockName = nameOfBlock(blockContentId());
  const OdDbObjectId block = blocks.isNull() || blockName.isEmpty() ? OdDbObjectId() : blocks->getAt(blockName);
  if (style.isNull() || block.isNull()) {
    debugLine(OdString(u"Label ") + objectId().getHandle().ascii() + OdString(u" not exported: its style or tag block is missing"));
    // A label left out still returns true; only a null target gives false.
    return true;
  }
  OdDbMLeaderPtr leader = OdDbMLeader::createObject();
  leader->setDatabaseDefaults(target);
  leader->setMLeaderStyle(style);
  putOnLayer(*leader, layer());
  leader->setBlockContentId(block);
  const OdDbObjectId ownDefinition = firstAttributeDefinition(blockContentId());
  const OdDbObjectId targetDefinition = firstAttributeDefinition(block);
  OdDbAttributePtr value;
  // The label text is an attribute value keyed by its definition, so it is read with this
  // drawing's definition and stored under the target's. Only the string is carried over. If either
  // definition is missing, the leader is written without text.
  if (!ownDefinition.isNull() && !targetDefinition.isNull() && getBlockAttributeValue(ownDefinition, value) == eOk) {
    OdDbAttributePtr copy = OdDbAttribute::createObject();
    copy->setDatabaseDefaults(target);
    copy->setTextString(value->textString());
    leader->setBlockAttributeValue(targetDefinition, copy);
  }
  OdGePoint3d position = blockPosition();
  // Block and arrow are both written at z 0, without the shown elevation that drawing adds.
  position.z = 0.0;
  leader->setBlockPosition(position);
  if (OdGePoint3d p; leaderPoint(p, 0.0)) {
    int index = -1;
    leader->addLeaderLine(p, index);
  }
  openModelSpace(target)->appendOdDbEntity(leader);
  return true;
}

// dwgInFields must read in exactly this order: base fields, version, level, owner. A new field
// needs a higher kFilingVersion and a matching branch there. Soft pointers record the link without
// owning the level or the element.
void VhLabelLegendObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbMLeader::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(levelId_);
  pFiler->wrSoftPointerId(ownerId_);
}

OdResult VhLabelLegendObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = OdDbMLeader::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  // Data of a newer version turns the object into a proxy instead of being misread.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version == 1) {
    levelId_ = pFiler->rdSoftPointerId();
    ownerId_ = pFiler->rdSoftPointerId();
  }
  recordGraphicsModified();
  return eOk;
}

// ---------------------------------------------------------------- VhTableLegendObj

VhTableLegendObj::VhTableLegendObj() = default;
VhTableLegendObj::~VhTableLegendObj() = default;

OdDbObjectId VhTableLegendObj::levelId() const {
  assertReadEnabled();
  return levelId_;
}
void VhTableLegendObj::setLevelId(const OdDbObjectId& id) {
  assertWriteEnabled();
  levelId_ = id;
}
OdInt32 VhTableLegendObj::tableIndex() const {
  assertReadEnabled();
  return tableIndex_;
}
void VhTableLegendObj::setTableIndex(OdInt32 index) {
  assertWriteEnabled();
  tableIndex_ = index;
}

// Drawn once for all viewports: returning true tells the framework that no viewport draw is
// needed. The table therefore skips both the 3D viewport test and the current-level test that
// labels go through.
bool VhTableLegendObj::subWorldDraw(OdGiWorldDraw* pWd) const {
  // A table whose level does not open stands at elevation 0.
  double e = 0.0;
  if (VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId_); !level.isNull()) {
    bool isCurrent = false;
    e = level->getShowingElevation(kShowingOffset, isCurrent);
  }
  pWd->geometry().pushModelTransform(OdGeMatrix3d::translation(OdGeVector3d(0.0, 0.0, e)));
  drawStandard(pWd);
  pWd->geometry().popModelTransform();
  return true;
}

OdResult VhTableLegendObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  if (levelId_ != currentLevelOf(database())) return eInvalidInput;
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId_);
  if (level.isNull()) return eInvalidInput;
  // The single grip, index 0, sits at the table's position and moves the whole table.
  OdGePoint3d p = position();
  p.z = level->elevation();
  grips.push_back(makeEntityGrip(p, 0, 0));
  return eOk;
}

OdResult VhTableLegendObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (grip && grip->index == 0) setPosition(position() + offset);
  }
  recordGraphicsModified();
  return eOk;
}

// The same layout as for labels, with the table index in place of the owner id; dwgInFields has to
// follow the same order.
void VhTableLegendObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbTable::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(levelId_);
  pFiler->wrInt32(tableIndex_);
}

OdResult VhTableLegendObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = OdDbTable::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  // Fields are read only for version 1; with a lower number the members keep the values they had.
  if (version == 1) {
    levelId_ = pFiler->rdSoftPointerId();
    tableIndex_ = pFiler->rdInt32();
  }
  recordGraphicsModified();
  return eOk;
}

// ---------------------------------------------------------------- VhLabelLegendSubObj

VhLabelLegendSubObj::VhLabelLegendSubObj() = default;
VhLabelLegendSubObj::~VhLabelLegendSubObj() = default;

// The pieces are made for db but appended to nothing, and hold the text and either a circle or a
// frame. The text is measured at the origin before it is placed, because the size of the outline
// follows from its extents. A style other than the two known ones throws, which can also happen
// with a value read from a file.
VhLabelLegendSubObj::Pieces VhLabelLegendSubObj::buildPlainEntities(const VhLabelLegendSubObj& sub, OdDbDatabase* db) {
  if (!db) throw OdError(eNoDatabase);
  if (sub.style_ != kCircle && sub.style_ != kFrame) throw OdError(eNotImplementedYet);
  Pieces pieces;
  OdDbMTextPtr text = OdDbMText::createObject();
  text->setDatabaseDefaults(db);
  const OdDbObjectId styleId = findLabelTextStyle(db);
  text->setTextStyle(styleId);
  // Stays in force when the style does not open or has no fixed height, which text styles record
  // as size 0.
  double height = 0.1;
  if (OdDbTextStyleTableRecordPtr style = openAsOrNull<OdDbTextStyleTableRecord>(styleId);
      !style.isNull() && style->textSize() > 0.0)
    height = style->textSize();
  text->setTextHeight(height);
  text->setLayer(sub.layerId(), false);
  text->setColor(sub.color(), false);
  text->setTransparency(sub.transparency(), false);
  text->setAttachment(sub.leftAligned() ? OdDbMText::kMiddleLeft : OdDbMText::kMiddleCenter);
  text->setContents(sub.text_);
  text->setLocation(OdGePoint3d::kOrigin);
  OdGeExtents3d extents;
  // If the extents cannot be had, these stay 0: the outline then has no size, but the text is
  // still placed at the anchor.
  double w = 0.0, h = 0.0, d = 0.0;
  if (text->getGeomExtents(extents) == eOk) {
    const OdGeVector3d diagonal = extents.maxPoint() - extents.minPoint();
    w = diagonal.x;
    h = diagonal.y;
    d = diagonal.length();
  }
  const auto dress = [&sub](OdDbEntity& piece) {
    piece.setLayer(sub.layerId(), false);
    piece.setColor(sub.color(), false);
    piece.setTransparency(sub.transparency(), false);
  };
  const OdGePoint3d anchor = sub.anchor_;
  if (sub.style_ == kCircle) {
    // Slightly more than half the diagonal, so the circle encloses the text box: a text 6 wide and
    // 8 high has a diagonal of 10 and gets radius 5.5, where its corners lie 5 from the centre.
    const double r = 0.55 * d;
    OdGePoint3d centre = anchor;
    // Lowering the centre by the radius makes the top of the circle touch the anchor.
    if (sub.below()) centre.y -= r;
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setDatabaseDefaults(db);
    dress(*circle);
    circle->setCenter(centre);
    circle->setRadius(r);
    circle->setNormal(OdGeVector3d::kZAxis);
    OdGePoint3d at = centre;
    if (sub.leftAligned()) at.x -= r;
    text->setLocation(at);
    pieces.circle = circle;
  } else {
    OdGePoint3d at = anchor;
    // The text is attached at its middle height, so this centres it in a frame 1.1 h tall that
    // hangs from the anchor. For w 20 and h 10 the text middle lies 5.5 down, and left-aligned
    // text starts 10 left of the anchor, 1 inside the frame edge.
    if (sub.below()) at.y -= 0.55 * h;
    if (sub.leftAligned()) at.x -= 0.5 * w;
    text->setLocation(at);
    OdDbPolylinePtr frame = OdDbPolyline::createObject();
    frame->setDatabaseDefaults(db);
    dress(*frame);
    // The corners run clockwise from the top left. For w 20 and h 10, relative to the anchor, they
    // are (-11, 0), (11, 0), (11, -11) and (-11, -11).
    const OdGePoint2d p0(anchor.x - 0.55 * w, anchor.y);
    const OdGePoint2d p1(p0.x + 1.1 * w, p0.y);
    const OdGePoint2d p2(p1.x, p1.y - 1.1 * h);
    const OdGePoint2d p3(p2.x - 1.1 * w, p2.y);
    frame->addVertexAt(0, p0);
    frame->addVertexAt(1, p1);
    frame->addVertexAt(2, p2);
    frame->addVertexAt(3, p3);
    frame->setClosed(true);
    // Polyline vertices are two-dimensional, so the height of the anchor has to be set separately.
    frame->setElevation(anchor.z);
    pieces.frame = frame;
  }
  pieces.text = text;
  return pieces;
}

void VhLabelLegendSubObj::drawPieces(OdGiViewportDraw* pVd, OdDbDatabase* db) const {
  // The fill settings keep the circle and the frame drawn as outlines, so the text inside stays
  // readable.
  pVd->subEntityTraits().setFillType(kOdGiFillNever);
  if (pVd->regenType() == kOdGiStandardDisplay)
    pVd->subEntityTraits().setDrawFlags(pVd->subEntityTraits().drawFlags() & ~OdUInt32(OdGiSubEntityTraits::kDrawSolidFill));
  Pieces pieces = buildPlainEntities(*this, db);
  OdCmColor grey;
  grey.setRGB(150, 150, 150);
  for (OdDbEntity* piece : {static_cast<OdDbEntity*>(pieces.text.get()), static_cast<OdDbEntity*>(pieces.circle.get()),
                            static_cast<OdDbEntity*>(pieces.frame.get())}) {
    if (!piece) continue;
    // Grey is applied to the freshly built pieces, never to the label, so an export keeps the
    // label's own colour.
    if (!onCurrentLevel()) piece->setColor(grey, false);
    odDrawEntity(pVd->geometry(), piece);
  }
}

void VhLabelLegendSubObj::subViewportDraw(OdGiViewportDraw* pVd) const {
  // A sub-label outside any drawing has no database of its own and falls back on the one given to
  // setOwnerDatabase.
  OdDbDatabase* db = database() ? database() : ownerDatabase_;
  // Nothing to take the text style from: nothing drawn.
  if (!db || isLegendHiddenViewport(db, pVd)) return;
  drawPieces(pVd, db);
}

bool VhLabelLegendSubObj::writePlainEntities(OdDbDatabase* target) const {
  // Building comes first because it throws for a null target, before openModelSpace would use it.
  // The pieces keep the anchor's elevation, unlike an exported VhLabelLegendObj, which is written
  // at z 0.
  Pieces pieces = buildPlainEntities(*this, target);
  OdDbBlockTableRecordPtr space = openModelSpace(target);
  for (OdDbEntity* piece : {static_cast<OdDbEntity*>(pieces.text.get()), static_cast<OdDbEntity*>(pieces.frame.get()),
                            static_cast<OdDbEntity*>(pieces.circle.get())})
    if (piece) space->appendOdDbEntity(piece);
  return true;
}

// The current-level flag and the owner database are not filed, as both are set anew by whoever
// builds the label.
void VhLabelLegendSubObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrPoint3d(anchor_);
  pFiler->wrInt8(static_cast<OdInt8>(below_));
  pFiler->wrString(text_);
  pFiler->wrInt8(static_cast<OdInt8>(leftAligned_));
  pFiler->wrInt8(static_cast<OdInt8>(style_));
}

OdResult VhLabelLegendSubObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = OdDbEntity::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version == 1) {
    anchor_ = pFiler->rdPoint3d();
    below_ = static_cast<OdUInt8>(pFiler->rdInt8());
    text_ = pFiler->rdString();
    leftAligned_ = static_cast<OdUInt8>(pFiler->rdInt8());
    style_ = static_cast<OdUInt8>(pFiler->rdInt8());
  }
  // Since the flag is not in the file, a label read back counts as off the current level and draws
  // grey until the flag is set again.
  currentLevel_ = 0;
  recordGraphicsModified();
  return eOk;
}
