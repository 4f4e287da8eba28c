// The storey backgrounds of an import: what a storey shows in plan gathered, drawn into a drawing
// of its own, and attached to the storey's level as its background reference.
#include "ifc/import/vh_ifc_background.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include <BRepTools_WireExplorer.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>
#include <ifcpp/IFC4/include/IfcWindow.h>

#include "elements/plain_entity_export.h"
#include "elements/vh_background_names.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "ifc/import/vh_ifc_loops.h"
#include "engine/vh_cad_engine.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_import_document.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ge/OdGeExtents3d.h"

namespace {

// Step and angle handed to the edge sampler in addWirePolyline. The angle is pi/20, that is 9
// degrees.
constexpr double kSampleStep = 0.5;
constexpr double kSampleAngle = 0.15707963267948966;
// Small enough to drop only points that coincide but for rounding; real short segments stay in the
// outline.
constexpr double kSamePointTolerance = 9.999999999999999e-10;
// Serves three ends here: the tolerance of the solid operations, the lift of the cut above a
// guest's bottom, and the least vertical part of a roof face's unit normal.
constexpr double kFuzzy = 0.001;
// How far each side of the reference's clip frame is moved out.
constexpr double kClipGrowth = 1.0;

// The header's colours carry no alpha of their own, so it is set here. Callers change only the
// colour between kinds.
VhIfcDrawStyle opaque(std::uint32_t colour) {
  VhIfcDrawStyle style;
  style.colour = colour;
  style.alpha = 255;
  style.filled = false;
  return style;
}

// The translation key is joined from the prefix and the setting, for example
// "strVhCadVhWallsLayerName", and looked up by hostText.
OdString layerName(const char* setting) { return hostText((std::string("strVhCad") + setting).c_str()); }

// On false, low and high are left unset, so a caller must test the result before reading them. The
// validity check comes first because Bnd_Box::Get raises on a void box.
bool zRange(const Bnd_Box& box, double& low, double& high) {
  if (!OCCUtilities::isValid(box)) return false;
  double x0, y0, x1, y1;
  box.Get(x0, y0, low, x1, y1, high);
  return true;
}

gp_Pln horizontalPlane(double z) { return gp_Pln(gp_Pnt(0.0, 0.0, z), gp::DZ()); }

// False for a product that is no slab and for a slab without a predefined type, so the caller has
// to tell these two cases apart itself.
bool isRoofSlab(const std::shared_ptr<IfcProduct>& product) {
  auto slab = std::dynamic_pointer_cast<IfcSlab>(product);
  return slab && slab->m_PredefinedType && slab->m_PredefinedType->m_enum == IfcSlabTypeEnum::ENUM_ROOF;
}

// Gathers the faces of all the element's solids into a single record, so a roof of several solids
// stays one entry. An element that yields no face adds no entry.
void addRoofFacesOf(const VhIfcProductData& element, std::vector<VhIfcRoofFaces>& out) {
  VhIfcRoofFaces kept;
  for (const auto& [object, solids] : VhIfcProductData::getProductsSolids(element.ProductShapeData(), true)) {
    for (const TopoDS_Solid& solid : solids)
      for (TopExp_Explorer shells(solid, TopAbs_SHELL); shells.More(); shells.Next())
        for (TopExp_Explorer faces(shells.Current(), TopAbs_FACE); faces.More(); faces.Next()) {
          const TopoDS_Face face = TopoDS::Face(faces.Current());
          gp_Dir normal;
          // The normal has length 1, so 0.001 rejects faces within about 0.06 degrees of vertical,
          // which would shrink to a line in plan. The absolute value keeps faces looking down as
          // well as up, so a roof's underside is kept too.
          if (OCCUtilities::computeFaceNormal(face, normal) && std::abs(normal.Z()) >= kFuzzy) kept.push_back(face);
        }
  }
  if (!kept.empty()) out.push_back(std::move(kept));
}

}  // namespace

