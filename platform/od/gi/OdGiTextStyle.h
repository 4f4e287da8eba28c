#pragma once
// The style text is drawn with: font (a font file or a typeface with bold and italic), cap
// height, width factor, slant and tracking. A missing font falls back to the default one.

#include "od/base/OdString.h"

class OdDbTextStyleTableRecord;
class OdDbObjectId;

class OdGiTextStyle {
public:
  OdGiTextStyle() = default;

  void setFont(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);
  void font(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  const OdString& typeface() const { return m_typeface; }
  bool isBold() const { return m_bold; }
  bool isItalic() const { return m_italic; }
  void setFileName(const OdString& fileName) { m_fileName = fileName; }
  const OdString& fileName() const { return m_fileName; }
  void setBigFontFileName(const OdString& fileName) { m_bigFontFileName = fileName; }
  const OdString& bigFontFileName() const { return m_bigFontFileName; }

  // Cap height in drawing units.
  void setTextSize(double size) { m_textSize = size; }
  double textSize() const { return m_textSize; }
  void setXScale(double widthFactor) { m_xScale = widthFactor; }
  double xScale() const { return m_xScale; }
  // Slant in radians, positive to the right.
  void setObliquingAngle(double angle) { m_oblique = angle; }
  double obliquingAngle() const { return m_oblique; }
  // Extra advance between characters, as a factor of the normal advance (1 = normal).
  void setTrackingPercent(double tracking) { m_tracking = tracking; }
  double trackingPercent() const { return m_tracking; }
  void setUnderlined(bool on) { m_underlined = on; }
  bool isUnderlined() const { return m_underlined; }

private:
  OdString m_typeface;
  OdString m_fileName;
  OdString m_bigFontFileName;
  bool m_bold = false;
  bool m_italic = false;
  int m_charset = 0;
  int m_pitchAndFamily = 0;
  double m_textSize = 1.0;
  double m_xScale = 1.0;
  double m_oblique = 0.0;
  double m_tracking = 1.0;
  bool m_underlined = false;
};

// The drawing style of a database text style record (font, size, width factor, slant).
void giFromDbTextStyle(const OdDbTextStyleTableRecord* pRecord, OdGiTextStyle& style);
// The same for a record's id; a null or unopenable id leaves the default style.
void giFromDbTextStyle(const OdDbObjectId& styleId, OdGiTextStyle& style);
