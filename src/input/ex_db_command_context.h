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

#include "od/db/OdDbObjectId.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdBaseIO.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ed/OdSelectionSet.h"
#include "od/ge/OdGePoint3d.h"

class OdDbDatabase;
class OdDbSelectionFilter;
class OdGsView;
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
  // Value input: unreadable text is refused with a message and asked again (or thrown back as
  // other input where the options say so); Enter gives the default.
  int getInt(const OdString& prompt, int options = 0, int defVal = 0, const OdString& keywords = OdString()) override;
  double getReal(const OdString& prompt, int options = 0, double defVal = 0.0,
                 const OdString& keywords = OdString()) override;
  double getAngle(const OdString& prompt, int options = 0, double defVal = 0.0,
                  const OdString& keywords = OdString()) override;
  // A typed number, or the distance between two points (the first may be the last point); a
  // caller's tracker follows the cursor's distance live.
  double getDist(const OdString& prompt, int options = 0, double defVal = 0.0, const OdString& keywords = OdString(),
                 OdEdRealTracker* pTracker = nullptr) override;
  OdSharedPtrCmColorBase getColor(const OdString& prompt, int options = 0, const OdCmColorBase* pDefVal = nullptr,
                                  const OdString& keywords = OdString()) override;
  OdCmColor getCmColor(const OdString& prompt, int options = 0, const OdCmColor* pDefVal = nullptr,
                       const OdString& keywords = OdString()) override;
  // The host's file dialog where file dialogs are on and it answers, else the typed path.
  OdString getFilePath(const OdString& prompt, int options = 0, const OdString& dialogCaption = OdString(),
                       const OdString& defExt = OdString(), const OdString& fileName = OdString(),
                       const OdString& filter = OdString(), const OdString& keywords = OdString(),
                       OdEdInputTracker* pTracker = nullptr) override;
  // Object selection: picks, windows, fences and polygons of the current level in the active
  // view, with the selection keywords, until the options or Enter end it.
  OdDbSelectionSetPtr select(const OdString& prompt = OdString(), int options = 0,
                             const OdDbSelectionSet* pDefVal = nullptr, const OdString& keywords = OdString(),
                             OdEdInputTracker* pTracker = nullptr, OdGePoint3dArray* pPoints = nullptr) override;
  void setPickfirst(OdSelectionSet* pSSet) override;
  OdSelectionSetPtr pickfirst() override;
  OdGePoint3d lastPoint() const override { return lastPoint_; }
  void setLastPoint(const OdGePoint3d& point) override { lastPoint_ = point; }
  // A rubber band from the base; a rectangle frame with a corner at it (the blended frame while
  // kEnhRectFrameKey is set).
  OdEdPointDefTrackerPtr createRubberBand(const OdGePoint3d& base, OdGsModel* pModel = nullptr) const override;
  OdEdPointDefTrackerPtr createRectFrame(const OdGePoint3d& base, OdGsModel* pModel = nullptr) const override;

  // Merges a picked set into the result (or takes it out of it, with kRemove), passing over what
  // is already in (or not in), not an entity, on a locked layer or in another space, unless the
  // options accept it; the counts go to io when given.
  void merge(OdDbSelectionSet* result, int options, const OdDbSelectionSet* picked, OdEdInputTracker* tracker,
             OdEdUserIO* io);
  // Asks the opposite corner and selects the box between the corners (a window dragged to the
  // right, a crossing to the left).
  OdDbSelectionSetPtr selectBoxFrom(const OdGePoint3d& first, bool subents);
  // Shows one entry (its subentities where it has some) or the whole set selected or not.
  static void highlightEntry(const OdDbSelectionSet& set, const OdDbObjectId& id, bool on);
  static void highlightSet(const OdDbSelectionSet* set, bool on);
  // The number of selected entities from which nothing is highlighted: the host services' grip
  // object limit, read once; 100 without services.
  static int highlightLimit(OdDbDatabase* db);
  // Whether appending q to the polygon's points keeps it free of self-crossings.
  static bool polygonStaysSimple(const OdGePoint3dArray& points, const OdGePoint3d& q);

protected:
  ExDbCommandContext() = default;

private:
  OdEdBaseIO& stream() const;
  // A number typed where a point was asked for.
  struct RealInput {
    double value;
  };
  OdDbUnitsFormatterPtr valueFormatter();
  double readNumber(const OdString& prompt, int options, double defVal, const OdString& keywords, bool angle);
  // A point, or RealInput for a typed number; unreadable text is refused with a message.
  OdGePoint3d getPointOrNumber(const OdString& prompt, int options, const OdString& keywords,
                               OdEdPointTracker* tracker, int callerOptions);
  OdGsView* selectionView();
  OdDbSelectionSetPtr visualSelect(const OdGePoint3dArray& points, int mode, bool subents,
                                   const OdDbSelectionFilter* filter);
  // The visible entities on usable layers of the current space (the last one only, or all).
  OdDbSelectionSetPtr spaceEntities(bool lastOnly);
  // The fence or polygon vertices, with Undo and the polygon's simplicity test.
  void readVertices(OdGePoint3dArray& points, bool polygon, bool& subents);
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
