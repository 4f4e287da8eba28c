#include "views/vh_view_base.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "elements/vh_level_obj.h"
#include "engine/vh_cad_settings.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObject.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/ed/OdEdCancel.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/gs/GsDbDrawables.h"
#include "od/gs/OdDbGsManager.h"
#include "od/gs/OdGsClientViewInfo.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsModule.h"
#include "od/gs/OdGsPalette.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdRxVariantValue.h"
#include "od/rx/OdStaticRxObject.h"
#include "rooms/vh_room_group_obj.h"
#include "views/view_device_properties.h"
#include "views/vh_drawable_base.h"
#include "views/vh_grid_ctrl.h"
#include "views/vh_view_owner.h"

namespace {

constexpr int kPaletteSize = 256;
// Palette entry and width of the borders between the views of one layout.
constexpr OdUInt32 kViewportBorderColor = 7;
constexpr int kViewportBorderWidth = 1;
// The grid frequency answered when the view shows no viewport record.
constexpr std::uint16_t kDefaultGridMajorFrequency = 5;

ODCOLORREF deviceColor(std::uint32_t colorWord) { return colorWord & 0x00FFFFFF; }

// Sets a device property only where the device knows it.
void setIfPresent(OdRxDictionary& props, const char* name, const OdRxObjectPtr& value) {
  if (props.has(OdString(name))) props.putAt(OdString(name), value.get());
}

OdDbObjectId viewportObjectOf(const OdGsView* gsView) {
  if (gsView == nullptr) return OdDbObjectId();
  OdGsClientViewInfo info;
  gsView->clientViewInfo(info);
  return OdDbObjectId(info.viewportObjectId);
}

// The CAD settings of the document, open as asked; null when the drawing has none.
VhCadSettingsPtr openSettings(const VhViewOwner* doc, OdDb::OpenMode mode) {
  if (doc == nullptr || doc->settingsId().isNull()) return VhCadSettingsPtr();
  return openAsOrNull<VhCadSettings>(doc->settingsId(), mode);
}

// Device pixels to eye coordinates on the plane through the target.
OdGePoint3d deviceToEye(const OdGsView& gsView, double x, double y) {
  OdGePoint3d p(x, y, 0.0);
  const OdGeMatrix3d projection = gsView.projectionMatrix();
  if (gsView.isPerspective()) p.z = projection(2, 3);
  p = odgsTransformProjective((gsView.screenMatrix() * projection).inverse(), p);
  return p;
}

}  // namespace

VhViewBase::VhViewBase(VhViewOwner* document, const vhViewData& record) : document_(document), record_(record) {}

VhViewBase::~VhViewBase() {
  try {
    detachControls();
  } catch (...) {
    // A view being deleted has nobody left to report to.
  }
  gridCtrl_.reset();
  namedOverlays_.clear();
  device_.release();
  setDatabase(nullptr);
}

OdString VhViewBase::name() const {
  std::size_t n = 0;
  while (n < std::size(record_.name) && record_.name[n] != 0) ++n;
  return OdString(std::u16string(record_.name, n));
}

OdGsDevicePtr VhViewBase::createDevice() {
  OdGsModule* module = OdGsModule::cast(VhCadEngine::instance().gsModule().get()).get();
  if (module == nullptr) return OdGsDevicePtr();
  return module->createDevice();
}

bool VhViewBase::initDevice(OdDbObjectId viewportId, OdString& errorText, bool withControls) {
  try {
    OdGsDevicePtr device = createDevice();
    if (device.isNull()) raiseHostError("strVhCadErrDeviceNotCreated");

    setWindowDeviceProperties(*device, record_.hwnd, record_.hdc);
    OdRxDictionaryPtr props = device->properties();
    if (!props.isNull()) {
      setIfPresent(*props, "UseOverlays", OdRxVariantValue(true));
      setIfPresent(*props, "UseVisualStyles", OdRxVariantValue(false));
    }

    setContextualColorsManagement(true);
    setTtfPolyDrawMode(true);
    enableGsModel(true);

    device_ = OdDbGsManager::setupActiveLayoutViews(device.get(), this);
    // The helper shows exactly this view's viewport: every other layout view goes.
    for (int i = device_->numViews() - 1; i >= 0; --i) {
      if (viewportObjectOf(device_->viewAt(i)) != viewportId) device_->eraseView(i);
    }
    viewportId_ = viewportId;

    applyDeviceColors(getBackColor());
    device_->onSize(outputRect_);
    rememberViewportCamera();
    createControls(withControls);
    return true;
  } catch (const OdError& error) {
    errorText += OdString("InitDevice: ");
    errorText += error.description();
  } catch (...) {
    errorText += OdString("InitDevice: ");
    errorText += hostText("strVhCadErrUndefinedError");
  }
  return false;
}

