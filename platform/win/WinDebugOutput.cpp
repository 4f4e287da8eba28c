#include "win/WinDebugOutput.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A lone surrogate becomes U+FFFD, so a broken text still prints.
std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, kReplacementCharacter);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

void writeToStandardError(std::u16string_view text) {
  const std::string utf8 = toUtf8(text);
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
