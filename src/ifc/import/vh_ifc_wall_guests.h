#pragma once
// Helpers of the guests and bridges a boundary wall entity hosts.

#include <TopoDS_Solid.hxx>

#include "od/ge/OdGeLine2d.h"
#include "od/ge/OdGePoint2d.h"

// The foot of the perpendicular from the solid's centre of mass (in plan) onto the line; false
// for a line without direction.
bool footOnLine(const TopoDS_Solid& solid, const OdGeLine2d& line, OdGePoint2d& point);
