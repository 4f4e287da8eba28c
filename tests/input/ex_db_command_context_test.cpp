// The command input context over a scripted stream: keywords, typed coordinates, the drawing
// limits, Enter with and without a default, the composed keyword prompt, handent, its errors.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "scripted_context.h"
#include "input/ex_db_command_context.h"
#include "input/keyword_list.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ed/OdResBuf.h"

namespace {

// getPoint takes this host text when the caller's prompt is empty, which is how the point cases
// recognise the default prompt.
class InputContext : public ScriptedContextTest {
protected:
  InputContext() : ScriptedContextTest({{u"strVhCadGetPoint", u"Pick a point"}}) {}
};

// The outcome of one point request.
struct PointCase {
  const char* name;
  const char16_t* keywords;
  // Handed to getPoint as it stands. The table uses 0x1 to accept a point outside the limits and
  // 0x80000000 to have Enter reported as empty input, even though a default is given.
  int options;
  std::optional<OdGePoint3d> defaultPoint;
  bool limits;
  std::vector<Answer> answers;
  // Selects which of the fields below are compared. getPoint returns normally for kPoint alone;
  // the other three outcomes arrive as exceptions.
  enum { kPoint, kKeyword, kOther, kEmpty } outcome;
  OdGePoint3d point;          // kPoint
  int keywordIndex;           // kKeyword
  const char* text;           // kKeyword: the global name; kOther: the text passed on
  std::vector<std::string> messages;
  // Number of requests the stream must see. A refused answer costs one more, so the pick at (10.5,
  // 5) followed by (3, 3) makes 2.
  std::size_t prompts;
};

TEST_F(InputContext, PointRequestsFollowKeywordsCoordinatesLimitsAndEnter) {
  const OdGePoint3d dflt(7, 8, 9);
  // Names after the underscore pair by position with those before it: in "Yes No _Si Non" the
  // typed "no" is matched against the global names, fits the start of "Non" and gives index 1.
  // "Window WPolygon" shows that a shared lead is no error, since "W" gives index 0. Coordinates
  // need a number before the first comma, so "5" and ",5" are passed on as other text.
  const std::vector<PointCase> cases = {
      {"leading part of a keyword", u"Window Last Crossing", 0, {}, false, {type(u"c")}, PointCase::kKeyword, {}, 2,
       "Crossing", {}, 1},
      {"text longer than every name", u"Window Last Crossing", 0, {}, false, {type(u"Windows")}, PointCase::kOther, {},
       0, "Windows", {}, 1},
      {"first entry wins a shared lead", u"Window WPolygon", 0, {}, false, {type(u"W")}, PointCase::kKeyword, {}, 0,
       "Window", {}, 1},
      {"global names after the underscore", u"Yes No _Si Non", 0, {}, false, {type(u"no")}, PointCase::kKeyword, {}, 1,
       "Non", {}, 1},
      {"alternative name", u"Crossing,Cross Window", 0, {}, false, {type(u"CROSS")}, PointCase::kKeyword, {}, 0,
       "Crossing", {}, 1},
      {"two coordinates", u"", 0, {}, false, {type(u"1,2")}, PointCase::kPoint, {1, 2, 0}, 0, "", {}, 1},
      {"a fourth coordinate is not read", u"", 0, {}, false, {type(u"1,2,3,4")}, PointCase::kPoint, {1, 2, 3}, 0, "",
       {}, 1},
      {"no comma", u"", 0, {}, false, {type(u"5")}, PointCase::kOther, {}, 0, "5", {}, 1},
      {"comma first", u"", 0, {}, false, {type(u",5")}, PointCase::kOther, {}, 0, ",5", {}, 1},
      {"outside the limits", u"", 0, {}, true, {pick(10.5, 5), pick(3, 3)}, PointCase::kPoint, {3, 3, 0}, 0, "",
       {"**Outside limits"}, 2},
      {"limits not checked", u"", 0x1, {}, true, {pick(10.5, 5)}, PointCase::kPoint, {10.5, 5, 0}, 0, "", {}, 1},
      {"Enter takes the default", u"", 0, dflt, false, {kEnter}, PointCase::kPoint, dflt, 0, "", {}, 1},
      {"Enter without default asks again", u"", 0, {}, false, {kEnter, pick(1, 1)}, PointCase::kPoint, {1, 1, 0}, 0,
       "", {}, 2},
      {"Enter as empty input", u"", static_cast<int>(0x80000000u), dflt, false, {kEnter}, PointCase::kEmpty, {}, 0, "",
       {}, 1},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one context and stream, so the script and both logs start afresh; otherwise
    // the counts below would include earlier cases.
    io.script.assign(c.answers.begin(), c.answers.end());
    io.prompts.clear();
    io.messages.clear();
    // Set for each case, on or off, because the database outlives the case. With the limits at (0,
    // 0) and (10, 10), the x of 10.5 is what puts a pick outside.
    doc->database()->setLIMCHECK(c.limits);
    doc->database()->setLIMMIN(OdGePoint2d(0, 0));
    doc->database()->setLIMMAX(OdGePoint2d(10, 10));
    const OdGePoint3d* def = c.defaultPoint ? &*c.defaultPoint : nullptr;
    try {
      const OdGePoint3d p = ctx->getPoint(OdString(), c.options, def, OdString(c.keywords));
      ASSERT_EQ(c.outcome, PointCase::kPoint);
      EXPECT_TRUE(p.isEqualTo(c.point));
      // The accepted point also becomes the context's last point, and this holds for a default
      // taken by Enter as well as for a pick or typed coordinates.
      EXPECT_TRUE(ctx->lastPoint().isEqualTo(c.point));
    } catch (const OdEdKeyword& k) {
      ASSERT_EQ(c.outcome, PointCase::kKeyword);
      EXPECT_EQ(k.keywordIndex(), c.keywordIndex);
      EXPECT_EQ(k.keyword().toUtf8(), c.text);
    } catch (const OdEdEmptyInput&) {
      EXPECT_EQ(c.outcome, PointCase::kEmpty);
    } catch (const OdEdOtherInput& other) {
      ASSERT_EQ(c.outcome, PointCase::kOther);
      EXPECT_EQ(other.string().toUtf8(), c.text);
    }
    EXPECT_EQ(io.messages, c.messages);
    // An assertion rather than an expectation, so that front() below is not reached when the log
    // has the wrong size, an empty one included.
    ASSERT_EQ(io.prompts.size(), c.prompts);
    EXPECT_EQ(io.prompts.front(), "Pick a point");  // the host's text of the default prompt
  }
}

TEST_F(InputContext, MalformedCoordinatesEndWithTheFormattersError) {
  // The comma makes this a coordinate entry, so the unreadable second part ends in an error
  // instead of being passed on as other text, as "5" without a comma is.
  io.script = {type(u"1,abc")};
  EXPECT_THROW(ctx->getPoint(OdString(u"P"), 0, nullptr, OdString()), OdError);
}

TEST_F(InputContext, KeywordRequestComposesItsPromptAndRefusesOtherText) {
  // The three requests use the answers in order: the first takes the empty text, the second takes
  // "x" and "y", and the third takes Enter.
  io.script = {type(u""), type(u"x"), type(u"y"), kEnter};
  EXPECT_EQ(ctx->getKeyword(OdString(), OdString(u"Yes No"), 1), 1);  // an empty answer: the default
  EXPECT_EQ(io.prompts.at(0), "Enter one of keywords [Yes/No]<No>:");
  EXPECT_EQ(ctx->getKeyword(OdString(u"Go <Yes>"), OdString(u"Yes No"), 0), 0);  // x refused, y -> Yes
  EXPECT_EQ(io.prompts.at(1), "Go <Yes>:");
  EXPECT_EQ(io.messages, (std::vector<std::string>{"", "Invalid option keyword."}));
  // An empty text and Enter differ here: the stream returns the first as a string, which selects
  // the default, but throws OdEdOtherInput for the second, and getKeyword lets that through
  // although a default index is given.
  EXPECT_THROW(ctx->getKeyword(OdString(), OdString(u"Yes No"), 1), OdEdOtherInput);  // Enter leaves
}

TEST_F(InputContext, StringRequestRefusesEmptyTextWhenAsked) {
  // The first call uses two answers, since option 0x2 refuses the empty text and asks again. The
  // later two get one empty text each: without options it yields the default, with 0x80000000 it
  // throws.
  io.script = {type(u""), type(u"abc"), type(u""), type(u"")};
  EXPECT_EQ(ctx->getString(OdString(u"T"), 0x2).toUtf8(), "abc");
  EXPECT_EQ(io.messages, (std::vector<std::string>{"Enter non-empty value"}));
  EXPECT_EQ(ctx->getString(OdString(u"T"), 0, OdString(u"dflt")).toUtf8(), "dflt");
  EXPECT_THROW(ctx->getString(OdString(u"T"), static_cast<int>(0x80000000u)), OdEdEmptyInput);
}

TEST_F(InputContext, HandentGivesAChainOfHandles) {
  // The function name is matched without regard to case and a blank after the parenthesis is
  // accepted. The handles are read as hexadecimal, so "1A" is 26 and "ff" is 255, linked in the
  // order written.
  EXPECT_TRUE(ctx->evaluateExpression(OdString(u"( HANDENT \"1A\", \"ff\")")));
  OdResBufPtr rb = OdResBuf::cast(ctx->result().get());
  ASSERT_FALSE(rb.isNull());
  EXPECT_EQ(rb->restype(), OdResBuf::kDxfEntityName);
  EXPECT_EQ(rb->getHandle().value(), 0x1Au);
  ASSERT_FALSE(rb->next().isNull());
  EXPECT_EQ(rb->next()->getHandle().value(), 0xFFu);
  // Each text breaks one rule: no parentheses, no handle, a handle that is not hexadecimal after a
  // good one, and another function name. A failure is reported by the return value, not by an
  // exception.
  for (const char16_t* bad : {u"handent 1A", u"(handent )", u"(handent 1A x)", u"(command 1A)"})
    EXPECT_FALSE(ctx->evaluateExpression(OdString(bad))) << OdString(bad).toUtf8();
}

TEST_F(InputContext, StoreCloneAndErrors) {
  OdResBufPtr object = OdResBuf::newRb();
  ctx->setArbitraryData(OdString(u"k"), object.get());
  EXPECT_EQ(ctx->arbitraryData(OdString(u"k")).get(), object.get());
  // After null is stored under a key, reading it gives the same null result as a key that was
  // never set.
  ctx->setArbitraryData(OdString(u"k"), nullptr);
  EXPECT_TRUE(ctx->arbitraryData(OdString(u"k")).isNull());
  EXPECT_TRUE(ctx->arbitraryData(OdString(u"missing")).isNull());

  OdEdCommandContextPtr clone = ctx->cloneObject();
  auto* copy = dynamic_cast<ExDbCommandContext*>(clone.get());
  ASSERT_NE(copy, nullptr);
  // The clone points back to the context it came from and uses the same database and stream, so
  // input through either one draws on the same source.
  EXPECT_EQ(copy->owner(), ctx.get());
  EXPECT_EQ(copy->baseDatabase(), ctx->baseDatabase());
  EXPECT_EQ(copy->baseIO(), ctx->baseIO());

  // This context has been given neither a database nor a stream. Asking for the database or the
  // units formatter fails with code 122, while a query on the stream fails with code 255.
  ExDbCommandContextPtr bare = ExDbCommandContext::createObject();
  try {
    bare->database();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), 122);
  }
  try {
    bare->unitsFormatter();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), 122);
  }
  try {
    bare->ioQuery(0, nullptr, nullptr);
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), 255);
  }
}

}  // namespace
