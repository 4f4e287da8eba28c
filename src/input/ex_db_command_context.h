#pragma once
// ExDbCommandContext: the one object through which the engine's commands talk to the user of a
// document. It asks its IO stream (the document, which shows prompts through the host and waits
// for the views' clicks and the host's typed text) for points and texts, matches typed text
// against the caller's keywords, reads typed coordinates through the drawing's units formatter,
// keeps the last accepted point, and carries per-command objects under string keys (the command
// parameter and result, the pickfirst and previous selections, the working selection).
//
// Default prompts and messages of its own: the host's text of "strVhCadGetPoint", "Enter one of
// keywords [", "**Outside limits", "Enter non-empty value", "Invalid option keyword.".

#include <atomic>

#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdBaseIO.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ed/OdSelectionSet.h"
#include "od/ge/OdGePoint3d.h"

class OdDbDatabase;
class ExDbCommandContext;
using ExDbCommandContextPtr = OdSmartPtr<ExDbCommandContext>;

// Keys of the arbitrary-data store.
inline constexpr char16_t kFuncParamKey[] = u"ExDbCommandContext_FuncParamObj";
inline constexpr char16_t kFuncResultKey[] = u"ExDbCommandContext_FuncResultObj";
inline constexpr char16_t kPickfirstKey[] = u"ExDbCommandContext_pickfirst";
inline constexpr char16_t kPreviousSelectionKey[] = u"ExDbCommandContext_PreviousSSet";
inline constexpr char16_t kEnhRectFrameKey[] = u"ExDbCommandContext_EnhRectFrame";

class ExDbCommandContext : public OdDbCommandContext, public OdDbUserIO, public OdEdFunctionIO {
public:
  // Option bits of the input requests (one word, handed on to the document's input).
  static constexpr int kNoLimitsCheck = 0x1;
  static constexpr int kNonEmptyText = 0x2;
  static constexpr int kRubberBand = 0x4;
  static constexpr int kRectFrame = 0x8;
  static constexpr int kEmptyInputThrows = static_cast<int>(0x80000000u);

  // No stream, no database, no owner, the last point at the origin, no data.
  static ExDbCommandContextPtr createObject();

  // One counter for the three interfaces.
  void addRef() override { refs_.fetch_add(1, std::memory_order_relaxed); }
  void release() override {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  long numRefs() const override { return refs_.load(std::memory_order_relaxed); }

  // --- command context
  OdEdUserIO* userIO() override { return this; }
  OdEdFunctionIO* funcIO() override { return this; }
  OdRxObject* baseDatabase() override;
  OdEdBaseIO* baseIO() override { return io_.get(); }
  void reset(OdEdBaseIO* pIOStream, OdRxObject* pRxDb) override;
  // A context over the stream and database given (this one's where null) that names this one
  // as its owner.
  OdEdCommandContextPtr cloneObject(OdEdBaseIO* pIOStream = nullptr, OdRxObject* pRxDb = nullptr) override;
  ExDbCommandContext* owner() const { return owner_; }
  // The database's units formatter through its protocol extension; eNoDatabase without either.
  OdDbUnitsFormatterPtr unitsFormatter() override;
  OdDbUnitsFormatterPtr databaseFormatter();
  // "(handent "hex" ...)": the handles as a chain of entity-name results stored as the result;
  // true when a result was produced.
  bool evaluateExpression(const OdString& text);
  OdSelectionSetPtr previousSelection();
  void setPreviousSelection(OdSelectionSet* selection);
  bool isPickAdd() const { return true; }
  // The stream's query; eNotRegistered without a stream.
  bool ioQuery(int query, void* pArg1, void* pArg2);

  // --- function parameter and result
  void setParam(OdRxObject* pParamObj) override;
  OdRxObjectPtr param() override;
  void setResult(OdRxObject* pResultObj) override;
  OdRxObjectPtr result() override;

  // --- user input
  int getKeyword(const OdString& prompt, const OdString& keywords, int defVal = -1, int options = 0) override;
  OdString getString(const OdString& prompt, int options = 0, const OdString& defVal = OdString(),
                     const OdString& keywords = OdString(), OdEdInputTracker* pTracker = nullptr) override;
  void putString(const OdString& text) override;
  void putError(const OdString& text) override { putString(text); }
  OdGePoint3d getPoint(const OdString& prompt, int options = 0, const OdGePoint3d* pDefVal = nullptr,
                       const OdString& keywords = OdString(), OdEdPointTracker* pTracker = nullptr) override;
  // The value inputs read one typed number (lengths and angles through the units formatter);
  // text that is none is passed on as other input.
  int getInt(const OdString& prompt, int options = 0, int defVal = 0, const OdString& keywords = OdString()) override;
  double getReal(const OdString& prompt, int options = 0, double defVal = 0.0,
                 const OdString& keywords = OdString()) override;
  double getAngle(const OdString& prompt, int options = 0, double defVal = 0.0,
                  const OdString& keywords = OdString()) override;
  double getDist(const OdString& prompt, int options = 0, double defVal = 0.0, const OdString& keywords = OdString(),
                 OdEdRealTracker* pTracker = nullptr) override;
  // Colour input and object selection are not there yet: eNotImplementedYet.
  OdSharedPtrCmColorBase getColor(const OdString& prompt, int options = 0, const OdCmColorBase* pDefVal = nullptr,
                                  const OdString& keywords = OdString()) override;
  OdCmColor getCmColor(const OdString& prompt, int options = 0, const OdCmColor* pDefVal = nullptr,
                       const OdString& keywords = OdString()) override;
  OdDbSelectionSetPtr select(const OdString& prompt = OdString(), int options = 0,
                             const OdDbSelectionSet* pDefVal = nullptr, const OdString& keywords = OdString(),
                             OdEdInputTracker* pTracker = nullptr, OdGePoint3dArray* pPoints = nullptr) override;
  void setPickfirst(OdSelectionSet* pSSet) override;
  OdSelectionSetPtr pickfirst() override;
  OdGePoint3d lastPoint() const override { return lastPoint_; }
  void setLastPoint(const OdGePoint3d& point) override { lastPoint_ = point; }
  // Rubber bands and rectangle frames come with the selection trackers: none yet.
  OdEdPointDefTrackerPtr createRubberBand(const OdGePoint3d& base, OdGsModel* pModel = nullptr) const override;
  OdEdPointDefTrackerPtr createRectFrame(const OdGePoint3d& base, OdGsModel* pModel = nullptr) const override;

protected:
  ExDbCommandContext() = default;

private:
  OdEdBaseIO& stream() const;
  // The typed value of a numeric request, or the keyword and other-input exceptions.
  double readValue(const OdString& prompt, int options, double defVal, const OdString& keywords, int kind);
  // The point typed as comma-separated coordinates; false when the text is none.
  bool readCoordinates(const OdString& text, OdGePoint3d& point);
  bool insideLimits(const OdGePoint3d& point);

  OdEdBaseIOPtr io_;
  // Counted, so that a context a command still holds never sees a database the document
  // already replaced.
  OdRxObjectPtr database_;
  OdGePoint3d lastPoint_;
  ExDbCommandContext* owner_ = nullptr;
  std::atomic<long> refs_{1};
};
