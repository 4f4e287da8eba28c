/*
 * Keeps drawable grips for the selected entities in a dictionary and lets hovering and clicking
 * change their status. Grips enter through rebuildEntityGrips, which asks an entity for its grip
 * records, and leave through dropEntityGrips; selection changes, database events and clicks all go
 * through this pair. gripsByEntity_ and order_ hold the same ids at all times, and
 * resolveSharedGrips has to follow a batch of rebuilds or drops so that coinciding grips are drawn
 * once. A click first settles which grips are hot, then tries the grip menu, and only then starts
 * a stretch. The grips hold a plain pointer back to the manager, from which they read colours,
 * size and drag offset while drawing.
 */
#include "input/vh_grip_manager.h"

#include <algorithm>
#include <cmath>

#include "elements/vh_grip_app_data.h"
#include "engine/open_as.h"
#include "input/vh_edit_aids.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdRxVariantValue.h"

namespace {

OdCmEntityColor byIndex(OdInt16 index) {
  OdCmEntityColor colour(OdCmEntityColor::kByColor);
  colour.setColorIndex(index);
  return colour;
}

// Gives a null id when there is no database or the table cannot be opened, which attach answers by
// falling back on the drawing's standard style.
OdDbObjectId styleNamed(OdDbDatabase* db, const char16_t* name) {
  if (db == nullptr) return OdDbObjectId();
  OdDbSymbolTablePtr table = openAsOrNull<OdDbSymbolTable>(db->getDimStyleTableId());
  return table.isNull() ? OdDbObjectId() : table->getAt(OdString(name));
}

}  // namespace

// --- VhGripData

VhGripDataPtr VhGripData::make(const OdDbObjectId& entityId, const OdDbGripDataPtr& data, const OdGePoint3d& point,
                               VhGripManager* owner) {
  VhGripDataPtr grip = OdRxObjectImpl<VhGripData>::createObject();
  // The path holds just the entity's own id, which entityId() reads back as the last element.
  grip->path_ = OdDbFullSubentPath(entityId);
  grip->data_ = data;
  grip->point = point;
  grip->owner_ = owner;
  return grip;
}

// The record is reference-counted and may outlive the grip, so its pointer is cleared after the
// delete; otherwise the record would keep pointing at freed memory.
VhGripData::~VhGripData() {
  if (data_ != nullptr && data_->alternateBasePoint() != nullptr) {
    delete data_->alternateBasePoint();
    data_->setAlternateBasePoint(nullptr);
  }
}

OdDbObjectId VhGripData::entityId() const {
  const OdDbObjectIdArray& ids = path_.objectIds();
  return ids.isEmpty() ? OdDbObjectId() : ids[ids.size() - 1];
}

// out is set in either case; the result only says whether the drag offset was added. The draw
// methods pass the point on to the record's functions only when it was, and null otherwise.
bool VhGripData::drawPoint(OdGePoint3d& out) const {
  const OdGePoint3d base = data_ != nullptr && data_->alternateBasePoint() != nullptr ? *data_->alternateBasePoint() : point;
  out = base;
  if (status != OdDbGripOperations::kDragImageGrip || data_ == nullptr || !data_->drawAtDragImageGripPoint() ||
      owner_ == nullptr)
    return false;
  // The offset is the whole drag so far: with a base point of (2,5,0), a last point of (7,5,0) and
  // a grip at (10,0,0), the grip is drawn at (15,0,0).
  out = base + (owner_->lastPoint() - owner_->basePoint());
  return true;
}

OdUInt32 VhGripData::setAttributes(OdGiDrawableTraits* traits) const {
  if (invisible) return kDrawableIsInvisible;
  auto* sub = dynamic_cast<OdGiSubEntityTraits*>(traits);
  if (sub == nullptr) return kDrawableNone;
  // Statuses 2 and 3 both take the hot colour, so a drag image looks like the hot grip it came
  // from.
  if (owner_ != nullptr)
    sub->setTrueColor(status == 0 ? owner_->warmColor() : status == 1 ? owner_->hoverColor() : owner_->hotColor());
  sub->setMaterial(nullptr);
  sub->setLineWeight(OdDb::kLnWt000);
  return kDrawableRegenDraw;
}

