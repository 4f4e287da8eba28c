#pragma once
// The closed polygon of a shadow obstacle drawn or corrected vertex by vertex (a neighbouring
// building, a free balcony, a simple obstruction). The operation owns the input state and changes
// it after every answer; SimpleClosedPolygonTracker only reads it: it shows the filled polygon
// with the cursor point inserted where the next pick would go, round grips on the vertices (the
// one under the cursor hot), and the rubber band of a point inserted on an edge or of a vertex
// being moved. It offers no snap or tracking points of its own.

#include <cstdint>
#include <vector>

#include "elements/vh_osnap_entity.h"
#include "elements/vh_otrack_object.h"
#include "input/overlay_point_tracker.h"
#include "input/vh_osnap_manager.h"
#include "od/base/OdCmEntityColor.h"
#include "od/ed/OdDbGripData.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeTol.h"

struct ClosedPolygonInputState {
  // What a picked point does: 0 finished, 1 adding points, 2 inserting one point on the nearest
  // edge, 3 selecting a vertex, 4 moving the selected vertex. Also the option byte the host sees.
  enum Mode : std::int32_t { kFinished = 0, kAdding = 1, kOnEdge = 2, kSelecting = 3, kMoving = 4 };

  std::int32_t mode = kAdding;
  // The vertices in order; the polygon closes from the last to the first.
  std::vector<OdGePoint3d> points;
  // The vertex moved in mode 4; -1 none.
  std::int32_t selectedVertex = -1;
  // Where the next point of mode 1 goes; -1 none.
  std::int32_t insertIndex = 0;

  // The start vertex of the edge nearest to the point in plan; the closing edge is examined first
  // and the first of equally near edges wins; -1 without vertices, 0 for one vertex.
  std::int32_t nearestEdge(const OdGePoint3d& point) const;
  // Inserts the point before the vertex at insertIndex and advances insertIndex; false (nothing
  // changed) for an index outside 0..n or a point equal to any vertex within the tolerance.
  bool insertPointAt(const OdGePoint3d& point, const OdGeTol& tol);
  // insertIndex one past the nearest edge's start, then insertPointAt with the global tolerance.
  bool insertPointOnNearestEdge(const OdGePoint3d& point);
  // The vertex count as the signed index type.
  std::int32_t count() const { return static_cast<std::int32_t>(points.size()); }
  bool isVertex(std::int32_t i) const { return i >= 0 && i < count(); }
};

class SimpleClosedPolygonTracker : public OverlayPointTracker<OdEdPointDefTracker>,
                                   public VhOSnapObject,
                                   public VhOsnapEntity,
                                   public VhOtrackObject {
public:
  // Grip marker size and vertex pick radius, in pixels.
  static constexpr int kGripPixels = 5;

  SimpleClosedPolygonTracker(const ClosedPolygonInputState* state, const OdCmEntityColor& colour);
  ~SimpleClosedPolygonTracker() override;

  // One count for both object bases: the tracker lives on the operation's stack.
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // Mode 1 lights the grip where the point will go; mode 3 snaps the cursor onto the first vertex
  // within 5 pixels (strictly) and lights it.
  void setValue(const OdGePoint3d& point) override;
  // The point picked last in modes 1 and 2 (the ortho reference), else the cursor.
  OdGePoint3d basePoint() const override;
  int addDrawables(OdGsView* gsView) override;

  OdResult getOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&, const OdGeMatrix3d&,
                          OdGePoint3dArray&) const override {
    return eNotApplicable;
  }
  int snapFilterBit() const override { return 0; }
  OdResult getOtrackPoints(int, const OdGePoint3d&, OdGePoint3dArray&) const override { return eNotApplicable; }

  const OdGePoint3d& currentPoint() const { return currentPoint_; }
  // The vertex drawn hot and picked in mode 3; -1 none. The operation clears it after a cancel.
  std::int32_t highlightVertex = -1;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;
  // The world-to-device matrix of the view the tracker is in, or was in last (the answer of a
  // prompt arrives after the tracker left the view); false before any view (no vertex in reach).
  virtual bool worldToDevice(OdGeMatrix3d& matrix) const;

private:
  const ClosedPolygonInputState* state_;
  OdGePoint3d currentPoint_;
  OdCmEntityColor colour_;
  OdDbGripDataPtr vertexGrip_;
  mutable OdGeMatrix3d lastToDevice_;
  mutable bool hasDeviceMatrix_ = false;
};
