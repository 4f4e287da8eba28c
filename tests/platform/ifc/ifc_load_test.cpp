// The load of hand-written models: header texts, units, inverse attributes, the reading rules,
// and the refusal of files that cannot be read whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <map>
#include <locale.h>
#include <random>
#include <thread>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcProject.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelVoidsElement.h>
#include <ifcpp/IFC4/include/IfcShapeRepresentation.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWallStandardCase.h>

#include "fixtures.h"
#include "ifc_test_support.h"
#include "od/base/OdError.h"

using namespace ifctest;
using VhIfcEngine::Message;

namespace {

TEST(IfcLoad, Ifc4ModelInMillimetres) {
  Loaded loaded = load(writeScratch("mm.ifc", kIfc4Millimetres));
  const auto& model = *loaded.model;

  EXPECT_EQ(loaded.header.description, L"ViewDefinition [CoordinationView] Option [it's]");
  EXPECT_EQ(loaded.header.name, L"h\u00e4user.ifc");
  EXPECT_EQ(loaded.header.timeStamp, L"2026-01-02T03:04:05");
  EXPECT_EQ(loaded.header.originatingSystem, L"Hand Writer 1.0");
  EXPECT_EQ(loaded.header.schema, L"IFC4");
  EXPECT_EQ(model.schema(), L"IFC4");
  EXPECT_EQ(model.getMapIfcEntities().size(), 14u);
  ASSERT_TRUE(model.getIfcProject());
  EXPECT_DOUBLE_EQ(model.getUnitConverter()->getLengthInMeterFactor(), 0.001);

  auto storeys = all<IfcBuildingStorey>(model);
  ASSERT_EQ(storeys.size(), 1u);
  EXPECT_EQ(utf8(VhIfcEngine::toOdString(storeys[0]->m_Name)), "1\u968e");
  auto walls = all<IfcWall>(model);
  ASSERT_EQ(walls.size(), 1u);
  const auto& wall = walls[0];
  EXPECT_EQ(utf8(VhIfcEngine::toOdString(wall->m_Name)), "W;1");  // a ';' inside a string
  EXPECT_EQ(wall->m_entity_id, 5);

  // Inverse attributes are the forward relations seen from the other side.
  ASSERT_EQ(wall->m_ContainedInStructure_inverse.size(), 1u);
  EXPECT_EQ(wall->m_ContainedInStructure_inverse[0].lock()->m_entity_id, 6);
  ASSERT_EQ(storeys[0]->m_ContainsElements_inverse.size(), 1u);
  ASSERT_EQ(wall->m_HasOpenings_inverse.size(), 1u);
  auto voids = wall->m_HasOpenings_inverse[0].lock();
  ASSERT_TRUE(voids);
  EXPECT_EQ(voids->m_RelatedOpeningElement->m_entity_id, 7);
  EXPECT_EQ(voids->m_RelatedOpeningElement->m_VoidsElements_inverse.lock(), voids);

  // A body representation without identifier reads as "Body"; one with an identifier keeps it.
  std::map<int, std::wstring> identifiers;
  for (const auto& r : all<IfcShapeRepresentation>(model))
    identifiers[r->m_entity_id] = r->m_RepresentationIdentifier->m_value;
  EXPECT_EQ(identifiers, (std::map<int, std::wstring>{{12, L"Body"}, {14, L"Axis"}}));
}

TEST(IfcLoad, Ifc2x3ModelInFeetWithMaterialPropertiesAndAnUnknownClass) {
  Loaded loaded = load(writeScratch("ft.ifc", kIfc2x3Feet));
  const auto& model = *loaded.model;
  EXPECT_EQ(model.schema(), L"IFC2X3");
  EXPECT_DOUBLE_EQ(model.getUnitConverter()->getLengthInMeterFactor(), 0.3048);
  EXPECT_EQ(countOf(model, "IfcWallStandardCase"), 1);
  EXPECT_EQ(countOf(model, "IfcMaterial"), 1);
  // The property lines make no entity; the annotation class is not in the schema.
  EXPECT_EQ(model.getMapIfcEntities().size(), 8u);
  EXPECT_FALSE(model.getMapIfcEntities().count(8));
  EXPECT_FALSE(model.getMapIfcEntities().count(11));

  ASSERT_EQ(model.materialProperties().size(), 1u);
  const auto& brick = model.materialProperties().at(7);
  EXPECT_EQ(brick.thermalConductivity, 0.8);
  EXPECT_EQ(brick.specificHeatCapacity, 840.0);
  EXPECT_EQ(brick.massDensity, 1800.0);
  EXPECT_EQ(brick.upperVaporResistanceFactor, 10.0);
  EXPECT_EQ(brick.lowerVaporResistanceFactor, 5.0);

  int unknownWarnings = 0;
  for (const Message& m : loaded.messages)
    if (m.type == Message::kWarning && m.text.find(L"IFCANNOTATIONTEXTOCCURRENCE") != std::wstring::npos)
      ++unknownWarnings;
  EXPECT_EQ(unknownWarnings, 1);
}

TEST(IfcLoad, ProgressRisesToOneOnTheLoadingThread) {
  struct Watch {
    std::vector<double> values;
    std::vector<std::thread::id> threads;
  } watch;
  auto model = hookedModel();
  VhIfcEngine::ReaderSTEP reader;
  reader.setMessageCallBack(&watch, [](void* context, std::shared_ptr<Message> m) {
    auto* w = static_cast<Watch*>(context);
    w->threads.push_back(std::this_thread::get_id());
    if (m->type == Message::kProgressValue) w->values.push_back(m->progress);
  });
  reader.LoadModelFromText(kIfc4Millimetres, model, L"text");
  ASSERT_FALSE(watch.values.empty());
  EXPECT_EQ(watch.values.front(), 0.0);
  EXPECT_EQ(watch.values.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(watch.values.begin(), watch.values.end()));
  for (auto id : watch.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string randomBytes() {
  std::mt19937 random(78);
  std::string bytes(4096, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

struct Refusal {
  const char* name;
  std::string content;  // written to a file; "<missing>" for no file at all
  const wchar_t* reason;
};

// Every broken file is refused with its reason, leaves the model empty (even one loaded before)
// and leaves the locale as it was.
TEST(IfcLoad, BrokenFilesAreRefused) {
  const std::string good = kIfc4Millimetres;
  const std::vector<Refusal> cases = {
      {"missing", "<missing>", L"cannot be opened"},
      {"empty", "", L"no ISO-10303-21 header"},
      {"text", "Dear reader,\nthis is a letter.\n", L"no ISO-10303-21 header"},
      {"random", randomBytes(), L"no ISO-10303-21 header"},
      {"no data section", replaced(good, "DATA;", "DAT;"), L"no DATA section"},
      {"no data at all", good.substr(0, good.find("DATA;")) + "END-ISO-10303-21;\n", L"no DATA section"},
      {"schema 4x3", replaced(good, "('IFC4')", "('IFC4X3')"), L"IFC4X3 is not one"},
      {"schema 4x3 addendum", replaced(good, "('IFC4')", "('IFC4X3_ADD2')"), L"IFC4X3_ADD2 is not one"},
      {"no schema", replaced(good, "FILE_SCHEMA(('IFC4'));", ""), L"no FILE_SCHEMA"},
      {"no closing line", replaced(good, "END-ISO-10303-21;", ""), L"cut short"},
      {"cut in a line", good.substr(0, good.find("#13=") + 12), L"cut short"},
      {"cut in a string", good.substr(0, good.find("'W;1") + 2), L"cut short"},
      {"cut in a comment", good.substr(0, good.find("units and")), L"cut short"},
      {"deleted entity", replaced(good, "#10=IFCCARTESIANPOINT((0.,0.,0.));", ""),
       L"#11 refers to #10, which is not in the file"},
      {"twice defined", replaced(good, "#10=", "#11="), L"#11 is defined twice"},
      {"no entity", good.substr(0, good.find("DATA;")) + "DATA;\nENDSEC;\nEND-ISO-10303-21;\n",
       L"holds no entity"},
  };
  const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = c.content == "<missing>" ? writeScratch("gone.ifc", "") : writeScratch("bad.ifc", c.content);
    if (c.content == "<missing>") std::filesystem::remove(path);

    auto model = hookedModel();
    VhIfcEngine::ReaderSTEP reader;
    reader.setCallbackFuncs(&VhIfcEngine::Ifc4HelperFunctions::CreateEntityObject, nullptr,
                            &VhIfcEngine::Ifc4HelperFunctions::ApplyBackwardCompatibilityArgs);
    reader.LoadModelFromText(good, model, L"good");
    ASSERT_FALSE(model->getMapIfcEntities().empty());
    try {
      reader.LoadModelFromFile(path.wstring(), model);
      ADD_FAILURE() << "loaded";
    } catch (const OdError& e) {
      const std::string text = utf8(e.description());
      EXPECT_NE(text.find(utf8(VhIfcEngine::toOdString(c.reason))), std::string::npos) << text;
      EXPECT_NE(text.find(path.filename().string()), std::string::npos) << text;
    }
    EXPECT_TRUE(model->getMapIfcEntities().empty());
    EXPECT_FALSE(model->getIfcProject());
    EXPECT_TRUE(model->schema().empty());
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore);
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
  }
}

// A model of many walls whose names run over several lines and hold ';', quotes and comment
// marks, with comments between them that do the same: nearly every line end of the file lies
// inside a string or a comment, so wherever a large file is cut for reading in pieces, the cut
// falls inside one. `replace` puts other statements in the place of some walls.
struct WallsModel {
  std::string text;
  std::vector<std::size_t> lineOf;  // the line each wall's statement starts on
};

WallsModel wallsModel(int walls, long long firstId, const std::map<int, std::string>& replace = {}) {
  WallsModel model;
  model.text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
      "FILE_NAME('walls.ifc','2026-01-02T03:04:05',(''),(''),'','Writer','');\n"
      "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
      "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,$,$);\n";
  std::size_t line = 9;
  for (int k = 0; k < walls; ++k) {
    model.text += "/* c;'\n;*/";
    ++line;
    model.lineOf.push_back(line);
    auto it = replace.find(k);
    const std::string statement =
        it != replace.end() ? it->second
                            : "#" + std::to_string(firstId + k) + "=IFCWALL('2YvctVUKr0kugbFTf53O9L',$,'W;" +
                                  std::to_string(k) + "\n;/*x\n'';\n',$,$,$,$,$,$);\n";
    model.text += statement;
    line += std::count(statement.begin(), statement.end(), '\n');
  }
  model.text += "ENDSEC;\nEND-ISO-10303-21;\n";
  return model;
}

std::string wallText(long long id, const std::string& placement) {
  return "#" + std::to_string(id) + "=IFCWALL('2YvctVUKr0kugbFTf53O9L',$,'W',$,$," + placement + ",$,$,$);\n";
}

// The text with its line feeds written as `lineEnd`.
std::string withLineEnds(const std::string& text, const std::string& lineEnd) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += lineEnd;
    else out += c;
  }
  return out;
}

// A file large enough to be read in many pieces reads as a small one does: every wall with its
// whole name, however the cuts fall and whichever line ends it was written with; its first fault
// in the file's order is the one reported, on its line.
TEST(IfcLoad, LargeFilesReadInPiecesAsAWhole) {
  constexpr int kWalls = 20000;
  for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(lineEnd));
    auto ended = [&](WallsModel model) {
      model.text = withLineEnds(model.text, lineEnd);
      return model;
    };
    // The name's text as the reader gives it, from a file read in one piece.
    const Loaded small = loadText(ended(wallsModel(1, 10)).text);
    auto smallWalls = all<IfcWall>(*small.model);
    ASSERT_EQ(smallWalls.size(), 1u);
    const std::string smallName = utf8(VhIfcEngine::toOdString(smallWalls[0]->m_Name));
    ASSERT_EQ(smallName.substr(0, 3), "W;0");
    const std::string nameTail = smallName.substr(3);
    ASSERT_NE(nameTail.find(';'), std::string::npos);

