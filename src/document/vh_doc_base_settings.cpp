// Undo and redo, edited element records from the host, the CAD settings record and the north
// azimuth of the document.
#include <cstdlib>

#include "document/vh_doc_base.h"
#include "elements/vh_settable_entity.h"
#include "engine/entity_data.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdEdUserIO.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "views/vh_drawable_base.h"
#include "views/vh_view_2d.h"
#include "views/vh_view_3d.h"
#include "views/vh_view_base.h"

namespace {
// Carries out what the host asks of an open drawing: undo and redo, edited entity records, the CAD
// settings record in both directions and the north azimuth. Settings are spread over the settings
// object behind settingsId_, the viewport records with grid and snap, and the views with their
// controls. loadCadSettings distributes a host record over these and keeps a copy in
// hostViewSettings_; getCadSettings gathers them again and prefers a live view to that copy. The
// single switches go through openCadSettings and tolerate a drawing without a settings object.
constexpr std::int32_t kModifyBegins = 1;
// The flags are bits: 3 begins and ends the modification in one call, while 0 applies a record in
// the middle of a longer one, such as a drag that sends 1 first and 2 last.
constexpr std::int32_t kModifyEnds = 2;
}  // namespace

// The common frame of undo and redo, with step as the one call that differs. An OdError is shown
// as text and goes no further, so callers do not learn of a refusal; other exception types pass
// through.
template <class Step>
void VhDocBase::undoOrRedo(Step step) {
  if (!database_) return;
  try {
    // A command that runs or waits for input holds its objects and its undo record: undo now
    // would rewrite what it works on under it.
    if (isCommandRunning()) throw OdError(eUndoOperationNotAllowed, "Undo and redo wait until the running command ends");
    beforeUndoRedo();
    step(*database_);
    afterUndoRedo();
  } catch (const OdError& error) {
    // The text goes to the command's own input and output when there is a context, otherwise to
    // the document.
    const OdString text = OdString(u"Error: ") + error.description();
    if (!commandContext_.isNull())
      commandContext_->userIO()->putString(text);
    else
      putString(text);
  }
  // These calls also run after a caught error, so the views and the host are brought up to date
  // either way. Only a document without a drawing skips them.
  updateAllViews();
  reportDocumentChanged();
  reportUndoRedoState();
  autoSave();
}

void VhDocBase::undo() {
  undoOrRedo([](OdDbDatabase& db) { db.undo(); });
}

void VhDocBase::redo() {
  undoOrRedo([](OdDbDatabase& db) { db.redo(); });
}

// Only the first record's handle is looked up, and the entity receives the head of the chain. A
// null chain returns before the flags are read, so it neither begins nor ends a modification.
void VhDocBase::modifyEntity(vhEntityData* first, std::int32_t flags) {
  if (!first) return;
  // The host hands the chain over: it is freed whatever happens here.
  struct FreeChain {
    vhEntityData* head;
    ~FreeChain() { freeEntityDataList(head); }
  } freeChain{first};
  if (flags & kModifyBegins) beginModification();
  if (database_) {
    // An unknown handle gives a null id: nothing is applied, yet the begin and end flags still
    // take effect.
    const OdDbObjectId id = database_->getOdDbObjectId(OdDbHandle(first->handle));
    // Entities that take host records apply the record themselves; others stay as they are.
    OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.openObject(OdDb::kForWrite);
    if (OdDbEntityPtr entity = OdDbEntity::cast(object.get()); !entity.isNull())
      if (auto* settable = dynamic_cast<VhSettableEntity*>(entity.get())) settable->setFromHostRecord(first);
  }
  // The chain is still alive here and is freed on return, so a pointer to it must not be kept
  // beyond this call.
  if (flags & kModifyEnds) commandFinished(first, false);
}

