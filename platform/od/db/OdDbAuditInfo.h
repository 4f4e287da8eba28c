#pragma once
// OdDbAuditInfo: receives what recovering a damaged drawing found. The default keeps counts and
// writes nothing; subclasses show or drop the texts.

#include "od/base/OdString.h"

class OdDbAuditInfo {
public:
  virtual ~OdDbAuditInfo() = default;

  virtual void printInfo(const OdString& info) { (void)info; }
  virtual void printError(const OdString& name, const OdString& value, const OdString& validation,
                          const OdString& defaultValue) {
    (void)name, (void)value, (void)validation, (void)defaultValue;
  }
  void errorsFound(int count) { m_numErrors += count; }
  void errorsFixed(int count) { m_numFixes += count; }
  int numErrors() const { return m_numErrors; }
  int numFixes() const { return m_numFixes; }
  bool fixErrors() const { return true; }

private:
  int m_numErrors = 0;
  int m_numFixes = 0;
};
