/*
 * Holds the dash lengths, pattern length and comment of a linetype and files them in a versioned
 * binary form. The number of dashes has to be set before their lengths, because setDashLengthAt
 * does not grow the array. The pattern length is stored as given and not computed from the dashes,
 * so a caller who changes one has to see to the other.
 */
#include "od/db/OdDbLinetypeTableRecord.h"

#include "od/base/OdError.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, OdDbLinetypeTableRecord::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "LTYPE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbLinetypeTableRecord);

namespace {
constexpr OdInt16 kLinetypeFilingVersion = 1;
// More dashes than any linetype has; a larger count in a file is damage.
constexpr OdUInt32 kMaxDashes = 1024;
}  // namespace

int OdDbLinetypeTableRecord::numDashes() const {
  assertReadEnabled();
  return static_cast<int>(m_dashes.size());
}
void OdDbLinetypeTableRecord::setNumDashes(int count) {
  if (count < 0 || static_cast<OdUInt32>(count) > kMaxDashes) throw OdError(eInvalidInput);
  assertWriteEnabled();
  // Going from 3 dashes to 5 keeps the first three and adds two of length 0.0; going back to 3
  // drops the last two.
  m_dashes.resize(static_cast<std::size_t>(count), 0.0);
}
double OdDbLinetypeTableRecord::patternLength() const {
  assertReadEnabled();
  return m_patternLength;
}
void OdDbLinetypeTableRecord::setPatternLength(double length) {
  assertWriteEnabled();
  m_patternLength = length;
}
double OdDbLinetypeTableRecord::dashLengthAt(int index) const {
  assertReadEnabled();
  // Valid indexes run from 0 to numDashes() - 1, so a linetype without dashes rejects every index.
  if (index < 0 || index >= static_cast<int>(m_dashes.size())) throw OdError_InvalidIndex();
  return m_dashes[static_cast<std::size_t>(index)];
}
void OdDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
  if (index < 0 || index >= static_cast<int>(m_dashes.size())) throw OdError_InvalidIndex();
  assertWriteEnabled();
  m_dashes[static_cast<std::size_t>(index)] = length;
}
OdString OdDbLinetypeTableRecord::comments() const {
  assertReadEnabled();
  return m_comments;
}
void OdDbLinetypeTableRecord::setComments(const OdString& text) {
  assertWriteEnabled();
  m_comments = text;
}

OdResult OdDbLinetypeTableRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbSymbolTableRecord::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kLinetypeFilingVersion) return eMakeMeProxy;
  m_patternLength = pFiler->rdDouble();
  const OdUInt32 n = pFiler->rdUInt32();
  // Tested before the array is sized, so a damaged count cannot ask for a huge allocation. A count
  // of exactly 1024 still passes.
  if (n > kMaxDashes) throw OdError(eInvalidInput, "linetype with too many dashes");
  m_dashes.assign(n, 0.0);
  // The array already has n elements, so this takes as many doubles as the count announced and
  // leaves the filer at the comment text.
  for (double& d : m_dashes) d = pFiler->rdDouble();
  m_comments = pFiler->rdString();
  return eOk;
}

void OdDbLinetypeTableRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbSymbolTableRecord::dwgOutFields(pFiler);
  pFiler->wrInt16(kLinetypeFilingVersion);
  pFiler->wrDouble(m_patternLength);
  // The count must precede the lengths, as the reader sizes its array from it.
  pFiler->wrUInt32(static_cast<OdUInt32>(m_dashes.size()));
  for (double d : m_dashes) pFiler->wrDouble(d);
  pFiler->wrString(m_comments);
}
