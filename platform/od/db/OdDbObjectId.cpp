/*
 * Answers questions about an id from the stub behind it and hands opens on to the database that
 * the stub names. A null stub gives a plain answer (false, null or a default handle) instead of a
 * crash. The two opens that return a pointer both go through the one that returns a result code;
 * one drops the code, the other throws it.
 */
#include "od/db/OdDbObjectId.h"

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObject.h"
#include "od/db/OdDbObjectClass.h"
#include "od/db/OdDbStub.h"

const OdDbObjectId OdDbObjectId::kNull;

namespace {
// handle() returns a reference, so a null id needs a handle that outlives the call.
const OdDbHandle kNullHandle;
}

bool OdDbObjectId::isValid() const noexcept {
  return m_stub && m_stub->object.load(std::memory_order_acquire) != nullptr;
}

bool OdDbObjectId::isErased() const noexcept { return m_stub && m_stub->isErased(); }

OdRxClass* odDbObjectClassOf(const OdDbObjectId& id) noexcept {
  const OdDbStub* stub = id.stub();
  // Loaded once, so the pointer tested is the pointer used.
  const OdDbObject* object = stub ? stub->object.load(std::memory_order_acquire) : nullptr;
  return object ? object->isA() : nullptr;
}

OdDbHandle OdDbObjectId::getHandle() const noexcept { return m_stub ? m_stub->handle : OdDbHandle(); }

const OdDbHandle& OdDbObjectId::handle() const noexcept { return m_stub ? m_stub->handle : kNullHandle; }

OdDbDatabase* OdDbObjectId::database() const noexcept { return m_stub ? m_stub->database : nullptr; }

OdResult OdDbObjectId::openObject(OdDbObjectPtr& result, OdDb::OpenMode mode, bool openErased) const {
  // Released before the early returns, so a failed open does not leave the caller holding the
  // former object.
  result.release();
  if (!m_stub) return eNullObjectId;
  if (!m_stub->database) return eNoDatabase;
  return m_stub->database->openObject(result, *this, mode, openErased);
}

OdDbObjectPtr OdDbObjectId::openObject(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr p;
  openObject(p, mode, openErased);
  return p;
}

OdDbObjectPtr OdDbObjectId::safeOpenObject(OdDb::OpenMode mode, bool openErased) const {
  OdDbObjectPtr p;
  const OdResult r = openObject(p, mode, openErased);
  if (r != eOk) throw OdError(r);
  return p;
}

bool operator<(const OdDbObjectId& a, const OdDbObjectId& b) noexcept {
  const OdUInt64 ha = a.getHandle().value(), hb = b.getHandle().value();
  if (ha != hb) return ha < hb;
  // Equal handles, such as 2A in two databases, fall back to the stub address; std::less gives a
  // total order even for unrelated pointers.
  return std::less<const OdDbStub*>()(a.m_stub, b.m_stub);
}