namespace {

// The grid and snap of one viewport record, read and written through the platform's abstract
// viewport data, with the grid colours the CAD settings keep for that viewport.
struct ViewportGrid {
  bool gridOn = false;
  OdGeVector2d gridSpacing;
  // Signed here but an OdUInt16 in the platform's calls. The casts in writeViewportGrid and
  // readViewportGrid mirror each other: -1 goes out as 65535, and 65535 comes back as -1.
  std::int16_t gridMajor = 0;
  std::uint32_t majorColour = 0;
  std::uint32_t minorColour = 0;
  // grid3dOf leaves the snap fields at their defaults, which is why its caller must pass withSnap
  // as false.
  bool snapOn = false;
  OdGeVector2d snapSpacing;
};

// A null id or a viewport that does not open makes this a quiet no-op, colours included. Without a
// settings object the grid is still written and only the colours are dropped.
void writeViewportGrid(const OdDbObjectId& viewportId, VhCadSettings* settings, const ViewportGrid& grid,
                       bool withSnap) {
  if (viewportId.isNull()) return;
  OdDbObjectPtr vp = viewportId.openObject(OdDb::kForWrite);
  if (vp.isNull()) return;
  // This wrapper reaches the viewport's data through the object itself, so each call takes the
  // object again as an argument.
  OdDbAbstractViewportDataPtr data(vp.get());
  data->setGridOn(vp.get(), grid.gridOn);
  data->setGridIncrement(vp.get(), grid.gridSpacing);
  data->setGridMajor(vp.get(), static_cast<OdUInt16>(grid.gridMajor));
  // When snap is not asked for, the viewport keeps the snap it had instead of being switched off.
  if (withSnap) {
    data->setSnapOn(vp.get(), grid.snapOn);
    data->setSnapIncrement(vp.get(), grid.snapSpacing);
  }
  if (settings != nullptr) {
    settings->setGridMajorColor(viewportId, grid.majorColour);
    settings->setGridMinorColor(viewportId, grid.minorColour);
  }
}

// On false the grid is untouched, so the caller must not use its values as if they had been read.
bool readViewportGrid(const OdDbObjectId& viewportId, const VhCadSettings* settings, ViewportGrid& grid) {
  if (viewportId.isNull()) return false;
  OdDbObjectPtr vp = viewportId.openObject(OdDb::kForRead);
  if (vp.isNull()) return false;
  OdDbAbstractViewportDataPtr data(vp.get());
  grid.gridOn = data->isGridOn(vp.get());
  grid.gridSpacing = data->gridIncrement(vp.get());
  grid.gridMajor = static_cast<std::int16_t>(data->gridMajor(vp.get()));
  grid.snapOn = data->isSnapOn(vp.get());
  grid.snapSpacing = data->snapIncrement(vp.get());
  // Without a settings object the colours are those of a default VhCadViewSettings.
  const VhCadViewSettings colours = settings != nullptr ? settings->viewSettings(viewportId) : VhCadViewSettings();
  grid.majorColour = colours.gridMajorColor;
  grid.minorColour = colours.gridMinorColor;
  return true;
}

ViewportGrid planGridOf(const vhCadSettingsData& r) {
  ViewportGrid g;
  g.gridOn = r.gridOn != 0;
  g.gridSpacing = OdGeVector2d(r.gridSpacing[0], r.gridSpacing[1]);
  g.gridMajor = r.gridMajorFrequency;
  // Colours are signed in the record and unsigned here; the cast keeps all 32 bits, so -1 becomes
  // 0xFFFFFFFF, and getCadSettings casts it back to -1.
  g.majorColour = static_cast<std::uint32_t>(r.gridMajorColor);
  g.minorColour = static_cast<std::uint32_t>(r.gridMinorColor);
  g.snapOn = r.snapOn != 0;
  g.snapSpacing = OdGeVector2d(r.snapSpacing[0], r.snapSpacing[1]);
  return g;
}

ViewportGrid grid3dOf(const vhCadSettingsData& r) {
  ViewportGrid g;
  g.gridOn = r.grid3dOn != 0;
  g.gridSpacing = OdGeVector2d(r.grid3dSpacing[0], r.grid3dSpacing[1]);
  g.gridMajor = r.grid3dMajorFrequency;
  g.majorColour = static_cast<std::uint32_t>(r.grid3dMajorColor);
  g.minorColour = static_cast<std::uint32_t>(r.grid3dMinorColor);
  return g;
}

// The viewport a view shows through its active graphics view, else the one it was bound to.
OdDbObjectId shownViewportOf(const VhViewBase& view) {
  const OdDbObjectId active = view.activeViewportId();
  // This can still be null for a view bound to no viewport; the grid functions accept that and do
  // nothing.
  return active.isNull() ? view.viewportId() : active;
}

}  // namespace

