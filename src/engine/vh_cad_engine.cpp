#include "engine/vh_cad_engine.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/architecture_classes.h"
#include "engine/builtin_platform_modules.h"
#include "engine/every_steps.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "od/db/ExUndoController.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdEdCommandStack.h"
#include "od/ed/OdEdModule.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxClassDictionary.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdStaticRxObject.h"
#include "win/WinDebugOutput.h"

namespace {

constexpr const char16_t* kStartUpModules[] = {u"GripPoints", u"ExFieldEvaluator",
                                               u"RasterProcessor"};
constexpr char16_t kThreadPoolModule[] = u"ThreadPool";
constexpr char16_t kGsModuleClass[] = u"OdGsModule";
// The classes the start-up registers before the engine's table, and the order the shut-down
// removes them in.
constexpr const char16_t* kDatabaseClassRemovalOrder[] = {u"VhArchDbDatabase", u"VhBaseDbDatabase",
                                                          u"VhSimpleDatabase"};
constexpr char16_t kEntityCmdResClass[] = u"VhEntityCmd_res";
// Test seam: a module of this name counts as missing, so hosts can exercise a failed start-up.
constexpr char kMissingModuleVariable[] = "VHCAD_TEST_MISSING_MODULE";

const char16_t* deviceModuleName(const std::uint8_t* renderType) {
  switch (renderType ? *renderType : 0) {
    case 1: return u"WinDirectX.txv";
    case 2: return u"WinGDI.txv";
    case 3: return u"WinGLES2.txv";
    default: return u"WinOpenGL.txv";
  }
}

bool hiddenByTestSeam(const OdString& name) {
  const char* hidden = std::getenv(kMissingModuleVariable);
  return hidden && *hidden && name == OdString(hidden);
}

}  // namespace

// What a start-up has done so far, so that a failure can undo exactly that.
struct VhCadEngine::StartUp {
  bool platform = false;
  bool classes = false;
};

VhCadEngine& VhCadEngine::instance() {
  // The platform's registries are made first so that they outlive the engine, whose destructor
  // may still have to shut it down.
  static const bool platformFirst = [] {
    (void)OdRxDynamicLinker::instance();
    (void)OdRxClassDictionary::instance();
    (void)odedRegCmds();
    return true;
  }();
  (void)platformFirst;
  static OdStaticRxObject<VhCadEngine> engine;
  return engine;
}

VhCadEngine::VhCadEngine() = default;

VhCadEngine::~VhCadEngine() {
  if (shutDownPending_) {
    shutDownPending_ = false;
    try {
      tearDown();
    } catch (...) {
    }
  }
  if (initCount_ > 0) {
    initCount_ = 1;
    try {
      terminate();
    } catch (...) {
    }
  }
  odCleanUpStaticData();
}

bool VhCadEngine::initialize(const std::uint8_t* renderType, const EngineCallbacks& callbacks,
                             vhChar* errorBuffer) {
  if (initCount_ >= 1) {
    ++initCount_;
    return true;
  }
  hostCallbacks_ = callbacks;
  if (shutDownPending_) {
    // A shut-down made from inside a callback still waits for its documents; the platform is up,
    // so starting again only takes the shut-down back.
    shutDownPending_ = false;
    initCount_ = 1;
    return true;
  }
  return ExportGuard::withPrefix("InitCAD: ", errorBuffer).run(false, [&] {
    StartUp done;
    try {
      startUp(renderType, done);
    } catch (...) {
      undoStartUp(done);
      throw;
    }
    ++initCount_;
    return true;
  });
}

void VhCadEngine::startUp(const std::uint8_t* renderType, StartUp& done) {
  disableOutput(true);
  odInitialize(this);
  done.platform = true;
  // Commands, trackers and selection sets are cast through their runtime classes.
  odedInitialize();
  registerBuiltInPlatformModules();
  for (const char16_t* name : kStartUpModules) loadModule(OdString(name), false, false);
  loadModule(OdString(kThreadPoolModule), true, true);

  OdRxModulePtr device = loadModule(OdString(deviceModuleName(renderType)), true, false);
  OdRxClass* gsClass = odrxFindClass(OdString(kGsModuleClass));
  if (!gsClass || !device->isKindOf(gsClass))
    throw OdError_NotThatKindOfClass(device->isA() ? device->isA()->name() : OdString(u"?"),
                                     OdString(kGsModuleClass));
  gsModule_ = device;

  done.classes = true;
  for (std::size_t i = 0; i < kStartUpClassCount; ++i)
    registerBoundClass(OdString(architectureClassTable()[i].name));
  registerArchitectureClasses(commands_);
}

