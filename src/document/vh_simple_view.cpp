/*
 * Shows a preview document's database on a host window. The constructor attaches the database,
 * takes the rectangle and builds the device with its palette and layout views; later calls resize,
 * repaint or zoom that device. The destructor lets go of the device before the database it draws,
 * and reports to the document last.
 */
#include "document/vh_simple_view.h"

#include <cstdint>
#include <vector>

#include "document/vh_simple_document.h"
#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbGsManager.h"
#include "od/gs/OdGsModule.h"
#include "od/gs/OdGsPalette.h"
#include "od/gs/OdGsView.h"
#include "views/view_device_properties.h"

namespace {
constexpr int kPaletteSize = 256;
constexpr double kExtentsFactor = 1.02;
// Background of a paper-space layout (0x00BBGGRR).
constexpr ODCOLORREF kPaperBackground = 0x00ADAEAD;
}  // namespace

VhSimpleView::VhSimpleView(VhSimpleDocument* document, const vhPreviewViewData& record, const vhPreviewRect* rect)
    : document_(document), record_(record) {
  setDatabase(document_->database());
  enableGsModel(true);
  takeRect(rect);
  vhInitDevice();
}

VhSimpleView::~VhSimpleView() {
  device_.release();
  setDatabase(nullptr);
  if (document_) document_->forgetView(this);
}

bool VhSimpleView::takeRect(const vhPreviewRect* rect) {
  // A refused rectangle leaves rect_ as it was, at first 0 to 100 both ways. Only equal sides
  // count as empty, so minY above maxY passes.
  if (!rect || rect->minX == rect->maxX || rect->minY == rect->maxY) return false;
  rect_ = OdGsDCRect(rect->minX, rect->maxX, rect->minY, rect->maxY);
  return true;
}

void VhSimpleView::vhInitDevice() {
  OdGsModule* module = OdGsModule::cast(VhCadEngine::instance().gsModule().get()).get();
  OdGsDevicePtr device = module ? module->createDevice() : OdGsDevicePtr();
  if (device.isNull()) throw OdError(OdString("Failed to create device!"));
  setWindowDeviceProperties(*device, record_.hwnd, record_.hdc);
  setContextualColorsManagement(true);
  setTtfPolyDrawMode(true);
  enableGsModel(true);

  // Drops the top byte: 0xFF102030 becomes 0x00102030.
  const ODCOLORREF background = record_.backgroundColor & 0x00FFFFFF;
  // The platform's palette is a shared table, so it is copied before entry 0 is replaced by the
  // background.
  std::vector<ODCOLORREF> palette(odcmAcadPalette(background), odcmAcadPalette(background) + kPaletteSize);
  palette[0] = background;
  device->setLogicalPalette(palette.data(), kPaletteSize);
  setPaletteBackground(background);
  // device_ becomes the layout helper around the device; its class then tells whether the active
  // layout is paper space.
  device_ = OdDbGsManager::setupActiveLayoutViews(device.get(), this);
  const bool paper = OdGsPaperLayoutHelper::cast(device_.get()).get() != nullptr;
  device_->setBackgroundColor(paper ? kPaperBackground : background);
  device_->onSize(rect_);
}

void VhSimpleView::resize(const vhPreviewRect* rect) {
  takeRect(rect);
  if (device_.isNull()) return;
  device_->onSize(rect_);
  device_->update();
}

void VhSimpleView::update() {
  if (!device_.isNull()) device_->update();
}

void VhSimpleView::zoomExtents() {
  if (!device_.isNull() && device_->numViews() > 0) {
    OdGsView* gsView = device_->viewAt(0);
    OdAbstractViewPEPtr(gsView)->zoomExtents(gsView, nullptr, kExtentsFactor);
  }
  if (!device_.isNull()) device_->invalidate();
  if (record_.redraw) record_.redraw();
}
