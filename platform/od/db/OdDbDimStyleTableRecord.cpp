/*
 * Keeps one dimension style as a single OdDbDimVars value and guards access to it. The getters
 * assert that the record is open for reading and the setters that it is open for writing, before
 * m_vars is touched. Filing puts a version number between the base record's fields and the
 * variables, whose order is left to odDbWriteDimVars and odDbReadDimVars. The setters check no
 * ranges, so callers must pass sensible values.
 */
#include "od/db/OdDbDimStyleTableRecord.h"

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbDimStyleTableRecord, OdDbSymbolTableRecord, OdDbDimStyleTableRecord::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "DIMSTYLE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbDimStyleTableRecord);

namespace {
// Version 2 added the arrow, extension line, gap and angle variables.
constexpr OdInt16 kDimStyleFilingVersion = 2;
// Kept apart from the current version: a later format may raise that one, but the block variables
// still start at 2.
constexpr OdInt16 kFirstVersionWithBlockVars = 2;
}  // namespace

OdDbObjectId OdDbDimStyleTableRecord::dimtxsty() const {
  assertReadEnabled();
  return m_vars.dimtxsty;
}
void OdDbDimStyleTableRecord::setDimtxsty(const OdDbObjectId& v) {
  assertWriteEnabled();
  m_vars.dimtxsty = v;
}

double OdDbDimStyleTableRecord::dimscale() const {
  assertReadEnabled();
  return m_vars.dimscale;
}
void OdDbDimStyleTableRecord::setDimscale(double v) {
  assertWriteEnabled();
  m_vars.dimscale = v;
}

double OdDbDimStyleTableRecord::dimtxt() const {
  assertReadEnabled();
  return m_vars.dimtxt;
}
void OdDbDimStyleTableRecord::setDimtxt(double v) {
  assertWriteEnabled();
  m_vars.dimtxt = v;
}

bool OdDbDimStyleTableRecord::dimsd1() const {
  assertReadEnabled();
  return m_vars.dimsd1;
}
void OdDbDimStyleTableRecord::setDimsd1(bool v) {
  assertWriteEnabled();
  m_vars.dimsd1 = v;
}

bool OdDbDimStyleTableRecord::dimsd2() const {
  assertReadEnabled();
  return m_vars.dimsd2;
}
void OdDbDimStyleTableRecord::setDimsd2(bool v) {
  assertWriteEnabled();
  m_vars.dimsd2 = v;
}

bool OdDbDimStyleTableRecord::dimtih() const {
  assertReadEnabled();
  return m_vars.dimtih;
}
void OdDbDimStyleTableRecord::setDimtih(bool v) {
  assertWriteEnabled();
  m_vars.dimtih = v;
}

int OdDbDimStyleTableRecord::dimtad() const {
  assertReadEnabled();
  return m_vars.dimtad;
}
void OdDbDimStyleTableRecord::setDimtad(int v) {
  assertWriteEnabled();
  // The interface takes int while the variable is kept and filed as OdInt16, so the value must fit
  // in 16 bits; the same holds for dimdec, dimtfill and dimadec.
  m_vars.dimtad = static_cast<OdInt16>(v);
}

int OdDbDimStyleTableRecord::dimdec() const {
  assertReadEnabled();
  return m_vars.dimdec;
}
void OdDbDimStyleTableRecord::setDimdec(int v) {
  assertWriteEnabled();
  m_vars.dimdec = static_cast<OdInt16>(v);
}

OdString OdDbDimStyleTableRecord::dimpost() const {
  assertReadEnabled();
  return m_vars.dimpost;
}
void OdDbDimStyleTableRecord::setDimpost(const OdString& v) {
  assertWriteEnabled();
  m_vars.dimpost = v;
}

double OdDbDimStyleTableRecord::dimlfac() const {
  assertReadEnabled();
  return m_vars.dimlfac;
}
void OdDbDimStyleTableRecord::setDimlfac(double v) {
  assertWriteEnabled();
  m_vars.dimlfac = v;
}

OdCmColor OdDbDimStyleTableRecord::dimclrt() const {
  assertReadEnabled();
  // The colour is stored as an OdCmEntityColor and wrapped on the way out.
  return OdCmColor(m_vars.dimclrt);
}
void OdDbDimStyleTableRecord::setDimclrt(const OdCmColor& v) {
  assertWriteEnabled();
  // Only the entity colour of v is kept; anything else an OdCmColor may carry does not come back
  // from the getter. The other colour setters do the same.
  m_vars.dimclrt = v.entityColor();
}

OdCmColor OdDbDimStyleTableRecord::dimclrd() const {
  assertReadEnabled();
  return OdCmColor(m_vars.dimclrd);
}
void OdDbDimStyleTableRecord::setDimclrd(const OdCmColor& v) {
  assertWriteEnabled();
  m_vars.dimclrd = v.entityColor();
}

