// The stretch of the grip manager: the entities whose grips are hot follow the cursor as clones,
// a live dimension reads the length for walls, openings and thermal bridges, a typed length (or
// a skylight corner's typed angle) stands for a point, and the real entities move with one undo
// record; a cancel leaves them as they were. Every way out of the point input ends the drag.
#include <algorithm>
#include <cmath>

#include "elements/vh_grip_app_data.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine/host_boundary.h"
#include "input/live_dimension.h"
#include "input/typed_number.h"
#include "input/vh_grip_manager.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/gs/OdGsClientViewInfo.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"
#include "od/ge/OdGeLine3d.h"
#include "od/ge/OdGePlane.h"
#include "od/rx/OdRxObjectImpl.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Null when the object at the id is no entity, so callers test the result before they use it.
OdDbEntityPtr openEntity(const OdDbObjectId& id, OdDb::OpenMode mode) {
  OdDbObjectPtr object = id.openObject(mode);
  return OdDbEntity::cast(object.get());
}

// The engine's data of the records at the indices (indices past the end are passed over).
OdDbVoidPtrArray appDataAt(const OdDbGripDataPtrArray& records, const std::vector<int>& indices) {
  // A skipped index leaves no gap, so the result can be shorter than the indices and positions
  // need not match: with five records, indices {0, 7} give one entry.
  OdDbVoidPtrArray data;
  for (const int i : indices)
    if (i >= 0 && i < static_cast<int>(records.size()) && records[i] != nullptr) data.push_back(records[i]->appData());
  return data;
}

// For the overload that takes grip numbers, used where some grip of the entity has no record.
OdIntArray asIntArray(const std::vector<int>& indices) {
  OdIntArray out;
  for (const int i : indices) out.push_back(i);
  return out;
}

}  // namespace

// --- VhGripDrag

OdSmartPtr<VhGripDrag> VhGripDrag::make(const OdDbObjectId& entityId, VhGripManager* owner) {
  // The clone is not made here: it stays null until refreshClone() runs, and the drawing methods
  // have to cope with that.
  OdSmartPtr<VhGripDrag> drag = OdRxObjectImpl<VhGripDrag>::createObject();
  drag->entityId_ = entityId;
  drag->owner_ = owner;
  return drag;
}

// The drag keeps ownership. The next previewAt() replaces the clone, so the pointer must not be
// held across cursor moves.
OdDbEntity* VhGripDrag::previewClone() const { return clone_.get(); }

// Compares the record itself, not its content. previewAt() needs this to tell records made by the
// clone, which it must end, from the entity's own, which stay in use.
bool VhGripDrag::isEntityRecord(const OdDbGripDataPtr& record) const {
  const VhGripEntry* entry = owner_ != nullptr ? owner_->entryOf(entityId_) : nullptr;
  if (entry == nullptr) return false;
  for (const VhGripDataPtr& grip : entry->grips)
    if (grip->data() == record) return true;
  return false;
}

// Fills in the positions of the dragged grips within the entity's entry: dragged, warm, dragged
// gives {0, 2}. The result says something else, namely whether every grip has a record, and so
// which overload of moveGripPointsAt() fits. Without an entry it is false and the list is empty.
bool VhGripDrag::draggedGripIndices(std::vector<int>& indices) const {
  indices.clear();
  bool all = true;
  const VhGripEntry* entry = owner_ != nullptr ? owner_->entryOf(entityId_) : nullptr;
  if (entry == nullptr) return false;
  for (std::size_t i = 0; i < entry->grips.size(); ++i) {
    // One grip without a record is enough to send the whole entity down the path by numbers.
    if (entry->grips[i]->data() == nullptr) all = false;
    if (entry->grips[i]->status == OdDbGripOperations::kDragImageGrip) indices.push_back(static_cast<int>(i));
  }
  return all;
}

// Starts again from the untouched entity, which is opened for reading only. The clone stays null
// if the entity cannot be opened or declines to be cloned for dragging, and previewAt() then does
// nothing.
void VhGripDrag::refreshClone() {
  clone_.release();
  OdDbEntityPtr entity = openEntity(entityId_, OdDb::kForRead);
  if (entity.isNull() || owner_ == nullptr || !entity->cloneMeForDragging()) return;
  clone_ = OdDbEntity::cast(entity->clone().get());
  if (!clone_.isNull()) clone_->setPropertiesFrom(entity.get());
}

