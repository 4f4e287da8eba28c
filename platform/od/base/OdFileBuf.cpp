/*
 * Runs a byte stream over a stdio FILE that is opened through a POSIX descriptor, because the open
 * flags express the creation modes and fopen's mode strings do not cover them all. Operations go
 * through checkedFile(), which throws when nothing is open, and system failures end in fail(),
 * which adds the path and reason. m_lastOp records the direction of the last transfer, so getBytes
 * and putBytes can reposition when it changes and length() knows when to flush. A writer should
 * finish with close(), which reports errors the destructor leaves silent.
 */
#include "od/base/OdFileBuf.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "od/base/OdError.h"

OdFileBuf::~OdFileBuf() {
  if (m_file) std::fclose(m_file);
}

// Builds texts such as "File not found: a.txt (No such file or directory)". An err of 0 means the
// refusal is this class's own, so no system reason is added.
void OdFileBuf::fail(OdResult code, const char* what, int err) const {
  OdString text(what);
  text += ": ";
  text += m_path;
  if (err != 0) {
    text += " (";
    text += std::strerror(err);
    text += ")";
  }
  throw OdError(code, text);
}

void OdFileBuf::open(const OdString& path, Access access, Creation creation) {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  m_path = path;
  m_access = access;
  m_lastOp = LastOp::kNone;
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::kRead: flags |= O_RDONLY; break;
    case Access::kWrite: flags |= O_WRONLY; break;
    case Access::kReadWrite: flags |= O_RDWR; break;
  }
  switch (creation) {
    case Creation::kOpenExisting: break;
    case Creation::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case Creation::kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case Creation::kOpenAlways: flags |= O_CREAT; break;
  }
  // Checked before ::open, so the refused combination never touches the file.
  if (access == Access::kRead && (flags & O_TRUNC)) fail(eInvalidInput, "Cannot empty a file opened for reading", 0);
  const std::string native = path.toUtf8();
  const int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    // errno is copied at once, since building the message may run library calls that change it.
    const int err = errno;
    if (err == ENOENT) fail(eFileNotFound, "File not found", err);
    if (err == EEXIST) fail(eFileExists, "File exists", err);
    fail(eFileAccessErr, "Cannot open file", err);
  }
  struct stat st {};
  // ::open accepts a folder for reading, so the type has to be checked on the descriptor.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(eFileAccessErr, "Cannot open a folder as a file", EISDIR);
  }
  // fdopen does not truncate, even with "wb"; only O_TRUNC above empties the file. Thus kWrite
  // with kOpenExisting keeps the old contents.
  const char* mode = access == Access::kRead ? "rb" : (access == Access::kWrite ? "wb" : "r+b");
  m_file = ::fdopen(fd, mode);
  if (!m_file) {
    const int err = errno;
    ::close(fd);
    fail(eFileAccessErr, "Cannot open file", err);
  }
}

void OdFileBuf::close() {
  if (!m_file) return;
  std::FILE* f = m_file;
  // Cleared before anything can fail, so when fail() throws the object already counts as closed
  // and the destructor won't close the FILE again.
  m_file = nullptr;
  int err = 0;
  // fflush moves stdio's buffer to the system, and only then can fsync push it to the disk. The
  // first error is the one kept, and fclose runs whatever happened before.
  if (std::fflush(f) != 0) err = errno;
  if (err == 0 && m_access != Access::kRead && ::fsync(fileno(f)) != 0) err = errno;
  if (std::fclose(f) != 0 && err == 0) err = errno;
  if (err != 0) fail(eFileAccessErr, "Cannot write file", err);
}

std::FILE* OdFileBuf::checkedFile() const {
  if (!m_file) throw OdError(eFileAccessErr, "File not open");
  return m_file;
}

OdUInt64 OdFileBuf::length() const {
  std::FILE* f = checkedFile();
  // Buffered writes count: flush them before asking the system for the size.
  if (m_lastOp == LastOp::kWrite) std::fflush(f);
  struct stat st {};
  if (::fstat(fileno(f), &st) != 0) fail(eFileAccessErr, "Cannot query file", errno);
  return static_cast<OdUInt64>(st.st_size);
}

OdUInt64 OdFileBuf::tell() const {
  const off_t pos = ::ftello(checkedFile());
  if (pos < 0) fail(eFileAccessErr, "Cannot query file position", errno);
  return static_cast<OdUInt64>(pos);
}

OdUInt64 OdFileBuf::seek(OdInt64 offset, OdDb::FilerSeekType from) {
  // seekTarget throws before the stream moves, so a bad request leaves the position alone. The
  // seek itself allows either a read or a write next, hence the reset of m_lastOp.
  const OdUInt64 target = seekTarget(offset, from);
  if (::fseeko(checkedFile(), static_cast<off_t>(target), SEEK_SET) != 0)
    fail(eFileAccessErr, "Cannot seek in file", errno);
  m_lastOp = LastOp::kNone;
  return target;
}

void OdFileBuf::getBytes(void* buffer, OdUInt32 count) {
  if (count == 0) return;
  if (!buffer) throw OdError(eInvalidInput, "Null read buffer");
  std::FILE* f = checkedFile();
  if (m_access == Access::kWrite) fail(eFileAccessErr, "File not open for reading", 0);
  const OdUInt64 pos = tell();
  // The whole request is checked first, so a read that is too long consumes nothing: at position
  // 90 of 100 bytes, asking for 20 throws. length() also flushes pending writes, so they are
  // counted.
  if (count > length() - pos) throw OdError(eEndOfFile);
  if (m_lastOp == LastOp::kWrite) ::fseeko(f, static_cast<off_t>(pos), SEEK_SET);
  m_lastOp = LastOp::kRead;
  if (std::fread(buffer, 1, count, f) != count) {
    // errno is saved before fseeko can overwrite it; the seek then goes back to where the read
    // began.
    const int err = errno;
    ::fseeko(f, static_cast<off_t>(pos), SEEK_SET);
    fail(eFileAccessErr, "Cannot read file", err);
  }
}

void OdFileBuf::putBytes(const void* buffer, OdUInt32 count) {
  if (count == 0) return;
  if (!buffer) throw OdError(eInvalidInput, "Null write buffer");
  std::FILE* f = checkedFile();
  if (m_access == Access::kRead) fail(eFileAccessErr, "File not open for writing", 0);
  // Seeking to the current position moves nothing but satisfies stdio's rule for switching from
  // reading to writing.
  if (m_lastOp == LastOp::kRead) ::fseeko(f, ::ftello(f), SEEK_SET);
  m_lastOp = LastOp::kWrite;
  if (std::fwrite(buffer, 1, count, f) != count) fail(eFileAccessErr, "Cannot write file", errno);
}

void OdFileBuf::truncate() {
  std::FILE* f = checkedFile();
  if (m_access == Access::kRead) fail(eFileAccessErr, "File not open for writing", 0);
  const OdUInt64 pos = tell();
  // Flushing first keeps buffered bytes from being written after the cut. With 100 bytes written
  // and the position moved back to 40, the file ends up 40 long.
  if (std::fflush(f) != 0 || ::ftruncate(fileno(f), static_cast<off_t>(pos)) != 0)
    fail(eFileAccessErr, "Cannot truncate file", errno);
}

void OdFileBuf::flush() {
  if (m_file && std::fflush(m_file) != 0) fail(eFileAccessErr, "Cannot write file", errno);
}