void collectRoofFaces(const std::shared_ptr<VhIfcBuildingStoreyData>& storey, std::vector<VhIfcRoofFaces>& out) {
  out.clear();
  if (!storey) return;
  // A roof's records are the roof itself or its slab parts; a slab drawn as a roof must say so
  // itself (a floor slab that became a roof of the thermal model is not drawn as one).
  for (const auto& roof : storey->Roofs()) {
    // The first cast lets products that are not slabs pass untested; only a slab has to prove
    // itself by its type.
    if (std::dynamic_pointer_cast<IfcSlab>(roof->Product()) && !isRoofSlab(roof->Product())) continue;
    addRoofFacesOf(*roof, out);
  }
}

// Fills out from two sources: first the filled openings of the converted walls, worked out per
// wall and possibly in parallel, then the doors and windows that stand in a wall without an
// opening, one after another. The first kind sets cutFaces, the second sectionFaces, and no
// outline has both. Without a geometry converter or a storey the result is empty.
void VhIfcDataReader::collectOpeningOutlines(const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                             const WallList& convertedWalls, std::vector<VhIfcOpeningOutline>& out,
                                             bool parallel) {
  out.clear();
  if (!geometryConverter || !storey) return;
  const double E = storey->Elevation();
  const double H = storey->Height();
  // Each wall with the outlines of its filled openings: a wall's solids and its openings' are
  // read by its own task only.
  std::vector<std::pair<std::shared_ptr<VhIfcWallData>, std::vector<VhIfcOpeningOutline>>> walls;
  for (const auto& wall : convertedWalls)
    if (std::dynamic_pointer_cast<IfcElement>(wall->Product())) walls.emplace_back(wall, std::vector<VhIfcOpeningOutline>{});
  // A task writes only to the vector in its own entry, and neither walls nor out changes size
  // while the tasks run, so no lock is needed.
  forEachIfcElement(walls, parallel, [&](auto& entry) {
    const std::shared_ptr<VhIfcWallData>& wall = entry.first;
    const VhIfcObjectSolidsList wallSolids =
        VhIfcProductData::getProductsSolids(wall->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true);
    if (wallSolids.empty()) return;
    for (const auto& opening : wall->Openings()) {
      auto element = std::dynamic_pointer_cast<IfcOpeningElement>(opening->Product());
      if (!element) continue;
      // The inverse relations are weak pointers and may have expired. An opening without a door or
      // window gives no outline, and one with two fillers gives two.
      for (const auto& weak : element->m_HasFillings_inverse) {
        auto relation = weak.lock();
        if (!relation) continue;
        const auto& filler = relation->m_RelatedBuildingElement;
        const bool window = static_cast<bool>(std::dynamic_pointer_cast<IfcWindow>(filler));
        if (!window && !std::dynamic_pointer_cast<IfcDoor>(filler)) continue;
        const VhIfcObjectSolidsList openingSolids = VhIfcProductData::getProductsSolids(opening->ProductShapeData(), true);
        Bnd_Box box;
        double low, high;
        if (!VhIfcProductData::computeBoundingBoxOf(openingSolids, box) || !zRange(box, low, high)) continue;
        // Any overlap with the storey's height counts, so a tall opening can appear on several
        // storeys. With E = 3 and H = 3, an opening from 1.0 to 2.9 is skipped and one from 5.5 to
        // 6.5 is kept.
        if (!(high > E && low < E + H)) continue;
        std::vector<TopoDS_Solid> common;
        for (const auto& [object, solids] : wallSolids)
          for (const TopoDS_Solid& solid : solids)
            for (const TopoDS_Solid& cutter : openingSolids.front().second) {
              // What a wall solid and the opening's solid share is the wall part the opening takes
              // away. The pieces from all pairs collect in one list, so a wall of several layers
              // is cut as a whole below.
              const TopoDS_Shape part = OCCUtilities::commonShapes(solid, cutter, kFuzzy);
              if (!part.IsNull()) OCCUtilities::retrieveSolidsOfShape(part, common);
            }
        VhIfcOpeningOutline outline;
        outline.kind = window ? kIfcOutlineWindow : kIfcOutlineDoor;
        // The plane lies halfway up the opening's whole box, not the storey: from 0.9 to 2.1 it
        // cuts at 1.5. If nothing is shared, the outline is still added but has no faces and draws
        // nothing.
        if (!common.empty()) outline.cutFaces = OCCUtilities::sectionSolidsByPlane(common, horizontalPlane(0.5 * (low + high)));
        entry.second.push_back(std::move(outline));
      }
    }
  });
  // Joined in the order of the walls, so the result does not depend on which task finished first.
  for (auto& [wall, outlines] : walls)
    for (VhIfcOpeningOutline& outline : outlines) out.push_back(std::move(outline));
  for (const auto& guest : storey->NoOpeningGuests()) {
    const std::int32_t kind = std::dynamic_pointer_cast<IfcWindow>(guest->Product()) ? kIfcOutlineWindow : kIfcOutlineDoor;
    double v, w;
    if (!zRange(guest->BBox(), v, w)) continue;
    const double middle = 0.5 * (v + w);
    // Unlike the openings above, a guest is placed by its middle alone, both limits included. With
    // E = 0 and H = 3, one from 2.5 to 3.7 has its middle at 3.1 and is left out.
    if (middle < E || middle > E + H) continue;
    // Slightly above the bottom of the box, so that the plane does not run along a flat underside.
    const double cut = v + kFuzzy;
    TopoDS_Face face;
    const VhIfcObjectSolidsList solids =
        VhIfcProductData::getProductsSolids(guest->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true);
    if (!solids.empty()) {
      face = OCCUtilities::computePlaneSectionOfSolids(solids.front().second, horizontalPlane(cut), 1e-6, kFuzzy, 0.01);
      // The section is brought to the storey's elevation by a purely vertical move, so its plan
      // shape stays the same. A null face must be kept out, as a null shape cannot be transformed.
      if (!face.IsNull() && cut != E) {
        gp_Trsf move;
        move.SetTranslation(gp_Vec(0.0, 0.0, E - cut));
        face = TopoDS::Face(BRepBuilderAPI_Transform(face, move, true).Shape());
      }
    }
    VhIfcOpeningOutline outline;
    outline.kind = kind;
    // The face may still be null, when the guest has no solids or the section failed;
    // addFacePolylines skips it.
    outline.sectionFaces.push_back(face);
    out.push_back(std::move(outline));
  }
}

