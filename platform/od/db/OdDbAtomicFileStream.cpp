/*
 * Writes a file under a temporary name next to the target and renames it over the target in
 * commit, so a reader finds either the old contents or the complete new ones. The constructor
 * creates the temporary file, putBytes fills it and commit comes last; without a commit the
 * destructor deletes the temporary file and the target stays as it was.
 */
#include "od/db/OdDbAtomicFileStream.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "od/base/OdError.h"

namespace {
std::atomic<unsigned> g_tempCounter{0};

std::filesystem::path toPath(const OdString& s) { return std::filesystem::path(s.toUtf8()); }

// Makes the rename itself durable: the directory entry reaches the disk as well.
void syncDirectory(const std::filesystem::path& file) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
}  // namespace

OdDbAtomicFileStream::OdDbAtomicFileStream(const OdString& targetPath) : m_target(targetPath) {
  if (targetPath.isEmpty()) throw OdError(eInvalidInput, "empty file name");
  for (int attempt = 0;; ++attempt) {
    // The process id separates processes and the counter separates streams within one, giving
    // names like a.dwg.vhtmp-1234-0.
    m_tempPath = targetPath + OdString(".vhtmp-") + OdString(std::to_string(::getpid())) + OdString("-") +
                 OdString(std::to_string(g_tempCounter.fetch_add(1)));
    try {
      m_file.open(m_tempPath, OdFileBuf::Access::kReadWrite, OdFileBuf::Creation::kCreateNew);
      return;
    } catch (const OdError& e) {
      // Only a name already taken is worth another try, since the counter then supplies a new one.
      if (e.code() != eFileExists || attempt > 100) throw;
    }
  }
}

OdDbAtomicFileStream::~OdDbAtomicFileStream() {
  if (m_committed) return;
  try {
    if (m_file.isOpen()) m_file.close();
  } catch (...) {
  }
  std::error_code ec;
  std::filesystem::remove(toPath(m_tempPath), ec);
}

void OdDbAtomicFileStream::putBytes(const void* buffer, OdUInt32 count) {
  // Checked before writing, so a block that would cross the limit is refused whole.
  if (m_file.tell() + count > m_writeLimit) throw OdError(eOutOfDisk, "no space left on the device");
  m_file.putBytes(buffer, count);
}

void OdDbAtomicFileStream::commit() {
  if (m_committed) return;
  m_file.close();  // flushes to the disk; throws when the data did not reach it
  std::error_code ec;
  std::filesystem::rename(toPath(m_tempPath), toPath(m_target), ec);
  if (ec) {
    std::filesystem::remove(toPath(m_tempPath), ec);
    throw OdError(eFileAccessErr, OdString("cannot replace ") + m_target);
  }
  // Set only after the rename; from here the destructor has nothing to remove.
  m_committed = true;
  syncDirectory(toPath(m_target));
}
