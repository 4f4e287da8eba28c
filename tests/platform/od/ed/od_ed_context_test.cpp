// Command contexts: the database and its error, the arbitrary data store, the function
// parameter and result, one reference count behind three interfaces; result buffer chains.

#include <gtest/gtest.h>

#include "ed_test_support.h"
#include "od/base/OdError.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdResBuf.h"
#include "od/rx/OdRxObjectImpl.h"

namespace {

// Puts a TestContext through what commands rely on: which database it reports, how it holds
// objects stored by key, and how its interfaces share one counter. The contexts start on the
// stream made here, and reset() later swaps the stream and database of an existing one. The last
// test needs no context and checks a chain of result buffers instead.
OdSmartPtr<CallbackIO> silentIO() {
  return CallbackIO::create([](const OdString&) { return OdString(); });
}

TEST(CommandContext, DatabaseWithoutOneIsError122) {
  TestContextPtr ctx = TestContext::create(silentIO(), nullptr);
  // Caught by hand rather than with EXPECT_THROW, because the error's code matters as well as its
  // type.
  try {
    ctx->database();
    FAIL() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoDatabase);
  }
  EXPECT_THROW(ctx->unitsFormatter(), OdError);

  // An object that is no drawing database does not count as one.
  OdRxObjectPtr notADb = OdDbSelectionSet::createObject(nullptr);
  // The object is not null, so this reaches the check of its type, unlike the empty context above.
  ctx->reset(silentIO(), notADb);
  EXPECT_THROW(ctx->database(), OdError);

  OdDbDatabasePtr db = newTestDatabase();
  ctx->reset(silentIO(), db);
  EXPECT_EQ(ctx->database(), db.get());
  EXPECT_EQ(ctx->dbUserIO(), static_cast<OdDbUserIO*>(ctx.get()));
}

TEST(CommandContext, ArbitraryDataHoldsCountedObjectsByKey) {
  TestContextPtr ctx = TestContext::create(silentIO(), nullptr);
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(nullptr);
  // Read rather than assumed to be 1, so the checks below depend only on the difference.
  const long before = set->numRefs();
  ctx->setArbitraryData(OdString("VhCadEngineWorkingSelectionSet"), set);
  EXPECT_EQ(set->numRefs(), before + 1);
  EXPECT_EQ(ctx->arbitraryData(OdString("VhCadEngineWorkingSelectionSet")).get(), set.get());
  EXPECT_TRUE(ctx->arbitraryData(OdString("missing")).isNull());

  // Replacing and removing release the stored reference.
  ctx->setArbitraryData(OdString("VhCadEngineWorkingSelectionSet"), nullptr);
  EXPECT_EQ(set->numRefs(), before);
  EXPECT_TRUE(ctx->arbitraryData(OdString("VhCadEngineWorkingSelectionSet")).isNull());

  // Function parameter and result travel through the same store.
  ctx->funcIO()->setParam(set);
  EXPECT_EQ(ctx->funcIO()->param().get(), set.get());
  // Parameter and result use separate keys, and storing null under "result" leaves nothing to find
  // there.
  ctx->funcIO()->setResult(nullptr);
  EXPECT_TRUE(ctx->funcIO()->result().isNull());
}

TEST(CommandContext, OneCountBehindAllInterfaces) {
  TestContextPtr ctx = TestContext::create(silentIO(), nullptr);
  OdDbCommandContext* asContext = ctx.get();
  OdEdUserIO* asUser = asContext->userIO();
  OdEdFunctionIO* asFunc = asContext->funcIO();
  const long before = asContext->numRefs();
  {
    // Each smart pointer counts through a different base, yet both end in m_refs, hence before +
    // 2; the end of the block takes both back.
    OdSmartPtr<OdEdUserIO> a(asUser);
    OdSmartPtr<OdEdFunctionIO> b(asFunc);
    EXPECT_EQ(asContext->numRefs(), before + 2);
  }
  EXPECT_EQ(asContext->numRefs(), before);

  OdDbDatabasePtr db = newTestDatabase();
  // A null stream makes the clone share the original's, while the database is the one passed in.
  OdEdCommandContextPtr clone = ctx->cloneObject(nullptr, db);
  EXPECT_EQ(clone->baseIO(), ctx->baseIO());
  EXPECT_EQ(clone->baseDatabase(), db.get());
}

TEST(ResBuf, ChainOfEntityNamesAndTypeChecks) {
  OdResBufPtr first = OdResBuf::newRb(OdResBuf::kDxfEntityName);
  first->setHandle(OdDbHandle(0x1A));
  // setNext() hands back the node just linked, which lets a chain grow from its end.
  OdResBufPtr second = first->setNext(OdResBuf::newRb(OdResBuf::kDxfEntityName));
  second->setHandle(OdDbHandle(0x2B));
  EXPECT_EQ(first->restype(), 320);
  EXPECT_EQ(first->next()->getHandle().value(), 0x2Bu);
  EXPECT_EQ(first->last().get(), second.get());
  // The buffer holds a handle, so reading or writing another kind of value throws instead of
  // converting.
  EXPECT_THROW(first->getString(), OdError);
  EXPECT_THROW(first->setDouble(1.0), OdError);

  // A long chain is released without deep recursion.
  OdResBufPtr head = OdResBuf::newRb(OdResBuf::kRtLong);
  OdResBufPtr tail = head;
  for (int i = 0; i < 200000; ++i) tail = tail->setNext(OdResBuf::newRb(OdResBuf::kRtLong));
  // Dropping the tail first leaves the whole chain hanging from head, so the next line releases
  // all 200001 nodes at once.
  tail = nullptr;
  head = nullptr;
}

}  // namespace
