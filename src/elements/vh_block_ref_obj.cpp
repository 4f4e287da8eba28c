/*
 * Shows a drawing file as a storey's background through a block reference, with its own clip
 * rectangle, colours, grips and filing. The clip rectangle is held in a spatial filter attached to
 * the reference: clipToBoundary writes it, clipBoundaryPoints turns it back into four world
 * corners, and the extents, the frame and the edge grips build on those corners, so a reference
 * that has not been clipped has no extents. Colours are set on the entities of the referenced
 * block, which therefore has to be loaded before they are changed. Copies outside the drawing are
 * drawn and dragged along separate paths, chosen by isDBRO.
 */
#include "elements/vh_block_ref_obj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <unordered_set>

#include "elements/background_drawing.h"
#include "elements/vh_element_host.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_host.h"
#include "engine/engine_names.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/db/OdDbXRefMan.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbSpatialFilter.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/gi/OdGiClipBoundary.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"
#include "win/WinMessagePump.h"
#include "win/WinMessages.h"

ODRX_DEFINE_MEMBERS_EX(VhBlockRefObj, OdDbBlockReference, VhBlockRefObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x0E, "VhBlockRefObj", "VHBLOCKREFOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhBlockRefObj);

namespace {

// How far the clip rectangle reaches past the drawing, as a share of the drawing's diagonal.
constexpr double kClipMarginShare = 0.01;
// Matrix entries this small are rounding noise of a rotation; the device takes them as zero.
constexpr double kMatrixNoise = 1e-20;
constexpr double kEmptyExtent = 1e20;
constexpr char16_t kFilterDictionary[] = u"ACAD_FILTER";
constexpr char16_t kSpatialKey[] = u"SPATIAL";
constexpr OdUInt16 kPreviewColorIndex = 7;

// The box is inside out, with its minimum at +1e20 and its maximum at -1e20, so the first point
// added replaces both corners and a box that nothing was added to can be told from a real one.
OdGeExtents3d emptyExtents() {
  return OdGeExtents3d(OdGePoint3d(kEmptyExtent, kEmptyExtent, kEmptyExtent),
                       OdGePoint3d(-kEmptyExtent, -kEmptyExtent, -kEmptyExtent));
}

// A reference without a block gives a null pointer, so callers test the result before using it.
OdDbBlockTableRecordPtr openBlock(const OdDbBlockReference* ref, OdDb::OpenMode mode) {
  const OdDbObjectId id = ref->blockTableRecord();
  if (id.isNull()) return {};
  OdDbBlockTableRecordPtr block = openAs<OdDbBlockTableRecord>(id, mode);
  if (block.isNull()) return {};
  return block;
}

// The status of the measurement is dropped; clipToBoundary and subWorldDraw test isValidExtents to
// find out whether there was anything to measure.
OdGeExtents3d blockExtents(const OdDbBlockTableRecord* block) {
  OdGeExtents3d extents = emptyExtents();
  block->getGeomExtents(extents);
  return extents;
}

// An external reference that is unloaded or whose file was not found still counts as one here.
bool isXref(const OdDbBlockTableRecord* block) { return block->xrefStatus() != OdDb::kXrfNotAnXref; }

// ByLayer and ByBlock transparency carry no alpha of their own and count as opaque, 255.
OdUInt8 alphaOf(const OdCmTransparency& t) { return t.isByAlpha() ? t.alpha() : OdUInt8(255); }

// Red is the lowest byte and alpha the highest: r=255, g=128, b=0, a=255 gives 0xFF0080FF.
// setColorOverride unpacks in the same order, so the two must change together.
OdUInt32 pack(OdUInt8 r, OdUInt8 g, OdUInt8 b, OdUInt8 a) {
  return OdUInt32(r) | (OdUInt32(g) << 8) | (OdUInt32(b) << 16) | (OdUInt32(a) << 24);
}

// The walk of a block and the blocks its references show, each block once on a path and no
// deeper than the nesting limit.
template <class Visit>
void walkBlockEntities(OdDbBlockTableRecord* block, Visit&& visit, std::unordered_set<OdDbStub*>& walking, int depth) {
  // The depth is tested before the insert, so a return at the limit leaves nothing in the set.
  // When the insert fails, the entry belongs to an outer call, which removes it itself.
  if (!block || depth >= kMaxBlockNesting || !walking.insert(block->objectId().stub()).second) return;
  for (const OdDbObjectId& id : block->entityIds()) {
    OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id, OdDb::kForWrite);
    if (entity.isNull()) continue;
    visit(entity.get());
    const OdDbBlockReference* nested = OdDbBlockReference::cast(entity.get()).get();
    if (!nested) continue;
    OdDbBlockTableRecordPtr inner = openAsOrNull<OdDbBlockTableRecord>(nested->blockTableRecord(), OdDb::kForWrite);
    // The reference is let go before its block is walked, so the recursion does not hold a
    // write-open entity per level. nested points into it and must not be used after this.
    entity.release();
    if (!inner.isNull()) walkBlockEntities(inner.get(), visit, walking, depth + 1);
  }
  // Only the current path is remembered. A block shown by two sibling references is visited twice,
  // so a visit has to give the same result when repeated, as setting a fixed colour does.
  walking.erase(block->objectId().stub());
}

// PM_NOREMOVE leaves the message in the queue, so the host still receives the mouse move that ends
// the preview.
bool mouseMessageWaiting() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) != FALSE;
}

