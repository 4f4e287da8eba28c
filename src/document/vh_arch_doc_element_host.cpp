// What the building document answers its elements (VhElementHost): the current storey, which view
// shows a viewport, the settings objects and the structure catalogue.
#include "document/vh_arch_doc.h"
#include "views/vh_view_base.h"

int VhArchDoc::isViewport3d(const OdDbObjectId& viewportId) const {
  for (const VhViewBase* view : views())
    if (view->viewportId() == viewportId) return view->is3d() ? 1 : 0;
  // A viewport no view of the document shows is drawn as the 3D view draws.
  return 1;
}

OdDbObjectId VhArchDoc::cadSettingsId() const { return settingsId(); }

VhThermStructure* VhArchDoc::findThermStructure(const OdString& key) const {
  return catalogue_.thermal.findByKey(key);
}