void addWirePolyline(OdDbBlockTableRecord* modelSpace, const OdDbObjectId& layerId, const TopoDS_Wire& wire,
                     const VhIfcDrawStyle& style) {
  if (wire.IsNull()) return;
  OdSmartPtr<OdDbPolyline> polyline = OdDbPolyline::createObject();
  OdGePoint2d firstPoint, lastPoint;
  unsigned int count = 0;
  // The wire explorer follows the edges as they connect. A plain TopExp_Explorer gives them in
  // stored order, which could make the outline jump back and forth.
  for (BRepTools_WireExplorer edges(wire); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = edges.Current();
    const std::vector<gp_XYZ> points =
        OCCUtilities::getEdgePoints(edge, edge.Orientation() == TopAbs_REVERSED, false, kSampleStep, kSampleAngle);
    if (points.size() < 2) continue;
    for (const gp_XYZ& p : points) {
      const OdGePoint2d q(p.X(), p.Y());
      // Neighbouring edges share their end points. A square's four edges give 8 points: three
      // repeat the last one, the final one repeats the first, and 4 vertices remain. The closing
      // side comes from setClosed.
      if (count > 0 && (q.distanceTo(lastPoint) <= kSamePointTolerance || q.distanceTo(firstPoint) <= kSamePointTolerance))
        continue;
      // The bulge of 0 makes each segment straight, so curves appear only as chords between the
      // sampled points.
      polyline->addVertexAt(count, q, 0.0, -1.0, -1.0);
      if (count == 0) firstPoint = q;
      lastPoint = q;
      ++count;
    }
  }
  if (count == 0) return;
  // Must come before the colour and layer are set, because it resets both to the database's
  // current values.
  polyline->setDatabaseDefaults(modelSpace->database());
  polyline->setClosed(true);
  polyline->setNormal(OdGeVector3d::kZAxis);
  polyline->setElevation(0.0);
  OdCmColor colour;
  // For example 0x0A468C gives red 140, green 70 and blue 10.
  colour.setRGB(static_cast<OdUInt8>(style.colour & 0xFF), static_cast<OdUInt8>((style.colour >> 8) & 0xFF),
                static_cast<OdUInt8>((style.colour >> 16) & 0xFF));
  polyline->setColor(colour);
  polyline->setLayer(layerId);
  modelSpace->appendOdDbEntity(polyline.get());
}

