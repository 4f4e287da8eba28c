/*
 * Keeps a grid of text cells with its placement, and derives the rest on demand: row heights come
 * from the text, the margins and the table style, and the drawing and extents come from those
 * heights. Cells lie row by row in one array, so m_cells holds m_rows * m_cols entries and
 * m_colWidths holds m_cols; setSize and dwgInFields replace these members together, and the other
 * methods index on that footing. Merged ranges are kept beside the grid and leave the cells under
 * them in place. Setters check their arguments before asserting write access, so a refused call
 * leaves the table untouched. The filing pair must read and write in the same order.
 */
#include "od/ents/OdDbTable.h"

#include <algorithm>
#include <cmath>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbMText.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiSubEntityTraitsSaver.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbTable, OdDbEntity, OdDbTable::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "ACAD_TABLE",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbTable);

namespace {
// Written right after the base class's fields. The reader refuses higher numbers, so a change of
// the filed layout needs a higher version here and a branch for the old one in dwgInFields.
constexpr OdInt16 kTableFilingVersion = 1;
// Grids read from a stream above this many cells are damage.
constexpr OdUInt64 kMaxFiledCells = 1u << 22;
// Baseline to baseline of cell text lines, in text heights (as multiline text).
constexpr double kLineSpacing = 5.0 / 3.0;

// False for zero, negatives, infinities and NaN, since a comparison with NaN fails.
bool positiveFinite(double v) { return v > 0.0 && std::isfinite(v); }

// Counts lines by their explicit breaks, a newline character or the two characters \P. An empty
// text still counts as one line, which keeps an empty row one text line high. "A\PB" gives 2; the
// extra ++i steps over the P.
int lineCount(const OdString& s) {
  int n = 1;
  const std::u16string t(s.c_str());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == u'\n') ++n;
    else if (t[i] == u'\\' && i + 1 < t.size() && t[i + 1] == u'P') ++n, ++i;
  }
  return n;
}

// Colours that are neither true colours nor indexed ones leave the traits as they are.
void applyColor(OdGiSubEntityTraits& traits, const OdCmEntityColor& c) {
  if (c.isByColor()) traits.setTrueColor(c);
  else if (c.isByACI()) traits.setColor(static_cast<OdUInt16>(c.colorIndex()));
}
}  // namespace

void OdDbTable::setDatabaseDefaults(OdDbDatabase* pDb, bool doSubents) {
  OdDbEntity::setDatabaseDefaults(pDb, doSubents);
  OdDbDatabase* db = pDb ? pDb : database();
  // Only a table without a style gets the standard one, so a style chosen earlier survives a
  // second call.
  if (m_style.isNull() && db) setTableStyle(OdDbTableStyle::standardStyleId(db));
}

OdDbTableStylePtr OdDbTable::openStyle() const {
  // Falls back to a fresh style object when the id is null, cannot be opened or names another
  // class. The callers here use the result without a null test. The fallback is not stored, so
  // m_style keeps its value.
  OdDbTableStylePtr s = OdDbTableStyle::cast(m_style.openObject());
  return s.isNull() ? OdDbTableStyle::createObject() : s;
}

OdDbObjectId OdDbTable::tableStyle() const {
  assertReadEnabled();
  return m_style;
}
void OdDbTable::setTableStyle(const OdDbObjectId& styleId) {
  assertWriteEnabled();
  m_style = styleId;
}
OdGePoint3d OdDbTable::position() const {
  assertReadEnabled();
  return m_position;
}
void OdDbTable::setPosition(const OdGePoint3d& position) {
  assertWriteEnabled();
  m_position = position;
}
OdGeVector3d OdDbTable::direction() const {
  assertReadEnabled();
  return m_direction;
}
void OdDbTable::setDirection(const OdGeVector3d& direction) {
  // Takes out the part along the normal, so the direction stays in the table's plane. With normal
  // (0,0,1), (3,4,5) becomes (3,4,0) and is stored as (0.6,0.8,0). A direction parallel to the
  // normal leaves nothing to normalize and is ignored.
  const OdGeVector3d d = direction - m_normal * direction.dotProduct(m_normal);
  if (d.length() < odents::kDegenerateLength) return;
  assertWriteEnabled();
  m_direction = d.normal();
}
OdGeVector3d OdDbTable::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbTable::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  m_normal = odents::safeNormal(normal);
  // The old direction may not lie in the new plane, so it is projected into it. If it is parallel
  // to the new normal, the X axis of that normal's object coordinate system takes its place.
  OdGeVector3d d = m_direction - m_normal * m_direction.dotProduct(m_normal);
  m_direction = d.length() < odents::kDegenerateLength ? odents::ocsToWorld(m_normal).transformVector(OdGeVector3d::kXAxis)
                                                        : d.normal();
}

