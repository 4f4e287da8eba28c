#pragma once
// Where the IFC benches find the shared sample models: VH_IFC_SAMPLES, else the samples folder
// beside the source tree.

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path ifcSamplePath(const char* file) {
  std::filesystem::path folder;
  if (const char* env = std::getenv("VH_IFC_SAMPLES"); env && *env) folder = env;
  else folder = std::filesystem::path(VH_SOURCE_DIR) / ".." / "shared" / "data" / "ifc-samples";
  return folder / (std::string(file) + ".ifc");
}
