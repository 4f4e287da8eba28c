// The conversion of the preprocessed model into the temporary document: the host's zones, then
// storey by storey a level (named, at its elevation, coded with the storey's GlobalId, as high as
// the distance to the next level) and the element steps in their order. The element steps have
// no conversions of their own: the driver makes what it can of each (the walls' location lines)
// and passes the rest over.
#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_import_document.h"
#include "ifc/import/vh_ifc_loops.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"

namespace {

// A new level keeps this height until the next level sets it; the top level keeps it.
constexpr double kLevelHeight = 2.7;

}  // namespace

OdDbObjectId VhIfcDataReader::createStoreyLevel(OdDbDatabase* db, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                                const OdDbObjectId& previousLevel) {
  try {
    vhLevelData record{};
    copyWideTruncated(record.name, VH_NAME_UNITS, storey->Name());
    record.elevation = storey->Elevation();
    record.height = kLevelHeight;
    record.prevLevelHandle = previousLevel.isNull() ? 0 : previousLevel.getHandle().value();
    VhLevelObjPtr level = createLevelFromRecord(db, &record);
    level->setCode(storey->Guid());
    OdDbBlockTableRecordPtr modelSpace = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return modelSpace->appendOdDbEntity(level.get());
  } catch (const OdError&) {
    return OdDbObjectId();
  }
}

void VhIfcDataReader::BuildVhCadModel(VhIfcImportDocument& document, std::int32_t parallel) {
  if (!model) return;
  OdDbDatabase* db = document.importDatabase();
  const OdString phase = hostText("strVhCadIFCDataConversion");
  startPhase(static_cast<std::int32_t>(storeys.size()) + 1);
  reportStep(phase, OdString(), false);

  for (auto& [id, zone] : zones) {
    if (zone->id <= 0) continue;
    vhZoneData record{};
    record.number = zone->id;
    copyWideTruncated(record.name, VH_NAME_UNITS, zone->name);
    zone->objectId = document.addImportZone(record);
  }

  OdDbObjectId previousLevel;
  double previousElevation = 0.0;
  for (const std::shared_ptr<VhIfcBuildingStoreyData>& storey : storeys) {
    document.autoSaveImport();
    reportStep(phase, storey->Name(), true);
    if (!storey->Spaces().empty() || !storey->Roofs().empty()) {
      const OdDbObjectId level = createStoreyLevel(db, storey, previousLevel);
      if (level.isNull()) continue;
      storey->SetObjectId(level);
      if (!previousLevel.isNull()) {
        VhLevelObjPtr previous = previousLevel.safeOpenObject(OdDb::kForWrite);
        previous->setNextLevel(level);
        previous->setHeight(storey->Elevation() - previousElevation);
      }
      previousLevel = level;
      previousElevation = storey->Elevation();
    }

    // Walls: each wall's location line, which its footprints start from. The footprints, and the
    // slab, space, room, boundary-wall and roof steps after them, are not made.
    forEachIfcElement(storey->Walls(), parallel != 0, [](const std::shared_ptr<VhIfcWallData>& wall) {
      wall->SetLocationLine(VhIfcWallData::ComputeWallLocationLine(wall));
    });
  }

  document.autoSaveImport();
  reportStep(phase, OdString(), true);
}
