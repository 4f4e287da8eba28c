/*
 * Keeps the property values that a multileader falls back on where it sets none itself, with a
 * getter and setter for each, and files them with the drawing. Setters for lengths, the text
 * height and the block scale test the value first and return eInvalidInput for a bad one; the
 * others store what they are given. The style does not hold its own name, which is its key in the
 * dictionary that owns it. standardStyleId finds the "Standard" entry in the database's style
 * dictionary or adds it.
 */
#include "od/ents/OdDbMLeaderStyle.h"

#include <cmath>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbMLeaderStyle, OdDbObject, OdDbMLeaderStyle::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "MLEADERSTYLE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbMLeaderStyle);

namespace {
// Written ahead of the style's own fields by dwgOutFields and compared in dwgInFields. A change to
// the filed layout needs a higher number here, so that code knowing only the lower one declines
// the record instead of misreading it.
constexpr OdInt16 kMLeaderStyleFilingVersion = 1;
// Zero passes, so a size, gap or dogleg can be set to nothing; negative values, NaN and infinity
// do not.
bool validLength(double v) { return v >= 0.0 && std::isfinite(v); }
// The magnitude is tested, so a negative (mirroring) factor passes while zero or a nearly zero
// one, which would flatten the block, does not.
bool validScale(double s) { return std::isfinite(s) && std::fabs(s) > odents::kDegenerateLength; }
}  // namespace

// Looks itself up by object id in the owning dictionary. The result is an empty string when the
// owner does not open as a dictionary.
OdString OdDbMLeaderStyle::getName() const {
  assertReadEnabled();
  OdDbDictionaryPtr dict = OdDbDictionary::cast(ownerId().openObject());
  return dict.isNull() ? OdString() : dict->nameAt(objectId());
}

OdDbMLeaderStyle::ContentType OdDbMLeaderStyle::contentType() const {
  assertReadEnabled();
  return static_cast<ContentType>(m_contentType);
}
void OdDbMLeaderStyle::setContentType(ContentType type) {
  assertWriteEnabled();
  m_contentType = static_cast<OdInt16>(type);
}
OdDbObjectId OdDbMLeaderStyle::blockId() const {
  assertReadEnabled();
  return m_block;
}
void OdDbMLeaderStyle::setBlockId(const OdDbObjectId& blockId) {
  assertWriteEnabled();
  m_block = blockId;
}
OdGeScale3d OdDbMLeaderStyle::blockScale() const {
  assertReadEnabled();
  return m_blockScale;
}
// All three factors are tested before anything is stored, so (1, 0, 1) is refused whole and the
// old scale stays.
OdResult OdDbMLeaderStyle::setBlockScale(const OdGeScale3d& scale) {
  if (!validScale(scale.sx) || !validScale(scale.sy) || !validScale(scale.sz)) return eInvalidInput;
  assertWriteEnabled();
  m_blockScale = scale;
  return eOk;
}
OdDbObjectId OdDbMLeaderStyle::arrowSymbolId() const {
  assertReadEnabled();
  return m_arrow;
}
void OdDbMLeaderStyle::setArrowSymbolId(const OdDbObjectId& blockId) {
  assertWriteEnabled();
  m_arrow = blockId;
}
double OdDbMLeaderStyle::arrowSize() const {
  assertReadEnabled();
  return m_arrowSize;
}
// The test comes before assertWriteEnabled, so a refused size returns without touching the object;
// the other length setters keep the same order.
OdResult OdDbMLeaderStyle::setArrowSize(double size) {
  if (!validLength(size)) return eInvalidInput;
  assertWriteEnabled();
  m_arrowSize = size;
  return eOk;
}
double OdDbMLeaderStyle::breakSize() const {
  assertReadEnabled();
  return m_breakSize;
}
OdResult OdDbMLeaderStyle::setBreakSize(double size) {
  if (!validLength(size)) return eInvalidInput;
  assertWriteEnabled();
  m_breakSize = size;
  return eOk;
}
bool OdDbMLeaderStyle::enableDogleg() const {
  assertReadEnabled();
  return m_dogleg;
}
void OdDbMLeaderStyle::setEnableDogleg(bool on) {
  assertWriteEnabled();
  m_dogleg = on;
}
double OdDbMLeaderStyle::doglegLength() const {
  assertReadEnabled();
  return m_doglegLength;
}
OdResult OdDbMLeaderStyle::setDoglegLength(double length) {
  if (!validLength(length)) return eInvalidInput;
  assertWriteEnabled();
  m_doglegLength = length;
  return eOk;
}
bool OdDbMLeaderStyle::enableLanding() const {
  assertReadEnabled();
  return m_landing;
}
void OdDbMLeaderStyle::setEnableLanding(bool on) {
  assertWriteEnabled();
  m_landing = on;
}
double OdDbMLeaderStyle::landingGap() const {
  assertReadEnabled();
  return m_landingGap;
}
OdResult OdDbMLeaderStyle::setLandingGap(double gap) {
  if (!validLength(gap)) return eInvalidInput;
  assertWriteEnabled();
  m_landingGap = gap;
  return eOk;
}
OdDbObjectId OdDbMLeaderStyle::textStyleId() const {
  assertReadEnabled();
  return m_textStyle;
}
void OdDbMLeaderStyle::setTextStyleId(const OdDbObjectId& styleId) {
  assertWriteEnabled();
  m_textStyle = styleId;
}
double OdDbMLeaderStyle::textHeight() const {
  assertReadEnabled();
  return m_textHeight;
}
OdResult OdDbMLeaderStyle::setTextHeight(double height) {
  // Stricter than validLength: a height of zero is refused too.
  if (!(height > 0.0) || !std::isfinite(height)) return eInvalidInput;
  assertWriteEnabled();
  m_textHeight = height;
  return eOk;
}
OdCmColor OdDbMLeaderStyle::textColor() const {
  assertReadEnabled();
  return OdCmColor(m_textColor);
}
void OdDbMLeaderStyle::setTextColor(const OdCmColor& color) {
  assertWriteEnabled();
  // Only the entity colour is kept; textColor builds a new OdCmColor from it, so anything else the
  // argument carried is not returned.
  m_textColor = color.entityColor();
}
OdCmColor OdDbMLeaderStyle::leaderLineColor() const {
  assertReadEnabled();
  return OdCmColor(m_lineColor);
}
void OdDbMLeaderStyle::setLeaderLineColor(const OdCmColor& color) {
  assertWriteEnabled();
  m_lineColor = color.entityColor();
}
bool OdDbMLeaderStyle::enableFrameText() const {
  assertReadEnabled();
  return m_frameText;
}
void OdDbMLeaderStyle::setEnableFrameText(bool on) {
  assertWriteEnabled();
  m_frameText = on;
}

