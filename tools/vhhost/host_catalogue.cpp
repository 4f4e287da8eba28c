/*
 * Turns the text catalogue into the linked records the engine takes. Each line is split into
 * words, checked, and made into a thermal or shadow record that is appended and hooked to its
 * predecessor's next pointer; a size adds an opaque or transparent sub-record, owned by a vector
 * of its own. Reading stops at the first bad line, and the records of the lines before it stay. A
 * further read appends to the same chains, since nothing is cleared first.
 */
#include "host_catalogue.h"

#include <fstream>
#include <sstream>

#include "catalogue_words.h"
#include "scenario.h"
#include "utf16_text.h"

namespace vhhost {
namespace {

constexpr std::size_t kTextUnits = 256;
constexpr std::uint8_t kLinkKindNotGiven = 255;
constexpr std::uint8_t kDefaultType = 1;

struct KindWord {
  const char* word;
  int kind;
};
constexpr KindWord kKinds[] = {{"wall", 1},   {"floor", 2},  {"ceiling", 3}, {"roof", 4},    {"door", 5},
                               {"window", 6}, {"bridge", 7}, {"small", 8},   {"curtain", 9}, {"slit", 10}};

// Cuts the text to N - 1 units and terminates it: in a 256-unit field, a text of 300 units keeps
// 255 and the zero goes to index 255.
template <std::size_t N>
void copyText(const std::string& text, vhChar (&field)[N]) {
  const std::u16string units = toUtf16(text);
  const std::size_t n = std::min(units.size(), N - 1);
  units.copy(field, n);
  field[n] = 0;
}

// Takes what the stream has left after the words already extracted, so it has to come after them.
// Leading blanks are dropped; a line with nothing more gives an empty string.
std::string restOf(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const std::size_t first = rest.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : rest.substr(first);
}

}  // namespace

int HostCatalogue::kindCode(const std::string& word) {
  for (const KindWord& k : kKinds)
    if (word == k.word) return k.kind;
  return 0;
}

bool HostCatalogue::read(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read the catalogue \"" + path + "\"";
    return false;
  }
  std::string line;
  for (int lineNo = 1; std::getline(file, line); ++lineNo) {
    std::istringstream in(line);
    std::string kindWord;
    if (!(in >> kindWord) || kindWord[0] == '#') continue;
    // Returns false so that a failed check can report and leave in one statement. Skipped lines
    // are counted too, so the number matches the file.
    const auto bad = [&](const std::string& why) {
      error = path + ":" + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (kindWord == "shadow") {
      std::string code, value;
      long long c = 0, v = 0;
      if (!(in >> code >> value) || !parseInteger(code, c) || !parseInteger(value, v))
        return bad("expected \"shadow CODE VALUE TEXT\"");
      vhShadowStructureData record{};
      record.code = static_cast<std::int32_t>(c);
      record.value = static_cast<std::int32_t>(v);
      copyText(restOf(in), record.text);
      shadows_.push_back(record);
      // A deque's push_back does not move its elements, so the address stored in the previous
      // record stays valid as the chain grows.
      if (shadows_.size() > 1) shadows_[shadows_.size() - 2].next = &shadows_.back();
      continue;
    }
    const int kind = kindCode(kindWord);
    if (kind == 0) return bad("unknown structure kind \"" + kindWord + "\"");
    std::string number, code, value, size;
    long long n = 0, c = 0;
    double u = 0, s = 0;
    if (!(in >> number >> code >> value >> size) || !parseInteger(number, n) || !parseInteger(code, c) ||
        c < 0 || !parseNumber(value, u) || (size != "-" && !parseNumber(size, s)))
      return bad("expected \"KIND NUMBER CODE VALUE SIZE TEXT\"");
    vhThermStructureData record{};
    record.number = static_cast<std::int32_t>(n);
    record.kind = static_cast<std::uint8_t>(kind);
    record.type = kDefaultType;
    record.linkKind = kLinkKindNotGiven;
    record.value = u;
    record.code = static_cast<std::uint32_t>(c);
    // Optional key=value words before the text: the structure type (1 without it) and the shape
    // data of window and curtain-wall types.
    std::string text = restOf(in);
    StructureWords words;
    std::string why;
    if (!takeStructureWords(text, words, why)) return bad(why);
    if (words.hasType) record.type = static_cast<std::uint8_t>(words.type);
    if (words.transparentOnly && kind != 6 && kind != 9)
      return bad("height=, upper=, lower=, shape=, bridges= and daylight= are for window and curtain-wall types");
    // The role is stored in the opaque sub-record, which is made only for kinds 1 to 5 with a
    // size.
    if (words.acRole != 0 && (kind > 5 || size == "-")) return bad("ac= is for opaque structures with a size");
    copyText(text, record.codeText);
    if (size != "-") {
      // A wall line with size 0.3 gets an opaque record 0.3 thick holding one "core" layer of 0.3;
      // a door (kind 5) gets the opaque record without a layer.
      if (kind <= 5) {
        // Held by pointer so that the raw addresses in the records survive the vector's growth.
        opaque_.push_back(std::make_unique<vhOpaqueStructureData>());
        opaque_.back()->thickness = s;
        opaque_.back()->colorCode = words.acRole;
        if (kind <= 4) {
          layers_.push_back(std::make_unique<vhStructureLayerData>());
          layers_.back()->thickness = s;
          copyText("core", layers_.back()->name);
          opaque_.back()->layers = layers_.back().get();
        }
        record.subRecord = opaque_.back().get();
      } else if (kind == 6 || kind == 9) {
        transparent_.push_back(std::make_unique<vhTranspStructureData>());
        transparent_.back()->referenceWidth = s;
        transparent_.back()->referenceHeight = 1.0;
        transparent_.back()->stepHeight = 1.0;
        transparent_.back()->curtainFrameHeight = 1.0;
        applyStructureWords(words, *transparent_.back());
        record.subRecord = transparent_.back().get();
      } else {
        return bad("a " + kindWord + " structure takes \"-\" for its size");
      }
    }
    thermal_.push_back(record);
    if (thermal_.size() > 1) thermal_[thermal_.size() - 2].next = &thermal_.back();
  }
  return true;
}

// Searches in file order, so of two lines with the same kind and number the earlier one is
// returned.
const vhThermStructureData* HostCatalogue::find(int kind, int number) const {
  for (const vhThermStructureData& r : thermal_)
    if (r.kind == kind && r.number == number) return &r;
  return nullptr;
}

}  // namespace vhhost
