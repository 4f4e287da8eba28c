#pragma once
// A text style: the font (typeface, bold, italic, character set, pitch and family), its file,
// the fixed text size (0: variable), width factor and obliquing angle.

#include "od/db/OdDbSymbolTableRecord.h"

class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbTextStyleTableRecord);

  void setFont(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);
  void font(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  double textSize() const;
  void setTextSize(double size);
  OdString fileName() const;
  void setFileName(const OdString& fileName);
  OdString bigFontFileName() const;
  void setBigFontFileName(const OdString& fileName);
  double xScale() const;
  void setXScale(double factor);
  double obliquingAngle() const;
  void setObliquingAngle(double angle);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdString m_typeface;
  bool m_bold = false;
  bool m_italic = false;
  OdInt32 m_charset = 0;
  OdInt32 m_pitchAndFamily = 0;
  double m_textSize = 0.0;
  OdString m_fileName;
  OdString m_bigFontFileName;
  double m_xScale = 1.0;
  double m_obliquingAngle = 0.0;
};

using OdDbTextStyleTableRecordPtr = OdSmartPtr<OdDbTextStyleTableRecord>;
