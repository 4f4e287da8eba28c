/*
 * Places a block in the drawing by composing position, normal, rotation, scale and block origin
 * into one matrix, and takes such a matrix apart again. Drawing and extents walk the block's
 * entities through that matrix, then add the attributes, which already stand in world coordinates
 * and so bypass it. Transforming rebuilds the placement first and then applies the same world
 * transform to each attribute. Blocks can hold references to other blocks, so drawing and
 * measuring share a per-thread depth counter that ends runaway recursion.
 */
#include "od/ents/OdDbBlockReference.h"

#include <cmath>

#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/ents/OdDbSpatialFilter.h"
#include "od/gi/OdGiClipBoundary.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxObjectImpl.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbBlockReference, OdDbEntity, OdDbBlockReference::pseudoConstructor, OdDb::kDHL_CURRENT, 0,
                        0, "INSERT", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbBlockReference);

namespace {
constexpr OdInt16 kBlockRefFilingVersion = 1;
// Attributes read from a stream above this count are damage.
constexpr OdUInt32 kMaxFiledAttributes = 1u << 20;
// Nesting deeper than this is a block that contains itself.
constexpr int kMaxNesting = 64;
// One counter for each thread, so that drawing or measuring in parallel does not add up to a false
// depth.
thread_local int t_nesting = 0;

// Counts one level for as long as it lives, so every return path of the guarded method gives the
// level back. Levels 1 to 64 pass and the 65th is too deep.
struct NestingGuard {
  NestingGuard() { ++t_nesting; }
  ~NestingGuard() { --t_nesting; }
  bool tooDeep() const { return t_nesting > kMaxNesting; }
};

// The absolute value lets negative factors through, since they mirror the block. NaN and infinity
// fail the first test, and a factor near zero would flatten the block transform.
bool validScale(double s) { return std::isfinite(s) && std::fabs(s) > odents::kDegenerateLength; }
}  // namespace

OdDbObjectId OdDbBlockReference::blockTableRecord() const {
  assertReadEnabled();
  return m_block;
}
void OdDbBlockReference::setBlockTableRecord(const OdDbObjectId& blockId) {
  assertWriteEnabled();
  m_block = blockId;
}
OdGePoint3d OdDbBlockReference::position() const {
  assertReadEnabled();
  return m_position;
}
void OdDbBlockReference::setPosition(const OdGePoint3d& position) {
  assertWriteEnabled();
  m_position = position;
}
OdGeScale3d OdDbBlockReference::scaleFactors() const {
  assertReadEnabled();
  return m_scale;
}
OdResult OdDbBlockReference::setScaleFactors(const OdGeScale3d& scale) {
  // All three factors are tested before anything is stored, so a refused scale leaves the old one
  // whole.
  if (!validScale(scale.sx) || !validScale(scale.sy) || !validScale(scale.sz)) return eInvalidInput;
  assertWriteEnabled();
  m_scale = scale;
  return eOk;
}
double OdDbBlockReference::rotation() const {
  assertReadEnabled();
  return m_rotation;
}
void OdDbBlockReference::setRotation(double angle) {
  assertWriteEnabled();
  m_rotation = odents::normalizeAngle(angle);
}
OdGeVector3d OdDbBlockReference::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbBlockReference::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  m_normal = odents::safeNormal(normal);
}

// The product acts on a block point from right to left: origin to zero, scale, rotate, turn into
// the plane of the normal, move to the position. With origin (1,0,0), scale 2, rotation 90
// degrees, normal +Z and position (10,0,0), the point (2,0,0) becomes (1,0,0), (2,0,0), (0,2,0)
// and at last (10,2,0). If the block cannot be opened, its origin counts as zero.
OdGeMatrix3d OdDbBlockReference::blockTransform() const {
  assertReadEnabled();
  OdGePoint3d origin = OdGePoint3d::kOrigin;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(m_block.openObject());
  if (!block.isNull()) origin = block->origin();
  // The position is a world point; rotation and scale act in the plane of the normal.
  return OdGeMatrix3d::translation(m_position.asVector()) * odents::ocsToWorld(m_normal) *
         OdGeMatrix3d::rotation(m_rotation, OdGeVector3d::kZAxis) * m_scale.matrix() *
         OdGeMatrix3d::translation(-origin.asVector());
}

