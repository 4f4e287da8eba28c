#pragma once
// The background drawing of an imported storey: its wall footprints, the plan outlines of its
// doors and windows and its roof faces, each kind on its layer and in its colour, written as a
// drawing of its own in the document folder's "VhBackgrounds" and shown under the level's own
// elements through a background reference.

#include <cstdint>
#include <memory>
#include <vector>

#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include "ifc/import/vh_ifc_cache_drawing.h"
#include "ifc/model/vh_ifc_footprint_data.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"

class OdDbBlockTableRecord;

// A door (kind 5) or window (kind 6) in plan: the wall part its opening removes (cut faces), or
// its own section when it stands in the wall without an opening element (section faces).
struct VhIfcOpeningOutline {
  std::int32_t kind = 5;
  std::vector<TopoDS_Face> sectionFaces;
  std::vector<TopoDS_Face> cutFaces;
};
inline constexpr std::int32_t kIfcOutlineDoor = 5;
inline constexpr std::int32_t kIfcOutlineWindow = 6;

// The faces of one roof or roof slab that are not vertical.
using VhIfcRoofFaces = std::vector<TopoDS_Face>;

// The colours of the drawing (red the lowest byte), every one opaque.
inline constexpr std::uint32_t kBackgroundWallColour = 0xFFFFFF;
inline constexpr std::uint32_t kBackgroundRoofColour = 0x0000FF;
inline constexpr std::uint32_t kBackgroundDoorCutColour = 0x0A468C;
inline constexpr std::uint32_t kBackgroundDoorColour = 0x0A64C8;
inline constexpr std::uint32_t kBackgroundWindowCutColour = 0xFF9B4B;
inline constexpr std::uint32_t kBackgroundWindowColour = 0xFFDCA5;

// Clears out, then one record of the faces that are not vertical per roof of the storey; a slab
// among them only when its own predefined type is ROOF. Nothing for a null storey.
void collectRoofFaces(const std::shared_ptr<VhIfcBuildingStoreyData>& storey, std::vector<VhIfcRoofFaces>& out);

// A new drawing with the walls', doors', windows', roofs' and floors' layers (named by the host's
// translations), one closed polyline per wire of every footprint, outline and roof face, written
// to the path. Throws the platform's errors; true after writing.
bool writeBackgroundDrawing(const OdString& path, const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& walls,
                            const std::vector<VhIfcOpeningOutline>& openings, const std::vector<VhIfcRoofFaces>& roofs);
// One closed polyline of the wire's plan projection (points every 0.5 along curves, a point
// repeating the last or the first left out) on the layer, in the style's colour; nothing for a
// null or empty wire.
void addWirePolyline(OdDbBlockTableRecord* modelSpace, const OdDbObjectId& layerId, const TopoDS_Wire& wire,
                     const VhIfcDrawStyle& style);
// One polyline per wire of the face.
void addFacePolylines(OdDbBlockTableRecord* modelSpace, const OdDbObjectId& layerId, const TopoDS_Face& face,
                      const VhIfcDrawStyle& style);