    for (long long firstId : {10LL, 900000000LL}) {  // ids dense enough for a table, and sparse ones
      SCOPED_TRACE(firstId);
      const WallsModel big = ended(wallsModel(kWalls, firstId));
      ASSERT_GT(big.text.size(), 1u << 20);  // some twenty pieces
      const Loaded loaded = loadText(big.text);
      const auto walls = all<IfcWall>(*loaded.model);
      ASSERT_EQ(walls.size(), static_cast<std::size_t>(kWalls));
      int wrong = 0;
      for (const auto& wall : walls) {
        const long long k = wall->m_entity_id - firstId;
        if (utf8(VhIfcEngine::toOdString(wall->m_Name)) != "W;" + std::to_string(k) + nameTail) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
      ASSERT_TRUE(loaded.model->getIfcProject());

      const long long id = firstId;
      const WallsModel twoBadLines = ended(wallsModel(kWalls, id, {{3000, "#5=;\n"}, {15000, "#6=;\n"}}));
      const WallsModel twoDangling = ended(wallsModel(
          kWalls, id, {{4000, wallText(id + 4000, "#777777")}, {16000, wallText(id + 16000, "#888888")}}));
      const WallsModel twiceAfterDangling = ended(wallsModel(
          kWalls, id, {{2000, wallText(id + 2000, "#777777")}, {17000, wallText(id + 4000, "$")}}));
      const std::pair<const WallsModel*, std::string> cases[] = {
          {&twoBadLines, "line " + std::to_string(twoBadLines.lineOf[3000]) + " is not an entity instance"},
          {&twoDangling, "#" + std::to_string(id + 4000) + " refers to #777777,"},
          // Every id is checked before any reference.
          {&twiceAfterDangling, "#" + std::to_string(id + 4000) + " is defined twice"},
      };
      for (const auto& [model, reason] : cases) {
        SCOPED_TRACE(reason);
        try {
          loadText(model->text);
          ADD_FAILURE() << "loaded";
        } catch (const OdError& e) {
          EXPECT_NE(utf8(e.description()).find(reason), std::string::npos) << utf8(e.description());
        }
      }
    }
  }
}

}  // namespace