// Unit axes in the table's plane, x across the columns and y up. Rows run down, so callers
// subtract y. Both rest on m_direction being perpendicular to m_normal.
void OdDbTable::frame(OdGeVector3d& x, OdGeVector3d& y) const {
  x = m_direction;
  y = m_normal.crossProduct(x).normal();
}

OdResult OdDbTable::setSize(OdUInt32 rows, OdUInt32 columns) {
  // The product is taken in 64 bits, because 65536 * 65536 would wrap to 0 in 32 bits and pass the
  // test. The limit is the one dwgInFields applies, so a size accepted here can also be read back.
  if (rows < 1 || columns < 1 || OdUInt64(rows) * columns > kMaxFiledCells) return eInvalidInput;
  assertWriteEnabled();
  std::vector<Cell> cells(std::size_t(rows) * columns);
  // Copies the overlap of the old and new grids cell by cell, because the column count is the
  // stride of the array: growing from 2 to 3 columns moves cell (1,0) from index 2 to index 3.
  for (OdUInt32 r = 0; r < std::min(rows, m_rows); ++r) {
    for (OdUInt32 c = 0; c < std::min(columns, m_cols); ++c) cells[std::size_t(r) * columns + c] = m_cells[std::size_t(r) * m_cols + c];
  }
  // Added columns take the width of the last old column, and removed ones take their width with
  // them, so the table's width changes.
  const double last = m_colWidths.empty() ? 1.0 : m_colWidths.back();
  m_colWidths.resize(columns, last);
  m_cells = std::move(cells);
  m_rows = rows;
  m_cols = columns;
  // A merged range that no longer fits is dropped whole, not trimmed to the new grid.
  std::erase_if(m_merges, [&](const Range& m) { return m.maxRow >= rows || m.maxCol >= columns; });
  return eOk;
}
OdUInt32 OdDbTable::numRows() const {
  assertReadEnabled();
  return m_rows;
}
OdUInt32 OdDbTable::numColumns() const {
  assertReadEnabled();
  return m_cols;
}
OdDb::RowType OdDbTable::rowType(OdUInt32 row) const {
  assertReadEnabled();
  if (row >= m_rows) return OdDb::kUnknownRow;
  return row == 0 ? OdDb::kTitleRow : row == 1 ? OdDb::kHeaderRow : OdDb::kDataRow;
}

OdResult OdDbTable::mergeCells(OdUInt32 minRow, OdUInt32 maxRow, OdUInt32 minCol, OdUInt32 maxCol) {
  if (minRow > maxRow || minCol > maxCol || maxRow >= m_rows || maxCol >= m_cols) return eInvalidInput;
  for (const Range& m : m_merges) {
    // Two ranges overlap only when they share both a row and a column. Rows 0-1, columns 0-1 and
    // rows 1-2, columns 2-3 share row 1 but no column, so both may stand.
    if (minRow <= m.maxRow && m.minRow <= maxRow && minCol <= m.maxCol && m.minCol <= maxCol) return eInvalidInput;
  }
  assertWriteEnabled();
  // A range of one cell succeeds but is not stored, so unmergeCells will not find it afterwards.
  if (minRow != maxRow || minCol != maxCol) m_merges.push_back({minRow, maxRow, minCol, maxCol});
  return eOk;
}
OdResult OdDbTable::unmergeCells(OdUInt32 minRow, OdUInt32 maxRow, OdUInt32 minCol, OdUInt32 maxCol) {
  // Only the exact range given to mergeCells matches; a part of it, or a larger range around it,
  // is refused.
  const auto it = std::find_if(m_merges.begin(), m_merges.end(), [&](const Range& m) {
    return m.minRow == minRow && m.maxRow == maxRow && m.minCol == minCol && m.maxCol == maxCol;
  });
  if (it == m_merges.end()) return eInvalidInput;
  assertWriteEnabled();
  m_merges.erase(it);
  return eOk;
}
bool OdDbTable::isMergedCell(OdUInt32 row, OdUInt32 col, OdUInt32* minRow, OdUInt32* maxRow, OdUInt32* minCol,
                             OdUInt32* maxCol) const {
  assertReadEnabled();
  for (const Range& m : m_merges) {
    // The first range that holds the cell answers. Without one the output arguments are not
    // written, which lets drawStandard preset them to the cell itself.
    if (row >= m.minRow && row <= m.maxRow && col >= m.minCol && col <= m.maxCol) {
      if (minRow) *minRow = m.minRow;
      if (maxRow) *maxRow = m.maxRow;
      if (minCol) *minCol = m.minCol;
      if (maxCol) *maxCol = m.maxCol;
      return true;
    }
  }
  return false;
}

