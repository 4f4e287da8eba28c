/*
 * Runs selection, grips and point snapping for a document's edit view. attachView links the view,
 * the command context and the grips, and refreshGrips takes those links down. In between,
 * leftClick offers a click to the grips, then to a quick pick, then to a window selection, while
 * constrainPoint adjusts requested points. The working selection is stored in the command context
 * and not in this class, so commands and the aids find it in the same place; setWorkingSelection
 * and clearWorkingSelection keep that store, the selected look of the entities and the grips in
 * step.
 */
#include "input/vh_edit_aids.h"

#include <cmath>

#include "elements/vh_selectable_obj.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "input/vh_db_selection_filter.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbGsSelectionView.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdInputTracker.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "od/gs/OdGsModel.h"
#include "od/rx/OdRxObjectImpl.h"
#include "views/vh_view_base.h"
#include "views/vh_view_owner.h"

namespace {

// Shows every entity of the set selected or unselected; answers whether any could be opened.
bool showSelected(const OdDbSelectionSet* selection, bool selected) {
  if (selection == nullptr) return false;
  bool opened = false;
  for (const OdDbObjectId& id : selection->objectIdArray()) {
    OdDbEntityPtr entity = openAs<OdDbEntity>(id);
    if (entity.isNull()) continue;  // erased since it was selected
    opened = true;
    // An element keeps its own selected flag, which its drawing shows; other entities are
    // highlighted.
    if (dynamic_cast<const VhSelectableObj*>(entity.get())) {
      // The read access ends before the object is opened again for notify, so it isn't held open
      // twice. The selected flag is set through that second opening, without opening the element
      // for write.
      entity.release();
      OdDbObjectPtr notify = id.openObject(OdDb::kForNotify);
      if (auto* element = dynamic_cast<VhSelectableObj*>(notify.get())) element->setSelected(selected);
      continue;
    }
    entity->highlight(selected);
  }
  return opened;
}

// The context must not be null, which the callers check first. The result is a plain pointer that
// doesn't keep the database alive, and it is null when the context's base object is no database.
OdDbDatabase* contextDatabase(OdDbCommandContext* context) {
  OdRxObject* base = context->baseDatabase();
  return OdDbDatabase::cast(base).get();
}

// What the context keeps under the aids' key: the aids attached to it.
class EditAidsLink : public OdRxObject {
public:
  // Not an owner. forgetContextLink sets it to null, and editAidsOf then finds no aids even if the
  // context still holds the link.
  VhEditAids* aids = nullptr;
};

}  // namespace

OdDbSelectionSetPtr getWorkingSelectionSet(OdDbCommandContext* context) {
  if (context == nullptr) return OdDbSelectionSetPtr();
  OdRxObjectPtr stored = context->arbitraryData(OdString(kVhWorkingSelectionKey));
  if (!stored.isNull()) {
    // The language's cast holds whether or not the editor's runtime classes are registered.
    auto* set = dynamic_cast<OdDbSelectionSet*>(stored.get());
    // The foreign object is left in place. attachView and refreshGrips catch this error and carry
    // on without the selection.
    if (set == nullptr) throw OdError(eNotThatKindOfClass);
    return OdDbSelectionSetPtr(set);
  }
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(contextDatabase(context));
  context->setArbitraryData(OdString(kVhWorkingSelectionKey), set.get());
  return set;
}

void setWorkingSelectionSet(OdDbCommandContext* context, OdDbSelectionSet* selection) {
  if (context == nullptr) return;
  context->setArbitraryData(OdString(kVhWorkingSelectionKey), selection);
}

VhEditAids* editAidsOf(OdDbCommandContext* context) {
  if (context == nullptr) return nullptr;
  OdRxObjectPtr stored = context->arbitraryData(OdString(kVhEditAidsKey));
  const auto* link = dynamic_cast<const EditAidsLink*>(stored.get());
  return link != nullptr ? link->aids : nullptr;
}

VhEditAids::VhEditAids() = default;

VhEditAids::~VhEditAids() {
  // Cut first, so the context can't hand out aids that are being destroyed.
  forgetContextLink();
  overlayModel_.release();
  ortho_.setModel(nullptr);
  device_ = nullptr;
}

void VhEditAids::forgetContextLink() {
  // The context may hold its own reference to the link, so dropping ours is not enough: the
  // pointer inside the link has to be cleared as well.
  if (auto* link = dynamic_cast<EditAidsLink*>(contextLink_.get())) link->aids = nullptr;
  contextLink_.release();
}

