/*
 * Brings the platform up and takes it down under one lock. Start-up stores the services, registers
 * the base classes, raises the flag and then loads the start-up modules. shutDown undoes this from
 * the modules back to the services, and also cleans up after a failed start. The accessors read
 * the two atomics without taking the lock.
 */
#include "od/rx/OdInitialize.h"

#include <atomic>
#include <mutex>

#include "od/base/OdError.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxClassDictionary.h"
#include "od/rx/OdRxDictionary.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxHostAppServices.h"
#include "od/rx/OdRxModule.h"
#include "od/rx/OdRxSystemServices.h"
#include "od/rx/OdRxVariant.h"

namespace {
std::atomic<OdRxSystemServices*> g_pSystemServices{nullptr};
std::atomic<bool> g_initialized{false};

// The mutex is never deleted, so it can still be locked while static objects are being destroyed.
std::mutex& initLock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

void registerPlatformClasses() {
  OdRxObject::rxInit();
  OdRxClass::rxInit();
  OdRxDictionary::rxInit();
  OdRxVariant::rxInit();
  OdRxModule::rxInit();
  OdRxHostAppServices::rxInit();
}

// The caller holds initLock. Modules go first, while the classes and services they may use still
// exist.
void shutDown() {
  OdRxDynamicLinker::instance().unloadAll();
  OdRxDynamicLinker::instance().forgetSessionModules();
  // Whatever the engine left registered goes too, newest first, so that no desc() slot keeps a
  // descriptor of a platform that is gone.
  OdRxClassDictionary::instance().removeAll();
  g_initialized.store(false, std::memory_order_release);
  g_pSystemServices.store(nullptr, std::memory_order_release);
}
}  // namespace

OdRxSystemServices* odrxSystemServices() { return g_pSystemServices.load(std::memory_order_acquire); }

bool odIsInitialized() { return g_initialized.load(std::memory_order_acquire); }

void odInitialize(OdRxSystemServices* pSystemServices) {
  if (!pSystemServices) throw OdError(eInvalidInput, OdString("odInitialize: no system services"));
  std::lock_guard lock(initLock());
  // Stored before the check below, so a second call still replaces the services.
  g_pSystemServices.store(pSystemServices, std::memory_order_release);
  if (g_initialized.load(std::memory_order_acquire)) return;
  try {
    registerPlatformClasses();
    // Raised before the modules load, so odIsInitialized already answers true to them.
    g_initialized.store(true, std::memory_order_release);
    OdRxDynamicLinker::instance().loadStartupModules();
  } catch (...) {
    shutDown();
    throw;
  }
}

void odUninitialize() {
  std::lock_guard lock(initLock());
  if (!g_initialized.load(std::memory_order_acquire)) return;
  shutDown();
}

void odCleanUpStaticData() { odUninitialize(); }
