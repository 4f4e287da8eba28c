// The legends of a building: 8 storeys of 1,000 walls each labelled, with three tables per
// storey (walls, bridges, rooms) — the first update, which makes every label, against a second
// one, which finds them all; and collecting the rows of a storey of 10,000 walls.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "document/document_legends.h"
#include "document/vh_arch_doc.h"
#include "structures/structure_key.h"
#include "structures/vh_str_opaque.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "views/legends/legend_tables.h"

namespace {

namespace fs = std::filesystem;

// Each byte becomes one UTF-16 unit, which is right for ASCII only; the paths built below from
// /tmp and the generated names keep to that.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Writes a text description of the building, has the sample tool turn it into a drawing and
// returns the drawing's path. The storey and wall counts go into the file name, so buildings of
// different sizes can share one folder.
fs::path makeBuilding(const fs::path& dir, int storeys, int walls) {
  const std::string name = "legends" + std::to_string(storeys) + "x" + std::to_string(walls);
  const fs::path description = dir / (name + ".txt");
  std::ofstream out(description);
  for (int s = 0; s < storeys; ++s) {
    // The 3.3 is the 3.0 height plus the 0.3 ceiling, so storeys stack without a gap: storey 2
    // starts at 6.6.
    out << "level L" << s << " elevation " << 3.3 * s << " height 3.0 ceiling 0.3\n";
    for (int k = 0; k < walls; ++k) {
      const double x = 5e5 + (k % 100) * 1.0, y = 5e6 + (k / 100) * 1.0;
      // Structure numbers cycle through 1 to 5 (wall 7 gets 3), the same numbers that
      // Buildings::open puts into the catalogue.
      out << "wall W" << s << "_" << k << " " << x << " " << y << " " << x + 0.8 << " " << y << " structure "
          << 1 + k % 5 << "\n";
    }
  }
  // Closed here to flush the text, since another process reads the file next.
  out.close();
  const fs::path dwg = dir / (name + ".dwg");
  const std::string command =
      std::string(VHSAMPLE_TOOL) + " building " + description.string() + " " + dwg.string() + " > /dev/null";
  if (std::system(command.c_str()) != 0) std::abort();
  return dwg;
}

// The legend settings passed to the updates. The pointers in data lead into the other members, so
// a Layout has to outlive each call that uses it, and a copy would still point into the object it
// was copied from.
struct Layout {
  LegendLayoutData data{};
  std::u16string font = u"Arial";
  // Titles, columns, masks and the per-table flags and formats run in parallel by index; entry 0
  // has no title, no mask and no columns.
  std::vector<std::u16string> titles{u"", u"Walls", u"Bridges", u"Rooms"};
  std::vector<std::vector<std::uint8_t>> columns{{}, {1, 2, 4, 6}, {1, 2, 6}, {10, 14, 15}};
  std::vector<LegendTableEntry> tables;
  std::vector<std::uint8_t> flags = std::vector<std::uint8_t>(4, 1), none = std::vector<std::uint8_t>(4, 0);
  std::vector<LegendRowFormat> formats = std::vector<LegendRowFormat>(4, LegendRowFormat{0.2, 0, 5, {}, 0, 0, {}});
  Layout() {
    data.labelFont = data.tableFont = font.c_str();
    data.labelTextHeight = 0.2;
    for (int k = 0; k < 10; ++k) {
      data.layers[k].lineWeight = 25;
      data.tags[k] = {1, {}, 0.6, 0.2, 1, {}};
      data.contents[k] = {1, 1, 6, 1, 1, 0};
    }
    for (int k = 0; k < 7; ++k) data.kindOn[k] = 1;
    const int masks[] = {0, kLegendWalls, kLegendBridges, kLegendRooms};
    for (int i = 0; i < 4; ++i)
      tables.push_back({titles[i].c_str(), masks[i], std::int32_t(columns[i].size()), columns[i].data()});
    data.tableCount = 4;
    // Taken only after the last push_back, as a growing vector may move its entries.
    data.tables = tables.data();
    data.tableShowsHeader = flags.data();
    data.tableIncludesExcluded = none.data();
    data.titleFormats = data.headerFormats = data.dataFormats = formats.data();
  }
};

struct Buildings {
  Buildings() {
    bench_engine::engine();
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vhlegendsbenchXXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir = pattern;
    eight = makeBuilding(dir, 8, 1000);
    wide = makeBuilding(dir, 1, 10000);
  }
  ~Buildings() { fs::remove_all(dir); }
  // Opens a new document on each call; the caller ends it with vhDestroyDocument.
  VhArchDoc* open(const fs::path& dwg) const {
    vhChar buffer[512] = {};
    auto* doc = dynamic_cast<VhArchDoc*>(
        static_cast<VhDocBase*>(vhCreateDoc(u16(dwg.string()).c_str(), nullptr, nullptr, nullptr, buffer)));
    if (!doc) std::abort();
    // Gives each structure number used by the walls, 1 to 5, a catalogue entry 0.3 thick.
    for (int n = 1; n <= 5; ++n) {
      auto s = std::make_unique<VhStrOpaque>(n, 10 + n, OdString(u"Wall"), 0xFF, 1, 1, 0.3);
      s->declaredThickness = 0.3;
      doc->catalogue().thermal.insert(makeStructureKey(n, 1), std::move(s));
    }
    return doc;
  }
  fs::path dir, eight, wide;
};

Buildings& buildings() {
  // Built on the first call, so both drawings are generated once for all rows, and the folder is
  // removed at exit.
  static Buildings b;
  return b;
}

void BM_FirstUpdateOfEightStoreys(benchmark::State& state) {
  Layout layout;
  for (auto _ : state) {
    state.PauseTiming();
    // Reopened in every run, because an update leaves its labels in the document and the next one
    // would find them.
    VhArchDoc* doc = buildings().open(buildings().eight);
    state.ResumeTiming();
    updateDocumentLegends(*doc, &layout.data, false, false);
    state.PauseTiming();
    vhDestroyDocument(doc);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstUpdateOfEightStoreys)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SecondUpdateOfEightStoreys(benchmark::State& state) {
  Layout layout;
  VhArchDoc* doc = buildings().open(buildings().eight);
  // Untimed: makes the labels that the timed updates then find.
  updateDocumentLegends(*doc, &layout.data, false, false);
  for (auto _ : state) updateDocumentLegends(*doc, &layout.data, false, false);
  vhDestroyDocument(doc);
}
BENCHMARK(BM_SecondUpdateOfEightStoreys)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollectTenThousandWalls(benchmark::State& state) {
  Layout layout;
  VhArchDoc* doc = buildings().open(buildings().wide);
  const OdDbObjectId level = doc->levelsManager().levels().at(0);
  for (auto _ : state) benchmark::DoNotOptimize(collectLevelLegendTables(level, layout.data, false));
  vhDestroyDocument(doc);
}
BENCHMARK(BM_CollectTenThousandWalls)->Unit(benchmark::kMillisecond);

}  // namespace