namespace {

// A seeded IFC2x3 model whose statements fall on the reader's cuts in every way: names and
// comments of a few characters up to several thousand, holding ';', '', comment marks and line
// ends, so that some cuts fall inside a string or a comment and some stretches of the file hold
// no statement end at all; ids in no order; material property lines (which make no entity) and
// lines of an unknown class among the walls; an entity line in the header and one after the
// file's end, which are no part of the model, with the ids of entities near them.
struct ScrambledModel {
  std::string text;
  std::map<int, std::string> names;  // each wall's name as the file holds it
  double conductivity = 0;           // the last value written for the material #2
  int unknown = 0;                   // lines of the unknown class
  std::vector<int> ids;              // the DATA section's statements after the material, in order
  std::vector<std::size_t> lines;    // the line each of them starts on
};

struct Scrambler {
  std::mt19937 random;
  std::string lineEnd;

  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }
  // Text of the given length from a sharp alphabet; `quoted` doubles the quotes, for a string.
  std::string junk(std::size_t length, bool quoted) {
    static const char* const kParts[] = {"a", "Z", "7", " ", ";", "/", "*", "/*", "*/", "\n", "''", "#3", "("};
    std::string out;
    while (out.size() < length) {
      std::string part = kParts[below(std::size(kParts))];
      if (part == "''" && !quoted) part = "x";
      // No early close inside a comment.
      if (!quoted && part.front() == '/' && !out.empty() && out.back() == '*') part = "x";
      if (!quoted && part == "*/") part = "*";
      out += part;
    }
    return out;
  }
  std::size_t length() {
    const std::size_t roll = below(100);
    return roll < 6 ? 4000 + below(9000) : roll < 30 ? below(200) : below(24);
  }
};