// Null outside the grid, so callers test the result instead of checking indices themselves. Access
// is asserted by the callers, not here.
const OdDbTable::Cell* OdDbTable::cell(OdUInt32 row, OdUInt32 col) const {
  if (row >= m_rows || col >= m_cols) return nullptr;
  return &m_cells[std::size_t(row) * m_cols + col];
}
OdDbTable::Cell* OdDbTable::cell(OdUInt32 row, OdUInt32 col) {
  if (row >= m_rows || col >= m_cols) return nullptr;
  return &m_cells[std::size_t(row) * m_cols + col];
}

OdString OdDbTable::textString(OdUInt32 row, OdUInt32 col) const {
  assertReadEnabled();
  const Cell* c = cell(row, col);
  return c ? c->text : OdString();
}
OdResult OdDbTable::setTextString(OdUInt32 row, OdUInt32 col, const OdString& text) {
  assertReadEnabled();
  // Tested before write access is asserted, so a bad index does not touch the object's state.
  if (!cell(row, col)) return eInvalidIndex;
  assertWriteEnabled();
  cell(row, col)->text = text;
  return eOk;
}
OdDbObjectId OdDbTable::textStyle(OdUInt32 row, OdUInt32 col) const {
  assertReadEnabled();
  const Cell* c = cell(row, col);
  if (!c) return OdDbObjectId();
  if (!c->textStyle.isNull()) return c->textStyle;
  return openStyle()->textStyle(rowType(row));
}
OdResult OdDbTable::setTextStyle(OdUInt32 row, OdUInt32 col, const OdDbObjectId& styleId) {
  assertReadEnabled();
  if (!cell(row, col)) return eInvalidIndex;
  assertWriteEnabled();
  cell(row, col)->textStyle = styleId;
  return eOk;
}
// The height depends on the row type alone, hence the unnamed column. A row outside the grid has
// type kUnknownRow, which the style treats as a data row.
double OdDbTable::textHeight(OdUInt32 row, OdUInt32) const {
  assertReadEnabled();
  return openStyle()->textHeight(rowType(row));
}
OdDb::CellAlignment OdDbTable::alignment(OdUInt32 row, OdUInt32) const {
  assertReadEnabled();
  return openStyle()->alignment(rowType(row));
}

double OdDbTable::horzCellMargin() const {
  assertReadEnabled();
  return m_horzMargin >= 0.0 ? m_horzMargin : openStyle()->horzCellMargin();
}
OdResult OdDbTable::setHorzCellMargin(double margin) {
  // Written as a negated comparison so that NaN is refused too. Negatives are refused because a
  // negative member means that the style's margin applies.
  if (!(margin >= 0.0) || !std::isfinite(margin)) return eInvalidInput;
  assertWriteEnabled();
  m_horzMargin = margin;
  return eOk;
}
double OdDbTable::vertCellMargin() const {
  assertReadEnabled();
  return m_vertMargin >= 0.0 ? m_vertMargin : openStyle()->vertCellMargin();
}
OdResult OdDbTable::setVertCellMargin(double margin) {
  if (!(margin >= 0.0) || !std::isfinite(margin)) return eInvalidInput;
  assertWriteEnabled();
  m_vertMargin = margin;
  return eOk;
}

