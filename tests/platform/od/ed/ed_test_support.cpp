/*
 * Sets up the platform modules for the editor tests and gives them a database, a command context
 * and a scripted input source. A test normally joins a CallbackIO and a database in a TestContext;
 * string prompts then go from the context to that input object. The other input requests throw, so
 * a command that starts to use one fails visibly instead of receiving a made-up value.
 */
#include "ed_test_support.h"

#include "../platform_environment.h"

#include <gtest/gtest.h>

#include "od/base/OdError.h"
#include "od/db/OdDbModule.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdEdModule.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/gs/OdGsModule.h"
#include "od/rx/OdRxObjectImpl.h"

namespace {

// Registered by its initialiser, before the tests run; nothing reads the variable. The database
// module is started before the editor module that builds on it.
[[maybe_unused]] ::testing::Environment* const g_env = addPlatformEnvironment({
    .beforeStart = [] { odgsRegisterDeviceModules(); },
    .afterStart =
        [] {
          odDbInitialize();
          odedInitialize();
        },
    .beforeStop = [] { odedUninitialize(); },
});

// Being noreturn, it lets the stubs below have return types without returning anything.
[[noreturn]] void notNeeded() { throw OdError(eNotImplementedYet); }

}  // namespace

OdDbDatabasePtr newTestDatabase() { return platformTestHost().createDatabase(true, OdDb::kMetric); }

TestContextPtr TestContext::create(OdEdBaseIO* io, OdDbDatabase* db) {
  // Attaching takes over the reference the new object already holds; adding another would leak it.
  TestContextPtr ctx(static_cast<TestContext*>(new TestContext), kOdRxObjAttach);
  ctx->m_io = io;
  ctx->m_db = db;
  return ctx;
}

// A null argument falls back to this context's own input object or database. Nothing else is
// carried over, so the clone starts without the pickfirst set.
OdEdCommandContextPtr TestContext::cloneObject(OdEdBaseIO* io, OdRxObject* db) {
  return OdEdCommandContextPtr(
      create(io ? io : m_io.get(), OdDbDatabase::cast(db ? db : m_db.get()).get()).get());
}

OdString TestContext::getString(const OdString& prompt, int options, const OdString&, const OdString&,
                                OdEdInputTracker* tracker) {
  // The default value and keywords are dropped, so the answer comes back just as the input object
  // gives it.
  return m_io->getString(prompt, options, tracker);
}

int TestContext::getKeyword(const OdString&, const OdString&, int, int) { notNeeded(); }
int TestContext::getInt(const OdString&, int, int, const OdString&) { notNeeded(); }
double TestContext::getReal(const OdString&, int, double, const OdString&) { notNeeded(); }
OdGePoint3d TestContext::getPoint(const OdString&, int, const OdGePoint3d*, const OdString&, OdEdPointTracker*) {
  notNeeded();
}
double TestContext::getAngle(const OdString&, int, double, const OdString&) { notNeeded(); }
double TestContext::getDist(const OdString&, int, double, const OdString&, OdEdRealTracker*) { notNeeded(); }
OdSharedPtrCmColorBase TestContext::getColor(const OdString&, int, const OdCmColorBase*, const OdString&) {
  notNeeded();
}
OdEdPointDefTrackerPtr TestContext::createRubberBand(const OdGePoint3d&, OdGsModel*) const { notNeeded(); }
OdEdPointDefTrackerPtr TestContext::createRectFrame(const OdGePoint3d&, OdGsModel*) const { notNeeded(); }
OdCmColor TestContext::getCmColor(const OdString&, int, const OdCmColor*, const OdString&) { notNeeded(); }
OdDbSelectionSetPtr TestContext::select(const OdString&, int, const OdDbSelectionSet*, const OdString&,
                                        OdEdInputTracker*, OdGePoint3dArray*) {
  notNeeded();
}
// Kept in the context's arbitrary data; both functions must use the same key.
void TestContext::setPickfirst(OdSelectionSet* set) { setArbitraryData(OdString("pickfirst"), set); }
OdSelectionSetPtr TestContext::pickfirst() { return OdSelectionSet::cast(arbitraryData(OdString("pickfirst"))); }

OdSmartPtr<CallbackIO> CallbackIO::create(std::function<OdString(const OdString&)> answer) {
  OdSmartPtr<CallbackIO> io(static_cast<CallbackIO*>(new OdRxObjectImpl<CallbackIO>), kOdRxObjAttach);
  io->m_answer = std::move(answer);
  return io;
}
