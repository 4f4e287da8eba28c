#pragma once
// The inside of OdDbDatabase: stubs and handles, roots, header variables, reactors, the undo
// and transaction records and the threading mode. Only the database folder includes this header.

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbReactorFailure.h"
#include "od/db/OdDbStub.h"
#include "od/db/OdDbUndoController.h"

class OdDbDatabaseReactor;
class OdDbDwgFiler;
class OdDbObjectReactor;

// The header variables the engine reads and writes, with their defaults.
struct OdDbHeaderVars {
  bool lwDisplay = false;
  OdDbObjectId textStyle;
  OdDbObjectId dimStyle;
  OdDbObjectId clayer;
  OdDb::UnitsValue insUnits = OdDb::kUnitsUndefined;
  bool tileMode = true;
  bool limCheck = false;
  OdGePoint2d limMin{0.0, 0.0};
  OdGePoint2d limMax{12.0, 9.0};
  double angBase = 0.0;
  OdGePoint3d ucsOrg{0.0, 0.0, 0.0};
  OdGeVector3d ucsXDir{1.0, 0.0, 0.0};
  OdGeVector3d ucsYDir{0.0, 1.0, 0.0};
  OdDb::MeasurementValue measurement = OdDb::kEnglish;

  void dwgOut(OdDbDwgFiler* pFiler) const;
  void dwgIn(OdDbDwgFiler* pFiler);
};

// The events an object reports, in the order of the reactor slots.
enum class OdDbEvent : OdUInt32 {
  kCancelled = 0, kCopied, kErased, kGoodbye, kOpenedForModify, kModified, kModifiedGraphics,
  kSubObjModified, kModifyUndone, kModifiedXData, kUnappended, kReappended, kObjectClosed
};

// The root objects every database keeps, in the order the drawing file lists them.
struct OdDbRoots {
  OdDbObjectId blockTable, layerTable, textStyleTable, linetypeTable, dimStyleTable, viewportTable,
      regAppTable, namedObjects, modelSpace, paperSpace, layerZero, ltByLayer, ltByBlock,
      ltContinuous, textStyleStandard, dimStyleStandard, activeViewport;
  template <class F>
  void forEach(F&& f) {
    for (OdDbObjectId* p : {&blockTable, &layerTable, &textStyleTable, &linetypeTable, &dimStyleTable,
                            &viewportTable, &regAppTable, &namedObjects, &modelSpace, &paperSpace,
                            &layerZero, &ltByLayer, &ltByBlock, &ltContinuous, &textStyleStandard,
                            &dimStyleStandard, &activeViewport})
      f(*p);
  }
};

class OdDbDatabaseImpl {
public:
  explicit OdDbDatabaseImpl(OdDbDatabase* pDb);
  ~OdDbDatabaseImpl();
  OdDbDatabaseImpl(const OdDbDatabaseImpl&) = delete;
  OdDbDatabaseImpl& operator=(const OdDbDatabaseImpl&) = delete;

  static OdDbDatabaseImpl* of(const OdDbDatabase* pDb) { return pDb ? pDb->m_pImpl.get() : nullptr; }
  static OdDbDatabaseImpl* of(const OdDbObject* pObj);
  // Puts a loaded set of objects in place of the database's empty one, keeping the services,
  // undo controller, reactors and threading mode.
  static void replace(OdDbDatabase* pDb, std::unique_ptr<OdDbDatabaseImpl> loaded);
  // Makes a loaded object resident, closed.
  void attachLoaded(OdDbStub* pStub, OdDbObject* pObj, const OdDbObjectId& ownerId);

  // --- stubs
  // A stub for the handle (the next free one for the null handle); null when the handle is taken.
  OdDbStub* newStub(OdDbHandle handle);
  OdDbStub* findStub(OdUInt64 handle) const;
  // The open state of an object changes under the object's own guard.
  using OpenLock = OdDbOpenGuard;
  static OpenLock& lockFor(const OdDbObject* pObj) { return pObj->m_openGuard; }
  // Makes the object resident in a stub made for it and takes the database's reference.
  void attach(OdDbStub* pStub, OdDbObject* pObj);