// Yields a null id when there is neither an edit view nor a drawing. loadCadSettings and
// getCadSettings both ask here, so they write and read the same viewport as long as the edit view
// stays the same.
OdDbObjectId VhDocBase::planViewportId() const {
  if (const VhViewBase* view = editView()) return shownViewportOf(*view);
  // The plan view, when it is attached, shows the drawing's active viewport: what is set there
  // meanwhile is what it shows.
  return database_ ? database_->activeViewportId() : OdDbObjectId();
}

void VhDocBase::apply3dSettings(VhViewBase& view3d, const vhCadSettingsData& record) {
  // May be null, in which case the viewport still gets its grid, without colours.
  VhCadSettingsPtr settings = openAsOrNull<VhCadSettings>(settingsId_, OdDb::kForWrite);
  writeViewportGrid(shownViewportOf(view3d), settings.get(), grid3dOf(record), false);
  // Closes the settings object, so that it is not held open for writing while the view's code
  // runs.
  settings.release();
  view3d.setBackColor(static_cast<std::uint32_t>(record.background3dColor));
  // The background applies to whatever view was found, but the orbit control exists only in
  // VhView3D.
  if (auto* orbiting = dynamic_cast<VhView3D*>(&view3d)) {
    orbiting->toggleOrbitCtrl(record.orbitCtrlShown != 0);
    orbiting->setOrbitCtrlColor(static_cast<std::uint32_t>(record.orbitCtrlColor));
  }
}

void VhDocBase::applyPlanSettings(VhViewBase& plan, const vhCadSettingsData& record) {
  // Another kind of view has no north arrow, so loadCadSettings can pass its active view without
  // checking the type.
  if (auto* view2d = dynamic_cast<VhView2D*>(&plan))
    view2d->setAzimuthCtrlColor(static_cast<std::uint32_t>(record.northArrowColor));
}

bool VhDocBase::loadCadSettings(const vhCadSettingsData& record) {
  setDimStyleUnit(record.unit);
  {
    // The enclosing block ends before setOTrackOn and setOrthoOn open the same object themselves.
    // A null id skips the settings object, whereas an id that fails to open raises an error.
    VhCadSettingsPtr settings =
        settingsId_.isNull() ? VhCadSettingsPtr() : VhCadSettingsPtr(settingsId_.safeOpenObject(OdDb::kForWrite));
    if (!settings.isNull()) {
      settings->setOSnapOn(record.oSnapOn != 0);
      settings->setOSnapModes(record.oSnapModes);
      settings->setOSnapModes2(record.oSnapModes2);
      settings->setSnapAperture(static_cast<OdInt8>(record.snapAperture));
    }
    // Grid and snap go to the viewport the plan view shows, with or without the view.
    writeViewportGrid(planViewportId(), settings.get(), planGridOf(record), true);
    // Without an active view to carry the background, it is stored for the plan viewport.
    // getCadSettings makes the same choice when reading, and the two must stay in step.
    if (!settings.isNull() && !activeView_ && database_)
      settings->setBackgroundColor(planViewportId(), static_cast<std::uint32_t>(record.backgroundColor));
  }
  // Goes through the setter because that also resets the snap aids, which covers the object snap
  // switches written directly to the settings above.
  setOTrackOn(record.oTrackOn != 0);
  setOrthoOn(record.orthoOn != 0);
  if (VhViewBase* active = activeView_) {
    active->setBackColor(static_cast<std::uint32_t>(record.backgroundColor));
    applyPlanSettings(*active, record);
  }
  // What the host set is kept for the views to come: a plan view takes up the north arrow's
  // colour, a 3D view the 3D fields with the orbit control.
  hostViewSettings_ = record;
  // Tells a copy that the host supplied from one never filled; getCadSettings reads the copy only
  // when this is set.
  hasHostViewSettings_ = true;
  if (VhViewBase* view3d = findView3d()) apply3dSettings(*view3d, record);
  updateDimStyle(static_cast<std::uint32_t>(record.backgroundColor));
  if (database_) database_->setLWDISPLAY(record.lineweightDisplay != 0);
  updateAllViews();
  return true;
}

