// The building document's part in its views' overlays: the thermal colour map legend in every
// view, and the storeys' backgrounds drawn afresh on a new device.
#include <memory>

#include "document/vh_arch_doc.h"
#include "engine/open_as.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbEntity.h"
#include "views/vh_thermal_color_map_legend_ctrl.h"
#include "views/vh_view_base.h"

void VhArchDoc::attachViewControls(VhViewBase* view) {
  VhDocBase::attachViewControls(view);
  if (view == nullptr) return;
  view->addNamedOverlay(OdString(VhThermalColorMapLegendCtrl::kOverlayName),
                        std::make_unique<VhThermalColorMapLegendCtrl>(this), OdGsModel::kDirect);
}

void VhArchDoc::markBackgroundsModified() {
  for (const auto& [levelId, manager] : levelManagers_) {
    if (!manager || manager->backgroundRefId().isNull()) continue;
    OdDbEntityPtr reference = openAsOrNull<OdDbEntity>(manager->backgroundRefId(), OdDb::kForNotify);
    if (!reference.isNull()) reference->recordGraphicsModified(true);
  }
}
