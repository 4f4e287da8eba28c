/*
 * Tracks the database's resident objects through handle-keyed stubs and runs each open from start
 * to end. open() sets the open bits and counts a reference; the first write-enable saves an undo
 * snapshot and notifies; onLastUser() reports the change and clears the bits once only the
 * database's own reference is left. Both change those bits under the object's own guard, which is
 * let go before reactors are called, because fire() takes it too. fire() queues an event that
 * repeats on the same object while it is running, and deliver() performs one round of it.
 */
#include "od/db/OdDbDatabaseImpl.h"

#include <algorithm>
#include <string>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbObjectReactor.h"
#include "od/db/OdDbOpenTrace.h"
#include "win/WinDebugOutput.h"

OdDbDatabaseImpl::OdDbDatabaseImpl(OdDbDatabase* pDb) : m_pDb(pDb) {}

OdDbDatabaseImpl::~OdDbDatabaseImpl() {
  for (OdDbStub& stub : m_stubs) {
    // The stub is emptied first, so a goodbye callback that tries to open this id gets
    // eNullObjectPointer from open().
    OdDbObject* obj = stub.object.exchange(nullptr, std::memory_order_acq_rel);
    if (!obj) continue;
    // Transient reactors hear goodbye; persistent ones are objects of this dying database.
    const std::vector<OdDbObjectReactor*> reactors = obj->m_reactors;
    for (OdDbObjectReactor* r : reactors) {
      try {
        r->goodbye(obj);
      } catch (...) {
        odDbReportReactorFailure("goodbye");
      }
    }
    // Without a stub, of() returns null for the object, so a surviving pointer no longer leads
    // back to this database.
    obj->m_stub = nullptr;
    // A pointer still held elsewhere keeps a usable, non-resident object.
    obj->m_open.store(OdDbObject::kOpenWrite | OdDbObject::kOpenRead, std::memory_order_release);
    // Gives back the reference attach() took. It comes last because the object may be gone
    // afterwards.
    obj->release();
  }
  m_transactions.clear();
  m_current.clear();
}

OdDbDatabaseImpl* OdDbDatabaseImpl::of(const OdDbObject* pObj) {
  return pObj && pObj->m_stub ? of(pObj->m_stub->database) : nullptr;
}

// Works by exchanging the whole implementation: what has to survive is copied or moved into loaded
// first, then the pointers are swapped. The previous implementation ends up in the parameter and
// its destructor runs when that goes away. Open transactions and the current undo record are not
// carried over.
void OdDbDatabaseImpl::replace(OdDbDatabase* pDb, std::unique_ptr<OdDbDatabaseImpl> loaded) {
  OdDbDatabaseImpl& old = *pDb->m_pImpl;
  loaded->m_pServices = old.m_pServices;
  loaded->m_undoController = old.m_undoController;
  loaded->m_reactors = std::move(old.m_reactors);
  old.m_reactors.clear();
  loaded->m_mtMode.store(old.m_mtMode.load());
  loaded->m_undoDisabled = old.m_undoDisabled;
  std::swap(pDb->m_pImpl, loaded);
}

// The bits are zeroed before attach() makes the object visible, so its first write open counts as
// one. With kNew cleared as well, that open also takes an undo snapshot.
void OdDbDatabaseImpl::attachLoaded(OdDbStub* pStub, OdDbObject* pObj, const OdDbObjectId& ownerId) {
  pObj->m_ownerId = ownerId;
  pObj->m_open.store(0, std::memory_order_release);
  pObj->m_state.store(0, std::memory_order_release);
  attach(pStub, pObj);
}

OdDbStub* OdDbDatabaseImpl::newStub(OdDbHandle handle) {
  std::unique_lock<std::shared_mutex> lock(m_handleLock);
  if (handle.isNull()) {
    while (m_byHandle.count(m_handseed)) ++m_handseed;
    handle = OdDbHandle(m_handseed++);
  } else if (m_byHandle.count(handle.value())) {
    return nullptr;
  }
  // Keeps the seed above every handle given out here. With the seed at 1, an explicit handle 32
  // moves it to 33, and the next null request gets 33. A generated handle is already below the
  // seed.
  if (handle.value() >= m_handseed) m_handseed = handle.value() + 1;
  // A deque leaves its elements in place when it grows at the end, so the raw stub pointers in the
  // map and in the objects stay valid.
  OdDbStub& stub = m_stubs.emplace_back();
  stub.handle = handle;
  stub.database = m_pDb;
  m_byHandle.emplace(handle.value(), &stub);
  return &stub;
}

