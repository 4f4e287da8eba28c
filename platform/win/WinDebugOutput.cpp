#include "win/WinDebugOutput.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "win/WinTextConversion.h"

namespace {

void writeToStandardError(std::u16string_view text) {
  const std::string utf8 = vhwinUtf16ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fflush(stderr);
}

// Recursive, so that a sink may itself write debugger output without dead-locking.
std::recursive_mutex& sinkMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

VhDebugOutputSink& currentSink() {
  static VhDebugOutputSink sink = writeToStandardError;
  return sink;
}

}  // namespace

void OutputDebugStringW(LPCWSTR text) {
  if (text == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(sinkMutex());
  currentSink()(std::u16string_view(text));
}

VhDebugOutputSink vhwinSetDebugOutputSink(VhDebugOutputSink sink) {
  std::lock_guard<std::recursive_mutex> lock(sinkMutex());
  if (!sink) sink = writeToStandardError;
  return std::exchange(currentSink(), std::move(sink));
}

struct DebugOutputCapture::Store {
  mutable std::mutex mutex;
  std::vector<std::u16string> messages;
};

DebugOutputCapture::DebugOutputCapture() : store_(std::make_shared<Store>()) {
  // The sink holds its own reference to the store, so a copy of it that outlives this guard
  // never writes into freed memory.
  previous_ = vhwinSetDebugOutputSink([store = store_](std::u16string_view text) {
    std::lock_guard<std::mutex> lock(store->mutex);
    store->messages.emplace_back(text);
  });
}

DebugOutputCapture::~DebugOutputCapture() { vhwinSetDebugOutputSink(std::move(previous_)); }

std::vector<std::u16string> DebugOutputCapture::messages() const {
  std::lock_guard<std::mutex> lock(store_->mutex);
  return store_->messages;
}

std::u16string DebugOutputCapture::text() const {
  std::lock_guard<std::mutex> lock(store_->mutex);
  std::u16string all;
  for (const auto& m : store_->messages) all += m;
  return all;
}
