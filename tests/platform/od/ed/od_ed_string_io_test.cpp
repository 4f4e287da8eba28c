// The scripted string input: what each request answers or raises for a line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ed_test_support.h"
#include "od/ed/ExStringIO.h"
#include "od/ed/OdEdCancel.h"

namespace {

// One request: 's' getString, 'p' getPoint. Expected: "=text" answered, "!cancel", "!other:text",
// "!empty" (other input with empty text: Enter at a point request).
struct Step {
  char request;
  std::string expect;
};

// One scripted conversation with the reader. The name becomes the test's suffix, so it has to be
// unique and hold just letters, digits and underscores. The steps run in order against one reader.
struct StringIOCase {
  const char* name;
  std::u16string line;
  std::vector<Step> steps;
  // What isEof must answer once the steps are done. For "a\n" with one request it is false,
  // because the line feed still stands for an Enter that has not been asked for.
  bool eofAfter;
};

const StringIOCase kCases[] = {
    {"words_split_at_blanks_and_tabs", u"  VhZoomWinCmd \tObject  1A", {{'s', "=VhZoomWinCmd"}, {'s', "=Object"}, {'s', "=1A"}}, true},
    {"quoted_word_keeps_blanks", u"\"My Level\" next", {{'s', "=My Level"}, {'s', "=next"}}, true},
    {"quotes_inside_a_word_stay", u"a\"b c\"d e", {{'s', "=a\"b c\"d"}, {'s', "=e"}}, true},
    {"parentheses_hold_blanks", u"(handent \"1A\") rest", {{'s', "=(handent \"1A\")"}, {'s', "=rest"}}, true},
    {"nested_parentheses", u"(a (b c) d) e", {{'s', "=(a (b c) d)"}, {'s', "=e"}}, true},
    {"caret_c_cancels", u"^C after", {{'s', "!cancel"}, {'s', "=after"}}, true},
    {"caret_c_cancels_a_point_request", u"^C", {{'p', "!cancel"}}, true},
    {"caret_j_and_m_are_enter", u"^J ^M x", {{'s', "="}, {'s', "="}, {'s', "=x"}}, true},
    {"lone_caret_is_text", u"^ x", {{'s', "=^"}, {'s', "=x"}}, true},
    {"line_feed_ends_a_word_and_is_enter", u"a\nb", {{'s', "=a"}, {'s', "="}, {'s', "=b"}}, true},
    {"cr_lf_is_one_enter", u"a\r\nb", {{'s', "=a"}, {'s', "="}, {'s', "=b"}}, true},
    {"point_request_raises_other_input", u"1,2 x", {{'p', "!other:1,2"}, {'s', "=x"}}, true},
    {"point_request_at_line_end_is_enter", u"\n", {{'p', "!empty"}}, true},
    {"trailing_blanks_leave_nothing", u"a   ", {{'s', "=a"}}, true},
    {"pending_line_end_is_not_eof", u"a\n", {{'s', "=a"}}, false},
};

class ExStringIOLines : public ::testing::TestWithParam<StringIOCase> {};

TEST_P(ExStringIOLines, AnswersEachRequest) {
  const StringIOCase& c = GetParam();
  // One reader serves all the steps, so a request starts where the one before stopped: after "^C"
  // raises a cancel, the next request on "^C after" still gets "after".
  ExStringIOPtr io = ExStringIO::create(OdString(c.line));
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    std::string got;
    try {
      // The "=" prefix keeps an empty answer ("=") apart from the raised outcomes, which begin
      // with "!".
      if (step.request == 's')
        got = "=" + io->getString(OdString()).toUtf8();
      else {
        io->getPoint(OdString());
        got = "=point";
      }
    } catch (const OdEdEmptyInput&) {
      // The handlers run from the most derived class to the base, since the first match wins. With
      // OdEdCancel placed first, other input would be reported as "!cancel". No case expects this
      // text, so an OdEdEmptyInput shows up as a mismatch.
      got = "!emptyinput";
    } catch (const OdEdOtherInput& e) {
      got = e.string().isEmpty() ? "!empty" : "!other:" + e.string().toUtf8();
    } catch (const OdEdCancel&) {
      got = "!cancel";
    }
    EXPECT_EQ(got, step.expect) << "request " << i;
  }
  EXPECT_EQ(io->isEof(), c.eofAfter);
}

INSTANTIATE_TEST_SUITE_P(Lines, ExStringIOLines, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExStringIO, ExhaustedTextAnswersEmptyAndCancelHierarchyHolds) {
  ExStringIOPtr io = ExStringIO::create(OdString(""));
  EXPECT_TRUE(io->isEof());
  // At the end of the text a string request answers an empty string and does not raise.
  EXPECT_TRUE(io->getString(OdString()).isEmpty());
  // A handler of cancel also catches other input and empty input.
  EXPECT_THROW(throw OdEdEmptyInput(), OdEdOtherInput);
  // Together with the check above this fixes the order that the handlers in the line test rely on:
  // empty input is an other input, which is a cancel, which is an OdError.
  EXPECT_THROW(throw OdEdOtherInput(OdString("x")), OdEdCancel);
  EXPECT_THROW(throw OdEdCancel(), OdError);
}

}  // namespace
