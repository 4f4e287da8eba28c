// The thermal bridge in the 3D view: a vertical band on the wall faces that look away from the
// rooms, as tall as the first wall's outer face at the bridge (the storey's height without one).
#include <algorithm>
#include <cmath>

#include "elements/element_drawing.h"
#include "elements/structure_queries.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_network.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "geometry/planar/oriented_box_2d.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbDatabase.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"

namespace {

// How far the band reaches along each face from the corner, and how far it stands off the faces.
constexpr double kBandReach = 0.05;
constexpr double kBandOffset = 0.004;
constexpr double kParallelCross = 1e-12;

// Where the lines a + t·da and b + s·db meet; false for parallel lines. Computed from a, so that
// large drawing coordinates keep their precision.
bool linesMeet(const OdGePoint2d& a, const OdGeVector2d& da, const OdGePoint2d& b, const OdGeVector2d& db,
               OdGePoint2d& at) {
  const double denominator = da.crossProduct(db);
  if (std::fabs(denominator) <= kParallelCross * da.length() * db.length()) return false;
  at = a + da * ((b - a).crossProduct(db) / denominator);
  return true;
}

bool onSegment(const OdGeLineSeg2d& s, const OdGePoint2d& p) {
  const OdGeVector2d v = s.endPoint() - s.startPoint();
  const double length2 = v.lengthSqrd();
  if (length2 == 0.0) return p.isEqualTo(s.startPoint());
  const double t = (p - s.startPoint()).dotProduct(v) / length2;
  const double slack = OdGeContext::gTol.equalPoint() / std::sqrt(length2);
  return t >= -slack && t <= 1.0 + slack && (s.startPoint() + v * std::clamp(t, 0.0, 1.0)).distanceTo(p) <= OdGeContext::gTol.equalPoint();
}

// The wall's face that looks along the normal.
OdGeLineSeg2d faceFacing(const VhWallObj& wall, const OdGeVector2d& normal) {
  const OrientedBox2d box = wall.box();
  return box.side(box.sideFacing(normal));
}

// From K a step along the face, in its direction nearer to the normal, kept on the face.
OdGePoint2d stepAlongFace(const OdGeLineSeg2d& face, const OdGePoint2d& k, const OdGeVector2d& normal) {
  OdGeVector2d d = (face.endPoint() - face.startPoint()).normal();
  if (d.dotProduct(normal) < 0.0) d = -d;
  const OdGePoint2d ahead = k + d * kBandReach;
  return onSegment(face, ahead) ? ahead : k - d * kBandReach;
}

}  // namespace

bool thermalBridgeBandPoints(const OdGePoint2d& location, const OdDbObjectId& firstWallId,
                             const OdDbObjectId& secondWallId, OdGePoint2d (&points)[3]) {
  const VhWallObjPtr first = openAsOrNull<VhWallObj>(firstWallId);
  if (first.isNull()) return false;
  OdGeVector2d na;
  if (first->normalAt(location, na) == 0) return false;
  const OdGeLineSeg2d faceA = faceFacing(*first, na);
  if (secondWallId.isNull() || secondWallId == firstWallId) {
    OdGePoint2d k;
    const OdGeVector2d d = (faceA.endPoint() - faceA.startPoint()).normal();
    if (d.isZeroLength() || !linesMeet(location, na, faceA.startPoint(), d, k)) return false;
    const OdGeVector2d off = na * kBandOffset;
    points[0] = k - d * kBandReach + off;
    points[1] = k + off;
    points[2] = k + d * kBandReach + off;
    return true;
  }
  const VhWallObjPtr second = openAsOrNull<VhWallObj>(secondWallId);
  if (second.isNull()) return false;
  OdGeVector2d nb;
  if (second->normalAt(location, nb) == 0) return false;
  const OdGeLineSeg2d faceB = faceFacing(*second, nb);
  OdGePoint2d k;
  if (!linesMeet(faceA.startPoint(), faceA.endPoint() - faceA.startPoint(), faceB.startPoint(),
                 faceB.endPoint() - faceB.startPoint(), k))
    return false;
  points[0] = stepAlongFace(faceA, k, nb) + na * kBandOffset;  // P4 on the first wall's face
  points[1] = k + (na + nb) * kBandOffset;
  points[2] = stepAlongFace(faceB, k, na) + nb * kBandOffset;  // P3 on the second wall's face
  return true;
}

void VhThermalBridgeObj::drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {
  const OdDbObjectId viewportId(pVd->viewportObjectId());
  // Only the display modes of the bridges show them in 3D.
  if (getEntityDocument(this)) {
    const int mode = viewModeFor(database(), viewportId);
    if (mode < kVhModeBridgesFirst || mode > kVhModeBridgesLast) return;
  }
  VhWallNetwork* network = wallNetworkOf(database(), levelId());
  const OdSmartPtr<VhLevelObj> level = VhLevelObj::cast(openLevel());
  if (!network || level.isNull()) return;
  OdGePoint2d plan[3];
  if (!thermalBridgeBandPoints(location_, firstWallId_, secondWallId_, plan)) return;
  double height = 0.0;
  for (const std::vector<OdGePoint3d>& outline : network->getWallSideFaces(firstWallId_, OdGeContext::gTol))
    if (const double h = faceHeightAtPoint(outline, location_); h > 0.0) height += h;
  if (height == 0.0) height = level->storeyHeight();

  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  traits.setFillType(kOdGiFillAlways);
  if (database()) traits.setLineType(database()->getLinetypeContinuousId());
  const bool opaque = entityLevelOpaque(this) != 0;
  traits.setTransparency(OdCmTransparency(opaque ? kVhOpaqueAlpha : entityLevelAlpha(this)));
  traits.setTrueColor(opaque ? trueColourOf(structureColorForView(database(), structureNumber_, structureKind(),
                                                                   viewportId, colourWordOf(effectiveColor())))
                             : OdCmEntityColor(kVhPaleGrey, kVhPaleGrey, kVhPaleGrey));
  const double l = level->getAbsoluteElevation();
  const OdGePoint3d band[6] = {{plan[0].x, plan[0].y, l},          {plan[1].x, plan[1].y, l},
                               {plan[2].x, plan[2].y, l},          {plan[2].x, plan[2].y, l + height},
                               {plan[1].x, plan[1].y, l + height}, {plan[0].x, plan[0].y, l + height}};
  pVd->rawGeometry().polygon(6, band);
}