// The offset is measured from the base point and applied to a fresh clone, so moves do not add up:
// with the base at x = 0 and the cursor at 3, then 5, the clone ends 5 along, not 8.
void VhGripDrag::previewAt(const OdGePoint3d& point) {
  refreshClone();
  if (clone_.isNull()) return;
  std::vector<int> indices;
  // These positions come from the entity's entry but also pick from the clone's records below, so
  // a clone has to offer its grips in the same order as its entity. The owner needs no test here,
  // since refreshClone() leaves no clone without one.
  const bool all = draggedGripIndices(indices);
  const OdGeVector3d offset = point - owner_->basePoint();
  if (all) {
    OdDbGripDataPtrArray records;
    // A clone outside the drawing is on no storey and may offer no grips of its own: the
    // entity's records (the same kinds and numbers) tell it which to move.
    if (clone_->getGripPoints(records, owner_->pixelSizeInActiveView(), owner_->gripSize(),
                              owner_->currentViewDirection(), 0) != eOk || records.isEmpty()) {
      records.clear();
      if (const VhGripEntry* entry = owner_->entryOf(entityId_))
        for (const VhGripDataPtr& grip : entry->grips) records.push_back(grip->data());
    }
    clone_->moveGripPointsAt(appDataAt(records, indices), offset, 0);
    // The clone's own records go now: their status function lets go of the engine's data.
    for (const OdDbGripDataPtr& record : records)
      if (record != nullptr && record->gripOpStatFunc() != nullptr && !isEntityRecord(record))
        record->gripOpStatFunc()(record.get(), OdDbObjectId(), OdDbGripOperations::kGripEnd);
  } else {
    clone_->moveGripPointsAt(asIntArray(indices), offset);
  }
  owner_->invalidate(this);
}

// The counterpart of previewAt() on the real entity, with the same offset and the same choice of
// overload, so the result matches the preview. It needs an owner, and an entity that cannot be
// opened for writing is left out silently.
void VhGripDrag::applyAt(const OdGePoint3d& point) {
  std::vector<int> indices;
  const bool all = draggedGripIndices(indices);
  const OdGeVector3d offset = point - owner_->basePoint();
  OdDbEntityPtr entity = openEntity(entityId_, OdDb::kForWrite);
  if (entity.isNull()) return;
  if (all) {
    const VhGripEntry* entry = owner_->entryOf(entityId_);
    OdDbGripDataPtrArray records;
    if (entry != nullptr)
      for (const VhGripDataPtr& grip : entry->grips) records.push_back(grip->data());
    entity->moveGripPointsAt(appDataAt(records, indices), offset, 0);
  } else {
    entity->moveGripPointsAt(asIntArray(indices), offset);
  }
}

// Clears the device flag and nothing else. The entity was never written during the preview, and
// endDrags() lets go of the drag itself.
void VhGripDrag::abortDrag() {
  if (owner_ != nullptr) owner_->setDeviceDragFlag(false);
}

// Without a clone the drag reports itself invisible. With one it takes over the clone's
// attributes, then turns filling off afterwards so that the clone's own setting cannot bring it
// back.
OdUInt32 VhGripDrag::setAttributes(OdGiDrawableTraits* traits) const {
  if (clone_.isNull()) return kDrawableIsInvisible;
  const OdUInt32 flags = clone_->setAttributes(traits);
  if (auto* sub = dynamic_cast<OdGiSubEntityTraits*>(traits)) sub->setFillType(kOdGiFillNever);
  return flags;
}

// True means the drawing is complete and no viewport pass is needed, which also holds when there
// is no clone.
bool VhGripDrag::worldDraw(OdGiWorldDraw* wd) const { return clone_.isNull() ? true : clone_->worldDraw(wd); }

void VhGripDrag::viewportDraw(OdGiViewportDraw* vd) const {
  if (!clone_.isNull()) clone_->viewportDraw(vd);
}

// --- the manager's stretch

