#pragma once
// A polyface mesh: a list of vertices and a list of face records, each face naming up to four
// vertices by their 1-based number (negative: the edge starting there is not drawn). Vertices
// and faces are entities the mesh owns; a face carries its own layer and colour.

#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectIterator.h"

class OdDbPolyFaceMeshVertex : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbPolyFaceMeshVertex);
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  OdGePoint3d m_position{0.0, 0.0, 0.0};
};
using OdDbPolyFaceMeshVertexPtr = OdSmartPtr<OdDbPolyFaceMeshVertex>;

class OdDbFaceRecord : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbFaceRecord);
  // faceIndex 0..3; throws OdError eInvalidIndex outside. 0 means no vertex (a triangle).
  OdInt16 getVertexAt(int faceIndex) const;
  void setVertexAt(int faceIndex, OdInt16 vertexIndex);
  bool isEdgeVisibleAt(int faceIndex) const;
  void makeEdgeVisibleAt(int faceIndex);
  void makeEdgeInvisibleAt(int faceIndex);
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d&) override { return eOk; }  // it holds no geometry

private:
  OdInt16 m_vertices[4] = {0, 0, 0, 0};
};
using OdDbFaceRecordPtr = OdSmartPtr<OdDbFaceRecord>;

class OdDbPolyFaceMesh : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbPolyFaceMesh);

  // The mesh must be in a database to take vertices and faces.
  OdDbObjectId appendVertex(OdDbPolyFaceMeshVertex* pVertex);
  // eInvalidInput for a face naming a vertex the mesh does not have.
  OdDbObjectId appendFaceRecord(OdDbFaceRecord* pFace);
  OdInt16 numVertices() const;
  OdInt16 numFaces() const;
  OdDbObjectIteratorPtr vertexIterator() const;
  OdDbObjectIdArray vertexIds() const { assertReadEnabled(); return m_vertices; }
  OdDbObjectIdArray faceIds() const { assertReadEnabled(); return m_faces; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  // Each face as a filled polygon in its own layer and colour, its visible edges as lines.
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, OdIntArray& geomIds) const override;
  OdResult subErase(bool erasing) override;

private:
  std::vector<OdGePoint3d> positions() const;
  OdDbObjectIdArray m_vertices;
  OdDbObjectIdArray m_faces;
};
using OdDbPolyFaceMeshPtr = OdSmartPtr<OdDbPolyFaceMesh>;
