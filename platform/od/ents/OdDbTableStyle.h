#pragma once
// The look of tables: per row type (data, title, header) the text style, height and colour, the
// cell background and alignment and which grid lines show; and the cell margins. Styles live in
// the drawing's "ACAD_TABLESTYLE" dictionary and are named by their key there.

#include "od/base/OdCmColor.h"
#include "od/db/OdDbObject.h"

namespace OdDb {
// Row types, combined as masks (7: all three).
enum RowType { kUnknownRow = 0, kDataRow = 1, kTitleRow = 2, kHeaderRow = 4 };
enum CellAlignment {
  kTopLeft = 1, kTopCenter = 2, kTopRight = 3, kMiddleLeft = 4, kMiddleCenter = 5, kMiddleRight = 6,
  kBottomLeft = 7, kBottomCenter = 8, kBottomRight = 9
};
// Grid lines of a cell, combined as masks (63: all).
enum GridLineType {
  kInvalidGridLine = 0, kHorzTop = 1, kHorzInside = 2, kHorzBottom = 4, kVertLeft = 8, kVertInside = 16,
  kVertRight = 32, kAllGridLines = 63
};
}  // namespace OdDb

class OdDbTableStyle;
using OdDbTableStylePtr = OdSmartPtr<OdDbTableStyle>;

class OdDbTableStyle : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbTableStyle);

  // The key of the style in its dictionary; empty for a style that is in none.
  OdString getName() const;

  // Getters take one row type (data for an unknown one); setters a mask of row types.
  OdDbObjectId textStyle(OdDb::RowType rowType = OdDb::kDataRow) const;
  void setTextStyle(const OdDbObjectId& styleId, int rowTypes = 7);
  double textHeight(OdDb::RowType rowType = OdDb::kDataRow) const;
  // eInvalidInput for a height that is not positive and finite.
  OdResult setTextHeight(double height, int rowTypes = 7);
  OdCmColor color(OdDb::RowType rowType = OdDb::kDataRow) const;
  void setColor(const OdCmColor& color, int rowTypes = 7);
  // Colour index 257 (none) leaves the cells unfilled.
  OdCmColor backgroundColor(OdDb::RowType rowType = OdDb::kDataRow) const;
  void setBackgroundColor(const OdCmColor& color, int rowTypes = 7);
  bool isBackgroundColorNone(OdDb::RowType rowType = OdDb::kDataRow) const;
  OdDb::CellAlignment alignment(OdDb::RowType rowType = OdDb::kDataRow) const;
  // eInvalidInput outside 1..9.
  OdResult setAlignment(OdDb::CellAlignment alignment, int rowTypes = 7);
  OdDb::Visibility gridVisibility(OdDb::GridLineType gridLineType, OdDb::RowType rowType = OdDb::kDataRow) const;
  void setGridVisibility(OdDb::Visibility visibility, int gridLineTypes = OdDb::kAllGridLines, int rowTypes = 7);
  double horzCellMargin() const;
  // eInvalidInput for a negative or non-finite margin.
  OdResult setHorzCellMargin(double margin);
  double vertCellMargin() const;
  OdResult setVertCellMargin(double margin);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  // The id of style "Standard" in the database's dictionary, made with the defaults (and the
  // dictionary with it) when missing.
  static OdDbObjectId standardStyleId(OdDbDatabase* pDb);

private:
  struct RowFormat {
    OdDbObjectId textStyle;
    double textHeight = 0.18;
    OdCmEntityColor color{OdCmEntityColor::kByBlock};
    OdCmEntityColor background{OdCmEntityColor::kNone};
    OdInt16 alignment = OdDb::kMiddleCenter;
    OdUInt8 hiddenGrid = 0;  // grid line types switched off
  };
  static int slot(OdDb::RowType rowType);
  template <class F>
  void forRows(int rowTypes, F f);

  RowFormat m_rows[3];  // data, title, header
  double m_horzMargin = 0.06;
  double m_vertMargin = 0.06;
};
