#pragma once
// OdDbAuditInfo: receives what recovering a damaged drawing found. The default keeps counts and
// writes nothing; subclasses show or drop the texts.

#include <vector>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"

class OdDbAuditInfo {
public:
  virtual ~OdDbAuditInfo() = default;

  virtual void printInfo(const OdString& info) { (void)info; }
  virtual void printError(const OdString& name, const OdString& value, const OdString& validation,
                          const OdString& defaultValue) {
    (void)name, (void)value, (void)validation, (void)defaultValue;
  }
  // What the drawing reader could not verify. A record is reported by its handle, `loaded` when it
  // was read all the same (a file of format version 1 has no checksum per record, so when its
  // checksum fails no record can be told sound) and false when it was left out. The document
  // reads these after a recovery to warn its host.
  struct UnverifiedRecord {
    OdUInt64 handle;
    bool loaded;
  };
  void recordNotVerified(OdUInt64 handle, bool loaded) { m_unverified.push_back({handle, loaded}); }
  const std::vector<UnverifiedRecord>& unverifiedRecords() const { return m_unverified; }
  // The header variables and class table, which a file of version 2 checks on their own.
  void headerNotVerified() { m_headerUnverified = true; }
  bool isHeaderUnverified() const { return m_headerUnverified; }
  // The format version of the file read (0 until a file is read).
  void setFileFormatVersion(OdUInt32 version) { m_formatVersion = version; }
  OdUInt32 fileFormatVersion() const { return m_formatVersion; }
  bool hasUnverifiedData() const { return m_headerUnverified || !m_unverified.empty(); }

  void errorsFound(int count) { m_numErrors += count; }
  void errorsFixed(int count) { m_numFixes += count; }
  int numErrors() const { return m_numErrors; }
  int numFixes() const { return m_numFixes; }
  bool fixErrors() const { return true; }

private:
  int m_numErrors = 0;
  int m_numFixes = 0;
  std::vector<UnverifiedRecord> m_unverified;
  bool m_headerUnverified = false;
  OdUInt32 m_formatVersion = 0;
};