OdGsModel* VhEditAids::overlayModel() const { return overlayModel_.get(); }

void VhEditAids::attachView(VhViewOwner* document, VhViewBase* view, OdDbCommandContext* context) {
  document_ = document;
  view_ = view;
  context_ = context;
  device_ = view != nullptr ? view->device() : nullptr;
  gsView_ = view != nullptr ? view->activeGsView() : nullptr;
  if (device_ != nullptr) {
    // This one model serves both the grips and the drawables of a point request, so it is made
    // before grips_.attach receives it.
    overlayModel_ = device_->createModel();
    if (!overlayModel_.isNull()) overlayModel_->setRenderType(OdGsModel::kDirect);
  }
  VhCadSettingsPtr settings = openSettings(false);
  ortho_.orthoOn = !settings.isNull() && settings->isOrthoOn();
  ortho_.invalidate();
  // When the aids are attached again without a detach, the link left in the earlier context would
  // still name them, so it is cut before a new one is made.
  forgetContextLink();
  if (context_ != nullptr) {
    // Attaching takes over the reference the new object starts with and adds none, so the link is
    // destroyed once its holders let go.
    OdSmartPtr<EditAidsLink> link(new OdRxObjectImpl<EditAidsLink>(), kOdRxObjAttach);
    link->aids = this;
    context_->setArbitraryData(OdString(kVhEditAidsKey), link.get());
    contextLink_ = link;
  }
  if (device_ != nullptr && context_ != nullptr) {
    grips_.attach(device_, overlayModel_.get(), context_);
    // The report runs later, so the context, the document and the callback are checked at the time
    // of the call. It captures this object, and refreshGrips therefore clears it on detaching.
    grips_.undoStateReport = [this] {
      OdDbDatabase* db = context_ != nullptr ? contextDatabase(context_) : nullptr;
      if (document_ != nullptr && db != nullptr && document_->callbacks().undoRedoState != nullptr)
        document_->callbacks().undoRedoState(db->hasUndo(), db->hasRedo());
    };
    try {
      OdDbSelectionSetPtr set = getWorkingSelectionSet(context_);
      grips_.syncWithSelection(set.get());
    } catch (const OdError&) {
      // Something foreign under the selection's key: no grips until a selection is made.
    }
  }
}

// The order matters: the selection is emptied while the context is still known, and the grips and
// a waiting point input are ended while the view and the overlay model still exist. The pointers
// are cleared after that.
void VhEditAids::refreshGrips() {
  if (context_ != nullptr) {
    try {
      // The grips follow the working selection; an empty set leaves none behind.
      OdDbSelectionSetPtr set = getWorkingSelectionSet(context_);
      if (!set.isNull()) {
        OdDbSelectionSetPtr empty = OdDbSelectionSet::createObject(contextDatabase(context_));
        setWorkingSelectionSet(context_, empty.get());
      }
    } catch (const OdError&) {
      // A context whose store holds something foreign keeps it; the aids let go all the same.
    }
  }
  grips_.detach();
  grips_.undoStateReport = nullptr;
  forgetContextLink();
  if (inputView_ != nullptr) endPointInput(inputView_);
  snap_.reset(nullptr);
  snapAwareTracker_ = nullptr;
  document_ = nullptr;
  view_ = nullptr;
  device_ = nullptr;
  gsView_ = nullptr;
  context_ = nullptr;
  overlayModel_.release();
}

VhCadSettingsPtr VhEditAids::openSettings(bool forWrite) const {
  // A null result covers a missing document, a missing settings id and settings that won't open.
  // The readers below then answer with their own defaults: off, 10 pixels or an empty mask.
  if (document_ == nullptr || document_->settingsId().isNull()) return VhCadSettingsPtr();
  VhCadSettingsPtr settings = openAs<VhCadSettings>(document_->settingsId(), forWrite ? OdDb::kForWrite : OdDb::kForRead);
  if (settings.isNull()) return VhCadSettingsPtr();
  return settings;
}

bool VhEditAids::isOrthoOn() const {
  VhCadSettingsPtr s = openSettings(false);
  return !s.isNull() && s->isOrthoOn();
}

bool VhEditAids::isOSnapOn() const {
  VhCadSettingsPtr s = openSettings(false);
  return !s.isNull() && s->isOSnapOn();
}

bool VhEditAids::isOTrackOn() const {
  VhCadSettingsPtr s = openSettings(false);
  return !s.isNull() && s->isOTrackOn();
}

