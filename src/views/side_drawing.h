#pragma once
// The 3D side drawing: a drawing written beside the document ("VH5003D.dx") that holds the
// envelope of every room of the building as keyed face sets, for the host: the inner faces of the
// walls round each room with their openings cut out, the openings themselves, the ceilings over
// each room and its floors. The engine never reads it back.

#include <functional>
#include <vector>

#include "elements/vh_solid_obj.h"
#include "geometry/planar/holed_polygon.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeVector3d.h"
#include "rooms/room_envelope_faces.h"

class OdDbBlockTableRecord;
class OdDbDatabase;
class VhGuestObj;
class VhLevelObjManager;
class VhWallObj;
struct RoomNode;

inline constexpr char16_t kSideDrawingFileName[] = u"VH5003D.dx";

// The look of a face set: a colour word (red the lowest byte, then green, then blue), an alpha
// and whether it is filled.
using FaceStyle = VhSolidStyle;

// Rebuilds the side drawing of the building in the folder from the rooms of every storey in the
// list (each storey's level model from managerOf). False, with no file written and an earlier
// one kept, for an empty or missing folder, a drawing that cannot be made or written, or an
// error on the way (reported to the debugger output).
bool prepare3DSideDrawing(const OdString& folder, const std::vector<OdDbObjectId>& levelIds,
                          const std::function<VhLevelObjManager*(const OdDbObjectId&)>& managerOf);

// --- the steps
// A new drawing with the platform's default objects (English measurement); null on error.
OdSmartPtr<OdDbDatabase> newDrawingDatabase();
// The floor faces of the room: one set per floor part with a structure and a region (tagged
// floor part i), or one of its own floor (floor -1), each polygon lifted to its floor elevation.
void collectRoomFloorFaces(const OdDbObjectId& roomId, const RoomNode& node, std::vector<EntityFaceSets>& out);
std::vector<OdGePoint3d> liftLoopTo3d(const std::vector<OdGePoint2d>& loop, double z);
bool addRoomSideEntities(OdDbDatabase* db, const OdDbObjectId& opaqueLayer, const OdDbObjectId& doorsLayer,
                         const OdDbObjectId& windowsLayer, const OdDbObjectId& roomId,
                         const std::vector<WallFaceEntry>& walls, const std::vector<EntityFaceSets>& ceilings,
                         const std::vector<EntityFaceSets>& floors, VhLevelObjManager& manager);
// Whether the opening, set into the wall along its direction, crosses one of the spans (an
// opening of mask bit 2 also by its edges); the crossing with its centre's cross line in point.
bool guestCrossesFaceSpans(const VhWallObj& wall, const std::vector<OdGeLineSeg2d>& spans, const VhGuestObj& opening,
                           OdGePoint2d& point);
// One face set entity (nothing without faces), each face oriented about the normal.
void addFaceSetEntity(OdDbBlockTableRecord* modelSpace, const OdDbObjectId& layerId, const OdString& key,
                      const std::vector<HoledPolygon<OdGePoint3d>>& faces, const OdGeVector3d& normal,
                      const FaceStyle& style);
