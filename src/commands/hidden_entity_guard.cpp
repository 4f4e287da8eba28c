/*
 * Makes one entity invisible for the lifetime of a guard object and puts its former visibility
 * back in the destructor. Only the id is kept between the two, so the destructor opens the entity
 * afresh.
 */
#include "commands/hidden_entity_guard.h"

#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbEntity.h"
#include "win/WinDebugOutput.h"

HiddenEntityGuard::HiddenEntityGuard(const OdDbObjectId& entityId) : entityId_(entityId) {
  OdDbEntityPtr entity = entityId_.safeOpenObject(OdDb::kForWrite);  // another class throws
  // Read before the entity is hidden; afterwards it would read as invisible, and the destructor
  // would restore that.
  savedVisibility_ = entity->visibility();
  entity->setVisibility(OdDb::kInvisible, true);
}

HiddenEntityGuard::~HiddenEntityGuard() {
  try {
    OdDbEntityPtr entity = openAsOrNull<OdDbEntity>(entityId_, OdDb::kForWrite);
    if (entity.isNull()) {
      OutputDebugStringW(u"HiddenEntityGuard: the hidden element no longer opens; its visibility stays\n");
      return;
    }
    entity->setVisibility(static_cast<OdDb::Visibility>(savedVisibility_), true);
  } catch (const OdError& error) {
    const OdString text = OdString(u"HiddenEntityGuard: ") + error.description() + OdString(u"\n");
    OutputDebugStringW(text.c_str());
  } catch (...) {
    OutputDebugStringW(u"HiddenEntityGuard: the element's visibility could not be restored\n");
  }
}
