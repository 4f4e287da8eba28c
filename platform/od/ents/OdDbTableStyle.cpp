/*
 * Holds the formatting that tables look up by row type: three sets of text style, height, colours,
 * alignment and hidden grid lines, plus two margins common to all rows. Getters pick one set
 * through slot, while setters take a mask of row types and change the matching sets through
 * forRows. A style is found by its key in the database's table style dictionary, where
 * standardStyleId also makes the default one. The filed order of the sets is their order in
 * m_rows.
 */
#include "od/ents/OdDbTableStyle.h"

#include <cmath>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbTableStyle, OdDbObject, OdDbTableStyle::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "TABLESTYLE", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbTableStyle);

namespace {
constexpr OdInt16 kTableStyleFilingVersion = 1;
// The mask bit for each entry of m_rows. The order must agree with slot, or setters would change a
// different row type from the one getters read; it is also the filed order.
constexpr int kRowTypes[3] = {OdDb::kDataRow, OdDb::kTitleRow, OdDb::kHeaderRow};
bool validMargin(double v) { return v >= 0.0 && std::isfinite(v); }
}  // namespace

// Types other than title and header, kUnknownRow among them, fall to entry 0, the data rows, so
// the index is valid for whatever is passed.
int OdDbTableStyle::slot(OdDb::RowType rowType) {
  switch (rowType) {
    case OdDb::kTitleRow: return 1;
    case OdDb::kHeaderRow: return 2;
    default: return 0;
  }
}

// Applies f to the sets named in the mask: kTitleRow | kHeaderRow changes entries 1 and 2 and
// leaves the data rows alone. Write access is asserted here for the setters that use it, even when
// the mask matches nothing.
template <class F>
void OdDbTableStyle::forRows(int rowTypes, F f) {
  assertWriteEnabled();
  for (int i = 0; i < 3; ++i) {
    if (rowTypes & kRowTypes[i]) f(m_rows[i]);
  }
}

// The name is not stored in the style; it is the key under which the owning dictionary holds it. A
// style whose owner is not a dictionary, such as one not yet added, has an empty name.
OdString OdDbTableStyle::getName() const {
  assertReadEnabled();
  OdDbDictionaryPtr dict = OdDbDictionary::cast(ownerId().openObject());
  return dict.isNull() ? OdString() : dict->nameAt(objectId());
}

OdDbObjectId OdDbTableStyle::textStyle(OdDb::RowType rowType) const {
  assertReadEnabled();
  return m_rows[slot(rowType)].textStyle;
}
void OdDbTableStyle::setTextStyle(const OdDbObjectId& styleId, int rowTypes) {
  forRows(rowTypes, [&](RowFormat& r) { r.textStyle = styleId; });
}
double OdDbTableStyle::textHeight(OdDb::RowType rowType) const {
  assertReadEnabled();
  return m_rows[slot(rowType)].textHeight;
}
OdResult OdDbTableStyle::setTextHeight(double height, int rowTypes) {
  // The negated comparison refuses NaN along with zero and negatives. Row heights are multiples of
  // this value.
  if (!(height > 0.0) || !std::isfinite(height)) return eInvalidInput;
  forRows(rowTypes, [&](RowFormat& r) { r.textHeight = height; });
  return eOk;
}
OdCmColor OdDbTableStyle::color(OdDb::RowType rowType) const {
  assertReadEnabled();
  return OdCmColor(m_rows[slot(rowType)].color);
}
void OdDbTableStyle::setColor(const OdCmColor& color, int rowTypes) {
  forRows(rowTypes, [&](RowFormat& r) { r.color = color.entityColor(); });
}
OdCmColor OdDbTableStyle::backgroundColor(OdDb::RowType rowType) const {
  assertReadEnabled();
  return OdCmColor(m_rows[slot(rowType)].background);
}
void OdDbTableStyle::setBackgroundColor(const OdCmColor& color, int rowTypes) {
  forRows(rowTypes, [&](RowFormat& r) { r.background = color.entityColor(); });
}
bool OdDbTableStyle::isBackgroundColorNone(OdDb::RowType rowType) const {
  assertReadEnabled();
  const OdCmEntityColor& c = m_rows[slot(rowType)].background;
  // By layer and by block count as no background too, so drawStandard fills a cell only for a
  // colour of the style's own.
  return c.isNone() || c.isByLayer() || c.isByBlock();
}
OdDb::CellAlignment OdDbTableStyle::alignment(OdDb::RowType rowType) const {
  assertReadEnabled();
  return static_cast<OdDb::CellAlignment>(m_rows[slot(rowType)].alignment);
}
OdResult OdDbTableStyle::setAlignment(OdDb::CellAlignment alignment, int rowTypes) {
  // The table splits this number into a row and a column by division, so a value outside the range
  // would place text wrongly.
  if (alignment < OdDb::kTopLeft || alignment > OdDb::kBottomRight) return eInvalidInput;
  forRows(rowTypes, [&](RowFormat& r) { r.alignment = static_cast<OdInt16>(alignment); });
  return eOk;
}
OdDb::Visibility OdDbTableStyle::gridVisibility(OdDb::GridLineType gridLineType, OdDb::RowType rowType) const {
  assertReadEnabled();
  // Bits in hiddenGrid mark hidden lines, so 0 means that all are visible.
  return (m_rows[slot(rowType)].hiddenGrid & gridLineType) ? OdDb::kInvisible : OdDb::kVisible;
}
void OdDbTableStyle::setGridVisibility(OdDb::Visibility visibility, int gridLineTypes, int rowTypes) {
  const OdUInt8 mask = static_cast<OdUInt8>(gridLineTypes & OdDb::kAllGridLines);
  forRows(rowTypes, [&](RowFormat& r) {
    // Only the lines in the mask change. With hidden bits 0101 and mask 0011, hiding gives 0111
    // and showing gives 0100. The casts bring the result back from int, to which the bit operators
    // promote.
    r.hiddenGrid = visibility == OdDb::kVisible ? OdUInt8(r.hiddenGrid & ~mask) : OdUInt8(r.hiddenGrid | mask);
  });
}
double OdDbTableStyle::horzCellMargin() const {
  assertReadEnabled();
  return m_horzMargin;
}
OdResult OdDbTableStyle::setHorzCellMargin(double margin) {
  if (!validMargin(margin)) return eInvalidInput;
  assertWriteEnabled();
  m_horzMargin = margin;
  return eOk;
}
double OdDbTableStyle::vertCellMargin() const {
  assertReadEnabled();
  return m_vertMargin;
}
OdResult OdDbTableStyle::setVertCellMargin(double margin) {
  if (!validMargin(margin)) return eInvalidInput;
  assertWriteEnabled();
  m_vertMargin = margin;
  return eOk;
}

