// The toolkit's failure lines, written to the debugger output as UTF-16.

#include "geometry/solid/occ_guard.h"

#include <string>

#include "od/base/OdUtf.h"
#include "win/WinDebugOutput.h"

namespace occ_guard {

void reportLine(const char* line) {
  // A null line is written as an empty one; the named string keeps the UTF-16 buffer alive during
  // the call below.
  const std::u16string text = odUtf8ToUtf16(line != nullptr ? line : "");
  OutputDebugStringW(text.c_str());
}

void reportFailure(const char* name, const Standard_Failure& failure) {
  const char* message = failure.GetMessageString();
  std::string line = name;
  line += " failed!: ";
  // Appending a null pointer to a std::string is undefined, so a missing message leaves "<name>
  // failed!: " and the newline.
  line += message != nullptr ? message : "";
  line += "\n";
  reportLine(line.c_str());
}

void reportFailure(const char* name) {
  // `name` must not be null here, unlike the line given to reportLine.
  std::string line = name;
  line += " failed!\n";
  reportLine(line.c_str());
}

}  // namespace occ_guard
