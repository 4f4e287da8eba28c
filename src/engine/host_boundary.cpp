#include "engine/host_boundary.h"

#include "engine/vh_cad_engine.h"
#include "win/WinDebugOutput.h"

OdString hostText(const char* resourceKey) {
  return VhCadEngine::instance().getResourceString(OdString(resourceKey));
}

void raiseHostError(const char* resourceKey) { throw OdError(hostText(resourceKey)); }

ExportGuard ExportGuard::withPrefix(const char* literalPrefix, vhChar* errorBuffer) {
  return ExportGuard(Mode::kLiteral, literalPrefix, errorBuffer);
}

ExportGuard ExportGuard::withPrefixKey(const char* resourceKey, vhChar* errorBuffer) {
  return ExportGuard(Mode::kKey, resourceKey, errorBuffer);
}

ExportGuard ExportGuard::silent(const char* exportName) {
  return ExportGuard(Mode::kSilent, exportName, nullptr);
}

OdString ExportGuard::failureText(const OdError* error) const {
  OdString prefix;
  switch (mode_) {
    case Mode::kLiteral: prefix = OdString(text_); break;
    case Mode::kKey: prefix = hostText(text_); break;
    case Mode::kSilent: prefix = OdString(text_) + ": "; break;
  }
  return prefix + (error ? error->description() : hostText("strVhCadErrUndefinedError"));
}

void ExportGuard::report(const OdError* error) const noexcept {
  try {
    const OdString text = failureText(error);
    if (mode_ == Mode::kSilent) {
      OutputDebugStringW((text + u"\n").c_str());
      return;
    }
    VhCadEngine::instance().reportHostError(text, errorBuffer_);
  } catch (...) {
    // Out of memory while reporting: the failure value still tells the host.
    if (errorBuffer_) errorBuffer_[0] = 0;
  }
}