void VhViewBase::createControls(bool withControls) {
  (void)withControls;
  if (activeGsView() == nullptr) raiseHostError("strVhCadErrNoViewActive");
}

void VhViewBase::detachControls() {
  if (OdGsView* gsView = activeGsView()) {
    if (gridCtrl_) gridCtrl_->removeFromView(gsView);
    for (auto& [name, overlay] : namedOverlays_) overlay->removeFromView(gsView);
    if (!modelSpace_.isNull()) gsView->erase(modelSpace_.get());
  }
  namedOverlays_.clear();
  modelSpace_.release();
  device_.release();
}

void VhViewBase::installGrid(std::unique_ptr<VhGridCtrlBase> grid) {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) raiseHostError("strVhCadErrNoViewActive");
  if (gridCtrl_) gridCtrl_->removeFromView(gsView);
  gridCtrl_ = std::move(grid);
  // A fresh graphics view holds the drawing alone: it goes, the grid comes first, the drawing
  // after it with the same model.
  gsView->eraseAll();
  gridCtrl_->addToViewWithModel(gsView, device_.get());
  OdDbDatabase* db = getDatabase();
  if (db == nullptr) return;
  auto* block = new OdRxObjectImpl<GsDbBlockDrawable>();
  block->setBlock(db->getModelSpaceId());
  modelSpace_ = OdSmartPtr<OdGiDrawable>(static_cast<OdGiDrawable*>(block), kOdRxObjAttach);
  gsView->add(modelSpace_.get(), gsModel());
  // The document tells the view of every entity appended, erased, brought back or modified
  // (drawingChanged): an edit's frame draws the entities it changed without walking the rest.
  if (OdGsModel* model = gsModel()) model->setEveryChangeReported(true);
}

bool VhViewBase::addNamedOverlay(const OdString& name, std::unique_ptr<VhDrawableBase> overlay,
                                 OdGsModel::RenderType renderType) {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr || !overlay) return false;
  auto it = namedOverlays_.find(name);
  if (it != namedOverlays_.end()) {
    it->second->removeFromView(gsView);
    namedOverlays_.erase(it);
  }
  overlay->addToView(gsView, renderType);
  namedOverlays_.emplace(name, std::move(overlay));
  return true;
}

VhDrawableBase* VhViewBase::namedOverlay(const OdString& name) const {
  auto it = namedOverlays_.find(name);
  return it == namedOverlays_.end() ? nullptr : it->second.get();
}

void VhViewBase::suppressBaseControls(bool suppressed) {
  if (gridCtrl_) {
    gridCtrl_->setSuppressed(suppressed);
    gridCtrl_->invalidate();
  }
  for (auto& [name, overlay] : namedOverlays_) {
    overlay->setSuppressed(suppressed);
    overlay->invalidate();
  }
}

void VhViewBase::hideControls() { suppressBaseControls(true); }

void VhViewBase::showControls() { suppressBaseControls(false); }

void VhViewBase::setInputTracker(OdEdInputTracker* tracker) { (void)tracker; }

void VhViewBase::zoomExtents() {}

void VhViewBase::onKeyDown(std::int16_t key, std::uint64_t value1, std::uint64_t value2, std::uint8_t flag) {
  (void)key, (void)value1, (void)value2, (void)flag;
}

void VhViewBase::onMouseBtnDown(std::int16_t button, std::int32_t x, std::int32_t y, std::uint8_t shift,
                                std::uint8_t control) {
  (void)shift, (void)control;
  pressedButton_ = button;
  lastX_ = x;
  lastY_ = y;
}