void addFacePolylines(OdDbBlockTableRecord* modelSpace, const OdDbObjectId& layerId, const TopoDS_Face& face,
                      const VhIfcDrawStyle& style) {
  if (face.IsNull()) return;
  // Holes are wires like the outer boundary, so each becomes a closed polyline of its own.
  for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next())
    addWirePolyline(modelSpace, layerId, TopoDS::Wire(wires.Current()), style);
}

bool writeBackgroundDrawing(const OdString& path, const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& walls,
                            const std::vector<VhIfcOpeningOutline>& openings, const std::vector<VhIfcRoofFaces>& roofs) {
  // A plain drawing, not one of the class the last document creation left pending.
  VhCadEngine& engine = VhCadEngine::instance();
  engine.setPendingDatabaseClass(nullptr);
  OdDbDatabasePtr db = engine.createDatabase(true, OdDb::kMetric);
  if (db.isNull()) throw OdError(eNullObjectPointer);
  // All five layers are made before anything is drawn, whether or not an entity lands on them.
  const OdDbObjectId wallLayer = addLayerRecord(db.get(), layerName("VhWallsLayerName"));
  const OdDbObjectId doorLayer = addLayerRecord(db.get(), layerName("VhDoorsLayerName"));
  const OdDbObjectId windowLayer = addLayerRecord(db.get(), layerName("VhWindowsLayerName"));
  const OdDbObjectId roofLayer = addLayerRecord(db.get(), layerName("VhRoofsLayerName"));
  const OdDbObjectId floorLayer = addLayerRecord(db.get(), layerName("VhFloorsLayerName"));
  if (wallLayer.isNull() || doorLayer.isNull() || windowLayer.isNull() || roofLayer.isNull() || floorLayer.isNull())
    throw OdError(eInvalidInput);
  {
    // The enclosing block closes the model space again before the drawing is written.
    OdDbBlockTableRecordPtr modelSpace = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const VhIfcDrawStyle wallStyle = opaque(kBackgroundWallColour);
    for (const auto& footprint : walls)
      if (footprint && !footprint->face.IsNull()) addFacePolylines(modelSpace.get(), wallLayer, footprint->face, wallStyle);
    for (const VhIfcOpeningOutline& outline : openings) {
      const bool door = outline.kind == kIfcOutlineDoor;
      // Any kind other than the door's is drawn as a window.
      const OdDbObjectId layer = door ? doorLayer : windowLayer;
      const VhIfcDrawStyle cut = opaque(door ? kBackgroundDoorCutColour : kBackgroundWindowCutColour);
      const VhIfcDrawStyle own = opaque(door ? kBackgroundDoorColour : kBackgroundWindowColour);
      for (const TopoDS_Face& face : outline.cutFaces) addFacePolylines(modelSpace.get(), layer, face, cut);
      for (const TopoDS_Face& face : outline.sectionFaces) addFacePolylines(modelSpace.get(), layer, face, own);
    }
    const VhIfcDrawStyle roofStyle = opaque(kBackgroundRoofColour);
    for (const VhIfcRoofFaces& faces : roofs)
      for (const TopoDS_Face& face : faces) addFacePolylines(modelSpace.get(), roofLayer, face, roofStyle);
  }
  db->writeFile(path, OdDb::kDwg, OdDb::kDHL_1032, false);
  // Failures leave as exceptions, so false is never returned.
  return true;
}

