#pragma once
// VhSmallElemObj: a point-like element in a wall with a small-element structure (a bracket, an
// anchor); drawn as a circle across the wall with two chords, it counts for no net area.

#include "elements/vh_guest_obj.h"
#include "vhcad/vh_entity_records.h"

class VhSmallElemObj;
using VhSmallElemObjPtr = OdSmartPtr<VhSmallElemObj>;

class VhSmallElemObj : public VhGuestObj {
public:
  ODRX_DECLARE_MEMBERS(VhSmallElemObj);

  VhSmallElemObj();

  int structureKind() const override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  double netArea() const override { return 0.0; }
  void setFromHostRecord(const vhEntityData* record) override;

  // Applies a host small-element record, its host handle excepted (a null record changes nothing).
  void applyParams(const vhGuestData* params);
};

// A new small element (in no block yet) from the host record at the position on the host wall, on
// the layer.
VhSmallElemObjPtr createSmallElem(const vhGuestData* params, const OdGePoint2d& position,
                                  const OdDbObjectId& levelId, const OdDbObjectId& hostId,
                                  const OdDbObjectId& layerId);

// The symbol's circle (its radius 1 cm short of half the wall, never below 0) and its two chords.
struct SmallElemSymbol {
  OdGePoint3d centre;
  double radius = 0.0;
  OdGePoint3d chords[2][2];
};
SmallElemSymbol smallElemSymbol(const OrientedBox2d& box, double z);
void drawSmallElemSymbol(OdGiGeometry& geometry, const OrientedBox2d& box, double z);
