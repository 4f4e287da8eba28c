#include "engine/root/legend_bindings.h"

#include <vector>

#include "document/later_subsystem_bindings.h"
#include "document/vh_arch_doc.h"
#include "elements/label_hooks.h"
#include "elements/vh_selectable_obj.h"
#include "engine/architecture_classes.h"
#include "levels/vh_levels_manager.h"
#include "views/legends/element_labels.h"
#include "views/legends/legend_entities.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_tables.h"

namespace {

bool isLabel(const OdDbObject* object) { return VhLabelLegendObj::cast(object).get() != nullptr; }

bool exportLabel(const OdDbObject* label, OdDbDatabase* target, int) {
  const VhLabelLegendObj* legend = VhLabelLegendObj::cast(label).get();
  return legend ? legend->writePlainEntities(target) : true;
}

void followElement(const OdDbObject* object) {
  const auto* element = dynamic_cast<const VhSelectableObj*>(object);
  if (!element) return;
  // The label may be open already (the legend update holds it while it labels the element).
  VhLabelLegendObjPtr label = VhLabelLegendObj::cast(element->labelId().openObject(OdDb::kForWrite).get());
  if (label.isNull()) return;
  OdGePoint3d arrow;
  if (!label->leaderPoint(arrow, 0.0)) return;
  label->moveArrowOnto(*element, arrow);
}

}  // namespace

void updateDocumentLegends(VhArchDoc& doc, const LegendLayoutData* record, bool currentLevelOnly, bool forceAll) {
  // The label and table steps read the record: without one the update has nothing to do.
  if (!record) return;
  doc.beginModification();
  try {
    doc.setLegendLayout(record);
    std::vector<OdDbObjectId> levels;
    if (currentLevelOnly) {
      if (!doc.currentLevelId().isNull()) levels.push_back(doc.currentLevelId());
    } else {
      const OdDbObjectIdArray& ordered = doc.levelsManager().levels();
      levels.assign(ordered.begin(), ordered.end());
    }
    for (const OdDbObjectId& level : levels) {
      OdDbObjectPtr object = level.openObject();
      if (object.isNull()) continue;
      OdDbDatabase* db = object->database();
      object.release();
      rebuildLegendLayouts(db, record);
      updateLevelLegendLabels(level, *record, forceAll);
      rebuildLevelLegendTables(level, *record);
    }
  } catch (...) {
    doc.commandFinished(nullptr, true);
    throw;
  }
  doc.commandFinished(nullptr, true);
  doc.regenAllViews();
}

void bindLegends() {
  bindArchitectureClass(OdString(u"VhLabelLegendObj"), architectureClassBindingOf<VhLabelLegendObj>());
  bindArchitectureClass(OdString(u"VhTableLegendObj"), architectureClassBindingOf<VhTableLegendObj>());
  bindArchitectureClass(OdString(u"VhLabelLegendSubObj"), architectureClassBindingOf<VhLabelLegendSubObj>());
  VhLabelHooks hooks;
  hooks.isLabel = &isLabel;
  hooks.exportLabel = &exportLabel;
  hooks.followElement = &followElement;
  setLabelHooks(hooks);

  LegendExportsBinding exports = legendExports();  // the side drawing's entry stays
  exports.legendLayoutInit = [](VhArchDoc& d, const void* layout) {
    d.setLegendLayout(static_cast<const LegendLayoutData*>(layout));
    d.regenAllViews();
  };
  exports.legendLayoutUpdate = [](VhArchDoc& d, const void* layout, bool currentLevelOnly, std::int32_t forceAll) {
    updateDocumentLegends(d, static_cast<const LegendLayoutData*>(layout), currentLevelOnly, (forceAll & 0xFF) != 0);
  };
  exports.rebuildLegendLayouts = [](VhArchDoc& d, OdDbDatabase& target) {
    rebuildLegendLayouts(&target, d.legendLayout());
  };
  exports.addLevelLegendTables = [](VhArchDoc& d, const OdDbObjectId& levelId, OdDbDatabase& target) {
    exportLegendTables(levelId, d.legendLayout(), &target);
  };
  bindLegendExports(exports);
}