void VhEditAids::setOrthoOn(std::int32_t on) {
  // Only the low byte counts, so 0x100 means off. The ortho line takes the new value even when
  // there are no settings to store it in.
  const bool value = (on & 0xFF) != 0;
  VhCadSettingsPtr s = openSettings(true);
  if (!s.isNull()) s->setOrthoOn(value);
  ortho_.orthoOn = value;
  ortho_.invalidate();
}

void VhEditAids::setWallAdvancedSnapOn(std::int32_t on) {
  {
    // The inner block closes the settings, opened for write, before resetSnap runs, so they are
    // free for whatever reads them next.
    VhCadSettingsPtr s = openSettings(true);
    if (!s.isNull()) s->setOTrackOn((on & 0xFF) != 0);
  }
  resetSnap();
}

// The aids are passed as owner only while a document is attached; constrainPoint checks for an
// owner before it tries object snap.
void VhEditAids::resetSnap() { snap_.reset(document_ != nullptr ? this : nullptr); }

std::uint8_t VhEditAids::aperture() const {
  VhCadSettingsPtr s = openSettings(false);
  return s.isNull() ? 10 : static_cast<std::uint8_t>(s->snapAperture());
}

OdUInt32 VhEditAids::snapModeMask() const {
  VhCadSettingsPtr s = openSettings(false);
  return s.isNull() ? 0u : static_cast<OdUInt32>(s->oSnapModes());
}

OdUInt32 VhEditAids::snapObjectMask() const {
  VhCadSettingsPtr s = openSettings(false);
  return s.isNull() ? 0u : static_cast<OdUInt32>(s->oSnapModes2());
}

double snapToGrid(double value, double spacing) {
  // Written as a negation so that a NaN spacing is refused too. An infinite spacing has to be
  // excluded because the product below could become NaN.
  if (!(spacing > 0.0) || !std::isfinite(spacing)) return value;
  // With a spacing of 0.5, 1.3 gives round(2.6) = 3 and so 1.5.
  return std::round(value / spacing) * spacing;
}

// Each step works on the result of the one before: ortho, then grid, then object snap, which comes
// last and can take the point off the ortho line. From base (0, 0) with a grid of 2, the point (5,
// 3) becomes (5, 0) by ortho and (6, 0) by the grid, since 2.5 rounds to 3.
bool VhEditAids::constrainPoint(OdGePoint3d& point, const OdGePoint3d* basePoint, int options) {
  const OdGePoint3d original = point;
  ortho_.hasBase = basePoint != nullptr;
  if (basePoint != nullptr) {
    // The ortho line is kept whether or not ortho is on; it is shown only while it is.
    ortho_.basePoint = *basePoint;
    ortho_.orthoEnd = point;
    if (std::fabs(basePoint->x - point.x) > std::fabs(basePoint->y - point.y)) ortho_.orthoEnd.y = basePoint->y;
    else ortho_.orthoEnd.x = basePoint->x;
  }
  ortho_.invalidate();
  if (basePoint != nullptr && isOrthoOn()) {
    // The larger of the two deltas survives; equal deltas keep the base's x (vertical line).
    const OdGeVector3d d = point - *basePoint;
    if (std::fabs(d.x) > std::fabs(d.y)) point.y = basePoint->y;
    else point.x = basePoint->x;
  }
  if ((options & kNoSnapOption) == 0) {
    if (view_ != nullptr && view_->getSnapMode()) {
      const OdGeVector2d spacing = view_->getSnapUnit();
      point.x = snapToGrid(point.x, spacing.x);
      point.y = snapToGrid(point.y, spacing.y);
    }
    if (snap_.owner() != nullptr && isOSnapOn())
      if (snap_.snap(activeGsView(), point, basePoint)) snap_.invalidate();
  }
  // Compared with the point as it came in, so steps that end where they began report no change.
  return !point.isEqualTo(original);
}

OdGePoint3d VhEditAids::screenToWorld(std::int32_t x, std::int32_t y) const {
  if (view_ == nullptr || device_ == nullptr || gsView_ == nullptr) return OdGePoint3d(x, y, 0.0);
  return view_->screenToWorld(x, y);
}

