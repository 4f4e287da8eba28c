// The sample models of real authoring tools: instance counts, units, storey names, inverse
// attributes, and broken copies of one of them refused.

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcElement.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcObjectDefinition.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcSpatialElement.h>

#include "ifc_test_support.h"
#include "od/base/OdError.h"

using namespace ifctest;

namespace {

// Reads the sample models and compares them with a table of expected schema, instance counts and
// length factor, then checks that relations and inverse attributes agree in both directions.
// Further tests compare decoded storey names and header fields, and feed the reader damaged copies
// of one model, which must raise an OdError and leave the model empty and the locale unchanged.
// The tests skip when samplesFolder gives an empty path.
struct Sample {
  const char* file;
  const wchar_t* schema;
  int storey, space, wall, wsc, cw, window, door, slab, roof, opening, column;
  double lengthFactor;
};

// Filled by position, so the values must keep the member order of Sample. For duplex that reads 4
// storeys, 21 spaces, 1 wall and 56 wsc; the wall count leaves out the standard-case walls, which
// have their own column. The last value is 1 for a model in metres and 0.001 for one in
// millimetres.
const Sample kSamples[] = {
    {"ac16_unicode", L"IFC2X3", 3, 0, 0, 8, 0, 1, 1, 4, 0, 2, 8, 0.001},
    {"vectorworks_unicode", L"IFC2X3", 3, 0, 0, 8, 0, 1, 1, 4, 0, 0, 8, 0.001},
    {"acad2010_objects", L"IFC2X3", 0, 4, 0, 11, 1, 4, 7, 0, 1, 13, 8, 0.001},
    {"Ifc4_SampleHouse", L"IFC4", 2, 4, 3, 2, 2, 4, 3, 2, 1, 7, 0, 0.001},
    {"duplex", L"IFC2X3", 4, 21, 1, 56, 0, 24, 14, 21, 1, 50, 0, 1},
    {"AC90R1-niedriha-V2-2x3", L"IFC2X3", 4, 19, 0, 45, 0, 16, 16, 8, 0, 34, 4, 1},
    {"AC20-FZK-Haus", L"IFC4", 2, 7, 0, 13, 0, 11, 5, 4, 0, 17, 0, 1},
    {"Allplan-Smiley-West", L"IFC2X_FINAL", 5, 70, 0, 135, 0, 40, 85, 60, 0, 140, 10, 0.001},
};

// Compares by identity: the weak pointer must lock to the very same relation object. An expired
// entry locks to null and so matches no live relation.
template <class Weak, class T>
bool holds(const std::vector<Weak>& inverse, const std::shared_ptr<T>& relation) {
  for (const auto& w : inverse)
    if (w.lock() == relation) return true;
  return false;
}

// Every forward relation is seen from its other end, and the inverse lists hold nothing else.
void expectInversesMatchRelations(const VhIfcEngine::BuildingModel& model) {
  // Finding each relation in the inverse list proves that none is missing; equal totals then prove
  // that the lists hold no extra or repeated entries. Either check alone would let one kind of
  // error through.
  std::size_t forward = 0, inverse = 0;
  for (const auto& rel : all<IfcRelContainedInSpatialStructure>(model)) {
    for (const auto& product : rel->m_RelatedElements) {
      auto element = std::dynamic_pointer_cast<IfcElement>(product);
      // Only elements are counted, because the inverse total below is summed over IfcElement
      // alone; counting other products here would make the totals differ.
      if (!element) continue;
      ++forward;
      EXPECT_TRUE(holds(element->m_ContainedInStructure_inverse, rel)) << rel->m_entity_id;
    }
    if (rel->m_RelatingStructure) {
      EXPECT_TRUE(holds(rel->m_RelatingStructure->m_ContainsElements_inverse, rel));
    }
  }
  for (const auto& product : all<IfcElement>(model)) inverse += product->m_ContainedInStructure_inverse.size();
  EXPECT_EQ(forward, inverse);

  for (const auto& rel : all<IfcRelVoidsElement>(model)) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the next
    // sample.
    ASSERT_TRUE(rel->m_RelatingBuildingElement && rel->m_RelatedOpeningElement);
    EXPECT_TRUE(holds(rel->m_RelatingBuildingElement->m_HasOpenings_inverse, rel));
    // The opening's inverse is a single weak pointer and not a list, so it is compared directly
    // and needs no count.
    EXPECT_EQ(rel->m_RelatedOpeningElement->m_VoidsElements_inverse.lock(), rel);
  }
  // Both counters are used again for the aggregates and must start from zero, or the containment
  // totals would carry over.
  forward = inverse = 0;
  for (const auto& rel : all<IfcRelAggregates>(model)) {
    for (const auto& part : rel->m_RelatedObjects) {
      // A null part has no inverse list to appear in, so it is left out of the forward count as
      // well.
      if (!part) continue;
      ++forward;
      EXPECT_TRUE(holds(part->m_Decomposes_inverse, rel));
    }
  }
  for (const auto& object : all<IfcObjectDefinition>(model)) inverse += object->m_Decomposes_inverse.size();
  EXPECT_EQ(forward, inverse);
}