OdGePoint3d VhGripManager::projectToUcsPlane(const OdGePoint3d& point, const OdGePoint3d& base) const {
  // Moves the point along the view direction onto the plane through base that is parallel to the
  // UCS. With world axes, a view from above and base at z = 3, (5, 2, 0) becomes (5, 2, 3). The
  // world axes stand in when there is no active view or its viewport cannot be opened.
  OdGeVector3d xAxis = OdGeVector3d::kXAxis, yAxis = OdGeVector3d::kYAxis;
  if (OdGsView* view = activeView()) {
    OdGsClientViewInfo info;
    view->clientViewInfo(info);
    const OdDbObjectId vpId(info.viewportObjectId);
    OdDbObjectPtr vp = vpId.isNull() ? OdDbObjectPtr() : vpId.openObject();
    if (!vp.isNull()) {
      OdGePoint3d origin;
      OdDbAbstractViewportDataPtr(vp.get())->getUcs(vp.get(), origin, xAxis, yAxis);
    }
  }
  const OdGePlane plane(base, xAxis, yAxis);
  OdGePoint3d hit;
  // Seen edge-on, the plane is not met along the view direction, so the point is dropped along the
  // plane's normal instead. If the axes span no plane, base is returned and the offset becomes
  // zero.
  if (plane.intersectWith(OdGeLine3d(point, currentViewDirection()), hit)) return hit;
  const OdGeVector3d normal = xAxis.crossProduct(yAxis);
  if (!normal.isZeroLength() && plane.intersectWith(OdGeLine3d(point, normal), hit)) return hit;
  return base;
}

// Resets to a plain stretch first, so nothing is left from the previous one. The special modes
// apply to a single dragged entity: with several, one anchor or one dimension could not speak for
// them.
void VhGripManager::chooseStretchMode(const VhGripDataArray& located) {
  stretchOptions_ = kPlainOptions;
  anchor_ = basePoint_;
  angleInput_ = false;
  bool showDimension = false;
  if (drags_.size() == 1 && !located.empty()) {
    OdDbEntityPtr entity = openEntity(drags_.front()->entityId(), OdDb::kForRead);
    const OdDbGripDataPtr first = located.front()->data();
    const VhGripAppData* data = first != nullptr ? gripAppDataOf(*first) : nullptr;
    if (const auto* wall = dynamic_cast<const VhWallObj*>(entity.get())) {
      if (data != nullptr) {
        stretchOptions_ = kWallOptions;
        showDimension = true;
        const OdGeLineSeg2d line = wall->getLocationLine();
        // Dragging one end of the wall measures from the opposite end. For a wall from (0, 0) to
        // (4, 0), index 0 puts the anchor at (4, 0). Other indices keep the base point as anchor,
        // so the length is the distance moved.
        if (data->index == 0) anchor_ = OdGePoint3d(line.endPoint().x, line.endPoint().y, basePoint_.z);
        else if (data->index == 2) anchor_ = OdGePoint3d(line.startPoint().x, line.startPoint().y, basePoint_.z);
      }
    } else if (dynamic_cast<const VhGuestObj*>(entity.get()) != nullptr ||
               dynamic_cast<const VhThermalBridgeObj*>(entity.get()) != nullptr) {
      stretchOptions_ = kGuestOptions;
      showDimension = true;
    } else if (dynamic_cast<const VhRoomObj*>(entity.get()) != nullptr) {
      stretchOptions_ = kRoomOptions;
    } else if (const auto* skylight = dynamic_cast<const VhSkylightObj*>(entity.get())) {
      if (data != nullptr) {
        stretchOptions_ = kWallOptions;
        // Indices 0 to 3 turn about the skylight's location, and a typed number is then an angle.
        // Its other grips keep the length input.
        if (data->index >= 0 && data->index <= 3) {
          const OdGePoint2d at = skylight->location();
          anchor_ = OdGePoint3d(at.x, at.y, basePoint_.z);
          angleInput_ = true;
        }
      }
    }
  }
  // The dimension starts out between anchor and base point, and setValue() then moves its second
  // end.
  if (showDimension && !dimension_.isNull()) {
    dimensionActive_ = true;
    dimension_->setVisibility(OdDb::kVisible);
    dimension_->setXLine1Point(anchor_);
    dimension_->setXLine2Point(basePoint_);
    dimension_->setDimLinePoint(basePoint_);
    dimension_->setElevation(anchor_.z);
  }
}

