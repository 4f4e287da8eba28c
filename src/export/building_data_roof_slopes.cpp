// The building data's list of roof slopes: one kind-39 record per slope of every roof in model
// space, with its orientation, tilt, top area, attribute and the twelve monthly shadow values the
// store keeps for it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "export/building_data_host.h"
#include "export/element_records.h"
#include "export/vh_building_data_exporter.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectIterator.h"
#include "roofs/roof_surfaces.h"
#include "roofs/vh_roof_base_obj.h"
#include "shadows/vh_shadow_calculator_private.h"
#include "vhcad/vh_building_data.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A zeroed kind-39 record of the roof, or null when memory is short (nothing left allocated).
vhEntityData* newRoofSlopeRecord(const OdDbObjectId& roofId) {
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  auto* payload = static_cast<vhRoofSlopeRecord*>(std::calloc(1, sizeof(vhRoofSlopeRecord)));
  if (!record || !payload) {
    std::free(record);
    std::free(payload);
    return nullptr;
  }
  record->kind = VH_KIND_BUILDING_ROOF_SLOPE;
  record->handle = static_cast<std::uint64_t>(roofId.handle());
  record->payload = payload;
  return record;
}

}  // namespace

vhEntityData* VhBuildingDataExporter::extractRoofSlopes(VhBuildingDataHost& host, bool refreshExportCopy) {
  OdDbDatabase* db = host.exportDatabase();
  if (!db) return nullptr;
  // Nothing is read of the settings; a drawing whose settings entry is of another class is
  // refused as the rest of the export refuses it.
  openArchSettings(elementHostOf(db));
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId(), OdDb::kForRead);
  if (space.isNull()) throw OdError(eNotThatKindOfClass);
  VhShadowStore& store = host.exportShadowCalculator().store();
  vhEntityData* head = nullptr;
  vhEntityData** tail = &head;
  try {
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
      const VhRoofBaseObjPtr roof = openRoof(it->objectId());
      if (roof.isNull()) continue;
      // A copy: the shadow store is read while the roof stays open.
      const std::vector<RoofSlope> slopes = roof->slopes();
      const std::uint64_t levelHandle = static_cast<std::uint64_t>(roof->levelId().handle());
      for (std::size_t j = 0; j < slopes.size(); ++j) {
        const RoofSlope& slope = slopes[j];
        if (!slope.hasOutline() || !slope.isRoofFaceKind()) continue;
        vhEntityData* record = newRoofSlopeRecord(roof->objectId());
        if (!record) raiseHostError("strVhCadErrMemoryAllocFailed");
        *tail = record;
        tail = &record->next;
        auto& r = *static_cast<vhRoofSlopeRecord*>(record->payload);
        const int index = static_cast<int>(j);
        r.slopeIndex = index;
        r.slopeKind = slope.record.extraFlag;
        std::copy_n(slope.record.extraText, std::size(r.description) - 1, r.description);
        double angle = 0.0;
        bool sloped = false;
        roof->getSlopeAngle(index, angle, sloped);
        if (!sloped) angle = 0.0;
        double direction = 0.0;
        roof->getSlopeDirection(index, direction);
        if (angle > 0.0) {
          const double degrees = direction * 180.0 / kPi;
          r.octant = octantOfBearing(degrees);
          r.azimuth = degrees - 180.0;
        } else {
          r.octant = 9;
          r.azimuth = 0.0;
        }
        r.tilt = angle;
        r.area = slopeTopArea(*roof, slope);
        int attribute = 0;
        roof->getSlopeAttribute(index, attribute);
        r.attribute = attribute;
        // The export copy is written only while the request refreshes it, inside its transaction.
        store.readShadowDataForRoofSlope(record->handle, levelHandle, index, &r.monthExternalSource,
                                         refreshExportCopy);
      }
    }
  } catch (...) {
    freeEntityDataList(head);
    throw;
  }
  return head;
}
