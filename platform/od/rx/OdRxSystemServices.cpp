/*
 * Writes the default module error report to stderr, joined first into one UTF-8 line.
 */
#include "od/rx/OdRxSystemServices.h"

#include <cstdio>
#include <string>

void OdRxSystemServices::reportModuleError(const OdString& moduleName, const OdString& reason) {
  const std::string line = "Module " + moduleName.toUtf8() + ": " + reason.toUtf8() + "\n";
  std::fputs(line.c_str(), stderr);
}