// A false result leaves the drawing to viewportDraw, which is how grips without a world-draw
// function still appear.
bool VhGripData::worldDraw(OdGiWorldDraw* wd) const {
  if (invisible || data_ == nullptr || data_->worldDraw() == nullptr) return false;
  OdGePoint3d at;
  const bool moved = drawPoint(at);
  return data_->worldDraw()(data_.get(), wd, entityId(), static_cast<OdDbGripOperations::DrawType>(status),
                            moved ? &at : nullptr, owner_ != nullptr ? owner_->gripSize() : 5);
}

void VhGripData::viewportDraw(OdGiViewportDraw* vd) const {
  if (invisible) return;
  const int size = owner_ != nullptr ? owner_->gripSize() : 5;
  OdGePoint3d at;
  const bool moved = drawPoint(at);
  if (data_ != nullptr && data_->viewportDraw() != nullptr) {
    data_->viewportDraw()(data_.get(), vd, entityId(), static_cast<OdDbGripOperations::DrawType>(status),
                          moved ? &at : nullptr, size);
    return;
  }
  // A grip of the plain point list: a filled circle of the grip size.
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  traits.setFillType(kOdGiFillAlways);
  const OdGiViewport& viewport = vd->viewport();
  OdGePoint2d density;
  // The density is in pixels per drawing unit, so dividing by it keeps the circle the same size on
  // screen at any zoom: size 5 at 20 pixels per unit gives a radius of 0.25 units. The negated
  // test below also turns away a NaN density, and a zero one that would make the radius infinite.
  viewport.getNumPixelsInUnitSquare(point, density, true);
  if (!(density.x > 0.0)) return;
  vd->geometry().circle(at, size / density.x, OdGeVector3d::kZAxis);
}

// --- VhGripDbReactor

bool VhGripDbReactor::isIgnored(const OdDbObject* object) {
  return object == nullptr || object->isNotifying() || OdDbEntity::cast(object).isNull();
}

void VhGripDbReactor::objectModified(const OdDbDatabase*, const OdDbObject* object) {
  if (manager == nullptr || isIgnored(object)) return;
  // While attached, an entity without grips passes this test too, because the edit may have given
  // it some; rebuildEntityGrips itself checks that it is selected.
  if (manager->entryOf(object->objectId()) == nullptr && !manager->isAttached()) return;
  // This must come before the rebuild: during a stretch the id is only queued, and the grips the
  // drags are using stay in place.
  if (manager->deferRebuild(object->objectId())) return;
  manager->rebuildEntityGrips(object->objectId());
  manager->resolveSharedGrips();
}

// Only an erase counts; the call with erased false, made when an erase is undone, changes nothing
// here. Shared grips are resolved again because a grip hidden behind one of the erased entity's
// grips must now be drawn itself.
void VhGripDbReactor::objectErased(const OdDbDatabase*, const OdDbObject* object, bool erased) {
  if (manager == nullptr || !erased || isIgnored(object)) return;
  manager->dropEntityGrips(object->objectId(), true);
  manager->resolveSharedGrips();
}

// --- VhGripManager

std::size_t VhGripManager::IdHash::operator()(const OdDbObjectId& id) const {
  // Ids of different databases may have equal handles; they then merely share a bucket, since the
  // map still compares the ids themselves.
  return std::hash<OdUInt64>()(id.getHandle().value());
}

VhGripManager::VhGripManager()
    : warmColor_(OdCmEntityColor::kByColor), hoverColor_(OdCmEntityColor::kByColor), hotColor_(OdCmEntityColor::kByColor) {
  reactor_.manager = this;
  drawable_.owner = this;
}

