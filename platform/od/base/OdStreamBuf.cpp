/*
 * Supplies the parts of a stream that need only the virtual primitives: single bytes go through
 * getBytes and putBytes, and copyDataTo loops over them. seekTarget turns an offset and origin
 * into an absolute position for the derived seek methods and moves nothing itself.
 */
#include "od/base/OdStreamBuf.h"

#include <algorithm>
#include <limits>

#include "od/base/OdError.h"

OdUInt8 OdStreamBuf::getByte() {
  OdUInt8 b = 0;
  getBytes(&b, 1);
  return b;
}

void OdStreamBuf::putByte(OdUInt8 value) { putBytes(&value, 1); }

void OdStreamBuf::copyDataTo(OdStreamBuf& dest, OdUInt64 start, OdUInt64 end) {
  if (start > end || end > length()) throw OdError(eInvalidInput, "Stream range outside the stream");
  constexpr OdUInt32 kChunk = 64 * 1024;
  char buffer[kChunk];
  seek(static_cast<OdInt64>(start), OdDb::kSeekFromStart);
  OdUInt64 left = end - start;
  while (left > 0) {
    // Copying 150000 bytes takes chunks of 65536, 65536 and 18928.
    const OdUInt32 n = static_cast<OdUInt32>(std::min<OdUInt64>(left, kChunk));
    getBytes(buffer, n);
    dest.putBytes(buffer, n);
    left -= n;
  }
}

OdUInt64 OdStreamBuf::seekTarget(OdInt64 offset, OdDb::FilerSeekType from) const {
  OdInt64 base = 0;
  switch (from) {
    case OdDb::kSeekFromStart: base = 0; break;
    case OdDb::kSeekFromCurrent: base = static_cast<OdInt64>(tell()); break;
    case OdDb::kSeekFromEnd: base = static_cast<OdInt64>(length()); break;
    default: throw OdError(eInvalidInput, "Unknown seek origin");
  }
  // With len 100 and base 90, an offset of 20 exceeds the 10 left and throws, while 10 is allowed
  // and lands on the end.
  const OdInt64 len = static_cast<OdInt64>(length());
  // Compare without overflow: the target must lie in [0, len].
  if ((offset < 0 && base < -offset) || (offset > 0 && offset > len - base))
    throw OdError(eInvalidInput, "Seek outside the stream");
  return static_cast<OdUInt64>(base + offset);
}
