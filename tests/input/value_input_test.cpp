// Value input of the command context: integers as the C library reads them, reals and angles
// refused with their messages, colours, distances typed or picked, file paths through the host's
// dialog or typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/ex_db_command_context.h"
#include "input/selection_trackers.h"
#include "od/base/OdCmColor.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ed/OdEdRealTracker.h"
#include "scripted_context.h"

namespace {

// The tests queue the user's replies with answer(), make a request on a context and check the
// value or exception that comes back, then the prompts and messages that ScriptIO recorded.
// answer() also clears both records, so front() and the whole-list comparisons see only what was
// asked since the last call. A refused reply uses up one queued answer and the question is put
// again, which is why those cases queue a good reply behind the bad one. LiveDistance and
// DialogServices play the caller's tracker and the host.
class ValueInput : public ScriptedContextTest {};

TEST_F(ValueInput, IntegersAreReadAsTheCLibraryReadsThem) {
  struct Case {
    const char16_t* typed;
    int expected;
  };
  // Reading stops at the first character that cannot continue an integer, so "+3.9" gives 3, and
  // text without digits gives 0 instead of a new question. Only the empty reply takes the default,
  // 7.
  for (const Case& c : {Case{u"12abc", 12}, Case{u"abc", 0}, Case{u"", 7}, Case{u"  -42", -42}, Case{u"+3.9", 3}}) {
    answer({type(c.typed)});
    EXPECT_EQ(ctx->getInt(OdString(), 0, 7), c.expected) << OdString(c.typed).toUtf8();
    EXPECT_EQ(io.prompts.front(), "Enter an integer value:");
  }
  // Beyond 32 bits the text is no integer: the caller gets it back instead of a wrapped number.
  answer({type(u"99999999999")});
  EXPECT_THROW(ctx->getInt(OdString(u"N")), OdEdOtherInput);
}

TEST_F(ValueInput, RealsAndAnglesAskAgainWithTheirMessage) {
  struct Case {
    const char* what;
    bool angle;
    const char16_t* keywords;
    const char* message;
  };
  // The message depends on the number of keywords: one keyword leaves it short, two add "or
  // optional keyword".
  const std::vector<Case> cases = {
      {"real, one keyword", false, u"Undo", "Requires real value."},
      {"real, two keywords", false, u"Undo Redo", "Requires real value or optional keyword."},
      {"angle, one keyword", true, u"Undo", "Requires valid numeric angle."},
      {"angle, two keywords", true, u"Undo Redo", "Requires valid numeric angle or optional keyword."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer({type(u"abc"), type(u"2.5")});
    const double got = c.angle ? ctx->getAngle(OdString(), 0, 0.0, OdString(c.keywords))
                               : ctx->getReal(OdString(), 0, 0.0, OdString(c.keywords));
    // The drawing's own formatter supplies the expected angle, because its units decide what "2.5"
    // means.
    const double expected = c.angle ? ctx->databaseFormatter()->unformatAngle(OdString(u"2.5")) : 2.5;
    EXPECT_DOUBLE_EQ(got, expected);
    EXPECT_EQ(io.messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(io.prompts.front(), c.angle ? "Specify an angle:" : "Enter a real value:");
  }
  answer({type(u"abc")});
  // Option 0x40000000 hands unreadable text to the caller as an exception, so no second reply is
  // queued.
  EXPECT_THROW(ctx->getReal(OdString(u"R"), 0x40000000), OdEdOtherInput);
  answer({type(u"und")});
  // A shortened, lower-case "und" is enough to match Undo, and a keyword leaves the request as an
  // exception, not as a value.
  EXPECT_THROW(ctx->getReal(OdString(u"R"), 0, 0.0, OdString(u"Undo")), OdEdKeyword);
  answer({type(u"")});
  EXPECT_DOUBLE_EQ(ctx->getReal(OdString(u"R"), 0, 4.5), 4.5);
}

TEST_F(ValueInput, AnAngleFromTheBaseAngleLessensTheTypedAngle) {
  doc->database()->setANGBASE(0.5);
  const double typed = ctx->databaseFormatter()->unformatAngle(OdString(u"90"));
  answer({type(u"90")});
  // Option 0x100 subtracts ANGBASE, here 0.5, from the typed angle; without it the base is ignored
  // even though it is still set.
  EXPECT_DOUBLE_EQ(ctx->getAngle(OdString(u"A"), 0x100), typed - 0.5);
  answer({type(u"90")});
  EXPECT_DOUBLE_EQ(ctx->getAngle(OdString(u"A"), 0), typed);
  answer({type(u"")});
  EXPECT_DOUBLE_EQ(ctx->getAngle(OdString(u"A"), 0x100, 1.25), 1.25);  // Enter: the default as it is
}

TEST_F(ValueInput, ColoursAreReadByTheFormatter) {
  answer({type(u"nocolour"), type(u"3")});
  OdSharedPtrCmColorBase c = ctx->getColor(OdString());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isByACI());
  EXPECT_EQ(c->colorIndex(), 3);
  EXPECT_EQ(io.messages, (std::vector<std::string>{"Invalid color value."}));
  EXPECT_EQ(io.prompts.front(), "Specify a color:");
  answer({type(u"x")});
  EXPECT_THROW(ctx->getCmColor(OdString(u"C"), 0x40000000), OdEdOtherInput);

  ExDbCommandContextPtr bare = ExDbCommandContext::createObject();
  bare->reset(&io, nullptr);
  // The error code has to be examined, so the exception is caught by hand; FAIL() covers a call
  // that returns normally.
  try {
    bare->getCmColor(OdString(u"C"));
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoDatabase);
  }
}

// Keeps every value it is sent, in order. The test holds it on the stack, so reference counting
// does nothing and must never delete it.
class LiveDistance : public OdEdRealTracker {
public:
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}
  void setValue(double value) override { values.push_back(value); }
  std::vector<double> values;
};

