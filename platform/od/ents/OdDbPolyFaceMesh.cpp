/*
 * Stores a mesh as separate database entities: the mesh keeps two ordered id lists, one of
 * vertices and one of face records, and owns the objects behind them. The mesh has to be in a
 * database first, then take its vertices, then the faces that name them, because a face is checked
 * against the vertices present when it is appended. Drawing, extents, grips and snaps open the
 * vertices through positions() on each call. Transforming goes on to the vertices, and erasing to
 * both lists.
 */
#include "od/ents/OdDbPolyFaceMesh.h"

#include <cstdlib>
#include <vector>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxObjectImpl.h"

// The format writes vertices and face records both as VERTEX (and the mesh as POLYLINE, like
// other polylines); registered DXF names must be unique, so the classes carry their own and the
// DXF writer spells the format's.
ODRX_DXF_DEFINE_MEMBERS(OdDbPolyFaceMeshVertex, OdDbEntity, OdDbPolyFaceMeshVertex::pseudoConstructor,
                        OdDb::kDHL_CURRENT, 0, 0, "PFACE_VERTEX", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbPolyFaceMeshVertex);
ODRX_DXF_DEFINE_MEMBERS(OdDbFaceRecord, OdDbEntity, OdDbFaceRecord::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "PFACE_FACE_RECORD", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbFaceRecord);
ODRX_DXF_DEFINE_MEMBERS(OdDbPolyFaceMesh, OdDbEntity, OdDbPolyFaceMesh::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "PFACE_MESH", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbPolyFaceMesh);

namespace {
// Shared by the vertex, the face record and the mesh, so raising it for one changes the number
// written by all three.
constexpr OdInt16 kMeshFilingVersion = 1;
// The format numbers vertices with 16-bit integers.
constexpr std::size_t kMaxMeshVertices = 32767;
// Checked before the id loops on reading, so a damaged count ends in eInvalidInput instead of a
// loop over billions of ids.
constexpr OdUInt32 kMaxFiledParts = 1u << 20;
}  // namespace

// --- vertex
OdGePoint3d OdDbPolyFaceMeshVertex::position() const {
  assertReadEnabled();
  return m_position;
}
void OdDbPolyFaceMeshVertex::setPosition(const OdGePoint3d& position) {
  assertWriteEnabled();
  m_position = position;
}
OdResult OdDbPolyFaceMeshVertex::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kMeshFilingVersion) return eMakeMeProxy;
  m_position = pFiler->rdPoint3d();
  return eOk;
}
void OdDbPolyFaceMeshVertex::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kMeshFilingVersion);
  pFiler->wrPoint3d(m_position);
}
OdResult OdDbPolyFaceMeshVertex::subTransformBy(const OdGeMatrix3d& xform) {
  assertWriteEnabled();
  m_position = xform.transformPoint(m_position);
  return eOk;
}
OdResult OdDbPolyFaceMeshVertex::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d(m_position, m_position);
  return eOk;
}

// --- face record
OdInt16 OdDbFaceRecord::getVertexAt(int i) const {
  assertReadEnabled();
  if (i < 0 || i > 3) throw OdError(eInvalidIndex);
  // Drops the sign, so a corner set as -3 reads back as 3; isEdgeVisibleAt reports what the sign
  // says.
  return static_cast<OdInt16>(std::abs(m_vertices[i]));
}
void OdDbFaceRecord::setVertexAt(int i, OdInt16 vertexIndex) {
  if (i < 0 || i > 3) throw OdError(eInvalidIndex);
  assertWriteEnabled();
  // The sign is stored as given: 3 makes the edge visible, -3 hides it. The number is not compared
  // with any mesh here; appendFaceRecord does that.
  m_vertices[i] = vertexIndex;
}
bool OdDbFaceRecord::isEdgeVisibleAt(int i) const {
  assertReadEnabled();
  if (i < 0 || i > 3) throw OdError(eInvalidIndex);
  // An unused corner holds 0 and so counts as not visible.
  return m_vertices[i] > 0;
}
void OdDbFaceRecord::makeEdgeVisibleAt(int i) {
  if (i < 0 || i > 3) throw OdError(eInvalidIndex);
  assertWriteEnabled();
  m_vertices[i] = static_cast<OdInt16>(std::abs(m_vertices[i]));
}
void OdDbFaceRecord::makeEdgeInvisibleAt(int i) {
  if (i < 0 || i > 3) throw OdError(eInvalidIndex);
  assertWriteEnabled();
  // Negating the absolute value means a second call does not bring the edge back; an unused corner
  // stays 0.
  m_vertices[i] = static_cast<OdInt16>(-std::abs(m_vertices[i]));
}
OdResult OdDbFaceRecord::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kMeshFilingVersion) return eMakeMeProxy;
  for (OdInt16& v : m_vertices) v = pFiler->rdInt16();
  return eOk;
}
void OdDbFaceRecord::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kMeshFilingVersion);
  for (OdInt16 v : m_vertices) pFiler->wrInt16(v);
}

