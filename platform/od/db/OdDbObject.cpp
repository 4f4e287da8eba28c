/*
 * Carries a database object through its life: counted references, open state, erasing, filing,
 * copying and reactors. m_stub decides most paths: it is null while no database holds the object,
 * and otherwise supplies its handle, database and erased flag. m_open says what the current open
 * permits and m_state what has happened in it; assertWriteEnabled checks the first and marks the
 * second, so it belongs before a change to the fields. When a release leaves one reference on a
 * resident object, control passes to OdDbDatabaseImpl to end the open.
 */
#include "od/db/OdDbObject.h"

#include <algorithm>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabaseImpl.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbObjectReactor.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbObject, OdRxObject);

OdDbObject::OdDbObject() = default;

OdDbObject::~OdDbObject() {
  // Gives back the reference addReactor took for each entry.
  for (OdDbObjectReactor* r : m_reactors) r->release();
}

// Relaxed order is enough, because the caller already holds a reference that keeps the object
// alive.
void OdDbObject::addRef() { m_nRefs.fetch_add(1, std::memory_order_relaxed); }

void OdDbObject::release() {
  // The release half publishes this thread's writes and the acquire half lets the thread that
  // deletes the object see those of the others.
  const long before = m_nRefs.fetch_sub(1, std::memory_order_acq_rel);
  // fetch_sub returns the count before the decrement: 1 means this was the last reference, 2 means
  // one remains. After the delete no member may be touched, hence the return.
  if (before == 1) {
    delete this;
    return;
  }
  // Only the database's own reference is left: the open ends.
  if (before == 2 && m_stub) OdDbDatabaseImpl::of(this)->onLastUser(this);
}

long OdDbObject::numRefs() const { return m_nRefs.load(std::memory_order_relaxed); }

OdDbObjectId OdDbObject::objectId() const { return OdDbObjectId(m_stub); }
OdDbHandle OdDbObject::getDbHandle() const { return m_stub ? m_stub->handle : OdDbHandle(); }
OdDbDatabase* OdDbObject::database() const { return m_stub ? m_stub->database : nullptr; }
OdDbObjectId OdDbObject::ownerId() const { return m_ownerId; }
void OdDbObject::setOwnerId(OdDbObjectId ownerId) {
  // An object outside a database can be given an owner freely; a resident one must be open for
  // write.
  if (m_stub) assertWriteEnabled();
  m_ownerId = ownerId;
}
bool OdDbObject::isPersistent() const { return m_stub != nullptr; }

// A non-resident object is always readable. For a resident one any open bit will do, so write and
// notify opens may read too.
bool OdDbObject::isReadEnabled() const { return !m_stub || m_open.load(std::memory_order_acquire) != 0; }
bool OdDbObject::isWriteEnabled() const { return (m_open.load(std::memory_order_acquire) & kOpenWrite) != 0; }
bool OdDbObject::isNotifyEnabled() const { return (m_open.load(std::memory_order_acquire) & kOpenNotify) != 0; }
bool OdDbObject::isNewObject() const { return (m_state.load(std::memory_order_acquire) & kNew) != 0; }
bool OdDbObject::isModified() const { return (m_state.load(std::memory_order_acquire) & kChanged) != 0; }
bool OdDbObject::isUndoing() const { return (m_state.load(std::memory_order_acquire) & kUndoing) != 0; }
bool OdDbObject::isErased() const { return m_stub && m_stub->isErased(); }
bool OdDbObject::isNotifying() const { return m_firing.load(std::memory_order_acquire) != 0; }

void OdDbObject::assertReadEnabled() const {
  if (!isReadEnabled()) throw OdError(eNotOpenForRead);
}

// Marks the object as changed at once, so isModified() is true even if the caller then writes
// nothing. A newly made object passes because m_open starts as kOpenWrite.
void OdDbObject::assertWriteEnabled(bool, bool) {
  if (!isWriteEnabled()) throw OdError(eNotOpenForWrite);
  m_state.fetch_or(kChanged | kEverChanged, std::memory_order_acq_rel);
}

void OdDbObject::assertNotifyEnabled() const {
  // A write open also satisfies this check; a plain read open does not.
  if ((m_open.load(std::memory_order_acquire) & (kOpenNotify | kOpenWrite)) == 0) throw OdError(eNotOpenForNotify);
}

