// The legend steps of a scenario: a legend layout read from a plain-text file and installed
// (vhLegendLayoutInit) or applied to the current storey or all of them (vhLegendLayoutUpdate,
// optionally forced), the current storey's legends erased (vhDeleteLayoutEntities), and a label
// or table of a layout previewed in a preview drawing saved as DWG and DXF.
//
// Layout file, one setting a line ('#' starts a comment):
//   label-font NAME | label-height H | table-font NAME
//   kind K [off] colour RRGGBB lineweight N shape none|square|circle|diamond|triangle|hexagon
//        size S gap G leader 0|1 headers 0|1 first CODE second CODE show-second 0|1 [excluded 0|1]
//   room-codes CODE ...
//   table TITLE mask M columns CODE,CODE,... [header 0|1] [excluded 0|1] [height H]
// Kinds not named keep their defaults (on, square of 0.6, the code and the transmittance). An
// underscore in a title stands for a space. The tables are entries 1, 2, ... of the layout's
// table list (entry 0, which never becomes a table, is left empty).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "scenario_runner.h"
#include "utf16_text.h"
#include "vhcad/vh_legends.h"

namespace vhhost {

namespace {

int shapeOf(const std::string& name) {
  static const char* const names[] = {"none", "square", "circle", "diamond", "triangle", "hexagon"};
  for (int i = 0; i < 6; ++i)
    if (name == names[i]) return i;
  throw std::invalid_argument("unknown tag shape " + name);
}

std::uint32_t colourWord(const std::string& hex) {
  const unsigned long rgb = std::stoul(hex, nullptr, 16);
  return static_cast<std::uint32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

}  // namespace

// A layout with the buffers its record points into.
struct HostLegendLayout {
  LegendLayoutData data{};
  std::u16string labelFont = u"Arial", tableFont = u"Arial";
  std::vector<std::uint8_t> roomCodes;
  std::vector<std::u16string> titles{u""};
  std::vector<std::vector<std::uint8_t>> columns{{}};
  std::vector<LegendTableEntry> tables;
  std::vector<std::uint8_t> headers{0}, excluded{0};
  std::vector<LegendRowFormat> title{LegendRowFormat{}}, header{LegendRowFormat{}}, row{LegendRowFormat{}};

  HostLegendLayout() {
    data.labelTextHeight = 0.2;
    for (int k = 0; k < 10; ++k) {
      data.layers[k].lineWeight = 25;
      data.tags[k].shape = 1;
      data.tags[k].size = 0.6;
      data.tags[k].gap = 0.2;
      data.tags[k].leader = 1;
      data.contents[k] = {0, 1, 6, 1, 1, 0};
    }
    for (int k = 0; k < 7; ++k) data.kindOn[k] = 1;
  }

