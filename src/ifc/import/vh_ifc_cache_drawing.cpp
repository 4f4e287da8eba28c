/*
 * Turns the solids of an import's spaces into coloured face sets in a separate drawing below the
 * output folder. prepare3DView drives it: it gathers the solids storey by storey, makes sure the
 * cache folder exists and hands both on to write3DCacheDrawing. There the work runs in two passes,
 * first tracing each solid into holed polygons, which may run in parallel, then creating the
 * entities one after the other. The two passes are tied together only by position, so both must
 * walk spaces and solids in the same order.
 */
#include "ifc/import/vh_ifc_cache_drawing.h"

#include <filesystem>
#include <system_error>

#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "elements/plain_entity_export.h"
#include "elements/vh_solid_obj.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "geometry/solid/occ_utilities.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ge/OdGeTol.h"
#include "od/thread/OdParallelForEach.h"
#include "win/WinDebugOutput.h"

namespace {

std::vector<OdGePoint3d> pointsOf(const TopoDS_Wire& wire) {
  const OdArray<OdGePoint3d> points = OCCUtilities::getPolylineArrayOf(wire, OdGeContext::gTol);
  return std::vector<OdGePoint3d>(points.begin(), points.end());
}

// The setting is appended to a fixed prefix to form the key hostText looks up, e.g.
// "strVhCadVhDoorsLayerName".
OdString layerName(const char* setting) {
  return hostText((std::string("strVhCad") + setting).c_str());
}

}  // namespace

OdString joinImportPath(const OdString& folder, const OdString& name) {
  // A backslash is used only when the folder has backslashes and no slash: "C:\jobs" gives
  // "C:\jobs\cache", while the mixed "C:\jobs/a" gives "C:\jobs/a/cache".
  const bool backslashes = folder.find(u"\\") >= 0 && folder.find(u"/") < 0;
  return folder + OdString(backslashes ? u"\\" : u"/") + name;
}

VhIfcSpaceSolids collectSpaceSolids(const std::vector<std::shared_ptr<VhIfcBuildingStoreyData>>& storeys) {
  VhIfcSpaceSolids out;
  for (const auto& storey : storeys)
    for (const auto& space : storey->Spaces()) {
      VhIfcObjectSolidsList entries =
          VhIfcProductData::getProductsSolids(space->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true);
      // Only the first entry's solids are taken; a space without entries is left out, so it gets
      // no face set at all.
      if (!entries.empty()) out.emplace_back(space, std::move(entries.front().second));
    }
  return out;
}

std::vector<HoledPolygon<OdGePoint3d>> solidFacePolygons(const TopoDS_Solid& solid) {
  std::vector<HoledPolygon<OdGePoint3d>> polygons;
  if (solid.IsNull()) return polygons;
  for (TopExp_Explorer shells(solid, TopAbs_SHELL); shells.More(); shells.Next())
    for (TopExp_Explorer faces(shells.Current(), TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face face = TopoDS::Face(faces.Current());
      const TopoDS_Wire outer = OCCUtilities::outerWireOf(face);
      // A face without an outer wire, or whose outer wire yields no points, is skipped and the
      // solid's other faces are still traced.
      if (outer.IsNull()) continue;
      const std::vector<OdGePoint3d> loop = pointsOf(outer);
      if (loop.empty()) continue;
      HoledPolygon<OdGePoint3d> polygon;
      polygon.setOuterLoop(loop);
      for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next()) {
        const TopoDS_Wire wire = TopoDS::Wire(wires.Current());
        // The explorer also returns the outer wire, which would otherwise be added as a hole in
        // its own face.
        if (!OCCUtilities::IsInnerWire(wire, face)) continue;
        const std::vector<OdGePoint3d> hole = pointsOf(wire);
        if (!hole.empty()) polygon.addHole(hole);
      }
      polygons.push_back(std::move(polygon));
    }
  return polygons;
}

void addSolidEntity(OdDbBlockTableRecord* modelSpace, const OdDbObjectId& layerId, const OdString& guid,
                    const std::vector<HoledPolygon<OdGePoint3d>>& polygons, bool visible, const VhIfcDrawStyle& style) {
  if (polygons.empty()) return;
  OdSmartPtr<VhSolidObj> entity = VhSolidObj::createObject();
  for (const HoledPolygon<OdGePoint3d>& polygon : polygons) entity->addFace(polygon);
  appendStyledSolid(modelSpace, entity.get(), layerId, style, guid, visible);
}

