#include "od/db/OdDbDimStyleTableRecord.h"

#include "od/base/OdError.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, OdDbDimStyleTableRecord::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "DIMSTYLE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbDimStyleTableRecord);

namespace {
constexpr OdInt16 kDimStyleFilingVersion = 1;
}

OdDbObjectId OdDbDimStyleTableRecord::dimtxsty() const {
  assertReadEnabled();
  return m_dimtxsty;
}
void OdDbDimStyleTableRecord::setDimtxsty(const OdDbObjectId& v) {
  assertWriteEnabled();
  m_dimtxsty = v;
}
double OdDbDimStyleTableRecord::dimscale() const {
  assertReadEnabled();
  return m_dimscale;
}
void OdDbDimStyleTableRecord::setDimscale(double v) {
  assertWriteEnabled();
  m_dimscale = v;
}
double OdDbDimStyleTableRecord::dimtxt() const {
  assertReadEnabled();
  return m_dimtxt;
}
void OdDbDimStyleTableRecord::setDimtxt(double v) {
  assertWriteEnabled();
  m_dimtxt = v;
}
bool OdDbDimStyleTableRecord::dimsd1() const {
  assertReadEnabled();
  return m_dimsd1;
}
void OdDbDimStyleTableRecord::setDimsd1(bool v) {
  assertWriteEnabled();
  m_dimsd1 = v;
}
bool OdDbDimStyleTableRecord::dimsd2() const {
  assertReadEnabled();
  return m_dimsd2;
}
void OdDbDimStyleTableRecord::setDimsd2(bool v) {
  assertWriteEnabled();
  m_dimsd2 = v;
}
bool OdDbDimStyleTableRecord::dimtih() const {
  assertReadEnabled();
  return m_dimtih;
}
void OdDbDimStyleTableRecord::setDimtih(bool v) {
  assertWriteEnabled();
  m_dimtih = v;
}
int OdDbDimStyleTableRecord::dimtad() const {
  assertReadEnabled();
  return m_dimtad;
}
void OdDbDimStyleTableRecord::setDimtad(int v) {
  assertWriteEnabled();
  m_dimtad = static_cast<OdInt16>(v);
}
int OdDbDimStyleTableRecord::dimdec() const {
  assertReadEnabled();
  return m_dimdec;
}
void OdDbDimStyleTableRecord::setDimdec(int v) {
  assertWriteEnabled();
  m_dimdec = static_cast<OdInt16>(v);
}
OdString OdDbDimStyleTableRecord::dimpost() const {
  assertReadEnabled();
  return m_dimpost;
}
void OdDbDimStyleTableRecord::setDimpost(const OdString& v) {
  assertWriteEnabled();
  m_dimpost = v;
}
double OdDbDimStyleTableRecord::dimlfac() const {
  assertReadEnabled();
  return m_dimlfac;
}
void OdDbDimStyleTableRecord::setDimlfac(double v) {
  assertWriteEnabled();
  m_dimlfac = v;
}
OdCmColor OdDbDimStyleTableRecord::dimclrt() const {
  assertReadEnabled();
  return OdCmColor(m_dimclrt);
}
void OdDbDimStyleTableRecord::setDimclrt(const OdCmColor& v) {
  assertWriteEnabled();
  m_dimclrt = v.entityColor();
}
OdCmColor OdDbDimStyleTableRecord::dimclrd() const {
  assertReadEnabled();
  return OdCmColor(m_dimclrd);
}
void OdDbDimStyleTableRecord::setDimclrd(const OdCmColor& v) {
  assertWriteEnabled();
  m_dimclrd = v.entityColor();
}
OdCmColor OdDbDimStyleTableRecord::dimclre() const {
  assertReadEnabled();
  return OdCmColor(m_dimclre);
}
void OdDbDimStyleTableRecord::setDimclre(const OdCmColor& v) {
  assertWriteEnabled();
  m_dimclre = v.entityColor();
}
int OdDbDimStyleTableRecord::dimtfill() const {
  assertReadEnabled();
  return m_dimtfill;
}
void OdDbDimStyleTableRecord::setDimtfill(int v) {
  assertWriteEnabled();
  m_dimtfill = static_cast<OdInt16>(v);
}
OdCmColor OdDbDimStyleTableRecord::dimtfillclr() const {
  assertReadEnabled();
  return OdCmColor(m_dimtfillclr);
}
void OdDbDimStyleTableRecord::setDimtfillclr(const OdCmColor& v) {
  assertWriteEnabled();
  m_dimtfillclr = v.entityColor();
}

OdResult OdDbDimStyleTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kDimStyleFilingVersion) return eMakeMeProxy;
  m_dimtxsty = pFiler->rdHardPointerId();
  m_dimscale = pFiler->rdDouble();
  m_dimtxt = pFiler->rdDouble();
  m_dimsd1 = pFiler->rdBool();
  m_dimsd2 = pFiler->rdBool();
  m_dimtih = pFiler->rdBool();
  m_dimtad = pFiler->rdInt16();
  m_dimdec = pFiler->rdInt16();
  m_dimpost = pFiler->rdString();
  m_dimlfac = pFiler->rdDouble();
  m_dimclrt.setColor(pFiler->rdUInt32());
  m_dimclrd.setColor(pFiler->rdUInt32());
  m_dimclre.setColor(pFiler->rdUInt32());
  m_dimtfill = pFiler->rdInt16();
  m_dimtfillclr.setColor(pFiler->rdUInt32());
  return eOk;
}

void OdDbDimStyleTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  pFiler->wrInt16(kDimStyleFilingVersion);
  pFiler->wrHardPointerId(m_dimtxsty);
  pFiler->wrDouble(m_dimscale);
  pFiler->wrDouble(m_dimtxt);
  pFiler->wrBool(m_dimsd1);
  pFiler->wrBool(m_dimsd2);
  pFiler->wrBool(m_dimtih);
  pFiler->wrInt16(m_dimtad);
  pFiler->wrInt16(m_dimdec);
  pFiler->wrString(m_dimpost);
  pFiler->wrDouble(m_dimlfac);
  pFiler->wrUInt32(m_dimclrt.color());
  pFiler->wrUInt32(m_dimclrd.color());
  pFiler->wrUInt32(m_dimclre.color());
  pFiler->wrInt16(m_dimtfill);
  pFiler->wrUInt32(m_dimtfillclr.color());
}
