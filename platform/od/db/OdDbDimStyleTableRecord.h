#pragma once
// A dimension style: the variables of its dimensions (text style, overall scale, text height,
// suppressed halves of the dimension line, text placement, decimals, suffix, linear factor,
// colours of text, dimension and extension lines, the text background fill with its colour,
// arrow size and block, extension line offset and extension, text gap, angle decimals).

#include "od/base/OdCmColor.h"
#include "od/db/OdDbDimVars.h"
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
  double dimasz() const;
  void setDimasz(double v);
  // The arrow block; null draws closed filled arrows.
  OdDbObjectId dimblk() const;
  void setDimblk(const OdDbObjectId& id);
  double dimexo() const;
  void setDimexo(double v);
  double dimexe() const;
  void setDimexe(double v);
  double dimgap() const;
  void setDimgap(double v);
  int dimadec() const;
  void setDimadec(int v);

  // Every variable at once.
  const OdDbDimVars& dimVars() const;
  void setDimVars(const OdDbDimVars& vars);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdDbDimVars m_vars;
};

using OdDbDimStyleTableRecordPtr = OdSmartPtr<OdDbDimStyleTableRecord>;