OdResult OdDbObject::upgradeOpen() {
  if (!m_stub) return eOk;
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::of(this);
  {
    // The test and the store share one lock, so two threads upgrading the same object cannot both
    // find it unwritten and both become its writer.
    std::lock_guard<OdDbDatabaseImpl::OpenLock> lock(impl->lockFor(this));
    const OdUInt8 bits = m_open.load(std::memory_order_acquire);
    if (bits & kOpenWrite) return eWasOpenForWrite;
    if (bits == 0) return eNotOpenForRead;
    // Bits already set are kept: a read open goes from 1 to 3, a notify open from 4 to 6.
    m_open.store(bits | kOpenWrite, std::memory_order_release);
  }
  // Called once the block has released the lock taken above.
  impl->onWriteEnabled(this);
  return eOk;
}

OdResult OdDbObject::downgradeOpen() {
  if (!m_stub) return eOk;
  if (!isWriteEnabled()) return eWasNotOpenForWrite;
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::of(this);
  // Reported while the write bit is still set; only then is the open reduced.
  impl->reportChange(this);
  std::lock_guard<OdDbDatabaseImpl::OpenLock> lock(impl->lockFor(this));
  // Replaces all the bits, so 3 becomes 1 and a notify bit is dropped as well.
  m_open.store(kOpenRead, std::memory_order_release);
  return eOk;
}

OdResult OdDbObject::erase(bool erasing) {
  if (!m_stub) return eNotInDatabase;
  // Comes before the test for an unchanged state, so a call that returns eWasErased has still
  // marked the object as changed.
  assertWriteEnabled();
  if (m_stub->isErased() == erasing) return erasing ? eWasErased : eWasNotErased;
  const OdResult r = subErase(erasing);
  if (r != eOk) return r;
  // Set after subErase has agreed and before anyone is notified, so reactors that call isErased()
  // see the new state. The object's own event fires before the database reactors are told.
  m_stub->setFlag(OdDbStub::kErased, erasing);
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::of(this);
  impl->fire(OdDbEvent::kErased, this, nullptr, erasing);
  impl->fireDatabase("objectErased", [&](OdDbDatabaseReactor* rx) { rx->objectErased(database(), this, erasing); });
  return eOk;
}

OdResult OdDbObject::subErase(bool) { return eOk; }
void OdDbObject::subClose() {}
void OdDbObject::setChangedFlag() { m_state.fetch_or(kChanged | kEverChanged, std::memory_order_acq_rel); }

OdResult OdDbObject::dwgIn(OdDbDwgFiler* pFiler) { return dwgInFields(pFiler); }
void OdDbObject::dwgOut(OdDbDwgFiler* pFiler) const { dwgOutFields(pFiler); }

OdResult OdDbObject::dwgInFields(OdDbDwgFiler* pFiler) {
  // Must mirror dwgOutFields: dictionary id, reactor count, then the reactor ids.
  m_xDictId = pFiler->rdHardOwnershipId();
  const OdUInt32 n = pFiler->rdUInt32();
  m_persistentReactors.clear();
  for (OdUInt32 i = 0; i < n; ++i) {
    // Every filed id is read, even one that comes back null, to stay in step with the data. Nulls
    // are dropped, so the list can end up shorter than n.
    const OdDbObjectId id = pFiler->rdSoftPointerId();
    if (!id.isNull()) m_persistentReactors.append(id);
  }
  return eOk;
}

void OdDbObject::dwgOutFields(OdDbDwgFiler* pFiler) const {
  pFiler->wrHardOwnershipId(m_xDictId);
  pFiler->wrUInt32(m_persistentReactors.size());
  for (const OdDbObjectId& id : m_persistentReactors) pFiler->wrSoftPointerId(id);
}

void OdDbObject::copyFrom(const OdRxObject* pSource) {
  const OdDbObject* src = dynamic_cast<const OdDbObject*>(pSource);
  // The class must match exactly; a parent or derived class may file other fields, and the read
  // would lose step.
  if (!src || src->isA() != isA()) throw OdError_NotThatKindOfClass();
  src->assertReadEnabled();
  // A copy gets the fields, not the extension dictionary or the reactors of its source.
  const OdDbObjectId keepXDict = m_xDictId;
  // dwgInFields overwrites both of these members, so this object's own values are set aside and
  // put back after the read.
  const OdDbObjectIdArray keepReactors = m_persistentReactors;
  OdDbMemoryFiler out(OdDb::kCopyFiler, src->database());
  src->dwgOutFields(&out);
  OdDbMemoryFiler in(OdDb::kCopyFiler, src->database());
  // The second filer only borrows these bytes, so out has to stay alive and unchanged until
  // dwgInFields returns.
  in.attach(out.buffer());
  const OdResult r = dwgInFields(&in);
  m_xDictId = keepXDict;
  m_persistentReactors = keepReactors;
  // Thrown only after both members are restored; other fields may already hold values from the
  // source.
  if (r != eOk) throw OdError(r);
}

