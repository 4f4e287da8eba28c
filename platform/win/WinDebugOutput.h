#pragma once
// The debugger output. OutputDebugStringW hands each text, as it is, to one process-wide sink:
// by default the standard error stream (as UTF-8). Tests swap the sink for a DebugOutputCapture
// and read what was written. Calls from several threads reach the sink one at a time.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win/WinTypes.h"

using VhDebugOutputSink = std::function<void(std::u16string_view)>;

// Writes a zero-terminated text to the sink; a null text writes nothing.
void OutputDebugStringW(LPCWSTR text);

// Installs `sink` (empty: the standard-error sink) and answers the one it replaces.
VhDebugOutputSink vhwinSetDebugOutputSink(VhDebugOutputSink sink);

// Captures the debugger output for its lifetime and then puts the previous sink back. Texts
// written from any thread are kept in call order.
class DebugOutputCapture {
public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  std::vector<std::u16string> messages() const;  // one entry per OutputDebugStringW call
  std::u16string text() const;                   // all of them joined

private:
  struct Store;
  std::shared_ptr<Store> store_;
  VhDebugOutputSink previous_;
};
