/*
 * Holds the properties common to entities and guards access to them. Getters assert read access
 * and setters write access before touching a field; the public geometry calls make the same check
 * and then forward to virtual sub* slots, whose defaults here stand for an entity without
 * geometry. Names are turned into ids through the tables of the entity's database, or of the one
 * remembered from its defaults. Filing writes and reads the fields in one fixed order behind a
 * version number.
 */
#include "od/db/OdDbEntity.h"

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbSymbolTableRecord.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbEntity, OdDbObject);

namespace {
// Raise this whenever the fields filed by dwgOutFields change, so that older code refuses the
// record instead of misreading it.
constexpr OdInt16 kEntityFilingVersion = 1;

// Gives an empty string when the id does not lead to a symbol table record, so layer() and
// linetype() report no error of their own.
OdString recordName(const OdDbObjectId& id) {
  OdDbSymbolTableRecordPtr rec = OdDbSymbolTableRecord::cast(id.openObject(OdDb::kForRead, true));
  return rec.get() ? rec->getName() : OdString();
}
}  // namespace

OdDbEntity::OdDbEntity() { m_transparency.setMethod(OdCmTransparency::kByLayer); }

// The owning database comes first; the remembered one serves an entity that is not yet in a
// drawing. Null when there is neither, which the setters by name turn into eNoDatabase.
OdDbDatabase* OdDbEntity::lookupDatabase() const { return database() ? database() : m_pDefaultsDb; }

OdDbObjectId OdDbEntity::layerId() const {
  assertReadEnabled();
  return m_layerId;
}

OdString OdDbEntity::layer() const { return recordName(layerId()); }

// The null test comes before the write assertion, so a null id gives eNullObjectId whatever the
// open mode and the old layer stays. The flag is not used at this level.
OdResult OdDbEntity::setLayer(const OdDbObjectId& layerId, bool) {
  if (layerId.isNull()) return eNullObjectId;
  assertWriteEnabled();
  m_layerId = layerId;
  return eOk;
}

OdResult OdDbEntity::setLayer(const OdString& layerName, bool doSubents) {
  OdDbDatabase* db = lookupDatabase();
  if (!db) return eNoDatabase;
  OdDbLayerTablePtr table = OdDbLayerTable::cast(db->getLayerTableId().openObject());
  if (table.isNull()) return eNoDatabase;
  const OdDbObjectId id = table->getAt(layerName);
  if (id.isNull()) return eKeyNotFound;
  // Goes through the virtual overload, so a class that overrides the setter by id also catches
  // changes made by name; the write check happens there too.
  return setLayer(id, doSubents);
}

OdCmColor OdDbEntity::color() const {
  assertReadEnabled();
  return OdCmColor(m_color);
}

void OdDbEntity::setColor(const OdCmColor& color, bool) {
  assertWriteEnabled();
  // Only the entity colour is stored, and color() builds a new OdCmColor from it; anything else
  // the argument carried does not come back.
  m_color = color.entityColor();
}

// Accepting the null id changes no field but still demands write access.
OdResult OdDbEntity::setColorId(const OdDbObjectId& colorId, bool) {
  if (!colorId.isNull()) return eNotApplicable;
  assertWriteEnabled();
  return eOk;
}

OdDbObjectId OdDbEntity::colorId() const {
  assertReadEnabled();
  return OdDbObjectId();
}

// Uses the public virtual setters, so overrides see each change. The results of setLayer and
// setLinetype are not passed on: if the source has a null layer id, this entity keeps its own
// layer and the remaining properties are still copied.
void OdDbEntity::setPropertiesFrom(const OdDbEntity* pEntity, bool doSubents) {
  if (pEntity == nullptr) throw OdError(eInvalidInput);
  setLayer(pEntity->layerId(), doSubents);
  setColor(pEntity->color(), doSubents);
  setLinetype(pEntity->linetypeId(), doSubents);
  setLinetypeScale(pEntity->linetypeScale(), doSubents);
  setLineWeight(pEntity->lineWeight(), doSubents);
  setTransparency(pEntity->transparency(), doSubents);
  setVisibility(pEntity->visibility(), doSubents);
}

// Draws through worldDraw whatever the version; a null target draws nothing.
void OdDbEntity::saveAs(OdGiWorldDraw* pWd, OdDb::DwgVersion) const {
  if (pWd != nullptr) worldDraw(pWd);
}

void OdDbEntity::setColorIndex(OdInt16 index, bool doSubents) {
  OdCmColor c;
  c.setColorIndex(index);
  setColor(c, doSubents);
}

OdDbObjectId OdDbEntity::linetypeId() const {
  assertReadEnabled();
  return m_linetypeId;
}

OdString OdDbEntity::linetype() const { return recordName(linetypeId()); }

