// A scenario: the plain-text script that `vhhost run` plays against the engine, one step per
// line. Parsing checks every line (known step, well-formed arguments) before anything runs, so
// that a mistake is reported with its line number without starting the engine.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace vhhost {

struct ScenarioStep {
  int line = 0;
  std::string verb;               // the step's first word ("run", "click", "expect", ...)
  std::vector<std::string> args;  // the words after it; a "quoted text" is one word
  std::string rest;               // the raw text after the verb and one blank (the command line of "run")
  bool mustFail = false;          // written as "fail STEP": the step passes only when it fails
};

struct ScenarioError {
  int line = 0;
  std::string message;
};

// Reads the whole scenario; false with the first error. Blank lines and lines whose first word
// starts with # are skipped; outside quotes, a word starting with # ends the line (except in
// "run", whose command line is passed on as written).
bool parseScenario(std::istream& in, std::vector<ScenarioStep>& steps, ScenarioError& error);

// Input steps (mouse, keys, typed text, cancel) are queued as window messages for the command
// that runs next; every other step first lets the host's message loop deliver what is queued.
bool isInputStep(const ScenarioStep& step);

// Splits a line into words: a "quoted text" is one word (\" and \\ escape within it) and, outside
// quotes, a word starting with # ends the line. False with the reason for an unterminated quote.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& why);

// Number words as the scenario writes them: "C" notation, finite, the whole word.
bool parseNumber(const std::string& word, double& out);
bool parseInteger(const std::string& word, long long& out);

// The help text listing every step.
const char* scenarioSyntax();

}  // namespace vhhost