void VhViewBase::onMouseBtnUp(std::int16_t button, std::int32_t x, std::int32_t y) {
  (void)button, (void)x, (void)y;
  pressedButton_ = 0;
  if (document_ != nullptr) document_->autoSave();
}

void VhViewBase::onMouseMove(std::int32_t x, std::int32_t y) { (void)x, (void)y; }

void VhViewBase::onMouseWheel(std::int32_t delta, std::int32_t x, std::int32_t y) {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return;
  // The centre of the view in pixels: the cursor's point is brought there, zoomed about, and
  // moved back, so the world point under the cursor stays under it.
  OdGePoint3d centre;
  if (gsView->isPerspective() && gsView->mode() == OdGsView::k2DOptimized)
    centre = gsView->screenMatrix() * OdGePoint3d(0.5, 0.5, 0.0);
  else
    centre = odgsTransformProjective(gsView->worldToDeviceMatrix(), gsView->position());
  const double cx = std::floor(centre.x + 0.5), cy = std::floor(centre.y + 0.5);
  const double dx = x - cx, dy = y - cy;
  panByPixels(-dx, -dy);
  gsView->zoom(delta > 0 ? kVhWheelZoomIn : kVhWheelZoomOut);
  panByPixels(dx, dy);
  syncViewportFromGsView();
  refresh();
}

bool VhViewBase::needsRegen(OdGsView* gsView) const {
  if (gsView == nullptr || gsView->device() == nullptr) return false;
  OdRxDictionaryPtr props = gsView->device()->properties();
  if (props.isNull() || !props->has(OdString("RegenCoef"))) return false;
  OdRxObjectPtr value = props->getAt(OdString("RegenCoef"));
  const OdRxVariant* v = OdRxVariant::cast(value.get()).get();
  return v != nullptr && v->varType() == OdRxVariant::kDouble && v->getDouble() > 1.0;
}

void VhViewBase::refresh() {
  if (device_.isNull()) return;
  try {
    syncGsViewFromViewport();
    if (needsRegen(activeGsView())) regen();
    // Room labels name their room's group: one index of the groups serves the whole drawing
    // rather than a walk over the drawing for each room drawn.
    const RoomGroupReadPass groups(getDatabase());
    device_->update();
  } catch (const OdEdCancel&) {
  } catch (const OdError&) {
  } catch (...) {
    // A view that cannot be drawn now stays as it was; the next refresh tries again.
  }
}

void VhViewBase::invalidate() {
  if (!device_.isNull()) device_->invalidate();
}

void VhViewBase::regen() {
  if (device_.isNull()) return;
  device_->invalidate();
  if (OdGsModel* model = gsModel()) model->invalidate(OdGsModel::kInvalidateAll);
}

void VhViewBase::drawingChanged(const OdDbObject* object) {
  OdGsModel* model = gsModel();
  if (model == nullptr || object == nullptr) return;
  // A storey's own settings (its showing, transparency, heights) are read by everything drawn on
  // it: written, the whole drawing goes. Flagged for its overlay alone, only the storey does.
  const bool storeyWritten = object->isWriteEnabled() && object->isKindOf(VhLevelObj::desc());
  if (object->isKindOf(OdDbEntity::desc()) && !modelSpace_.isNull() && !storeyWritten) {
    // An entity is drawn inside a block (model space, or a block its references draw): the
    // model learns which one changed, inside a container. One flagged open for notify only (its
    // drawing follows what the model of its storey worked out) changed nothing that other
    // entities draw from.
    OdStaticRxObject<GsDbEntityDrawable> entity;
    entity.setEntity(object->objectId());
    if (object->isNotifyEnabled() && !object->isWriteEnabled() && !object->isUndoing())
      model->onGraphicsModified(&entity, modelSpace_.get());
    else
      model->onModified(&entity, modelSpace_.get());
    return;
  }
  // The viewport record's camera and grid are drawn by the view itself (its overlays draw at
  // every update); a view's own navigation writes them, and must not record the drawing again.
  if (object->isKindOf(OdDbViewportTableRecord::desc())) return;
  // Layers, styles, settings and every other record may change how any entity draws.
  model->invalidate(OdGsModel::kInvalidateAll);
}