double OdDbTable::width() const {
  assertReadEnabled();
  double w = 0.0;
  for (double c : m_colWidths) w += c;
  return w;
}
OdResult OdDbTable::setWidth(double width) {
  if (!positiveFinite(width)) return eInvalidInput;
  assertWriteEnabled();
  double sum = 0.0;
  for (double c : m_colWidths) sum += c;
  // Scaling keeps the proportions: widths 1 and 3 set to a total of 8 become 2 and 6. The sum is
  // taken beforehand, as the loop overwrites the widths it was made from.
  for (double& c : m_colWidths) c = sum > 0.0 ? c * width / sum : width / double(m_cols);
  return eOk;
}
double OdDbTable::columnWidth(OdUInt32 col) const {
  assertReadEnabled();
  return col < m_cols ? m_colWidths[col] : 0.0;
}
// With widths 2, 3 and 5, setting column 0 to 4 leaves 5 + 2 - 4 = 3 for the last column and the
// total stays 10. Setting it to 8 would leave -1, so the last column stays at 5 and the total
// grows to 16.
OdResult OdDbTable::setColumnWidth(OdUInt32 col, double width) {
  if (!positiveFinite(width)) return eInvalidInput;
  assertReadEnabled();
  if (col >= m_cols) return eInvalidIndex;
  assertWriteEnabled();
  const OdUInt32 last = m_cols - 1;
  if (col != last) {
    // The last column takes up the difference while it can.
    const double rest = m_colWidths[last] + m_colWidths[col] - width;
    if (rest > 0.0) m_colWidths[last] = rest;
  }
  m_colWidths[col] = width;
  return eOk;
}

// The tallest cell decides: one text height for the first line, 5/3 of it for each further line,
// and the margin twice. Height 3, two lines and margin 1 give 3 + 5 + 2 = 10. Only explicit breaks
// count, so a text wider than its column does not raise the row, and a merged cell's text counts
// toward its own row alone.
double OdDbTable::rowHeight(OdUInt32 row) const {
  assertReadEnabled();
  if (row >= m_rows) return 0.0;
  const double h = textHeight(row, 0);
  int lines = 1;
  for (OdUInt32 c = 0; c < m_cols; ++c) lines = std::max(lines, lineCount(m_cells[std::size_t(row) * m_cols + c].text));
  return h + double(lines - 1) * h * kLineSpacing + 2.0 * vertCellMargin();
}
double OdDbTable::height() const {
  assertReadEnabled();
  double h = 0.0;
  for (OdUInt32 r = 0; r < m_rows; ++r) h += rowHeight(r);
  return h;
}

// --- drawing

