#pragma once
// DivideEntityTracker: the preview of an edit of dividing lines (a room's floor or ceiling split
// lines): the fixed outlines the lines divide, the lines, the segment being drawn, the line under
// the cursor, the selected line with its three grips and its grip move. It offers the ends of
// the lines and outlines, and the middles and nearest points of the outlines, to object snap.
// Tracking directions are not offered: none would reach the tracking manager.

#include <cstdint>
#include <vector>

#include "elements/vh_osnap_entity.h"
#include "input/vh_osnap_manager.h"
#include "od/base/OdCmEntityColor.h"
#include "od/ed/OdDbGripData.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint3d.h"
#include "views/vh_drawable_base.h"

// The input state the edit owns and writes; the tracker reads it at every move and redraw.
struct DivideEntityInputState {
  // 0 finished, 1 first point of a polyline, 2 its next point, 3 selecting, 4 moving a grip.
  std::int32_t mode = 0;
  std::vector<OdGeLineSeg3d> lines;
  std::vector<std::vector<OdGeLineSeg3d>> chains;
  std::int32_t selectedLine = -1;
  // The grip being moved: 0 none, 1 start, 2 middle, 3 end.
  std::int32_t gripKind = 0;
};

// The point of the segment closest to the point (its start for a segment of no length).
OdGePoint3d closestPointOnSegment(const OdGeLineSeg3d& line, const OdGePoint3d& p);
// The distance of two world points on the view's device, in pixels (projected to its plane);
// the largest double without a view.
double deviceDistance(const OdGsView* view, const OdGePoint3d& a, const OdGePoint3d& b);

class DivideEntityTracker : public OdEdPointTracker, public VhOSnapObject, public VhOsnapEntity, public VhDrawableBase {
public:
  static constexpr double kNone = 1e100;
  static constexpr int kGripPixels = 5;
  static constexpr double kLinePixels = 15.0;

  DivideEntityTracker(DivideEntityInputState* state, const OdCmEntityColor& lineColour,
                      const OdCmEntityColor& hoverColour, const OdCmEntityColor& selectionColour,
                      const OdCmEntityColor& previewColour);

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  void setValue(const OdGePoint3d& point) override;
  int addDrawables(OdGsView* gsView) override;
  void removeDrawables(OdGsView* gsView) override;
  OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& xform,
                          OdGePoint3dArray& points) const override;
  // Kind 0: the lines and outlines take part in object snap whatever the user snaps to.
  int snapFilterBit() const override { return 0; }

  // Set by the edit: the last point of the polyline being drawn, or the moved grip's point.
  OdGePoint3d basePoint{kNone, kNone, kNone};
  std::int32_t hoverLine = -1;
  std::int32_t hoverGrip = 0;
  const OdGePoint3d& currentPoint() const { return currentPoint_; }
  void clearBasePoint() { basePoint.set(kNone, kNone, kNone); }
  bool hasBasePoint() const { return basePoint.x != kNone; }
  // The point of the selected line's grip (1 start, 2 middle, 3 end).
  static OdGePoint3d gripPoint(const OdGeLineSeg3d& line, int grip);
  // The selected line moved by its grip to the point.
  static OdGeLineSeg3d movedLine(const OdGeLineSeg3d& line, int grip, const OdGePoint3d& to);

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  double screenDistance(const OdGePoint3d& a, const OdGePoint3d& b) const { return deviceDistance(gsView(), a, b); }
  void drawGrips(OdGiViewportDraw* vd, const OdGeLineSeg3d& line) const;

  DivideEntityInputState* state_;
  OdGePoint3d currentPoint_;
  OdCmEntityColor lineColour_, hoverColour_, selectionColour_, previewColour_;
  OdDbGripDataPtr grips_[3];  // start, middle, end
};
