#pragma once
// ShadowRoofSlopeData: a sloped or flat surface under the sky as an observed surface and as an
// obstacle: a slope or sub-slope of a roof, a roof face of a dormer, a face of a saw-tooth roof,
// or a face of a room's ceiling that no roof covers. Seen from below such a surface is an eave or
// an overhang, so in the horizontal projections it shades only what lies under it; in the
// external sources it hides the sky of what does not lie under it.
//
// A roof's records are numbered in the roof's slope index coding (slope k is k, sub-slope j of
// slope k is (k + 1) * 100 + j); a dormer's roof faces 0 and 1; a saw-tooth roof's faces
// 10 * tooth + face; a room's ceiling faces by their part (0 for the whole ceiling). After the
// measuring stages the faces of a curved roof's side, and those of one face kind of a saw-tooth
// roof, are merged into one record by area.

#include <list>
#include <vector>

#include "shadows/shadow_data.h"

class ShadowRoofSlopeData : public ShadowData {
public:
  static constexpr std::uint8_t kEntityType = 13;
  enum Origin : std::int32_t { kRoofSlope = 0, kDormerRoofFace = 1, kSawToothFace = 2, kCeilingFace = 3 };

  ShadowRoofSlopeData(const OdDbObjectId& entityId, std::int32_t subId, std::int32_t origin);
  // The record of the listed records merged: per month and sector the mean of their angles
  // weighted by their top surfaces' areas; no outline, no observation point. The entity type and
  // the observation direction are the first record's. Zero areas give zeros.
  ShadowRoofSlopeData(const OdDbObjectId& entityId, std::int32_t subId,
                      const std::vector<const ShadowRoofSlopeData*>& records);

  void computeGeometry(const OdGeTol& tol) override;
  bool canShadow(const ShadowData& observer, const OdGePlanarEnt& plane, const OdGeTol& tol) const override;
  int intersectWithPlane(const OdGePlanarEnt& plane, OdGeLineSeg3d& segment, const OdGeTol& tol) const override;

  // Whether the measuring stages take this record as an obstacle: every record but a roof's slope
  // that is divided into sub-slopes (its sub-slopes stand for it).
  bool isPhaseObstacle() const { return !(originKind == kRoofSlope && subId < 100 && hasSubSlopes != 0); }

  std::vector<OdGePoint3d> topSurface;
  std::int32_t originKind = kRoofSlope;
  OdDbObjectId hostId;
  std::int32_t hostSlopeIndex = 0;
  std::uint8_t hasSubSlopes = 0;
};

// The slope a roof's sub id stands for: a slope index below 100 is its own, a sub-slope's is its
// parent's.
constexpr std::int32_t topLevelSlopeOf(std::int32_t subId) { return subId < 100 ? subId : subId / 100 - 1; }
// A surface of a roof guest (a dormer's faces, a saw-tooth roof's faces) never shades the host
// roof's slope it stands on, nor the parent slope of that sub-slope.
bool isOwnHostSlope(const OdDbObjectId& hostRoofId, std::int32_t hostSlopeIndex, const ShadowData& observer);

// The records of a roof, dormer, saw-tooth roof or room, by its class; none for anything else.
std::list<ShadowRoofSlopeData> makeRoofSlopeRecords(const OdDbObjectId& elementId);
std::list<ShadowRoofSlopeData> makeRoofRecords(const OdDbObjectId& roofId);
std::list<ShadowRoofSlopeData> makeDormerRoofRecords(const OdDbObjectId& dormerId);
std::list<ShadowRoofSlopeData> makeSawToothRoofRecords(const OdDbObjectId& roofId);
// Throws OdError(eInvalidIndex) for a face name that names no ceiling part of the room, or a
// face without polygons; a part named twice gives no record at all.
std::list<ShadowRoofSlopeData> makeCeilingRecords(const OdDbObjectId& roomId);

// The records of curved and saw-tooth roofs replaced by their merged records, appended at the
// end of the list in the order of the ids. A curved roof's records fall to its side by their
// slope index ranges (sub ids 1 and 2); a saw-tooth roof's by face kind (sub ids 0 to 3), the
// vertical faces taking only the middle tooth's record.
void mergeCurvedRoofSlopes(const OdDbObjectId& roofId, std::list<ShadowRoofSlopeData>& records,
                           std::list<ShadowRoofSlopeData>& out);
void mergeSawToothRoofSlopes(const OdDbObjectId& roofId, std::list<ShadowRoofSlopeData>& records,
                             std::list<ShadowRoofSlopeData>& out);
