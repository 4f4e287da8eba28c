// Undo, redo and transactions of OdDbDatabase: snapshots taken at the first write open of an
// object in a record, restored in reverse order with isUndoing() set while they are restored.

#include "od/base/OdError.h"
#include "od/db/ExUndoController.h"
#include "od/db/OdDbDatabaseImpl.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbMemoryFiler.h"

// The erased flag sits in the stub and the owner is put back separately, so both are kept beside
// the bytes. Only kState entries carry field bytes; the append kinds need just the stub, because
// restore() flips a flag for them.
OdDbUndoEntry OdDbDatabaseImpl::snapshot(OdDbObject* pObj, OdDbUndoEntry::Kind kind) const {
  OdDbUndoEntry e;
  e.kind = kind;
  e.stub = pObj->m_stub;
  e.erased = (pObj->m_stub->flags.load(std::memory_order_acquire) & OdDbStub::kErased) != 0;
  e.ownerId = pObj->m_ownerId;
  if (kind == OdDbUndoEntry::kState) {
    OdDbMemoryFiler filer(OdDb::kUndoFiler, m_pDb);
    pObj->dwgOutFields(&filer);
    e.bytes = filer.takeBuffer();
  }
  return e;
}

OdDbUndoEntry OdDbDatabaseImpl::headerSnapshot() const {
  OdDbUndoEntry e;
  e.kind = OdDbUndoEntry::kHeader;
  OdDbMemoryFiler filer(OdDb::kUndoFiler, m_pDb);
  m_header.dwgOut(&filer);
  e.bytes = filer.takeBuffer();
  return e;
}

void OdDbDatabaseImpl::recordState(OdDbObject* pObj) {
  std::lock_guard<std::mutex> serial(m_recordLock);
  OdDbStub* stub = pObj->m_stub;
  // While undo or redo runs, before-states go to the opposite record instead of m_current, and the
  // redo list is left alone. An object marked kUndoing is skipped because restore() has already
  // seen to its snapshot.
  if (m_pCapture) {
    // A reactor changed another object while undo or redo ran: the opposite record keeps it.
    if (!(pObj->m_state.load(std::memory_order_acquire) & OdDbObject::kUndoing) && m_pCaptureSeen->insert(stub).second)
      m_pCapture->add(snapshot(pObj, OdDbUndoEntry::kState));
  } else if (recordingUndo() && m_currentStubs.insert(stub).second) {
    // Only the first write in a record is kept. If a value goes from 1 to 2 to 3 within one
    // record, the entry holds 1, and a single undo returns to it.
    m_current.add(snapshot(pObj, OdDbUndoEntry::kState));
    // Redo records describe states that followed the old one, so a new change makes them useless.
    m_undoController->clearRedo();
  }
  // The innermost transaction keeps its own first snapshot, whether or not undo recording is on,
  // so abortTransaction() does not depend on the undo controller.
  if (!m_transactions.empty()) {
    Frame& f = m_transactions.back();
    if (f.stubs.insert(stub).second) f.entries.push_back(snapshot(pObj, OdDbUndoEntry::kState));
  }
}

// Uses the same stub sets as recordState(), so later writes to the object in the same record or
// frame add nothing: taking back the append removes it whole, and no earlier state exists to
// return to.
void OdDbDatabaseImpl::recordAppend(OdDbObject* pObj) {
  std::lock_guard<std::mutex> serial(m_recordLock);
  OdDbStub* stub = pObj->m_stub;
  if (m_pCapture) {
    if (m_pCaptureSeen->insert(stub).second) m_pCapture->add(snapshot(pObj, OdDbUndoEntry::kAppended));
  } else if (recordingUndo() && m_currentStubs.insert(stub).second) {
    m_current.add(snapshot(pObj, OdDbUndoEntry::kAppended));
    m_undoController->clearRedo();
  }
  if (!m_transactions.empty()) {
    Frame& f = m_transactions.back();
    if (f.stubs.insert(stub).second) f.entries.push_back(snapshot(pObj, OdDbUndoEntry::kAppended));
  }
}

