#pragma once
// ShadowWallData: the outer face of an external wall as an observed surface, and as an obstacle
// to the openings of other walls. A wall gives one record per qualifying part of its outer face:
// sub id 0 for the part with the wall's structure, 1 for the part with the second structure of a
// sloped-top wall. Its footprint box lets openings recognise walls that continue their own host.

#include <list>

#include "geometry/planar/oriented_box_2d.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "shadows/shadow_data.h"

class OdDbDatabase;

// Structure types whose surfaces take part in the shadow calculation.
bool isShadowedStructureType(int type);
// The structure (number, kind) exists in the drawing's catalogue and its type takes part; a
// negative number never does.
bool structureQualifies(const OdDbDatabase* db, int number, int kind);

class ShadowWallData : public ShadowData {
public:
  static constexpr std::uint8_t kEntityType = 1;

  ShadowWallData(const OdDbObjectId& wallId, std::int32_t subId, std::vector<OdGePoint3d> face);

  void computeGeometry(const OdGeTol& tol) override;
  // The two faces of one wall never look at each other; a dormer's vertical faces look only at
  // what of their own dormer can stand before them.
  bool considersObstacle(const ShadowObstacle& obstacle, const OdGePlanarEnt& plane, const OdGeTol& tol) const override;
  // A dormer's faces never shade the host slope the dormer stands on.
  bool canShadow(const ShadowData& observer, const OdGePlanarEnt& plane, const OdGeTol& tol) const override;

  std::int32_t dormerFace = 0;
  OdDbObjectId hostRoofId;
  std::int32_t hostSlopeIndex = 0;
  OdGeLineSeg2d locationLine;
  OrientedBox2d footprint;
};

// The records of a wall's outer face parts whose structures qualify; none when neither does,
// the wall has no level manager, or its faces are missing.
std::list<ShadowWallData> makeWallSideRecords(const OdDbObjectId& wallId, const OdGeTol& tol);
// The records of a dormer's front and cheeks (sub ids 2, 3 and 4) when its wall structure
// qualifies; none for a dormer without faces.
std::list<ShadowWallData> makeDormerWallRecords(const OdDbObjectId& dormerId);
