#pragma once
// The values of the dimension variables that a dimension style record keeps and that a
// dimension may override one by one: one struct, so the record, the dimension's own values and
// the filing of both share it. Lengths are in drawing units before DIMSCALE.

#include "od/base/OdCmEntityColor.h"
#include "od/base/OdString.h"
#include "od/db/OdDb.h"
#include "od/db/OdDbObjectId.h"

class OdDbDwgFiler;

struct OdDbDimVars {
  OdDbObjectId dimtxsty;     // text style
  double dimscale = 1.0;     // overall scale; 0 counts as 1 in model space
  double dimtxt = 0.18;      // text height
  bool dimsd1 = false;       // first half of the dimension line suppressed
  bool dimsd2 = false;       // second half suppressed
  bool dimtih = true;        // text horizontal rather than aligned with the dimension line
  OdInt16 dimtad = 0;        // 0 centred on the line, 1 above it, 2 away from the definition points
  OdInt16 dimdec = 4;        // decimals of lengths
  OdString dimpost;          // suffix of lengths; a "<>" in it stands for the number
  double dimlfac = 1.0;      // factor of lengths
  OdCmEntityColor dimclrt{OdCmEntityColor::kByBlock};
  OdCmEntityColor dimclrd{OdCmEntityColor::kByBlock};
  OdCmEntityColor dimclre{OdCmEntityColor::kByBlock};
  OdInt16 dimtfill = 0;      // text background: 0 none, 1 the drawing's background, 2 dimtfillclr
  OdCmEntityColor dimtfillclr{OdCmEntityColor::kByBlock};
  double dimasz = 0.18;      // arrow size
  OdDbObjectId dimblk;       // arrow block; null draws closed filled arrows
  double dimexo = 0.0625;    // gap between a definition point and its extension line
  double dimexe = 0.18;      // extension of the extension lines past the dimension line
  double dimgap = 0.09;      // gap between the dimension line and its text
  OdInt16 dimadec = 0;       // decimals of angles

  // The defaults of a drawing in that measurement system (the fields above are the English ones).
  static OdDbDimVars defaults(OdDb::MeasurementValue measurement);
  bool operator==(const OdDbDimVars& other) const;
};

// One bit per variable, for a dimension's own values.
enum OdDbDimVar : OdUInt32 {
  kDimtxsty = 1u << 0, kDimscale = 1u << 1, kDimtxt = 1u << 2, kDimsd1 = 1u << 3, kDimsd2 = 1u << 4,
  kDimtih = 1u << 5, kDimtad = 1u << 6, kDimdec = 1u << 7, kDimpost = 1u << 8, kDimlfac = 1u << 9,
  kDimclrt = 1u << 10, kDimclrd = 1u << 11, kDimclre = 1u << 12, kDimtfill = 1u << 13, kDimtfillclr = 1u << 14,
  kDimasz = 1u << 15, kDimblk = 1u << 16, kDimexo = 1u << 17, kDimexe = 1u << 18, kDimgap = 1u << 19,
  kDimadec = 1u << 20,
  kDimAllVars = (1u << 21) - 1
};

// Every field in a fixed order. Version 1 of the style record ends after dimtfillclr; the
// reader of that version leaves the later fields as they are.
void odDbWriteDimVars(OdDbDwgFiler* pFiler, const OdDbDimVars& vars);
void odDbReadDimVars(OdDbDwgFiler* pFiler, OdDbDimVars& vars, bool withBlockVars);

// Copies the variables of mask from `from` into `to`.
void odDbCopyDimVars(const OdDbDimVars& from, OdDbDimVars& to, OdUInt32 mask);