void OdDbDatabaseImpl::recordHeader() {
  std::lock_guard<std::mutex> serial(m_recordLock);
  // m_pCaptureHeader points at the flag restore() also uses during undo or redo, so whichever
  // comes first saves the header and the other leaves it alone.
  if (m_pCapture) {
    if (!*m_pCaptureHeader) {
      *m_pCaptureHeader = true;
      m_pCapture->add(headerSnapshot());
    }
  } else if (recordingUndo() && !m_currentHeader) {
    m_currentHeader = true;
    m_current.add(headerSnapshot());
    m_undoController->clearRedo();
  }
  if (!m_transactions.empty() && !m_transactions.back().header) {
    m_transactions.back().header = true;
    m_transactions.back().entries.push_back(headerSnapshot());
  }
}

namespace {

// The names of the header variables whose values differ.
std::vector<const char*> changedHeaderNames(const OdDbHeaderVars& a, const OdDbHeaderVars& b) {
  // A field added to OdDbHeaderVars needs a line here too, or undo would restore it without any
  // reactor hearing of it.
  std::vector<const char*> names;
  if (a.lwDisplay != b.lwDisplay) names.push_back("LWDISPLAY");
  if (a.textStyle != b.textStyle) names.push_back("TEXTSTYLE");
  if (a.dimStyle != b.dimStyle) names.push_back("DIMSTYLE");
  if (a.clayer != b.clayer) names.push_back("CLAYER");
  if (a.insUnits != b.insUnits) names.push_back("INSUNITS");
  if (a.tileMode != b.tileMode) names.push_back("TILEMODE");
  if (a.limCheck != b.limCheck) names.push_back("LIMCHECK");
  if (a.limMin.x != b.limMin.x || a.limMin.y != b.limMin.y) names.push_back("LIMMIN");
  // Points are compared by coordinate but give one name: limMax going from (12, 9) to (12, 10)
  // reports LIMMAX once.
  if (a.limMax.x != b.limMax.x || a.limMax.y != b.limMax.y) names.push_back("LIMMAX");
  if (a.angBase != b.angBase) names.push_back("ANGBASE");
  if (a.ucsOrg.x != b.ucsOrg.x || a.ucsOrg.y != b.ucsOrg.y || a.ucsOrg.z != b.ucsOrg.z) names.push_back("UCSORG");
  if (a.ucsXDir.x != b.ucsXDir.x || a.ucsXDir.y != b.ucsXDir.y || a.ucsXDir.z != b.ucsXDir.z) names.push_back("UCSXDIR");
  if (a.ucsYDir.x != b.ucsYDir.x || a.ucsYDir.y != b.ucsYDir.y || a.ucsYDir.z != b.ucsYDir.z) names.push_back("UCSYDIR");
  if (a.measurement != b.measurement) names.push_back("MEASUREMENT");
  return names;
}

}  // namespace

void OdDbDatabaseImpl::setHeader(const char* name, const std::function<bool(OdDbHeaderVars&)>& change) {
  // The change is tried on a copy. When the callback returns false, the header stays as it was,
  // with no record and no notification.
  OdDbHeaderVars next = m_header;
  if (!change(next)) return;
  const OdString varName(name);
  fireDatabase("headerSysVarWillChange", [&](OdDbDatabaseReactor* r) { r->headerSysVarWillChange(m_pDb, varName); });
  // Must come before the assignment, because headerSnapshot() reads m_header and has to find the
  // old values.
  recordHeader();
  m_header = next;
  fireDatabase("headerSysVarChanged", [&](OdDbDatabaseReactor* r) { r->headerSysVarChanged(m_pDb, varName); });
}

