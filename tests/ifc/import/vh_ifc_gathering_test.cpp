// The elements of a storey sorted by class and predefined type on a hand-written model: slabs,
// roofs (slabs used as roofs, the slab parts of a roof, a roof without parts), walls, columns
// when asked for, and an element listed twice gathered once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc_model_text.h"

namespace {
namespace fs = std::filesystem;
using namespace ifcmodeltext;

std::shared_ptr<VhIfcBuildingStoreyData> gathered(const std::string& text, bool columns) {
  const fs::path path = fs::temp_directory_path() / ("vh-ifc-gathering-" + std::to_string(::getpid()) + ".ifc");
  std::ofstream(path, std::ios::binary) << text;
  IfcImportSettings settings{};
  settings.importColumns = columns ? 1 : 0;
  VhIfcDataReader reader(vhIfcImportCallbacks{}, &settings);
  IfcImportResult result{};
  EXPECT_TRUE(reader.LoadModel(OdString::fromUtf8(path.string()), result));
  EXPECT_TRUE(reader.Prepare(OdString()));
  fs::remove(path);
  EXPECT_EQ(reader.storeys.size(), 1u);
  return reader.storeys.empty() ? nullptr : reader.storeys.front();
}

TEST(IfcGathering, ElementsGoToTheirListsByClassAndPredefinedType) {
  const Room box{0, 0, 4, 5, 0.3};
  const Room tall{0, 0, 0.3, 0.3, 3.0};
  Storey ground{"G", 0.0, {{0, 0, 4, 5, 3}}};
  ground.elements = {
      {"IFCSLAB", "FLOOR", box},          {"IFCSLAB", "BASESLAB", box},    {"IFCSLAB", "ROOF", box},
      {"IFCSLAB", "LANDING", box},        {"IFCSLAB", "", box},
      {"IFCROOF", "", box, false},  // 5: a roof made of the three slabs after it
      {"IFCSLAB", "NOTDEFINED", box, true, 5, true},   // contained too: gathered once
      {"IFCSLAB", "NOTDEFINED", box, true, 5, false}, {"IFCSLAB", "USERDEFINED", box, true, 5, false},
      {"IFCROOF", "", box},  // a roof without parts stands for itself
      {"IFCWALL", "", tall},              {"IFCCOLUMN", "", tall}};
  ModelText model;
  const std::string text = model.text({ground});
  for (const bool columns : {false, true}) {
    const auto storey = gathered(text, columns);
    ASSERT_NE(storey, nullptr);
    EXPECT_EQ(storey->Slabs().size(), 3u) << "floor, base slab, a slab of no stated use";
    EXPECT_EQ(storey->Roofs().size(), 5u) << "the roof slab, the roof's three parts, the roof of no parts";
    EXPECT_EQ(storey->Walls().size(), 1u);
    EXPECT_EQ(storey->Spaces().size(), 1u);
    ASSERT_EQ(storey->Columns().size(), columns ? 1u : 0u);
    if (columns) {
      EXPECT_NEAR(storey->Columns()[0]->Elevation(), 0.0, 1e-9);
      EXPECT_NEAR(storey->Columns()[0]->Height(), 3.0, 1e-9);
    }
    for (const auto& wall : storey->Walls()) EXPECT_FALSE(wall->BBox().IsVoid());
  }
}

}  // namespace
