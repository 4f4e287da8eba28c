// One line of a building description and the reading of its words: the element's kind word,
// the words after it (a "quoted text" is one word), positional words first, then options, each
// a key with a fixed number of values.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vhsample {

struct SampleLine {
  int number = 0;                  // the line's number in its file
  std::string kind;                // the first word: "level", "wall", "bridge", ...
  std::vector<std::string> words;  // the words after it
};

struct OptionSpec {
  const char* key;
  int arity;  // how many values follow the key
};

// The line's words read as `minPositional` to `maxPositional` words, then the options of the
// table in any order, each at most once. The first problem is kept in error().
class LineArgs {
public:
  LineArgs(const SampleLine& line, std::size_t minPositional, std::size_t maxPositional,
           std::vector<OptionSpec> options);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  std::size_t positionalCount() const { return positional_.size(); }
  const std::string& word(std::size_t i) const { return positional_.at(i); }
  // A positional number; a word that is no number sets the error and gives 0.
  double number(std::size_t i);

  bool has(const std::string& key) const { return options_.count(key) != 0; }
  // The option's value at the index, or the fallback when the option is not given.
  const std::string& text(const std::string& key, std::size_t index = 0) const;
  double number(const std::string& key, double fallback, std::size_t index = 0);
  int integer(const std::string& key, int fallback, std::size_t index = 0);
  // A value that must be one of the words: its index in the list, or the fallback.
  int choice(const std::string& key, std::initializer_list<const char*> words, int fallback);

private:
  void fail(const std::string& why);

  std::vector<std::string> positional_;
  std::map<std::string, std::vector<std::string>> options_;
  std::string error_;
};

}  // namespace vhsample
