#pragma once
// VhDoorObj: a door in a wall, with an opaque door structure. What makes it a door is its plan
// symbol (the leaf standing open and its swing), the two grips that move the hinge to the other
// jamb and the swing to the other face, and its kind; in 3D it is the prism of its opening.

#include "elements/vh_guest_obj.h"
#include "vhcad/vh_entity_records.h"

class VhDoorObj;
using VhDoorObjPtr = OdSmartPtr<VhDoorObj>;

class VhDoorObj : public VhGuestObj {
public:
  ODRX_DECLARE_MEMBERS(VhDoorObj);

  static constexpr int kHingeGripIndex = 1;
  static constexpr int kSwingGripIndex = 2;

  VhDoorObj();

  int structureKind() const override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  int applyGripAction(const OdDbGripData& grip) override;
  OdResult intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                             OdGePoint3d& intersection) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  int openingMask() const override { return 3; }
  void setFromHostRecord(const vhEntityData* record) override;

  // Applies a host door record, its host handle excepted (a null record changes nothing).
  void applyParams(const vhGuestData* params);

protected:
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
};

// A new door (in no block yet) from the host record at the position on the host wall, on the layer.
VhDoorObjPtr createDoor(const vhGuestData* params, const OdGePoint2d& position, const OdDbObjectId& levelId,
                        const OdDbObjectId& hostId, const OdDbObjectId& layerId);

// The door symbol at z: the opening rectangle (filled or as its sides), the leaf standing open at
// the hinge corner on the -V side and the quarter arc of its swing.
void drawDoorSymbol(OdGiGeometry& geometry, const OrientedBox2d& box, double z, bool filled);
