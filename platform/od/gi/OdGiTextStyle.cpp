/*
 * Stores and returns the font description as one group, and fills a drawing style from a text
 * style record. The overload taking an id opens the record and passes it to the one taking a
 * pointer.
 */
#include "od/gi/OdGiTextStyle.h"

#include "od/db/OdDbObjectId.h"
#include "od/db/OdDbTextStyleTableRecord.h"

void OdGiTextStyle::setFont(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily) {
  m_typeface = typeface;
  m_bold = bold;
  m_italic = italic;
  m_charset = charset;
  m_pitchAndFamily = pitchAndFamily;
}

void OdGiTextStyle::font(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const {
  typeface = m_typeface;
  bold = m_bold;
  italic = m_italic;
  charset = m_charset;
  pitchAndFamily = m_pitchAndFamily;
}

void giFromDbTextStyle(const OdDbTextStyleTableRecord* pRecord, OdGiTextStyle& style) {
  // Resetting first means nothing survives from the caller's earlier style; tracking and
  // underline, which are not read from the record, end up at 1.0 and off.
  style = OdGiTextStyle();
  if (pRecord == nullptr) return;
  OdString typeface;
  bool bold = false, italic = false;
  int charset = 0, pitch = 0;
  pRecord->font(typeface, bold, italic, charset, pitch);
  style.setFont(typeface, bold, italic, charset, pitch);
  style.setFileName(pRecord->fileName());
  style.setBigFontFileName(pRecord->bigFontFileName());
  // A record with size 0 leaves the height to each text; keep the unit height then.
  if (pRecord->textSize() > 0.0) style.setTextSize(pRecord->textSize());
  // A zero or negative width factor is passed over, leaving 1.0.
  if (pRecord->xScale() > 0.0) style.setXScale(pRecord->xScale());
  style.setObliquingAngle(pRecord->obliquingAngle());
}

void giFromDbTextStyle(const OdDbObjectId& styleId, OdGiTextStyle& style) {
  style = OdGiTextStyle();
  if (styleId.isNull()) return;
  // An object of another class casts to null, and the default style stays.
  OdSmartPtr<OdDbTextStyleTableRecord> rec = OdDbTextStyleTableRecord::cast(styleId.openObject().get());
  if (rec.get() != nullptr) giFromDbTextStyle(rec.get(), style);
}
