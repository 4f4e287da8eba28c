// The document's views on the host's windows: attaching and detaching them, the edit view, and
// the viewport record each view shows.
#include "document/vh_doc_base.h"

#include <memory>

#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "od/db/OdDbSymUtil.h"
#include "od/db/OdDbViewportTable.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/gs/OdGsClientViewInfo.h"
#include "od/gs/OdGsView.h"
#include "views/vh_view_2d.h"
#include "views/vh_view_3d.h"

namespace {

constexpr char16_t kPlanViewName[] = u"[VhMainWindow]";
constexpr char16_t k3dViewName[] = u"[Vh3D]";

// The viewport record the view's first layout view shows; null without a device.
OdDbObjectId shownViewport(const VhViewBase* view) {
  OdGsLayoutHelper* device = view->device();
  OdGsView* gsView = device != nullptr ? device->viewAt(0) : nullptr;
  if (gsView == nullptr) return view->viewportId();
  OdGsClientViewInfo info;
  gsView->clientViewInfo(info);
  return OdDbObjectId(info.viewportObjectId);
}

}  // namespace

VhViewBase* VhDocBase::addView(const vhViewData& record, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("AddView: ", errorBuffer).run(static_cast<VhViewBase*>(nullptr), [&] {
    std::unique_ptr<VhViewBase> view;
    std::size_t n = 0;
    while (n < std::size(record.name) && record.name[n] != 0) ++n;
    const OdString name(std::u16string(record.name, n));
    if (name == OdString(kPlanViewName)) view = std::make_unique<VhView2D>(this, record);
    else if (name == OdString(k3dViewName)) view = std::make_unique<VhView3D>(this, record);
    else return static_cast<VhViewBase*>(nullptr);
    if (!database_) raiseHostError("strVhCadErrInvalidDatabase");

    view->setDatabase(database_.get(), true);
    view->enableGsModel(true);
    const OdDbObjectId viewportId = getViewportForView(name);
    OdString errorText;
    if (!view->initDevice(viewportId, errorText, true)) throw OdError(errorText);

    views_.push_back(view.get());
    try {
      attachViewControls(view.get());
      // A 3D view takes up what the host set for it while it was not there.
      if (hasHostViewSettings_ && view->is3d()) apply3dSettings(*view, hostViewSettings_);
      if (hasHostViewSettings_ && !view->is3d()) applyPlanSettings(*view, hostViewSettings_);
    } catch (...) {
      // A view whose controls failed is not kept: the host gets null and owns nothing.
      views_.remove(view.get());
      throw;
    }
    VhCadEngine::instance().registerView(view.get());
    return view.release();
  });
}

OdDbObjectId VhDocBase::getViewportForView(const OdString& name) {
  if (!database_) raiseHostError("strVhCadErrInvalidDatabase");
  if (name == OdString(kPlanViewName)) return database_->activeViewportId();

  OdDbViewportTablePtr table = openAsOrNull<OdDbViewportTable>(database_->getViewportTableId(), OdDb::kForWrite);
  if (table.isNull()) raiseHostError("strVhCadErrInvalidDatabase");
  for (const OdDbObjectId& id : table->recordIds()) {
    OdDbViewportTableRecordPtr rec = openAsOrNull<OdDbViewportTableRecord>(id, OdDb::kForWrite);
    if (rec.isNull() || !(rec->getName() == name)) continue;
    // The record the view left behind (or the file kept under its name) comes back into use,
    // camera and all.
    rec->setName(OdDbSymUtil::viewportActiveNameStr());
    return id;
  }
  if (views_.isEmpty()) return database_->activeViewportId();

  // A record of its own, with the active-viewport name every record in use carries. The table
  // keeps names unique as it adds, so the record goes in under the view's own name (which no
  // record holds, see above) and takes the active-viewport name afterwards.
  OdDbViewportTableRecordPtr rec = OdDbViewportTableRecord::createObject();
  rec->setName(name);
  const OdDbObjectId id = table->add(rec.get());
  rec->setName(OdDbSymUtil::viewportActiveNameStr());
  return id;
}

void VhDocBase::destroyView(VhViewBase* view) {
  if (view == nullptr || !views_.contains(view)) return;
  VhCadEngine::instance().unregisterView(view);
  // A request waiting for input in the view that goes ends as a cancel: nothing can answer it
  // there any more, and the command unwinds once the host's call returns.
  if (inputRequest_.kind != kAwaitNothing && (view == getActiveView() || view == editView())) answerCancel();
  // The drawing aids never keep a view that goes.
  if (view->name() == OdString(kPlanViewName) || editAids_.view() == view) editAids_.refreshGrips();
  views_.remove(view);

  const OdDbObjectId viewportId = shownViewport(view);
  if (database_ && !viewportId.isNull() && view != activeView_) {
    try {
      OdDbViewportTablePtr table = openAsOrNull<OdDbViewportTable>(database_->getViewportTableId(), OdDb::kForWrite);
      // The drawing's own active viewport keeps its name: renamed, no layout would show it and
      // the plan view could never be attached again.
      if (!table.isNull() && table->recordIds().size() > 1 && viewportId != database_->activeViewportId()) {
        OdDbViewportTableRecordPtr rec = openAsOrNull<OdDbViewportTableRecord>(viewportId, OdDb::kForWrite);
        if (!rec.isNull()) rec->setName(view->name());
      }
    } catch (const OdError&) {
      // The view goes all the same; its record simply stays in use under the active name.
    }
  }
  if (view == activeView_) activeView_ = nullptr;
  // The command's tracker may be gone before the view is deleted: it leaves the view now.
  view->setInputTracker(nullptr);
  view->setDatabase(nullptr);
  // Code below an active frame (a waiting request, the view's own event handler) may still hold
  // the view: it is deleted when the frames end.
  if (frames_ > 0)
    retiredViews_.push_back(view);
  else
    delete view;
}

void VhDocBase::setEditView(VhViewBase* view) {
  editAids_.refreshGrips();
  activeView_ = view;
  if (view != nullptr) editAids_.attachView(this, view, commandContext_.get());
}
