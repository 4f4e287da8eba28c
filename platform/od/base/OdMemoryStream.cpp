/*
 * Keeps the stream's contents in a vector and the position in m_pos, which never passes the end:
 * seek is checked by seekTarget, truncate cuts at m_pos, and putBytes grows the vector before
 * advancing. getBytes relies on this.
 */
#include "od/base/OdMemoryStream.h"

#include <cstring>

#include "od/base/OdError.h"

OdMemoryStream::OdMemoryStream(const void* data, std::size_t size) {
  if (data && size > 0) {
    const auto* p = static_cast<const OdUInt8*>(data);
    m_bytes.assign(p, p + size);
  }
}

OdUInt64 OdMemoryStream::seek(OdInt64 offset, OdDb::FilerSeekType from) {
  m_pos = static_cast<std::size_t>(seekTarget(offset, from));
  return m_pos;
}

void OdMemoryStream::getBytes(void* buffer, OdUInt32 count) {
  if (count == 0) return;
  if (!buffer) throw OdError(eInvalidInput, "Null read buffer");
  // Cannot wrap, as m_pos is at most the size.
  if (count > m_bytes.size() - m_pos) throw OdError(eEndOfFile);
  std::memcpy(buffer, m_bytes.data() + m_pos, count);
  m_pos += count;
}

void OdMemoryStream::putBytes(const void* buffer, OdUInt32 count) {
  if (count == 0) return;
  if (!buffer) throw OdError(eInvalidInput, "Null write buffer");
  const auto* src = static_cast<const OdUInt8*>(buffer);
  // Only the part past the end needs room: 4 bytes at position 8 of 10 overwrite 2 and grow the
  // block to 12.
  if (m_pos + count > m_bytes.size()) {
    // The source may lie in this stream's own bytes, which the growth moves.
    const bool inside = !m_bytes.empty() && src >= m_bytes.data() && src < m_bytes.data() + m_bytes.size();
    const std::size_t at = inside ? static_cast<std::size_t>(src - m_bytes.data()) : 0;
    m_bytes.resize(m_pos + count);
    if (inside) src = m_bytes.data() + at;
  }
  // memmove, because source and destination may overlap within the block.
  std::memmove(m_bytes.data() + m_pos, src, count);
  m_pos += count;
}
