// Object selection of the command context over a scripted stream (no view, so picks find
// nothing): the pickfirst set, ALL and Last with the merge's checks and counts, Remove and Add,
// Enter by the options, the caller's keywords, the methods that do nothing, and the polygon's
// simplicity test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/ex_db_command_context.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ents/OdDbLine.h"
#include "scripted_context.h"

namespace {

// The messages compared in these tests are built from these host texts, so a changed text here
// changes the expected strings too.
class ObjectSelection : public ScriptedContextTest {
protected:
  ObjectSelection()
      : ScriptedContextTest({{u"strVhCadSelectionItemFound", u"%d found"},
                            {u"strVhCadSelectionNrInLockLayer", u"%d on locked layers"},
                            {u"strVhCadSelection1InLockLayer", u"1 on a locked layer"},
                            {u"strVhCadErrMethodNotImplemented", u"not implemented"},
                            {u"strVhCadParamSpecifyOppositeCorner", u"Other corner"}}) {}
  // Adds a layer that is already locked and returns its id, for lines that a selection should find
  // but may have to leave out.
  OdDbObjectId lockedLayer() {
    OdDbSymbolTablePtr table = OdDbSymbolTable::cast(doc->database()->getLayerTableId().openObject(OdDb::kForWrite));
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString(u"locked"));
    layer->setIsLocked(true);
    return table->add(layer.get());
  }
  // Appends a unit line at height y to model space. The order of calls matters to the tests,
  // because the Last keyword takes the entity appended last.
  OdDbObjectId addLine(double y, const OdDbObjectId& layer = OdDbObjectId()) {
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(doc->database());
    line->setStartPoint(OdGePoint3d(0, y, 0));
    line->setEndPoint(OdGePoint3d(1, y, 0));
    // Set after the database defaults, which would otherwise put the line back on the current
    // layer.
    if (!layer.isNull()) line->setLayer(layer);
    return ms->appendOdDbEntity(line.get());
  }
  OdDbSelectionSetPtr setOf(const std::vector<OdDbObjectId>& ids) {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(doc->database());
    for (const OdDbObjectId& id : ids) set->append(id);
    return set;
  }
};

TEST_F(ObjectSelection, APickfirstSetIsTakenAtOnceAndLeavesThePreviousSet) {
  const OdDbSelectionSetPtr previous = setOf({addLine(9)});
  ctx->setPreviousSelection(previous.get());
  const OdDbSelectionSetPtr first = setOf({addLine(0), addLine(1), addLine(2)});
  ctx->setPickfirst(first.get());
  // No answers are scripted, so a request to the stream would be cancelled; select can only
  // succeed here by taking the pickfirst set without asking.
  answer({});
  OdDbSelectionSetPtr got = ctx->select();
  EXPECT_EQ(got->numEntities(), 3u);
  EXPECT_TRUE(io.prompts.empty());
  EXPECT_EQ(io.messages, (std::vector<std::string>{"3 found"}));
  EXPECT_EQ(ctx->previousSelection().get(), previous.get());
  EXPECT_TRUE(ctx->pickfirst().isNull());  // consumed
}

