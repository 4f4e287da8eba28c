/*
 * Guards access to the properties of a layer and files them in a fixed binary order. The getters
 * here assert read access and the setters write access before they touch a member. dwgOutFields
 * and dwgInFields must name the same fields with the same widths in the same order, because no
 * field carries a tag that would let a reader find its place again.
 */
#include "od/db/OdDbLayerTableRecord.h"

#include "od/base/OdError.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbLayerTableRecord, OdDbSymbolTableRecord, OdDbLayerTableRecord::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "LAYER", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbLayerTableRecord);

namespace {
// Raise this when the filed layout changes, so that code knowing only the earlier layout declines
// the record.
constexpr OdInt16 kLayerFilingVersion = 1;
}

bool OdDbLayerTableRecord::isOff() const {
  assertReadEnabled();
  return m_off;
}
void OdDbLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  m_off = off;
}
bool OdDbLayerTableRecord::isFrozen() const {
  assertReadEnabled();
  return m_frozen;
}
void OdDbLayerTableRecord::setIsFrozen(bool frozen) {
  assertWriteEnabled();
  m_frozen = frozen;
}
bool OdDbLayerTableRecord::isLocked() const {
  assertReadEnabled();
  return m_locked;
}
void OdDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  m_locked = locked;
}
OdCmColor OdDbLayerTableRecord::color() const {
  assertReadEnabled();
  return OdCmColor(m_color);
}
void OdDbLayerTableRecord::setColor(const OdCmColor& color) {
  assertWriteEnabled();
  m_color = color.entityColor();
}
OdDbObjectId OdDbLayerTableRecord::linetypeObjectId() const {
  assertReadEnabled();
  return m_linetype;
}
void OdDbLayerTableRecord::setLinetypeObjectId(const OdDbObjectId& id) {
  assertWriteEnabled();
  m_linetype = id;
}
OdDb::LineWeight OdDbLayerTableRecord::lineWeight() const {
  assertReadEnabled();
  return static_cast<OdDb::LineWeight>(m_lineWeight);
}
void OdDbLayerTableRecord::setLineWeight(OdDb::LineWeight weight) {
  assertWriteEnabled();
  m_lineWeight = static_cast<OdInt16>(weight);
}
OdCmTransparency OdDbLayerTableRecord::transparency() const {
  assertReadEnabled();
  return m_transparency;
}
void OdDbLayerTableRecord::setTransparency(const OdCmTransparency& transparency) {
  assertWriteEnabled();
  m_transparency = transparency;
}

OdResult OdDbLayerTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (r != eOk) return r;
  // A higher version returns before any layer field is read, since its layout is not known here.
  if (pFiler->rdInt16() > kLayerFilingVersion) return eMakeMeProxy;
  // The three states share one byte: 5 is 1 + 4, so the layer is off and locked but not frozen.
  // Higher bits are ignored.
  const OdUInt8 flags = pFiler->rdUInt8();
  m_off = flags & 1;
  m_frozen = flags & 2;
  m_locked = flags & 4;
  m_color.setColor(pFiler->rdUInt32());
  m_linetype = pFiler->rdHardPointerId();
  m_lineWeight = pFiler->rdInt16();
  // The number is checked on reading because lineWeight() casts it to the enum without a test of
  // its own.
  if (!OdDb::isValidLineWeight(m_lineWeight)) throw OdError(eInvalidInput, "bad lineweight");
  m_transparency.serializeIn(pFiler->rdUInt32());
  return eOk;
}

void OdDbLayerTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  pFiler->wrInt16(kLayerFilingVersion);
  // These bit values must match the masks in dwgInFields.
  pFiler->wrUInt8(static_cast<OdUInt8>((m_off ? 1 : 0) | (m_frozen ? 2 : 0) | (m_locked ? 4 : 0)));
  pFiler->wrUInt32(m_color.color());
  pFiler->wrHardPointerId(m_linetype);
  pFiler->wrInt16(m_lineWeight);
  pFiler->wrUInt32(m_transparency.serializeOut());
}
