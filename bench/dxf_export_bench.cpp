// The storeys written as DXF files through the host's function: a building of one storey of 500
// walls against one of 20 such storeys. Each storey's file starts from one copy of the drawing
// without its model space, so a storey of the twenty costs what the lone storey costs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "vhcad/vh_building.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_levels.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWallsPerStorey = 500;

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A building description of the storeys, 500 short walls each, made into a drawing by vhsample.
fs::path makeBuilding(const fs::path& dir, int storeys) {
  const fs::path description = dir / ("storeys" + std::to_string(storeys) + ".txt");
  std::ofstream out(description);
  for (int s = 0; s < storeys; ++s) {
    out << "level L" << s << " elevation " << 3.3 * s << " height 3.0 ceiling 0.3\n";
    for (int k = 0; k < kWallsPerStorey; ++k) {
      const double x = 5e5 + (k % 25) * 1.0, y = 5e6 + (k / 25) * 1.0;
      out << "wall W" << s << "_" << k << " " << x << " " << y << " " << x + 0.8 << " " << y << " structure 1\n";
    }
  }
  out.close();
  const fs::path dwg = dir / ("storeys" + std::to_string(storeys) + ".dwg");
  const std::string command =
      std::string(VHCAD_SAMPLE) + " building " + description.string() + " " + dwg.string() + " > /dev/null";
  if (std::system(command.c_str()) != 0) std::abort();
  return dwg;
}

struct Buildings {
  Buildings() {
    char pattern[] = "/tmp/vhdxfbenchXXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir = pattern;
    vhChar buffer[512] = {};
    if (!vhInitializeCAD(nullptr, EngineCallbacks{}, buffer)) std::abort();
    one = vhCreateDoc(u16(makeBuilding(dir, 1).string()).c_str(), nullptr, nullptr, nullptr, buffer);
    twenty = vhCreateDoc(u16(makeBuilding(dir, 20).string()).c_str(), nullptr, nullptr, nullptr, buffer);
    if (!one || !twenty) std::abort();
  }
  ~Buildings() {
    vhDestroyDocument(one);
    vhDestroyDocument(twenty);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  fs::path dir;
  vhDocHandle one = nullptr;
  vhDocHandle twenty = nullptr;
};

Buildings& buildings() {
  static Buildings b;
  return b;
}

void exportInto(benchmark::State& state, vhDocHandle doc, int storeys) {
  const fs::path out = buildings().dir / ("out" + std::to_string(storeys));
  fs::create_directories(out);
  vhChar error[256] = {};
  for (auto _ : state)
    if (!vhExportDxf(doc, u16(out.string()).c_str(), error)) state.SkipWithError("the export failed");
  state.counters["storeys"] = storeys;
}

void BM_DxfOneStorey(benchmark::State& state) { exportInto(state, buildings().one, 1); }
BENCHMARK(BM_DxfOneStorey)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DxfTwentyStoreys(benchmark::State& state) { exportInto(state, buildings().twenty, 20); }
BENCHMARK(BM_DxfTwentyStoreys)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
