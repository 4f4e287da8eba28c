/*
 * Replaces the device's views with one for each matching viewport record. Control runs from the
 * argument checks through model and helper to the loop, where each record yields a view that
 * receives its camera, then the drawable, and is then added to the device. The views share one
 * model-space drawable and one graphics model, so they show the same content and differ in camera
 * and client information.
 */
#include "od/gs/OdDbGsManager.h"

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbSymbolTableIterator.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "od/gi/OdGiContextForDbDatabase.h"
#include "od/gs/GsDbDrawables.h"
#include "od/gs/GsLayoutHelper.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxObjectImpl.h"

namespace {

// The name of the viewport records a layout shows.
constexpr const char16_t* kActiveViewportName = u"*Active";

// Model space as a counted drawable, shared by every view of the helper.
class ModelSpaceDrawable : public GsDbBlockDrawable {};

}  // namespace

OdGsLayoutHelperPtr OdDbGsManager::setupActiveLayoutViews(OdGsDevice* pDevice, OdGiContextForDbDatabase* pGiCtx) {
  if (pDevice == nullptr || pGiCtx == nullptr) throw OdError(eInvalidInput);
  OdDbDatabase* db = pGiCtx->getDatabase();
  if (db == nullptr) throw OdError(eNoDatabase);

  // Stays null when the context wants no graphics model; the helper and each view's add then
  // receive null.
  OdGsModelPtr model = pGiCtx->useGsModel() ? pDevice->createModel() : OdGsModelPtr();
  auto* helper = new OdRxObjectImpl<GsLayoutHelper>();
  // Attaching takes over the reference that new created, so the helper is released if a later step
  // throws.
  OdGsLayoutHelperPtr result(static_cast<OdGsLayoutHelper*>(helper), kOdRxObjAttach);
  helper->init(pDevice, model.get());
  // Comes after the argument checks, so a refused call keeps the old views, and before the loop,
  // which would otherwise add to them.
  pDevice->eraseAllViews();
  pDevice->setUserGiContext(pGiCtx);

  OdSmartPtr<GsDbBlockDrawable> modelSpace(
      static_cast<GsDbBlockDrawable*>(new OdRxObjectImpl<ModelSpaceDrawable>()), kOdRxObjAttach);
  modelSpace->setBlock(db->getModelSpaceId());

  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::cast(db->getViewportTableId().openObject().get());
  if (table.isNull()) return result;
  // The records' camera reader; absent while the device module is not loaded.
  OdRxObjectPtr peObj;
  if (OdAbstractViewPE::desc() != nullptr && OdDbViewportTableRecord::desc() != nullptr)
    peObj = OdDbViewportTableRecord::desc()->getX(OdAbstractViewPE::desc());
  const OdAbstractViewPE* pe = OdAbstractViewPE::cast(peObj.get()).get();
  OdInt32 index = 0;
  for (const OdDbObjectId& id : table->recordIds()) {
    OdDbViewportTableRecordPtr rec = OdDbViewportTableRecord::cast(id.openObject().get());
    // Several records may bear this name, one for each tile of the screen, so the whole table is
    // walked instead of looking the name up once. Upper and lower case count as equal.
    if (rec.isNull() || rec->getName().iCompare(OdString(kActiveViewportName)) != 0) continue;
    OdGsClientViewInfo info;
    // Counts matching records only, so the ids run 0, 1, 2 without gaps whatever else the table
    // holds.
    info.viewportId = index++;
    info.viewportObjectId = id;
    info.viewportFlags = OdGsClientViewInfo::kSetViewportId;
    OdGsViewPtr view = pDevice->createView(&info);
    if (pe != nullptr) {
      OdAbstractViewPEPtr viewPe(view.get());
      // Read through the record's adapter, written through the view's: the record's offset ends up
      // in the view's target.
      viewPe->setView(view.get(), pe->target(rec.get()), pe->direction(rec.get()), pe->upVector(rec.get()),
                  pe->fieldWidth(rec.get()), pe->fieldHeight(rec.get()), pe->isPerspective(rec.get()),
                  pe->viewOffset(rec.get()));
      view->setLensLength(pe->lensLength(rec.get()));
    }
    view->add(modelSpace.get(), model.get());
    pDevice->addView(view.get());
  }
  return result;
}