VhGripManager::~VhGripManager() {
  drags_.clear();
  hoverGrips_.clear();
  // The reactor is a member of the manager, so the database must let go of it before it is
  // destroyed.
  if (reactorDb_ != nullptr) reactorDb_->removeReactor(&reactor_);
  gripsByEntity_.clear();
}

OdDbDatabase* VhGripManager::database() const {
  return context_ != nullptr ? OdDbDatabase::cast(context_->baseDatabase()).get() : nullptr;
}

void VhGripManager::attach(OdGsLayoutHelper* device, OdGsModel* model, OdDbCommandContext* context) {
  // Thrown before anything changes, so an existing attachment survives a null device.
  if (device == nullptr) throw OdError(eNotThatKindOfClass);
  if (isAttached()) detach();
  device_ = device;
  model_ = model;
  context_ = context;
  OdDbDatabase* db = database();
  if (db != nullptr) {
    db->addReactor(&reactor_);
    // Remembered apart from the context, so that the reactor is later removed from the very
    // database it was added to.
    reactorDb_ = db;
    if (const OdDbHostAppServices* services = db->appServices()) {
      gripSize_ = services->getGRIPSIZE();
      gripObjectLimit_ = services->getGRIPOBJLIMIT();
      warmColor_ = byIndex(services->getGRIPCOLOR());
      hoverColor_ = byIndex(services->getGRIPHOVER());
      hotColor_ = byIndex(services->getGRIPHOT());
    }
  }
  // A source set beforehand is kept, but detach clears it; attaching again while attached
  // therefore brings back the default.
  if (!selectionSource) selectionSource = [](OdDbCommandContext* c) { return getWorkingSelectionSet(c); };
  dimensionActive_ = false;
  dimension_ = OdDbAlignedDimension::createObject();
  dimension_->setDatabaseDefaults(db);
  OdDbObjectId style = styleNamed(db, u"VhDimStyle");
  if (style.isNull() && db != nullptr) style = db->getDimStyleStandardId();
  if (!style.isNull()) {
    dimension_->setDimensionStyle(style);
    dimension_->setDimstyleData(style);
  }
  dimension_->setVisibility(OdDb::kInvisible);
}

// The order matters: the grips are dropped while device_ and model_ are still set, because
// removeGripFromViews needs the device to take them out of its views. Only then are the device,
// the reactor and the context let go.
void VhGripManager::detach() {
  // A stretch whose view or document goes ends here; its wait unwinds afterwards.
  if (!drags_.empty()) endDrags(false);
  // An empty selection makes syncWithSelection drop every entity. Without a context the entities
  // are dropped one by one from the back, and that loop ends only because each drop also removes
  // the id from order_.
  if (context_ != nullptr) {
    OdSmartPtr<OdDbSelectionSet> empty = OdDbSelectionSet::createObject(database());
    syncWithSelection(empty.get());
  } else {
    while (!order_.empty()) dropEntityGrips(order_.back(), true);
  }
  clearHover();
  device_.release();
  model_ = nullptr;
  if (reactorDb_ != nullptr) reactorDb_->removeReactor(&reactor_);
  reactorDb_ = nullptr;
  context_ = nullptr;
  selectionSource = nullptr;
  dimension_.release();
  dimensionActive_ = false;
}

const VhGripEntry* VhGripManager::entryOf(const OdDbObjectId& id) const {
  const auto it = gripsByEntity_.find(id);
  return it == gripsByEntity_.end() ? nullptr : &it->second;
}

// Each id is queued once, however many edits it gets, so an entity modified five times during a
// stretch waits for a single rebuild.
bool VhGripManager::deferRebuild(const OdDbObjectId& id) {
  if (!deferring_) return false;
  if (std::find(deferred_.begin(), deferred_.end(), id) == deferred_.end()) deferred_.push_back(id);
  return true;
}

VhGripDataArray VhGripManager::allGrips() const {
  VhGripDataArray all;
  // Walking order_ gives a stable order, which the unordered map does not. at() throws if an id in
  // order_ has no entry, so the two must change together.
  for (const OdDbObjectId& id : order_) {
    const VhGripEntry& entry = gripsByEntity_.at(id);
    all.insert(all.end(), entry.grips.begin(), entry.grips.end());
  }
  return all;
}