OdDbStub* OdDbDatabaseImpl::findStub(OdUInt64 handle) const {
  std::shared_lock<std::shared_mutex> lock(m_handleLock);
  auto it = m_byHandle.find(handle);
  return it == m_byHandle.end() ? nullptr : it->second;
}

void OdDbDatabaseImpl::attach(OdDbStub* pStub, OdDbObject* pObj) {
  // This is the reference onLastUser() expects to be the last one: a count of 1 means no user
  // holds the object.
  pObj->addRef();
  pObj->m_stub = pStub;
  // Stored last with release, matching the acquire load in open(): a thread that sees the object
  // also sees its stub and the counted reference.
  pStub->object.store(pObj, std::memory_order_release);
}

OdResult OdDbDatabaseImpl::open(OdDbObjectPtr& result, OdDbStub* pStub, OdDb::OpenMode mode, bool openErased) {
  // Emptied before any check, so every failure leaves the caller with a null pointer instead of an
  // earlier object.
  result.release();
  if (!pStub) return eNullObjectId;
  if (pStub->database != m_pDb) return eWrongDatabase;
  OdDbObject* obj = pStub->object.load(std::memory_order_acquire);
  if (!obj) return eNullObjectPointer;
  const OdUInt32 flags = pStub->flags.load(std::memory_order_acquire);
  // An object whose creation was undone is out of the drawing, whatever the caller allows.
  if (flags & OdDbStub::kUnappended) return eWasErased;
  if ((flags & OdDbStub::kErased) && !openErased) return eWasErased;
  bool firstWrite = false;
  {
    std::lock_guard<OdDbDatabaseImpl::OpenLock> lock(lockFor(obj));
    const OdUInt8 bits = obj->m_open.load(std::memory_order_acquire);
    OdUInt8 next = bits;
    switch (mode) {
      case OdDb::kForRead: next = bits | OdDbObject::kOpenRead; break;
      case OdDb::kForWrite:
        // True only when the write bit goes from clear to set. A second write open while the first
        // is held finds the bit and does not snapshot or notify again.
        firstWrite = (bits & OdDbObject::kOpenWrite) == 0;
        next = bits | OdDbObject::kOpenRead | OdDbObject::kOpenWrite;
        break;
      case OdDb::kForNotify: next = bits | OdDbObject::kOpenNotify; break;
      default: return eInvalidInput;
    }
    if (next != bits) obj->m_open.store(next, std::memory_order_release);
    // Counted under the guard: otherwise onLastUser() could still see a count of 1 and clear the
    // bits just set.
    obj->addRef();
  }
  result.attach(obj);
  OdDbOpenTrace::note(pStub);
  // Runs after the guard is released, since it calls reactors and fire() locks the same guard.
  if (firstWrite) onWriteEnabled(obj);
  return eOk;
}

void OdDbDatabaseImpl::onWriteEnabled(OdDbObject* pObj) {
  // The snapshot comes before any reactor is called, so it holds the state from before their
  // writes too. kNew stays set until the first open ends, so that open takes no state snapshot and
  // later write opens do.
  if (!(pObj->m_state.load(std::memory_order_acquire) & OdDbObject::kNew)) recordState(pObj);
  fire(OdDbEvent::kOpenedForModify, pObj);
  fireDatabase("objectOpenedForModify", [&](OdDbDatabaseReactor* r) { r->objectOpenedForModify(m_pDb, pObj); });
}

void OdDbDatabaseImpl::reportChange(OdDbObject* pObj) {
  // Tests and clears the flag in one atomic step, before anyone is told. A change marked while
  // subClose() or a reactor runs sets it again and is picked up by the loop in onLastUser().
  if (!(pObj->m_state.fetch_and(~OdDbObject::kChanged, std::memory_order_acq_rel) & OdDbObject::kChanged)) return;
  if (pObj->isWriteEnabled()) {
    try {
      pObj->subClose();
    } catch (...) {
      odDbReportReactorFailure("subClose");
    }
  }
  fire(OdDbEvent::kModified, pObj);
  fireDatabase("objectModified", [&](OdDbDatabaseReactor* r) { r->objectModified(m_pDb, pObj); });
}