// The inverse of blockTransform(): the columns of the matrix are the images of the block's axes,
// so their lengths give the scale and their directions the plane and rotation. Nothing is stored
// until the checks have passed.
OdResult OdDbBlockReference::setBlockTransform(const OdGeMatrix3d& xform) {
  OdGePoint3d origin = OdGePoint3d::kOrigin;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(m_block.openObject());
  if (!block.isNull()) origin = block->origin();
  // Cancels the shift by the block's origin that blockTransform() puts last in its product, so the
  // fourth column is the insertion point itself.
  const OdGeMatrix3d m = xform * OdGeMatrix3d::translation(origin.asVector());
  const OdGeVector3d x(m(0, 0), m(1, 0), m(2, 0)), y(m(0, 1), m(1, 1), m(2, 1)), z(m(0, 2), m(1, 2), m(2, 2));
  const double sx = x.length(), sy = y.length();
  if (sx < odents::kDegenerateLength || sy < odents::kDegenerateLength) return eDegenerateGeometry;
  // The dot product divided by both lengths is the cosine of the angle between the axes, so the
  // tolerance does not depend on the size of the block.
  if (std::fabs(x.dotProduct(y)) > odents::kUniformScaleTol * sx * sy) return eNotApplicable;  // shear
  // The x and y scales always come out positive, so a mirroring shows up in the normal and the
  // sign of z. Mirroring x gives x = (-1,0,0), y = (0,1,0) and n = (0,0,-1); z = (0,0,1) then
  // points against n and the z scale becomes -1.
  const OdGeVector3d n = x.crossProduct(y).normal();
  double sz = z.length();
  // A flattening collapses z: the block keeps its own z scale.
  if (sz < odents::kDegenerateLength) sz = std::fabs(m_scale.sz);
  if (z.dotProduct(n) < 0.0) sz = -sz;
  assertWriteEnabled();
  m_position = OdGePoint3d(m(0, 3), m(1, 3), m(2, 3));
  m_normal = n;
  // Measured in the plane of the new normal, to match the rotation about Z that blockTransform()
  // applies before turning into that plane.
  m_rotation = odents::angleInOcs(x, n);
  m_scale = OdGeScale3d(sx, sy, sz);
  return eOk;
}

// Reports misuse by throwing, unlike the setters, which return a code. The attribute must not be
// in a database yet: it is added here with this reference as its owner, and its id joins the list
// that drawing, transforming, erasing and filing go through.
OdDbObjectId OdDbBlockReference::appendAttribute(OdDbAttribute* pAttribute) {
  if (!pAttribute) throw OdError(eNullEntityPointer);
  OdDbDatabase* db = database();
  if (!db) throw OdError(eNoDatabase);
  if (!pAttribute->objectId().isNull()) throw OdError(eAlreadyInDb);
  assertWriteEnabled();
  const OdDbObjectId id = db->addOdDbObject(pAttribute, objectId());
  m_attributes.append(id);
  return id;
}

OdDbObjectIteratorPtr OdDbBlockReference::attributeIterator() const {
  assertReadEnabled();
  OdDbObjectIteratorPtr it = OdRxObjectImpl<OdDbObjectIterator>::createObject();
  it->init(m_attributes);
  // Handed out already started, so the caller need not call start() first.
  it->start();
  return it;
}

OdDbObjectIdArray OdDbBlockReference::attributeIds() const {
  assertReadEnabled();
  return m_attributes;
}

OdResult OdDbBlockReference::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kBlockRefFilingVersion) return eMakeMeProxy;
  m_block = pFiler->rdHardPointerId();
  m_position = pFiler->rdPoint3d();
  m_scale.sx = pFiler->rdDouble();
  m_scale.sy = pFiler->rdDouble();
  m_scale.sz = pFiler->rdDouble();
  m_rotation = pFiler->rdDouble();
  m_normal = pFiler->rdVector3d();
  const OdUInt32 n = pFiler->rdUInt32();
  // The count is checked before the loop, so a damaged one cannot drive a huge run of reads.
  if (n > kMaxFiledAttributes) return eInvalidInput;
  // Collected aside and assigned at the end, so the ids replace the old list instead of adding to
  // it when an object is read again.
  OdDbObjectIdArray attributes;
  for (OdUInt32 i = 0; i < n; ++i) attributes.append(pFiler->rdHardOwnershipId());
  m_attributes = attributes;
  return eOk;
}

void OdDbBlockReference::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kBlockRefFilingVersion);
  pFiler->wrHardPointerId(m_block);
  pFiler->wrPoint3d(m_position);
  pFiler->wrDouble(m_scale.sx);
  pFiler->wrDouble(m_scale.sy);
  pFiler->wrDouble(m_scale.sz);
  pFiler->wrDouble(m_rotation);
  pFiler->wrVector3d(m_normal);
  // The count goes ahead of the ids because dwgInFields() needs it to know where the list ends.
  pFiler->wrUInt32(static_cast<OdUInt32>(m_attributes.size()));
  for (const OdDbObjectId& id : m_attributes) pFiler->wrHardOwnershipId(id);
}

