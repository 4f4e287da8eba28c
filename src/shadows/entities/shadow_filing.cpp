/*
 * Files a plan outline as an Int32 count followed by its 2D points. The reader and the writer
 * mirror each other, so a change to one needs the same change in the other.
 */
#include "shadows/entities/shadow_filing.h"

#include "elements/host_values.h"

namespace {

// Two doubles a point.
constexpr std::size_t kPointBytes = 16;

}  // namespace

OdResult readFiledOutline(OdDbDwgFiler* pFiler, std::vector<OdGePoint2d>& out) {
  out.clear();
  const OdInt32 count = pFiler->rdInt32();
  if (pFiler->filerStatus() != eOk) return pFiler->filerStatus();
  // A count the file cannot hold is damage, not a reason to allocate.
  if (count < 0 || static_cast<std::size_t>(count) > pFiler->bytesLeft() / kPointBytes) return eInvalidInput;
  // The count is bounded by now: with 40 bytes left, 40 / 16 admits at most two points.
  out.reserve(static_cast<std::size_t>(count));
  // A filer that fails midway ends the loop, and its status is returned below.
  for (OdInt32 i = 0; i < count && pFiler->filerStatus() == eOk; ++i) {
    out.push_back(pFiler->rdPoint2d());
    if (!allUsableValues(out.back().x, out.back().y)) return eInvalidInput;
  }
  return pFiler->filerStatus();
}

void writeFiledOutline(OdDbDwgFiler* pFiler, const std::vector<OdGePoint2d>& points) {
  pFiler->wrInt32(static_cast<OdInt32>(points.size()));
  for (const OdGePoint2d& p : points) pFiler->wrPoint2d(p);
}