void OdDbDatabaseImpl::onLastUser(OdDbObject* pObj) {
  {
    std::lock_guard<OdDbDatabaseImpl::OpenLock> lock(lockFor(pObj));
    if (pObj->m_nRefs.load(std::memory_order_acquire) != 1) return;
    const OdUInt8 bits = pObj->m_open.load(std::memory_order_acquire);
    if (bits == 0) return;
    const OdUInt32 state = pObj->m_state.load(std::memory_order_acquire);
    // A reactor told during the close may open and release this same object, which leads back
    // here. The outer call finishes the close.
    if (state & OdDbObject::kClosing) return;
    if (!(bits & (OdDbObject::kOpenWrite | OdDbObject::kOpenNotify))) {
      // A read open ends quietly: nothing changed, and worker threads may be closing at once.
      pObj->m_open.store(0, std::memory_order_release);
      return;
    }
    pObj->m_state.fetch_or(OdDbObject::kClosing, std::memory_order_acq_rel);
  }
  // This runs inside a smart pointer's destructor: nothing may escape.
  try {
    // A reactor that writes to the object while its change is being reported (directly or
    // through other objects) changes it again: that change is reported once the first one is
    // through, rather than lost when the open ends.
    reportChange(pObj);
    // After the first report up to 64 more follow. In round 65 the cycle is logged, and the
    // leftover kChanged is cleared below.
    for (int round = 1; pObj->m_state.load(std::memory_order_acquire) & OdDbObject::kChanged; ++round) {
      if (round > kMaxNotificationRounds) {
        reportNotificationCycle("modified");
        break;
      }
      reportChange(pObj);
    }
    if (!pObj->m_reactors.empty()) fire(OdDbEvent::kObjectClosed, pObj);
  } catch (...) {
    odDbReportReactorFailure("close");
  }
  // The count check and the clearing of the bits share one hold of the guard, so no open() can
  // slip in between and lose its bits.
  std::lock_guard<OdDbDatabaseImpl::OpenLock> lock(lockFor(pObj));
  pObj->m_state.fetch_and(~(OdDbObject::kClosing | OdDbObject::kNew | OdDbObject::kChanged), std::memory_order_acq_rel);
  // A reactor that opened the object again and still holds it keeps its open.
  if (pObj->m_nRefs.load(std::memory_order_acquire) == 1) pObj->m_open.store(0, std::memory_order_release);
}

void OdDbDatabaseImpl::reportNotificationCycle(const char* event) {
  const std::string line = std::string("Reactor notifications (") + event + ") still feed each other after " +
                           std::to_string(kMaxNotificationRounds) + " rounds; the rest is dropped\n";
  OutputDebugStringW(OdString(line.c_str()).c_str());
}

namespace {

const char* eventName(OdDbEvent e) {
  // Indexed by the event's value, so the order must match OdDbEvent: kModified is 5 and picks
  // "modified".
  static const char* const kNames[] = {"cancelled", "copied", "erased", "goodbye", "openedForModify",
                                       "modified", "modifiedGraphics", "subObjModified", "modifyUndone",
                                       "modifiedXData", "unappended", "reappended", "objectClosed"};
  return kNames[static_cast<int>(e)];
}

// A template because transient reactors and persistent ones, which are database objects, are
// called through different types. Only copied and subObjModified use other, and only erased uses
// flag.
template <class R>
void dispatch(R* r, OdDbEvent e, const OdDbObject* obj, const OdDbObject* other, bool flag) {
  switch (e) {
    case OdDbEvent::kCancelled: r->cancelled(obj); break;
    case OdDbEvent::kCopied: r->copied(obj, other); break;
    case OdDbEvent::kErased: r->erased(obj, flag); break;
    case OdDbEvent::kGoodbye: r->goodbye(obj); break;
    case OdDbEvent::kOpenedForModify: r->openedForModify(obj); break;
    case OdDbEvent::kModified: r->modified(obj); break;
    case OdDbEvent::kModifiedGraphics: r->modifiedGraphics(obj); break;
    case OdDbEvent::kSubObjModified: r->subObjModified(obj, other); break;
    case OdDbEvent::kModifyUndone: r->modifyUndone(obj); break;
    case OdDbEvent::kModifiedXData: r->modifiedXData(obj); break;
    case OdDbEvent::kUnappended: r->unappended(obj); break;
    case OdDbEvent::kReappended: r->reappended(obj); break;
    case OdDbEvent::kObjectClosed: r->objectClosed(obj->objectId()); break;
  }
}

}  // namespace