// False means stop and passes up through all the levels: either a mouse message is waiting or a
// referenced block could not be opened. A block skipped as repeated or too deep returns true, so
// its siblings are still drawn.
bool drawContents(const OdDbBlockReference* ref, OdGiWorldDraw* pWd, const OdDbEntity* drawable,
                  std::unordered_set<OdDbStub*>& walking, int depth) {
  const OdDbBlockReference* nestedRef = OdDbBlockReference::cast(drawable).get();
  if (!nestedRef) {
    drawable->worldDraw(pWd);
    // The queue is polled after each plain entity, so a large drawing is given up at most one
    // entity after the mouse moves.
    return !mouseMessageWaiting();
  }
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(nestedRef->blockTableRecord());
  if (block.isNull()) return false;
  // A block inside itself, or nested past the limit, is not drawn again.
  if (depth >= kMaxBlockNesting || !walking.insert(block->objectId().stub()).second) return true;
  OdGiGeometry& geometry = pWd->geometry();
  geometry.pushModelTransform(nestedRef->blockTransform());
  bool done = true;
  // Nested references are set aside and drawn after the block's plain entities, so an interrupted
  // preview has shown this level's own lines first.
  std::vector<OdDbEntityPtr> nested;
  for (const OdDbObjectId& id : block->entityIds()) {
    OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id);
    if (entity.isNull()) continue;
    if (OdDbBlockReference::cast(entity.get()).get()) {
      nested.push_back(entity);
      continue;
    }
    if (!drawContents(ref, pWd, entity.get(), walking, depth + 1)) {
      // Leaves the loop rather than the function, so that the transform pushed above is popped and
      // the block leaves the path set.
      done = false;
      break;
    }
  }
  for (std::size_t i = 0; done && i < nested.size(); ++i)
    done = drawContents(ref, pWd, nested[i].get(), walking, depth + 1);
  geometry.popModelTransform();
  walking.erase(block->objectId().stub());
  return done;
}

// Needs at least four corners; the fifth point repeats the first to close the loop.
void drawClosed(OdGiGeometry& geometry, const OdGePoint3dArray& corners) {
  OdGePoint3d loop[5];
  for (int i = 0; i < 4; ++i) loop[i] = corners[static_cast<unsigned>(i)];
  loop[4] = corners[0];
  geometry.polyline(5, loop);
}

// Moves edge c of the four corners toward the opposite edge (never past it) by the offset's
// share along the adjacent edge.
void moveEdge(OdGePoint3dArray& p, int c, const OdGeVector3d& offset) {
  // Edge c runs from corner c to corner d, and side points from it to the opposite edge. With
  // corners (0,0), (0,10), (20,10), (20,0), c=0 and offset (5,3), t is 5 and the edge moves to
  // x=5. Offset (30,0) is held at t=20, on the opposite edge, while (-5,0) moves the edge outward,
  // where there is no limit.
  const unsigned ci = static_cast<unsigned>(c), d = (ci + 1) % 4, e = (ci + 2) % 4;
  const OdGeVector3d side = p[e] - p[d];
  const double length = side.length();
  // A side without length gives no direction, and dividing by it would put non-finite numbers into
  // the corners.
  if (length <= 0.0) return;
  const OdGeVector3d u = side / length;
  const double t = std::min(length, u.dotProduct(offset));
  p[ci] += u * t;
  p[d] += u * t;
}

}  // namespace