TEST_F(ObjectSelection, KeywordPassesMergeWithTheirChecks) {
  // Three lines lie on an open layer and two on the locked one. ALL therefore finds 5 and keeps 3,
  // unless option 0x800 accepts locked layers, and Last is a locked line, which is why the cases
  // that use it pass 0x800.
  const OdDbObjectId locked = lockedLayer();
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(addLine(i));
  addLine(3, locked);
  addLine(4, locked);
  struct Case {
    const char* what;
    std::vector<Answer> answers;
    int options;
    std::size_t count;
    std::vector<std::string> messages;
  };
  // The messages count what a pass found, not what it changed: Remove with Last reports "1 found"
  // even when the set is empty and nothing leaves it. In the case before, ALL gives 5 and removing
  // Last leaves 4. Switching between Remove and Add puts out no message.
  const std::vector<Case> cases = {
      {"ALL passes over locked layers", {type(u"ALL"), kEnter}, 0, 3, {"5 found", "2 on locked layers"}},
      {"ALL with locked layers accepted", {type(u"ALL"), kEnter}, 0x800, 5, {"5 found"}},
      {"Last is the last entity", {type(u"L"), kEnter}, 0x800, 1, {"1 found"}},
      {"Remove takes Last out", {type(u"ALL"), type(u"R"), type(u"L"), kEnter}, 0x800, 4, {"5 found", "1 found"}},
      {"Add switches back", {type(u"R"), type(u"ADD"), type(u"L"), kEnter}, 0x800, 1, {"1 found"}},
      {"Remove of what is not in removes nothing", {type(u"R"), type(u"L"), type(u"ADD"), type(u"L"), kEnter}, 0x800,
       1, {"1 found", "1 found"}},
      {"Single ends after its pass", {type(u"SI"), type(u"ALL")}, 0, 3, {"5 found", "2 on locked layers"}},
      {"Group is not there", {type(u"G"), type(u"ALL"), kEnter}, 0, 3,
       {"not implemented", "5 found", "2 on locked layers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer(c.answers);
    OdDbSelectionSetPtr got;
    // An error is recorded with the number of prompts reached, and the loop goes on, so one
    // failing case does not hide the later ones.
    try {
      got = ctx->select(OdString(), c.options);
    } catch (const OdError& e) {
      ADD_FAILURE() << e.description().toUtf8() << " after " << io.prompts.size() << " prompts";
      continue;
    }
    ASSERT_FALSE(got.isNull());
    EXPECT_EQ(got->numEntities(), c.count);
    EXPECT_EQ(io.messages, c.messages);
    // Nothing may be left over. For Single this shows that both answers were used and that the
    // request ended without an Enter.
    EXPECT_TRUE(io.script.empty());
    EXPECT_EQ(io.prompts.front(), "Select objects:");
    // The result of each request becomes the previous set, which the Previous request after the
    // loop relies on.
    EXPECT_EQ(ctx->previousSelection().get(), got.get());
  }
  // The last case kept the three lines on the open layer, so P brings back 3 and not the 5 that
  // were found.
  answer({type(u"P"), kEnter});
  EXPECT_EQ(ctx->select()->numEntities(), 3u);  // the last case's result
}

TEST_F(ObjectSelection, EnterEndsByTheOptions) {
  // Both Enters are refused because nothing is selected, and the third request runs past the
  // script and is cancelled, hence three prompts.
  answer({kEnter, kEnter});
  EXPECT_THROW(ctx->select(), OdEdCancel);  // Enter with nothing selected asks again
  EXPECT_EQ(io.prompts.size(), 3u);
  // The same Enter ends differently by option: 0x10 accepts an empty set, and 0x80000000 throws
  // empty input. With 0x40000000, text that is no keyword goes to the caller as other input.
  answer({kEnter});
  EXPECT_EQ(ctx->select(OdString(u"S"), 0x10)->numEntities(), 0u);
  answer({kEnter});
  EXPECT_THROW(ctx->select(OdString(u"S"), static_cast<int>(0x80000000u)), OdEdEmptyInput);
  answer({type(u"nonsense")});
  EXPECT_THROW(ctx->select(OdString(u"S"), 0x40000000), OdEdOtherInput);
}

TEST_F(ObjectSelection, TheCallersKeywordsGoBackToTheCaller) {
  // "W" is the leading part of "Wall", so it leaves select as a keyword exception with index 0
  // instead of starting a selection pass.
  answer({type(u"W")});
  try {
    ctx->select(OdString(u"S"), 0, nullptr, OdString(u"Wall Other"));
    FAIL();
  } catch (const OdEdKeyword& k) {
    EXPECT_EQ(k.keywordIndex(), 0);
  }
}

TEST_F(ObjectSelection, APickOnNothingOpensTheImpliedWindow) {
  // The first pick finds no entity and so becomes one corner of a window; the second answers the
  // request for the opposite corner.
  answer({pick(0, 0), pick(5, 5)});
  OdGePoint3dArray points;
  EXPECT_EQ(ctx->select(OdString(), 0x10, nullptr, OdString(), nullptr, &points)->numEntities(), 0u);
  ASSERT_GE(io.prompts.size(), 2u);
  EXPECT_EQ(io.prompts[1], "Other corner");
  // The stream logs options for point requests only; the index matches the prompt's because the
  // first request asked for a point as well.
  EXPECT_EQ(io.pointOptions[1], 0x4B);  // a rectangle frame from the picked point
  ASSERT_EQ(points.size(), 1u);         // the pick point, not the corner
  // With bit 0x2 added to 0x10, a pick on nothing ends the request after its single prompt.
  answer({pick(0, 0)});
  EXPECT_EQ(ctx->select(OdString(), 0x12)->numEntities(), 0u);  // no window asked
  EXPECT_EQ(io.prompts.size(), 1u);
}

TEST_F(ObjectSelection, APolygonPointThatMakesItCrossItselfIsRefused) {
  struct Case {
    const char* what;
    std::vector<OdGePoint3d> points;
    OdGePoint3d next;
    bool simple;
  };
  // In the third case the new edge runs down x = 2 from (2, 4) to (2, -1) and meets the first edge
  // at (2, 0). In the fourth, the closing edge from (6, 2) to (0, 0) meets the side x = 4 at y =
  // 4/3. Points on one line do not count as crossing.
  const std::vector<Case> cases = {
      {"fewer than three points", {{0, 0, 0}, {1, 0, 0}}, {0, -1, 0}, true},
      {"a convex corner", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, {0, 4, 0}, true},
      {"the new edge crosses the first", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4, 0}}, {2, -1, 0}, false},
      {"the closing edge crosses", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {6, 2, 0}, false},
      {"collinear points", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {3, 0, 0}, true},
  };
  // The shapes are repeated far from the origin, where doubles are coarser, and the answer must
  // stay the same.
  for (const double offset : {0.0, 5e6, 1e7}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(offset));
      OdGePoint3dArray pts;
      for (const OdGePoint3d& p : c.points) pts.push_back(p + OdGeVector3d(offset, offset, 0));
      EXPECT_EQ(ExDbCommandContext::polygonStaysSimple(pts, c.next + OdGeVector3d(offset, offset, 0)), c.simple);
    }
  }
  // In the loop the refused point is asked again; Undo takes the last point back.
  answer({type(u"WP"), pick(0, 0), pick(4, 0), pick(4, 4), pick(2, 4), pick(2, -1), type(u"U"), kEnter});
  // The point (2, -1) is refused with the single message counted below and is not kept, so U
  // removes (2, 4), the last point that was accepted.
  EXPECT_EQ(ctx->select(OdString(), 0x10)->numEntities(), 0u);
  EXPECT_EQ(io.messages.size(), 1u);
  EXPECT_TRUE(io.script.empty());
}

}  // namespace
