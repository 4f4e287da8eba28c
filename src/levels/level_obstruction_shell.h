#pragma once
// The 3D shell of an obstruction on its storey: a prism over its outline from the storey's base,
// one shell face per face polygon (bottom, top, sides), vertices not shared between faces. An
// obstruction bounded by the elements above it rises by the storey's full height and has no top
// until the roofs it meets are built over it; obstructions do not yet cut one another.

#include <vector>

#include "geometry/planar/shell_data.h"
#include "od/ge/OdGePoint3d.h"

class VhLevelObj;
class VhObstructionObj;

// The face loops in their order: the bottom, then the top and the side quads of a plain prism or
// one side per outline edge longer than kObstructionMinEdge for an obstruction bounded above.
// The base is the storey's absolute elevation when `absolute` is set, else its own elevation.
std::vector<std::vector<OdGePoint3d>> buildObstructionFaces(const VhLevelObj& level, const VhObstructionObj& obstruction,
                                                            bool absolute);
// The faces as one shell, every edge visible.
ShellData buildObstructionShell(const VhLevelObj& level, const VhObstructionObj& obstruction, bool absolute);

// The shortest outline edge that gets a side face under the storey's top, in metres.
inline constexpr double kObstructionMinEdge = 0.001;