OdRxObjectPtr OdDbObject::clone() const {
  assertReadEnabled();
  OdRxClass* cls = isA();
  if (!cls) throw OdError(eNotRegistered);
  // Created through the runtime class, so the copy has the actual class of this object and passes
  // the exact match in copyFrom.
  OdRxObjectPtr copy = cls->create();
  OdDbObject* obj = dynamic_cast<OdDbObject*>(copy.get());
  if (!obj) throw OdError_NotThatKindOfClass();
  obj->copyFrom(this);
  return copy;
}

void OdDbObject::addReactor(OdDbObjectReactor* pReactor) const {
  // Null and repeated reactors are ignored, so one removeReactor call is enough to undo any number
  // of adds.
  if (!pReactor || std::find(m_reactors.begin(), m_reactors.end(), pReactor) != m_reactors.end()) return;
  pReactor->addRef();
  m_reactors.push_back(pReactor);
}

void OdDbObject::removeReactor(OdDbObjectReactor* pReactor) const {
  auto it = std::find(m_reactors.begin(), m_reactors.end(), pReactor);
  if (it == m_reactors.end()) return;
  // The entry leaves the list before the release, which may destroy the reactor.
  m_reactors.erase(it);
  pReactor->release();
}

// Returns a copy, so the caller can loop over it while reactors are added or removed. The pointers
// carry no reference of their own.
std::vector<OdDbObjectReactor*> OdDbObject::getTransientReactors() const { return m_reactors; }

void OdDbObject::addPersistentReactor(const OdDbObjectId& reactorId) {
  assertWriteEnabled();
  // A null or repeated id adds nothing, yet the object already counts as changed.
  if (!reactorId.isNull() && !m_persistentReactors.contains(reactorId)) m_persistentReactors.append(reactorId);
}

void OdDbObject::removePersistentReactor(const OdDbObjectId& reactorId) {
  assertWriteEnabled();
  m_persistentReactors.remove(reactorId);
}

bool OdDbObject::hasPersistentReactor(const OdDbObjectId& reactorId) const {
  return m_persistentReactors.contains(reactorId);
}

OdDbObjectIdArray OdDbObject::getPersistentReactors() const { return m_persistentReactors; }

OdDbObjectId OdDbObject::extensionDictionary() const { return m_xDictId; }

OdDbObjectId OdDbObject::createExtensionDictionary() {
  // A live dictionary is returned before the write check, so a read open is enough to get it. An
  // erased one is replaced by a new dictionary.
  if (!m_xDictId.isNull() && !m_xDictId.isErased()) return m_xDictId;
  if (!m_stub) throw OdError(eNotInDatabase);
  assertWriteEnabled();
  OdDbDictionaryPtr dict = OdDbDictionary::createObject();
  // The new dictionary is added with this object as its owner.
  m_xDictId = database()->addOdDbObject(dict, objectId());
  return m_xDictId;
}

OdResult OdDbObject::releaseExtensionDictionary() {
  if (m_xDictId.isNull()) return eOk;
  assertWriteEnabled();
  // The second argument lets an erased dictionary open too, so that its link can still be cleared.
  OdDbDictionaryPtr dict = OdDbDictionary::cast(m_xDictId.openObject(OdDb::kForWrite, true));
  if (dict.get()) {
    // Leaves both the dictionary and the link to it in place.
    if (dict->numEntries() != 0) return eContainerNotEmpty;
    if (!dict->isErased()) dict->erase();
  }
  // Also reached when no dictionary could be opened, which drops a link that leads nowhere.
  m_xDictId.setNull();
  return eOk;
}

// The slots do nothing by default, so a class used as a persistent reactor overrides just the
// events it needs.
void OdDbObject::cancelled(const OdDbObject*) {}
void OdDbObject::copied(const OdDbObject*, const OdDbObject*) {}
void OdDbObject::erased(const OdDbObject*, bool) {}
void OdDbObject::goodbye(const OdDbObject*) {}
void OdDbObject::openedForModify(const OdDbObject*) {}
void OdDbObject::modified(const OdDbObject*) {}
void OdDbObject::modifiedGraphics(const OdDbObject*) {}
void OdDbObject::subObjModified(const OdDbObject*, const OdDbObject*) {}
void OdDbObject::modifyUndone(const OdDbObject*) {}
void OdDbObject::modifiedXData(const OdDbObject*) {}
void OdDbObject::unappended(const OdDbObject*) {}
void OdDbObject::reappended(const OdDbObject*) {}
void OdDbObject::objectClosed(const OdDbObjectId&) {}