// Returns true even when it applies nothing: a missing settings object and a drawing with settings
// of its own both count as success.
bool VhDocBase::loadDefaultCadSettings(const vhCadSettingsData& record) {
  if (settingsId_.isNull()) return true;
  {
    // The block closes this read access before loadCadSettings opens the same object for writing.
    VhCadSettingsPtr settings = settingsId_.safeOpenObject();
    // A drawing that carries its own view settings keeps them.
    if (settings->numViewSettings() > 0) return true;
  }
  return loadCadSettings(record);
}

// The caller owns the result, which comes from calloc. It is nullptr without a settings object or
// memory, and fields for which no source exists stay 0.
vhCadSettingsData* VhDocBase::getCadSettings() {
  if (settingsId_.isNull()) return nullptr;
  VhCadSettingsPtr settings = settingsId_.safeOpenObject();
  auto* record = static_cast<vhCadSettingsData*>(std::calloc(1, sizeof(vhCadSettingsData)));
  if (!record) return nullptr;
  record->unit = static_cast<std::uint8_t>(settings->dimensionUnit());
  // Marks a plan grid that could not be read, as the zeroed memory would otherwise pass for a
  // frequency of 0. A successful read replaces it.
  record->gridMajorFrequency = -1;
  ViewportGrid plan;
  if (readViewportGrid(planViewportId(), settings.get(), plan)) {
    record->gridOn = plan.gridOn ? 1 : 0;
    record->gridSpacing[0] = plan.gridSpacing.x;
    record->gridSpacing[1] = plan.gridSpacing.y;
    record->gridMajorFrequency = plan.gridMajor;
    record->gridMajorColor = static_cast<std::int32_t>(plan.majorColour);
    record->gridMinorColor = static_cast<std::int32_t>(plan.minorColour);
    record->snapOn = plan.snapOn ? 1 : 0;
    record->snapSpacing[0] = plan.snapSpacing.x;
    record->snapSpacing[1] = plan.snapSpacing.y;
  }
  if (const VhViewBase* active = activeView_)
    record->backgroundColor = static_cast<std::int32_t>(active->getBackColor());
  else if (database_)
    record->backgroundColor = static_cast<std::int32_t>(settings->viewSettings(planViewportId()).backgroundColor);
  // The host's copy goes in first, so that the live controls below can overwrite it and it remains
  // only where no such control exists.
  if (hasHostViewSettings_) {
    record->northArrowColor = hostViewSettings_.northArrowColor;
    record->orbitCtrlShown = hostViewSettings_.orbitCtrlShown;
    record->orbitCtrlColor = hostViewSettings_.orbitCtrlColor;
  }
  // The views' controls answer for themselves, in the host's order with the top byte set.
  if (const auto* plan = dynamic_cast<const VhView2D*>(activeView_))
    record->northArrowColor = static_cast<std::int32_t>(overlayColorWord(plan->azimuthCtrl().color()));
  if (auto* view3d = dynamic_cast<VhView3D*>(findView3d())) {
    record->orbitCtrlShown = view3d->orbitCtrl().isVisible() ? 1 : 0;
    record->orbitCtrlColor = static_cast<std::int32_t>(overlayColorWord(view3d->orbitCtrl().color()));
  }
  // Grid and background need only the base class, so they are read even from a view that the cast
  // to VhView3D above rejected.
  if (const VhViewBase* view3d = findView3d()) {
    ViewportGrid grid;
    // If the viewport cannot be read, the 3D grid fields stay 0; the host's copy is consulted only
    // when there is no 3D view at all.
    if (readViewportGrid(shownViewportOf(*view3d), settings.get(), grid)) {
      record->grid3dOn = grid.gridOn ? 1 : 0;
      record->grid3dSpacing[0] = grid.gridSpacing.x;
      record->grid3dSpacing[1] = grid.gridSpacing.y;
      record->grid3dMajorFrequency = grid.gridMajor;
      record->grid3dMajorColor = static_cast<std::int32_t>(grid.majorColour);
      record->grid3dMinorColor = static_cast<std::int32_t>(grid.minorColour);
    }
    record->background3dColor = static_cast<std::int32_t>(view3d->getBackColor());
  } else if (hasHostViewSettings_) {
    // With no 3D view to ask, the host gets back the values it last set.
    record->grid3dOn = hostViewSettings_.grid3dOn;
    record->grid3dSpacing[0] = hostViewSettings_.grid3dSpacing[0];
    record->grid3dSpacing[1] = hostViewSettings_.grid3dSpacing[1];
    record->grid3dMajorFrequency = hostViewSettings_.grid3dMajorFrequency;
    record->grid3dMajorColor = hostViewSettings_.grid3dMajorColor;
    record->grid3dMinorColor = hostViewSettings_.grid3dMinorColor;
    record->background3dColor = hostViewSettings_.background3dColor;
  }
  record->oSnapOn = settings->isOSnapOn() ? 1 : 0;
  record->oSnapModes = settings->oSnapModes();
  record->oSnapModes2 = settings->oSnapModes2();
  // Undoes the narrowing to OdInt8 in loadCadSettings: an aperture of 200 is passed on there as
  // -56, and -56 becomes 200 again here.
  record->snapAperture = static_cast<std::uint8_t>(settings->snapAperture());
  record->oTrackOn = settings->isOTrackOn() ? 1 : 0;
  record->orthoOn = settings->isOrthoOn() ? 1 : 0;
  record->lineweightDisplay = database_ && database_->getLWDISPLAY() ? 1 : 0;
  return record;
}

