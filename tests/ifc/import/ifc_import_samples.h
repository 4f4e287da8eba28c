#pragma once
// The shared sample models' folder for the import's tests: VH_IFC_SAMPLES when set, else the
// folder beside the source tree; empty when duplex.ifc is not in it.

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path importSamplesFolder() {
  std::filesystem::path folder = VH_IFC_SAMPLES;
  if (const char* env = std::getenv("VH_IFC_SAMPLES"); env && *env) folder = env;
  return std::filesystem::exists(folder / "duplex.ifc") ? folder : std::filesystem::path();
}
