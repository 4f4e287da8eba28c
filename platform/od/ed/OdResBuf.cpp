/*
 * Keeps one typed value per buffer in a variant whose alternative follows from the type code, and
 * links buffers into a chain by smart pointers. The type has to be set first: that installs a zero
 * of the right kind, and the getters and setters then accept that kind only.
 */
#include "od/ed/OdResBuf.h"

#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(OdResBuf, OdRxObject, pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdResBuf);

namespace {

template <class T>
const T& valueAs(const auto& value) {
  if (const T* p = std::get_if<T>(&value)) return *p;
  throw OdError(eInvalidInput, OdString("Result buffer holds a value of another type"));
}

template <class T>
void storeAs(auto& value, const T& newValue) {
  // The store never switches the alternative, so the value stays in step with m_type: after
  // newRb(kRtShort), setInt32(5) throws instead of turning the buffer into a long.
  if (!std::holds_alternative<T>(value))
    throw OdError(eInvalidInput, OdString("Result buffer holds a value of another type"));
  value = newValue;
}

}  // namespace

OdResBuf::Value OdResBuf::zeroOf(int type) {
  switch (type) {
    case kRtDouble: return 0.0;
    case kRtShort: return OdInt16(0);
    case kRtLong: return OdInt32(0);
    case kRtString: return OdString();
    case kDxfEntityName: return OdDbHandle();
    case kRtPoint3d: return OdGePoint3d();
    // Other codes, kRtNone included, hold no value, so each typed accessor throws on them.
    default: return std::monostate();
  }
}

OdResBufPtr OdResBuf::newRb(int type) {
  OdResBufPtr rb(static_cast<OdResBuf*>(new OdRxObjectImpl<OdResBuf>), kOdRxObjAttach);
  rb->setRestype(type);
  return rb;
}

void OdResBuf::setRestype(int type) {
  m_type = type;
  m_value = zeroOf(type);
}

const OdString& OdResBuf::getString() const { return valueAs<OdString>(m_value); }
void OdResBuf::setString(const OdString& value) { storeAs(m_value, value); }
double OdResBuf::getDouble() const { return valueAs<double>(m_value); }
void OdResBuf::setDouble(double value) { storeAs(m_value, value); }
OdInt32 OdResBuf::getInt32() const { return valueAs<OdInt32>(m_value); }
void OdResBuf::setInt32(OdInt32 value) { storeAs(m_value, value); }
OdInt16 OdResBuf::getInt16() const { return valueAs<OdInt16>(m_value); }
void OdResBuf::setInt16(OdInt16 value) { storeAs(m_value, value); }
OdDbHandle OdResBuf::getHandle() const { return valueAs<OdDbHandle>(m_value); }
void OdResBuf::setHandle(const OdDbHandle& value) { storeAs(m_value, value); }
const OdGePoint3d& OdResBuf::getPoint3d() const { return valueAs<OdGePoint3d>(m_value); }
void OdResBuf::setPoint3d(const OdGePoint3d& value) { storeAs(m_value, value); }

OdResBuf::~OdResBuf() { setNext(nullptr); }

OdResBufPtr OdResBuf::setNext(OdResBuf* next) {
  // Drop the old tail iteratively: a long chain released through nested destructors would
  // exhaust the stack.
  OdResBufPtr tail = std::move(m_next);
  // Linking before the loop protects a next that belongs to the old chain: its count is then above
  // one, and the loop stops there.
  m_next = next;
  while (!tail.isNull() && tail->numRefs() == 1) {
    // The link is moved out first, so the released buffer dies without a tail to recurse into.
    OdResBufPtr after = std::move(tail->m_next);
    tail = std::move(after);
  }
  return m_next;
}

OdResBufPtr OdResBuf::last() const {
  OdResBufPtr p(this);
  while (!p->m_next.isNull()) p = p->m_next;
  return p;
}
