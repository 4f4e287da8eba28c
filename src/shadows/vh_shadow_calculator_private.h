#pragma once
// VhShadowCalculatorPrivate: the shadow calculator of one building document. It keeps the
// drawing's settings object and the results store beside the drawing, runs a computation's
// stages in order on the host's thread with the host's progress and cancel, and answers the
// host's reads and writes of stored results. The observation records, the obstacles and the
// stages that fill them join with their own parts; until then those stages announce themselves
// and pass, so that a computation stores its settings and an empty result.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeTol.h"
#include "shadows/shadow_progress_record.h"
#include "shadows/store/shadow_rows.h"
#include "shadows/store/shadow_store.h"
#include "vhcad/vh_building.h"

class VhShadowHost;

class VhShadowCalculatorPrivate {
public:
  // The tangent of one degree: blocking intervals this close count as touching.
  static constexpr double kAngleTolerance = 0.017455064928217585;
  static constexpr std::int32_t kHalfRangeLimit = 90;  // degrees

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
  // settings. False for a refused request (nothing changed), a failed or cancelled stage.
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

private:
  // The rows of this computation's records, in the order walls, frame guests, skylights, roof
  // slopes (none until the records are extracted).
  std::vector<ShadowRecordRows> recordRows() const;
  std::size_t recordCount() const;

  VhShadowHost& document_;
  OdDbObjectId settingsId_;
  OdGeTol tolerance_{0.001, 0.001};
  ShadowProgressRecord progress_{};
  VhShadowStore store_;
};