void OdDbTable::drawStandard(OdGiCommonDraw* pDraw) const {
  assertReadEnabled();
  OdGiGeometry& g = pDraw->rawGeometry();
  OdGiSubEntityTraits& traits = pDraw->subEntityTraits();
  const OdDbTableStylePtr style = openStyle();
  OdGeVector3d x, y;
  frame(x, y);
  // Running sums with one entry more than there are rows or columns, so that the far edge of a
  // cell or merged range is the entry after its last index. Row heights 10 and 8 give 0, 10, 18.
  std::vector<double> rowTop(m_rows + 1, 0.0), colLeft(m_cols + 1, 0.0);
  for (OdUInt32 r = 0; r < m_rows; ++r) rowTop[r + 1] = rowTop[r] + rowHeight(r);
  for (OdUInt32 c = 0; c < m_cols; ++c) colLeft[c + 1] = colLeft[c] + m_colWidths[c];
  // Maps distances across and down from the top-left corner to world points; v grows downwards,
  // hence the minus.
  const auto at = [&](double u, double v) { return m_position + x * u - y * v; };
  const double hm = horzCellMargin(), vm = vertCellMargin();
  // Pass 0 backgrounds, pass 1 grid lines, pass 2 texts, so that lines and texts stay on top.
  for (int pass = 0; pass < 3; ++pass) {
    for (OdUInt32 r = 0; r < m_rows; ++r) {
      for (OdUInt32 c = 0; c < m_cols; ++c) {
        OdUInt32 r0 = r, r1 = r, c0 = c, c1 = c;
        if (isMergedCell(r, c, &r0, &r1, &c0, &c1) && (r0 != r || c0 != c)) continue;  // drawn by its first cell
        const OdDb::RowType type = rowType(r);
        // For a merged range these are the edges of the whole range, while the row type stays that
        // of its first row.
        const double u0 = colLeft[c0], u1 = colLeft[c1 + 1], v0 = rowTop[r0], v1 = rowTop[r1 + 1];
        if (pass == 0) {
          if (style->isBackgroundColorNone(type)) continue;
          OdGiSubEntityTraitsSaver saver(&traits);
          applyColor(traits, style->backgroundColor(type).entityColor());
          traits.setFillType(kOdGiFillAlways);
          const OdGePoint3d pts[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
          g.polygon(4, pts);
        } else if (pass == 1) {
          // Outer edges are told from inside ones by the range's last row and column, so a merged
          // range that reaches the border gets the border's line type. Two neighbours both handle
          // the edge between them, each with its own row type, so the line shows when either type
          // has it visible.
          const struct {
            OdDb::GridLineType type;
            double ua, va, ub, vb;
          } edges[4] = {
              {r0 == 0 ? OdDb::kHorzTop : OdDb::kHorzInside, u0, v0, u1, v0},
              {r1 + 1 == m_rows ? OdDb::kHorzBottom : OdDb::kHorzInside, u0, v1, u1, v1},
              {c0 == 0 ? OdDb::kVertLeft : OdDb::kVertInside, u0, v0, u0, v1},
              {c1 + 1 == m_cols ? OdDb::kVertRight : OdDb::kVertInside, u1, v0, u1, v1},
          };
          for (const auto& e : edges) {
            if (style->gridVisibility(e.type, type) != OdDb::kVisible) continue;
            const OdGePoint3d pts[2] = {at(e.ua, e.va), at(e.ub, e.vb)};
            g.polyline(2, pts, &m_normal);
          }
        } else {
          const Cell& cl = m_cells[std::size_t(r0) * m_cols + c0];
          if (cl.text.isEmpty()) continue;
          // Alignments count from 1, row by row from the top left. Alignment 6 gives a = 5, so col
          // = 2 and row = 1: the text goes to the right margin at mid height. The same number
          // serves as the text's attachment point, so the text hangs from the corner or middle
          // that u and v describe.
          const int a = style->alignment(type) - 1;
          const int col = a % 3, row = a / 3;
          const double u = col == 0 ? u0 + hm : col == 1 ? (u0 + u1) * 0.5 : u1 - hm;
          // Middle positions leave the margin out, as it is the same on both sides.
          const double v = row == 0 ? v0 + vm : row == 1 ? (v0 + v1) * 0.5 : v1 - vm;
          // A temporary text made for this drawing; it is not added to the database. It takes its
          // formatting from the style, except for a text style the cell names itself.
          OdDbMTextPtr t = OdDbMText::createObject();
          if (!layerId().isNull()) t->setLayer(layerId(), false);
          t->setColor(style->color(type), false);
          t->setContents(cl.text);
          t->setTextStyle(cl.textStyle.isNull() ? style->textStyle(type) : cl.textStyle);
          t->setTextHeight(style->textHeight(type));
          t->setNormal(m_normal);
          t->setDirection(x);
          t->setAttachment(static_cast<OdDbMText::AttachmentPoint>(a + 1));
          t->setLocation(at(u, v));
          odDrawEntity(g, t);
        }
      }
    }
  }
}

bool OdDbTable::subWorldDraw(OdGiWorldDraw* pWd) const {
  drawStandard(pWd);
  return true;
}

OdResult OdDbTable::subGetGeomExtents(OdGeExtents3d& extents) const {
  OdGeVector3d x, y;
  frame(x, y);
  const double w = width(), h = height();
  // Starts from an empty box, so nothing the caller passed in remains. All four corners are added
  // because a turned or tilted table has its extremes at different ones.
  extents = OdGeExtents3d();
  extents.addPoint(m_position);
  extents.addPoint(m_position + x * w);
  extents.addPoint(m_position - y * h);
  extents.addPoint(m_position + x * w - y * h);
  return eOk;
}

OdResult OdDbTable::subTransformBy(const OdGeMatrix3d& xform) {
  odents::PlaneImage image;
  const OdResult r = odents::mapPlane(xform, m_position, m_normal, image);
  if (r != eOk) return r;
  // Sizes follow the style's text heights, so only motions (and flattenings) apply.
  if (!image.uniform() || std::fabs(image.xScale - 1.0) > odents::kUniformScaleTol) return eNotApplicable;
  // Taken from the old direction and then projected into the image plane, since the transform need
  // not keep it perpendicular to the new normal. If it collapses there, the old direction stays.
  const OdGeVector3d d = xform.transformVector(m_direction);
  assertWriteEnabled();
  m_position = image.origin;
  m_normal = image.normal;
  OdGeVector3d dp = d - m_normal * d.dotProduct(m_normal);
  if (dp.length() > odents::kDegenerateLength) m_direction = dp.normal();
  return eOk;
}

OdResult OdDbTable::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  gripPoints.append(m_position);
  return eOk;
}
OdResult OdDbTable::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  // The position is the only grip, so its index is 0. The whole list is checked before anything
  // moves, and a repeated 0 still moves the table once.
  for (int i : indices) {
    if (i != 0) return eInvalidIndex;
  }
  assertWriteEnabled();
  if (!indices.isEmpty()) m_position += offset;
  return eOk;
}

