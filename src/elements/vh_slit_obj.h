#pragma once
// VhSlitObj: a narrow vertical gap in a wall with a slit structure. Its net area is its height
// (the building data counts it by length); in plan it is its rectangle hatched across the wall.

#include "elements/vh_guest_obj.h"
#include "od/base/OdArray.h"
#include "vhcad/vh_entity_records.h"

class OdDbHatch;
class VhSlitObj;
using VhSlitObjPtr = OdSmartPtr<VhSlitObj>;

class VhSlitObj : public VhGuestObj {
public:
  ODRX_DECLARE_MEMBERS(VhSlitObj);

  static constexpr OdInt16 kSlitFilingVersion = 1;

  VhSlitObj();

  int structureKind() const override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  double netArea() const override;
  void setFromHostRecord(const vhEntityData* record) override;

  // Applies a host slit record, its host handle excepted (a null record changes nothing).
  void applyParams(const vhGuestData* params);
  // Set: the building data counts the slit over the whole length it finds at its position.
  OdUInt8 fullHeightFlag() const;
  void setFullHeightFlag(OdUInt8 flag);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdUInt8 fullHeightFlag_ = 0;
};

// A new slit (in no block yet) from the host record at the position on the host wall, on the layer.
VhSlitObjPtr createSlit(const vhGuestData* params, const OdGePoint2d& position, const OdDbObjectId& levelId,
                        const OdDbObjectId& hostId, const OdDbObjectId& layerId);

// The slit's hatch over the loop at the elevation, its lines turned by the angle, with the
// entity's properties; null for a null entity, fewer than three points or a pattern that cannot be
// laid over the loop.
OdSmartPtr<OdDbHatch> makeSlitHatch(const OdDbEntity* entity, const OdArray<OdGePoint2d>& loop, double angle,
                                    double elevation);

// The slit symbol at z: its rectangle (filled or as its sides) and its hatch.
void drawSlitSymbol(const OdDbEntity* entity, OdGiGeometry& geometry, const OrientedBox2d& box, double z,
                    bool filled);
