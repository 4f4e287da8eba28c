#pragma once
// Helpers of the guests and bridges a boundary wall entity hosts.

#include <cstddef>
#include <optional>
#include <tuple>
#include <vector>

#include <TopoDS_Solid.hxx>
#include <gp_Pnt.hxx>

#include "ifc/convert/vh_ifc_opening_measure.h"
#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGePoint2d.h"

// The foot of the perpendicular from the solid's centre of mass (in plan) onto the line; false
// for a line without direction.
bool footOnLine(const TopoDS_Solid& solid, const OdGeLine2d& line, OdGePoint2d& point);

// The openings' measures a wall's segments offer their guests, made ahead in the order they are
// offered; each taken once, by the solids and the axis it was made for.
struct VhIfcGuestMeasures {
  using Key = std::tuple<const void*, std::size_t, double, double, double, double, double, double>;
  static Key keyOf(const std::vector<TopoDS_Solid>& solids, const gp_Pnt& axisStart, const gp_Pnt& axisEnd);
  struct Entry {
    Key key;
    std::optional<IfcOpeningMeasure> measure;  // none: no usable opening on this axis
  };
  std::vector<Entry> entries;
  std::size_t next = 0;
};

// The measure of the opening a segment offers a guest: the solids' section in the vertical plane
// of the axis, none when its middle lies beyond the axis' ends by its box or the plane gives no
// usable face.
std::optional<IfcOpeningMeasure> measureOfferedOpening(const std::vector<TopoDS_Solid>& solids, const gp_Pnt& axisStart,
                                                       const gp_Pnt& axisEnd);
