/*
 * Turns typed reads and writes into bytes in a flat buffer and back. Writes append to m_own
 * through put; reads go through get, which advances m_pos over an attached span if there is one
 * and over m_own otherwise. The bytes do not describe themselves, so a reader must ask for the
 * same types in the same order as the writer; ids alone carry a kind byte that is checked.
 */
#include "od/db/OdDbMemoryFiler.h"

#include <bit>
#include <algorithm>
#include <cstring>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"

static_assert(std::endian::native == std::endian::little, "the filer writes little-endian bytes as they lie");

// Discards what this filer has written, so the span must not be its own buffer. An empty vector
// may pass a null pointer; reads then fall back to m_own, which the clear has emptied, and size()
// is still 0.
void OdDbMemoryFiler::attach(const OdUInt8* data, std::size_t size) {
  m_own.clear();
  m_readData = data;
  m_readSize = size;
  m_pos = 0;
}

void OdDbMemoryFiler::put(const void* data, std::size_t n) {
  // An empty source may have a null data pointer, which memcpy must not get even for 0 bytes.
  if (n == 0) return;
  const std::size_t at = m_own.size();
  m_own.resize(at + n);
  std::memcpy(m_own.data() + at, data, n);
}

void OdDbMemoryFiler::get(void* data, std::size_t n) {
  if (n == 0) return;
  // Comparing with the bytes left avoids overflow in m_pos + n, and min keeps the subtraction from
  // wrapping if m_pos is past the end. With size 10 and m_pos 8, asking for 4 throws because 4 >
  // 2, and m_pos stays at 8.
  if (n > size() - std::min(m_pos, size())) throw OdError(eEndOfFile);
  std::memcpy(data, readBase() + m_pos, n);
  m_pos += n;
}

void OdDbMemoryFiler::patchUInt32(std::size_t at, OdUInt32 value) {
  // Only bytes in m_own can be patched, not an attached span. In a buffer of 10 bytes the last
  // accepted position is 6.
  if (at + sizeof value > m_own.size()) throw OdError(eInvalidIndex);
  std::memcpy(m_own.data() + at, &value, sizeof value);
}

void OdDbMemoryFiler::skip(std::size_t n) {
  if (n > size() - std::min(m_pos, size())) throw OdError(eEndOfFile);
  m_pos += n;
}

OdUInt8 OdDbMemoryFiler::rdUInt8() {
  OdUInt8 v;
  get(&v, 1);
  return v;
}
OdInt16 OdDbMemoryFiler::rdInt16() {
  OdInt16 v;
  get(&v, sizeof v);
  return v;
}
OdInt32 OdDbMemoryFiler::rdInt32() {
  OdInt32 v;
  get(&v, sizeof v);
  return v;
}
OdInt64 OdDbMemoryFiler::rdInt64() {
  OdInt64 v;
  get(&v, sizeof v);
  return v;
}
double OdDbMemoryFiler::rdDouble() {
  double v;
  get(&v, sizeof v);
  return v;
}

OdString OdDbMemoryFiler::rdString() {
  // A negative length turns into a huge unsigned one (-1 becomes 4294967295) and fails the check
  // below.
  const OdUInt32 units = static_cast<OdUInt32>(rdInt32());
  // A length larger than what is left is damage, not a reason to allocate gigabytes.
  if (units > (size() - m_pos) / sizeof(OdChar)) throw OdError(eEndOfFile);
  std::u16string text(units, u'\0');
  get(text.data(), units * sizeof(OdChar));
  return OdString(std::move(text));
}

void OdDbMemoryFiler::wrString(const OdString& value) {
  const auto& s = value.str();
  // The prefix counts characters, not bytes, and no terminator follows.
  wrInt32(static_cast<OdInt32>(s.size()));
  put(s.data(), s.size() * sizeof(OdChar));
}

void OdDbMemoryFiler::rdBytes(void* buffer, OdUInt32 numBytes) { get(buffer, numBytes); }
void OdDbMemoryFiler::wrBytes(const void* buffer, OdUInt32 numBytes) { put(buffer, numBytes); }

OdGePoint2d OdDbMemoryFiler::rdPoint2d() {
  // Separate statements fix the order x, then y; reads placed directly in the constructor's
  // argument list could run in either order.
  const double x = rdDouble();
  const double y = rdDouble();
  return OdGePoint2d(x, y);
}
OdGePoint3d OdDbMemoryFiler::rdPoint3d() {
  const double x = rdDouble();
  const double y = rdDouble();
  const double z = rdDouble();
  return OdGePoint3d(x, y, z);
}
OdGeVector2d OdDbMemoryFiler::rdVector2d() {
  const double x = rdDouble();
  const double y = rdDouble();
  return OdGeVector2d(x, y);
}
OdGeVector3d OdDbMemoryFiler::rdVector3d() {
  const double x = rdDouble();
  const double y = rdDouble();
  const double z = rdDouble();
  return OdGeVector3d(x, y, z);
}
void OdDbMemoryFiler::wrPoint2d(const OdGePoint2d& p) {
  wrDouble(p.x);
  wrDouble(p.y);
}
void OdDbMemoryFiler::wrPoint3d(const OdGePoint3d& p) {
  wrDouble(p.x);
  wrDouble(p.y);
  wrDouble(p.z);
}
void OdDbMemoryFiler::wrVector2d(const OdGeVector2d& v) {
  wrDouble(v.x);
  wrDouble(v.y);
}
void OdDbMemoryFiler::wrVector3d(const OdGeVector3d& v) {
  wrDouble(v.x);
  wrDouble(v.y);
  wrDouble(v.z);
}

// Files a kind byte followed by a 64-bit token. A null id gets token 0 and is not shown to the
// observer.
void OdDbMemoryFiler::writeId(const OdDbObjectId& id, IdKind kind) {
  if (m_idObserver && !id.isNull()) m_idObserver(id, kind);
  wrUInt8(static_cast<OdUInt8>(kind));
  OdUInt64 token = 0;
  if (!id.isNull()) {
    // A stub token is a memory address, so it has meaning only in this process and while that stub
    // exists.
    token = m_idMode == kIdsAsHandles ? id.getHandle().value()
                                      : static_cast<OdUInt64>(reinterpret_cast<OdUIntPtr>(id.stub()));
  }
  wrInt64(static_cast<OdInt64>(token));
}

OdDbObjectId OdDbMemoryFiler::readId(IdKind kind) {
  const OdUInt8 written = rdUInt8();
  // An object that reads another kind of id than it wrote has lost step with its fields.
  if (written != kind) throw OdError(eInvalidInput, "id of another kind in the filed data");
  const OdUInt64 token = static_cast<OdUInt64>(rdInt64());
  // Null ids return here, so the id reader never receives token 0.
  if (token == 0) return OdDbObjectId();
  // An installed reader takes precedence over both id modes.
  if (m_idReader) return m_idReader(token, kind);
  if (m_idMode == kIdsAsStubs) return OdDbObjectId(reinterpret_cast<OdDbStub*>(static_cast<OdUIntPtr>(token)));
  // Without a database a handle cannot be resolved and reads as a null id, not as an error.
  return m_database ? m_database->getOdDbObjectId(OdDbHandle(token)) : OdDbObjectId();
}
