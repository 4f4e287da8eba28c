#pragma once
// The size and middle of a window's or door's opening measured on its solids: the section by the
// vertical plane along the wall's axis.

#include <vector>

#include <TopoDS_Solid.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

struct IfcOpeningMeasure {
  double width = 0.0;
  double height = 0.0;
  bool nonRectangular = false;  // the section is no rectangle of width x height
  gp_Pnt centre;                // the middle of the opening in the wall plane
};

// The opening of the solids in the wall whose axis starts at `axisStart` along the unit vector
// `direction`. False, `out` untouched, when the plane does not cut them into a usable face. An
// opening that is no rectangle keeps its area: width = height = sqrt(area) when nearly square
// (within 0.01), else height = area / width.
bool measureOpeningInWall(const gp_Pnt& axisStart, const gp_Dir& direction, const std::vector<TopoDS_Solid>& solids,
                          IfcOpeningMeasure& out);

// True when the middle `measureOpeningInWall` would give for these solids and this axis lies, along
// `direction` from `axisStart`, certainly below `low` or above `high`: decided from the solids'
// box, without the section. False whenever that cannot be told (no box, an axis not level).
bool openingMiddleOutsideAlong(const gp_Pnt& axisStart, const gp_Dir& direction,
                               const std::vector<TopoDS_Solid>& solids, double low, double high);
