/*
 * Turns a text description into a drawing in two passes: the first splits the lines and checks
 * each kind word, the second hands them in order to their kind's handler. Both stop at the first
 * problem and put its message in error.
 */
#include "building_description.h"

#include "line_handlers.h"
#include "od/base/OdError.h"
#include "scenario.h"

namespace vhsample {

bool readDescription(std::istream& in, std::vector<SampleLine>& lines, std::string& error) {
  std::string text;
  // Counts blank lines too, so the number in a message matches the text.
  for (int number = 1; std::getline(in, text); ++number) {
    std::vector<std::string> words;
    std::string why;
    if (!vhhost::splitWords(text, words, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (words.empty()) continue;
    if (!findLineKind(words[0])) {
      error = "line " + std::to_string(number) + ": unknown element kind \"" + words[0] + "\"";
      return false;
    }
    SampleLine line{number, words[0], std::vector<std::string>(words.begin() + 1, words.end())};
    lines.push_back(std::move(line));
  }
  return true;
}

bool buildDescription(const std::vector<SampleLine>& lines, SampleContext& context, std::string& error) {
  for (const SampleLine& line : lines) {
    bool built = false;
    try {
      // Edge and division lines belong to the roof above them; any other line ends it.
      if (line.kind != "edge" && line.kind != "divide" && !context.finishPending()) {
        error = context.error();
        return false;
      }
      // Needs lines from readDescription: the lookup result is used without a null check because
      // unknown kinds were turned away there.
      built = findLineKind(line.kind)->handle(context, line);
    } catch (const OdError& e) {
      context.fail(line, "the engine refused it: " + e.description().toUtf8());
    }
    if (!built) {
      error = context.error();
      return false;
    }
  }
  // No later line ends a roof that closes the description, so it is finished here.
  bool finished = false;
  try {
    finished = context.finishPending();
  } catch (const OdError& e) {
    error = "the engine refused the last roof: " + e.description().toUtf8();
    return false;
  }
  if (!finished) error = context.error();
  return finished;
}

}  // namespace vhsample