// Asks the platform's filter manager first and then looks in the reference's extension dictionary
// itself. A null result means there is no filter; an entry of another class under the key throws.
// The dictionaries are opened for reading whatever the mode, since only the filter may be changed.
OdSmartPtr<OdDbSpatialFilter> getSpatialFilter(const OdDbBlockReference* ref, OdDb::OpenMode mode) {
  if (!ref) return {};
  OdDbObjectPtr found = OdDbIndexFilterManager::getFilter(ref, OdDbSpatialFilter::desc(), mode);
  if (found.isNull()) {
    OdDbDictionaryPtr extension = openAsOrNull<OdDbDictionary>(ref->extensionDictionary());
    if (extension.isNull()) return {};
    OdDbDictionaryPtr filters = OdDbDictionary::cast(extension->getAt(OdString(kFilterDictionary), OdDb::kForRead));
    if (filters.isNull()) return {};
    found = filters->getAt(OdString(kSpatialKey), mode);
    if (found.isNull()) return {};
  }
  OdSmartPtr<OdDbSpatialFilter> filter = OdDbSpatialFilter::cast(found.get());
  if (filter.isNull()) throw OdError(eNotThatKindOfClass);
  return filter;
}

// The true arguments carry the setting on to sub-entities. The block's entities themselves are
// changed, so other references to the same block show the new colours too.
void recolorBlockEntities(OdDbBlockTableRecord* block, const OdCmColor& color, const OdCmTransparency& transparency) {
  std::unordered_set<OdDbStub*> walking;
  walkBlockEntities(
      block,
      [&](OdDbEntity* entity) {
        entity->setColorId(OdDbObjectId(), true);
        entity->setColor(color, true);
        entity->setTransparency(transparency, true);
      },
      walking, 0);
}

// Entities that had an explicit colour become ByLayer as well; only loading the file again brings
// their own colours back.
void resetBlockEntityColors(OdDbBlockTableRecord* block) {
  recolorBlockEntities(block, OdCmColor(OdCmEntityColor::kByLayer), OdCmTransparency(OdCmTransparency::kByLayer));
}

// Each call starts with an empty path set and depth 0. False also stands for a missing argument,
// so it does not tell an interrupted drawing from one that never began.
bool drawBlockContents(const OdDbBlockReference* ref, OdGiWorldDraw* pWd, const OdDbEntity* drawable) {
  if (!pWd || !drawable) return false;
  std::unordered_set<OdDbStub*> walking;
  return drawContents(ref, pWd, drawable, walking, 0);
}

