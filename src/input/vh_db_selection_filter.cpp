/*
 * Decides for each candidate of a selection whether it may be picked, and binds the filter's class
 * to the engine's table.
 */
#include "input/vh_db_selection_filter.h"

#include "elements/vh_block_ref_obj.h"
#include "elements/vh_element_host.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_selectable_obj.h"
#include "od/db/OdDbObject.h"
#include "engine/architecture_classes.h"
#include "od/rx/OdRxDefineMembers.h"

// Made on the stack of a selection, never by the class factory.
ODRX_NO_CONS_DEFINE_MEMBERS(VhDbSelectionFilter, OdDbSelectionFilter);

bool VhDbSelectionFilter::accept(const OdDbObjectId& objectId) const {
  if (db_ == nullptr || elementHostOf(db_) == nullptr) return true;
  OdDbObjectPtr object = objectId.isNull() ? OdDbObjectPtr() : objectId.openObject();
  // An id that is null or can't be opened is let through; a candidate is refused only when one of
  // the casts below matches and the object reports that it is not on the current level.
  if (object.isNull()) return true;
  if (const auto* element = dynamic_cast<const VhSelectableObj*>(object.get())) return element->isOnCurrentLevel();
  if (const auto* drawing = dynamic_cast<const VhBlockRefObj*>(object.get())) return drawing->isOnCurrentLevel();
  if (const auto* image = dynamic_cast<const VhRasterImgObj*>(object.get())) return image->isOnCurrentLevel();
  return true;
}

void registerInputClasses() {
  bindArchitectureClass(OdString(u"VhDbSelectionFilter"), architectureClassBindingOf<VhDbSelectionFilter>());
}
