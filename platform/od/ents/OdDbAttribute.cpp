/*
 * Extends a text entity with a tag, behaviour flags, a multiline mark and a field length. The text
 * base supplies the geometry, the string and the drawing. setAttributeFromBlock fills both parts
 * from a definition in one go, and the filers store the base part first and the attribute's own
 * fields after it.
 */
#include "od/ents/OdDbAttribute.h"

#include "od/ents/OdDbAttributeDefinition.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbAttribute, OdDbText, OdDbAttribute::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "ATTRIB", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbAttribute);

namespace {
constexpr OdInt16 kAttribFilingVersion = 1;
// Bits of m_flags. The byte is filed as it stands, so changing a value would change the meaning of
// stored drawings.
enum : OdUInt8 { kInvisible = 1, kConstant = 2, kVerify = 4, kPreset = 8 };
}  // namespace

OdString OdDbAttribute::tag() const {
  assertReadEnabled();
  return m_tag;
}
OdResult OdDbAttribute::setTag(const OdString& tag) {
  // A tag is one non-empty word: PART_NO passes, PART NO is refused. The checks run before the
  // write access, so a refused tag changes nothing.
  if (tag.isEmpty()) return eInvalidInput;
  for (const OdChar* p = tag.c_str(); *p; ++p) {
    if (*p == u' ' || *p == u'\t' || *p == u'\n') return eInvalidInput;
  }
  assertWriteEnabled();
  m_tag = tag;
  return eOk;
}
bool OdDbAttribute::isInvisible() const {
  assertReadEnabled();
  return (m_flags & kInvisible) != 0;
}
void OdDbAttribute::setInvisible(bool on) {
  assertWriteEnabled();
  m_flags = on ? (m_flags | kInvisible) : (m_flags & ~kInvisible);
}
bool OdDbAttribute::isConstant() const {
  assertReadEnabled();
  return (m_flags & kConstant) != 0;
}
bool OdDbAttribute::isVerifiable() const {
  assertReadEnabled();
  return (m_flags & kVerify) != 0;
}
bool OdDbAttribute::isPreset() const {
  assertReadEnabled();
  return (m_flags & kPreset) != 0;
}
int OdDbAttribute::fieldLength() const {
  assertReadEnabled();
  return m_fieldLength;
}

void OdDbAttribute::setAttributeFromBlock(const OdDbAttributeDefinition* pDef, const OdGeMatrix3d& blockTransform) {
  // Without a definition the attribute keeps its current content.
  if (!pDef) return;
  assertWriteEnabled();
  // The text part (position, style, height, string, properties) is the definition's, moved
  // into place; the attribute's own fields follow.
  setPosition(pDef->position());
  setAlignmentPoint(pDef->alignmentPoint());
  setNormal(pDef->normal());
  setTextString(pDef->textString());
  setTextStyle(pDef->textStyle());
  setHeight(pDef->height());
  setWidthFactor(pDef->widthFactor());
  setRotation(pDef->rotation());
  setOblique(pDef->oblique());
  setThickness(pDef->thickness());
  setHorizontalMode(pDef->horizontalMode());
  setVerticalMode(pDef->verticalMode());
  setLayer(pDef->layerId());
  setColor(pDef->color());
  setLinetype(pDef->linetypeId());
  setLineWeight(pDef->lineWeight());
  // This must follow the text setters: the definition's geometry is in block coordinates, and a
  // position set after the transform would undo the placement.
  transformBy(blockTransform);
  m_tag = pDef->tag();
  // The whole byte is rebuilt, so an earlier setInvisible does not survive; the definition
  // decides.
  m_flags = static_cast<OdUInt8>((pDef->isInvisible() ? kInvisible : 0) | (pDef->isConstant() ? kConstant : 0) |
                                 (pDef->isVerifiable() ? kVerify : 0) | (pDef->isPreset() ? kPreset : 0));
  m_multiline = pDef->isMTextAttributeDefinition();
  m_fieldLength = static_cast<OdInt16>(pDef->fieldLength());
}

bool OdDbAttribute::isMTextAttribute() const {
  assertReadEnabled();
  return m_multiline;
}
void OdDbAttribute::convertIntoMTextAttribute(bool multiline) {
  assertWriteEnabled();
  // Only the mark changes; the text string and its geometry stay as they are.
  m_multiline = multiline;
}
void OdDbAttribute::updateMTextAttribute() { assertWriteEnabled(); }

bool OdDbAttribute::subWorldDraw(OdGiWorldDraw* pWd) const {
  // True reports the drawing as complete, so an invisible attribute shows nothing and the text
  // base is not asked.
  if (m_flags & kInvisible) return true;
  return OdDbText::subWorldDraw(pWd);
}

OdResult OdDbAttribute::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbText::dwgInFields(pFiler);
  if (r != eOk) return r;
  // This version covers the attribute's own fields only, and is read ahead of them so that a newer
  // layout ends as a proxy.
  if (pFiler->rdInt16() > kAttribFilingVersion) return eMakeMeProxy;
  m_tag = pFiler->rdString();
  m_flags = pFiler->rdUInt8();
  m_multiline = pFiler->rdBool();
  m_fieldLength = pFiler->rdInt16();
  return eOk;
}

void OdDbAttribute::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbText::dwgOutFields(pFiler);
  // The sequence must match dwgInFields field by field, since the values carry no names to sort
  // them out by.
  pFiler->wrInt16(kAttribFilingVersion);
  pFiler->wrString(m_tag);
  pFiler->wrUInt8(m_flags);
  pFiler->wrBool(m_multiline);
  pFiler->wrInt16(m_fieldLength);
}