// An empty path, a failed load and a drawing without measurable contents raise the same host
// error, so an id that is returned belongs to a loaded block with usable bounds.
OdDbObjectId addLoadedXRefBlock(OdDbDatabase* db, const OdString& relativePath, const OdString& blockName,
                                OdGeExtents3d& bounds) {
  OdDbBlockTableRecordPtr block = relativePath.isEmpty()
                                      ? OdDbBlockTableRecordPtr()
                                      : OdDbXRefManExt::addNewXRefDefBlock(db, relativePath, blockName, false, OdString());
  if (block.isNull() || block->objectId().isNull()) raiseHostError("strVhCadErrNoXRefDefBlock");
  const OdDbObjectId blockId = block->objectId();
  if (OdDbXRefMan::load(block.get()) != eOk) raiseHostError("strVhCadErrNoXRefDefBlock");
  // Starts inside out, so bounds the measurement leaves untouched fail the comparison below. That
  // comparison is strict: a flat drawing with equal minimum and maximum z is accepted.
  bounds = OdGeExtents3d(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  const OdResult got = block->getGeomExtents(bounds);
  const OdGePoint3d lo = bounds.minPoint(), hi = bounds.maxPoint();
  if (got != eOk || hi.x < lo.x || hi.y < lo.y || hi.z < lo.z) raiseHostError("strVhCadErrNoXRefDefBlock");
  return blockId;
}

void detachXRefBlock(const OdDbObjectId& blockId, bool erase) {
  OdDbObjectPtr object = blockId.openObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(object.get());
  if (block.isNull() || block->isErased()) return;
  if (isXref(block)) {
    OdDbXRefMan::unload(block);
    OdDbXRefMan::detach(block);
  }
  // Detaching may already have erased the block, hence the second test. A plain block skips the
  // unloading and is only erased, when asked for.
  if (erase && !block->isErased()) block->erase();
}

OdString referencedPath(const OdDbBlockReference* ref) {
  if (!ref) return {};
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(ref->blockTableRecord());
  return block.isNull() ? OdString() : block->pathName();
}

VhBlockRefObj::VhBlockRefObj() = default;
VhBlockRefObj::~VhBlockRefObj() = default;

// False when the drawing has no element host, as there is then no current storey to compare with.
bool VhBlockRefObj::isOnCurrentLevel() const {
  const VhElementHost* host = elementHostOf(database());
  return host && levelId() == host->currentLevelId();
}

OdDbObjectId VhBlockRefObj::levelId() const {
  assertReadEnabled();
  return levelId_;
}

void VhBlockRefObj::setLevelId(const OdDbObjectId& id) {
  assertWriteEnabled();
  levelId_ = id;
  recordGraphicsModified();
}

bool VhBlockRefObj::ownColors() const {
  assertReadEnabled();
  return ownColors_;
}

// The flag is stored before applyBlockColors, which reads it to choose between reloading and
// recolouring. An unchanged flag skips that work, and so does a copy outside the drawing, because
// the block it refers to is shared with the original.
void VhBlockRefObj::setOwnColors(bool own) {
  assertWriteEnabled();
  const bool changed = own != ownColors_;
  ownColors_ = own;
  if (changed && isDBRO()) applyBlockColors();
  recordGraphicsModified();
}

OdUInt8 VhBlockRefObj::spareByte() const {
  assertReadEnabled();
  return spareByte_;
}

OdString VhBlockRefObj::sourcePath() const {
  assertReadEnabled();
  return sourcePath_;
}

void VhBlockRefObj::setSourcePath(const OdString& path) {
  assertWriteEnabled();
  sourcePath_ = path;
}

void VhBlockRefObj::setFromHostRecord(const vhEntityData* record) {
  if (!record || record->kind != VH_KIND_BLOCK_REF || !record->payload) return;
  const auto* data = static_cast<const vhBlockRefData*>(record->payload);
  // A zero or unbounded scale would collapse or blow up the drawing and leave its transform
  // singular: the whole record is refused.
  if (!std::isfinite(data->scaleX) || !std::isfinite(data->scaleY) || data->scaleX == 0.0 || data->scaleY == 0.0)
    return;
  assertWriteEnabled();
  // The old flag and colour are taken before the setters below overwrite them; the comparison
  // further down needs both states.
  const bool oldOwn = ownColors_;
  const OdCmEntityColor oldColor = entityColor();
  const OdUInt32 oldPacked = pack(oldColor.red(), oldColor.green(), oldColor.blue(), alphaOf(transparency()));
  ownColors_ = data->ownColors != 0;

  // Red is the lowest byte of the host's colour, as in pack: 0x0000FF is pure red.
  const OdUInt8 r = data->color & 0xFF, g = (data->color >> 8) & 0xFF, b = (data->color >> 16) & 0xFF;
  OdCmColor colour;
  colour.setRGB(r, g, b);
  setColor(colour, true);
  setTransparency(OdCmTransparency(data->alpha), true);
  const OdUInt32 newPacked = pack(r, g, b, data->alpha);
  // Loading and recolouring the block is costly, so it is done only when the flag changed, or when
  // the colour changed while it is the one shown. With own colours on, a new colour is merely
  // stored on the reference.
  if (ownColors_ != oldOwn || (!ownColors_ && newPacked != oldPacked)) setColorOverride(ownColors_, newPacked);

  OdGeExtents3d extents = emptyExtents();
  if (OdDbBlockTableRecordPtr block = openBlock(this, OdDb::kForRead); !block.isNull()) extents = blockExtents(block);
  // A nonzero scaleAnchor holds the drawing's minimum corner in place, zero its centre; both are
  // in block coordinates, so a box from (0,0) to (10,4) has its centre anchor at (5,2).
  const OdGePoint3d anchor = data->scaleAnchor
                                 ? extents.minPoint()
                                 : extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
  // The anchor stays where it is in the world, whatever the rotation and normal.
  const OdGePoint3d before = blockTransform() * anchor;
  if (setScaleFactors(OdGeScale3d(data->scaleX, data->scaleY, 1.0)) == eOk) {
    // Scaling works about the insertion point and shifts the anchor, which the move undoes. With
    // position (100,0), base point at the origin, no rotation and anchor (5,2), going from scale 1
    // to 2 takes the anchor from (105,2) to (110,4), so the position becomes (95,-2).
    const OdGePoint3d after = blockTransform() * anchor;
    setPosition(position() + (before - after));
  }
  recordGraphicsModified();
}

// Affects external references only. The block is opened for reading first and upgraded once it is
// known to be one, so a plain block is never opened for writing here.
void VhBlockRefObj::setColorOverride(bool own, OdUInt32 packed) {
  OdDbBlockTableRecordPtr block = openBlock(this, OdDb::kForRead);
  if (block.isNull() || !isXref(block)) return;
  block->upgradeOpen();
  if (OdDbXRefMan::load(block) != eOk) return;
  if (own) {
    resetBlockEntityColors(block);
    return;
  }
  OdCmColor colour;
  colour.setRGB(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
  recolorBlockEntities(block, colour, OdCmTransparency(static_cast<OdUInt8>(packed >> 24)));
}

// With own colours, unloading and loading reads the entities from their file again and drops
// earlier recolouring. Otherwise they become ByBlock and take the colour and transparency of the
// reference, so later changes to those show without touching the block.
void VhBlockRefObj::applyBlockColors() {
  OdDbBlockTableRecordPtr block = openBlock(this, OdDb::kForWrite);
  if (block.isNull()) return;
  if (ownColors_) {
    OdDbXRefMan::unload(block);
    OdDbXRefMan::load(block);
    return;
  }
  if (isXref(block) && OdDbXRefMan::load(block) == eOk)
    recolorBlockEntities(block, OdCmColor(OdCmEntityColor::kByBlock), OdCmTransparency(OdCmTransparency::kByBlock));
}

void VhBlockRefObj::clipToBoundary() {
  OdDbBlockTableRecordPtr block = openBlock(this, OdDb::kForRead);
  if (block.isNull()) return;
  const OdGeExtents3d extents = blockExtents(block);
  // Nothing measurable: a filter that already exists keeps its outline.
  if (!extents.isValidExtents()) return;
  OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
  // A drawing of 300 by 400 has a diagonal of 500 and gets a margin of 5 on each side, in block
  // units before the reference's scale.
  const double margin = kClipMarginShare * std::hypot(hi.x - lo.x, hi.y - lo.y);
  lo.x -= margin;
  lo.y -= margin;
  hi.x += margin;
  hi.y += margin;
  // The platform's filter takes its outline in world coordinates at the reference's placement
  // when it is set, and carries it along with the reference afterwards.
  lo.transformBy(blockTransform());
  hi.transformBy(blockTransform());
  OdGePoint2dArray points;
  // A negative scale swaps the corners, so they are sorted again: with x scale -1, a box from 0 to
  // 10 arrives as 0 and -10.
  const double x0 = std::min(lo.x, hi.x), x1 = std::max(lo.x, hi.x), y0 = std::min(lo.y, hi.y), y1 = std::max(lo.y, hi.y);
  points.append(OdGePoint2d(x0, y0));
  points.append(OdGePoint2d(x0, y1));
  points.append(OdGePoint2d(x1, y1));
  points.append(OdGePoint2d(x1, y0));
  OdSmartPtr<OdDbSpatialFilter> filter = getSpatialFilter(this, OdDb::kForWrite);
  if (filter.isNull()) {
    if (!OdDbSpatialFilter::desc()) throw OdError(eNotRegistered);
    filter = OdDbSpatialFilter::createObject();
    // The infinite front and back depths leave the clipping to the plan outline, whatever the
    // height of the entities.
    filter->setDefinition(points, OdGeVector3d::kZAxis, lo.z, kOdDbInfiniteClipDepth, kOdDbInfiniteClipDepth, true);
    OdDbIndexFilterManager::addFilter(this, filter);
    return;
  }
  filter->setDefinition(points, OdGeVector3d::kZAxis, lo.z, kOdDbInfiniteClipDepth, kOdDbInfiniteClipDepth, true);
  // A reused filter still holds the inverse of the placement it was first set at. It has to be
  // renewed with the outline, or clipBoundaryPoints would apply the movement since then a second
  // time.
  filter->setOriginalInverseBlockXform(blockTransform().inverse());
}

// Gives either four corners in world coordinates or an empty array: without a block, without a
// filter, or for an outline that does not have exactly four points.
OdGePoint3dArray VhBlockRefObj::clipBoundaryPoints() const {
  OdGePoint3dArray out;
  if (blockTableRecord().isNull()) return out;
  const OdSmartPtr<OdDbSpatialFilter> filter = getSpatialFilter(this, OdDb::kForRead);
  if (filter.isNull()) return out;
  OdGePoint2dArray points;
  OdGeVector3d normal;
  double elevation = 0.0, front = 0.0, back = 0.0;
  bool enabled = false;
  filter->getDefinition(points, normal, elevation, front, back, enabled);
  if (points.size() != 4) return out;
  // Undoes the placement the outline was set at, then applies the present one. An outline set with
  // the reference at x=10 moves by 5 once the reference stands at x=15.
  const OdGeMatrix3d toWorld = blockTransform() * filter->getOriginalInverseBlockXform();
  for (const OdGePoint2d& p : points) out.append(toWorld * OdGePoint3d(p.x, p.y, elevation));
  return out;
}

// Takes the corners from the reference the storey names as its background, not from this object,
// so a drag copy without a filter of its own still gets them. Empty without storey content or
// background.
OdGePoint3dArray VhBlockRefObj::backgroundClipPoints() const {
  const VhLevelContent* content = levelContentOf(hostDatabase(), levelId_);
  if (!content) return {};
  const VhBlockRefObjPtr background = openAsOrNull<VhBlockRefObj>(content->backgroundRefId());
  return background.isNull() ? OdGePoint3dArray() : background->clipBoundaryPoints();
}

void VhBlockRefObj::subSetDatabaseDefaults(OdDbDatabase* pDb) {
  OdDbBlockReference::subSetDatabaseDefaults(pDb);
  defaultsDb_ = pDb;
}

void VhBlockRefObj::copyFrom(const OdRxObject* pSource) {
  OdDbBlockReference::copyFrom(pSource);
  // A copy outside a drawing has no database() to find its storey through, so the source's host
  // database is passed on. A source of another class leaves the member as it was.
  if (const auto* source = dynamic_cast<const VhBlockRefObj*>(pSource)) defaultsDb_ = source->hostDatabase();
}

void VhBlockRefObj::saveAs(OdGiWorldDraw*, OdDb::DwgVersion) const {}

bool VhBlockRefObj::subWorldDraw(OdGiWorldDraw* pWd) const {
  assertReadEnabled();
  // Returning true tells the platform that no viewport drawing is needed; the false returns below
  // send it on to subViewportDraw.
  if (pWd->regenAbort()) return true;
  OdDbBlockTableRecordPtr block = openBlock(this, OdDb::kForRead);
  if (block.isNull()) return false;
  if (block->xrefStatus() == OdDb::kXrfFileNotFound) {
    const OdGePoint3dArray corners = clipBoundaryPoints();
    const OdString message = OdString().format(u"File not found: %s", block->pathName());
    drawBackgroundText(pWd->geometry(), database(), corners.getPtr(), corners.size(), message,
                       kBackgroundMissingTextSize, kBackgroundMissingTextLift);
    return false;
  }
  if (!isDBRO()) {
    // A preview copy: the drawing's frame and its contents, given up when the mouse moves.
    pWd->subEntityTraits().setColor(kPreviewColorIndex);
    const OdGeExtents3d extents = blockExtents(block);
    if (extents.isValidExtents()) {
      OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
      lo.transformBy(blockTransform());
      hi.transformBy(blockTransform());
      OdGePoint3dArray frame;
      frame.append(OdGePoint3d(lo.x, lo.y, lo.z));
      frame.append(OdGePoint3d(lo.x, hi.y, lo.z));
      frame.append(OdGePoint3d(hi.x, hi.y, lo.z));
      frame.append(OdGePoint3d(hi.x, lo.y, lo.z));
      drawClosed(pWd->geometry(), frame);
    }
    // This reference is itself the drawable, so drawContents applies its transform before the
    // contents. The result is ignored: an interrupted preview simply stays incomplete.
    drawBlockContents(this, pWd, this);
  }
  return false;
}

void VhBlockRefObj::subViewportDraw(OdGiViewportDraw* pVd) const {
  if (pVd->regenAbort()) return;
  // In a 3D viewport neither the contents nor the frame is drawn; without a host, the viewport is
  // treated as a plan view.
  if (const VhElementHost* host = elementHostOf(database());
      host && host->isViewport3d(OdDbObjectId(pVd->viewportObjectId())) != 0)
    return;
  OdGiGeometry& geometry = pVd->geometry();
  if (isDBRO()) {
    if (OdDbBlockTableRecordPtr block = openBlock(this, OdDb::kForRead); !block.isNull()) {
      OdGeMatrix3d xform = blockTransform();
      for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
          if (std::fabs(xform(i, j)) < kMatrixNoise) xform(i, j) = 0.0;
      geometry.pushModelTransform(xform);
      const OdSmartPtr<OdDbSpatialFilter> filter = getSpatialFilter(this, OdDb::kForRead);
      OdGiClipBoundary clip;
      bool enabled = false;
      if (!filter.isNull()) {
        filter->getDefinition(clip, enabled);
        geometry.pushClipBoundary(&clip);
      }
      for (const OdDbObjectId& id : block->entityIds()) {
        // Breaks instead of returning, because the clip boundary and the transform pushed above
        // must still be popped.
        if (pVd->regenAbort()) break;
        OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(id);
        if (!entity.isNull() && entity->visibility() != OdDb::kInvisible) odDrawEntity(geometry, entity);
      }
      if (!filter.isNull()) geometry.popClipBoundary();
      geometry.popModelTransform();
    }
  }
  // A copy being dragged by an edge shows the cropped preview; a resident reference, or a copy
  // without a preview, shows its filter's outline.
  const OdGePoint3dArray frame = dragBoundary_.size() == 4 && !isDBRO() ? dragBoundary_ : clipBoundaryPoints();
  if (frame.size() != 4) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setTrueColor(OdCmEntityColor(0, 0, 255));
  if (OdDbDatabase* db = database()) traits.setLineType(db->getLinetypeContinuousId());
  drawClosed(geometry, frame);
}

OdResult VhBlockRefObj::subGetGeomExtents(OdGeExtents3d& extents) const {
  const OdGePoint3dArray corners = clipBoundaryPoints();
  // Without a clip rectangle there is nothing to measure: say so rather than report success.
  if (corners.empty()) return eInvalidExtents;
  OdGeExtents3d box;
  for (const OdGePoint3d& p : corners) box.addPoint(p);
  extents = box;
  return eOk;
}

// Offers six grips: the centre and the first corner move the whole drawing, and the four edge
// midpoints crop it. An edge grip's index c is the edge from corner c to the next one, as moveEdge
// expects. Without four corners there are no grips, which is not an error.
OdResult VhBlockRefObj::subGetGripPoints(OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d&, int) const {
  const OdGePoint3dArray p = backgroundClipPoints();
  if (p.size() != 4) return eOk;
  const int whole = VhGripAppData::kWholeEntityIndex;
  grips.push_back(makeEntityGrip(p[0] + (p[2] - p[0]) / 2.0, whole, VhGripAppData::kWholeEntityKind));
  for (unsigned c = 0; c < 4; ++c)
    grips.push_back(makeEntityGrip(p[c] + (p[(c + 1) % 4] - p[c]) / 2.0, static_cast<int>(c), VhGripAppData::kEdgeKind));
  grips.push_back(makeEntityGrip(p[0], whole, VhGripAppData::kWholeEntityKind));
  return eOk;
}

OdResult VhBlockRefObj::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int) {
  assertWriteEnabled();
  // The preview belongs to a single move, so the last one is dropped first, even when no grips are
  // given.
  dragBoundary_.clear();
  if (grips.empty()) return eOk;
  for (void* data : grips) {
    const auto* grip = static_cast<const VhGripAppData*>(data);
    if (!grip) return eInvalidInput;
    if (grip->index == VhGripAppData::kWholeEntityIndex) {
      // The filter needs no change: clipBoundaryPoints goes through the block transform, so the
      // outline follows the new position.
      setPosition(position() + offset);
      continue;
    }
    if (grip->index < 0 || grip->index > 3) return eInvalidInput;
    const int c = grip->index;
    OdSmartPtr<OdDbSpatialFilter> filter = getSpatialFilter(this, OdDb::kForWrite);
    if (!filter.isNull()) {
      OdGePoint2dArray points;
      OdGeVector3d normal;
      double elevation = 0.0, front = 0.0, back = 0.0;
      bool enabled = false;
      filter->getDefinition(points, normal, elevation, front, back, enabled);
      if (blockTableRecord().isNull() || points.size() != 4) continue;
      // The outline's own coordinates: the world at the placement the outline was set at.
      OdGeVector3d local = offset;
      // Translation does not affect a vector, but rotation and scale since the outline was set do:
      // at twice the scale, a world offset of 10 is 5 in the outline's coordinates.
      local.transformBy((blockTransform() * filter->getOriginalInverseBlockXform()).inverse());
      OdGePoint3dArray p3;
      for (const OdGePoint2d& p : points) p3.append(OdGePoint3d(p.x, p.y, 0.0));
      moveEdge(p3, c, OdGeVector3d(local.x, local.y, 0.0));
      for (unsigned i = 0; i < 4; ++i) points[i] = OdGePoint2d(p3[i].x, p3[i].y);
      filter->setDefinition(points, normal, elevation, front, back, enabled);
      continue;
    }
    // The platform's drag copy has no filter: the move is previewed on the storey's background.
    dragBoundary_ = backgroundClipPoints();
    if (dragBoundary_.size() != 4) {
      // Nothing to crop: the drag does nothing rather than index past the corners.
      dragBoundary_.clear();
      return eInvalidInput;
    }
    moveEdge(dragBoundary_, c, offset);
  }
  recordGraphicsModified();
  return eOk;
}

// The head is written in any case; the extents element is left out when there is no clip rectangle
// to measure.
void VhBlockRefObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  writeBackgroundLogHead(out, levelId_, referencedPath(this));
  OdGeExtents3d extents;
  if (getGeomExtents(extents) != eOk || !extents.isValidExtents()) return;
  char buffer[160];
  const OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
  out << "<geomExtents>";
  std::snprintf(buffer, sizeof buffer, "<min x=\"%.10f\" y=\"%.10f\" z=\"%.10f\"/>", lo.x, lo.y, lo.z);
  out << buffer;
  std::snprintf(buffer, sizeof buffer, "<max x=\"%.10f\" y=\"%.10f\" z=\"%.10f\"/>", hi.x, hi.y, hi.z);
  out << buffer << "</geomExtents>";
}

// The order here must match dwgInFields. A new field goes at the end, with a higher kFilingVersion
// and a version test on reading.
void VhBlockRefObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbBlockReference::dwgOutFields(pFiler);
  pFiler->wrInt16(kFilingVersion);
  pFiler->wrSoftPointerId(levelId_);
  pFiler->wrBool(ownColors_);
  pFiler->wrUInt8(spareByte_);
  pFiler->wrString(sourcePath_);
}

OdResult VhBlockRefObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = OdDbBlockReference::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  // Data from a newer version is refused before a field is read, so the platform keeps the object
  // as a proxy instead of misreading it.
  if (version > kFilingVersion) return eMakeMeProxy;
  if (version >= 1) {
    levelId_ = pFiler->rdSoftPointerId();
    ownColors_ = pFiler->rdBool();
    spareByte_ = pFiler->rdUInt8();
  }
  // Version 1 data has no path; reading one would take bytes that belong to something else, so the
  // path is cleared.
  sourcePath_ = version >= 2 ? pFiler->rdString() : OdString();
  recordGraphicsModified();
  return eOk;
}