bool write3DCacheDrawing(const OdString& path, const VhIfcSpaceSolids& spaces, bool parallel) {
  try {
    // A plain drawing, not one of the class the last document creation left pending.
    VhCadEngine& engine = VhCadEngine::instance();
    engine.setPendingDatabaseClass(nullptr);
    OdDbDatabasePtr db = engine.createDatabase(true, OdDb::kMetric);
    if (db.isNull()) return false;
    const OdDbObjectId rooms = addLayerRecord(db.get(), layerName("VhConditionedRoomsLayerName"));
    const OdDbObjectId doors = addLayerRecord(db.get(), layerName("VhDoorsLayerName"));
    const OdDbObjectId windows = addLayerRecord(db.get(), layerName("VhWindowsLayerName"));
    if (rooms.isNull() || doors.isNull() || windows.isNull()) return false;
    // The face sets' polygons before the entities, every solid on its own (on the pool's workers with the
    // flag): each reads only its own space's solid. The entities are then made in the spaces'
    // order, as one after the other gave them.
    std::vector<std::pair<const TopoDS_Solid*, std::vector<HoledPolygon<OdGePoint3d>>>> faceSets;
    // The pointers refer to solids inside `spaces`, which must stay unchanged until tracing ends.
    // The list is complete before the loop starts, so no element moves while workers fill it.
    for (const auto& entry : spaces)
      for (const TopoDS_Solid& solid : entry.second) faceSets.emplace_back(&solid, std::vector<HoledPolygon<OdGePoint3d>>());
    // Each call writes only its own element's polygons, so the parallel loop needs no lock.
    auto polygonsOf = [](auto& faceSet) { faceSet.second = solidFacePolygons(*faceSet.first); };
    if (parallel) {
      odParallelForEach(faceSets.begin(), faceSets.end(), polygonsOf);
    } else {
      for (auto& faceSet : faceSets) polygonsOf(faceSet);
    }
    {
      // The inner block releases the model space, opened for write, before the file is written.
      OdDbBlockTableRecordPtr modelSpace = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      OutputDebugStringW(u"**** Inizio disegno solidi spazi:\n");
      const VhIfcDrawStyle style;
      // Runs on across spaces, matching the order `faceSets` was filled in: with 2 and 3 solids,
      // the spaces take 0-1 and 2-4. It advances even for a solid without polygons, which adds no
      // entity.
      std::size_t next = 0;
      for (const auto& [space, solids] : spaces) {
        const std::shared_ptr<clsVhSpaceData> record = space->VhSpaceData();
        // A space without a record is hidden just like one of type 0.
        const bool visible = record && record->type != 0;
        for (std::size_t k = 0; k < solids.size(); ++k, ++next)
          addSolidEntity(modelSpace.get(), rooms, space->Guid(), faceSets[next].second, visible, style);
      }
      OutputDebugStringW(u"**** Inizio disegno solidi porte:\n");
      OutputDebugStringW(u"**** Inizio disegno solidi finestre:\n");
    }
    db->writeFile(path, OdDb::kDwg, OdDb::kDHL_1032, false);
    return true;
  } catch (const OdError& e) {
    OdString text;
    text.format(u"\n\nError: %s", e.description());
    OutputDebugStringW(text.c_str());
  } catch (...) {
    OutputDebugStringW(u"\n\nUnexpected error.");
  }
  return false;
}

void prepare3DView(const OdString& folder, const std::vector<std::shared_ptr<VhIfcBuildingStoreyData>>& storeys,
                   bool parallel) {
  // Without a folder the drawing would land in the root of the file system: none is written.
  if (folder.isEmpty()) return;
  const VhIfcSpaceSolids spaces = collectSpaceSolids(storeys);
  const OdString cache = joinImportPath(folder, OdString(kIfcCacheFolderName));
  std::error_code ec;
  const std::filesystem::path dir(cache.toUtf8());
  if (!std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    // The folder is tested again instead of trusting the create call's result, so one made
    // meanwhile by another process also counts.
    if (!std::filesystem::is_directory(dir, ec)) return;
  }
  write3DCacheDrawing(joinImportPath(cache, OdString(kIfcCacheDrawingName)), spaces, parallel);
}
