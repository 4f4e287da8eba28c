/*
 * Supplies defaults, comparison, filing and masked copying for the dimension variables. The
 * functions list the fields by hand, so a new variable has to be added to the comparison, the
 * writer, the reader and the copy alike, and to the enum that numbers the mask bits. The filed
 * order is fixed: the reader must mirror the writer call for call, as nothing in the stream marks
 * where a field begins.
 */
#include "od/db/OdDbDimVars.h"

#include "od/db/OdDbDwgFiler.h"

namespace {
// The usual metric values: millimetre drawings.
constexpr double kMetricTextHeight = 2.5;
constexpr double kMetricArrowSize = 2.5;
constexpr double kMetricExtOffset = 0.625;
constexpr double kMetricExtExtension = 1.25;
constexpr double kMetricTextGap = 0.625;
}  // namespace

// Starts from the English values of the field initialisers and replaces five lengths for metric;
// scale, decimals, colours and flags are the same in both systems.
OdDbDimVars OdDbDimVars::defaults(OdDb::MeasurementValue measurement) {
  OdDbDimVars v;
  if (measurement == OdDb::kMetric) {
    v.dimtxt = kMetricTextHeight;
    v.dimasz = kMetricArrowSize;
    v.dimexo = kMetricExtOffset;
    v.dimexe = kMetricExtExtension;
    v.dimgap = kMetricTextGap;
  }
  return v;
}

// Lengths are compared exactly, without a tolerance, and colours by their packed color() value,
// the same value that is filed.
bool OdDbDimVars::operator==(const OdDbDimVars& o) const {
  return dimtxsty == o.dimtxsty && dimscale == o.dimscale && dimtxt == o.dimtxt && dimsd1 == o.dimsd1 &&
         dimsd2 == o.dimsd2 && dimtih == o.dimtih && dimtad == o.dimtad && dimdec == o.dimdec &&
         dimpost == o.dimpost && dimlfac == o.dimlfac && dimclrt.color() == o.dimclrt.color() &&
         dimclrd.color() == o.dimclrd.color() && dimclre.color() == o.dimclre.color() && dimtfill == o.dimtfill &&
         dimtfillclr.color() == o.dimtfillclr.color() && dimasz == o.dimasz && dimblk == o.dimblk &&
         dimexo == o.dimexo && dimexe == o.dimexe && dimgap == o.dimgap && dimadec == o.dimadec;
}

void odDbWriteDimVars(OdDbDwgFiler* f, const OdDbDimVars& v) {
  f->wrHardPointerId(v.dimtxsty);
  f->wrDouble(v.dimscale);
  f->wrDouble(v.dimtxt);
  f->wrBool(v.dimsd1);
  f->wrBool(v.dimsd2);
  f->wrBool(v.dimtih);
  f->wrInt16(v.dimtad);
  f->wrInt16(v.dimdec);
  f->wrString(v.dimpost);
  f->wrDouble(v.dimlfac);
  f->wrUInt32(v.dimclrt.color());
  f->wrUInt32(v.dimclrd.color());
  f->wrUInt32(v.dimclre.color());
  f->wrInt16(v.dimtfill);
  f->wrUInt32(v.dimtfillclr.color());
  f->wrDouble(v.dimasz);
  f->wrHardPointerId(v.dimblk);
  f->wrDouble(v.dimexo);
  f->wrDouble(v.dimexe);
  f->wrDouble(v.dimgap);
  // New variables belong behind this one, with a higher filing version in the style record;
  // inserting one earlier would shift what older files hold.
  f->wrInt16(v.dimadec);
}

void odDbReadDimVars(OdDbDwgFiler* f, OdDbDimVars& v, bool withBlockVars) {
  v.dimtxsty = f->rdHardPointerId();
  v.dimscale = f->rdDouble();
  v.dimtxt = f->rdDouble();
  v.dimsd1 = f->rdBool();
  v.dimsd2 = f->rdBool();
  v.dimtih = f->rdBool();
  v.dimtad = f->rdInt16();
  v.dimdec = f->rdInt16();
  v.dimpost = f->rdString();
  v.dimlfac = f->rdDouble();
  v.dimclrt.setColor(f->rdUInt32());
  v.dimclrd.setColor(f->rdUInt32());
  v.dimclre.setColor(f->rdUInt32());
  v.dimtfill = f->rdInt16();
  v.dimtfillclr.setColor(f->rdUInt32());
  // A version 1 record ends here, and reading on would run past its data.
  if (!withBlockVars) return;
  v.dimasz = f->rdDouble();
  v.dimblk = f->rdHardPointerId();
  v.dimexo = f->rdDouble();
  v.dimexe = f->rdDouble();
  v.dimgap = f->rdDouble();
  v.dimadec = f->rdInt16();
}

// Fields whose bit is clear keep their value in `to`. A mask of kDimtxt | kDimasz, 4 + 32768 =
// 32772, copies just text height and arrow size.
void odDbCopyDimVars(const OdDbDimVars& from, OdDbDimVars& to, OdUInt32 mask) {
#define VH_COPY(bit, field) \
  if (mask & (bit)) to.field = from.field;
  VH_COPY(kDimtxsty, dimtxsty)
  VH_COPY(kDimscale, dimscale)
  VH_COPY(kDimtxt, dimtxt)
  VH_COPY(kDimsd1, dimsd1)
  VH_COPY(kDimsd2, dimsd2)
  VH_COPY(kDimtih, dimtih)
  VH_COPY(kDimtad, dimtad)
  VH_COPY(kDimdec, dimdec)
  VH_COPY(kDimpost, dimpost)
  VH_COPY(kDimlfac, dimlfac)
  VH_COPY(kDimclrt, dimclrt)
  VH_COPY(kDimclrd, dimclrd)
  VH_COPY(kDimclre, dimclre)
  VH_COPY(kDimtfill, dimtfill)
  VH_COPY(kDimtfillclr, dimtfillclr)
  VH_COPY(kDimasz, dimasz)
  VH_COPY(kDimblk, dimblk)
  VH_COPY(kDimexo, dimexo)
  VH_COPY(kDimexe, dimexe)
  VH_COPY(kDimgap, dimgap)
  VH_COPY(kDimadec, dimadec)
#undef VH_COPY
}