OdCmColor OdDbDimStyleTableRecord::dimclre() const {
  assertReadEnabled();
  return OdCmColor(m_vars.dimclre);
}
void OdDbDimStyleTableRecord::setDimclre(const OdCmColor& v) {
  assertWriteEnabled();
  m_vars.dimclre = v.entityColor();
}

int OdDbDimStyleTableRecord::dimtfill() const {
  assertReadEnabled();
  return m_vars.dimtfill;
}
void OdDbDimStyleTableRecord::setDimtfill(int v) {
  assertWriteEnabled();
  m_vars.dimtfill = static_cast<OdInt16>(v);
}

OdCmColor OdDbDimStyleTableRecord::dimtfillclr() const {
  assertReadEnabled();
  return OdCmColor(m_vars.dimtfillclr);
}
void OdDbDimStyleTableRecord::setDimtfillclr(const OdCmColor& v) {
  assertWriteEnabled();
  m_vars.dimtfillclr = v.entityColor();
}

double OdDbDimStyleTableRecord::dimasz() const {
  assertReadEnabled();
  return m_vars.dimasz;
}
void OdDbDimStyleTableRecord::setDimasz(double v) {
  assertWriteEnabled();
  m_vars.dimasz = v;
}

OdDbObjectId OdDbDimStyleTableRecord::dimblk() const {
  assertReadEnabled();
  return m_vars.dimblk;
}
void OdDbDimStyleTableRecord::setDimblk(const OdDbObjectId& v) {
  assertWriteEnabled();
  m_vars.dimblk = v;
}

double OdDbDimStyleTableRecord::dimexo() const {
  assertReadEnabled();
  return m_vars.dimexo;
}
void OdDbDimStyleTableRecord::setDimexo(double v) {
  assertWriteEnabled();
  m_vars.dimexo = v;
}

double OdDbDimStyleTableRecord::dimexe() const {
  assertReadEnabled();
  return m_vars.dimexe;
}
void OdDbDimStyleTableRecord::setDimexe(double v) {
  assertWriteEnabled();
  m_vars.dimexe = v;
}

double OdDbDimStyleTableRecord::dimgap() const {
  assertReadEnabled();
  return m_vars.dimgap;
}
void OdDbDimStyleTableRecord::setDimgap(double v) {
  assertWriteEnabled();
  m_vars.dimgap = v;
}

int OdDbDimStyleTableRecord::dimadec() const {
  assertReadEnabled();
  return m_vars.dimadec;
}
void OdDbDimStyleTableRecord::setDimadec(int v) {
  assertWriteEnabled();
  m_vars.dimadec = static_cast<OdInt16>(v);
}

// Hands out a reference to the record's own values, not a copy: it must not outlive the record,
// and later setter calls show through it.
const OdDbDimVars& OdDbDimStyleTableRecord::dimVars() const {
  assertReadEnabled();
  return m_vars;
}
// Replaces the whole set, so to change a few variables start from a copy of dimVars() or use
// odDbCopyDimVars with a mask.
void OdDbDimStyleTableRecord::setDimVars(const OdDbDimVars& vars) {
  assertWriteEnabled();
  m_vars = vars;
}

// Reads in the order dwgOutFields writes: base fields, version, variables. A failure in the base
// is passed on before anything of this class is read.
OdResult OdDbDimStyleTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (r != eOk) return r;
  const OdInt16 version = pFiler->rdInt16();
  // A newer layout cannot be interpreted here. With this result the drawing file reader keeps the
  // record's raw bytes in a proxy, so they survive the next save.
  if (version > kDimStyleFilingVersion) return eMakeMeProxy;
  // A record filed before the block variables existed reads them as the defaults of its drawing.
  const OdDbDatabase* db = pFiler->database();
  // The defaults must be in place before reading, because a version 1 record leaves dimasz,
  // dimblk, dimexo, dimexe, dimgap and dimadec untouched. The arrow size then stays 2.5 for a
  // metric database and 0.18 otherwise, also when the filer has no database.
  OdDbDimVars vars = OdDbDimVars::defaults(db ? db->getMEASUREMENT() : OdDb::kEnglish);
  odDbReadDimVars(pFiler, vars, version >= kFirstVersionWithBlockVars);
  // Assigned only after the whole read, so a filer that throws midway leaves the old variables
  // intact.
  m_vars = vars;
  return eOk;
}

void OdDbDimStyleTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  // The current version is written whatever version the record was read from, so an old record is
  // upgraded on saving.
  pFiler->wrInt16(kDimStyleFilingVersion);
  odDbWriteDimVars(pFiler, m_vars);
}
