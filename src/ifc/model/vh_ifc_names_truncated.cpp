/*
 * Cuts text to fit host fields; a later whole copy never clears the flag.
 */
#include "ifc/model/vh_ifc_names_truncated.h"

std::atomic<bool> namesTruncatedFlag{false};

void copyToHostField(const OdString& text, vhChar* field, std::size_t units) {
  const std::size_t written = text.copyTo(field, units);
  if (written < text.str().size()) namesTruncatedFlag.store(true);
}
