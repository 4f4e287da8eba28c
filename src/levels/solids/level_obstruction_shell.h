#pragma once
// The 3D shell of an obstruction on its storey: a prism over its outline from the storey's base,
// one shell face per face polygon (bottom, top, sides), vertices not shared between faces, with
// the parts hidden by the obstructions it is linked with cut away: sides inside another's prism,
// a top under or level with another's (of two level tops the one with the larger handle gives
// way), the bottom of the one with the larger handle where two overlap. An obstruction bounded by
// the elements above it rises by the storey's full height and has no top until the roofs it meets
// are built over it. The face cuts serve the rooms' envelopes too.

#include <set>
#include <vector>

#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>

#include "geometry/planar/holed_polygon.h"
#include "geometry/planar/shell_data.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePlane.h"
#include "od/ge/OdGePoint3d.h"

class VhLevelObj;
class VhObstructionObj;
class VhLevelObjManager;

// An obstruction's id with a copy of its link set; only the linked obstructions take part.
struct ObstructionLinkRecord {
  OdDbObjectId id;
  std::set<OdDbObjectId> links;
};

// Each face replaced in place by its pieces outside the solid (less the face), the others' order
// kept; a face that vanishes leaves nothing.
void cutFacesBySolid(std::vector<TopoDS_Face>& faces, const TopoDS_Solid& solid);
void subtractFaceFromFaces(std::vector<TopoDS_Face>& faces, const TopoDS_Face& face);
// The polygon less the prisms of the linked obstructions over base z (a bounded one up to above
// the polygon's top); empty for a polygon of no area.
std::vector<HoledPolygon<OdGePoint3d>> cutPolygonByObstructionPrisms(const HoledPolygon<OdGePoint3d>& polygon,
                                                                     double baseZ, const ObstructionLinkRecord& record);
// A top face at top z less the outlines of the linked obstructions that reach it.
std::vector<HoledPolygon<OdGePoint3d>> cutTopFaceByObstructions(const TopoDS_Face& face, double topZ, double baseZ,
                                                                const OdGePlane& plane,
                                                                const ObstructionLinkRecord& record);
// A bottom face less the outlines of the linked obstructions with a smaller handle.
std::vector<HoledPolygon<OdGePoint3d>> cutBottomFaceByObstructions(const TopoDS_Face& face, const OdGePlane& plane,
                                                                   const ObstructionLinkRecord& record);

// The face loops in their order: the bottom, then the top and the side quads of a plain prism or
// one side per outline edge longer than kObstructionMinEdge for an obstruction bounded above; with
// a manager, such a side runs up to the undersides of the document's roof slopes over it, and up
// to the storey's top where none is. The base is the storey's absolute elevation when `absolute`
// is set, else its own elevation. With a link record the faces are cut as above.
std::vector<std::vector<OdGePoint3d>> buildObstructionFaces(const VhLevelObj& level, const VhObstructionObj& obstruction,
                                                            bool absolute,
                                                            const ObstructionLinkRecord* record = nullptr,
                                                            const VhLevelObjManager* manager = nullptr);
// The faces as one shell, every edge visible.
ShellData buildObstructionShell(const VhLevelObj& level, const VhObstructionObj& obstruction, bool absolute,
                                const ObstructionLinkRecord* record = nullptr,
                                const VhLevelObjManager* manager = nullptr);

// The shortest outline edge that gets a side face under the storey's top, in metres.
inline constexpr double kObstructionMinEdge = 0.001;