// --- mesh
OdDbObjectId OdDbPolyFaceMesh::appendVertex(OdDbPolyFaceMeshVertex* pVertex) {
  if (!pVertex) throw OdError(eNullEntityPointer);
  if (!database()) throw OdError(eNoDatabase);
  if (m_vertices.size() >= kMaxMeshVertices) throw OdError(eOutOfRange);
  assertWriteEnabled();
  // The id goes to the end of the list, and its place there is the number faces use: the first
  // vertex appended is 1.
  const OdDbObjectId id = database()->addOdDbObject(pVertex, objectId());
  m_vertices.append(id);
  return id;
}

OdDbObjectId OdDbPolyFaceMesh::appendFaceRecord(OdDbFaceRecord* pFace) {
  if (!pFace) throw OdError(eNullEntityPointer);
  if (!database()) throw OdError(eNoDatabase);
  for (int i = 0; i < 4; ++i) {
    // getVertexAt has removed the sign, so hidden edges are checked too, and 0 passes as an unused
    // corner. In a mesh of 8 vertices, 8 and -8 are accepted and 9 is refused, before the face
    // enters the database.
    if (pFace->getVertexAt(i) > static_cast<OdInt16>(m_vertices.size())) throw OdError(eInvalidInput);
  }
  assertWriteEnabled();
  const OdDbObjectId id = database()->addOdDbObject(pFace, objectId());
  m_faces.append(id);
  return id;
}

OdInt16 OdDbPolyFaceMesh::numVertices() const {
  assertReadEnabled();
  return static_cast<OdInt16>(m_vertices.size());
}
OdInt16 OdDbPolyFaceMesh::numFaces() const {
  assertReadEnabled();
  return static_cast<OdInt16>(m_faces.size());
}
OdDbObjectIteratorPtr OdDbPolyFaceMesh::vertexIterator() const {
  assertReadEnabled();
  OdDbObjectIteratorPtr it = OdRxObjectImpl<OdDbObjectIterator>::createObject();
  it->init(m_vertices);
  it->start();
  return it;
}

std::vector<OdGePoint3d> OdDbPolyFaceMesh::positions() const {
  std::vector<OdGePoint3d> pts;
  for (const OdDbObjectId& id : m_vertices) {
    OdDbPolyFaceMeshVertexPtr v = OdDbPolyFaceMeshVertex::cast(id.openObject());
    // An id that does not open as a vertex still takes a place, at the origin, because faces count
    // places in this list; skipping it would shift the numbers of the vertices after it.
    pts.push_back(v.isNull() ? OdGePoint3d() : v->position());
  }
  return pts;
}

