#pragma once
// Object snap of a point input: the cursor is pulled onto the best characteristic point (end,
// middle, centre, quadrant, perpendicular foot, nearest point...) of what lies within the
// aperture around it, in the entities the plan view drew there and in the waiting command's own
// preview, and the point's marker glyph is drawn. Centres seen under the cursor are remembered
// for the rest of the input, and points that offer tracking directions go to object tracking.
//
// A smaller mode number always wins over a larger one; among equal or smaller numbers the
// strictly nearer point wins; a point already taken stays while it is still within the aperture
// and nearer than before.

#include <cstdint>
#include <vector>

#include "input/vh_otrack_manager.h"
#include "od/base/OdResult.h"
#include "od/db/OdDb.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGePoint3dArray.h"
#include "od/gi/OdGiDrawableImpl.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsSelectionReactor.h"

class OdGiPathNode;
class OdGiViewport;
class OdGiViewportDraw;
class OdGsView;
class VhEditAids;

// A point tracker that offers snap points of its own preview (an outline being drawn); it
// answers eInvalidInput (5) for modes it does not offer.
class VhOSnapObject : public OdRxObject {
public:
  virtual OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                                  const OdGePoint3d& lastPoint, const OdGeMatrix3d& xform,
                                  OdGePoint3dArray& points) const = 0;
};

class VhOSnapManager : public OdGiDrawableImpl<OdGiDrawable>, public OdGsSelectionReactor {
public:
  static constexpr int kMaxHistory = 8;
  // The snap mode while a pass has found nothing yet.
  static constexpr int kSearching = 100;
  // Half the side of the area a marker covers, in pixels.
  static constexpr int kMarkerReach = 10;

  // One centre seen under the cursor: what was drawn there (the drawable's id first, then its
  // containers), the marker it drew with, and the centre.
  struct HistoryEntry {
    std::vector<OdDbObjectId> path;
    OdGsMarker marker = 0;
    OdGePoint3d point;
    bool operator==(const HistoryEntry& other) const { return marker == other.marker && path == other.path; }
  };

  VhOSnapManager() = default;
  ~VhOSnapManager() override;
  VhOSnapManager(const VhOSnapManager&) = delete;
  VhOSnapManager& operator=(const VhOSnapManager&) = delete;

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // Forgets the snap point, the centres and the tracking points; the owner gives the settings.
  void reset(VhEditAids* owner);
  // One snap pass over the point (already through ortho and grid snap): true when the snap point
  // changed or the centres were touched.
  bool snap(OdGsView* view, OdGePoint3d& point, const OdGePoint3d* lastPoint);
  bool checkSnapPoint(int mode, const OdGePoint3d& point);
  // Asks one entity (or snap-aware tracker) for its points of every enabled mode.
  void collectSnapPoints(const OdRxObject* object, const OdGiPathNode* path, OdUInt32 modeMask, OdUInt32 objectMask,
                         OdGsMarker marker, const OdGeMatrix3d& modelToWorld, const OdGeMatrix3d& worldToModel,
                         const OdGeMatrix3d& xform);
  bool addHistoryEntry(const HistoryEntry& entry);
  void invalidateMarker(const OdGePoint3d& point);

  // --- what the view's select reports
  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) override;
  bool selected(const OdGiDrawableDesc&) override { return false; }

  // --- the marker and the centres' crosses
  OdUInt32 setAttributes(OdGiDrawableTraits*) const override { return 0; }
  bool worldDraw(OdGiWorldDraw*) const override { return false; }
  void viewportDraw(OdGiViewportDraw* vd) const override;
  void drawMarker(OdGiViewportDraw* vd, const OdGePoint3d& point, int mode) const;

  void setModel(OdGsModel* model);
  OdGsModel* model() const { return model_.get(); }
  // Tells the model the drawing changed.
  void invalidate();

  int snapMode() const { return snapMode_; }
  const OdGePoint3d& snapPoint() const { return snapPoint_; }
  const std::vector<HistoryEntry>& history() const { return history_; }
  VhOTrackManager& trackManager() { return tracking_; }
  const VhOTrackManager& trackManager() const { return tracking_; }
  VhEditAids* owner() const { return owner_; }

private:
  OdUInt32 modeMask() const;
  OdUInt32 objectMask() const;
  int aperture() const;
  // The mode mask without perpendicular and tangent when the input has no base point.
  OdUInt32 passModeMask() const;
  bool toDevice(const OdGePoint3d& world, OdGePoint2d& device) const;

  VhEditAids* owner_ = nullptr;
  OdGsView* view_ = nullptr;
  OdGePoint3d* pickPoint_ = nullptr;
  const OdGePoint3d* lastPoint_ = nullptr;
  OdGePoint3dArray buffer_;
  double nearest_ = 0.0;
  OdGePoint3d snapPoint_{1e100, 1e100, 1e100};
  int snapMode_ = 0;
  bool redraw_ = false;
  OdGePoint3d candidatePoint_{1e100, 1e100, 1e100};
  std::vector<OdGeVector3d> candidateDirections_;
  std::vector<HistoryEntry> history_;
  OdGsModelPtr model_;
  VhOTrackManager tracking_;
};
