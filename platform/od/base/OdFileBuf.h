#pragma once
// OdFileBuf: an OdStreamBuf over a file. Opening reports a missing file as eFileNotFound, an
// existing one under kCreateNew as eFileExists and any other failure as eFileAccessErr, each
// with the path and the system's reason in the description.

#include <cstdio>

#include "od/base/OdResult.h"
#include "od/base/OdStreamBuf.h"

class OdFileBuf : public OdStreamBuf {
public:
  enum class Access { kRead, kWrite, kReadWrite };
  enum class Creation {
    kOpenExisting,  // the file must exist
    kCreateAlways,  // create or empty it
    kCreateNew,     // the file must not exist
    kOpenAlways,    // open, creating it when missing
  };

  OdFileBuf() = default;
  OdFileBuf(const OdString& path, Access access, Creation creation) { open(path, access, creation); }
  ~OdFileBuf() override;
  OdFileBuf(const OdFileBuf&) = delete;
  OdFileBuf& operator=(const OdFileBuf&) = delete;

  void open(const OdString& path, Access access, Creation creation);
  bool isOpen() const { return m_file != nullptr; }
  // Flushes to the disk and closes; throws eFileAccessErr when the data did not reach it.
  void close();

  OdString fileName() const override { return m_path; }
  OdUInt64 length() const override;
  OdUInt64 tell() const override;
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType from) override;
  void getBytes(void* buffer, OdUInt32 count) override;
  void putBytes(const void* buffer, OdUInt32 count) override;
  void truncate() override;
  void flush() override;

private:
  std::FILE* checkedFile() const;
  [[noreturn]] void fail(OdResult code, const char* what, int err) const;

  std::FILE* m_file = nullptr;
  OdString m_path;
  Access m_access = Access::kRead;
  // The stdio stream needs a seek between a read and a following write and vice versa.
  enum class LastOp { kNone, kRead, kWrite };
  LastOp m_lastOp = LastOp::kNone;
};

// A file opened for reading (it must exist).
class OdRdFileBuf : public OdFileBuf {
public:
  explicit OdRdFileBuf(const OdString& path) : OdFileBuf(path, Access::kRead, Creation::kOpenExisting) {}
};

// A file created (or emptied) for writing.
class OdWrFileBuf : public OdFileBuf {
public:
  explicit OdWrFileBuf(const OdString& path) : OdFileBuf(path, Access::kWrite, Creation::kCreateAlways) {}
};