void VhViewBase::requestRedraw() const {
  if (record_.redraw != nullptr) record_.redraw();
}

void VhViewBase::reportCursor(const OdGePoint3d& point) const {
  if (record_.cursorMoved != nullptr) record_.cursorMoved(point.x, point.y, point.z);
}

void VhViewBase::resize(const OdGsDCRect& rect) {
  if (rect.m_min.x == rect.m_max.x || rect.m_min.y == rect.m_max.y) return;
  outputRect_ = rect;
  if (device_.isNull()) return;
  device_->onSize(outputRect_);
  refresh();
}

OdGsView* VhViewBase::activeGsView() const { return device_.isNull() ? nullptr : device_->activeView(); }

OdGsModel* VhViewBase::gsModel() const { return device_.isNull() ? nullptr : device_->gsModel(); }

OdDbObjectId VhViewBase::activeViewportId() const { return viewportObjectOf(activeGsView()); }

// --- colours

std::uint32_t VhViewBase::getBackColor() const {
  VhCadSettingsPtr settings = openSettings(document_, OdDb::kForRead);
  const OdDbObjectId vp = activeViewportId().isNull() ? viewportId_ : activeViewportId();
  if (settings.isNull() || !settings->hasViewSettings(vp)) return kVhDefaultBackColor;
  return settings->viewSettings(vp).backgroundColor;
}

std::uint32_t VhViewBase::getGridMajorColor() const {
  VhCadSettingsPtr settings = openSettings(document_, OdDb::kForRead);
  const OdDbObjectId vp = activeViewportId().isNull() ? viewportId_ : activeViewportId();
  if (settings.isNull() || !settings->hasViewSettings(vp)) return kVhDefaultGridMajorColor;
  return settings->viewSettings(vp).gridMajorColor;
}

std::uint32_t VhViewBase::getGridMinorColor() const {
  VhCadSettingsPtr settings = openSettings(document_, OdDb::kForRead);
  const OdDbObjectId vp = activeViewportId().isNull() ? viewportId_ : activeViewportId();
  if (settings.isNull() || !settings->hasViewSettings(vp)) return kVhDefaultGridMinorColor;
  return settings->viewSettings(vp).gridMinorColor;
}

void VhViewBase::setBackColor(std::uint32_t color) {
  {
    VhCadSettingsPtr settings = openSettings(document_, OdDb::kForWrite);
    const OdDbObjectId vp = activeViewportId().isNull() ? viewportId_ : activeViewportId();
    if (!settings.isNull() && !vp.isNull()) settings->setBackgroundColor(vp, color);
  }
  applyDeviceColors(color);
  refresh();
  regen();
  requestRedraw();
}

void VhViewBase::applyDeviceColors(std::uint32_t backColor) {
  if (device_.isNull()) return;
  const ODCOLORREF background = deviceColor(backColor);
  std::vector<ODCOLORREF> palette(odcmAcadPalette(background), odcmAcadPalette(background) + kPaletteSize);
  palette[0] = background;
  device_->setLogicalPalette(palette.data(), kPaletteSize);
  const bool paper = OdGsPaperLayoutHelper::cast(device_.get()).get() != nullptr;
  device_->setBackgroundColor(paper ? kVhPaperBackground : background);
  setPaletteBackground(background);
  OdDbDatabase* db = getDatabase();
  const int n = device_->numViews();
  if (db != nullptr && n > 1) {
    // The paper-space overall view (index 0 when TILEMODE is off) gets no border.
    for (int i = db->getTILEMODE() ? 0 : 1; i < n; ++i) {
      OdGsView* v = device_->viewAt(i);
      v->setViewportBorderVisibility(true);
      v->setViewportBorderProperties(kViewportBorderColor, kViewportBorderWidth);
    }
  }
}

// --- grid and snap