TEST_F(ValueInput, DistancesAreTypedOrMeasuredBetweenTwoPoints) {
  answer({type(u"2.5")});
  EXPECT_DOUBLE_EQ(ctx->getDist(OdString()), 2.5);
  EXPECT_EQ(io.prompts, (std::vector<std::string>{"Enter a distance:"}));

  answer({pick(0, 0), pick(3, 4)});
  EXPECT_DOUBLE_EQ(ctx->getDist(OdString()), 5.0);
  EXPECT_EQ(io.prompts, (std::vector<std::string>{"Enter a distance:", "Specify second point:"}));

  // From the last point: only the second point is asked.
  ctx->setLastPoint(OdGePoint3d(1, 1, 0));
  answer({pick(4, 5)});
  EXPECT_DOUBLE_EQ(ctx->getDist(OdString(u"D"), 0x80), 5.0);
  EXPECT_EQ(io.prompts.size(), 1u);

  // A caller's tracker follows the cursor and gets the answer; the horizontal option drops z.
  LiveDistance live;
  // The expected 13 is the length in space from the origin, the root of 9 + 16 + 144.
  answer({pick(0, 0), Answer{Answer::kPoint, OdGePoint3d(3, 4, 12), {}}});
  // Plays a cursor move before the pick: (6,8,0) is 10 from the origin, so the tracker sees 10
  // first and the final 13 after it.
  io.onTracker = [](OdEdPointTracker* t) { t->setValue(OdGePoint3d(6, 8, 0)); };
  EXPECT_DOUBLE_EQ(ctx->getDist(OdString(u"D"), PointToDistTracker::kHorizontal, 0.0, OdString(), &live), 13.0);
  EXPECT_EQ(live.values, (std::vector<double>{10.0, 13.0}));
  // answer() does not clear this hook, so it is removed before the next requests.
  io.onTracker = nullptr;

  // Unreadable text asks again with the message for a missing tracker and keywords; Enter at the
  // second point gives the default.
  answer({type(u"abc"), pick(0, 0), kEnter});
  EXPECT_DOUBLE_EQ(ctx->getDist(OdString(u"D"), 0, 9.0), 9.0);
  EXPECT_EQ(io.messages, (std::vector<std::string>{"Requires numeric distance or two points."}));
  answer({pick(0, 0), kEnter});
  // With this option Enter at the second point throws instead of giving the default. The cast is
  // there because the constant does not fit a signed int.
  EXPECT_THROW(ctx->getDist(OdString(u"D"), static_cast<int>(0x80000000u)), OdEdEmptyInput);
}

class DialogServices : public OdDbHostAppServices {
public:
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  OdString fileDialog(int flags, const OdString&, const OdString&, const OdString&, const OdString&) override {
    lastFlags = flags;
    return answer;
  }
  // With this text as the dialog's result, the context falls back to asking for a typed path.
  OdString answer = OdString(u"*unsupported*");
  int lastFlags = -1;
};

TEST_F(ValueInput, FilePathsComeFromTheHostsDialogOrAreTyped) {
  // The services object lives on the stack, so the original pointer must be put back before the
  // test ends, or the database would keep a dangling one.
  OdDbHostAppServices* kept = doc->database()->appServices();
  DialogServices services;
  doc->database()->setAppServices(&services);
  answer({type(u"typed.dwg")});
  EXPECT_EQ(ctx->getFilePath(OdString(u"F"), 7).toUtf8(), "typed.dwg");  // the dialog has nothing
  // The 7 requested reaches the dialog as 3: the bit worth 4 is not passed on.
  EXPECT_EQ(services.lastFlags, 3);
  services.answer = OdString(u"/chosen.dwg");
  // No reply is queued, so the path can only come from the dialog.
  answer({});
  EXPECT_EQ(ctx->getFilePath(OdString(u"F")).toUtf8(), "/chosen.dwg");
  // With FILEDIA off the path is typed although the dialog has an answer ready, and the blanks
  // around it are trimmed.
  services.setFILEDIA(false);
  answer({type(u"  spaced.dwg  ")});
  EXPECT_EQ(ctx->getFilePath(OdString(u"F")).toUtf8(), "spaced.dwg");
  answer({type(u"~")});
  EXPECT_EQ(ctx->getFilePath(OdString(u"F")).toUtf8(), "/chosen.dwg");  // "~" opens the dialog
  doc->database()->setAppServices(kept);
}

}  // namespace
