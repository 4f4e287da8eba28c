#pragma once
// OdMemoryStream: an OdStreamBuf over a growable block of memory.

#include <vector>

#include "od/base/OdStreamBuf.h"

class OdMemoryStream : public OdStreamBuf {
public:
  OdMemoryStream() = default;
  // A stream holding a copy of the bytes, positioned at the start.
  OdMemoryStream(const void* data, std::size_t size);
  explicit OdMemoryStream(std::vector<OdUInt8> bytes) : m_bytes(std::move(bytes)) {}

  OdUInt64 length() const override { return m_bytes.size(); }
  OdUInt64 tell() const override { return m_pos; }
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType from) override;
  void getBytes(void* buffer, OdUInt32 count) override;
  void putBytes(const void* buffer, OdUInt32 count) override;
  void truncate() override { m_bytes.resize(m_pos); }

  const std::vector<OdUInt8>& bytes() const { return m_bytes; }
  const OdUInt8* data() const { return m_bytes.data(); }

private:
  std::vector<OdUInt8> m_bytes;
  std::size_t m_pos = 0;
};