bool OdDbBlockReference::subWorldDraw(OdGiWorldDraw* pWd) const {
  NestingGuard guard;
  // Too deep still answers true: the level draws nothing and the levels above it carry on.
  if (guard.tooDeep()) return true;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(m_block.openObject());
  if (!block.isNull()) {
    OdGiGeometry& g = pWd->geometry();
    g.pushModelTransform(blockTransform());
    // An enabled clip of the reference bounds what its block draws.
    OdGiClipBoundary clip;
    bool clipped = false;
    OdDbSpatialFilterPtr filter =
        OdDbSpatialFilter::cast(OdDbIndexFilterManager::getFilter(this, OdDbSpatialFilter::desc(), OdDb::kForRead).get());
    if (!filter.isNull()) filter->getDefinition(clip, clipped);
    if (clipped) g.pushClipBoundary(&clip);
    for (const OdDbObjectId& id : block->entityIds()) {
      // Leaves the loop with break and not return, so that the clip and the transform below are
      // still popped.
      if (pWd->regenAbort()) break;
      OdDbEntityPtr e = OdDbEntity::cast(id.openObject());
      if (e.isNull() || e->isKindOf(OdDbAttributeDefinition::desc())) continue;
      if (e->visibility() == OdDb::kInvisible) continue;
      // Nested, so that the device gives each entity its own properties and ByBlock ours.
      odDrawEntity(g, e);
    }
    // Undone in the reverse order of the pushes, the clip having been set inside the model
    // transform.
    if (clipped) g.popClipBoundary();
    g.popModelTransform();
  }
  // Drawn after the pops because attributes hold world coordinates: under the model transform they
  // would be placed twice, and the clip is for the block's content only.
  for (const OdDbObjectId& id : m_attributes) {
    OdDbEntityPtr a = OdDbEntity::cast(id.openObject());
    if (!a.isNull()) odDrawEntity(pWd->geometry(), a);
  }
  return true;
}

OdResult OdDbBlockReference::subTransformBy(const OdGeMatrix3d& xform) {
  const OdGeMatrix3d before = blockTransform();
  // The new transform goes on the left, since it acts on world points the block has already been
  // mapped to. If the result cannot be expressed, for instance because of shear, the method
  // returns before any attribute is touched.
  OdResult r = setBlockTransform(xform * before);
  if (r != eOk) return r;
  for (const OdDbObjectId& id : m_attributes) {
    OdDbEntityPtr a = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
    if (!a.isNull()) {
      r = a->transformBy(xform);
      if (r != eOk) return r;
    }
  }
  return eOk;
}

OdResult OdDbBlockReference::subGetGeomExtents(OdGeExtents3d& extents) const {
  NestingGuard guard;
  extents = OdGeExtents3d();
  if (guard.tooDeep()) return eInvalidExtents;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(m_block.openObject());
  if (!block.isNull()) {
    const OdGeMatrix3d m = blockTransform();
    // Mirrors the choice made in subWorldDraw(): attribute definitions do not count, as they are
    // not drawn through a reference.
    for (const OdDbObjectId& id : block->entityIds()) {
      OdDbEntityPtr e = OdDbEntity::cast(id.openObject());
      if (e.isNull() || e->isKindOf(OdDbAttributeDefinition::desc())) continue;
      // The exact box of the transformed entity where it can be had, else the box's image. A
      // copy without a box is not asked again untransformed: for references nested to the limit
      // that would ask each level twice, and the levels below it four times, and so on.
      OdDbEntityPtr copy;
      OdGeExtents3d ext;
      if (e->getTransformedCopy(m, copy) == eOk && !copy.isNull()) {
        if (copy->getGeomExtents(ext) == eOk) extents.addExt(ext);
      } else if (e->getGeomExtents(ext) == eOk) {
        ext.transformBy(m);
        extents.addExt(ext);
      }
    }
  }
  // World coordinates again, so these boxes are added without the block transform.
  for (const OdDbObjectId& id : m_attributes) {
    OdDbEntityPtr a = OdDbEntity::cast(id.openObject());
    OdGeExtents3d ext;
    if (!a.isNull() && a->getGeomExtents(ext) == eOk) extents.addExt(ext);
  }
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult OdDbBlockReference::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  gripPoints.append(m_position);
  return eOk;
}

// The insertion point is the one grip, index 0. The move happens once after the loop, so a
// repeated index does not move the reference twice, and it goes through transformBy() so that the
// attributes follow.
OdResult OdDbBlockReference::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  for (int i : indices) {
    if (i != 0) return eInvalidIndex;
  }
  if (indices.isEmpty()) return eOk;
  return transformBy(OdGeMatrix3d::translation(offset));
}

OdResult OdDbBlockReference::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&,
                                               const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints,
                                               OdIntArray&) const {
  if (mode == OdDb::kOsModeIns) snapPoints.append(m_position);
  return eOk;
}

OdResult OdDbBlockReference::subErase(bool erasing) {
  // The attributes belong to the reference: they go and come back with it.
  for (const OdDbObjectId& id : m_attributes) {
    OdDbObjectPtr a = id.openObject(OdDb::kForWrite, true);
    // Attributes already in the wanted state are skipped. The erased ones have to be opened too,
    // or they could not be brought back.
    if (!a.isNull() && a->isErased() != erasing) a->erase(erasing);
  }
  return OdDbEntity::subErase(erasing);
}