// abortTransaction() passes null for the last three arguments; pSeen and pHeaderSeen are read only
// when pOpposite is given.
void OdDbDatabaseImpl::restore(const OdDbUndoEntry& entry, OdDbUndoRecord* pOpposite,
                               std::unordered_set<OdDbStub*>* pSeen, bool* pHeaderSeen) {
  if (entry.kind == OdDbUndoEntry::kHeader) {
    if (pOpposite && !*pHeaderSeen) {
      *pHeaderSeen = true;
      pOpposite->add(headerSnapshot());
    }
    // Kept so that only variables whose values really differ are announced after the whole header
    // has been read back.
    const OdDbHeaderVars before = m_header;
    OdDbMemoryFiler filer(OdDb::kUndoFiler, m_pDb);
    filer.attach(entry.bytes);
    m_header.dwgIn(&filer);
    for (const char* name : changedHeaderNames(before, m_header)) {
      const OdString varName(name);
      fireDatabase("headerSysVarChanged", [&](OdDbDatabaseReactor* r) { r->headerSysVarChanged(m_pDb, varName); });
    }
    return;
  }
  OdDbStub* stub = entry.stub;
  OdDbObject* obj = stub ? stub->object.load(std::memory_order_acquire) : nullptr;
  if (!obj) return;
  // The opposite record needs the state from before this undo first touched the object. If a
  // reactor's write has already saved it through recordState(), the stub is in the set and no
  // second entry is added.
  const bool firstSeen = pOpposite && pSeen->insert(stub).second;
  struct Undoing {
    OdDbObject* obj;
    explicit Undoing(OdDbObject* o) : obj(o) { obj->m_state.fetch_or(OdDbObject::kUndoing, std::memory_order_acq_rel); }
    ~Undoing() { obj->m_state.fetch_and(~OdDbObject::kUndoing, std::memory_order_acq_rel); }
  };

  switch (entry.kind) {
    case OdDbUndoEntry::kAppended: {
      // The opposite entry has the reverse kind: taking back an append saves kUnappended, and
      // restoring that brings the object back.
      if (firstSeen) pOpposite->add(snapshot(obj, OdDbUndoEntry::kUnappended));
      Undoing undoing(obj);
      // Only a flag is set, so the object stays resident and a redo can return it. It is set
      // before the reactors hear, so open() already refuses the object then.
      stub->setFlag(OdDbStub::kUnappended, true);
      fire(OdDbEvent::kUnappended, obj);
      fireDatabase("objectUnAppended", [&](OdDbDatabaseReactor* r) { r->objectUnAppended(m_pDb, obj); });
      break;
    }
    case OdDbUndoEntry::kUnappended: {
      if (firstSeen) pOpposite->add(snapshot(obj, OdDbUndoEntry::kAppended));
      Undoing undoing(obj);
      stub->setFlag(OdDbStub::kUnappended, false);
      fire(OdDbEvent::kReappended, obj);
      fireDatabase("objectReAppended", [&](OdDbDatabaseReactor* r) { r->objectReAppended(m_pDb, obj); });
      break;
    }
    case OdDbUndoEntry::kState: {
      if (firstSeen) pOpposite->add(snapshot(obj, OdDbUndoEntry::kState));
      Undoing undoing(obj);
      // Declared after undoing and so destroyed before it: if something throws, the open still
      // ends while kUndoing is set.
      OdDbObjectPtr open;
      {
        // The open is made by hand because open() would refuse an unappended object and could take
        // another snapshot and fire openedForModify.
        std::lock_guard<OdDbDatabaseImpl::OpenLock> lock(lockFor(obj));
        obj->m_open.fetch_or(OdDbObject::kOpenRead | OdDbObject::kOpenWrite, std::memory_order_acq_rel);
        obj->addRef();
      }
      open.attach(obj);
      OdDbMemoryFiler filer(OdDb::kUndoFiler, m_pDb);
      filer.attach(entry.bytes);
      const OdResult r = obj->dwgInFields(&filer);
      // Leaves the remaining entries of the record unrestored; undo() and redo() still keep the
      // opposite record before passing the error on.
      if (r != eOk) throw OdError(r);
      obj->m_ownerId = entry.ownerId;
      // Without this bit reportChange() stays silent when the open ends.
      obj->m_state.fetch_or(OdDbObject::kChanged, std::memory_order_acq_rel);
      const bool wasErased = (stub->flags.load(std::memory_order_acquire) & OdDbStub::kErased) != 0;
      // Reactors hear of erasing only when the flag really flips; an entry with erased false
      // announces an unerase.
      if (wasErased != entry.erased) {
        stub->setFlag(OdDbStub::kErased, entry.erased);
        fire(OdDbEvent::kErased, obj, nullptr, entry.erased);
        const bool erasedNow = entry.erased;
        fireDatabase("objectErased", [&](OdDbDatabaseReactor* rx) { rx->objectErased(m_pDb, obj, erasedNow); });
      }
      // Sent once the fields, owner and erased flag are all back, so reactors see the object fully
      // restored.
      fire(OdDbEvent::kModifyUndone, obj);
      // The end of this open reports the restored object as modified, still undoing.
      open.release();
      break;
    }
    case OdDbUndoEntry::kHeader: break;
  }
}