OdResult OdDbEntity::setLinetype(const OdDbObjectId& linetypeId, bool) {
  if (linetypeId.isNull()) return eNullObjectId;
  assertWriteEnabled();
  m_linetypeId = linetypeId;
  return eOk;
}

OdResult OdDbEntity::setLinetype(const OdString& name, bool doSubents) {
  OdDbDatabase* db = lookupDatabase();
  if (!db) return eNoDatabase;
  OdDbLinetypeTablePtr table = OdDbLinetypeTable::cast(db->getLinetypeTableId().openObject());
  if (table.isNull()) return eNoDatabase;
  const OdDbObjectId id = table->getAt(name);
  if (id.isNull()) return eKeyNotFound;
  return setLinetype(id, doSubents);
}

double OdDbEntity::linetypeScale() const {
  assertReadEnabled();
  return m_linetypeScale;
}

void OdDbEntity::setLinetypeScale(double scale, bool) {
  // Written as a negated comparison so that NaN is refused along with zero and negative scales:
  // NaN > 0.0 is false, whereas a test for scale <= 0.0 would let NaN through.
  if (!(scale > 0.0)) throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_linetypeScale = scale;
}

OdDb::LineWeight OdDbEntity::lineWeight() const {
  assertReadEnabled();
  return static_cast<OdDb::LineWeight>(m_lineWeight);
}

void OdDbEntity::setLineWeight(OdDb::LineWeight weight, bool) {
  assertWriteEnabled();
  m_lineWeight = static_cast<OdInt16>(weight);
}

OdCmTransparency OdDbEntity::transparency() const {
  assertReadEnabled();
  return m_transparency;
}

void OdDbEntity::setTransparency(const OdCmTransparency& transparency, bool) {
  assertWriteEnabled();
  m_transparency = transparency;
}

OdDb::Visibility OdDbEntity::visibility() const {
  assertReadEnabled();
  return static_cast<OdDb::Visibility>(m_visibility);
}

void OdDbEntity::setVisibility(OdDb::Visibility visibility, bool) {
  assertWriteEnabled();
  m_visibility = static_cast<OdUInt8>(visibility);
}

void OdDbEntity::setDatabaseDefaults(OdDbDatabase* pDb, bool doSubents) {
  OdDbDatabase* db = pDb ? pDb : database();
  if (!db) throw OdError(eNoDatabase);
  // Set before the setters run, and kept as a plain pointer that the entity does not own.
  m_pDefaultsDb = db;
  OdDbObjectId layer = db->getCLAYER();
  // An erased current layer would leave the entity on a layer that is gone, so layer zero takes
  // its place. If that id is null as well, the entity keeps the layer it had.
  if (layer.isNull() || layer.isErased()) layer = db->getLayerZeroId();
  if (!layer.isNull()) setLayer(layer, doSubents);
  if (!db->getLinetypeByLayerId().isNull()) setLinetype(db->getLinetypeByLayerId(), doSubents);
  setColor(OdCmColor(OdCmEntityColor::kByLayer), doSubents);
  setLineWeight(OdDb::kLnWtByLayer, doSubents);
  setTransparency(OdCmTransparency(OdCmTransparency::kByLayer), doSubents);
  setLinetypeScale(1.0, doSubents);
  // Runs last, so a derived class finds the common defaults in place and can override them.
  subSetDatabaseDefaults(db);
}

void OdDbEntity::subSetDatabaseDefaults(OdDbDatabase*) {}

// With false only the access check remains and no change is flagged.
void OdDbEntity::recordGraphicsModified(bool setModifiedFlag) {
  assertNotifyEnabled();
  if (setModifiedFlag) setChangedFlag();
}

// Asserts write access once here, so overrides of subTransformBy can rely on it when reached this
// way.
OdResult OdDbEntity::transformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  return subTransformBy(xform);
}

OdResult OdDbEntity::getTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const {
  assertReadEnabled();
  return subGetTransformedCopy(xform, pCopy);
}

OdResult OdDbEntity::getGeomExtents(OdGeExtents3d& extents) const {
  assertReadEnabled();
  return subGetGeomExtents(extents);
}

OdResult OdDbEntity::getGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                   const OdGeVector3d& curViewDir, int bitFlags) const {
  assertReadEnabled();
  return subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
}

OdResult OdDbEntity::getGripPoints(OdGePoint3dArray& gripPoints) const {
  assertReadEnabled();
  return subGetGripPoints(gripPoints);
}

OdResult OdDbEntity::moveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) {
  assertWriteEnabled();
  return subMoveGripPointsAt(grips, offset, bitFlags);
}

OdResult OdDbEntity::moveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  assertWriteEnabled();
  return subMoveGripPointsAt(indices, offset);
}

OdResult OdDbEntity::getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                    const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                    const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints,
                                    OdIntArray& geomIds) const {
  assertReadEnabled();
  return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints, geomIds);
}

