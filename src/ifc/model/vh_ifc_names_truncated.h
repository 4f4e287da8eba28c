#pragma once
// Texts copied into the fixed fields of host records.

#include <atomic>
#include <cstddef>

#include "od/base/OdString.h"
#include "vhcad/vh_types.h"

// Set by every copy into a host field that had to cut its text; the import reports the cut to
// the host. Written from the conversion's workers, hence atomic.
extern std::atomic<bool> namesTruncatedFlag;

// Copies the text into the field of `units` UTF-16 units, terminated; a text that does not fit
// whole (with its terminator) is cut and sets namesTruncatedFlag.
void copyToHostField(const OdString& text, vhChar* field, std::size_t units);
