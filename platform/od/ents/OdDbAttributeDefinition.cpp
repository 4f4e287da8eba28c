/*
 * Stores a block's attribute template on top of its text base and files it to and from drawing
 * streams. The accessors work on plain members behind the read and write checks, and four yes/no
 * properties share one byte. The reading and writing methods mirror each other field by field,
 * with a version number between the base's data and the definition's own.
 */
#include "od/ents/OdDbAttributeDefinition.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbAttributeDefinition, OdDbText, OdDbAttributeDefinition::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "ATTDEF", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbAttributeDefinition);

namespace {
// Written ahead of the definition's own fields. It has to go up when the layout changes, so that
// code knowing only the old layout answers eMakeMeProxy.
constexpr OdInt16 kAttDefFilingVersion = 1;
// Bits of m_flags, which is filed as one byte: changing a value would change the meaning of
// drawings already stored.
enum : OdUInt8 { kInvisible = 1, kConstant = 2, kVerify = 4, kPreset = 8 };

// Tabs and newlines are refused as well as spaces. Nothing is trimmed, so a tag with a leading
// space fails.
bool isValidTag(const OdString& tag) {
  if (tag.isEmpty()) return false;
  for (const OdChar* p = tag.c_str(); *p; ++p) {
    if (*p == u' ' || *p == u'\t' || *p == u'\n') return false;
  }
  return true;
}
}  // namespace

OdString OdDbAttributeDefinition::tag() const {
  assertReadEnabled();
  return m_tag;
}
OdResult OdDbAttributeDefinition::setTag(const OdString& tag) {
  if (!isValidTag(tag)) return eInvalidInput;
  assertWriteEnabled();
  m_tag = tag;
  return eOk;
}
OdString OdDbAttributeDefinition::prompt() const {
  assertReadEnabled();
  return m_prompt;
}
void OdDbAttributeDefinition::setPrompt(const OdString& prompt) {
  assertWriteEnabled();
  m_prompt = prompt;
}
// Makes the getter and setter of one bit and leaves the other bits alone: with m_flags at 5
// (invisible and verify), setInvisible(false) gives 5 & ~1 = 4.
#define OD_ATTDEF_FLAG(Get, Set, Bit)                    \
  bool OdDbAttributeDefinition::Get() const {            \
    assertReadEnabled();                                 \
    return (m_flags & Bit) != 0;                         \
  }                                                      \
  void OdDbAttributeDefinition::Set(bool on) {           \
    assertWriteEnabled();                                \
    m_flags = on ? (m_flags | Bit) : (m_flags & ~Bit);   \
  }
OD_ATTDEF_FLAG(isInvisible, setInvisible, kInvisible)
OD_ATTDEF_FLAG(isConstant, setConstant, kConstant)
OD_ATTDEF_FLAG(isVerifiable, setVerifiable, kVerify)
OD_ATTDEF_FLAG(isPreset, setPreset, kPreset)
#undef OD_ATTDEF_FLAG

int OdDbAttributeDefinition::fieldLength() const {
  assertReadEnabled();
  return m_fieldLength;
}
void OdDbAttributeDefinition::setFieldLength(int length) {
  assertWriteEnabled();
  m_fieldLength = static_cast<OdInt16>(length);
}
bool OdDbAttributeDefinition::isMTextAttributeDefinition() const {
  assertReadEnabled();
  return m_multiline;
}
void OdDbAttributeDefinition::convertIntoMTextAttributeDefinition(bool multiline) {
  assertWriteEnabled();
  // Switches the mode only; the text string stays as it is.
  m_multiline = multiline;
}
void OdDbAttributeDefinition::updateMTextAttributeDefinition() {
  // The lines are laid out when drawn; there is nothing cached to refresh.
  assertWriteEnabled();
}

OdResult OdDbAttributeDefinition::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbText::dwgInFields(pFiler);
  if (r != eOk) return r;
  // Checked before any field below is read, so a newer layout is not taken for this one.
  if (pFiler->rdInt16() > kAttDefFilingVersion) return eMakeMeProxy;
  m_tag = pFiler->rdString();
  m_prompt = pFiler->rdString();
  m_flags = pFiler->rdUInt8();
  m_multiline = pFiler->rdBool();
  m_fieldLength = pFiler->rdInt16();
  return eOk;
}

void OdDbAttributeDefinition::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbText::dwgOutFields(pFiler);
  pFiler->wrInt16(kAttDefFilingVersion);
  pFiler->wrString(m_tag);
  pFiler->wrString(m_prompt);
  pFiler->wrUInt8(m_flags);
  pFiler->wrBool(m_multiline);
  pFiler->wrInt16(m_fieldLength);
}