void VhCadEngine::undoStartUp(StartUp& done) noexcept {
  if (done.classes) {
    freeHooks_.remove(15);
    freeHooks_.remove(29);
    try {
      commands_.removeFromCommandStack();
    } catch (...) {
    }
  }
  commands_.solidRegisteredHere = false;
  gsModule_.release();
  // Unloads every module the attempt loaded and removes every class it registered.
  if (done.platform) odUninitialize();
}

OdRxModulePtr VhCadEngine::loadModule(const OdString& name, bool silent, bool asApp) {
  OdRxModulePtr module;
  if (!hiddenByTestSeam(name))
    module = asApp ? odrxDynamicLinker()->loadApp(name, silent)
                   : odrxDynamicLinker()->loadModule(name, silent);
  else if (!silent)
    reportModuleError(name, OdString(u"not found"));
  if (module.isNull()) raiseHostErrorFormatted("strVhCadErrCantLoadModule", name);
  return module;
}

void VhCadEngine::terminate() {
  if (initCount_ <= 0) return;  // a surplus call: the engine is already stopped
  if (--initCount_ >= 1) return;
  EverySteps steps;
  steps.run([this] { destroyDocuments(); });
  if (!retiring_.empty()) {
    // A document in use (the shut-down came from inside one of its callbacks) goes when its
    // outermost frame returns; the rest of the shut-down follows the last of them.
    shutDownPending_ = true;
  } else {
    steps.run([this] { tearDown(); });
  }
  steps.rethrowFirst();
}

void VhCadEngine::tearDown() {
  EverySteps steps;
  const auto step = [&steps](auto&& work) { steps.run(work); };
  gsModule_.release();
  // The class the last creation left pending goes with the class table.
  pendingDatabaseClass_ = nullptr;
  for (const char16_t* name : kDatabaseClassRemovalOrder)
    step([name] { unregisterBoundClass(OdString(name)); });
  step([this] { unregisterArchitectureClasses(commands_.solidRegisteredHere); });
  commands_.solidRegisteredHere = false;
  step([] { unregisterBoundClass(OdString(kEntityCmdResClass)); });
  // The platform goes down whatever failed above, so that the next start-up starts clean.
  odUninitialize();
  steps.rethrowFirst();
}

void VhCadEngine::destroyDocuments() {
  // Each destruction unregisters its document; take the sets first so the loops never walk a
  // set that changes under them.
  std::vector<VhDocBase*> docs(documents_.begin(), documents_.end());
  for (VhDocBase* doc : docs)
    if (destroyDocument_ && documents_.count(doc)) destroyDocument_(doc);
  documents_.clear();
  std::vector<VhSimpleDocument*> simple(simpleDocuments_.begin(), simpleDocuments_.end());
  for (VhSimpleDocument* doc : simple)
    if (destroySimpleDocument_ && simpleDocuments_.count(doc)) destroySimpleDocument_(doc);
  simpleDocuments_.clear();
}

VhDocBase* VhCadEngine::findDocument(const void* handle) const {
  auto* doc = static_cast<VhDocBase*>(const_cast<void*>(handle));
  return handle && documents_.count(doc) ? doc : nullptr;
}

VhViewBase* VhCadEngine::findView(const void* handle) const {
  auto* view = static_cast<VhViewBase*>(const_cast<void*>(handle));
  return handle && views_.count(view) ? view : nullptr;
}

VhSimpleDocument* VhCadEngine::findSimpleDocument(const void* handle) const {
  auto* doc = static_cast<VhSimpleDocument*>(const_cast<void*>(handle));
  return handle && simpleDocuments_.count(doc) ? doc : nullptr;
}

void VhCadEngine::retireDocument(VhDocBase* doc) {
  documents_.erase(doc);
  retiring_.insert(doc);
}