  // --- open and close
  OdResult open(OdDbObjectPtr& result, OdDbStub* pStub, OdDb::OpenMode mode, bool openErased);
  // The first write-enable of an open: snapshot, then openedForModify.
  void onWriteEnabled(OdDbObject* pObj);
  // The last user pointer went: ends the open.
  void onLastUser(OdDbObject* pObj);
  // Reports a change made so far in the open (close and downgradeOpen).
  void reportChange(OdDbObject* pObj);

  // --- notifications; a reactor that throws is reported to the debugger output
  void fire(OdDbEvent event, const OdDbObject* pObj, const OdDbObject* pOther = nullptr, bool flag = true);
  // How many times a notification may follow itself (a reactor changing the object whose change
  // it hears, directly or through others) before the cycle is cut with a debugger line.
  static constexpr int kMaxNotificationRounds = 64;
  static void reportNotificationCycle(const char* event);
  // One round of a notification: the transient reactors, then the persistent ones.
  void deliver(OdDbEvent event, const OdDbObject* pObj, const OdDbObject* pOther, bool flag);
  template <class F>
  void fireDatabase(const char* what, F&& f);

  // --- undo and transactions
  bool recordingUndo() const { return !m_undoDisabled && m_undoController; }
  void recordState(OdDbObject* pObj);
  void recordAppend(OdDbObject* pObj);
  void recordHeader();
  OdDbUndoEntry snapshot(OdDbObject* pObj, OdDbUndoEntry::Kind kind) const;
  OdDbUndoEntry headerSnapshot() const;
  // Restores one entry; what it replaces goes to pOpposite (when given).
  void restore(const OdDbUndoEntry& entry, OdDbUndoRecord* pOpposite, std::unordered_set<OdDbStub*>* pSeen,
               bool* pHeaderSeen);
  void applyRecord(const OdDbUndoRecord& record, OdDbUndoRecord* pOpposite);
  void flushCurrentRecord();
  // True when an object of the database is open for write: undo or redo would rewrite it under
  // whoever holds it, and that holder's later writes would go into no record.
  bool anyOpenForWrite() const;
  void setHeader(const char* name, const std::function<bool(OdDbHeaderVars&)>& change);

  OdDbDatabase* m_pDb;
  OdDbHostAppServices* m_pServices = nullptr;
  std::deque<OdDbStub> m_stubs;
  std::unordered_map<OdUInt64, OdDbStub*> m_byHandle;
  mutable std::shared_mutex m_handleLock;
  OdUInt64 m_handseed = 1;
  OdDbRoots m_roots;
  OdDbHeaderVars m_header;
  std::vector<OdDbDatabaseReactor*> m_reactors;
  OdString m_fileName;

  OdDbUndoControllerPtr m_undoController;
  // The undo and transaction records and the database reactors' notifications are shared by
  // every thread that writes objects: in the multi-threaded modes pool tasks open their own
  // objects for write at once, and each of them records and notifies under these.
  std::mutex m_recordLock;
  std::recursive_mutex m_notifyLock;
  OdDbUndoRecord m_current;
  std::unordered_set<OdDbStub*> m_currentStubs;
  bool m_currentHeader = false;
  bool m_undoDisabled = false;
  bool m_inUndo = false;
  // While undo or redo runs: the record that collects what they replace.
  OdDbUndoRecord* m_pCapture = nullptr;
  std::unordered_set<OdDbStub*>* m_pCaptureSeen = nullptr;
  bool* m_pCaptureHeader = nullptr;

  struct Frame {
    std::vector<OdDbUndoEntry> entries;
    std::unordered_set<OdDbStub*> stubs;
    bool header = false;
  };
  std::vector<Frame> m_transactions;

  std::atomic<int> m_mtMode{0};
};

template <class F>
void OdDbDatabaseImpl::fireDatabase(const char* what, F&& f) {
  // One notification at a time: reactors are written for the host's thread.
  std::lock_guard<std::recursive_mutex> serial(m_notifyLock);
  // A copy: a reactor may remove itself (or another) while it is told.
  const std::vector<OdDbDatabaseReactor*> reactors = m_reactors;
  for (OdDbDatabaseReactor* r : reactors) {
    if (std::find(m_reactors.begin(), m_reactors.end(), r) == m_reactors.end()) continue;
    try {
      f(r);
    } catch (...) {
      odDbReportReactorFailure(what);
    }
  }
}