bool VhEditAids::leftClick(std::int32_t buttonState, std::int32_t x, std::int32_t y, std::uint8_t removeModifier,
                           std::uint8_t addModifier) {
  if (buttonState == 3) {
    try {
      clearWorkingSelection();
    } catch (const OdError&) {
      return false;
    }
    return true;
  }
  // Other buttons, and a click without a context, count as handled: there is nothing to do and no
  // error.
  if (buttonState != 1 || context_ == nullptr) return true;
  try {
    // The grips get the click first; one they take leaves the quick pick and the window selection
    // out.
    if (grips_.clickAt(x, y, removeModifier != 0)) return true;
  } catch (const OdError&) {
    return false;
  }
  if (context_ == nullptr) return true;  // the stretch's wait let the view or the document go
  const OdGePoint3d point = screenToWorld(x, y);
  try {
    // A quick pick replaces the whole selection or clears it, so a click with a modifier goes
    // straight to the window selection, which can add to the old set or take from it.
    if (!removeModifier && !addModifier) {
      OdGsView* gsView = activeGsView();
      if (gsView == nullptr) return true;
      if (quickPick(*gsView, point)) return true;
    }
  } catch (const OdError&) {
    return false;
  }
  return selectInteractively(point, removeModifier != 0, addModifier != 0);
}

bool VhEditAids::quickPick(OdGsView& gsView, const OdGePoint3d& point) {
  OdDbDatabase* db = contextDatabase(context_);
  OdDbSelectionSetPtr working = getWorkingSelectionSet(context_);
  // Hidden-line mode for the pick, whatever the view shows.
  const OdGsView::RenderMode before = gsView.mode();
  gsView.setMode(OdGsView::kHiddenLine);
  OdDbSelectionSetPtr picked;
  // The view's own mode has to come back on both ways out. The error is passed on, and leftClick
  // turns an OdError into false.
  try {
    const VhDbSelectionFilter filter(db);
    const OdDbGsSelectionView adapter(&gsView);
    OdGePoint3dArray box;
    // The corners span a box 0.002 units wide around the click, and the crossing method also takes
    // what the box merely touches.
    box.push_back(point - OdGeVector3d(kQuickPickHalfBox, kQuickPickHalfBox, 0.0));
    box.push_back(point + OdGeVector3d(kQuickPickHalfBox, kQuickPickHalfBox, 0.0));
    picked = OdDbSelectionSet::select(db, adapter, box, OdDbSelectionMethod::kCrossing,
                                      OdDbSelectionSet::kDisableSubents, &filter);
  } catch (...) {
    gsView.setMode(before);
    throw;
  }
  gsView.setMode(before);
  const OdDbObjectIdArray ids = picked->objectIdArray();
  // The hits are checked against the selection before a winner is chosen, so a selected entity
  // under the cursor clears the selection even if an unselected one would have won.
  for (const OdDbObjectId& id : ids) {
    if (working->isMember(id)) {
      // A click on a selected element deselects everything.
      clearWorkingSelection();
      return true;
    }
  }
  OdDbObjectId winner;
  int winnerPriority = 0;
  bool winnerIsElement = false;
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr obj = id.openObject();
    const auto* element = dynamic_cast<const VhSelectableObj*>(obj.get());
    // Lower numbers win (roofs over guests over walls over the rest); the earlier stays on a tie.
    const int priority = element != nullptr ? OdInt16(element->selectionPriority()) : 0;
    // The first hit leads until beaten. An element beats any other entity whatever its number, and
    // another element only by a strictly lower one: for a plain entity followed by elements of
    // priority 3, 1 and 1, the third hit wins.
    if (winner.isNull() || (element != nullptr && (!winnerIsElement || priority < winnerPriority))) {
      winner = id;
      winnerPriority = priority;
      winnerIsElement = element != nullptr;
    }
  }
  OdDbSelectionSetPtr chosen = OdDbSelectionSet::createObject(db);
  if (!winner.isNull()) chosen->append(winner);
  // Without a hit this stores an empty set, and the false below sends leftClick on to a window
  // selection that starts from nothing selected.
  setWorkingSelection(chosen.get());
  return !ids.isEmpty();
}

bool VhEditAids::selectInteractively(const OdGePoint3d& point, bool removing, bool adding) {
  OdDbUserIO* io = context_->dbUserIO();
  if (io == nullptr) return false;
  // The click is handed over as the last point, which the window selection starts from.
  io->setLastPoint(point);
  io->setPickfirst(nullptr);
  // The ortho line stays hidden while the window is dragged.
  const bool orthoWas = ortho_.orthoOn;
  ortho_.orthoOn = false;
  ortho_.invalidate();
  // Shared by the normal and the failing path, so ortho gets its former state back either way.
  const auto restoreOrtho = [this, orthoWas] {
    ortho_.orthoOn = orthoWas;
    ortho_.invalidate();
  };
  try {
    OdDbSelectionSetPtr old = getWorkingSelectionSet(context_);
    OdDbSelectionSetPtr result =
        io->select(OdString(), kClickSelectionOptions | (removing ? kClickRemoveOption : 0), old.get());
    // With the add modifier, the earlier members missing from the result are appended; the
    // membership test prevents duplicates.
    if (adding && !result.isNull())
      for (const OdDbObjectId& id : old->objectIdArray())
        if (!result->isMember(id)) result->append(id);
    restoreOrtho();
    if (context_ == nullptr) return false;  // the aids were detached while the window was dragged
    setWorkingSelectionSet(context_, result.get());
    setWorkingSelection(result.get());
    return true;
  } catch (const OdError&) {
    restoreOrtho();
    return false;
  }
}

