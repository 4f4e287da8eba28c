#pragma once
// The 3D cache drawing of an import: the solids of every space as face sets, written beside the
// output drawing ("cache/Vh500_3d.dx"), so that the host shows the imported volumes without
// reading the IFC file again. Spaces that are no rooms are in it, invisible.

#include <memory>
#include <utility>
#include <vector>

#include <TopoDS_Solid.hxx>

#include "elements/vh_solid_obj.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"

class OdDbBlockTableRecord;

inline constexpr char16_t kIfcCacheFolderName[] = u"cache";
inline constexpr char16_t kIfcCacheDrawingName[] = u"Vh500_3d.dx";

// The look of the rooms' face sets: a colour word (red the lowest byte), an alpha, filled.
struct VhIfcDrawStyle : VhSolidStyle {
  VhIfcDrawStyle() : VhSolidStyle{0xFFC878, 125, true} {}
};

using VhIfcSpaceSolids = std::vector<std::pair<std::shared_ptr<VhIfcSpaceData>, std::vector<TopoDS_Solid>>>;

// folder + the separator the folder uses (a slash when it has none) + name.
OdString joinImportPath(const OdString& folder, const OdString& name);

// Writes the drawing into the folder's "cache" subfolder, made when missing. Nothing for an empty
// folder, a folder that cannot be made, or a failure (reported to the debugger output only).
// With `parallel` the solids' face sets are traced on the pool's workers; the drawing is the same.
void prepare3DView(const OdString& folder, const std::vector<std::shared_ptr<VhIfcBuildingStoreyData>>& storeys,
                   bool parallel = false);
VhIfcSpaceSolids collectSpaceSolids(const std::vector<std::shared_ptr<VhIfcBuildingStoreyData>>& storeys);
// A new drawing with the rooms', doors' and windows' layers (named by the host's translations)
// and one face set per space solid; false, nothing written, on any failure.
bool write3DCacheDrawing(const OdString& path, const VhIfcSpaceSolids& spaces, bool parallel = false);
// The polygons of the solid's faces (their outer wires, the inner ones as holes), in the order
// its shells and faces give them.
std::vector<HoledPolygon<OdGePoint3d>> solidFacePolygons(const TopoDS_Solid& solid);
// One face set of a solid's face polygons (as `solidFacePolygons` gives them); nothing when the
// solid gave no face.
void addSolidEntity(OdDbBlockTableRecord* modelSpace, const OdDbObjectId& layerId, const OdString& guid,
                    const std::vector<HoledPolygon<OdGePoint3d>>& polygons, bool visible, const VhIfcDrawStyle& style);
