#pragma once
// A hatch: boundary loops on the plane of its normal at an elevation, filled solid or with a
// predefined line pattern ("SOLID", "ANSI31") at a scale and angle. Loops are kept as 2D
// vertices with bulges (edges of segments and arcs become that form; loops taken from
// polylines and circles copy their geometry, since the hatch is not associative).

#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/ge/OdGeDoubleArray.h"
#include "od/ge/OdGePoint2dArray.h"

class OdGeCurve2d;
using EdgeArray = OdArray<OdGeCurve2d*>;

class OdDbHatch : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbHatch);

  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
  enum HatchLoopType {
    kDefault = 0, kExternal = 1, kPolyline = 2, kDerived = 4, kTextbox = 8, kOutermost = 0x10,
    kNotClosed = 0x20, kSelfIntersecting = 0x40, kTextIsland = 0x80, kDuplicate = 0x100
  };

  // A pattern line of the evaluated hatch, in world coordinates.
  struct PatternSegment {
    OdGePoint3d start, end;
  };

  OdResult setPattern(HatchPatternType type, const OdString& name);
  HatchPatternType patternType() const;
  OdString patternName() const;
  bool isSolidFill() const;
  double patternScale() const;
  // eInvalidInput for a scale that is not positive and finite.
  OdResult setPatternScale(double scale);
  double patternAngle() const;
  void setPatternAngle(double angle);
  HatchStyle hatchStyle() const;
  void setHatchStyle(HatchStyle style);
  bool associative() const;
  void setAssociative(bool on);
  double elevation() const;
  void setElevation(double elevation);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);

  // A loop of 2D vertices with a bulge per vertex (empty bulges: straight), closed implicitly.
  // eInvalidInput for fewer than two vertices, a bulge count other than zero or the vertex
  // count, or a non-finite value.
  OdResult appendLoop(OdInt32 loopType, const OdGePoint2dArray& vertices, const OdGeDoubleArray& bulges);
  // A loop of edges: line segments and circular arcs joined end to end. eNotImplementedYet for
  // other curve kinds. The hatch takes ownership of nothing: the caller keeps its curves.
  OdResult appendLoop(OdInt32 loopType, const EdgeArray& edges);
  // Loops from the outlines of polylines, circles and regions (a region gives its outline with
  // the loop type and its holes as plain loops) in the hatch's plane; eInvalidInput when an
  // object cannot give a closed outline.
  OdResult appendLoop(OdInt32 loopType, const OdDbObjectIdArray& objectIds);
  int numLoops() const;
  OdInt32 loopTypeAt(int index) const;
  // Throws OdError eInvalidIndex for an index past the end.
  void getLoopAt(int index, OdInt32& loopType, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const;
  void removeLoopAt(int index);

  // Computes the pattern lines of a line pattern (nothing for a solid fill); eInvalidInput for
  // an unknown predefined pattern, eOutOfRange when the lines would be too many to draw.
  OdResult evaluateHatch();
  int numPatternSegments() const;
  const std::vector<PatternSegment>& patternSegments() const { return m_segments; }
  // Area enclosed by the loops, odd-even (holes subtract).
  double area() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // A flattening projects the loops; the pattern is evaluated again on the image.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;

private:
  struct Loop {
    OdInt32 type = kDefault;
    std::vector<OdGePoint2d> points;
    std::vector<double> bulges;  // one per point
  };
  // The loops as closed polygons, arcs sampled.
  std::vector<std::vector<OdGePoint2d>> polygons() const;
  OdGeMatrix3d ocs() const;

  std::vector<Loop> m_loops;
  std::vector<PatternSegment> m_segments;
  OdString m_patternName{u"SOLID"};
  OdInt16 m_patternType = kPreDefined;
  OdInt16 m_style = kNormal;
  double m_scale = 1.0;
  double m_angle = 0.0;
  double m_elevation = 0.0;
  bool m_associative = false;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
};

using OdDbHatchPtr = OdSmartPtr<OdDbHatch>;
