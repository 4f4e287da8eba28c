/*
 * Registers the runtime classes of the database layer and unregisters them in the opposite order.
 * The dynamic linker gets a factory for a small module whose start and stop calls lead to
 * odDbInitialize and odDbUninitialize, which can also be called directly. Each class is tested
 * through desc() first, so a class already in the wanted state is passed over.
 */
#include "od/db/OdDbModule.h"

#include "od/db/ExUndoController.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbIdMapping.h"
#include "od/db/OdDbVisualStyle.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbObjectReactor.h"
#include "od/db/OdDbProxyEntity.h"
#include "od/db/OdDbProxyObject.h"
#include "od/db/OdDbRegAppTable.h"
#include "od/db/OdDbSortentsTable.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbViewportTable.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxHostAppServices.h"
#include "od/rx/OdRxModule.h"
#include "od/rx/OdRxObjectImpl.h"

namespace {

template <class T>
void init() {
  // A class that already has a descriptor is left as it is, whether an earlier call or other code
  // set it up.
  if (!T::desc()) T::rxInit();
}
template <class T>
void uninit() {
  // The reverse guard: a class that was never initialised, or is already gone, is skipped.
  if (T::desc()) T::rxUninit();
}

// Parents before children.
#define OD_DB_CLASSES(X)                                                                                           \
  X(OdDbObject) X(OdDbEntity) X(OdDbObjectReactor) X(OdDbDatabaseReactor) X(OdDbDatabase) X(OdDbUndoController)     \
  X(ExUndoController) X(OdDbSymbolTableRecord) X(OdDbSymbolTable) X(OdDbSymbolTableIterator) X(OdDbObjectIterator) \
  X(OdDbBlockTableRecord) X(OdDbLayerTableRecord) X(OdDbTextStyleTableRecord) X(OdDbLinetypeTableRecord)           \
  X(OdDbDimStyleTableRecord) X(OdDbViewportTableRecord) X(OdDbRegAppTableRecord) X(OdDbBlockTable)                 \
  X(OdDbLayerTable) X(OdDbTextStyleTable) X(OdDbLinetypeTable) X(OdDbDimStyleTable) X(OdDbViewportTable)           \
  X(OdDbRegAppTable) X(OdDbDictionary) X(OdDbDictionaryIterator) X(OdDbSortentsTable) X(OdDbProxyObject)           \
  X(OdDbProxyEntity) X(OdDbIdMapping) X(OdDbVisualStyle)

class OdDbCoreModule : public OdRxModule {
public:
  void initApp() override { odDbInitialize(); }
  void uninitApp() override { odDbUninitialize(); }
};

// The new object starts with one reference; attaching hands that one to the smart pointer instead
// of adding a second that nobody would release.
OdRxModulePtr makeModule() { return OdRxModulePtr(static_cast<OdRxModule*>(new OdRxObjectImpl<OdDbCoreModule>), kOdRxObjAttach); }

}  // namespace

void odDbInitialize() {
  // This class is not in OD_DB_CLASSES, so it is brought up separately before the list.
  // odDbUninitialize leaves it registered.
  if (!OdRxHostAppServices::desc()) OdRxHostAppServices::rxInit();
// Each name in the list expands to one call, so X(OdDbEntity) becomes init<OdDbEntity>(); and the
// calls run in list order.
#define X(C) init<C>();
  OD_DB_CLASSES(X)
#undef X
  init<OdDbHostAppServices>();
}

void odDbUninitialize() {
  // Initialised last, so it goes first.
  uninit<OdDbHostAppServices>();
// This list is written out by hand: a class added to OD_DB_CLASSES must also be added here, at the
// mirrored position, or it stays registered after shutdown.
#define X(C) uninit<C>();
  // Children before parents: the list read backwards.
  X(OdDbVisualStyle) X(OdDbIdMapping) X(OdDbProxyEntity) X(OdDbProxyObject) X(OdDbSortentsTable) X(OdDbDictionaryIterator) X(OdDbDictionary)
  X(OdDbRegAppTable) X(OdDbViewportTable) X(OdDbDimStyleTable) X(OdDbLinetypeTable) X(OdDbTextStyleTable)
  X(OdDbLayerTable) X(OdDbBlockTable) X(OdDbRegAppTableRecord) X(OdDbViewportTableRecord) X(OdDbDimStyleTableRecord)
  X(OdDbLinetypeTableRecord) X(OdDbTextStyleTableRecord) X(OdDbLayerTableRecord) X(OdDbBlockTableRecord)
  X(OdDbObjectIterator) X(OdDbSymbolTableIterator) X(OdDbSymbolTable) X(OdDbSymbolTableRecord) X(ExUndoController)
  X(OdDbUndoController) X(OdDbDatabase) X(OdDbDatabaseReactor) X(OdDbObjectReactor) X(OdDbEntity) X(OdDbObject)
#undef X
}

// Registered while the library loads, so that odInitialize brings the database layer up.
bool odDbRegisterCoreModule() {
  // The static local makes the registration run once, on the first call. Later calls return that
  // first outcome, so a failed registration is not tried again.
  static const bool registered =
      OdRxDynamicLinker::instance().registerBuiltInModule("TD_DbCore", makeModule, true) == eOk;
  return registered;
}
