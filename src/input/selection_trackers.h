#pragma once
// The trackers of generic point input and object selection: a rubber line from a base point, the
// selection rectangle (plain, or a blended coloured area where the device can blend), the fence
// polyline and the selection polygon, each its own drawable; and a tracker that turns the cursor
// point into a live distance for distance input. They are counted: the input that made one holds
// it while it waits.

#include <atomic>
#include <utility>

#include "od/base/OdCmEntityColor.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ed/OdEdRealTracker.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGePoint3dArray.h"
#include "od/gi/OdGiDrawableImpl.h"
#include "od/gs/OdGsModel.h"

class OdDbDatabase;
class OdGiViewportDraw;
class OdGsView;

// A counted tracker made with its one reference taken: makeTracker<RubberBand>(base, db).
template <class T, class... Args>
OdSmartPtr<T> makeTracker(Args&&... args) {
  return OdSmartPtr<T>(new T(std::forward<Args>(args)...), kOdRxObjAttach);
}

class GraphTrackerBase : public OdEdPointDefTracker, public OdGiDrawableImpl<OdGiDrawable> {
public:
  explicit GraphTrackerBase(OdDbDatabase* db) : db_(db) {}
  ~GraphTrackerBase() override;

  void addRef() override { refs_.fetch_add(1, std::memory_order_relaxed); }
  void release() override {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long numRefs() const override { return refs_.load(std::memory_order_relaxed); }

  // Gives the tracker a model of its own from the view's device (direct render type, the
  // drawing's "2dWireframe" style where it has one) and adds it to the view.
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  OdUInt32 setAttributes(OdGiDrawableTraits* traits) const override;

  OdGsModel* model() const { return model_.get(); }
  // Draws in the given model instead of one of its own.
  void setModel(OdGsModel* model) { model_ = model; }
  OdDbDatabase* database() const { return db_; }

protected:
  // Tells the model the drawing changed, so the view draws it again.
  void modified();
  // White over a dark background of the viewport being drawn, black over a light one.
  OdCmEntityColor selectionColor(const OdGiViewportDraw* vd) const;

private:
  OdGsModelPtr model_;
  OdDbDatabase* db_;
  std::atomic<long> refs_{1};
};

class RubberBand : public GraphTrackerBase {
public:
  RubberBand(const OdGePoint3d& base, OdDbDatabase* db) : GraphTrackerBase(db), base_(base) {}
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return base_; }
  void viewportDraw(OdGiViewportDraw* vd) const override;
  const OdGePoint3d& currentPoint() const { return current_; }

private:
  OdGePoint3d base_;
  OdGePoint3d current_;
};

// The selection window from its first corner to the cursor, drawn in eye coordinates so that it
// stays a screen rectangle in any view.
class RectFrame : public GraphTrackerBase {
public:
  RectFrame(const OdGePoint3d& base, OdDbDatabase* db);
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return first_; }
  OdUInt32 setAttributes(OdGiDrawableTraits* traits) const override;
  void viewportDraw(OdGiViewportDraw* vd) const override;
  const OdGePoint3d& oppositeCorner() const { return opposite_; }
  // The four corners in drawing order, as the last drawing derived them.
  void corners(OdGePoint3d out[4]) const;

protected:
  // The corners in drawing order, the derived ones made in the viewport's eye coordinates (and
  // kept), moved halfway between the clipping planes where the view clips at both.
  void frameCorners(OdGiViewportDraw* vd, OdGePoint3d pts[4]) const;
  void drawFrame(OdGiViewportDraw* vd) const;

private:
  OdGePoint3d first_;
  mutable OdGePoint3d second_;
  OdGePoint3d opposite_;
  mutable OdGePoint3d fourth_;
};

// The frame as a half-transparent area, blue dragged rightwards (a window), green leftwards (a
// crossing), where the device blends.
class EnhRectFrame : public RectFrame {
public:
  using RectFrame::RectFrame;
  int addDrawables(OdGsView* view) override;
  void viewportDraw(OdGiViewportDraw* vd) const override;
  bool blending() const { return blending_; }

private:
  bool blending_ = false;
};

// The fence being entered: the points so far (the caller's array, read at each drawing) and the
// segment to the cursor.
class PolylineSelectionTracker : public GraphTrackerBase {
public:
  PolylineSelectionTracker(const OdGePoint3dArray& points, OdDbDatabase* db) : GraphTrackerBase(db), points_(points) {}
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  // Asks the view for a new drawing (after points were added or taken back).
  void redraw() { modified(); }

protected:
  void drawFence(OdGiWorldDraw* wd) const;
  const OdGePoint3dArray& points_;
  OdGePoint3d current_;
};

// The polygon being entered: the fence and its closing edge back to the first point.
class PolygonSelectionTracker : public PolylineSelectionTracker {
public:
  using PolylineSelectionTracker::PolylineSelectionTracker;
  bool worldDraw(OdGiWorldDraw* wd) const override;
};

// Turns each cursor point into its distance from the base point for the caller's distance
// tracker. It draws nothing of its own.
class PointToDistTracker : public OdEdPointTracker {
public:
  static constexpr int kHorizontal = 0x200;   // the distance in XY only
  static constexpr int kUcsSigned = 0x400;    // in the user coordinate system, signed by the view
  static constexpr int kViewScaled = 0x800;   // divided by the tangent of the view's tilt

  PointToDistTracker(const OdGePoint3d& base, OdEdRealTracker* caller, int options, OdDbDatabase* db);

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  void setValue(const OdGePoint3d& point) override;
  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  double distanceTo(const OdGePoint3d& point) const;

private:
  OdGePoint3d base_;
  OdEdRealTracker* caller_;
  int options_;
  OdDbDatabase* db_;
  OdGsView* view_ = nullptr;
};
