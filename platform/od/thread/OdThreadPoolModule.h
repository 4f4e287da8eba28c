#pragma once
// The built-in module "ThreadPool": loading it through the dynamic linker installs the pool's
// service in the threads counter, unloading it takes the service out again. The module
// registers itself with the linker when the program starts.

#include "od/rx/OdRxModule.h"

class OdThreadPoolModule : public OdRxModule {
public:
  void initApp() override;
  void uninitApp() override;
};

// The module's name, as the engine loads it.
inline constexpr char16_t kOdThreadPoolModuleName[] = u"ThreadPool";

// What loading and unloading the module do, for programs that run the pool without loading
// modules (tests, tools).
void odThreadPoolModuleInitApp();
void odThreadPoolModuleUninitApp();