// Gives null for a missing id, an object that does not open or one of another class, so callers
// must test the result before using it.
VhCadSettingsPtr VhDocBase::openCadSettings(bool forWrite) const {
  if (settingsId_.isNull()) return VhCadSettingsPtr();
  OdDbObjectPtr object = settingsId_.openObject(forWrite ? OdDb::kForWrite : OdDb::kForRead);
  return VhCadSettings::cast(object.get());
}

// A missing settings object reads as switched off; isOSnapOn and isOTrackOn follow the same rule.
bool VhDocBase::isOrthoOn() const {
  VhCadSettingsPtr settings = openCadSettings(false);
  return !settings.isNull() && settings->isOrthoOn();
}

bool VhDocBase::isOSnapOn() const {
  VhCadSettingsPtr settings = openCadSettings(false);
  return !settings.isNull() && settings->isOSnapOn();
}

bool VhDocBase::isOTrackOn() const {
  VhCadSettingsPtr settings = openCadSettings(false);
  return !settings.isNull() && settings->isOTrackOn();
}

void VhDocBase::setOrthoOn(bool on) {
  if (VhCadSettingsPtr settings = openCadSettings(true); !settings.isNull()) settings->setOrthoOn(on);
  // Attached aids keep their own copy of the switch.
  if (editAids_.view() != nullptr) editAids_.setOrthoOn(on ? 1 : 0);
}

void VhDocBase::setOSnapOn(bool on) {
  if (VhCadSettingsPtr settings = openCadSettings(true); !settings.isNull()) settings->setOSnapOn(on);
  // The aids are reset whether or not a settings object took the new value.
  editAids_.resetSnap();
}

void VhDocBase::setOTrackOn(bool on) {
  if (VhCadSettingsPtr settings = openCadSettings(true); !settings.isNull()) settings->setOTrackOn(on);
  // Switching tracking drops what it acquired.
  editAids_.resetSnap();
}

void VhDocBase::setAzimuth(double radians) {
  if (settingsId_.isNull()) return;
  {
    // The block closes the settings object before settingsChanged and the views run, so they find
    // the new angle already stored.
    VhCadSettingsPtr settings = settingsId_.safeOpenObject(OdDb::kForWrite);
    settings->setNorthAzimuth(radians);
  }
  settingsChanged();
  updateAllViews();
}

OdGeVector2d VhDocBase::getNorthDirection() const {
  OdGeVector2d north = OdGeVector2d::kYAxis;
  if (settingsId_.isNull()) return north;
  OdDbObjectPtr object = settingsId_.openObject();
  VhCadSettingsPtr settings = VhCadSettings::cast(object.get());
  // The turn from the positive Y axis is counter-clockwise: an azimuth of 0 leaves (0, 1), and a
  // quarter turn, pi/2, gives (-1, 0). Without settings the Y axis is returned as it is.
  if (!settings.isNull()) north.rotateBy(settings->northAzimuth());
  return north;
}
