/*
 * Compares the elevation fields of two levels, not their stacked absolute elevations, to tell
 * whether an element's vertical span reaches the document's current storey.
 */
#include "elements/vh_level_obstacle.h"

#include <algorithm>

#include "elements/vh_element_host.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_selectable_obj.h"
#include "engine/open_as.h"

bool currentLevelElevation(const OdDbDatabase* db, double& elevation) {
  const VhElementHost* host = elementHostOf(db);
  if (!host) return false;
  const OdDbObjectId id = host->currentLevelId();
  if (id.isNull()) return false;
  const OdSmartPtr<VhLevelObj> level = openAsOrNull<VhLevelObj>(id);
  if (level.isNull()) return false;
  elevation = level->elevation();
  return true;
}

bool levelSpanReachesCurrent(const VhSelectableObj& element, double height) {
  double current = 0.0;
  if (!currentLevelElevation(element.database(), current)) return false;
  const OdSmartPtr<VhLevelObj> own = VhLevelObj::cast(element.openLevel());
  if (own.isNull()) return false;
  // The height may be negative, so the ends are sorted: a = 3.0 with height -1.0 spans 2.0 to 3.0.
  const double a = own->elevation(), b = a + height;
  return std::min(a, b) <= current && current <= std::max(a, b);
}
