// The pass over a drawing as it is opened that reduces it to what the document's options enable
// (options byte 8, bit 1: the AC form): curtain walls become ordinary walls without structure,
// entities on layers the options do not enable are erased with those layers, and so are the
// legends and their layout layers. Legacy roofs are replaced by standard roofs in the same pass
// once the roofs exist.
#include <algorithm>
#include <string>
#include <vector>

#include "document/vh_arch_doc.h"
#include "elements/vh_wall_obj.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/rx/OdRxClass.h"

namespace {

constexpr int kLayoutLayerCount = 7;
constexpr char16_t kLayoutTablesLayer[] = u"VhLayout-Tables";

OdString layerName(const OdDbEntity& entity) {
  OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(entity.layerId().openObject().get());
  return layer.isNull() ? OdString() : layer->getName();
}

bool isLegend(const OdDbObject& object) {
  const OdString name = object.isA()->name();
  return name == OdString(u"VhLabelLegendObj") || name == OdString(u"VhTableLegendObj");
}

}  // namespace

void VhArchDoc::convertLegacyRoofs() {
  OdDbDatabase* db = database();
  if (!db || (options_.layerFlags & VH_OPTIONS_AC_LAYERS) == 0) return;
  std::vector<OdDbObjectId> ids;
  {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject());
    if (space.isNull()) return;
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) ids.push_back(it->objectId());
  }
  for (const OdDbObjectId& id : ids) {
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject().get());
    if (entity.isNull() || entity->isErased()) continue;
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
  OdDbLayerTablePtr table = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite).get());
  if (table.isNull()) return;
  std::vector<OdString> layouts;
  for (int i = 0; i < kLayoutLayerCount; ++i) layouts.push_back(OdString(("VhLayout-" + std::to_string(i)).c_str()));
  layouts.push_back(OdString(kLayoutTablesLayer));
  for (const OdDbObjectId& id : table->recordIds()) {
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::cast(id.openObject(OdDb::kForWrite).get());
    if (layer.isNull()) continue;
    const OdString name = layer->getName();
    if (!isLayerEnabled(name) || std::find(layouts.begin(), layouts.end(), name) != layouts.end()) layer->erase();
  }
}
