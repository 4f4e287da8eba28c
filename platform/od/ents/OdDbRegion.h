#pragma once
// A planar region: one outer loop and the holes inside it, each loop a closed run of segments
// and circular arcs (2D vertices with bulges in the plane of the region's normal at its
// elevation). Regions are made from closed outlines of lines, arcs, circles and polylines;
// drawn filled in shaded views and as outlines in 2D.

#include <vector>

#include "od/base/OdArray.h"
#include "od/db/OdDbEntity.h"
#include "od/ge/OdGeDoubleArray.h"
#include "od/ge/OdGePoint2dArray.h"

using OdRxObjectPtrArray = OdArray<OdRxObjectPtr>;

class OdDbRegion : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbRegion);

  // One region per closed outline found among the curves (lines, arcs, circles and
  // polylines, in one plane), with the outlines inside it as holes; an outline inside a hole
  // is a region of its own. Ends closer than odents::kRegionJoinTol join. Curves that close no
  // outline are left over. eInvalidInput when no region comes out, eNotThatKindOfClass for an
  // object that is no such curve.
  static OdResult createFromCurves(const OdRxObjectPtrArray& curveSegments, OdRxObjectPtrArray& regions);

  // Outer loop first (counter-clockwise about the normal), then the holes (clockwise).
  int numLoops() const;
  // Throws OdError eInvalidIndex for an index past the end.
  void getLoopAt(int index, OdGePoint2dArray& vertices, OdGeDoubleArray& bulges) const;
  OdGeVector3d normal() const;
  double elevation() const;
  // The plane's frame: 2D loop coordinates (with z 0) to world.
  OdGeMatrix3d planeToWorld() const;
  bool isPlanar() const override { return true; }
  // The outer loop's area less the holes'.
  OdResult getArea(double& area) const;
  OdResult getPerimeter(double& perimeter) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  struct Loop {
    OdGePoint2dArray vertices;
    OdGeDoubleArray bulges;  // one per vertex: the edge to the next
  };

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // Rigid motions and uniform scalings; eNotApplicable for others.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  double m_elevation = 0.0;
  std::vector<Loop> m_loops;
};

using OdDbRegionPtr = OdSmartPtr<OdDbRegion>;
