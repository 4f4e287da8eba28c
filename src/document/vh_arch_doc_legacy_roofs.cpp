// The pass over a drawing as it is opened, before its layers and its levels are set up: every
// legacy roof is replaced by a standard roof built from its outline and slope records (the
// skylights it carried move onto the new roof), and, when
// the document's options ask for the AC form (options byte 8, bit 1), the drawing is reduced to
// what they enable: curtain walls become ordinary walls without structure, entities on layers the
// options do not enable are erased with those layers, and so are the legends and their layout
// layers.
#include <algorithm>
#include <string>
#include <vector>

#include "document/vh_arch_doc.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/rx/OdRxClass.h"
#include "roofs/vh_roof_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "structures/vh_arch_settings.h"
#include "win/WinDebugOutput.h"

namespace {

constexpr int kLayoutLayerCount = 7;
constexpr char16_t kLayoutTablesLayer[] = u"VhLayout-Tables";

OdString layerName(const OdDbEntity& entity) {
  OdSmartPtr<OdDbLayerTableRecord> layer = openAsOrNull<OdDbLayerTableRecord>(entity.layerId());
  return layer.isNull() ? OdString() : layer->getName();
}

bool isLegend(const OdDbObject& object) {
  const OdString name = object.isA()->name();
  return name == OdString(u"VhLabelLegendObj") || name == OdString(u"VhTableLegendObj");
}

// The standard roof in the legacy roof's place: its colour, layer, level, name and elevation, its
// slopes built from the same outline and records, the reference point on the first sloped edge.
// False, the legacy roof left as it is, when its outline gives no roof.
bool replaceLegacyRoof(OdDbDatabase* db, OdDbBlockTableRecord& space, VhRoofObj& legacy) {
  OdArray<OdGePoint2d> outline;
  std::vector<RoofSlopeData> records;
  legacy.getOutline(outline, records);
  VhRoofStandardObjPtr roof = VhRoofStandardObj::createObject();
  roof->setDatabaseDefaults(db);
  roof->setColor(legacy.color());
  roof->setLayer(legacy.layerId());
  roof->setLevelId(legacy.levelId());
  roof->setName(legacy.getName());
  std::vector<RoofSlope> slopes(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) slopes[i].assignData(&records[i].record);
  try {
    roof->buildSlopes(outline, slopes, {});
  } catch (const OdError& e) {
    OdString text;
    text.format(u"Legacy roof %s is kept as it is: %s\n", legacy.objectId().getHandle().ascii(), e.description());
    OutputDebugStringW(text.c_str());
    return false;
  }
  roof->setElevationMeasure(legacy.elevation());
  roof->setReferencePoint(getFirstSlopedEdgeMidPoint(outline, slopes));
  if (!space.isWriteEnabled()) space.upgradeOpen();
  const OdDbObjectId roofId = space.appendOdDbEntity(roof);
  // The skylights the old roof carried stand on the new one.
  const OdDbObjectId legacyId = legacy.objectId();
  for (OdDbObjectIteratorPtr it = space.newIterator(); !it->done(); it->step()) {
    VhSkylightObjPtr skylight = openAsOrNull<VhSkylightObj>(it->objectId());
    if (skylight.isNull() || skylight->isErased() || skylight->hostRoof() != legacyId) continue;
    skylight->upgradeOpen();
    skylight->setHostRoof(roofId);
  }
  legacy.upgradeOpen();
  legacy.erase();
  return true;
}

}  // namespace

void VhArchDoc::convertLegacyRoofs() {
  OdDbDatabase* db = database();
  if (!db) return;
  const bool reduce = (options_.layerFlags & VH_OPTIONS_AC_LAYERS) != 0;
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return;
  std::vector<OdDbObjectId> ids;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
  bool converted = false;
  for (const OdDbObjectId& id : ids) {
    OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id);
    if (entity.isNull() || entity->isErased()) continue;
    if (VhRoofObjPtr legacy = VhRoofObj::cast(entity.get()); !legacy.isNull()) {
      converted = replaceLegacyRoof(db, *space, *legacy) || converted;
      continue;
    }
    if (!reduce) continue;
    if (VhWallObjPtr wall = VhWallObj::cast(entity.get()); !wall.isNull() && wall->wallType() == VhWallObj::kCurtainWall) {
      wall->upgradeOpen();
      wall->setWallType(VhWallObj::kOrdinary);
      wall->setStructureNumber(-1);
    }
    if (!isLayerEnabled(layerName(*entity)) || isLegend(*entity)) {
      entity->upgradeOpen();
      entity->erase();
    }
  }
  space.release();
  // The legacy roofs' thickness came from their slope planes.
  if (converted) {
    if (VhArchSettingsPtr settings = openAsOrNull<VhArchSettings>(getArchSettingsId(), OdDb::kForWrite);
        !settings.isNull())
      settings->setRoofSlopeWidthMethod(0);
  }
  if (!reduce) return;
  OdDbLayerTablePtr table = openAsOrNull<OdDbLayerTable>(db->getLayerTableId(), OdDb::kForWrite);
  if (table.isNull()) return;
  std::vector<OdString> layouts;
  for (int i = 0; i < kLayoutLayerCount; ++i) layouts.push_back(OdString(("VhLayout-" + std::to_string(i)).c_str()));
  layouts.push_back(OdString(kLayoutTablesLayer));
  for (const OdDbObjectId& id : table->recordIds()) {
    OdSmartPtr<OdDbLayerTableRecord> layer = openAsOrNull<OdDbLayerTableRecord>(id, OdDb::kForWrite);
    if (layer.isNull()) continue;
    const OdString name = layer->getName();
    if (!isLayerEnabled(name) || std::find(layouts.begin(), layouts.end(), name) != layouts.end()) layer->erase();
  }
}