OdResult OdDbPolyFaceMesh::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kMeshFilingVersion) return eMakeMeProxy;
  // Both lists are gathered in locals and assigned at the end, so a refused count leaves the
  // mesh's own lists as they were.
  OdDbObjectIdArray vertices, faces;
  const OdUInt32 nv = pFiler->rdUInt32();
  if (nv > kMaxFiledParts) return eInvalidInput;
  for (OdUInt32 i = 0; i < nv; ++i) vertices.append(pFiler->rdHardOwnershipId());
  const OdUInt32 nf = pFiler->rdUInt32();
  if (nf > kMaxFiledParts) return eInvalidInput;
  for (OdUInt32 i = 0; i < nf; ++i) faces.append(pFiler->rdHardOwnershipId());
  m_vertices = vertices;
  m_faces = faces;
  return eOk;
}

void OdDbPolyFaceMesh::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kMeshFilingVersion);
  pFiler->wrUInt32(static_cast<OdUInt32>(m_vertices.size()));
  for (const OdDbObjectId& id : m_vertices) pFiler->wrHardOwnershipId(id);
  pFiler->wrUInt32(static_cast<OdUInt32>(m_faces.size()));
  for (const OdDbObjectId& id : m_faces) pFiler->wrHardOwnershipId(id);
}

bool OdDbPolyFaceMesh::subWorldDraw(OdGiWorldDraw* pWd) const {
  const std::vector<OdGePoint3d> pts = positions();
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  for (const OdDbObjectId& id : m_faces) {
    OdDbFaceRecordPtr f = OdDbFaceRecord::cast(id.openObject());
    if (f.isNull()) continue;
    OdGePoint3d face[4];
    bool visible[4];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
      const OdInt16 k = f->getVertexAt(i);
      // Unused corners and numbers beyond the list are left out, and n counts those kept, so flags
      // and points stay paired. Corners 1, 2, -3, 0 give three points: edges 1-2 and 2-3 are
      // drawn, 3-1 is not.
      if (k <= 0 || static_cast<std::size_t>(k) > pts.size()) continue;
      visible[n] = f->isEdgeVisibleAt(i);
      face[n++] = pts[k - 1];
    }
    if (n < 3) continue;
    // Colour and layer come from the face record, so they are set before its polygon and edges go
    // out.
    traits.setTrueColor(f->entityColor());
    traits.setLayer(f->layerId().stub());
    pWd->geometry().polygon(n, face);
    for (int i = 0; i < n; ++i) {
      if (!visible[i]) continue;
      const OdGePoint3d edge[2] = {face[i], face[(i + 1) % n]};
      pWd->geometry().polyline(2, edge);
    }
  }
  return true;
}

OdResult OdDbPolyFaceMesh::subTransformBy(const OdGeMatrix3d& xform) {
  // The geometry lives in the vertices alone; faces refer to them by number and need no change.
  for (const OdDbObjectId& id : m_vertices) {
    OdDbEntityPtr v = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
    if (v.isNull()) continue;
    const OdResult r = v->transformBy(xform);
    if (r != eOk) return r;
  }
  return eOk;
}

OdResult OdDbPolyFaceMesh::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  for (const OdGePoint3d& p : positions()) extents.addPoint(p);
  // A mesh without vertices adds no point, which leaves the extents invalid.
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult OdDbPolyFaceMesh::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  for (const OdGePoint3d& p : positions()) gripPoints.append(p);
  return eOk;
}

OdResult OdDbPolyFaceMesh::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                             const OdGeMatrix3d&, OdGePoint3dArray& snapPoints, OdIntArray&) const {
  if (mode == OdDb::kOsModeEnd || mode == OdDb::kOsModeNode) {
    for (const OdGePoint3d& p : positions()) snapPoints.append(p);
  }
  return eOk;
}

OdResult OdDbPolyFaceMesh::subErase(bool erasing) {
  for (const OdDbObjectIdArray* ids : {&m_vertices, &m_faces}) {
    for (const OdDbObjectId& id : *ids) {
      // The call also serves to bring the mesh back, so objects that are already erased must open
      // as well. Those already in the wanted state are passed over.
      OdDbObjectPtr o = id.openObject(OdDb::kForWrite, true);
      if (!o.isNull() && o->isErased() != erasing) o->erase(erasing);
    }
  }
  return OdDbEntity::subErase(erasing);
}