namespace {
// The viewport record under its grid and snap interface, or nulls when the view has none.
struct ViewportData {
  OdDbObjectPtr record;
  OdDbAbstractViewportDataPtr pe;
};

ViewportData openViewportData(const OdDbObjectId& id) {
  ViewportData d;
  if (id.isNull()) return d;
  d.record = id.openObject(OdDb::kForRead);
  if (d.record.isNull()) return d;
  d.pe = OdDbAbstractViewportDataPtr(d.record.get());
  return d;
}
}  // namespace

void VhViewBase::setGrid(bool on, double unitX, double unitY, std::uint16_t majorFrequency, std::uint32_t majorColor,
                         std::uint32_t minorColor) {
  const OdDbObjectId vpId = activeViewportId();
  if (!vpId.isNull()) {
    OdDbObjectPtr vp = vpId.openObject(OdDb::kForWrite);
    if (!vp.isNull()) {
      OdDbAbstractViewportDataPtr pe(vp.get());
      pe->setGridOn(vp.get(), on);
      pe->setGridIncrement(vp.get(), OdGeVector2d(unitX, unitY));
      pe->setGridMajor(vp.get(), majorFrequency);
    }
    VhCadSettingsPtr settings = openSettings(document_, OdDb::kForWrite);
    if (!settings.isNull()) {
      settings->setGridMajorColor(vpId, majorColor);
      settings->setGridMinorColor(vpId, minorColor);
    }
  }
  invalidate();
  requestRedraw();
}

bool VhViewBase::getGridMode() const {
  ViewportData d = openViewportData(activeViewportId());
  return d.record.isNull() ? true : d.pe->isGridOn(d.record.get());
}

OdGeVector2d VhViewBase::getGridUnit() const {
  ViewportData d = openViewportData(activeViewportId());
  return d.record.isNull() ? OdGeVector2d(0.0, 0.0) : d.pe->gridIncrement(d.record.get());
}

std::uint16_t VhViewBase::getGridMajorFrequency() const {
  ViewportData d = openViewportData(activeViewportId());
  return d.record.isNull() ? kDefaultGridMajorFrequency : d.pe->gridMajor(d.record.get());
}

bool VhViewBase::getSnapMode() const {
  ViewportData d = openViewportData(activeViewportId());
  return d.record.isNull() ? true : d.pe->isSnapOn(d.record.get());
}

OdGeVector2d VhViewBase::getSnapUnit() const {
  ViewportData d = openViewportData(activeViewportId());
  return d.record.isNull() ? OdGeVector2d(0.0, 0.0) : d.pe->snapIncrement(d.record.get());
}

// --- navigation

OdGePoint3d VhViewBase::screenToWorld(std::int32_t x, std::int32_t y) const {
  const OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return OdGePoint3d(x, y, 0.0);
  OdGePoint3d eye = deviceToEye(*gsView, x, y);
  eye.z = 0.0;
  OdAbstractViewPEPtr pe(gsView);
  return pe->eyeToWorld(gsView) * eye;
}

void VhViewBase::panByPixels(double dx, double dy) {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return;
  const OdGeMatrix3d toEye = (gsView->screenMatrix() * gsView->projectionMatrix()).inverse();
  const OdGeVector3d v = toEye * OdGeVector3d(-dx, -dy, 0.0);
  gsView->dolly(v);
}