// Runs for the cursor points while getPoint() waits, as the manager passes itself as the tracker.
// The point kept in lastPoint_ later gives a typed length its direction.
void VhGripManager::setValue(const OdGePoint3d& point) {
  const OdGePoint3d q = projectToUcsPlane(point, basePoint_);
  for (const VhGripDragPtr& drag : drags_) drag->previewAt(q);
  lastPoint_ = q;
  if (dimensionActive_ && !drags_.empty() && !dimension_.isNull()) {
    // Read after previewAt(), which has just replaced the clone. The front drag suffices because
    // the dimension is switched on for a single entity.
    if (OdDbEntity* clone = drags_.front()->previewClone()) {
      OdGePoint3d second = q;
      if (const auto* guest = dynamic_cast<const VhGuestObj*>(clone)) {
        // An opening is measured to where the clone really ended up, which need not be under the
        // cursor.
        const OdGePoint2d at = guest->position();
        second = OdGePoint3d(at.x, at.y, q.z);
      }
      dimension_->setXLine2Point(second);
      dimension_->setDimLinePoint(second);
    }
  }
  invalidate(&drawable_);
}

void VhGripManager::Drawable::viewportDraw(OdGiViewportDraw* vd) const {
  for (const VhGripDragPtr& drag : owner->drags_) {
    if (drag->previewClone() != nullptr) vd->geometry().draw(drag.get());
  }
  if (owner->dimensionActive_ && !owner->dimension_.isNull()) drawLiveDimension(vd, *owner->dimension_);
}

// A typed angle turns the grip from where it started and is not an absolute direction: with the
// base point 1 along +X from the anchor, 90 gives a point 1 along +Y. A length runs from the
// anchor: with the anchor at (0, 0) and the cursor at (3, 4), typing 10 gives (6, 8).
OdGePoint3d VhGripManager::typedPoint(const OdString& text) const {
  const double v = readTypedNumber(text);
  if (angleInput_) {
    OdGeVector3d r = basePoint_ - anchor_;
    r.rotateBy(v * kPi / 180.0, OdGeVector3d::kZAxis);
    return anchor_ + r;
  }
  // Towards the last cursor point; on the anchor itself, towards the grip's own point, and
  // along +X when that is the anchor too.
  OdGeVector3d u = lastPoint_ - anchor_;
  if (u.isZeroLength()) u = basePoint_ - anchor_;
  if (u.isZeroLength()) u = OdGeVector3d::kXAxis;
  return anchor_ + u.normal() * v;
}