// Reads must match dwgOutFields in order and type, base class first, because the values are filed
// without tags.
OdResult OdDbMLeaderStyle::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  // Leaves before any of the style's members change when the record is newer than this code knows.
  if (pFiler->rdInt16() > kMLeaderStyleFilingVersion) return eMakeMeProxy;
  const OdInt16 content = pFiler->rdInt16();
  // A value outside the enum's range becomes text content, so contentType never casts an unknown
  // number read from a file.
  m_contentType = (content >= kNoneContent && content <= kMTextContent) ? content : OdInt16(kMTextContent);
  m_block = pFiler->rdHardPointerId();
  m_blockScale.sx = pFiler->rdDouble();
  m_blockScale.sy = pFiler->rdDouble();
  m_blockScale.sz = pFiler->rdDouble();
  m_arrow = pFiler->rdHardPointerId();
  m_arrowSize = pFiler->rdDouble();
  m_breakSize = pFiler->rdDouble();
  m_dogleg = pFiler->rdBool();
  m_doglegLength = pFiler->rdDouble();
  m_landing = pFiler->rdBool();
  m_landingGap = pFiler->rdDouble();
  m_textStyle = pFiler->rdHardPointerId();
  m_textHeight = pFiler->rdDouble();
  m_textColor.setColor(pFiler->rdUInt32());
  m_lineColor.setColor(pFiler->rdUInt32());
  m_frameText = pFiler->rdBool();
  return eOk;
}

// The order here is the file format: a field added, dropped or moved must be matched in
// dwgInFields.
void OdDbMLeaderStyle::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kMLeaderStyleFilingVersion);
  pFiler->wrInt16(m_contentType);
  pFiler->wrHardPointerId(m_block);
  pFiler->wrDouble(m_blockScale.sx);
  pFiler->wrDouble(m_blockScale.sy);
  pFiler->wrDouble(m_blockScale.sz);
  pFiler->wrHardPointerId(m_arrow);
  pFiler->wrDouble(m_arrowSize);
  pFiler->wrDouble(m_breakSize);
  pFiler->wrBool(m_dogleg);
  pFiler->wrDouble(m_doglegLength);
  pFiler->wrBool(m_landing);
  pFiler->wrDouble(m_landingGap);
  pFiler->wrHardPointerId(m_textStyle);
  pFiler->wrDouble(m_textHeight);
  pFiler->wrUInt32(m_textColor.color());
  pFiler->wrUInt32(m_lineColor.color());
  pFiler->wrBool(m_frameText);
}

// Throws eNoDatabase for a null database and eNotThatKindOfClass when the dictionary cannot be
// opened as one, so a caller gets no null id for these cases.
OdDbObjectId OdDbMLeaderStyle::standardStyleId(OdDbDatabase* pDb) {
  if (!pDb) throw OdError(eNoDatabase);
  OdDbDictionaryPtr dict = OdDbDictionary::cast(pDb->getMLeaderStyleDictionaryId(true).openObject());
  if (dict.isNull()) throw OdError(eNotThatKindOfClass);
  // An existing entry is returned as it stands, before the upgrade to write, so repeated calls
  // leave the dictionary unmodified.
  if (dict->has(u"Standard")) return dict->getAt(u"Standard");
  dict->upgradeOpen();
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::createObject();
  // Set while the style is still outside the database, so the entry already has its text style
  // when it is added.
  style->m_textStyle = pDb->getTextStyleStandardId();
  // The key given here is what getName later reports, and the new entry's id is the result.
  return dict->setAt(u"Standard", style);
}
