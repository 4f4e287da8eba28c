/*
 * Turns the exception being handled into one line of debugger output.
 */
#include "od/db/OdDbReactorFailure.h"

#include <exception>

#include "od/base/OdError.h"
#include "win/WinDebugOutput.h"

void odDbReportReactorFailure(const char* what) noexcept {
  // Building the text can throw too, and an exception leaving a noexcept function would end the
  // program.
  try {
    OdString text = OdString("Reactor notification failed (") + OdString(what) + OdString("): ");
    try {
      // Rethrows the current exception to sort it by type; with none in flight this terminates.
      throw;
    } catch (const OdError& e) {
      text += e.description();
    } catch (const std::exception& e) {
      text += OdString(e.what());
    } catch (...) {
      text += OdString("unknown exception");
    }
    text += OdString("\n");
    OutputDebugStringW(text.c_str());
  } catch (...) {
    // Nothing may leave a notification barrier.
  }
}