void VhGripManager::syncWithSelection(OdDbSelectionSet* selection) {
  const OdDbObjectIdArray ids = selection != nullptr ? selection->objectIdArray() : OdDbObjectIdArray();
  // The limit itself is still allowed: with a limit of 100, 100 entities show their grips and 101
  // show none, and those already shown are dropped.
  disabled_ = static_cast<int>(ids.size()) > gripObjectLimit_;
  // The ids are collected first because dropEntityGrips erases from order_, which would invalidate
  // the loop over it.
  std::vector<OdDbObjectId> drop;
  for (const OdDbObjectId& id : order_)
    if (disabled_ || selection == nullptr || !selection->isMember(id)) drop.push_back(id);
  for (const OdDbObjectId& id : drop) dropEntityGrips(id, true);
  // Entities that already have an entry are left alone, so their hot grips stay hot when others
  // join the selection.
  if (!disabled_)
    for (const OdDbObjectId& id : ids)
      if (gripsByEntity_.find(id) == gripsByEntity_.end()) rebuildEntityGrips(id);
  resolveSharedGrips();
}

// The old grips go first and unconditionally, so an entity that has left the selection, or can no
// longer be opened, ends with none. New grips start warm and unshared; the caller has to run
// resolveSharedGrips afterwards, once for however many entities it rebuilt.
void VhGripManager::rebuildEntityGrips(const OdDbObjectId& id) {
  dropEntityGrips(id, false);
  if (!selectionSource || context_ == nullptr || disabled_) return;
  OdSmartPtr<OdDbSelectionSet> set = selectionSource(context_);
  if (set.isNull() || !set->isMember(id)) return;
  OdDbObjectPtr object = id.openObject();
  OdDbEntityPtr entity = OdDbEntity::cast(object.get());
  if (entity.isNull()) return;
  VhGripEntry entry;
  OdDbGripDataPtrArray records;
  // The plain point list is used only when this call fails. Success with no usable record means no
  // grips, and then no entry is made, so an entry is never empty.
  if (entity->getGripPoints(records, pixelSizeInActiveView(), gripSize_, currentViewDirection(), 0) == eOk) {
    for (const OdDbGripDataPtr& record : records)
      if (record != nullptr) entry.grips.push_back(VhGripData::make(id, record, record->gripPoint(), this));
  } else {
    OdGePoint3dArray points;
    if (entity->getGripPoints(points) == eOk)
      for (const OdGePoint3d& p : points) entry.grips.push_back(VhGripData::make(id, OdDbGripDataPtr(), p, this));
  }
  if (entry.grips.empty()) return;
  // The views get their grips before the entry is moved into the map, since the move empties
  // entry.grips. The map then holds the references that keep the grips alive.
  for (const VhGripDataPtr& grip : entry.grips) addGripToViews(grip.get());
  gripsByEntity_.emplace(id, std::move(entry));
  order_.push_back(id);
}

void VhGripManager::dropEntityGrips(const OdDbObjectId& id, bool) {
  const auto it = gripsByEntity_.find(id);
  if (it == gripsByEntity_.end()) return;
  // The entity is not told: the platform's entities have no grip-status protocol of their own;
  // the records' status functions let go of the engine's data.
  for (const VhGripDataPtr& grip : it->second.grips) {
    removeGripFromViews(grip.get());
    const OdDbGripDataPtr record = grip->data();
    if (record != nullptr && record->gripOpStatFunc() != nullptr)
      record->gripOpStatFunc()(record.get(), id, OdDbGripOperations::kGripEnd);
  }
  // Without this, hoverGrips_ would keep dropped grips alive, and clearHover would later work on
  // grips no longer shown.
  hoverGrips_.erase(std::remove_if(hoverGrips_.begin(), hoverGrips_.end(),
                                   [&](const VhGripDataPtr& g) { return g->entityId() == id; }),
                    hoverGrips_.end());
  gripsByEntity_.erase(it);
  // Must stay the last step: detach passes a reference to order_.back() as id, and erasing that
  // element ends its validity.
  order_.erase(std::find(order_.begin(), order_.end(), id));
}

