// External columns standing free of the building: where a column rises outside, touching no wall
// (or one wall while it stands on a wall below), it shades the building like a neighbouring one.
// Each run of storeys at which it stands free becomes one neighbouring building on the run's
// first level.
#include <algorithm>

#include <gp_Pln.hxx>

#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"

namespace {

// The building stands all year.
constexpr std::uint16_t kEveryMonth = 4095;

std::vector<TopoDS_Face> sectionAt(const std::vector<TopoDS_Solid>& solids, double z) {
  if (solids.empty()) return {};
  return OCCUtilities::sectionSolidsByPlane(solids, gp_Pln(gp_Pnt(0.0, 0.0, z), gp::DZ()));
}

}  // namespace

bool VhIfcDataReader::isFreeStandingColumnAtStorey(const std::shared_ptr<VhIfcColumnData>& column,
                                                   const std::shared_ptr<VhIfcBuildingStoreyData>& storey) {
  if (!column || !storey) return false;
  const double E = storey->Elevation();
  if (sectionAt(solidsOf(*column, VhIfcProductData::kChildrenNever), E).empty()) return false;
  if (!column->IsExternal(E)) return false;
  const auto& walls = column->Walls(E);
  return walls.empty() || (walls.size() == 1 && column->Supported(E));
}

void VhIfcDataReader::createFreeStandingColumnBuildings(OdDbDatabase* database, const ColumnList& columns) {
  if (!database) return;
  for (const auto& column : columns) {
    if (!column) continue;
    // The run: whether one is open, where it starts, how high it has grown, its level.
    bool open = false;
    double start = 0.0, height = 0.0;
    OdDbObjectId level;
    auto finish = [&]() {
      if (height > 0.0) {
        const std::vector<TopoDS_Face> sections = sectionAt(solidsOf(*column, VhIfcProductData::kChildrenNever), start);
        if (!sections.empty()) {
          const OdArray<OdGePoint2d> points = OCCUtilities::getPolyline2dArrayOf(sections.front(), OdGeContext::gTol);
          const std::vector<OdGePoint2d> outline(points.begin(), points.end());
          const OdDbObjectId layer = switchedOnLayer(OdString(u"VhShadowNeighboringBuildingLayerName"), database);
          vhShadowNeighboringBuildingData data{};
          data.height = height;
          data.monthsPresenceProfile = kEveryMonth;
          VhShadowNeighboringBuildingObjPtr building = createShadowNeighboringBuilding(&data, outline, level, layer);
          // Named by the column: the merge copies an element named "-" as the user's own.
          building->setName(column->Guid());
          OdDbBlockTableRecordPtr modelSpace = database->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
          modelSpace->appendOdDbEntity(building.get());
        }
      }
      open = false;
      height = 0.0;
    };
    for (const auto& storey : storeys) {
      if (!isFreeStandingColumnAtStorey(column, storey)) {
        finish();
        continue;
      }
      const double X = storey->Elevation();
      const double part = column->Height() - (X - column->Elevation());
      height += std::min(part, storey->Height());
      if (!open) {
        open = true;
        start = X;
        level = storey->objectId();
      }
    }
    finish();
  }
}
