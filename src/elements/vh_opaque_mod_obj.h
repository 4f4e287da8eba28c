#pragma once
// VhOpaqueModObj: a panel of another wall build-up inside its host wall, with an opaque wall
// structure. In plan a plain rectangle through the wall, in 3D the prism of its opening; the level
// model treats it as an opening like a door.

#include "elements/vh_guest_obj.h"
#include "vhcad/vh_entity_records.h"

class VhOpaqueModObj;
using VhOpaqueModObjPtr = OdSmartPtr<VhOpaqueModObj>;

class VhOpaqueModObj : public VhGuestObj {
public:
  ODRX_DECLARE_MEMBERS(VhOpaqueModObj);

  VhOpaqueModObj();

  int structureKind() const override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  OdResult intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                             OdGePoint3d& intersection) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  int openingMask() const override { return 3; }
  void setFromHostRecord(const vhEntityData* record) override;

  // Applies a host module record, its host handle excepted (a null record changes nothing).
  void applyParams(const vhGuestData* params);
};

// A new opaque module (in no block yet) from the host record at the position on the host wall, on
// the layer.
VhOpaqueModObjPtr createOpaqueMod(const vhGuestData* params, const OdGePoint2d& position,
                                  const OdDbObjectId& levelId, const OdDbObjectId& hostId,
                                  const OdDbObjectId& layerId);

// The module's symbol at z: its rectangle, filled or as its sides.
void drawOpaqueModSymbol(OdGiGeometry& geometry, const OrientedBox2d& box, double z, bool filled);
