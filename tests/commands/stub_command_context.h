#pragma once
// StubCommandContext: a test double of the command context of a drawing, for tests that script
// a command's answers without a document: the drawing database (kept counted), the IO stream of
// its owner (not kept alive: the owner outlives the context), the parameter and result of the
// running command, and user input over the stream. Each request of the user input
// asks the stream for text (points through its getPoint) and reads the answer: an empty answer
// gives the default when there is one, a keyword of the request's list raises OdEdKeyword, a
// number or point answers itself, anything else raises OdEdOtherInput with the text. Messages go
// to the stream's putString.

#include <atomic>

#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdBaseIO.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ed/OdSelectionSet.h"

class StubCommandContext;
using StubCommandContextPtr = OdSmartPtr<StubCommandContext>;

class StubCommandContext : public OdDbCommandContext, public OdDbUserIO, public OdEdFunctionIO {
public:
  static StubCommandContextPtr createObject(OdEdBaseIO* pIOStream, OdRxObject* pRxDb);

  // One count for the three interfaces.
  void addRef() override { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void release() override {
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long numRefs() const override { return m_refs.load(std::memory_order_relaxed); }

  // --- OdEdCommandContext
  OdEdUserIO* userIO() override { return this; }
  OdEdFunctionIO* funcIO() override { return this; }
  OdRxObject* baseDatabase() override { return m_db.get(); }
  OdEdBaseIO* baseIO() override { return m_io; }
  void reset(OdEdBaseIO* pIOStream, OdRxObject* pRxDb) override;
  OdEdCommandContextPtr cloneObject(OdEdBaseIO* pIOStream = nullptr, OdRxObject* pRxDb = nullptr) override;

  // --- OdEdFunctionIO
  void setParam(OdRxObject* pParamObj) override { m_param = pParamObj; }
  OdRxObjectPtr param() override { return m_param; }
  void setResult(OdRxObject* pResultObj) override { m_result = pResultObj; }
  OdRxObjectPtr result() override { return m_result; }

  // --- OdDbUserIO
  int getKeyword(const OdString& prompt, const OdString& keywords, int defVal = -1, int options = 0) override;
  OdString getString(const OdString& prompt, int options = 0, const OdString& defVal = OdString(),
                     const OdString& keywords = OdString(), OdEdInputTracker* pTracker = nullptr) override;
  void putString(const OdString& text) override;
  int getInt(const OdString& prompt, int options = 0, int defVal = 0, const OdString& keywords = OdString()) override;
  double getReal(const OdString& prompt, int options = 0, double defVal = 0.0,
                 const OdString& keywords = OdString()) override;
  OdGePoint3d getPoint(const OdString& prompt, int options = 0, const OdGePoint3d* pDefVal = nullptr,
                       const OdString& keywords = OdString(), OdEdPointTracker* pTracker = nullptr) override;
  double getAngle(const OdString& prompt, int options = 0, double defVal = 0.0,
                  const OdString& keywords = OdString()) override;
  double getDist(const OdString& prompt, int options = 0, double defVal = 0.0, const OdString& keywords = OdString(),
                 OdEdRealTracker* pTracker = nullptr) override;
  // Colours and object selection are answered by the engine's own input, not by text: these
  // raise OdError eNotImplementedYet.
  OdSharedPtrCmColorBase getColor(const OdString& prompt, int options = 0, const OdCmColorBase* pDefVal = nullptr,
                                  const OdString& keywords = OdString()) override;
  OdCmColor getCmColor(const OdString& prompt, int options = 0, const OdCmColor* pDefVal = nullptr,
                       const OdString& keywords = OdString()) override;
  OdDbSelectionSetPtr select(const OdString& prompt = OdString(), int options = 0,
                             const OdDbSelectionSet* pDefVal = nullptr, const OdString& keywords = OdString(),
                             OdEdInputTracker* pTracker = nullptr, OdGePoint3dArray* pPoints = nullptr) override;
  void setPickfirst(OdSelectionSet* pSSet) override;
  OdSelectionSetPtr pickfirst() override;
  OdGePoint3d lastPoint() const override { return m_lastPoint; }
  void setLastPoint(const OdGePoint3d& point) override { m_lastPoint = point; }
  // Plain point input draws no rubber band here: both answer null.
  OdEdPointDefTrackerPtr createRubberBand(const OdGePoint3d& base, OdGsModel* pModel = nullptr) const override;
  OdEdPointDefTrackerPtr createRectFrame(const OdGePoint3d& base, OdGsModel* pModel = nullptr) const override;

protected:
  StubCommandContext() = default;

private:
  OdEdBaseIO& stream() const;
  // The answer to a numeric request: the number, the default for an empty answer, or the
  // keyword and other-input exceptions.
  double readNumber(const OdString& prompt, int options, double defVal, const OdString& keywords);

  OdEdBaseIO* m_io = nullptr;
  OdRxObjectPtr m_db;
  OdRxObjectPtr m_param;
  OdRxObjectPtr m_result;
  OdSelectionSetPtr m_pickfirst;
  OdGePoint3d m_lastPoint;
  std::atomic<long> m_refs{1};
};
