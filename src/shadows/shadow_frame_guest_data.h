#pragma once
// ShadowFrameGuestData: a window, door or opaque module in a wall as an observed surface. Its
// outline is the opening on the wall's outer face, moved back by its reveal; the depth by which
// it sits back narrows the azimuths it sees (the side reveals' angle) and shades it from above
// (the head reveal's angle; for windows, per strip). Windows are cut into strips across their
// width over their own outline with its frame. What the strips and reveals need of the window,
// its structure and its host wall is read when the geometry is computed, so the measuring tasks
// only read the record.

#include <list>

#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"
#include "shadows/shadow_data.h"

class VhGuestObj;

class ShadowFrameGuestData : public ShadowData {
public:
  static constexpr std::uint8_t kDoor = 5;
  static constexpr std::uint8_t kWindow = 6;
  static constexpr std::uint8_t kOpaqueModule = 37;
  // A dormer's window: face 5 of the dormer's faces, its sub id.
  static constexpr std::int32_t kDormerWindowFace = 5;

  ShadowFrameGuestData(const OdDbObjectId& guestId, std::uint8_t type, const OdDbObjectId& hostWallId);

  // Variant 0 a window, door or opaque module in a wall; variant 1 a dormer's window.
  void computeGeometry(const OdGeTol& tol) override;
  // Besides the base rules: never the host wall, nor a wall that continues the host wall on a
  // storey starting within the opening's height.
  bool considersObstacle(const ShadowObstacle& obstacle, const OdGePlanarEnt& plane, const OdGeTol& tol) const override;
  // Windows: strips across the width over the window's outline; the others as any surface.
  void sampleStrips(std::vector<ShadowSample>& out, double step, const OdGeTol& tol) const override;

  // The head reveal's angle (degrees) of a window seen from a point of its surface.
  double topRevealAngleAt(const OdGePoint3d& sample) const;
  // The first window-outline edge (i to i + 1, the last closing to 0) passing within a
  // micrometre of the point vertically; -1 when none does.
  int findOutlineEdgeAt(const OdGePoint3d& point) const;
  bool isWindow() const { return entityType == kWindow; }

  OdDbObjectId hostId;
  std::int32_t hostSlopeIndex = 0;
  std::uint8_t inWall = 1;
  std::int32_t variant = 0;
  OdGePoint2d position;
  OdGeVector2d hostDirection;
  double bottomHeight = 0.0;
  double width = 0.0;
  double height = 0.0;
  double thickness = 0.0;
  std::vector<OdGePoint3d> windowOutline;

  // Read from the guest, its structure and its host wall by computeGeometry.
  int placement = -1;           // 0 outer face, 1 centred, 2 inner face
  double wallWidth = 0.0;       // 0 without host wall
  OdGeVector2d frameAxis;       // along the wall, unit
  bool hasTransparent = false;
  int shapeCode = 0;
  int topKind = 0;
  double stripHalfWidth = 0.0;  // windows

private:
  void computeDormerWindowGeometry(const OdGeTol& tol);
};

// The reveal's angle (degrees) at distance d from a reveal of the given depth, by placement: 1
// half the depth, 2 all of it, anything else none; 0 for a distance that is not positive.
double revealAngleAt(int placement, double depth, double distance);

// The record of a window, door or opaque module whose structure qualifies, or of a dormer's
// window; none for other guests (slits, small elements) or a structure that does not take part.
std::list<ShadowFrameGuestData> makeFrameGuestRecords(const OdDbObjectId& guestId);
// The side reveals' angle of a window: where its outline's sides stand from the observation
// point, for the structure's shape.
double windowVerticalProjectionAngle(const ShadowFrameGuestData& record, const VhGuestObj& window,
                                     double levelElevation, const OdGeTol& tol);
