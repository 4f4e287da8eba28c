#include "levels/vh_level_obj_reactor.h"

#include "elements/vh_wall_obj.h"
#include "levels/vh_level_obj_manager.h"
#include "rooms/object_segment_loops.h"

bool VhLevelObjReactor::ignoreNotification(const OdDbObject* pObject) const {
  return pObject && pObject->isNotifyEnabled() && !pObject->isWriteEnabled();
}

void VhLevelObjReactor::openedForModify(const OdDbObject* pObject) {
  if (!owner_ || !pObject || ignoreNotification(pObject)) return;
  const VhWallObj* wall = dynamic_cast<const VhWallObj*>(pObject);
  if (!wall) return;
  // The wall as it was: its line for the re-fit of its dependants, its heights and widths for
  // the comparison of the room loops it bounds.
  const OdGeLineSeg2d line = wall->getLocationLine();
  wallSnapshots_[wall->objectId()] = {line.startPoint(), line.endPoint(), wall->locationLineType(), wall->width()};
  owner_->wallHeightCache().try_emplace(wall->objectId(), makeWallHeightData(wall));
}

void VhLevelObjReactor::modified(const OdDbObject* pObject) {
  if (!owner_ || !pObject || ignoreNotification(pObject)) return;
  // The repairs of an edit come with the edit propagation; the record stays for it.
}

void VhLevelObjReactor::erased(const OdDbObject* pObject, bool) {
  if (!owner_ || !pObject) return;
  wallSnapshots_.erase(pObject->objectId());
}