void VhEditAids::beginPointInput(OdGsView* gsView, OdEdInputTracker* tracker) {
  // inputView_ remembers a single view, so an earlier request has to be taken out of its view
  // before the drawables go into another.
  if (inputView_ != nullptr) endPointInput(inputView_);
  snap_.reset(document_ != nullptr ? this : nullptr);
  // A tracker whose preview offers snap points of its own is asked with the drawing.
  snapAwareTracker_ = dynamic_cast<VhOSnapObject*>(tracker) != nullptr ? tracker : nullptr;
  // Returning here leaves inputView_ null, so endPointInput has nothing to erase.
  if (gsView == nullptr || document_ == nullptr) return;
  snap_.setModel(overlayModel_.get());
  snap_.trackManager().setModel(overlayModel_.get());
  ortho_.setModel(overlayModel_.get());
  gsView->add(&snap_, overlayModel_.get());
  gsView->add(&snap_.trackManager(), overlayModel_.get());
  gsView->add(&ortho_, overlayModel_.get());
  inputView_ = gsView;
}

void VhEditAids::endPointInput(OdGsView*) {
  // Only the view the drawables went into: the request's own view may be gone with its window
  // (the detach then took them back already).
  OdGsView* shown = inputView_;
  if (shown != nullptr) {
    shown->erase(&snap_);
    shown->erase(&snap_.trackManager());
    shown->erase(&ortho_);
  }
  inputView_ = nullptr;
  // Also done when no view was recorded, so the drawables don't keep pointing at a model that
  // refreshGrips is about to release.
  snap_.setModel(nullptr);
  snap_.trackManager().setModel(nullptr);
  ortho_.setModel(nullptr);
  snapAwareTracker_ = nullptr;
}

void VhEditAids::setWorkingSelection(OdSelectionSet* selection) {
  if (context_ == nullptr) return;
  OdDbSelectionSetPtr current = getWorkingSelectionSet(context_);
  // The old set loses its selected look before the new one gets it, so an entity in both ends up
  // shown selected.
  showSelected(current.get(), false);
  auto* next = dynamic_cast<OdDbSelectionSet*>(selection);
  // Null is allowed and stands for an empty set; a selection set of another kind is refused.
  if (selection != nullptr && next == nullptr) throw OdError(eNotThatKindOfClass);
  OdDbSelectionSetPtr stored = next != nullptr ? OdDbSelectionSetPtr(next)
                                               : OdDbSelectionSet::createObject(contextDatabase(context_));
  setWorkingSelectionSet(context_, stored.get());
  showSelected(stored.get(), true);
  grips_.syncWithSelection(stored.get());
}

void VhEditAids::selectEntity(const OdDbObjectId& id) {
  if (context_ == nullptr) return;
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(contextDatabase(context_));
  if (!id.isNull()) set->append(id);
  setWorkingSelection(set.get());
}

bool VhEditAids::clearWorkingSelection() {
  if (context_ == nullptr) return false;
  OdDbSelectionSetPtr current = getWorkingSelectionSet(context_);
  const bool opened = showSelected(current.get(), false);
  // A new empty set takes the place of the old one, whose members are left alone for whoever still
  // holds it.
  OdDbSelectionSetPtr empty = OdDbSelectionSet::createObject(contextDatabase(context_));
  setWorkingSelectionSet(context_, empty.get());
  grips_.syncWithSelection(empty.get());
  return opened;
}

bool VhEditAids::hoverAt(std::int32_t x, std::int32_t y) { return grips_.hoverAt(x, y); }

// Asks the view each time instead of using gsView_, which was read once in attachView, so a later
// change of the active graphics view is followed.
OdGsView* VhEditAids::activeGsView() const { return view_ != nullptr ? view_->activeGsView() : nullptr; }