TEST(IfcSamples, CountsUnitsAndInverses) {
  const auto folder = samplesFolder();
  if (folder.empty()) GTEST_SKIP() << "IFC samples not found (VH_IFC_SAMPLES)";
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.file);
    Loaded loaded = load(folder / (std::string(s.file) + ".ifc"));
    const auto& m = *loaded.model;
    EXPECT_EQ(m.schema(), s.schema);
    EXPECT_TRUE(m.getIfcProject());
    const int counts[] = {countOf(m, "IfcBuildingStorey"), countOf(m, "IfcSpace"),
                          countOf(m, "IfcWall"),           countOf(m, "IfcWallStandardCase"),
                          countOf(m, "IfcCurtainWall"),    countOf(m, "IfcWindow"),
                          countOf(m, "IfcDoor"),           countOf(m, "IfcSlab"),
                          countOf(m, "IfcRoof"),           countOf(m, "IfcOpeningElement"),
                          countOf(m, "IfcColumn")};
    // Must list the classes in the same order as counts above, since the two are compared position
    // by position.
    const int expected[] = {s.storey, s.space, s.wall, s.wsc,     s.cw,    s.window,
                            s.door,   s.slab,  s.roof, s.opening, s.column};
    // Comparing whole vectors makes a mismatch print both lists, which shows which class is off.
    EXPECT_EQ(std::vector<int>(std::begin(counts), std::end(counts)),
              std::vector<int>(std::begin(expected), std::end(expected)));
    EXPECT_DOUBLE_EQ(m.getUnitConverter()->getLengthInMeterFactor(), s.lengthFactor);
    expectInversesMatchRelations(m);
  }
}

TEST(IfcSamples, EscapedStoreyNamesAndHeader) {
  const auto folder = samplesFolder();
  if (folder.empty()) GTEST_SKIP() << "IFC samples not found (VH_IFC_SAMPLES)";
  // The second file's storey names carry a suffix that the first file's lack; otherwise the
  // expected names are the same.
  const std::pair<const char*, std::string> files[] = {{"ac16_unicode", ""},
                                                      {"vectorworks_unicode", " - Story"}};
  for (const auto& [file, suffix] : files) {
    SCOPED_TRACE(file);
    Loaded loaded = load(folder / (std::string(file) + ".ifc"));
    std::set<std::string> names;
    for (const auto& storey : all<IfcBuildingStorey>(*loaded.model))
      names.insert(utf8(VhIfcEngine::toOdString(storey->m_Name)));
    // The names are compared as UTF-8 and as a set, so the order of the storeys does not matter,
    // but a missing, extra or wrongly decoded name does.
    EXPECT_EQ(names, (std::set<std::string>{"1\u968e" + suffix, "2\u968e" + suffix,
                                           "\u5c4b\u6839" + suffix}));
    EXPECT_EQ(loaded.header.schema, L"IFC2X3");
  }
  Loaded duplex = load(folder / "duplex.ifc");
  EXPECT_EQ(duplex.header.description, L"ViewDefinition [CoordinationView]");
  EXPECT_EQ(duplex.header.timeStamp, L"2011-09-07T12:28:29");
  EXPECT_EQ(duplex.header.originatingSystem, L"20100326_1700");
}

std::string readAll(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on disk. Text mode on Windows would change line ends,
  // and the copies would differ from the sample in more than the intended damage.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(IfcSamples, BrokenCopiesOfARealModelAreRefused) {
  const auto folder = samplesFolder();
  if (folder.empty()) GTEST_SKIP() << "IFC samples not found (VH_IFC_SAMPLES)";
  const std::string duplex = readAll(folder / "duplex.ifc");
  // Searches from the back and drops the closing marker with whatever follows it; the data before
  // it stays complete.
  std::string withoutLast = duplex.substr(0, duplex.rfind("END-ISO-10303-21;"));
  // An entity many others point at: the first cartesian point.
  std::string deleted = duplex;
  // The equals sign and the opening parenthesis restrict the match to the definition of a point,
  // not a longer class name that begins the same way.
  const auto at = deleted.find("=IFCCARTESIANPOINT(");
  // Start of the line that holds the match. The erase below runs through its newline: a line from
  // 100 with its newline at 140 loses 41 characters, and the neighbouring lines stay whole.
  const auto begin = deleted.rfind('\n', at) + 1;
  deleted.erase(begin, deleted.find('\n', at) + 1 - begin);

  // Each content is paired with a text that the error description must contain, so a copy refused
  // for some other reason fails the test.
  const std::pair<std::string, std::string> cases[] = {
      {duplex.substr(0, 1200000), "cut short"},
      {withoutLast, "cut short"},
      {deleted, "which is not in the file"},
  };
  // Passing null only queries the locale. The result is copied into a string because a later
  // setlocale call may overwrite the buffer it points to.
  const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
  for (const auto& [content, reason] : cases) {
    // A new model for each case, so the check for an empty entity map concerns this load alone.
    auto model = hookedModel();
    VhIfcEngine::ReaderSTEP reader;
    try {
      reader.LoadModelFromFile(writeScratch("broken-duplex.ifc", content).wstring(), model);
      // Reached only when the load did not throw, which means a damaged copy was accepted.
      ADD_FAILURE() << reason << ": loaded";
    } catch (const OdError& e) {
      EXPECT_NE(utf8(e.description()).find(reason), std::string::npos) << utf8(e.description());
    }
    // Checked after the exception: a refused file must leave no partly read entities behind, and
    // the process-wide locale must be as it was even when reading stops halfway.
    EXPECT_TRUE(model->getMapIfcEntities().empty());
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore);
  }
}

}  // namespace