OdResult OdDbTableStyle::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbObject::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kTableStyleFilingVersion) return eMakeMeProxy;
  // The sets are read into locals first and copied to the members once the reading is done.
  RowFormat rows[3];
  for (RowFormat& f : rows) {
    f.textStyle = pFiler->rdHardPointerId();
    f.textHeight = pFiler->rdDouble();
    f.color.setColor(pFiler->rdUInt32());
    f.background.setColor(pFiler->rdUInt32());
    f.alignment = pFiler->rdInt16();
    // An alignment out of range becomes middle centre, so the range that setAlignment enforces
    // also holds after reading.
    if (f.alignment < OdDb::kTopLeft || f.alignment > OdDb::kBottomRight) f.alignment = OdDb::kMiddleCenter;
    // Unknown bits are dropped, as setGridVisibility does.
    f.hiddenGrid = static_cast<OdUInt8>(pFiler->rdUInt8() & OdDb::kAllGridLines);
  }
  m_horzMargin = pFiler->rdDouble();
  m_vertMargin = pFiler->rdDouble();
  for (int i = 0; i < 3; ++i) m_rows[i] = rows[i];
  return eOk;
}

void OdDbTableStyle::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kTableStyleFilingVersion);
  // The three sets go out without a count, so the reader's fixed loop of three must match, field
  // by field.
  for (const RowFormat& f : m_rows) {
    pFiler->wrHardPointerId(f.textStyle);
    pFiler->wrDouble(f.textHeight);
    pFiler->wrUInt32(f.color.color());
    pFiler->wrUInt32(f.background.color());
    pFiler->wrInt16(f.alignment);
    pFiler->wrUInt8(f.hiddenGrid);
  }
  pFiler->wrDouble(m_horzMargin);
  pFiler->wrDouble(m_vertMargin);
}

// Finds the "Standard" style, or makes it on first use. Throws when there is no database or the
// dictionary cannot be opened as one, so a caller that gets an id need not handle these cases.
OdDbObjectId OdDbTableStyle::standardStyleId(OdDbDatabase* pDb) {
  if (!pDb) throw OdError(eNoDatabase);
  OdDbDictionaryPtr dict = OdDbDictionary::cast(pDb->getTableStyleDictionaryId(true).openObject());
  if (dict.isNull()) throw OdError(eNotThatKindOfClass);
  if (dict->has(u"Standard")) return dict->getAt(u"Standard");
  // Write access is taken only when an entry must be added, so a lookup of an existing style
  // leaves the dictionary open for read.
  dict->upgradeOpen();
  OdDbTableStylePtr style = OdDbTableStyle::createObject();
  // The text style belongs to a database, so it is filled in here, where the database is known;
  // the other fields keep the values of a new style.
  for (RowFormat& f : style->m_rows) f.textStyle = pDb->getTextStyleStandardId();
  return dict->setAt(u"Standard", style);
}
