#pragma once
// The boundary with the host, one guard for every exported function. Inside the engine a failure
// is an OdError carrying the host's translated text of a resource key; at an export with an
// error buffer the guard turns it into the operation's prefix followed by the description (or by
// the host's text of "strVhCadErrUndefinedError" for any other exception), copies that into the
// 256-unit buffer when there is one, hands it to the warning sink and returns the failure value.
// An export without an error buffer reports to the debugger output instead. A null handle returns
// the failure value at once. No exception ever leaves a guarded export.

#include <cstdint>
#include <functional>
#include <utility>

#include "od/base/OdError.h"
#include "od/base/OdString.h"
#include "vhcad/vh_types.h"

// Raises the host's text of the key as an OdError (eExtendedError).
[[noreturn]] void raiseHostError(const char* resourceKey);
// The same with the text used as a template for the arguments (placeholders the translation
// gets wrong stay in the text as they are).
template <class... Args>
[[noreturn]] void raiseHostErrorFormatted(const char* resourceKey, const Args&... args);

// While the engine hands a record to a host callback that may run on a thread of its pool (the
// building data's progress and unit notices), the host may not call the engine back: the pool's
// tasks still read the drawing, and a command started there would wait for a queue no one
// serves. Exports called inside such a callback answer their failure value at once (the memory
// functions still free); the fence holds for the callback's call on the thread that makes it.
// The host may still close things there: a document, view or engine closed inside the fence is
// closed on the host's thread when its next export outside a fence (the one running) ends.
class HostCallbackFence {
public:
  HostCallbackFence();
  ~HostCallbackFence();
  HostCallbackFence(const HostCallbackFence&) = delete;
  HostCallbackFence& operator=(const HostCallbackFence&) = delete;
  // Whether the calling thread is inside a fenced callback.
  static bool fenced() noexcept;
  // Inside a fence: keeps the closing for later and answers true; outside: false.
  static bool deferred(std::function<void()> closing);
  // Runs the closings kept so far (outside a fence only; each is an export of its own).
  static void runDeferred() noexcept;
};

class ExportGuard {
public:
  // Prefix a literal such as "InitCAD: ".
  static ExportGuard withPrefix(const char* literalPrefix, vhChar* errorBuffer);
  // Prefix the host's text of a resource key such as "strVhCreateDoc".
  static ExportGuard withPrefixKey(const char* resourceKey, vhChar* errorBuffer);
  // An export without an error buffer, named for the debugger output.
  static ExportGuard silent(const char* exportName);
  // The same for a memory function, which runs inside a fenced callback too.
  static ExportGuard freeing(const char* exportName);

  template <class R, class Work>
  R run(R failure, Work&& work) const noexcept {
    if (refused()) return failure;
    const DeferredClosings closings;
    try {
      return std::forward<Work>(work)();
    } catch (const OdError& error) {
      report(&error);
    } catch (...) {
      report(nullptr);
    }
    return failure;
  }

  template <class Work>
  void run(Work&& work) const noexcept {
    if (refused()) return;
    const DeferredClosings closings;
    try {
      std::forward<Work>(work)();
    } catch (const OdError& error) {
      report(&error);
    } catch (...) {
      report(nullptr);
    }
  }

  // The work gets the handle; a null handle returns failure without running it.
  template <class R, class Handle, class Work>
  R runOn(Handle* handle, R failure, Work&& work) const noexcept {
    if (!handle) return failure;
    return run(failure, [&] { return std::forward<Work>(work)(*handle); });
  }

  // The text the host would see for an error (null: an exception of another kind).
  OdString failureText(const OdError* error) const;

private:
  enum class Mode { kLiteral, kKey, kSilent };
  // The closings kept inside a fence run when the export ends.
  struct DeferredClosings {
    ~DeferredClosings() { HostCallbackFence::runDeferred(); }
  };
  ExportGuard(Mode mode, const char* text, vhChar* errorBuffer, bool anywhere = false)
      : mode_(mode), text_(text), errorBuffer_(errorBuffer), anywhere_(anywhere) {}
  void report(const OdError* error) const noexcept;
  // Inside a fenced callback (reported to the debugger output and the error buffer).
  bool refused() const noexcept;

  Mode mode_;
  const char* text_;
  vhChar* errorBuffer_;
  bool anywhere_;
};

// The host's text of a resource key (empty without a translate callback).
OdString hostText(const char* resourceKey);

// A host's on/off word: only its low byte counts.
inline bool lowByte(std::int32_t value) { return (value & 0xFF) != 0; }

// The guard of an export without an error buffer that works on the engine object of type T behind
// a handle: failures go to the debugger output; a null handle answers the failure value, or does
// nothing.
template <class T, class R, class Work>
R quietlyOn(const char* name, void* handle, R failure, Work&& work) {
  return ExportGuard::silent(name).runOn(static_cast<T*>(handle), failure, std::forward<Work>(work));
}
template <class T, class Work>
void quietlyOn(const char* name, void* handle, Work&& work) {
  if (!handle) return;
  ExportGuard::silent(name).run([&] { work(*static_cast<T*>(handle)); });
}

template <class... Args>
void raiseHostErrorFormatted(const char* resourceKey, const Args&... args) {
  throw OdError(formatHostText(hostText(resourceKey), args...));
}
