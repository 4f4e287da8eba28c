// Splitting and joining document paths written with either separator.
#include <gtest/gtest.h>

#include <string>

#include "document/document_path.h"

namespace {
// The name becomes part of the test's name, so it may hold only letters and digits.
struct SplitCase {
  const char* name;
  std::u16string path, folder, fileName;
  bool hasSeparator;
};

class SplitDocumentPath : public ::testing::TestWithParam<SplitCase> {};

// Either separator counts, and the last one wins: "C:\p/q\a.dwg" splits into "C:\p/q" and "a.dwg",
// with the separator itself in neither part. Without one, both parts stay empty and the text is
// not taken as a file name; hasSeparator tells the caller so.
TEST_P(SplitDocumentPath, SplitsAtTheLastSeparator) {
  const SplitCase& c = GetParam();
  const DocumentPath parts = splitDocumentPath(OdString(c.path));
  EXPECT_EQ(std::u16string(parts.folder.c_str()), c.folder);
  EXPECT_EQ(std::u16string(parts.fileName.c_str()), c.fileName);
  EXPECT_EQ(parts.hasSeparator, c.hasSeparator);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SplitDocumentPath,
    ::testing::Values(SplitCase{"Backslashes", u"C:\\p\\a.dwg", u"C:\\p", u"a.dwg", true},
                      SplitCase{"Slashes", u"/tmp/x/a.dwg", u"/tmp/x", u"a.dwg", true},
                      SplitCase{"Mixed", u"C:\\p/q\\a.dwg", u"C:\\p/q", u"a.dwg", true},
                      SplitCase{"NoSeparator", u"a.dwg", u"", u"", false},
                      SplitCase{"Empty", u"", u"", u"", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The separator follows the folder's own style, a trailing one is reused, and an empty folder
// gives the bare name.
TEST(JoinDocumentPath, KeepsTheFoldersOwnSeparatorAndNeverDoublesIt) {
  EXPECT_EQ(std::u16string(joinDocumentPath(OdString(u"C:\\p"), OdString(u"b")).c_str()), u"C:\\p\\b");
  EXPECT_EQ(std::u16string(joinDocumentPath(OdString(u"/tmp"), OdString(u"b")).c_str()), u"/tmp/b");
  EXPECT_EQ(std::u16string(joinDocumentPath(OdString(u"/tmp/"), OdString(u"b")).c_str()), u"/tmp/b");
  EXPECT_EQ(std::u16string(joinDocumentPath(OdString(), OdString(u"b")).c_str()), u"b");
}
}  // namespace
