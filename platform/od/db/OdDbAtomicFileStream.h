#pragma once
// OdDbAtomicFileStream: a file written beside its target ("<target>.vhtmp-<n>") and renamed over
// the target only by commit(), once everything is written and flushed to the disk. A stream that
// is dropped without commit removes its temporary file, so a failed save leaves the previous
// file as it was.

#include <memory>

#include "od/base/OdFileBuf.h"
#include "od/base/OdStreamBuf.h"

class OdDbAtomicFileStream : public OdStreamBuf {
public:
  // Throws OdError (eFileAccessErr) when the temporary file cannot be made.
  explicit OdDbAtomicFileStream(const OdString& targetPath);
  ~OdDbAtomicFileStream() override;
  OdDbAtomicFileStream(const OdDbAtomicFileStream&) = delete;
  OdDbAtomicFileStream& operator=(const OdDbAtomicFileStream&) = delete;

  // Flushes, closes and renames over the target; throws OdError when any step fails (the target
  // is then untouched).
  void commit();
  bool isCommitted() const { return m_committed; }
  // Makes writes fail with eOutOfDisk once the file would grow past the limit: the disk running
  // full, for tests of failed saves.
  void setWriteLimit(OdUInt64 maxBytes) { m_writeLimit = maxBytes; }

  OdString fileName() const override { return m_target; }
  const OdString& tempFileName() const { return m_tempPath; }
  OdUInt64 length() const override { return m_file.length(); }
  OdUInt64 tell() const override { return m_file.tell(); }
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType from) override { return m_file.seek(offset, from); }
  void getBytes(void* buffer, OdUInt32 count) override { m_file.getBytes(buffer, count); }
  void putBytes(const void* buffer, OdUInt32 count) override;
  void truncate() override { m_file.truncate(); }
  void flush() override { m_file.flush(); }

private:
  OdString m_target;
  OdString m_tempPath;
  OdFileBuf m_file;
  bool m_committed = false;
  OdUInt64 m_writeLimit = ~OdUInt64(0);
};