// Works on a copy of the grip list sorted by falling x, so each grip is compared only with the
// ones after it until x differs by more than the tolerance. With x values 5, 3, 3 and 1, the first
// 3 is tested against the second and the scan stops at 1.
void VhGripManager::resolveSharedGrips() {
  VhGripDataArray all = allGrips();
  // The flags must be cleared first, because shared also marks the grips already put in a group
  // during this pass.
  for (const VhGripDataPtr& g : all) g->invisible = g->shared = false;
  std::stable_sort(all.begin(), all.end(), [](const VhGripDataPtr& a, const VhGripDataPtr& b) { return a->point.x > b->point.x; });
  const OdGeTol tol(kSharedTolerance, kSharedTolerance);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i]->shared) continue;
    std::vector<std::size_t> group{i};
    for (std::size_t j = i + 1; j < all.size() && std::fabs(all[j]->point.x - all[i]->point.x) <= kSharedTolerance; ++j)
      if (!all[j]->shared && all[j]->point.isEqualTo(all[i]->point, tol)) group.push_back(j);
    if (group.size() < 2) continue;
    // The first grip whose record does not ask to be skipped when shared is drawn. If there is
    // none, the front one is, so exactly one grip of a group stays visible.
    std::size_t visible = group.front();
    for (const std::size_t k : group)
      if (all[k]->data() != nullptr && !all[k]->data()->skipWhenShared()) {
        visible = k;
        break;
      }
    for (const std::size_t k : group) {
      all[k]->shared = true;
      all[k]->invisible = k != visible;
    }
  }
}

OdGsView* VhGripManager::activeView() const { return device_.isNull() ? nullptr : device_->activeView(); }

// The first hit is found in device pixels; after it, grips are matched by their drawing point
// alone. Hidden shared grips are included, so all grips at one point react together.
VhGripDataArray VhGripManager::gripsAtScreenPoint(std::int32_t x, std::int32_t y) const {
  VhGripDataArray hits;
  const OdGsView* view = activeView();
  if (view == nullptr) return hits;
  const OdGeMatrix3d toDevice = view->worldToDeviceMatrix();
  OdGePoint3d reference;
  const OdGeTol tol(kClickTolerance, kClickTolerance);
  for (const OdDbObjectId& id : order_)
    for (const VhGripDataPtr& grip : gripsByEntity_.at(id).grips) {
      if (hits.empty()) {
        const OdGePoint3d p = odgsTransformProjective(toDevice, grip->point);
        // A square test with its edges included: at grip size 5, a grip projected to (100,200) is
        // hit from (105,195) but not from (106,200).
        if (std::fabs(x - p.x) <= gripSize_ && std::fabs(y - p.y) <= gripSize_) {
          reference = grip->point;
          hits.push_back(grip);
        }
      } else if (grip->point.isEqualTo(reference, tol)) {
        hits.push_back(grip);
      }
    }
  return hits;
}

// True means that the highlight may have changed, which includes leaving a grip for empty space.
bool VhGripManager::hoverAt(std::int32_t x, std::int32_t y) {
  bool result = clearHover();
  VhGripDataArray hits = gripsAtScreenPoint(x, y);
  if (hits.empty()) return result;
  hoverGrips_ = hits;
  for (const VhGripDataPtr& grip : hoverGrips_) {
    // Hot grips keep their status under the cursor. They still enter hoverGrips_, but clearHover
    // resets only those that are in the hover status.
    if (grip->status != OdDbGripOperations::kWarmGrip) continue;
    grip->status = OdDbGripOperations::kHoverGrip;
    const OdDbGripDataPtr record = grip->data();
    if (record != nullptr && record->hoverFunc() != nullptr)
      record->hoverFunc()(record.get(), grip->entityId(), grip->shared ? OdDbGripOperations::kSharedGrip : 0);
    invalidate(grip.get());
  }
  return true;
}