// --- filing

OdResult OdDbTable::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  // A version newer than this code knows is not parsed further; the result asks for the object to
  // be kept as a proxy.
  if (pFiler->rdInt16() > kTableFilingVersion) return eMakeMeProxy;
  m_style = pFiler->rdHardPointerId();
  m_position = pFiler->rdPoint3d();
  m_direction = pFiler->rdVector3d();
  m_normal = odents::safeNormal(pFiler->rdVector3d());
  if (m_direction.length() < odents::kDegenerateLength) m_direction = OdGeVector3d::kXAxis;
  m_direction.normalize();
  const OdUInt32 rows = pFiler->rdUInt32(), cols = pFiler->rdUInt32();
  // Checked before the arrays are allocated, so damaged counts cannot ask for a huge block of
  // memory. The new grid is built in locals and stored at the end, so a refusal here leaves the
  // old grid whole.
  if (rows < 1 || cols < 1 || OdUInt64(rows) * cols > kMaxFiledCells) return eInvalidInput;
  std::vector<double> widths(cols);
  for (double& w : widths) {
    w = pFiler->rdDouble();
    // A damaged width is replaced instead of failing the read, as sums and scaling need positive
    // widths.
    if (!positiveFinite(w)) w = 1.0;
  }
  std::vector<Cell> cells(std::size_t(rows) * cols);
  for (Cell& c : cells) {
    c.text = pFiler->rdString();
    c.textStyle = pFiler->rdHardPointerId();
  }
  const OdUInt32 nm = pFiler->rdUInt32();
  if (nm > OdUInt64(rows) * cols) return eInvalidInput;
  std::vector<Range> merges;
  for (OdUInt32 i = 0; i < nm; ++i) {
    // Braces evaluate their items from left to right, which keeps the four reads in filing order;
    // function arguments would not promise that.
    Range m{pFiler->rdUInt32(), pFiler->rdUInt32(), pFiler->rdUInt32(), pFiler->rdUInt32()};
    // A range that does not fit the grid is skipped after its four numbers are read, so the stream
    // stays in step.
    if (m.minRow <= m.maxRow && m.minCol <= m.maxCol && m.maxRow < rows && m.maxCol < cols) merges.push_back(m);
  }
  // Negative margins pass through unchanged, so a table that follows its style still does after
  // reading.
  m_horzMargin = pFiler->rdDouble();
  m_vertMargin = pFiler->rdDouble();
  m_rows = rows;
  m_cols = cols;
  m_colWidths = std::move(widths);
  m_cells = std::move(cells);
  m_merges = std::move(merges);
  return eOk;
}

void OdDbTable::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kTableFilingVersion);
  pFiler->wrHardPointerId(m_style);
  pFiler->wrPoint3d(m_position);
  pFiler->wrVector3d(m_direction);
  pFiler->wrVector3d(m_normal);
  // The counts go ahead of the arrays because the reader sizes its arrays by them. No separate
  // lengths are filed for widths and cells, so both arrays must match these counts.
  pFiler->wrUInt32(m_rows);
  pFiler->wrUInt32(m_cols);
  for (double w : m_colWidths) pFiler->wrDouble(w);
  for (const Cell& c : m_cells) {
    pFiler->wrString(c.text);
    pFiler->wrHardPointerId(c.textStyle);
  }
  pFiler->wrUInt32(static_cast<OdUInt32>(m_merges.size()));
  for (const Range& m : m_merges) {
    pFiler->wrUInt32(m.minRow);
    pFiler->wrUInt32(m.maxRow);
    pFiler->wrUInt32(m.minCol);
    pFiler->wrUInt32(m.maxCol);
  }
  pFiler->wrDouble(m_horzMargin);
  pFiler->wrDouble(m_vertMargin);
}