// The undo record is opened before the first edit, so one undo takes back the move of all dragged
// entities.
void VhGripManager::applyPoint(const OdGePoint3d& point) {
  if (OdDbDatabase* db = database()) db->startUndoRecord();
  if (undoStateReport) undoStateReport();
  // The host may have closed the view or the document from its report.
  if (!isAttached()) return;
  // The same projection as in setValue(), so the entities land where the preview showed them. A
  // point already on the plane stays put.
  const OdGePoint3d q = projectToUcsPlane(point, basePoint_);
  struct Deferring {
    VhGripManager& m;
    explicit Deferring(VhGripManager& manager) : m(manager) { m.deferring_ = true; }
    ~Deferring() { m.deferring_ = false; }
  };
  // Ids left from earlier must not count as touched by this move. The guard below lowers the flag
  // even if an edit throws.
  deferred_.clear();
  {
    const Deferring deferring(*this);
    // A copy that holds references: the edits can call back into the manager, and the loop must
    // not depend on drags_ staying the same.
    const std::vector<VhGripDragPtr> drags = drags_;
    for (const VhGripDragPtr& drag : drags) drag->applyAt(q);
  }
  // The dragged entities' grips are rebuilt at the end; the others the edits touched, now.
  const std::vector<OdDbObjectId> touched = std::move(deferred_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before the rebuilds
  // below.
  deferred_.clear();
  for (const OdDbObjectId& id : touched)
    if (std::none_of(drags_.begin(), drags_.end(), [&](const VhGripDragPtr& d) { return d->entityId() == id; }))
      rebuildEntityGrips(id);
}

// The list is taken out of the member first, so the manager holds no drags while grips are
// rebuilt. After a cancel, rebuild is false: the entities did not change and their grips still
// fit.
void VhGripManager::endDrags(bool rebuild) {
  const std::vector<VhGripDragPtr> drags = std::move(drags_);
  drags_.clear();
  for (const VhGripDragPtr& drag : drags) {
    setDeviceDragFlag(false);
    if (rebuild) rebuildEntityGrips(drag->entityId());
  }
  dimensionActive_ = false;
  if (!dimension_.isNull()) dimension_->setVisibility(OdDb::kInvisible);
  invalidate(&drawable_);
}

// The statuses come first, because they decide which entities get a drag and which grips it moves.
// An entity with three hot grips still gets one drag. Located must not be empty, and the ids in
// order_ need an entry in gripsByEntity_, or at() throws.
void VhGripManager::startDrags(const VhGripDataArray& hot, const VhGripDataArray& located) {
  for (const VhGripDataPtr& grip : hot) grip->status = OdDbGripOperations::kDragImageGrip;
  for (const OdDbObjectId& id : order_) {
    const VhGripEntry& entry = gripsByEntity_.at(id);
    for (const VhGripDataPtr& grip : entry.grips)
      if (grip->status == OdDbGripOperations::kDragImageGrip) {
        drags_.push_back(VhGripDrag::make(id, this));
        break;
      }
  }
  for (const VhGripDragPtr& drag : drags_) {
    setDeviceDragFlag(true);
    drag->refreshClone();
  }
  const VhGripDataPtr& first = located.front();
  // A record's alternate base point replaces the base point alone; lastPoint_ stays on the grip
  // until the cursor moves.
  basePoint_ = lastPoint_ = first->point;
  if (first->data() != nullptr && first->data()->alternateBasePoint() != nullptr)
    basePoint_ = *first->data()->alternateBasePoint();
  dimensionActive_ = false;
  if (!dimension_.isNull()) dimension_->setVisibility(OdDb::kInvisible);
  // Has to come last, as it reads drags_ and basePoint_ and may switch the dimension back on.
  chooseStretchMode(located);
}

void VhGripManager::stretch(const VhGripDataArray& hot, const VhGripDataArray& located) {
  // Every way out ends the drag before anything goes on: the grips collected hot turn warm.
  const auto warmAgain = [&] {
    for (const VhGripDataPtr& grip : hot) {
      grip->status = OdDbGripOperations::kWarmGrip;
      invalidate(grip.get());
    }
  };
  bool cancelled = false;
  try {
    startDrags(hot, located);
    OdDbUserIO* io = context_->dbUserIO();
    if (io == nullptr) throw OdEdCancel();
    OdGePoint3d point;
    try {
      point = io->getPoint(hostText(kStretchPromptKey), stretchOptions_, &basePoint_, OdString(), this);
    } catch (const OdEdOtherInput& typed) {
      // Empty input holds no number to read, so it goes on to the outer handlers instead of
      // becoming a point.
      if (dynamic_cast<const OdEdEmptyInput*>(&typed) != nullptr) throw;
      point = typedPoint(typed.string());
    }
    if (!isAttached()) throw OdEdCancel();  // the view or the document went during the wait
    applyPoint(point);
  } catch (const OdEdCancel&) {
    cancelled = true;
  } catch (...) {
    // Some entities may already have moved when this is reached, so unlike after a cancel the
    // grips are rebuilt, as long as the manager is still attached. The exception then continues to
    // the caller.
    for (const VhGripDragPtr& drag : drags_) drag->abortDrag();
    endDrags(isAttached());
    warmAgain();
    if (isAttached()) resolveSharedGrips();
    throw;
  }
  if (cancelled)
    for (const VhGripDragPtr& drag : drags_) drag->abortDrag();
  endDrags(!cancelled && isAttached());
  if (!cancelled && isAttached()) resolveSharedGrips();
  // The hot list holds its own references, so its grips can still be set after the rebuild has
  // replaced them in the entries.
  warmAgain();
  // Tested again because the document may have gone during the wait for the point.
  if (context_ != nullptr)
    if (OdDbUserIO* io = context_->dbUserIO()) io->putString(OdString());
}
