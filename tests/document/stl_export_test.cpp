// The document's STL export through the host's function: the file it writes and its errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document_test_support.h"
#include "od/stl/OdStlExportModule.h"
#include "vhcad/vh_document.h"

namespace {
namespace fs = std::filesystem;

class StlExportDocument : public DocumentTest {
protected:
  void SetUp() override {
    // Programs that link the layers one by one pull the module in here; the engine library
    // carries it whole.
    odStlExportInitialize();
    DocumentTest::SetUp();
  }
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(StlExportDocument, EmptyDrawingGivesAValidFileWithoutTriangles) {
  VhDocBase* doc = create();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(vhExportSTL(doc, path("empty.stl").c_str(), buffer)) << text(buffer);
  const std::string bytes = readAll(dir / "empty.stl");
  ASSERT_EQ(bytes.size(), 84u);  // header and a zero count
  EXPECT_EQ(bytes.substr(80), std::string(4, '\0'));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
  vhDestroyDocument(doc);
}

TEST_F(StlExportDocument, WithoutADatabaseReportsItAndWritesNothing) {
  VhDocBase* doc = create();
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->closeDatabase());
  EXPECT_FALSE(vhExportSTL(doc, path("none.stl").c_str(), buffer));
  EXPECT_EQ(text(buffer), "exportSTL: Invalid database");
  EXPECT_FALSE(fs::exists(dir / "none.stl"));
  EXPECT_FALSE(vhExportSTL(nullptr, path("none.stl").c_str(), buffer));
  vhDestroyDocument(doc);
}

TEST_F(StlExportDocument, PathThatCannotBeCreatedFailsWithTheReason) {
  VhDocBase* doc = create();
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(vhExportSTL(doc, path("missing/folder/a.stl").c_str(), buffer));
  EXPECT_EQ(text(buffer).rfind("exportSTL: ", 0), 0u) << text(buffer);
  EXPECT_GT(text(buffer).size(), std::string("exportSTL: ").size());
  EXPECT_FALSE(fs::exists(dir / "missing"));
  vhDestroyDocument(doc);
}

}  // namespace
