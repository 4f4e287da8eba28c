#pragma once
// VhShadowCalculatorPrivate: the shadow calculator of one building document. It keeps the
// drawing's settings object and the results store beside the drawing, runs a computation's
// stages in order on the host's thread with the host's progress and cancel, and answers the
// host's reads and writes of stored results. A computation extracts the observed surfaces (wall
// faces and the openings in them, skylights, roof slopes, dormer and saw-tooth faces, ceilings
// under the sky) and the obstacles of the drawing, measures on every surface
// the sky its surroundings hide (on the worker threads, one task per surface) and replaces the
// stored results with the new ones.

#include <array>
#include <cstdint>
#include <filesystem>
#include <list>
#include <set>
#include <vector>

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeTol.h"
#include "od/ge/OdGeVector2d.h"
#include "shadows/shadow_frame_guest_data.h"
#include "shadows/shadow_obstacle.h"
#include "shadows/shadow_progress_record.h"
#include "shadows/shadow_roof_slope_data.h"
#include "shadows/shadow_skylight_data.h"
#include "shadows/shadow_wall_data.h"
#include "shadows/store/shadow_rows.h"
#include "shadows/store/shadow_store.h"
#include "vhcad/vh_building.h"

class VhShadowHost;

class VhShadowCalculatorPrivate {
public:
  // The tangent of one degree: blocking intervals this close count as touching.
  static constexpr double kAngleTolerance = 0.017455064928217585;
  static constexpr std::int32_t kHalfRangeLimit = ShadowAzimuthRange::kHalfRangeLimit;  // degrees

  explicit VhShadowCalculatorPrivate(VhShadowHost& document);
  VhShadowCalculatorPrivate(const VhShadowCalculatorPrivate&) = delete;
  VhShadowCalculatorPrivate& operator=(const VhShadowCalculatorPrivate&) = delete;

  // After a drawing was loaded: the settings object found or made, the store opened (or made)
  // beside the drawing. True when the store is open; the drawing works either way.
  bool attachToDatabase();
  // Before the drawing goes: the store closed, the settings let go.
  void detachFromDatabase();
  bool openStore();

  // A request's settings stored (rounded), then the stages run; null computes with the stored
  // settings. False for a refused request (nothing changed), a failed or cancelled stage, and
  // for a request made while a computation of this calculator runs (from its progress callback).
  bool computeShadows(const vhShadowSettings* request);

  // The stages, in the order a computation runs them.
  bool extractEntitiesToAnalize();
  bool computeBlockageAngleByExternalSource();
  bool computeBlockageAngleByHorizontalProjections();
  bool postProcessing();
  bool saveData();

  // Progress: each sets the record and hands it to the host; a cancel the host sets inside the
  // call (or the document closed meanwhile) throws OdEdCancel.
  void startStage(const char* resourceKey, std::int32_t position, std::int32_t maximum, std::int32_t minimum);
  void progressStep();
  const ShadowProgressRecord& progress() const { return progress_; }

  // The host's record of the settings (calloc); null without a settings object.
  vhShadowSettings* getShadowSettings() const;
  // The drawing's settings as the stored results' range.
  ShadowAzimuthRange azimuthRange() const;
  // A new kind-20 record of the element's stored results; null when none are stored.
  vhEntityData* getShadowData(std::uint64_t handle, std::int32_t subId);
  // The host's values of a kind-20 record.
  bool setExtraFlowData(const vhEntityData& record);
  bool endTransaction(bool commit) { return store_.endTransaction(commit); }

  VhShadowStore& store() { return store_; }
  OdDbObjectId settingsId() const { return settingsId_; }
  const OdGeTol& tolerance() const { return tolerance_; }

  // The last computation's records and obstacles, in the order extraction met them.
  const std::list<ShadowWallData>& walls() const { return walls_; }
  const std::list<ShadowFrameGuestData>& frameGuests() const { return frameGuests_; }
  const std::list<ShadowSkylightData>& skylights() const { return skylights_; }
  const std::list<ShadowRoofSlopeData>& roofSlopes() const { return roofSlopes_; }
  const std::set<OdDbObjectId>& curvedRoofIds() const { return curvedRoofIds_; }
  const std::set<OdDbObjectId>& sawToothRoofIds() const { return sawToothRoofIds_; }
  const std::list<ShadowBalconyObstacle>& balconies() const { return balconies_; }
  const std::list<ShadowNeighboringBuildingObstacle>& neighboringBuildings() const { return buildings_; }
  const std::list<ShadowTreeObstacle>& trees() const { return trees_; }

  // One record's blockage angles by azimuth sector, for every month; false only when it cannot
  // run. The stage runs the same in pieces (below).
  bool computeExternalSources(ShadowData& record, const ShadowAzimuthRange& range) const;
  // One record's scan of the external sources: the azimuths it looks along and its angle per
  // month at each. The azimuths do not depend on each other, so the stage cuts a record's scan
  // into pieces that its threads share.
  struct ExternalSourceScan {
    OdGeVector2d direction;
    std::int32_t first = 0, last = -1;  // the azimuths scanned (degrees, relative)
    std::int32_t sectors = 0;
    std::array<std::vector<double>, 12> values;  // per month, per azimuth of the range
  };
  // False when the record scans nothing (no observation direction, or no step): its angles stay
  // as they are.
  bool startExternalSources(const ShadowData& record, const ShadowAzimuthRange& range, ExternalSourceScan& scan) const;
  // The azimuths first + step * k for k in [from, to) of the scan.
  void scanExternalSources(const ShadowData& record, const ShadowAzimuthRange& range, ExternalSourceScan& scan,
                           std::int32_t from, std::int32_t to) const;
  // The number of azimuths the scan looks along.
  static std::int32_t externalSourceAzimuths(const ExternalSourceScan& scan, const ShadowAzimuthRange& range);
  // Each sector takes the mean of the azimuths that bound it: the record's angles.
  static void finishExternalSources(ShadowData& record, ExternalSourceScan& scan);
  // One record's overhang angle for every month (one task of the horizontal-projection stage).
  bool computeHorizontalProjections(ShadowData& record, double wallStrip, double guestStrip) const;

private:
  // The rows of this computation's records, in the order walls, frame guests, skylights, roof
  // slopes.
  std::vector<ShadowRecordRows> recordRows() const;
  std::size_t recordCount() const;
  void clearLists();

  VhShadowHost& document_;
  std::list<ShadowWallData> walls_;
  std::list<ShadowFrameGuestData> frameGuests_;
  std::list<ShadowSkylightData> skylights_;
  std::list<ShadowRoofSlopeData> roofSlopes_;
  // The roofs whose records post-processing merges, in id order.
  std::set<OdDbObjectId> curvedRoofIds_;
  std::set<OdDbObjectId> sawToothRoofIds_;
  std::list<ShadowBalconyObstacle> balconies_;
  std::list<ShadowNeighboringBuildingObstacle> buildings_;
  std::list<ShadowTreeObstacle> trees_;
  OdGeVector2d north_{0.0, 1.0};  // read once per computation, for every task
  OdDbObjectId settingsId_;
  OdGeTol tolerance_{0.001, 0.001};
  ShadowProgressRecord progress_{};
  VhShadowStore store_;
  // Set while a computation runs: the host's progress callback may ask for another one, which
  // would clear the lists the running stages walk.
  bool computing_ = false;
};