void OdDbDatabaseImpl::applyRecord(const OdDbUndoRecord& record, OdDbUndoRecord* pOpposite) {
  std::unordered_set<OdDbStub*> seen;
  bool headerSeen = false;
  // Declared after seen and headerSeen, so it runs first on the way out, also after a throw, and
  // the capture pointers never outlive those locals.
  struct Scope {
    OdDbDatabaseImpl* impl;
    ~Scope() {
      impl->m_inUndo = false;
      impl->m_pCapture = nullptr;
      impl->m_pCaptureSeen = nullptr;
      impl->m_pCaptureHeader = nullptr;
    }
  } scope{this};
  m_inUndo = true;
  m_pCapture = pOpposite;
  m_pCaptureSeen = &seen;
  m_pCaptureHeader = &headerSeen;
  const auto& entries = record.entries();
  // Newest first: entries 1, 2, 3 are restored as 3, 2, 1, so an object appended early is taken
  // out after later changes have been taken back.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) restore(*it, pOpposite, &seen, &headerSeen);
}

void OdDbDatabaseImpl::flushCurrentRecord() {
  // An empty record is dropped here, never merged into the one before it.
  if (!m_current.isEmpty() && m_undoController) m_undoController->pushUndo(std::move(m_current));
  // A moved-from record has no guaranteed content, so it is cleared explicitly. The stub set and
  // header flag must go with it, or the next record would skip objects already seen in this one.
  m_current.clear();
  m_currentStubs.clear();
  m_currentHeader = false;
}

bool OdDbDatabaseImpl::anyOpenForWrite() const {
  for (const OdDbStub& stub : m_stubs) {
    const OdDbObject* obj = stub.object.load(std::memory_order_acquire);
    if (obj && (obj->m_open.load(std::memory_order_acquire) & OdDbObject::kOpenWrite)) return true;
  }
  return false;
}

OdDbUndoController* OdDbDatabase::undoController() const { return m_pImpl->m_undoController.get(); }

void OdDbDatabase::startUndoRecord() { m_pImpl->flushCurrentRecord(); }

bool OdDbDatabase::hasUndoMarkSinceStart() const { return !m_pImpl->m_current.isEmpty(); }

void OdDbDatabase::undo() {
  OdDbDatabaseImpl& d = *m_pImpl;
  // Stops a reactor from starting another undo or redo while one is running.
  if (d.m_inUndo) throw OdError(eUndoOperationNotAllowed);
  if (d.anyOpenForWrite()) throw OdError(eWasOpenForWrite, "Undo is not possible while an object is open for write");
  // Closes the unfinished record so that it is the first thing undone. A call refused above leaves
  // that record open.
  d.flushCurrentRecord();
  OdDbUndoRecord record;
  if (!d.m_undoController || !d.m_undoController->popUndo(record)) throw OdError(eUndoNoGroupBegin, "Nothing to undo");
  OdDbUndoRecord opposite;
  // With recording off (a failed step taken back) the step is gone for good: nothing may redo it.
  const auto keepOpposite = [&] {
    if (d.m_undoDisabled) {
      d.m_undoController->clearRedo();
    } else {
      d.m_undoController->pushRedo(std::move(opposite));
    }
  };
  try {
    d.applyRecord(record, &opposite);
  } catch (...) {
    // opposite holds the earlier states of whatever was restored before the failure, so it is kept
    // even then.
    keepOpposite();
    throw;
  }
  keepOpposite();
}

