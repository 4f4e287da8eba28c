/*
 * Keeps one sink and one muted flag for the whole program and sends each line to the sink, to the
 * standard streams when the sink is empty, or nowhere when muted. A scoped trace saves both values
 * and puts both back.
 */
#include "skeleton/skeleton_trace.h"

#include <cstdio>
#include <string>

namespace {

struct TraceState {
  SkeletonTrace::Sink sink;
  bool muted = false;
};

TraceState& state() {
  static TraceState s;
  return s;
}

}  // namespace

SkeletonTrace::Sink SkeletonTrace::setSink(Sink sink) {
  Sink previous = std::move(state().sink);
  state().sink = std::move(sink);
  state().muted = false;
  return previous;
}

void SkeletonTrace::mute() {
  state().sink = nullptr;
  state().muted = true;
}

bool SkeletonTrace::enabled() { return !state().muted; }

void SkeletonTrace::line(SkeletonStream stream, std::string_view text) {
  TraceState& s = state();
  if (s.muted) return;
  if (s.sink) {
    s.sink(stream, text);
    return;
  }
  std::FILE* f = stream == SkeletonStream::Out ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fputc('\n', f);
}

ScopedSkeletonTrace::ScopedSkeletonTrace(SkeletonTrace::Sink sink)
    : previousMuted_(!SkeletonTrace::enabled()) {
  // Tested before the move below, which may leave the sink empty.
  const bool mute = !sink;
  previous_ = SkeletonTrace::setSink(std::move(sink));
  if (mute) SkeletonTrace::mute();
}

ScopedSkeletonTrace::~ScopedSkeletonTrace() {
  SkeletonTrace::setSink(std::move(previous_));
  // Comes last, since setSink clears the muted flag.
  if (previousMuted_) SkeletonTrace::mute();
}