// `replace` puts other statements (an "@" in them stands for the id) in the place of some.
ScrambledModel scrambledModel(unsigned seed, const std::map<std::size_t, std::string>& replace = {}) {
  static const char* const kLineEnds[] = {"\n", "\r\n", "\r"};
  Scrambler s{std::mt19937(seed), kLineEnds[seed % 3]};
  ScrambledModel model;
  std::size_t line = 1;
  auto put = [&](const std::string& text) {
    for (char c : text) {
      if (c == '\n') model.text += s.lineEnd, ++line;
      else model.text += c;
    }
  };
  put("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
      "FILE_NAME('scrambled.ifc','2026-01-02',(''),(''),'','Writer','');\nFILE_SCHEMA(('IFC2X3'));\n"
      "#1=IFCWALLSTANDARDCASE('1YvctVUKr0kugbFTf53O9L',$,'header',$,$,$,$,$);\nENDSEC;\nDATA;\n"
      "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,$,$);\n#2=IFCMATERIAL('Brick');\n");
  const int count = 300 + static_cast<int>(s.below(300));
  std::vector<int> ids(count);
  for (int k = 0; k < count; ++k) ids[k] = 10 + 3 * k + static_cast<int>(s.below(3));
  std::shuffle(ids.begin(), ids.end(), s.random);
  for (int id : ids) {
    if (s.below(4) == 0) put("/*" + s.junk(s.length(), false) + "*/");
    if (s.below(3) == 0) put(s.below(2) ? "\n\n  " : " ");
    model.ids.push_back(id);
    model.lines.push_back(line);
    const std::size_t kind = s.below(20);
    if (auto it = replace.find(model.ids.size() - 1); it != replace.end()) {
      std::string text = it->second;
      if (const std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, std::to_string(id));
      put(text + "\n");
    } else if (kind == 0) {
      const double k = 0.1 * static_cast<double>(1 + s.below(30));
      put("#" + std::to_string(id) + "=IFCTHERMALMATERIALPROPERTIES(#2,840.,$,$," + std::to_string(k) + ");\n");
      model.conductivity = k;
    } else if (kind == 1) {
      put("#" + std::to_string(id) + "=IFCANNOTATIONTEXTOCCURRENCE($,(),$);\n");
      ++model.unknown;
    } else {
      const std::string name = s.junk(s.length(), true);
      put("#" + std::to_string(id) + "=IFCWALLSTANDARDCASE('1YvctVUKr0kugbFTf53O9L',$,'" + name + "',$,$,$,$,$);\n");
      std::string read;
      for (char c : name) read += c == '\n' ? s.lineEnd : std::string(1, c);
      model.names[id] = read;
    }
  }
  put("ENDSEC;\nEND-ISO-10303-21;\n#" + std::to_string(ids.back()) +
      "=IFCWALLSTANDARDCASE('1YvctVUKr0kugbFTf53O9L',$,'after',$,$,$,$,$);\n");
  return model;
}