void OdDbDatabaseImpl::fire(OdDbEvent event, const OdDbObject* pObj, const OdDbObject* pOther, bool flag) {
  const OdUInt32 code = static_cast<OdUInt32>(event);
  // One bit per event, so kModified (5) uses 32. Different events of one object may nest; only a
  // repeat of the same one waits.
  const OdUInt32 bit = 1u << code;
  OpenLock& lock = lockFor(pObj);
  {
    // The same event of the same object is not started again while it runs: it waits and
    // follows once the running one returns, so no change goes unheard.
    std::lock_guard<OpenLock> guard(lock);
    // When the bit was already set, the running call delivers this event later, so the caller gets
    // control back before its reactors have heard it.
    if (pObj->m_firing.fetch_or(bit, std::memory_order_acq_rel) & bit) {
      pObj->m_pendingFire.push_back({code, pOther, flag});
      return;
    }
  }
  // Whatever escapes, the event is free again and nothing of it stays queued.
  struct ClearBit {
    const OdDbObject* obj;
    OpenLock& lock;
    OdUInt32 code;
    bool done = false;
    ~ClearBit() {
      if (done) return;
      std::lock_guard<OpenLock> guard(lock);
      auto& q = obj->m_pendingFire;
      q.erase(std::remove_if(q.begin(), q.end(), [this](const auto& p) { return p.event == code; }), q.end());
      obj->m_firing.fetch_and(~(1u << code), std::memory_order_acq_rel);
    }
  } clear{pObj, lock, code};
  deliver(event, pObj, pOther, flag);
  for (int round = 1;; ++round) {
    OdDbObject::PendingFire next{};
    {
      std::lock_guard<OpenLock> guard(lock);
      auto& q = pObj->m_pendingFire;
      const auto it = std::find_if(q.begin(), q.end(), [code](const auto& p) { return p.event == code; });
      // Finding the queue empty and freeing the bit happen under one hold of the guard. Otherwise
      // an event queued in between would have nobody left to deliver it.
      if (it == q.end()) {
        pObj->m_firing.fetch_and(~bit, std::memory_order_acq_rel);
        // Keeps the destructor from clearing the bit a second time, when another thread's fire()
        // may already have set it again.
        clear.done = true;
        return;
      }
      if (round > kMaxNotificationRounds) break;  // the guard drops the rest
      next = *it;
      q.erase(it);
    }
    deliver(event, pObj, next.other, next.flag);
  }
  reportNotificationCycle(eventName(event));
}

void OdDbDatabaseImpl::deliver(OdDbEvent event, const OdDbObject* pObj, const OdDbObject* pOther, bool flag) {
  if (!pObj->m_reactors.empty()) {
    // Smart pointers keep each reactor alive through the round, even when an earlier one removes
    // it from the object.
    std::vector<OdDbObjectReactorPtr> reactors;
    reactors.reserve(pObj->m_reactors.size());
    for (OdDbObjectReactor* r : pObj->m_reactors) reactors.emplace_back(r);
    for (const OdDbObjectReactorPtr& r : reactors) {
      // A reactor removed by an earlier one is not told any more.
      if (std::find(pObj->m_reactors.begin(), pObj->m_reactors.end(), r.get()) == pObj->m_reactors.end()) continue;
      try {
        dispatch(r.get(), event, pObj, pOther, flag);
      } catch (...) {
        odDbReportReactorFailure(eventName(event));
      }
    }
  }
  if (!pObj->m_persistentReactors.isEmpty()) {
    // Iterates over a copy, because a reactor may change the object's list while it is told.
    const OdDbObjectIdArray ids = pObj->m_persistentReactors;
    for (const OdDbObjectId& id : ids) {
      OdDbObjectPtr reactor;
      // Erased, unappended or missing reactors fail to open and are skipped. A notify open takes
      // no undo snapshot, and it ends with each pass of the loop.
      if (open(reactor, id.stub(), OdDb::kForNotify, false) != eOk) continue;
      try {
        dispatch(reactor.get(), event, pObj, pOther, flag);
      } catch (...) {
        odDbReportReactorFailure(eventName(event));
      }
    }
  }
}
