/*
 * Checks where debug output goes: to a sink set by the caller, to a DebugOutputCapture that
 * replaces it for a scope, or to standard error in UTF-8. Captures nest, and each puts back the
 * sink it found. Tests that set a sink themselves restore the earlier one before they end.
 */
#include "win/WinDebugOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DebugOutput, CaptureTakesOverAndPutsThePreviousSinkBack) {
  std::vector<std::u16string> outer;
  // The sink refers to the local vector outer, so the earlier sink has to be back before the
  // vector is gone.
  VhDebugOutputSink original =
      vhwinSetDebugOutputSink([&outer](std::u16string_view t) { outer.emplace_back(t); });

  OutputDebugStringW(u"before\n");
  {
    DebugOutputCapture capture;
    OutputDebugStringW(u"inside one\n");
    {
      DebugOutputCapture nested;
      OutputDebugStringW(u"nested\n");
      EXPECT_EQ(nested.text(), u"nested\n");
    }
    OutputDebugStringW(u"inside two");
    // A null text adds no message, not even an empty one: the list below stays at two.
    OutputDebugStringW(nullptr);
    EXPECT_EQ(capture.messages(), (std::vector<std::u16string>{u"inside one\n", u"inside two"}));
    EXPECT_EQ(capture.text(), u"inside one\ninside two");
  }
  OutputDebugStringW(u"after\n");
  vhwinSetDebugOutputSink(std::move(original));

  EXPECT_EQ(outer, (std::vector<std::u16string>{u"before\n", u"after\n"}));
}

TEST(DebugOutput, TextsFromWorkerThreadsArriveWhole) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  DebugOutputCapture capture;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([t] {
      const std::u16string line = u"worker " + std::u16string(1, char16_t(u'0' + t)) +
                                  u" failed: a long enough text to tear\n";
      for (int i = 0; i < kEach; ++i) OutputDebugStringW(line.c_str());
    });
  }
  // Joining first makes sure that all 800 texts have been sent before they are read.
  for (auto& w : workers) w.join();

  const auto messages = capture.messages();
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kEach));
  std::vector<int> perThread(kThreads, 0);
  for (const auto& m : messages) {
    // The lines differ only in one digit, so they are equally long, and a torn or merged text
    // shows up as a different length.
    ASSERT_EQ(m.size(), std::u16string(u"worker 0 failed: a long enough text to tear\n").size());
    // "worker " takes seven characters, so index 7 holds the thread's digit.
    ++perThread[m[7] - u'0'];
  }
  for (int count : perThread) EXPECT_EQ(count, kEach);
}

TEST(DebugOutput, DefaultSinkWritesUtf8ToStandardError) {
  VhDebugOutputSink previous = vhwinSetDebugOutputSink(nullptr);  // the standard-error sink
  // Written unit by unit, since a string literal cannot name a lone surrogate such as 0xD800 as a
  // character. The final 0 ends the text.
  const char16_t text[] = {u'c', u'a', u'f', 0x00E9, u' ', 0xD83D, 0xDE00, u' ', 0xD800, u'\n', 0};
  ::testing::internal::CaptureStderr();
  OutputDebugStringW(text);
  const std::string written = ::testing::internal::GetCapturedStderr();
  vhwinSetDebugOutputSink(std::move(previous));

  // e-acute in two bytes, the emoji (a surrogate pair) in four, the lone surrogate as U+FFFD.
  EXPECT_EQ(written, "caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD\n");
}

}  // namespace