bool VhGripManager::clearHover() {
  if (hoverGrips_.empty()) return false;
  for (const VhGripDataPtr& grip : hoverGrips_)
    if (grip->status == OdDbGripOperations::kHoverGrip) {
      grip->status = OdDbGripOperations::kWarmGrip;
      invalidate(grip.get());
    }
  hoverGrips_.clear();
  return true;
}

bool VhGripManager::clickAt(std::int32_t x, std::int32_t y, bool toggle) {
  clearHover();
  const VhGripDataArray located = gripsAtScreenPoint(x, y);
  if (located.empty()) return false;
  // A toggling click only collects or releases hot grips and never opens a menu or starts a
  // stretch. If one grip at the point is hot, all of them are set to go warm; trigger grips end
  // warm in either case.
  if (toggle) {
    const bool anyHot = std::any_of(located.begin(), located.end(),
                                    [](const VhGripDataPtr& g) { return g->status == OdDbGripOperations::kHotGrip; });
    const int next = anyHot ? OdDbGripOperations::kWarmGrip : OdDbGripOperations::kHotGrip;
    for (const VhGripDataPtr& grip : located) {
      int status = next;
      const OdDbGripDataPtr record = grip->data();
      if (record != nullptr && record->triggerGrip()) status = OdDbGripOperations::kWarmGrip;
      else if (record != nullptr && record->hotGripFunc() != nullptr &&
               record->hotGripFunc()(record.get(), grip->entityId(),
                                     OdDbGripOperations::kMultiHotGrip | (grip->shared ? OdDbGripOperations::kSharedGrip : 0)) == eWarm)
        status = OdDbGripOperations::kWarmGrip;
      grip->status = status;
      invalidate(grip.get());
    }
    return true;
  }
  const VhGripDataArray all = allGrips();
  const bool anyHot = std::any_of(all.begin(), all.end(),
                                  [](const VhGripDataPtr& g) { return g->status == OdDbGripOperations::kHotGrip; });
  // With grips already hot from toggling, a plain click on any grip skips this block: it turns
  // nothing hot and goes on with the collected ones.
  if (!anyHot) {
    OdDbObjectId rebuild;
    for (const VhGripDataPtr& grip : located) {
      grip->status = OdDbGripOperations::kHotGrip;
      invalidate(grip.get());
      const OdDbGripDataPtr record = grip->data();
      if (record == nullptr || record->hotGripFunc() == nullptr) continue;
      const OdDbObjectId id = grip->entityId();
      // A grip's function can send it back to warm, which keeps it out of the stretch. For an
      // ordinary grip only eWarm does so, for a trigger grip eOk as well. A shared grip stays hot
      // whatever its function answers, and a shared trigger grip's function is not called at all.
      if (!record->triggerGrip()) {
        const OdResult r = record->hotGripFunc()(record.get(), id, grip->shared ? OdDbGripOperations::kSharedGrip : 0);
        if (!grip->shared && r == eWarm) grip->status = OdDbGripOperations::kWarmGrip;
        if (r == eRebuild) rebuild = id;
      } else if (!grip->shared) {
        const OdResult r = record->hotGripFunc()(record.get(), id, 0);
        if (r == eOk || r == eWarm) grip->status = OdDbGripOperations::kWarmGrip;
        if (r == eRebuild) rebuild = id;
      }
    }
    // The rebuild waits until the loop is over, because it replaces grips the loop is still
    // handling. The click ends here, since the entity's new grips start warm.
    if (!rebuild.isNull()) {
      rebuildEntityGrips(rebuild);
      resolveSharedGrips();
      return true;
    }
  }
  // Gathered from all entities rather than from the clicked point, so grips made hot by earlier
  // toggling clicks are stretched along with these.
  VhGripDataArray hot;
  for (const VhGripDataPtr& grip : allGrips())
    if (grip->status == OdDbGripOperations::kHotGrip) hot.push_back(grip);
  if (hot.empty()) return false;
  if (runGripMenu(hot, x, y)) return true;
  stretch(hot, located);
  return true;
}