void VhCadEngine::documentDeleted(VhDocBase* doc) noexcept {
  documents_.erase(doc);
  retiring_.erase(doc);
  if (!shutDownPending_ || !retiring_.empty()) return;
  shutDownPending_ = false;
  try {
    tearDown();
  } catch (const OdError& error) {
    OutputDebugStringW((OdString(u"vhTerminateCAD: ") + error.description() + u"\n").c_str());
  } catch (...) {
    OutputDebugStringW(u"vhTerminateCAD: the shut-down failed\n");
  }
}

void VhCadEngine::setDocumentDestroyers(DocumentDestroyer destroy,
                                        SimpleDocumentDestroyer destroySimple) {
  destroyDocument_ = destroy;
  destroySimpleDocument_ = destroySimple;
}

OdString VhCadEngine::getResourceString(const OdString& key) const {
  if (!hostCallbacks_.translate) return OdString();
  vhChar buffer[VH_TRANSLATION_UNITS] = {};
  hostCallbacks_.translate(key.c_str(), buffer);
  // A host that fills every unit without a terminator is read up to the buffer's end.
  return OdString::fromBounded(buffer, VH_TRANSLATION_UNITS);
}

void VhCadEngine::reportHostError(const OdString& text, vhChar* errorBuffer) {
  if (errorBuffer) text.copyTo(errorBuffer, VH_ERROR_BUFFER_UNITS);
  warning(text);
}

std::uint8_t VhCadEngine::showHostMessageBox(const OdString& text, const OdString& caption,
                                             std::uint8_t buttons, std::uint8_t icon) {
  HostMessageBoxRequest request{};
  request.caption = caption.c_str();
  request.text = text.c_str();
  request.buttons = buttons;
  request.icon = icon;
  if (!hostCallbacks_.messageBox) {
    // No one to ask: the safe answer, never a "yes" to a question.
    constexpr std::uint8_t kIdOk = 1;
    constexpr std::uint8_t kIdNo = 7;
    return buttons == VH_MB_YESNO ? kIdNo : kIdOk;
  }
  hostCallbacks_.messageBox(&request);
  return request.result;
}

void VhCadEngine::releaseHostResultList(vhEntityData* first) {
  if (hostCallbacks_.releaseHostList) hostCallbacks_.releaseHostList(first);
}

void VhCadEngine::copyDicEntityData(OdDbEntity* source, OdDbEntity* destination) {
  if (!source || !destination || source->isWriteEnabled()) return;
  const OdDbObjectId sourceDictId = source->extensionDictionary();
  if (sourceDictId.isNull()) return;
  OdDbDictionaryPtr sourceDict = openAsOrNull<OdDbDictionary>(sourceDictId, OdDb::kForRead);
  if (sourceDict.isNull()) return;
  OdDbObjectId destDictId = destination->extensionDictionary();
  if (destDictId.isNull()) destDictId = destination->createExtensionDictionary();
  OdDbDictionaryPtr destDict = openAsOrNull<OdDbDictionary>(destDictId, OdDb::kForWrite);
  if (destDict.isNull()) return;
  for (const auto& [name, id] : sourceDict->entries()) {
    OdDbObjectPtr entry = id.openObject(OdDb::kForRead);
    if (entry.isNull()) continue;
    OdDbObjectPtr copy = OdDbObject::cast(entry->clone().get());
    if (copy.isNull()) continue;
    destDict->setAt(name, copy.get());
  }
}

OdDbUndoControllerPtr VhCadEngine::newUndoController() {
  OdSmartPtr<ExUndoController> controller(new ExUndoController, kOdRxObjAttach);
  controller->setLimits(kMaxUndoRecords, kMaxUndoBytes);
  return OdDbUndoControllerPtr(controller.get());
}

OdRxClass* VhCadEngine::databaseClass() const {
  return pendingDatabaseClass_ ? pendingDatabaseClass_ : OdDbDatabase::desc();
}

void VhCadEngine::reportModuleError(const OdString& moduleName, const OdString& reason) {
  const OdString line = OdString(u"Module ") + moduleName + u": " + reason + u"\n";
  OutputDebugStringW(line.c_str());
}

namespace {
// The engine exists from the moment the library is loaded, before any export can run.
[[maybe_unused]] const bool kEngineMadeAtLoad = (VhCadEngine::instance(), true);
}  // namespace
