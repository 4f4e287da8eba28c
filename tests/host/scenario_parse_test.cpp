// The scenario parser of vhhost: which lines it takes, how it splits them, and the errors with
// line numbers it gives for the ones it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "scenario.h"

namespace {

// One scenario text the parser must refuse, with where and how it must say so.
struct RefusedCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* text;
  int line;
  // Only a part of the expected message, looked for as a substring, so the wording around it may
  // change without failing the test.
  const char* message;
};

const RefusedCase kRefused[] = {
    {"unknown_step", "start\n\nfly away\n", 3, "unknown step \"fly\""},
    {"modify_without_value", "modify W1 width\n", 1, "expected NAME FIELD VALUE"},
    {"entity_without_value", "expect entity W1 width\n", 1, "expected entity NAME FIELD VALUE"},
    {"unclosed_quote", "type \"abc\n", 1, "not closed"},
    {"view_name", "view side 10 10\n", 1, "\"plan\" or \"3d\""},
    {"view_zero_width", "view plan 0 10\n", 1, "width and height"},
    {"click_one_number", "click 1\n", 1, "expected \"X Y\""},
    {"click_pixels_not_whole", "click px 1.5 2\n", 1, "whole numbers"},
    {"click_not_finite", "click nan 2\n", 1, "two numbers"},
    {"key_unknown", "key space\n", 1, "escape, delete, enter"},
    {"key_other_without_code", "key other\n", 1, "virtual-key code"},
    {"run_without_line", "run   \n", 1, "takes a command line"},
    {"fail_an_expectation", "fail expect modified yes\n", 1, "applies to actions"},
    {"fail_alone", "start\nfail\n", 2, "takes the step that must fail"},
    {"expect_unknown", "expect weather sunny\n", 1, "unknown expectation"},
    {"layer_colour_range", "layer 0 color 256 0 0\n", 1, "0 to 255"},
    {"start_render_type", "start 300\n", 1, "render type"},
    {"building_option_without_value", "building new.dwg options\n", 1, "options needs a value"},
    {"building_unknown_word", "building new.dwg colours 3\n", 1, "expected options HEX or catalogue FILE"},
    {"structure_kind", "structure-color brick 1 1 2 3\n", 1, "unknown structure kind"},
    {"view_mode_view", "view-mode side 3\n", 1, "\"plan\" or \"3d\""},
};

class ScenarioRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ScenarioRefused, NamesTheLine) {
  std::istringstream in(GetParam().text);
  std::vector<vhhost::ScenarioStep> steps;
  vhhost::ScenarioError error;
  // Fatal on success, since the line and message checked next mean something only after a refusal.
  ASSERT_FALSE(vhhost::parseScenario(in, steps, error));
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
}

// The generator names each test after its row; without it a failure would show only the row's
// index.
INSTANTIATE_TEST_SUITE_P(Lines, ScenarioRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioParse, SplitsWordsQuotesCommentsAndKeepsTheCommandLine) {
  std::istringstream in(
      "# a comment line\n"
      "  start   # trailing comment\r\n"
      "type \"two words \\\"quoted\\\"\"\n"
      "run VhZoomWinCmd  Level # not a comment\n"
      "fail save out/x.dwg\n"
      "click px 10 -3\n");
  std::vector<vhhost::ScenarioStep> steps;
  vhhost::ScenarioError error;
  ASSERT_TRUE(vhhost::parseScenario(in, steps, error)) << error.line << ": " << error.message;
  // Six lines give five steps, the comment line giving none. Fatal, because the checks below index
  // up to steps[4].
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].verb, "start");
  EXPECT_EQ(steps[0].line, 2);
  // Neither the trailing comment nor the carriage return before the newline may turn into an
  // argument.
  EXPECT_TRUE(steps[0].args.empty());
  // The quotes keep the spaces inside one argument, and each \" in the scenario text becomes a
  // plain quote.
  EXPECT_EQ(steps[1].args, std::vector<std::string>{"two words \"quoted\""});
  EXPECT_TRUE(vhhost::isInputStep(steps[1]));
  // The command line goes to the engine as written: its own script reader splits it.
  EXPECT_EQ(steps[2].rest, "VhZoomWinCmd  Level # not a comment");
  EXPECT_FALSE(vhhost::isInputStep(steps[2]));
  // The leading "fail" becomes this flag, and the verb and arguments are those of the step after
  // it.
  EXPECT_TRUE(steps[3].mustFail);
  EXPECT_EQ(steps[3].verb, "save");
  EXPECT_EQ(steps[3].args, std::vector<std::string>{"out/x.dwg"});
  // Arguments stay text, the sign of -3 included, and "px" is kept as the first of them.
  EXPECT_EQ(steps[4].args, (std::vector<std::string>{"px", "10", "-3"}));
}

}  // namespace