  void read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::string text;
    while (std::getline(in, text)) {
      if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
      std::istringstream words(text);
      std::string key;
      if (!(words >> key)) continue;
      if (key == "label-font") {
        std::string name;
        words >> name;
        labelFont = toUtf16(name);
      } else if (key == "table-font") {
        std::string name;
        words >> name;
        tableFont = toUtf16(name);
      } else if (key == "label-height") {
        words >> data.labelTextHeight;
      } else if (key == "room-codes") {
        roomCodes.clear();
        for (int code; words >> code;) roomCodes.push_back(static_cast<std::uint8_t>(code));
      } else if (key == "kind") {
        int k = -1;
        words >> k;
        if (k < 0 || k > 9) throw std::invalid_argument("kind " + std::to_string(k) + " is not 0 to 9");
        for (std::string field; words >> field;) {
          if (field == "off") { if (k < 7) data.kindOn[k] = 0; continue; }
          if (field == "on") { if (k < 7) data.kindOn[k] = 1; continue; }
          std::string value;
          if (!(words >> value)) throw std::invalid_argument("kind " + std::to_string(k) + ": " + field + " without value");
          if (field == "colour") data.layers[k].colour = colourWord(value);
          else if (field == "lineweight") data.layers[k].lineWeight = static_cast<std::int16_t>(std::stoi(value));
          else if (field == "shape") data.tags[k].shape = static_cast<std::uint8_t>(shapeOf(value));
          else if (field == "size") data.tags[k].size = std::stod(value);
          else if (field == "gap") data.tags[k].gap = std::stod(value);
          else if (field == "leader") data.tags[k].leader = static_cast<std::uint8_t>(std::stoi(value));
          else if (field == "headers") data.contents[k].showHeaders = static_cast<std::uint8_t>(std::stoi(value));
          else if (field == "first") data.contents[k].firstProperty = static_cast<std::uint8_t>(std::stoi(value));
          else if (field == "second") data.contents[k].secondProperty = static_cast<std::uint8_t>(std::stoi(value));
          else if (field == "show-second") data.contents[k].showSecond = static_cast<std::uint8_t>(std::stoi(value));
          else if (field == "excluded") data.contents[k].includeExcluded = static_cast<std::uint8_t>(std::stoi(value));
          else throw std::invalid_argument("kind: unknown field " + field);
        }
      } else if (key == "table") {
        std::string name;
        words >> name;
        for (char& c : name)
          if (c == '_') c = ' ';
        titles.push_back(toUtf16(name));
        columns.emplace_back();
        headers.push_back(1);
        excluded.push_back(0);
        LegendRowFormat format{};
        format.textHeight = 0.2;
        format.alignment = 5;
        int mask = 0;
        for (std::string field; words >> field;) {
          std::string value;
          if (!(words >> value)) throw std::invalid_argument("table: " + field + " without value");
          if (field == "mask") mask = std::stoi(value, nullptr, 0);
          else if (field == "columns") {
            std::istringstream codes(value);
            for (std::string code; std::getline(codes, code, ',');) columns.back().push_back(static_cast<std::uint8_t>(std::stoi(code)));
          } else if (field == "header") headers.back() = static_cast<std::uint8_t>(std::stoi(value));
          else if (field == "excluded") excluded.back() = static_cast<std::uint8_t>(std::stoi(value));
          else if (field == "height") format.textHeight = std::stod(value);
          else throw std::invalid_argument("table: unknown field " + field);
        }
        title.push_back(format);
        header.push_back(format);
        row.push_back(format);
        tables.push_back({nullptr, mask, 0, nullptr});
      } else {
        throw std::invalid_argument("unknown layout setting " + key);
      }
    }
    // The pointers last: the vectors do not move any more.
    tables.insert(tables.begin(), LegendTableEntry{});
    for (std::size_t i = 0; i < tables.size(); ++i) {
      tables[i].title = titles[i].c_str();
      tables[i].columnCount = static_cast<std::int32_t>(columns[i].size());
      tables[i].columns = columns[i].empty() ? nullptr : columns[i].data();
    }
    data.labelFont = labelFont.c_str();
    data.tableFont = tableFont.c_str();
    data.roomLabelCount = static_cast<std::int32_t>(roomCodes.size());
    data.roomLabelCodes = roomCodes.empty() ? nullptr : roomCodes.data();
    data.tableCount = static_cast<std::int32_t>(tables.size());
    data.tables = tables.data();
    data.tableShowsHeader = headers.data();
    data.tableIncludesExcluded = excluded.data();
    data.titleFormats = title.data();
    data.headerFormats = header.data();
    data.dataFormats = row.data();
  }
};

bool ScenarioRunner::legendStep(const ScenarioStep& step) {
  // legend init|update FILE [current] [force] | legend erase
  const auto& a = step.args;
  if (!requireDocument()) return false;
  if (a[0] == "erase") {
    if (!requireExport(api_.deleteLayoutEntities, "vhDeleteLayoutEntities")) return false;
    api_.deleteLayoutEntities(doc_);
    return true;
  }
  HostLegendLayout layout;
  try {
    layout.read(resolveInput(a[1]));
  } catch (const std::exception& e) {
    return fail(std::string("legend: ") + e.what());
  }
  if (a[0] == "init") {
    if (!requireExport(api_.legendLayoutInit, "vhLegendLayoutInit")) return false;
    api_.legendLayoutInit(doc_, &layout.data);
    return true;
  }
  if (!requireExport(api_.legendLayoutUpdate, "vhLegendLayoutUpdate")) return false;
  bool current = false, force = false;
  for (std::size_t i = 2; i < a.size(); ++i) {
    current = current || a[i] == "current";
    force = force || a[i] == "force";
  }
  // The host's record is its own: the engine keeps a copy.
  api_.legendLayoutUpdate(doc_, &layout.data, current ? 1 : 0, force ? 1 : 0);
  return true;
}

bool ScenarioRunner::legendPreviewStep(const ScenarioStep& step) {
  // preview label|table FILE N OUT
  const auto& a = step.args;
  if (!requireExport(api_.simpleDocumentCreate, "vhSimpleDocument_Create") ||
      !requireExport(api_.simpleDocumentSave, "vhSimpleDocument_Save") ||
      !requireExport(api_.simpleDocumentDestroy, "vhSimpleDocument_Destroy") ||
      !requireExport(api_.previewLegendLabel, "vhSimpleDocument_PreviewLegendLabel") ||
      !requireExport(api_.previewLegendTable, "vhSimpleDocument_PreviewLegendTable"))
    return false;
  HostLegendLayout layout;
  try {
    layout.read(resolveInput(a[1]));
  } catch (const std::exception& e) {
    return fail(std::string("preview: ") + e.what());
  }
  const int n = std::stoi(a[2]);
  vhChar error[256] = {};
  void* preview = api_.simpleDocumentCreate(nullptr, error);
  if (!preview) return fail("preview: " + boundedUtf8(error, std::size(error)));
  // Sample texts as a host's settings page shows them.
  std::vector<std::u16string> owned;
  std::vector<const vhChar*> texts;
  bool done = false;
  if (a[0] == "label") {
    for (const char* t : {"Code", "Description", "Frame", "Width", "Size", "U", "", "", "", "",
                          "12M", "Brick wall", "-", "300.0 mm", "", "0.350 W/m²K", "", "", "", ""})
      owned.push_back(toUtf16(t));
    for (const std::u16string& t : owned) texts.push_back(t.c_str());
    done = api_.previewLegendLabel(preview, &layout.data, static_cast<std::uint8_t>(n), texts.data());
  } else {
    for (const char* t : {"Walls", "Code", "Description", "U", "", "", "", "12M", "Brick wall", "0.350", "", "", ""})
      owned.push_back(toUtf16(t));
    for (const std::u16string& t : owned) texts.push_back(t.c_str());
    done = api_.previewLegendTable(preview, &layout.data, n, texts.data());
  }
  if (!done) {
    api_.simpleDocumentDestroy(preview);
    return fail("preview: the engine built no " + a[0]);
  }
  std::filesystem::path dxf = resolve(a[3]);
  if (dxf.has_parent_path()) std::filesystem::create_directories(dxf.parent_path());
  done = api_.simpleDocumentSave(preview, 1, 33, toUtf16(dxf.string()).c_str(), error);
  api_.simpleDocumentDestroy(preview);
  if (!done) return fail("preview: " + boundedUtf8(error, std::size(error)));
  std::printf("preview: %s\n", dxf.string().c_str());
  return true;
}

}  // namespace vhhost
