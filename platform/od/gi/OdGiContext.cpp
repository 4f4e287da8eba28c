/*
 * Measures a line of text with the font engine, whose run is in cap heights, and converts the
 * result to drawing units through a text matrix at the origin. The outputs are zeroed first, so a
 * null string or a failed measurement leaves an empty box.
 */
#include "od/gi/OdGiContext.h"

#include <algorithm>

#include "od/gi/OdGiFontEngine.h"

void OdGiContext::textExtentsBox(const OdGiTextStyle& style, const OdChar* pStr, int nStrLen, OdUInt32,
                                 OdGePoint3d& min, OdGePoint3d& max, OdGePoint3d* pEndPos) {
  min = max = OdGePoint3d::kOrigin;
  if (pEndPos != nullptr) *pEndPos = OdGePoint3d::kOrigin;
  if (pStr == nullptr) return;
  OdString text;
  if (nStrLen < 0) {
    text = OdString(pStr);
  } else {
    // The length is an upper bound: "AB" with length 5 stops at the terminator and measures two
    // characters.
    int n = 0;
    while (n < nStrLen && pStr[n] != 0) ++n;
    text = OdString(pStr, n);
  }
  OdGiTextRun run;
  if (!OdGiFontEngine::instance().measure(style, text, run)) return;
  const OdGeMatrix3d toText = odgiTextToWorld(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis,
                                              style.textSize(), style.xScale(), style.obliquingAngle());
  if (pEndPos != nullptr) *pEndPos = toText * OdGePoint3d(run.advance, 0.0, 0.0);
  // Blank text advances the pen without ink, so the end position is set before this return.
  if (!run.hasInk) return;
  // A slant moves the corners; the box holds all four.
  bool first = true;
  for (double x : {run.inkMin.x, run.inkMax.x})
    for (double y : {run.inkMin.y, run.inkMax.y}) {
      const OdGePoint3d p = toText * OdGePoint3d(x, y, 0.0);
      if (first) {
        min = max = p;
        first = false;
      }
      min.x = std::min(min.x, p.x);
      min.y = std::min(min.y, p.y);
      max.x = std::max(max.x, p.x);
      max.y = std::max(max.y, p.y);
    }
}