// However the file is cut for reading, it reads as its statements say: every wall with its whole
// name, the material's last property, the unknown lines warned of, nothing of what lies outside
// the DATA section; and the first fault in the file's order is the one reported, on its line.
TEST(IfcLoad, ScrambledFilesReadAsTheirStatementsSay) {
  for (unsigned seed = 1; seed <= 18; ++seed) {
    SCOPED_TRACE(seed);
    const ScrambledModel model = scrambledModel(seed);
    ASSERT_GT(model.text.size(), 3u << 12);  // some pieces
    Loaded loaded;
    try {
      loaded = loadText(model.text);
    } catch (const OdError& e) {
      FAIL() << utf8(e.description());
    }
    std::map<int, std::string> names;
    for (const auto& wall : all<IfcWallStandardCase>(*loaded.model))
      names[wall->m_entity_id] = utf8(VhIfcEngine::toOdString(wall->m_Name));
    ASSERT_EQ(names.size(), model.names.size());
    int wrong = 0;
    for (const auto& [id, name] : model.names) wrong += names[id] != name;
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(loaded.model->getIfcProject());
    EXPECT_EQ(loaded.model->getIfcProject()->m_entity_id, 1);
    const auto& properties = loaded.model->materialProperties();
    if (model.conductivity > 0) {
      ASSERT_TRUE(properties.count(2));
      EXPECT_NEAR(properties.at(2).thermalConductivity.value_or(0), model.conductivity, 1e-9);
    } else {
      EXPECT_FALSE(properties.count(2));
    }
    int unknown = 0;
    for (const Message& m : loaded.messages)
      unknown += m.type == Message::kWarning && m.text.find(L"IFCANNOTATIONTEXTOCCURRENCE") != std::wstring::npos;
    EXPECT_EQ(unknown, model.unknown);

    // Two faults, the first of them anywhere.
    std::mt19937 random(seed);
    const std::size_t count = model.ids.size();
    const std::size_t first = std::uniform_int_distribution<std::size_t>(1, count - 2)(random);
    const std::size_t second = std::uniform_int_distribution<std::size_t>(first + 1, count - 1)(random);
    const std::string danglingWall = "#@=IFCWALLSTANDARDCASE('1YvctVUKr0kugbFTf53O9L',$,'W',$,$,#777777,$,$);";
    const std::string danglingProperty = "#@=IFCTHERMALMATERIALPROPERTIES(#888888,840.,$,$,0.5);";
    const std::string twice = "#" + std::to_string(model.ids[0]) + "=IFCMATERIAL('Twice');";
    const std::map<std::size_t, std::string> faults[] = {
        {{first, "#@=;"}, {second, "#@=;"}},
        {{first, danglingProperty}, {second, danglingWall}},
        {{first, danglingWall}, {second, danglingProperty}},
        {{first, danglingWall}, {second, twice}},
    };
    const std::string reasons[] = {
        "line " + std::to_string(model.lines[first]) + " is not an entity instance",
        "#" + std::to_string(model.ids[first]) + " refers to #888888,",
        "#" + std::to_string(model.ids[first]) + " refers to #777777,",
        "#" + std::to_string(model.ids[0]) + " is defined twice",
    };
    for (std::size_t f = 0; f < std::size(faults); ++f) {
      SCOPED_TRACE(reasons[f]);
      const ScrambledModel broken = scrambledModel(seed, faults[f]);
      ASSERT_EQ(broken.lines[first], model.lines[first]);
      try {
        loadText(broken.text);
        ADD_FAILURE() << "loaded";
      } catch (const OdError& e) {
        EXPECT_NE(utf8(e.description()).find(reasons[f]), std::string::npos) << utf8(e.description());
      }
    }
  }
}

}  // namespace
