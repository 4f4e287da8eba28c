#pragma once
// OdDbObjectId: a small, stable reference to a database object. It points to the object's stub,
// which lives as long as its database; the id stays valid when the object is erased (an erased
// id is not null) and two ids are equal only when they name the same stub. Ids hash by handle.

#include <compare>
#include <functional>

#include "od/base/OdArray.h"
#include "od/db/OdDb.h"
#include "od/db/OdDbHandle.h"

class OdDbDatabase;
class OdDbObject;
struct OdDbStub;
template <class T>
class OdSmartPtr;

class OdDbObjectId {
public:
  constexpr OdDbObjectId() noexcept = default;
  constexpr OdDbObjectId(OdDbStub* stub) noexcept : m_stub(stub) {}

  static const OdDbObjectId kNull;

  bool isNull() const noexcept { return m_stub == nullptr; }
  // Not null and naming an object that exists (erased or not).
  bool isValid() const noexcept;
  bool isErased() const noexcept;
  bool isEffectivelyErased() const noexcept { return isErased(); }
  void setNull() noexcept { m_stub = nullptr; }

  OdDbHandle getHandle() const noexcept;
  const OdDbHandle& handle() const noexcept;
  OdDbDatabase* database() const noexcept;
  OdDbDatabase* originalDatabase() const noexcept { return database(); }

  // Null when the object cannot be opened in that mode (erased objects only with openErased).
  OdSmartPtr<OdDbObject> openObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  // Throws OdError with the reason when the object cannot be opened.
  OdSmartPtr<OdDbObject> safeOpenObject(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  OdResult openObject(OdSmartPtr<OdDbObject>& result, OdDb::OpenMode mode = OdDb::kForRead,
                      bool openErased = false) const;

  OdDbStub* stub() const noexcept { return m_stub; }
  explicit operator bool() const noexcept { return m_stub != nullptr; }
  operator OdDbStub*() const noexcept { return m_stub; }

  friend bool operator==(const OdDbObjectId& a, const OdDbObjectId& b) noexcept { return a.m_stub == b.m_stub; }
  friend bool operator!=(const OdDbObjectId& a, const OdDbObjectId& b) noexcept { return a.m_stub != b.m_stub; }
  // Ordered by handle, then by stub address so that ids of two databases never compare equal.
  friend bool operator<(const OdDbObjectId& a, const OdDbObjectId& b) noexcept;
  friend bool operator>(const OdDbObjectId& a, const OdDbObjectId& b) noexcept { return b < a; }

private:
  OdDbStub* m_stub = nullptr;
};

using OdDbObjectIdArray = OdArray<OdDbObjectId>;

template <>
struct std::hash<OdDbObjectId> {
  std::size_t operator()(const OdDbObjectId& id) const noexcept {
    return std::hash<OdUInt64>()(id.getHandle().value());
  }
};
