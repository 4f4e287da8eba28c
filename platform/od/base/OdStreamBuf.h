#pragma once
// OdStreamBuf: a byte stream with a position (files, memory). Every failure is an OdError: a read
// past the end throws eEndOfFile and reads nothing, a seek outside [0, length] throws
// eInvalidInput and leaves the position, a failed write throws eFileAccessErr.

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"

namespace OdDb {
enum FilerSeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };
}  // namespace OdDb

class OdStreamBuf {
public:
  virtual ~OdStreamBuf() = default;

  // The file behind the stream, empty for memory.
  virtual OdString fileName() const { return OdString(); }

  virtual OdUInt64 length() const = 0;
  virtual OdUInt64 tell() const = 0;
  // Returns the new position.
  virtual OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType from) = 0;
  bool isEof() const { return tell() >= length(); }
  void rewind() { seek(0, OdDb::kSeekFromStart); }

  virtual OdUInt8 getByte();
  virtual void getBytes(void* buffer, OdUInt32 count) = 0;
  virtual void putByte(OdUInt8 value);
  virtual void putBytes(const void* buffer, OdUInt32 count) = 0;

  // Drops everything after the current position.
  virtual void truncate() = 0;
  // Pushes buffered bytes to the medium.
  virtual void flush() {}

  // Copies the bytes [start, end) of this stream to dest's position; this stream's position ends
  // at end.
  virtual void copyDataTo(OdStreamBuf& dest, OdUInt64 start, OdUInt64 end);

protected:
  // The position an offset asks for, checked against [0, length]; throws eInvalidInput.
  OdUInt64 seekTarget(OdInt64 offset, OdDb::FilerSeekType from) const;
};
