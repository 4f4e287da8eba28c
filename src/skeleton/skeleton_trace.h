// The skeleton's trace: lines meant for the standard output and error streams, routed through a
// sink that defaults to those streams and that tests and the roof code can mute or capture.
#pragma once

#include <functional>
#include <string_view>

enum class SkeletonStream { Out, Err };

class SkeletonTrace {
public:
  // Receives one whole line, without its line end.
  using Sink = std::function<void(SkeletonStream, std::string_view)>;

  // Replaces the sink; an empty sink restores the standard streams. Returns the previous sink.
  static Sink setSink(Sink sink);
  // Drops every line (the cheapest setting: callers skip building the text).
  static void mute();
  static bool enabled();
  static void line(SkeletonStream stream, std::string_view text);
};

// Restores the previous sink when it goes out of scope.
class ScopedSkeletonTrace {
public:
  explicit ScopedSkeletonTrace(SkeletonTrace::Sink sink);
  ~ScopedSkeletonTrace();
  ScopedSkeletonTrace(const ScopedSkeletonTrace&) = delete;
  ScopedSkeletonTrace& operator=(const ScopedSkeletonTrace&) = delete;

private:
  SkeletonTrace::Sink previous_;
  bool previousMuted_;
};
