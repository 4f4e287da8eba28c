#pragma once
// A dimension style: the variables the engine sets (text style, overall scale, text height,
// suppressed extension lines, text placement, decimals, suffix, linear factor, colours of text,
// dimension and extension lines, and the text background fill with its colour).

#include "od/base/OdCmColor.h"
#include "od/db/OdDbSymbolTableRecord.h"

class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbDimStyleTableRecord);

  OdDbObjectId dimtxsty() const;
  void setDimtxsty(const OdDbObjectId& id);
  double dimscale() const;
  void setDimscale(double v);
  double dimtxt() const;
  void setDimtxt(double v);
  bool dimsd1() const;
  void setDimsd1(bool v);
  bool dimsd2() const;
  void setDimsd2(bool v);
  bool dimtih() const;
  void setDimtih(bool v);
  int dimtad() const;
  void setDimtad(int v);
  int dimdec() const;
  void setDimdec(int v);
  OdString dimpost() const;
  void setDimpost(const OdString& v);
  double dimlfac() const;
  void setDimlfac(double v);
  OdCmColor dimclrt() const;
  void setDimclrt(const OdCmColor& v);
  OdCmColor dimclrd() const;
  void setDimclrd(const OdCmColor& v);
  OdCmColor dimclre() const;
  void setDimclre(const OdCmColor& v);
  // Text background: 0 none, 1 the drawing's background, 2 the colour dimtfillclr.
  int dimtfill() const;
  void setDimtfill(int v);
  OdCmColor dimtfillclr() const;
  void setDimtfillclr(const OdCmColor& v);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdDbObjectId m_dimtxsty;
  double m_dimscale = 1.0;
  double m_dimtxt = 0.18;
  bool m_dimsd1 = false;
  bool m_dimsd2 = false;
  bool m_dimtih = true;
  OdInt16 m_dimtad = 0;
  OdInt16 m_dimdec = 4;
  OdString m_dimpost;
  double m_dimlfac = 1.0;
  OdCmEntityColor m_dimclrt{OdCmEntityColor::kByBlock};
  OdCmEntityColor m_dimclrd{OdCmEntityColor::kByBlock};
  OdCmEntityColor m_dimclre{OdCmEntityColor::kByBlock};
  OdInt16 m_dimtfill = 0;
  OdCmEntityColor m_dimtfillclr{OdCmEntityColor::kByBlock};
};

using OdDbDimStyleTableRecordPtr = OdSmartPtr<OdDbDimStyleTableRecord>;
