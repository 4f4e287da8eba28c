/*
 * Peels key=value words off the front of a catalogue text and carries their values onto a
 * transparent part. takeStructureWords shortens the text in place and fills a StructureWords; it
 * does not know the structure's kind, so it only marks that a window word was met and leaves the
 * judgement to its caller. applyStructureWords then copies the values across.
 */
#include "catalogue_words.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "scenario.h"

namespace vhhost {
namespace {

// "AxB" with both numbers positive.
bool readPair(const std::string& value, char separator, double (&out)[2]) {
  // Splits at the first separator, so "1.2x2.5" gives 1.2 and 2.5.
  const std::size_t at = value.find(separator);
  if (at == std::string::npos) return false;
  return parseNumber(value.substr(0, at), out[0]) && parseNumber(value.substr(at + 1), out[1]) && out[0] > 0 &&
         out[1] > 0;
}

bool readInteger(const std::string& value, long long low, long long high, int& out) {
  long long v = 0;
  // The range is checked on the wide value, before it is narrowed to int; on failure out keeps its
  // default.
  if (!parseInteger(value, v) || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

bool takeStructureWords(std::string& text, StructureWords& words, std::string& why) {
  while (!text.empty()) {
    const std::size_t end = text.find_first_of(" \t");
    const std::string word = text.substr(0, end);
    const std::size_t eq = word.find('=');
    // The first word without "=" starts the real text, which is left whole.
    if (eq == std::string::npos) return true;
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    bool read = true;
    if (key == "type") {
      read = readInteger(value, 0, 255, words.type);
      words.hasType = true;
    } else if (key == "ac") {
      read = readInteger(value, 0, 3, words.acRole);
    } else if (key == "height") {
      read = parseNumber(value, words.height) && words.height > 0;
      words.transparentOnly = true;
    } else if (key == "upper" || key == "lower") {
      read = readPair(value, 'x', key == "upper" ? words.upper : words.lower);
      words.transparentOnly = true;
    } else if (key == "shape") {
      read = readInteger(value, 0, 5, words.shape);
      words.transparentOnly = true;
    } else if (key == "bridges") {
      int n = 0;
      // %n stores how many characters were read, and comparing it with the length refuses trailing
      // text: "1,2,3x" reads three numbers but stops at 5 of 6 characters.
      read = std::sscanf(value.c_str(), "%d,%d,%d%n", &words.bridges[0], &words.bridges[1], &words.bridges[2], &n) == 3 &&
             static_cast<std::size_t>(n) == value.size();
      words.transparentOnly = true;
    } else if (key == "daylight") {
      int n = 0;
      double* d = words.daylight;
      read = std::sscanf(value.c_str(), "%lf,%lf,%lf,%lf%n", &d[0], &d[1], &d[2], &d[3], &n) == 4 &&
             static_cast<std::size_t>(n) == value.size();
      words.transparentOnly = true;
    } else {
      return true;  // a text that happens to hold "=": the words end here
    }
    if (!read) {
      why = "cannot read \"" + word + "\" (type=N, ac=N, height=H, upper=WxH, lower=WxH, shape=N, bridges=J,S,L, daylight=A,B,C,D)";
      return false;
    }
    const std::size_t next = end == std::string::npos ? end : text.find_first_not_of(" \t", end);
    // The word is dropped only after it was read, together with the blanks behind it.
    text = next == std::string::npos ? std::string() : text.substr(next);
  }
  return true;
}

void applyStructureWords(const StructureWords& words, vhTranspStructureData& part) {
  if (words.height > 0) part.referenceHeight = words.height;
  // Testing the width is enough, since readPair accepts a pair only when both numbers are
  // positive.
  if (words.upper[0] > 0) {
    part.upperSizeSet = 1;
    part.upperWidth = words.upper[0];
    part.upperHeight = words.upper[1];
  }
  if (words.lower[0] > 0) {
    part.lowerSizeSet = 1;
    part.lowerWidth = words.lower[0];
    part.values18to27[0] = words.lower[1];
  }
  // From here on values are written even when no word gave them, so the defaults of 0 replace what
  // the part held.
  part.shape = static_cast<std::uint8_t>(words.shape);
  part.value33 = static_cast<std::uint32_t>(words.bridges[0]);
  part.value34 = static_cast<std::uint32_t>(words.bridges[1]);
  part.value35 = static_cast<std::uint32_t>(words.bridges[2]);
  part.values18to27[3] = words.daylight[0];
  part.values18to27[8] = words.daylight[1];
  part.values18to27[9] = words.daylight[2];
  std::memcpy(part.value29, &words.daylight[3], sizeof words.daylight[3]);
}

}  // namespace vhhost
