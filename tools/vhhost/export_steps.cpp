// The erase and export steps of a scenario: a layer's entities erased on a named storey (or the
// current one), the storeys written as DXF files into a folder, listed on the output, the shadows
// computed and the shadow renderer's file written.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <vector>

#include "scenario_runner.h"
#include "utf16_text.h"

namespace vhhost {

bool ScenarioRunner::exportStep(const ScenarioStep& step) {
  const auto& a = step.args;
  if (!requireDocument()) return false;
  if (step.verb == "erase-layer") {
    // erase-layer NAME [LEVEL]
    if (!requireExport(api_.deleteLayerEntities, "vhDeleteLayerEntities")) return false;
    std::uint64_t layer = 0;
    for (const HostLayerRecord& record : layers())
      if (boundedUtf8(record.name, std::size(record.name)) == a[0]) layer = record.handle;
    if (!layer) return fail("the drawing has no layer \"" + a[0] + "\"");
    std::uint64_t level = 0;
    if (a.size() > 1) {
      const auto it = entityNames_.find(a[1]);
      if (it == entityNames_.end()) return fail("no level is named \"" + a[1] + "\"");
      level = it->second;
    }
    api_.deleteLayerEntities(doc_, layer, level);
    return true;
  }
  if (step.verb == "shadows") {
    // shadows HALF STEP: the stored strip widths are kept.
    if (!requireExport(api_.computeShadows, "vhComputeShadows") ||
        !requireExport(api_.getShadowSettings, "vhGetShadowSettings") ||
        !requireExport(api_.freeUnmanagedMemory, "FreeUnmanagedMemory"))
      return false;
    vhShadowSettings* stored = api_.getShadowSettings(doc_);
    if (!stored) return fail("shadows: the drawing has no shadow settings (is it saved in a folder?)");
    vhShadowSettings request = *stored;
    api_.freeUnmanagedMemory(stored);
    request.azimuthHalfRange = std::stoi(a[0]);
    request.azimuthStep = std::stoi(a[1]);
    if (!api_.computeShadows(doc_, &request)) return fail("shadows: the computation failed");
    std::printf("shadows: %s\n", (docPath_.parent_path() / "VhShadows.db").string().c_str());
    return true;
  }
  if (step.verb == "shadow-rendering") {
    // shadow-rendering PATH
    if (!requireExport(api_.exportShadowRenderingData, "vhExportShadowRenderingData")) return false;
    const std::filesystem::path file = resolve(a[0]);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    vhChar error[256] = {};
    if (!api_.exportShadowRenderingData(doc_, toUtf16(file.string()).c_str(), error))
      return fail("shadow-rendering: " + boundedUtf8(error, std::size(error)));
    std::printf("shadow-rendering: %s\n", file.string().c_str());
    return true;
  }
  // dxf FOLDER
  if (!requireExport(api_.exportDxf, "vhExportDxf")) return false;
  const std::filesystem::path folder = resolve(a[0]);
  std::filesystem::create_directories(folder);
  vhChar error[256] = {};
  if (!api_.exportDxf(doc_, toUtf16(folder.string()).c_str(), error))
    return fail("dxf: " + boundedUtf8(error, std::size(error)));
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".dxf") files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) std::printf("dxf: %s\n", file.c_str());
  return true;
}

}  // namespace vhhost