void VhViewBase::syncViewportFromGsView() {
  OdGsView* gsView = activeGsView();
  if (gsView == nullptr) return;
  const OdDbObjectId vpId = activeViewportId();
  OdDbObjectPtr vp = vpId.isNull() ? OdDbObjectPtr() : vpId.openObject(OdDb::kForWrite);
  if (vp.isNull()) return;
  OdAbstractViewPEPtr vpPe(vp.get());

  const OdGePoint3d target = gsView->target();
  OdGeVector3d dir = gsView->position() - target;
  const OdGeVector3d up = gsView->upVector();
  const double w = gsView->fieldWidth(), h = gsView->fieldHeight();
  const bool perspective = gsView->isPerspective();
  const double lens = gsView->lensLength();
  if (dir.isZeroLength()) {
    dir = gsView->viewingMatrix().inverse() * OdGeVector3d::kZAxis;
    if (dir.isZeroLength()) dir = OdGeVector3d::kZAxis;
  }
  dir.normalize();

  const OdGePoint3d vpTarget = vpPe->target(vp.get());
  const OdGeVector3d vpDir = vpPe->direction(vp.get()).normal();
  const OdGeVector3d vpUp = vpPe->upVector(vp.get());
  const bool vpPerspective = vpPe->isPerspective(vp.get());
  const bool same = vpTarget.isEqualTo(target) && vpDir.isEqualTo(dir) && vpUp.isEqualTo(up) &&
                    std::fabs(vpPe->fieldWidth(vp.get()) - w) <= kVhCameraFieldTol &&
                    std::fabs(vpPe->fieldHeight(vp.get()) - h) <= kVhCameraFieldTol &&
                    std::fabs(vpPe->lensLength(vp.get()) - lens) <= kVhCameraFieldTol && vpPerspective == perspective;
  if (!same) {
    OdGeVector2d offset(0.0, 0.0);
    if (vpDir.isEqualTo(dir) && vpUp.isEqualTo(up) && !perspective && !vpPerspective) {
      // A pan of a parallel view keeps the record's target; the offset says where the view's
      // centre (the graphics view's target) now sits from it. The graphics view was set up with
      // the old offset already applied, so adding it again would move the view on reopening.
      const OdGeVector3d s = up.crossProduct(dir).normal();
      const OdGeVector3d moved = target - vpTarget;
      offset.set(moved.dotProduct(s), moved.dotProduct(up));
      vpPe->setView(vp.get(), vpTarget, dir, up, w, h, perspective, offset);
    } else {
      vpPe->setView(vp.get(), target, dir, up, w, h, perspective, offset);
    }
    vpPe->setLensLength(vp.get(), lens);
    rememberViewportCamera();
    if (needsRegen(gsView)) {
      regen();
      requestRedraw();
    }
  }
  const OdGsView::RenderMode mode = gsView->mode();
  const OdGsView::RenderMode stored =
      (mode >= OdGsView::kWireframe && mode <= OdGsView::kGouraudShadedWithWireframe) ? mode : OdGsView::k2DOptimized;
  if (vpPe->renderMode(vp.get()) != stored) vpPe->setRenderMode(vp.get(), stored);
  if (gsView->visualStyle() != nullptr && gsView->visualStyle() != vpPe->visualStyle(vp.get()))
    vpPe->setVisualStyle(vp.get(), gsView->visualStyle());
}

bool VhViewBase::readRecordCamera(RecordCamera& camera) const {
  const OdDbObjectId vpId = activeViewportId();
  OdDbObjectPtr vp = vpId.isNull() ? OdDbObjectPtr() : vpId.openObject(OdDb::kForRead);
  if (vp.isNull()) return false;
  OdAbstractViewPEPtr pe(vp.get());
  camera.target = pe->target(vp.get());
  camera.direction = pe->direction(vp.get());
  camera.up = pe->upVector(vp.get());
  camera.width = pe->fieldWidth(vp.get());
  camera.height = pe->fieldHeight(vp.get());
  camera.lens = pe->lensLength(vp.get());
  camera.offset = pe->viewOffset(vp.get());
  camera.perspective = pe->isPerspective(vp.get());
  return true;
}

void VhViewBase::rememberViewportCamera() { hasSeenCamera_ = readRecordCamera(seenCamera_); }

bool VhViewBase::syncGsViewFromViewport() {
  OdGsView* gsView = activeGsView();
  RecordCamera now;
  if (gsView == nullptr || !readRecordCamera(now)) return false;
  if (hasSeenCamera_ && now == seenCamera_) return false;
  const bool first = !hasSeenCamera_;
  seenCamera_ = now;
  hasSeenCamera_ = true;
  // The first look only learns the record: the graphics view was set up from it.
  if (first || now.direction.isZeroLength() || !(now.width > 0.0) || !(now.height > 0.0)) return false;
  OdAbstractViewPEPtr viewPe(gsView);
  viewPe->setView(gsView, now.target, now.direction, now.up, now.width, now.height, now.perspective, now.offset);
  if (now.lens > 0.0) gsView->setLensLength(now.lens);
  invalidate();
  return true;
}
