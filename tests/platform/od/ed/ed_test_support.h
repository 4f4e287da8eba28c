#pragma once
// Shared pieces of the editor tests: the platform started once for the program, a drawing
// database, and a command context over an IO stream that implements all three context interfaces
// with one reference count, as an engine context does.

#include <atomic>
#include <functional>

#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdBaseIO.h"
#include "od/ed/OdEdFunctionIO.h"

OdDbDatabasePtr newTestDatabase();

class TestContext : public OdDbCommandContext, public OdDbUserIO, public OdEdFunctionIO {
public:
  static OdSmartPtr<TestContext> create(OdEdBaseIO* io, OdDbDatabase* db);

  // One counter for the three interfaces: these override each base's counting at once.
  void addRef() override { m_refs.fetch_add(1); }
  void release() override {
    if (m_refs.fetch_sub(1) == 1) delete this;
  }
  long numRefs() const override { return m_refs.load(); }

  // OdEdCommandContext
  OdEdUserIO* userIO() override { return this; }
  OdEdFunctionIO* funcIO() override { return this; }
  OdRxObject* baseDatabase() override { return m_db; }
  OdEdBaseIO* baseIO() override { return m_io.get(); }
  void reset(OdEdBaseIO* io, OdRxObject* db) override {
    m_io = io;
    m_db = db;
  }
  OdEdCommandContextPtr cloneObject(OdEdBaseIO* io, OdRxObject* db) override;

  // OdEdFunctionIO
  void setParam(OdRxObject* p) override { setArbitraryData(OdString("param"), p); }
  OdRxObjectPtr param() override { return arbitraryData(OdString("param")); }
  void setResult(OdRxObject* p) override { setArbitraryData(OdString("result"), p); }
  OdRxObjectPtr result() override { return arbitraryData(OdString("result")); }

  // OdDbUserIO: text goes through the stream; the rest is not needed by these tests.
  int getKeyword(const OdString&, const OdString&, int, int) override;
  OdString getString(const OdString& prompt, int options, const OdString& defVal, const OdString& keywords,
                     OdEdInputTracker* tracker) override;
  void putString(const OdString& text) override { m_io->putString(text); }
  int getInt(const OdString&, int, int, const OdString&) override;
  double getReal(const OdString&, int, double, const OdString&) override;
  OdGePoint3d getPoint(const OdString&, int, const OdGePoint3d*, const OdString&, OdEdPointTracker*) override;
  double getAngle(const OdString&, int, double, const OdString&) override;
  double getDist(const OdString&, int, double, const OdString&, OdEdRealTracker*) override;
  OdSharedPtrCmColorBase getColor(const OdString&, int, const OdCmColorBase*, const OdString&) override;
  OdGePoint3d lastPoint() const override { return m_last; }
  void setLastPoint(const OdGePoint3d& p) override { m_last = p; }
  OdEdPointDefTrackerPtr createRubberBand(const OdGePoint3d&, OdGsModel*) const override;
  OdEdPointDefTrackerPtr createRectFrame(const OdGePoint3d&, OdGsModel*) const override;
  OdCmColor getCmColor(const OdString&, int, const OdCmColor*, const OdString&) override;
  OdDbSelectionSetPtr select(const OdString&, int, const OdDbSelectionSet*, const OdString&, OdEdInputTracker*,
                             OdGePoint3dArray*) override;
  void setPickfirst(OdSelectionSet*) override;
  OdSelectionSetPtr pickfirst() override;

protected:
  TestContext() = default;

private:
  OdEdBaseIOPtr m_io;
  OdRxObjectPtr m_db;
  OdGePoint3d m_last;
  std::atomic<long> m_refs{1};
};
using TestContextPtr = OdSmartPtr<TestContext>;

// An IO stream that answers text requests from a callback (the "user").
class CallbackIO : public OdEdBaseIO {
public:
  static OdSmartPtr<CallbackIO> create(std::function<OdString(const OdString& prompt)> answer);
  OdString getString(const OdString& prompt, int, OdEdInputTracker*) override { return m_answer(prompt); }
  void putString(const OdString&) override {}

protected:
  CallbackIO() = default;

private:
  std::function<OdString(const OdString&)> m_answer;
};
