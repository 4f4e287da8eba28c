/*
 * Holds the settings of a text style and files them. Getters assert read access and hand out
 * copies; setters assert write access before they store, and the two with a limited range check
 * their argument before that. The filed form is the base record, a version number, then the fields
 * in a fixed order that dwgInFields() and dwgOutFields() must share.
 */
#include "od/db/OdDbTextStyleTableRecord.h"

#include "od/base/OdError.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbTextStyleTableRecord, OdDbSymbolTableRecord, OdDbTextStyleTableRecord::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "STYLE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbTextStyleTableRecord);

namespace {
// Raise this when the filed fields change, and make dwgInFields() branch on the number it read so
// that older records still load.
constexpr OdInt16 kTextStyleFilingVersion = 1;
}

void OdDbTextStyleTableRecord::setFont(const OdString& typeface, bool bold, bool italic, int charset,
                                       int pitchAndFamily) {
  assertWriteEnabled();
  m_typeface = typeface;
  m_bold = bold;
  m_italic = italic;
  m_charset = charset;
  m_pitchAndFamily = pitchAndFamily;
}

void OdDbTextStyleTableRecord::font(OdString& typeface, bool& bold, bool& italic, int& charset,
                                    int& pitchAndFamily) const {
  assertReadEnabled();
  typeface = m_typeface;
  bold = m_bold;
  italic = m_italic;
  charset = m_charset;
  pitchAndFamily = m_pitchAndFamily;
}

double OdDbTextStyleTableRecord::textSize() const {
  assertReadEnabled();
  return m_textSize;
}
void OdDbTextStyleTableRecord::setTextSize(double size) {
  // Written as a negated comparison so that NaN is refused along with negative sizes; 0 passes, as
  // it stands for variable height.
  if (!(size >= 0.0)) throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_textSize = size;
}
OdString OdDbTextStyleTableRecord::fileName() const {
  assertReadEnabled();
  return m_fileName;
}
void OdDbTextStyleTableRecord::setFileName(const OdString& fileName) {
  assertWriteEnabled();
  m_fileName = fileName;
}
OdString OdDbTextStyleTableRecord::bigFontFileName() const {
  assertReadEnabled();
  return m_bigFontFileName;
}
void OdDbTextStyleTableRecord::setBigFontFileName(const OdString& fileName) {
  assertWriteEnabled();
  m_bigFontFileName = fileName;
}
double OdDbTextStyleTableRecord::xScale() const {
  assertReadEnabled();
  return m_xScale;
}
void OdDbTextStyleTableRecord::setXScale(double factor) {
  // Zero is refused here, unlike for the text size, because it would flatten the text to no width;
  // the negation also catches NaN.
  if (!(factor > 0.0)) throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_xScale = factor;
}
double OdDbTextStyleTableRecord::obliquingAngle() const {
  assertReadEnabled();
  return m_obliquingAngle;
}
void OdDbTextStyleTableRecord::setObliquingAngle(double angle) {
  assertWriteEnabled();
  m_obliquingAngle = angle;
}

OdResult OdDbTextStyleTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (r != eOk) return r;
  // A record from a newer version has a layout this code does not know, so reading stops before
  // the first style field. By then the base class has already read the name.
  if (pFiler->rdInt16() > kTextStyleFilingVersion) return eMakeMeProxy;
  m_typeface = pFiler->rdString();
  m_bold = pFiler->rdBool();
  m_italic = pFiler->rdBool();
  m_charset = pFiler->rdInt32();
  m_pitchAndFamily = pFiler->rdInt32();
  m_textSize = pFiler->rdDouble();
  m_fileName = pFiler->rdString();
  m_bigFontFileName = pFiler->rdString();
  m_xScale = pFiler->rdDouble();
  m_obliquingAngle = pFiler->rdDouble();
  return eOk;
}

void OdDbTextStyleTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  // The version goes ahead of the fields because the reader has to judge it before it touches
  // them.
  pFiler->wrInt16(kTextStyleFilingVersion);
  pFiler->wrString(m_typeface);
  pFiler->wrBool(m_bold);
  pFiler->wrBool(m_italic);
  pFiler->wrInt32(m_charset);
  pFiler->wrInt32(m_pitchAndFamily);
  pFiler->wrDouble(m_textSize);
  pFiler->wrString(m_fileName);
  pFiler->wrString(m_bigFontFileName);
  pFiler->wrDouble(m_xScale);
  pFiler->wrDouble(m_obliquingAngle);
}
