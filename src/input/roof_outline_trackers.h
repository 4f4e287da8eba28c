#pragma once
// The previews of the roof outline input. RoofSimpleTracker follows the cursor while the user
// draws, selects and reshapes the footprint lines of a simple roof: the line being drawn, the
// line or reference point under the cursor, the selected line with its grips and its grip move,
// a slope symbol on every sloped line and the reference point's elevation marker; it offers the
// lines' ends, middles and nearest points to object snap and their directions to object
// tracking. RoofCurvedTracker shows the plan rectangle of a curved roof while its direction is
// picked. Both live on the operation's stack for one operation.
//
// closeRoofOutline turns the drawn lines into the footprint and one slope per footprint edge.

#include <cstdint>
#include <vector>

#include "elements/vh_osnap_entity.h"
#include "elements/vh_otrack_object.h"
#include "input/overlay_point_tracker.h"
#include "input/vh_osnap_manager.h"
#include "od/base/OdArray.h"
#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdDbGripData.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "roofs/roof_slope.h"
#include "views/vh_drawable_base.h"

class OdDbDatabase;

// One drawn footprint line with the slope data its footprint edge takes.
struct RoofOutlineLine {
  OdGeLineSeg3d segment;
  RoofSlopeData slopeData;
  // A line the user draws: a zeroed slope block named "-".
  static RoofSlopeData drawnSlopeData();
};

// The input state the roof operation owns and writes; the tracker reads it at every move and
// redraw.
struct RoofOutlineInputState {
  // 0 finished, 1 first point of a chain, 2 its next point, 3 selecting, 4 moving a grip of the
  // selected line, 5 moving the reference point. The host is told the same numbers.
  std::int32_t mode = 0;
  std::vector<RoofOutlineLine> lines;
  std::int32_t selectedLine = -1;
  // The grip being moved: 0 none, 1 start, 2 middle, 3 end, 4 the reference point.
  std::int32_t gripKind = 0;
  OdGePoint3d referencePoint;
  bool referenceSelected = false;
  // The roof elevation last read from the host, written beside the reference point's marker.
  double elevation = 0.0;
};

// The footprint and its edge slopes from the lines: slope i belongs to the edge from point i to
// point i + 1 (the last to the first). The chain starts at the first line's end and follows the
// lines by matching ends in plan in either direction; the closing edge back to the first point
// takes the first line's slope. False for fewer than three lines, lines that do not form one
// chain, or a footprint that is not a simple polygon.
struct RoofOutline {
  OdArray<OdGePoint2d> footprint;
  std::vector<RoofSlope> slopes;
};
bool closeRoofOutline(const std::vector<RoofOutlineLine>& lines, RoofOutline& outline);

class RoofSimpleTracker : public OdEdPointDefTracker,
                          public VhOSnapObject,
                          public VhOsnapEntity,
                          public VhOtrackObject,
                          public VhDrawableBase {
public:
  static constexpr double kNone = 1e100;
  static constexpr int kGripPixels = 5;
  static constexpr double kHoverPixels = 15.0;
  static constexpr double kMarkerSize = 0.25;

  // Reads the roofs layer's colour (white by colour when the layer does not open).
  RoofSimpleTracker(RoofOutlineInputState* state, OdDbDatabase* database, const OdDbObjectId& layerId,
                    const OdCmEntityColor& hoverColour, const OdCmEntityColor& selectionColour,
                    const OdCmEntityColor& previewColour);

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return base; }
  int addDrawables(OdGsView* gsView) override;
  void removeDrawables(OdGsView* gsView) override;
  OdResult getOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                          const OdGePoint3d& lastPoint, const OdGeMatrix3d& xform,
                          OdGePoint3dArray& points) const override;
  OdResult getOtrackPoints(int mode, const OdGePoint3d& point, OdGePoint3dArray& directions) const override;
  // Kind 0: the outline takes part in object snap whatever kinds of objects the user snaps to.
  int snapFilterBit() const override { return 0; }

  // Set by the operation: the last picked point in mode 2, the grip's point in mode 4, the
  // reference point in mode 5; none after a keyword or a cancel.
  OdGePoint3d base{kNone, kNone, kNone};
  std::int32_t hoverLine = -1;
  // 0 none, 1 start, 2 middle, 3 end, 4 the reference point.
  std::int32_t hoverGrip = 0;
  // The reference point takes part in the input.
  bool showReference = false;
  bool nearReference = false;

  const OdGePoint3d& currentPoint() const { return currentPoint_; }
  void clearBasePoint() { base.set(kNone, kNone, kNone); }
  bool hasBasePoint() const { return base.x != kNone; }
  // The hover state forgotten (after a keyword, a cancel or a deletion).
  void clearHover();
  const OdCmEntityColor& layerColour() const { return layerColour_; }

  // The point of a line's grip (1 start, 2 middle, 3 end) and the line moved by that grip, as
  // the dividing lines' tracker has them.
  static OdGePoint3d gripPoint(const OdGeLineSeg3d& line, int grip);
  static OdGeLineSeg3d movedLine(const OdGeLineSeg3d& line, int grip, const OdGePoint3d& to);
  // The closed triangle of a sloped line's symbol on its left, empty for a line that is not
  // marked sloped, has a slope angle of 0 or no length.
  static std::vector<OdGePoint3d> slopeSymbol(const RoofOutlineLine& line);

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  double screenDistance(const OdGePoint3d& a, const OdGePoint3d& b) const;
  void gripHoverTest(const OdGePoint3d& point);
  void lineHoverTest(const OdGePoint3d& point);
  void drawOutlineLine(OdGiViewportDraw* vd, const RoofOutlineLine& line) const;
  void drawLineGrips(OdGiViewportDraw* vd, const OdGeLineSeg3d& line) const;
  void drawMarker(OdGiViewportDraw* vd, const OdGePoint3d& at, const OdCmEntityColor& colour, bool filled,
                  bool withLabel) const;

  RoofOutlineInputState* state_;
  OdGePoint3d currentPoint_;
  OdCmEntityColor layerColour_{255, 255, 255};
  OdCmEntityColor hoverColour_, selectionColour_, previewColour_;
  OdDbDatabase* database_;
  OdDbObjectId layerId_;
  // start, middle, end, reference point
  OdDbGripDataPtr grips_[4];
  bool gripHovered_[4] = {false, false, false, false};
};

class RoofCurvedTracker : public OverlayPointTracker<OdEdPointDefTracker> {
public:
  // The cursor must leave the base by more than this before it sets the direction.
  static constexpr double kMinDirectionDistance = 0.1;

  // length: the extent along the picked direction, width: across it, to its left.
  RoofCurvedTracker(double length, double width, const OdGePoint3d& basePoint, const OdCmEntityColor& colour);

  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return basePoint_; }

  const OdGePoint3d& directionPoint() const { return directionPoint_; }
  // The preview's four corners: base, base + length d, that + width p, base + width p.
  std::vector<OdGePoint3d> corners() const;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  double length_;
  double width_;
  OdGePoint3d basePoint_;
  OdGePoint3d directionPoint_;
  OdCmEntityColor colour_;
};
