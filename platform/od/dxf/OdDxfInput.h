#pragma once
// OdDxfInput: an ASCII DXF file split into its group-code/value pairs, checked as it is split:
// every code is a number the format defines, every number value parses and is finite. A file
// that breaks these rules, or ends in the middle of a pair, is refused with OdError
// (eInvalidFileFormat) naming the line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"

struct OdDxfPair {
  int code = 0;
  std::string_view value;  // into the caller's buffer, without the line end
  std::size_t line = 0;    // 1-based line of the code
};

class OdDxfInput {
public:
  // data must outlive the input. Throws OdError for a damaged file.
  OdDxfInput(const char* data, std::size_t size);

  std::size_t size() const { return m_pairs.size(); }
  const OdDxfPair& at(std::size_t i) const { return m_pairs[i]; }

  // Values by the type of their group code; throw OdError for a value of the wrong form.
  static double real(const OdDxfPair& p);
  static OdInt64 integer(const OdDxfPair& p);
  static OdUInt64 handle(const OdDxfPair& p);
  // The text, with the caret escapes of the format ("^J", "^ ") and \U+XXXX decoded.
  static OdString text(const OdDxfPair& p);

  [[noreturn]] static void fail(const OdDxfPair& p, const char* what);

private:
  std::vector<OdDxfPair> m_pairs;
};
