#pragma once
// VhThermalBridgeObj: a linear thermal bridge of the building where two walls meet (a corner or
// a junction) or at a point of one wall. It carries the structure of its bridge type, a second
// one for walls with a sloped top, its plan position and its two walls; it draws as a small
// symbol in plan and exports as a solid-hatched outline.

#include "elements/vh_selectable_obj.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3dArray.h"
#include "vhcad/vh_entity_records.h"

class OdGiGeometry;
class VhThermalBridgeObj;
using VhThermalBridgeObjPtr = OdSmartPtr<VhThermalBridgeObj>;

class VhThermalBridgeObj : public VhSelectableObj {
public:
  ODRX_DECLARE_MEMBERS(VhThermalBridgeObj);

  static constexpr OdInt16 kFilingVersion = 1;

  VhThermalBridgeObj();

  // --- element operations
  int selectionPriority() const override { return 2; }
  int structureKind() const override;
  OdResult locationPoint3d(OdGePoint3d& point) const override;
  OdResult outwardNormal(OdGeVector3d& normal) const override;
  void setStructureNumber(int number) override;
  bool writePlainEntities(OdDbDatabase* target, int displayMode) const override;
  bool worldDrawTransient(OdGiWorldDraw* pWd) const override;
  void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const override;
  void writeXml(std::ostream& out) const override;
  int snapFilterBit() const override { return 2; }
  void setFromHostRecord(const vhEntityData* record) override;

  // The number in force: the second one when a wall has the sloped top.
  int structureNumber() const;
  int firstStructureNumber() const;
  int structureNumber2() const;
  void setStructureNumber2(int number);
  OdGePoint2d location() const;
  void setLocation(const OdGePoint2d& location);
  OdDbObjectId firstWallId() const;
  void setFirstWall(const OdDbObjectId& id);
  OdDbObjectId secondWallId() const;
  void setSecondWall(const OdDbObjectId& id);
  // Whether either wall has the sloped top; an id of another class throws.
  bool joinsWallType1() const;
  // Puts the bridge back on its walls after they changed; false when it no longer sits on them.
  bool matchWalls();

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  double levelElevation() const;

  OdInt32 structureNumber_ = 0;
  OdInt32 structureNumber2_ = 0;
  OdDbObjectId firstWallId_;
  OdDbObjectId secondWallId_;
  OdGePoint2d location_;
};

// The bridge's band in 3D, seen from above: P4, K, P3 on the faces the walls turn away from their
// rooms, just off them (K the corner point). False when a wall has no room at the location, the
// faces are parallel or they do not meet.
bool thermalBridgeBandPoints(const OdGePoint2d& location, const OdDbObjectId& firstWallId,
                             const OdDbObjectId& secondWallId, OdGePoint2d (&points)[3]);

// A new bridge (in no block yet) at the location between the two walls (the same wall twice for a
// bridge on one wall), on the layer; the structure numbers from the record when one is given.
VhThermalBridgeObjPtr createThermalBridge(const vhThermalBridgeData* params, const OdGePoint2d& location,
                                          const OdDbObjectId& levelId, const OdDbObjectId& firstWallId,
                                          const OdDbObjectId& secondWallId, const OdDbObjectId& layerId);

// Whether a bridge on the wall counts: its structure (or, for a sloped-top wall, its second one)
// exists and is of a type other than 0, 6 and 9. False for an id that is no wall.
bool wallHasQualifyingStructure(const OdDbObjectId& wallId);

// The symbol outline at z: where the two wall strips cross, a square of the wall's width on one
// wall, a 0.2 square for parallel walls; empty for two null walls.
void thermalBridgeOutline(OdGePoint3dArray& points, const OdGePoint2d& location, const OdDbObjectId& firstWallId,
                          const OdDbObjectId& secondWallId, double z);
// The outline filled, or its sides; with four points also its diagonals.
void drawBridgeSymbol(OdGiGeometry& geometry, const OdGePoint3dArray& points, bool filled);

// Fills a zeroed bridge record from the bridge (nothing for a null pointer or another class).
void fillThermalBridgeDataRecord(vhThermalBridgeData* data, const OdDbObject* object);
