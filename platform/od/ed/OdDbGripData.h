#pragma once
// OdDbGripData: one grip an entity offers: its point, the entity's own data for it (untyped,
// with the runtime class that tells its kind) and the functions the grip manager calls to draw
// it, report its status and handle hot, hover and right-click actions. Shared between the entity
// and the manager (OdDbGripDataPtr). Every member starts null or 0.

#include "od/base/OdResult.h"
#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbGripDataPtrArray.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdDbGripOperations.h"
#include "od/ge/OdGePoint3d.h"

class OdGiViewportDraw;
class OdGiWorldDraw;
class OdRxClass;

// A menu handle and the callback that receives the chosen command id (0 when dismissed).
using OdGripMenuHandle = void*;
using OdGripMenuCallback = void (*)(int commandId);

using GripWorldDrawPtr = bool (*)(OdDbGripData* pThis, OdGiWorldDraw* pWd, const OdDbObjectId& entityId,
                                  OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint, int gripSize);
using GripViewportDrawPtr = void (*)(OdDbGripData* pThis, OdGiViewportDraw* pVd, const OdDbObjectId& entityId,
                                     OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint, int gripSize);
using GripOpStatusPtr = void (*)(OdDbGripData* pThis, const OdDbObjectId& entityId,
                                 OdDbGripOperations::GripStatus status);
// Hot-grip and hover functions: contextFlags of OdDbGripOperations::GripContextFlags.
using GripOperationPtr = OdResult (*)(OdDbGripData* pThis, const OdDbObjectId& entityId, int contextFlags);
using GripRtClkHandler = OdResult (*)(OdDbGripDataPtrArray& hotGrips, OdDbObjectIdArray& entities,
                                      OdString& menuName, OdGripMenuHandle& menu, OdGripMenuCallback& callback);

class OdDbGripData {
public:
  OdDbGripData() = default;

  const OdGePoint3d& gripPoint() const { return m_point; }
  void setGripPoint(const OdGePoint3d& point) { m_point = point; }

  void* appData() const { return m_appData; }
  void setAppData(void* appData) { m_appData = appData; }
  OdRxClass* appDataOdRxClass() const { return m_appDataClass; }
  void setAppDataOdRxClass(OdRxClass* pClass) { m_appDataClass = pClass; }

  // Not owned by the record: whoever sets it releases it.
  OdGePoint3d* alternateBasePoint() const { return m_altBasePoint; }
  void setAlternateBasePoint(OdGePoint3d* point) { m_altBasePoint = point; }

  unsigned bitFlags() const { return m_flags; }
  void setBitFlags(unsigned flags) { m_flags = flags; }
  bool skipWhenShared() const { return m_flags & OdDbGripOperations::kSkipWhenShared; }
  bool drawAtDragImageGripPoint() const { return m_flags & OdDbGripOperations::kDrawAtDragImageGripPoint; }
  bool triggerGrip() const { return m_flags & OdDbGripOperations::kTriggerGrip; }
  bool mapGripHotToRtClk() const { return m_flags & OdDbGripOperations::kMapGripHotToRtClk; }

  GripWorldDrawPtr worldDraw() const { return m_worldDraw; }
  void setWorldDraw(GripWorldDrawPtr f) { m_worldDraw = f; }
  GripViewportDrawPtr viewportDraw() const { return m_viewportDraw; }
  void setViewportDraw(GripViewportDrawPtr f) { m_viewportDraw = f; }
  GripOpStatusPtr gripOpStatFunc() const { return m_status; }
  void setGripOpStatFunc(GripOpStatusPtr f) { m_status = f; }
  GripOperationPtr hotGripFunc() const { return m_hot; }
  void setHotGripFunc(GripOperationPtr f) { m_hot = f; }
  GripOperationPtr hoverFunc() const { return m_hover; }
  void setHoverFunc(GripOperationPtr f) { m_hover = f; }
  GripRtClkHandler rtClk() const { return m_rtClk; }
  void setRtClk(GripRtClkHandler f) { m_rtClk = f; }

private:
  OdGePoint3d m_point;
  void* m_appData = nullptr;
  OdRxClass* m_appDataClass = nullptr;
  OdGePoint3d* m_altBasePoint = nullptr;
  unsigned m_flags = 0;
  GripWorldDrawPtr m_worldDraw = nullptr;
  GripViewportDrawPtr m_viewportDraw = nullptr;
  GripOpStatusPtr m_status = nullptr;
  GripOperationPtr m_hot = nullptr;
  GripOperationPtr m_hover = nullptr;
  GripRtClkHandler m_rtClk = nullptr;
};
