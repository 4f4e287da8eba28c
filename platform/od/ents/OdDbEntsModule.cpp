/*
 * Registers the runtime classes of the entity layer, either through a built-in module or by a
 * direct call. A static initializer hands makeModule to the dynamic linker under the module's
 * name; the module's initApp and uninitApp then forward to odEntsInitialize and
 * odEntsUninitialize. Both go through the init and uninit templates, which look at a class's
 * descriptor first, so repeated calls do no harm.
 */
#include "od/ents/OdDbEntsModule.h"

#include "od/db/OdDbModule.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbHelix.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMLeader.h"
#include "od/ents/OdDbMLeaderStyle.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/ents/OdDbRegion.h"
#include "od/ents/OdDbSpatialFilter.h"
#include "od/ents/OdDbTable.h"
#include "od/ents/OdDbTableStyle.h"
#include "od/ents/OdDbText.h"
#include "od/ents/OdDbViewport.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxModule.h"
#include "od/rx/OdRxObjectImpl.h"

namespace {

// The descriptor doubles as the registered flag: rxInit runs while desc() is null, and rxUninit
// while it is set.
template <class T>
void init() {
  if (!T::desc()) T::rxInit();
}
template <class T>
void uninit() {
  if (T::desc()) T::rxUninit();
}

class OdDbEntsModule : public OdRxModule {
public:
  void initApp() override { odEntsInitialize(); }
  void uninitApp() override { odEntsUninitialize(); }
};

// Attaching lets the smart pointer take over the reference that the new object starts with,
// without adding another.
OdRxModulePtr makeModule() {
  return OdRxModulePtr(static_cast<OdRxModule*>(new OdRxObjectImpl<OdDbEntsModule>), kOdRxObjAttach);
}

// The constant exists for the side effect of its initializer, which runs during static
// initialization; its value is not read here.
[[maybe_unused]] const bool g_registered =
    OdRxDynamicLinker::instance().registerBuiltInModule("TD_DbEntities", makeModule, true) == eOk;

}  // namespace

// Parents before children; removed in the reverse order.
#define OD_ENTS_CLASSES(X) X(OdDbLine) X(OdDbCircle) X(OdDbArc) X(OdDbPolyline) X(OdDbText) \
  X(OdDbAttributeDefinition) X(OdDbAttribute) X(OdDbBlockReference) X(OdDbHatch) X(OdDbMText) \
  X(OdDbRasterImageDef) X(OdDbRasterImage) X(OdDbHelix) \
  X(OdDbPolyFaceMeshVertex) X(OdDbFaceRecord) X(OdDbPolyFaceMesh) X(OdDbViewport) X(OdDbSpatialFilter) X(OdDbRegion) \
  X(OdDbMLeaderStyle) X(OdDbMLeader) X(OdDbTableStyle) X(OdDbTable) \
  X(OdDbDimension) X(OdDbAlignedDimension) X(OdDb2LineAngularDimension)

void odEntsInitialize() {
  // The database layer comes first, since the classes below derive from its classes and need those
  // descriptors in place.
  odDbInitialize();
// The list expands to one init call per class in the order written, so a new class belongs after
// its parent.
#define X(C) init<C>();
  OD_ENTS_CLASSES(X)
#undef X
}

void odEntsUninitialize() {
  uninit<OdDb2LineAngularDimension>();
  uninit<OdDbAlignedDimension>();
  uninit<OdDbDimension>();
  uninit<OdDbTable>();
  uninit<OdDbTableStyle>();
  uninit<OdDbMLeader>();
  uninit<OdDbMLeaderStyle>();
  uninit<OdDbRegion>();
  uninit<OdDbSpatialFilter>();
  uninit<OdDbViewport>();
  uninit<OdDbPolyFaceMesh>();
  uninit<OdDbFaceRecord>();
  uninit<OdDbPolyFaceMeshVertex>();
  uninit<OdDbRasterImage>();
  uninit<OdDbRasterImageDef>();
  uninit<OdDbMText>();
  uninit<OdDbHatch>();
  uninit<OdDbBlockReference>();
  uninit<OdDbAttribute>();
  uninit<OdDbAttributeDefinition>();
  uninit<OdDbText>();
  uninit<OdDbPolyline>();
  uninit<OdDbArc>();
  uninit<OdDbCircle>();
  uninit<OdDbLine>();
}
