// The menu of a multi-mode grip: its handler builds the menu, the manager shows it at the click
// and hands the chosen command back to the handler.
#include <algorithm>

#include "input/vh_grip_manager.h"
#include "win/WinMenu.h"
#include "win/WinWindow.h"

bool VhGripManager::runGripMenu(const VhGripDataArray& hotGrips, std::int32_t x, std::int32_t y) {
  const VhGripData* chosen = nullptr;
  for (const VhGripDataPtr& grip : hotGrips) {
    const OdDbGripDataPtr record = grip->data();
    if (record != nullptr && record->rtClk() != nullptr && record->mapGripHotToRtClk() && !grip->shared) {
      chosen = grip.get();
      break;
    }
  }
  if (chosen == nullptr) return false;
  OdDbGripDataPtrArray records;
  OdDbObjectIdArray entities;
  for (const VhGripDataPtr& grip : hotGrips) {
    if (grip->data() != nullptr) records.push_back(grip->data());
    const OdDbObjectId id = grip->entityId();
    if (std::find(entities.begin(), entities.end(), id) == entities.end()) entities.push_back(id);
  }
  // Kept: the handler may let the chosen grip's entity rebuild its grips meanwhile.
  const OdDbObjectId chosenEntity = chosen->entityId();
  const OdDbGripDataPtr chosenRecord = chosen->data();
  OdString menuName;
  OdGripMenuHandle menu = nullptr;
  OdGripMenuCallback callback = nullptr;
  if (chosenRecord->rtClk()(records, entities, menuName, menu, callback) != eOk || menu == nullptr ||
      callback == nullptr)
    return false;
  HWND owner = GetActiveWindow();
  POINT at{x, y};
  ClientToScreen(owner, &at);
  const UINT flags = TPM_NOANIMATION | TPM_RETURNCMD | TPM_NONOTIFY;
  const int command =
      static_cast<int>(TrackPopupMenu(static_cast<HMENU>(menu), flags, at.x, at.y, 0, owner, nullptr));
  callback(command);
  DestroyMenu(static_cast<HMENU>(menu));
  for (const VhGripDataPtr& grip : hotGrips) {
    grip->status = OdDbGripOperations::kWarmGrip;
    invalidate(grip.get());
  }
  if (isAttached()) {
    rebuildEntityGrips(chosenEntity);
    resolveSharedGrips();
  }
  return true;
}
