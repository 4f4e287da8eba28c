#pragma once
// VhGripAppData: the engine's data on one grip it offers (kind, index, mode, arrow direction),
// handed back to the entity when its grips move; and the makers of the engine's grips. The grip
// manager's drawing and status callbacks join the grips when interactive input has them; until
// then a grip carries its point and its data only. The data lives as long as its grip record.

#include "od/db/OdDbGripDataPtrArray.h"
#include "od/ed/OdDbGripData.h"
#include "od/ge/OdGeVector3d.h"
#include "od/rx/OdRxObject.h"

class VhGripAppData : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(VhGripAppData);

  // Whole-entity grip: index 0xEFFFFFFF with kind 0.
  static constexpr int kWholeEntityIndex = static_cast<int>(0xEFFFFFFFu);
  static constexpr int kWholeEntityKind = 0;
  static constexpr int kEdgeKind = 1;     // edge grips of the background entities, indexes 0 to 3
  static constexpr int kCornerKind = 2;   // corner grips (a skylight turned by its corners)
  static constexpr int kOpeningKind = 3;  // flip grips of doors and windows

  int kind = 0;
  int index = 0;
  int mode = 0;
  OdGeVector3d arrowDirection;
};
using VhGripAppDataPtr = OdSmartPtr<VhGripAppData>;

// The engine's data of a grip record; null when the grip is not the engine's.
const VhGripAppData* gripAppDataOf(const OdDbGripData& grip);

// A grip at the point carrying a new VhGripAppData of that index and kind.
OdDbGripDataPtr makeEntityGrip(const OdGePoint3d& point, int index, int kind);
// A grip at the point carrying a new VhGripAppData of the opening kind with the index, mode and
// arrow direction.
OdDbGripDataPtr makeOpeningGrip(const OdGePoint3d& point, int index, int mode, const OdGeVector3d& arrow);