void OdDbDatabase::redo() {
  OdDbDatabaseImpl& d = *m_pImpl;
  if (d.m_inUndo) throw OdError(eUndoOperationNotAllowed);
  if (d.anyOpenForWrite()) throw OdError(eWasOpenForWrite, "Redo is not possible while an object is open for write");
  d.flushCurrentRecord();
  OdDbUndoRecord record;
  // A recorded change made since the last undo has cleared the redo list, and then this throws.
  if (!d.m_undoController || !d.m_undoController->popRedo(record)) throw OdError(eUndoNoGroupBegin, "Nothing to redo");
  OdDbUndoRecord opposite;
  try {
    d.applyRecord(record, &opposite);
  } catch (...) {
    d.m_undoController->pushUndo(std::move(opposite));
    throw;
  }
  d.m_undoController->pushUndo(std::move(opposite));
}

bool OdDbDatabase::hasUndo() const {
  // The unfinished record counts too, since undo() pushes it before it pops.
  return !m_pImpl->m_current.isEmpty() || (m_pImpl->m_undoController && m_pImpl->m_undoController->hasUndo());
}

bool OdDbDatabase::hasRedo() const { return m_pImpl->m_undoController && m_pImpl->m_undoController->hasRedo(); }

void OdDbDatabase::disableUndoRecording(bool disable) { m_pImpl->m_undoDisabled = disable; }
bool OdDbDatabase::isUndoRecordingDisabled() const { return m_pImpl->m_undoDisabled; }
bool OdDbDatabase::isUndoing() const { return m_pImpl->m_inUndo; }

void OdDbDatabase::clearUndoHistory() {
  // Transaction frames are left alone, so an open transaction can still be aborted afterwards.
  m_pImpl->m_current.clear();
  m_pImpl->m_currentStubs.clear();
  m_pImpl->m_currentHeader = false;
  if (m_pImpl->m_undoController) m_pImpl->m_undoController->clear();
}

void OdDbDatabase::startTransaction() { m_pImpl->m_transactions.emplace_back(); }

void OdDbDatabase::endTransaction() {
  auto& frames = m_pImpl->m_transactions;
  if (frames.empty()) throw OdError(eNoActiveTransactions);
  OdDbDatabaseImpl::Frame top = std::move(frames.back());
  frames.pop_back();
  // The outermost transaction's snapshots are simply dropped. Its changes stay, and the undo
  // record is not touched.
  if (frames.empty()) return;
  // An inner transaction that ends hands its before-states to the one around it.
  OdDbDatabaseImpl::Frame& parent = frames.back();
  // The parent's own entry is older and wins. If it holds a value of 1 and the inner frame holds
  // 2, the 2 is dropped, and aborting the parent returns to 1.
  for (OdDbUndoEntry& e : top.entries) {
    if (e.kind == OdDbUndoEntry::kHeader) {
      if (!parent.header) {
        parent.header = true;
        parent.entries.push_back(std::move(e));
      }
    } else if (parent.stubs.insert(e.stub).second) {
      parent.entries.push_back(std::move(e));
    }
  }
}

void OdDbDatabase::abortTransaction() {
  auto& frames = m_pImpl->m_transactions;
  if (frames.empty()) throw OdError(eNoActiveTransactions);
  OdDbDatabaseImpl::Frame top = std::move(frames.back());
  // Removed before restoring, so writes by reactors are recorded in the surrounding frame, if
  // there is one, and not in the one being undone.
  frames.pop_back();
  // No opposite record is collected, so an aborted transaction cannot be redone.
  for (auto it = top.entries.rbegin(); it != top.entries.rend(); ++it) m_pImpl->restore(*it, nullptr, nullptr, nullptr);
}

int OdDbDatabase::numActiveTransactions() const { return static_cast<int>(m_pImpl->m_transactions.size()); }
