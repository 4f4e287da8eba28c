#pragma once
// A table: a grid of cells with texts, placed by its top-left corner, rows running down (-Y of
// its direction frame) and columns across (+X). Row 0 is the title row, row 1 the header row,
// the rows after it data rows; each takes its text style, height, colour, background, alignment
// and grid lines from the table style for its row type. A cell may name its own text style.
//
// Sizes: a row is as high as its tallest text (lines at 5/3 of the text height apart) plus the
// vertical cell margin above and below. Columns keep their widths; the table's width is their
// sum. setWidth scales every column by the same factor to reach the new width; setColumnWidth
// of any column but the last keeps the table's width, the last column taking up the difference
// (so setting the width to the sum of the wanted widths and then every column but the last
// leaves each column at its wanted width); when the last column would shrink below nothing the
// table grows instead. Setting the last column's width changes the table's width.
//
// The drawing: cell backgrounds, grid lines (each cell edge by its row type's visibility of its
// line type: top, inside or bottom, left, inside or right; none inside a merged range), and the
// texts inside the margins at their alignment. The extents are the grid's box.

#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/ents/OdDbTableStyle.h"

class OdGiCommonDraw;

class OdDbTable : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbTable);

  // Also takes the database's "Standard" table style (made when missing) when it has none.
  void setDatabaseDefaults(OdDbDatabase* pDb = nullptr, bool doSubents = true);

  OdDbObjectId tableStyle() const;
  void setTableStyle(const OdDbObjectId& styleId);
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  OdGeVector3d direction() const;
  void setDirection(const OdGeVector3d& direction);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);

  // eInvalidInput for fewer than one row or column; existing cells keep their contents.
  OdResult setSize(OdUInt32 rows, OdUInt32 columns);
  OdUInt32 numRows() const;
  OdUInt32 numColumns() const;
  OdDb::RowType rowType(OdUInt32 row) const;

  // eInvalidInput for an empty or out-of-range range, or one that overlaps another.
  OdResult mergeCells(OdUInt32 minRow, OdUInt32 maxRow, OdUInt32 minCol, OdUInt32 maxCol);
  OdResult unmergeCells(OdUInt32 minRow, OdUInt32 maxRow, OdUInt32 minCol, OdUInt32 maxCol);
  bool isMergedCell(OdUInt32 row, OdUInt32 col, OdUInt32* minRow = nullptr, OdUInt32* maxRow = nullptr,
                    OdUInt32* minCol = nullptr, OdUInt32* maxCol = nullptr) const;

  // Cell access answers eInvalidIndex (setters) or nothing (getters) outside the grid.
  OdString textString(OdUInt32 row, OdUInt32 col) const;
  OdResult setTextString(OdUInt32 row, OdUInt32 col, const OdString& text);
  // The cell's own text style, else its row type's in the table style.
  OdDbObjectId textStyle(OdUInt32 row, OdUInt32 col) const;
  OdResult setTextStyle(OdUInt32 row, OdUInt32 col, const OdDbObjectId& styleId);
  double textHeight(OdUInt32 row, OdUInt32 col) const;
  OdDb::CellAlignment alignment(OdUInt32 row, OdUInt32 col) const;

  // The table's own margins once set, else the style's.
  double horzCellMargin() const;
  OdResult setHorzCellMargin(double margin);
  double vertCellMargin() const;
  OdResult setVertCellMargin(double margin);

  double width() const;
  // eInvalidInput for a width that is not positive and finite.
  OdResult setWidth(double width);
  double columnWidth(OdUInt32 col) const;
  OdResult setColumnWidth(OdUInt32 col, double width);
  double height() const;
  double rowHeight(OdUInt32 row) const;

  // The standard drawing through any drawing context, for classes that draw around it.
  void drawStandard(OdGiCommonDraw* pDraw) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;

private:
  struct Cell {
    OdString text;
    OdDbObjectId textStyle;
  };
  struct Range {
    OdUInt32 minRow, maxRow, minCol, maxCol;
  };
  OdDbTableStylePtr openStyle() const;
  const Cell* cell(OdUInt32 row, OdUInt32 col) const;
  Cell* cell(OdUInt32 row, OdUInt32 col);
  void frame(OdGeVector3d& x, OdGeVector3d& y) const;

  OdDbObjectId m_style;
  OdGePoint3d m_position{0.0, 0.0, 0.0};
  OdGeVector3d m_direction{1.0, 0.0, 0.0};
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  OdUInt32 m_rows = 1;
  OdUInt32 m_cols = 1;
  std::vector<double> m_colWidths{1.0};
  std::vector<Cell> m_cells{Cell{}};
  std::vector<Range> m_merges;
  double m_horzMargin = -1.0;  // negative: the style's
  double m_vertMargin = -1.0;
};

using OdDbTablePtr = OdSmartPtr<OdDbTable>;
