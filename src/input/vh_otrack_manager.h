#pragma once
// Object tracking and the ortho line of a point input. Tracking acquires the snap points whose
// objects offer directions (a wall's ends and middle: the axes and the wall's own direction) and
// pulls the cursor onto where the lines through two acquired points cross, or onto one line,
// drawing the lines from the acquired points to the cursor. It runs inside the snap passes, so it
// needs object snap as well. The ortho tracker only draws the line from the base point to the
// cursor's ortho end while ortho is on; the drawing aids keep its data.

#include <vector>

#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gi/OdGiDrawableImpl.h"
#include "od/gs/OdGsModel.h"

class OdGiViewportDraw;
class OdGsView;
class VhEditAids;

class VhOTrackManager : public OdGiDrawableImpl<OdGiDrawable> {
public:
  static constexpr std::size_t kMaxAcquired = 7;
  // How close two tracking lines must come to cross.
  static constexpr double kLineTolerance = 0.2;

  struct Acquired {
    OdGePoint3d point;
    std::vector<OdGeVector3d> directions;
  };

  VhOTrackManager() = default;
  ~VhOTrackManager() override;
  VhOTrackManager(const VhOTrackManager&) = delete;
  VhOTrackManager& operator=(const VhOTrackManager&) = delete;
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // Acquires the point (the same point with the same directions again releases it); false when
  // nothing was acquired.
  bool addTrackPoint(const OdGePoint3d& point, const std::vector<OdGeVector3d>& directions);
  // Pulls the point onto the tracking lines near it; true when it moved.
  bool track(OdGsView* view, OdGePoint3d& point);
  bool isNearCursor(OdGsView* view, const OdGePoint3d& cursor, const OdGePoint2d& point) const;
  void reset(VhEditAids* owner);

  OdUInt32 setAttributes(OdGiDrawableTraits*) const override { return 0; }
  bool worldDraw(OdGiWorldDraw*) const override { return false; }
  void viewportDraw(OdGiViewportDraw* vd) const override;

  void setModel(OdGsModel* model);
  OdGsModel* model() const { return model_.get(); }
  void invalidate();

  const std::vector<Acquired>& acquired() const { return acquired_; }
  const std::vector<OdGeLineSeg3d>& lines() const { return lines_; }

private:
  bool isOn() const;

  OdGsModelPtr model_;
  std::vector<Acquired> acquired_;
  std::vector<OdGeLineSeg3d> lines_;
  VhEditAids* owner_ = nullptr;
};

class VhOrthoTracker : public OdGiDrawableImpl<OdGiDrawable> {
public:
  VhOrthoTracker() = default;
  ~VhOrthoTracker() override;
  VhOrthoTracker(const VhOrthoTracker&) = delete;
  VhOrthoTracker& operator=(const VhOrthoTracker&) = delete;
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  OdUInt32 setAttributes(OdGiDrawableTraits*) const override { return kDrawableIsAnEntity; }
  bool worldDraw(OdGiWorldDraw* wd) const override;

  void setModel(OdGsModel* model);
  OdGsModel* model() const { return model_.get(); }
  void invalidate();

  // What the drawing aids keep: the base, the cursor's ortho end, whether there is a base, and
  // whether ortho is on.
  OdGePoint3d basePoint;
  OdGePoint3d orthoEnd;
  bool hasBase = false;
  bool orthoOn = false;

private:
  OdGsModelPtr model_;
};
