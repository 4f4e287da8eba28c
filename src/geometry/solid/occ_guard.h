#pragma once
// The toolkit's failure convention: a guarded body catches Open CASCADE's Standard_Failure first
// and every other exception second, writes one line to the debugger output and lets the member
// return its failure value. Nothing is rethrown.

#include <exception>
#include <utility>

#include <Standard_Failure.hxx>

namespace occ_guard {

// "<name> failed!: <message>\n"
void reportFailure(const char* name, const Standard_Failure& failure);
// "<name> failed!\n"
void reportFailure(const char* name);
// A whole line, as given.
void reportLine(const char* line);

// Runs `body`; true when it ran to its end, false after a reported failure. `otherLine`, when
// given, replaces the line written for an exception that is not an Open CASCADE failure.
template <class Body>
bool run(const char* name, Body&& body, const char* otherLine = nullptr) {
  try {
    std::forward<Body>(body)();
    return true;
  } catch (const Standard_Failure& failure) {
    reportFailure(name, failure);
  } catch (...) {
    if (otherLine != nullptr) {
      reportLine(otherLine);
    } else {
      reportFailure(name);
    }
  }
  return false;
}

}  // namespace occ_guard