void VhGripManager::invalidate(OdGiDrawable* drawable) {
  // With a model only this drawable is marked as changed; without one the whole device has to be
  // redrawn.
  if (model_ != nullptr) model_->onModified(drawable, nullptr);
  else if (!device_.isNull()) device_->invalidate();
}

void VhGripManager::addGripToViews(OdGiDrawable* grip) {
  if (device_.isNull()) return;
  // In a paper layout the grip goes into the active view alone, in other layouts into every view.
  if (auto* paper = dynamic_cast<OdGsPaperLayoutHelper*>(device_.get())) {
    if (OdGsView* overall = paper->activeView()) overall->add(grip, model_);
    return;
  }
  for (int i = 0; i < device_->numViews(); ++i)
    if (OdGsView* view = device_->viewAt(i)) view->add(grip, model_);
}

void VhGripManager::removeGripFromViews(OdGiDrawable* grip) {
  if (device_.isNull()) return;
  for (int i = 0; i < device_->numViews(); ++i)
    if (OdGsView* view = device_->viewAt(i)) view->erase(grip);
}

// Gives the drawing units per pixel, or 1.0 when there is no view, no grip size or no usable field
// width. With a viewport from 0 to 1, a device 1000 pixels wide and a field of 200 units, perUnit
// is 5; a grip of 5 pixels is then 1 unit long and, if the viewing matrix keeps lengths, the
// result is 0.2.
double VhGripManager::pixelSizeInActiveView() const {
  const OdGsView* view = activeView();
  if (view == nullptr || gripSize_ <= 0) return 1.0;
  OdGePoint2d lowerLeft, upperRight;
  view->getViewport(lowerLeft, upperRight);
  OdGsDCRect rect;
  device_->getSize(rect);
  const double width = std::fabs(double(rect.m_max.x - rect.m_min.x));
  const double field = view->fieldWidth();
  if (!(field > 0.0)) return 1.0;
  const double perUnit = std::fabs((upperRight.x - lowerLeft.x) * width / field);
  if (!(perUnit > 0.0)) return 1.0;
  OdGeVector3d v(gripSize_ / perUnit, 0.0, 0.0);
  v.transformBy(view->viewingMatrix());
  return v.length() / gripSize_;
}

// Points from the target towards the viewer with length 1. A view whose position and target
// coincide gives the Z axis, since a zero vector has no direction.
OdGeVector3d VhGripManager::currentViewDirection() const {
  const OdGsView* view = activeView();
  if (view == nullptr) return OdGeVector3d::kZAxis;
  const OdGeVector3d d = view->position() - view->target();
  return d.isZeroLength() ? OdGeVector3d::kZAxis : d.normal();
}

void VhGripManager::setDeviceDragFlag(bool on) {
  if (device_.isNull()) return;
  OdRxDictionaryPtr properties = device_->properties();
  // Only a device that already has this property gets it set; others are left as they are.
  if (!properties.isNull() && properties->has(OdString(u"DrawDragging")))
    properties->putAt(OdString(u"DrawDragging"), OdRxVariantValue(on));
}

int VhGripManager::addDrawables(OdGsView* gsView) {
  // In the aids' direct model, so that each cursor move draws the clones where they now are.
  if (gsView != nullptr) gsView->add(&drawable_, model_);
  return 1;
}

void VhGripManager::removeDrawables(OdGsView* gsView) {
  if (gsView != nullptr) gsView->erase(&drawable_);
}

OdUInt32 VhGripManager::Drawable::setAttributes(OdGiDrawableTraits*) const {
  // What this drawable shows moves with the cursor, so it asks to be regenerated when drawn.
  return kDrawableIsAnEntity | kDrawableRegenDraw;
}
