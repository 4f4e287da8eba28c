/*
 * Splits a line's words into leading positional words and keyed options, then converts them on
 * request. Errors do not stop the caller: a failed conversion records a message and returns a
 * fallback, so a handler reads its values and then checks ok() before using them.
 */
#include "sample_line.h"

#include <cstdint>

#include "scenario.h"

namespace vhsample {
namespace {
// text() returns a reference, so a missing value needs a string that outlives the call.
const std::string kEmpty;
}  // namespace

LineArgs::LineArgs(const SampleLine& line, std::size_t minPositional, std::size_t maxPositional,
                   std::vector<OptionSpec> options) {
  const auto specOf = [&](const std::string& word) -> const OptionSpec* {
    for (const OptionSpec& s : options)
      if (word == s.key) return &s;
    return nullptr;
  };
  std::size_t i = 0;
  // An option key ends the positional words early, so an element cannot be named like one of its
  // line's options.
  for (; i < line.words.size() && positional_.size() < maxPositional && !specOf(line.words[i]); ++i)
    positional_.push_back(line.words[i]);
  if (positional_.size() < minPositional) {
    fail("expected at least " + std::to_string(minPositional) + " words after \"" + line.kind + "\"");
    return;
  }
  while (i < line.words.size()) {
    const OptionSpec* spec = specOf(line.words[i]);
    if (!spec) {
      fail("unknown option \"" + line.words[i] + "\" of \"" + line.kind + "\"");
      return;
    }
    const std::string key = line.words[i++];
    if (options_.count(key)) {
      fail("the option \"" + key + "\" is given twice");
      return;
    }
    if (i + spec->arity > line.words.size()) {
      fail("the option \"" + key + "\" takes " + std::to_string(spec->arity) + " values");
      return;
    }
    // Values are taken by count without looking at them, so a value may itself read like an option
    // key.
    options_[key].assign(line.words.begin() + static_cast<std::ptrdiff_t>(i),
                         line.words.begin() + static_cast<std::ptrdiff_t>(i + spec->arity));
    i += spec->arity;
  }
}

void LineArgs::fail(const std::string& why) {
  // The first error wins, as later ones may only follow from it.
  if (error_.empty()) error_ = why;
}

double LineArgs::number(std::size_t i) {
  double value = 0;
  if (i >= positional_.size() || !vhhost::parseNumber(positional_[i], value)) {
    fail("expected a number for word " + std::to_string(i + 1));
    return 0;
  }
  return value;
}

const std::string& LineArgs::text(const std::string& key, std::size_t index) const {
  const auto it = options_.find(key);
  return it == options_.end() || index >= it->second.size() ? kEmpty : it->second[index];
}

double LineArgs::number(const std::string& key, double fallback, std::size_t index) {
  if (!has(key)) return fallback;
  double value = 0;
  if (!vhhost::parseNumber(text(key, index), value)) {
    fail("the option \"" + key + "\" takes a number");
    return fallback;
  }
  return value;
}

int LineArgs::integer(const std::string& key, int fallback, std::size_t index) {
  if (!has(key)) return fallback;
  long long value = 0;
  // Parsed wide and range-checked before the cast, so a value beyond 32 bits is refused and not
  // wrapped.
  if (!vhhost::parseInteger(text(key, index), value) || value < INT32_MIN || value > INT32_MAX) {
    fail("the option \"" + key + "\" takes a whole number");
    return fallback;
  }
  return static_cast<int>(value);
}

int LineArgs::choice(const std::string& key, std::initializer_list<const char*> words, int fallback) {
  if (!has(key)) return fallback;
  int index = 0;
  std::string list;
  for (const char* w : words) {
    if (text(key) == w) return index;
    // Builds the list for the message as it goes; "0" and "1" give "0|1".
    list += (index++ ? "|" : "") + std::string(w);
  }
  fail("the option \"" + key + "\" takes " + list);
  return fallback;
}

}  // namespace vhsample