// The order of steps matters: the reference is appended first because its id goes into the file
// name, then the drawing is written, loaded as a block, and the reference pointed at it and
// placed. False means that no background was attached; an OdError on the way is caught here and
// does not reach the caller.
bool VhIfcDataReader::attachStoreyBackground(VhIfcImportDocument& document, const OdDbObjectId& levelId,
                                             const OdString& folder,
                                             const std::vector<std::shared_ptr<VhIfcWallFootPrintData>>& walls,
                                             const std::vector<VhIfcOpeningOutline>& openings,
                                             const std::vector<VhIfcRoofFaces>& roofs) {
  namespace fs = std::filesystem;
  OdDbDatabase* db = document.importDatabase();
  if (folder.isEmpty()) return false;
  std::error_code ec;
  std::string base = folder.toUtf8();
  for (char& c : base)
    if (c == '\\') c = '/';
  const fs::path dir = fs::path(base) / fs::path(OdString(kBackgroundFolder).toUtf8());
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    // The folder itself is tested again, not the return value of the creation, which is also false
    // when the folder already exists. The overloads with an error code are used since the catch
    // below takes only OdError.
    if (!fs::is_directory(dir, ec)) return false;
  }

  // Declared outside the try block so that the cleanup can see how far the work got.
  OdDbObjectId refId;
  fs::path file;
  try {
    VhBlockRefObjPtr created = VhBlockRefObj::createObject();
    created->setDatabaseDefaults(db);
    {
      OdDbBlockTableRecordPtr modelSpace = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      refId = modelSpace->appendOdDbEntity(created.get());
    }
    // Closes the new reference, which is opened again for writing by its id further down.
    created.release();
    OdString blockName;
    const OdString relative = makeBackgroundFileName(levelId, refId, blockName);
    if (relative.isEmpty()) throw OdError(eNullObjectId);
    std::string name = relative.toUtf8();
    // Cuts off the folder: "VhBackgrounds\a.dwg" becomes "a.dwg". Without a backslash, npos + 1
    // wraps to 0 and the whole name is kept.
    name = name.substr(name.find('\\') + 1);
    // Set before writing starts, so that a half-written file is removed as well.
    file = dir / fs::path(name);
    writeBackgroundDrawing(OdString::fromUtf8(file.string()), walls, openings, roofs);
    document.registerImportBackground(OdString::fromUtf8(name));
    OdGeExtents3d bounds;
    // The block gets the relative path, not the full one used for writing, so it does not tie the
    // drawing to the present place of its folder.
    const OdDbObjectId blockId = addLoadedXRefBlock(db, relative, blockName, bounds);

    VhBlockRefObjPtr ref = openAsOrNull<VhBlockRefObj>(refId, OdDb::kForWrite);
    if (ref.isNull()) raiseHostError("strVhCadErrNoXRefDefBlock");
    ref->setLevelId(levelId);
    ref->setBlockTableRecord(blockId);
    // Has to precede the grip moves below, which widen the frame set here.
    ref->clipToBoundary();
    // The value is an alpha, so 255 means fully opaque.
    ref->setTransparency(OdCmTransparency(static_cast<OdUInt8>(255)));
    ref->setOwnColors(true);
    double elevation = 0.0;
    VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId, OdDb::kForRead);
    if (!level.isNull()) elevation = level->elevation();
    // The background's polylines all lie at height 0, so this position alone lifts them to the
    // level. If the level cannot be opened, the height stays 0.
    ref->setPosition(OdGePoint3d(0.0, 0.0, elevation));
    // Each side of the clip frame moved out: left, top, right, bottom.
    const OdGeVector3d outwards[4] = {OdGeVector3d(-kClipGrowth, 0, 0), OdGeVector3d(0, kClipGrowth, 0),
                                      OdGeVector3d(kClipGrowth, 0, 0), OdGeVector3d(0, -kClipGrowth, 0)};
    VhGripAppDataPtr grip = VhGripAppData::createObject();
    grip->kind = VhGripAppData::kEdgeKind;
    OdDbVoidPtrArray grips;
    // The array holds a bare pointer, so grip must outlive the loop, and a new index set on it is
    // seen through the array without refilling it.
    grips.append(grip.get());
    for (int side = 0; side < 4; ++side) {
      grip->index = side;
      // One side moves per call. A frame from 0 to 10 by 0 to 8 ends as -1 to 11 by -1 to 9.
      ref->moveGripPointsAt(grips, outwards[side], 0);
    }
    return true;
  } catch (const OdError&) {
    // A background that cannot be shown leaves nothing behind: neither the reference without a
    // block nor its file.
    if (!refId.isNull()) {
      // Erasing can fail too; its error is swallowed so that the file is still removed and false
      // returned.
      try {
        OdDbObjectPtr ref = refId.openObject(OdDb::kForWrite);
        if (!ref.isNull()) ref->erase(true);
      } catch (const OdError&) {
      }
    }
    if (!file.empty()) fs::remove(file, ec);
    return false;
  }
}
