#pragma once
// A lightweight polyline: 2D vertices in the object coordinate system of its normal at an
// elevation, each with a bulge (tan of a quarter of the arc's included angle to the next vertex,
// positive counter-clockwise) and start and end widths; open or closed.

#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/ge/OdGePoint2d.h"

class OdDbPolyline : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbPolyline);

  unsigned int numVerts() const;
  // Inserts before index (index == numVerts appends). A width below zero takes the constant
  // width. Throws OdError eInvalidIndex past the end, eInvalidInput for a non-finite value.
  void addVertexAt(unsigned int index, const OdGePoint2d& point, double bulge = 0.0, double startWidth = -1.0,
                   double endWidth = -1.0);
  void removeVertexAt(unsigned int index);
  // Empties the polyline, or with reuse keeps the first numVerts vertices.
  void reset(bool reuse, unsigned int numVerts);

  // Vertex queries and edits throw OdError eInvalidIndex for an index past the end.
  void getPointAt(unsigned int index, OdGePoint2d& point) const;
  void getPointAt(unsigned int index, OdGePoint3d& point) const;  // in world coordinates
  void setPointAt(unsigned int index, const OdGePoint2d& point);
  double getBulgeAt(unsigned int index) const;
  void setBulgeAt(unsigned int index, double bulge);
  void getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  void setWidthsAt(unsigned int index, double startWidth, double endWidth);
  bool hasBulges() const;
  bool hasWidth() const;

  bool isClosed() const;
  void setClosed(bool closed);
  double elevation() const;
  void setElevation(double elevation);
  OdGeVector3d normal() const;
  void setNormal(const OdGeVector3d& normal);
  double thickness() const;
  void setThickness(double thickness);
  // The width of every segment, or -1 when the segments differ.
  double getConstantWidth() const;
  void setConstantWidth(double width);
  // Number of segments: the vertices less one, or all of them when closed.
  unsigned int numSegments() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // Any affine transform that keeps the plane a plane; a polyline with arcs needs a uniform
  // scaling in its plane (eNotApplicable otherwise). A flattening projects the vertices.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;

private:
  struct Vertex {
    OdGePoint2d point;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
  };
  void checkIndex(unsigned int index) const;
  OdGePoint3d toWorld(const OdGePoint2d& p) const;

  std::vector<Vertex> m_vertices;
  bool m_closed = false;
  double m_elevation = 0.0;
  double m_thickness = 0.0;
  double m_constantWidth = 0.0;
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
};

using OdDbPolylinePtr = OdSmartPtr<OdDbPolyline>;
