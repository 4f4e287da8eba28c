#pragma once
// What the engine tests share: a host whose translations come from a small table, installed for
// a scope, and a stand-in graphics device module for the start-up.

#include <map>
#include <string>

#include "vhcad/vh_engine.h"

// Installs a translate callback that answers from the table (unknown keys: empty) and puts the
// engine's previous callbacks back at the end.
class ScopedTestHost {
public:
  explicit ScopedTestHost(std::map<std::u16string, std::u16string> texts);
  ~ScopedTestHost();
  ScopedTestHost(const ScopedTestHost&) = delete;
  ScopedTestHost& operator=(const ScopedTestHost&) = delete;

  static EngineCallbacks callbacks();

private:
  EngineCallbacks previous_;
  // A host made inside another one (a test's own texts over its fixture's) gives the outer one's
  // texts back when it ends.
  std::map<std::u16string, std::u16string>* previousTexts_;
};

// Registers built-in modules under the four device names whose objects are of a class named
// "OdGsModule", as the graphics layer's are (only where the graphics layer is not linked in).
void registerStandInDeviceModules();
// The name of the device module the engine loaded; empty when none.
std::u16string loadedDeviceName();
