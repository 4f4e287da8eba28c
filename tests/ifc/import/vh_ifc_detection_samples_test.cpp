// The detection steps on the shared samples: which spaces rise through the next floor and get a
// companion there, and where the roofs and floor slabs of each storey end up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ifc_import_samples.h"
#include "ifc/import/vh_ifc_data_reader.h"

namespace {
namespace fs = std::filesystem;

fs::path samples() { return importSamplesFolder(); }

std::string text(const OdString& s) { return std::string(s.c_str(), s.c_str() + s.getLength()); }

struct Prepared {
  std::unique_ptr<VhIfcDataReader> reader = std::make_unique<VhIfcDataReader>(vhIfcImportCallbacks{}, nullptr);
  std::shared_ptr<VhIfcBuildingStoreyData> storey(const char* name) const {
    for (const auto& s : reader->storeys)
      if (text(s->Name()) == name) return s;
    return nullptr;
  }
};

Prepared prepare(const char* file) {
  Prepared p;
  IfcImportResult result{};
  EXPECT_TRUE(p.reader->LoadModel(OdString::fromUtf8((samples() / file).string()), result)) << file;
  EXPECT_TRUE(p.reader->Prepare(OdString())) << file;
  return p;
}

TEST(DetectionSamples, OnlyDuplexsStairsRiseThroughTheNextFloor) {
  if (samples().empty()) GTEST_SKIP() << "IFC samples not found";
  for (const char* file : {"duplex.ifc", "AC90R1-niedriha-V2-2x3.ifc", "AC20-FZK-Haus.ifc", "Ifc4_SampleHouse.ifc",
                           "Allplan-Smiley-West.ifc"}) {
    const Prepared p = prepare(file);
    std::map<std::string, std::pair<std::string, double>> companions;  // name: storey, area
    for (const auto& s : p.reader->storeys)
      for (const auto& space : s->Spaces())
        if (space->Extended()) companions[text(space->Name())] = {text(s->Name()), space->NetArea()};
    if (std::string(file) != "duplex.ifc") {
      EXPECT_TRUE(companions.empty()) << file;
      continue;
    }
    // The hallways round them on Level 2 share no volume with them.
    ASSERT_EQ(companions.size(), 2u);
    for (const char* stair : {"A105 Stair ", "B105 Room "}) {
      ASSERT_EQ(companions.count(stair), 1u) << stair;
      EXPECT_EQ(companions[stair].first, "Level 2");
      EXPECT_NEAR(companions[stair].second, 3.541, 0.001) << stair;
    }
    for (const auto& space : p.storey("Level 1")->Spaces())
      if (text(space->Name()) == "A105 Stair ") {
        EXPECT_NEAR(space->NetArea(), 3.804, 0.001);
      }
  }
}

TEST(DetectionSamples, RoofsRisingAboveTheirStoreyMoveToTheStoreyOfTheirTop) {
  if (samples().empty()) GTEST_SKIP() << "IFC samples not found";
  const Prepared p = prepare("Allplan-Smiley-West.ifc");
  // "Dach" at 0 held five roof slabs reaching 8.38: they went to Dachgeschoss and the emptied
  // storey is gone, its height given to the storey below.
  EXPECT_EQ(p.storey("Dach"), nullptr);
  const auto top = p.storey("Dachgeschoss");
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->Roofs().size(), 5u);
  for (const auto& roof : top->Roofs()) {
    EXPECT_NEAR(roof->BBox().CornerMax().Z(), 8.38, 0.001);
    EXPECT_FALSE(roof->Spaces().empty()) << "each covers spaces of the top storey";
  }
  const auto cellar = p.storey("Kellergeschoss"), ground = p.storey("Erdgeschoss");
  ASSERT_NE(cellar, nullptr);
  ASSERT_NE(ground, nullptr);
  EXPECT_NEAR(cellar->Height(), 2.74, 1e-9);
  EXPECT_EQ(ground->PreviousStorey(), cellar);
  // Its fifteen spaces start 0.18 above it, on their floor finish: no level of their own.
  EXPECT_EQ(cellar->Spaces().size(), 15u);
  EXPECT_EQ(p.reader->storeys.size(), 4u);
  // Floor slabs stay floors: nothing floats away from its storey.
  EXPECT_TRUE(p.reader->roofSlabs.empty());
}

}  // namespace