// Makes no access check, unlike the geometry calls: the highlight state is mutable and not filed,
// so it can change on a const entity.
void OdDbEntity::highlight(bool doIt, const OdDbFullSubentPath* pSubId, bool highlightAll) const {
  subHighlight(doIt, pSubId, highlightAll);
}

bool OdDbEntity::subWorldDraw(OdGiWorldDraw*) const { return true; }
void OdDbEntity::subViewportDraw(OdGiViewportDraw*) const {}
OdUInt32 OdDbEntity::subSetAttributes(OdGiDrawableTraits*) const { return 0; }
// The refusal also reaches subGetTransformedCopy, so a class that can be transformed must override
// this for either call to work.
OdResult OdDbEntity::subTransformBy(const OdGeMatrix3d&) { return eNotApplicable; }

// pCopy is assigned only after the transform succeeded; on failure the caller's pointer stays as
// it was and the clone is dropped.
OdResult OdDbEntity::subGetTransformedCopy(const OdGeMatrix3d& xform, OdDbEntityPtr& pCopy) const {
  OdDbEntityPtr copy = OdDbEntity::cast(clone());
  if (copy.isNull()) return eNotApplicable;
  const OdResult r = copy->transformBy(xform);
  if (r != eOk) return r;
  pCopy = copy;
  return eOk;
}

OdResult OdDbEntity::subGetGeomExtents(OdGeExtents3d&) const { return eInvalidExtents; }
OdResult OdDbEntity::subGetGripPoints(OdDbGripDataPtrArray&, double, int, const OdGeVector3d&, int) const {
  return eNotImplemented;
}
// Succeeds without adding points, so a caller that falls back from the grip data form sees an
// entity with no grips, not an error.
OdResult OdDbEntity::subGetGripPoints(OdGePoint3dArray&) const { return eOk; }
OdResult OdDbEntity::subMoveGripPointsAt(const OdDbVoidPtrArray&, const OdGeVector3d&, int) { return eNotImplemented; }
OdResult OdDbEntity::subMoveGripPointsAt(const OdIntArray&, const OdGeVector3d&) { return eOk; }
OdResult OdDbEntity::subGetOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                       const OdGeMatrix3d&, OdGePoint3dArray&, OdIntArray&) const {
  return eOk;
}
void OdDbEntity::subHighlight(bool doIt, const OdDbFullSubentPath*, bool) const { m_highlighted = doIt; }

// Reads exactly the sequence dwgOutFields writes; a field added or moved in one must be added or
// moved in the other.
OdResult OdDbEntity::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  const OdInt16 version = pFiler->rdInt16();
  // Checked before any entity field is read, because a newer layout is unknown: version 2 returns
  // eMakeMeProxy with the layer and the rest untouched, while version 1 goes on.
  if (version > kEntityFilingVersion) return eMakeMeProxy;
  m_layerId = pFiler->rdHardPointerId();
  m_linetypeId = pFiler->rdHardPointerId();
  m_color.setColor(pFiler->rdUInt32());
  m_transparency.serializeIn(pFiler->rdUInt32());
  m_lineWeight = pFiler->rdInt16();
  // lineWeight() casts the stored number straight back to the enum, so a value outside the set is
  // stopped here.
  if (!OdDb::isValidLineWeight(m_lineWeight)) throw OdError(eInvalidInput, "bad lineweight");
  m_linetypeScale = pFiler->rdDouble();
  // Any non-zero byte counts as invisible, for instance 7 becomes kInvisible, so after a read the
  // field holds one of the two enumerators.
  m_visibility = pFiler->rdUInt8() ? OdDb::kInvisible : OdDb::kVisible;
  return eOk;
}

// The highlight flag and the remembered database are left out: they belong to the session, not to
// the drawing.
void OdDbEntity::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kEntityFilingVersion);
  pFiler->wrHardPointerId(m_layerId);
  pFiler->wrHardPointerId(m_linetypeId);
  pFiler->wrUInt32(m_color.color());
  pFiler->wrUInt32(m_transparency.serializeOut());
  pFiler->wrInt16(m_lineWeight);
  pFiler->wrDouble(m_linetypeScale);
  pFiler->wrUInt8(m_visibility);
}

void OdDbEntity::copyFrom(const OdRxObject* pSource) {
  OdDbObject::copyFrom(pSource);
  // The remembered database is not among the filed fields, so it is carried over separately.
  // Taking the source's lookupDatabase() lets a copy outside any drawing still resolve layer and
  // linetype names where its source did. A source that is not an entity leaves the pointer
  // unchanged.
  if (const auto* src = dynamic_cast<const OdDbEntity*>(pSource)) m_pDefaultsDb = src->lookupDatabase();
}
