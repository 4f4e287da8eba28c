/*
 * Checks how posted window messages travel from PostMessageW through waiting, peeking and
 * translation to a window procedure, and how hosts' packed coordinates unpack again. The fixture
 * owns two windows that share one delivery log, reached through each surface's user pointer.
 * Dispatching runs a procedure that appends to that log, and the tests compare the log, or the
 * messages taken, with what they posted. The packing cases need neither windows nor a queue.
 */
#include "win/WinMessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "win/WinMessageQueue.h"
#include "win/WinMessages.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

struct Delivery {
  char procedure;  // which window procedure ran
  HWND window;
  UINT message;
  WPARAM wParam;
};

using DeliveryLog = std::vector<Delivery>;

// The user pointer is cast without a check, so the window must still have its surface and must
// have been created with a DeliveryLog as its user data.
DeliveryLog& logOf(HWND window) {
  return *static_cast<DeliveryLog*>(vhwinGetSurface(window)->user());
}

LRESULT CALLBACK procedureA(HWND window, UINT message, WPARAM wParam, LPARAM) {
  logOf(window).push_back({'A', window, message, wParam});
  // The two procedures return different non-zero values, so a dispatch result tells them apart
  // from each other and from 0, when none ran.
  return 1;
}

LRESULT CALLBACK procedureB(HWND window, UINT message, WPARAM wParam, LPARAM) {
  logOf(window).push_back({'B', window, message, wParam});
  return 2;
}

// Takes messages without dispatching them, so draining adds nothing to a log.
void drainThreadQueue() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Each case starts on an empty queue with two windows of this thread.
class MessagePump : public ::testing::Test {
protected:
  void SetUp() override {
    drainThreadQueue();
    a = vhwinCreateSurface(64, 48, procedureA, &log);
    b = vhwinCreateSurface(32, 24, procedureB, &log);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
  }
  // A test may already have destroyed a window; the second DestroyWindow then just returns FALSE.
  // The drain is still needed because messages posted to no window belong to neither a nor b.
  void TearDown() override {
    DestroyWindow(a);
    DestroyWindow(b);
    drainThreadQueue();
  }

  // Both windows hold this log's address, so it has to outlive them.
  DeliveryLog log;
  HWND a = nullptr;
  HWND b = nullptr;
};

TEST_F(MessagePump, PostsFromAnotherThreadWakeTheWaiterAndReachTheirOwnProcedureInOrder) {
  constexpr int kBursts = 4;
  constexpr int kPerBurst = 25;
  constexpr int kTotal = kBursts * kPerBurst;
  // Taken on the window thread, because the poster must watch this queue's waiters.
  const auto queue = WinMessageQueue::current();

  std::thread poster([&] {
    for (int burst = 0; burst < kBursts; ++burst) {
      // Post only once the window thread sleeps in WaitMessage, so the wake-up itself is tested.
      while (queue->waitingThreads() == 0) std::this_thread::yield();
      for (int i = 0; i < kPerBurst; ++i) {
        // The number travels in wParam, and window and message follow from it, so the log can be
        // checked without a second record. Burst 1 with i = 5 gives n = 30: window b,
        // WM_LBUTTONDOWN. The next, 31, goes to a with the message number one higher.
        const int n = burst * kPerBurst + i;
        ASSERT_TRUE(PostMessageW(n % 3 == 0 ? b : a, WM_LBUTTONDOWN + n % 2, n, 0));
      }
    }
  });

  // A drain may overtake a burst still being posted; the loop then waits for the remainder. It
  // must stop at 100 entries, since nothing would wake another wait.
  while (log.size() < static_cast<std::size_t>(kTotal)) {
    ASSERT_TRUE(WaitMessage());
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  poster.join();

  ASSERT_EQ(log.size(), static_cast<std::size_t>(kTotal));
  for (int n = 0; n < kTotal; ++n) {
    SCOPED_TRACE(n);
    const Delivery& d = log[n];
    EXPECT_EQ(d.wParam, static_cast<WPARAM>(n));  // posting order kept
    EXPECT_EQ(d.window, n % 3 == 0 ? b : a);
    EXPECT_EQ(d.procedure, n % 3 == 0 ? 'B' : 'A');
    EXPECT_EQ(d.message, WM_LBUTTONDOWN + n % 2);
  }
}

// Windows' own WaitMessage waits for input that is new since the last check of the queue; here any
// message still queued is enough.
TEST_F(MessagePump, WaitReturnsAtOnceForAMessageAPeekHasAlreadySeen) {
  ASSERT_TRUE(PostMessageW(a, WM_MOUSEMOVE, 0, 0));
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
  EXPECT_TRUE(WaitMessage());  // would hang if the peeked message no longer counted
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessageW(&m), 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, WM_MOUSEMOVE);
}

TEST_F(MessagePump, DestroyedWindowLosesItsPendingMessagesAndRefusesNewOnes) {
  ASSERT_TRUE(PostMessageW(a, WM_MOUSEMOVE, 1, 0));
  ASSERT_TRUE(PostMessageW(b, WM_MOUSEMOVE, 2, 0));
  // Built by hand to stand for a message already removed from the queue, which destroying the
  // window cannot reach.
  const MSG stale{a, WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
  ASSERT_TRUE(DestroyWindow(a));

  EXPECT_FALSE(PostMessageW(a, WM_MOUSEMOVE, 3, 0));
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_EQ(DispatchMessageW(&stale), 0);  // a message taken before the destroy calls nothing

  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(log.empty());
}

TEST_F(MessagePump, ThreadMessagesAreQueuedButNeverDispatched) {
  ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 7, 0, 0));
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.message, WM_USER + 7);
  EXPECT_EQ(DispatchMessageW(&m), 0);
  EXPECT_TRUE(log.empty());
}

// Three messages are posted and four taken: Return's WM_CHAR overtakes the mouse move already
// queued and copies the key's window and lParam, while 'A' adds none.
TEST_F(MessagePump, TranslatedCharacterIsTheNextMessage) {
  ASSERT_TRUE(PostMessageW(a, WM_KEYDOWN, VK_RETURN, 0x1C0001));
  ASSERT_TRUE(PostMessageW(a, WM_MOUSEMOVE, 0, 0));
  ASSERT_TRUE(PostMessageW(a, WM_KEYDOWN, 'A', 0));  // layout-dependent: the host posts its char

  std::vector<MSG> taken;
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Translation has to happen before the next peek for the character to come next. The result is
    // TRUE for 'A' as well, although no character is queued for it.
    EXPECT_EQ(TranslateMessage(&m), m.message == WM_KEYDOWN ? TRUE : FALSE);
    taken.push_back(m);
  }
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].message, WM_KEYDOWN);
  EXPECT_EQ(taken[1].message, WM_CHAR);
  EXPECT_EQ(taken[1].wParam, static_cast<WPARAM>(u'\r'));
  EXPECT_EQ(taken[1].lParam, 0x1C0001);
  EXPECT_EQ(taken[1].hwnd, a);
  EXPECT_EQ(taken[2].message, WM_MOUSEMOVE);
  EXPECT_EQ(taken[3].message, WM_KEYDOWN);
}

// Peeking by window and by message range. The queue holds six messages, numbered by lParam in
// posting order; a removing drain with the row's filter takes `taken`, and the rest stay in
// their order.
enum class Filter { Any, WindowA, WindowB, ThreadOnly };

struct PeekCase {
  const char* name;
  Filter filter;
  // Both bounds are inclusive, and 0 with 0 means no range filter.
  UINT first;
  UINT last;
  std::vector<LPARAM> taken;
};

// Window and range must both match: b owns messages 2 and 5, but only 5 is a mouse message, so
// window_b_mouse takes {5}.
const PeekCase kPeekCases[] = {
    {"everything", Filter::Any, 0, 0, {1, 2, 3, 4, 5, 6}},
    {"mouse_range", Filter::Any, WM_MOUSEFIRST, WM_MOUSELAST, {1, 4, 5}},
    {"keyboard_range", Filter::Any, WM_KEYFIRST, WM_KEYLAST, {2, 6}},
    {"one_number", Filter::Any, WM_LBUTTONDOWN, WM_LBUTTONDOWN, {4}},
    {"reversed_range_matches_nothing", Filter::Any, WM_KEYLAST, WM_KEYFIRST, {}},
    {"window_a", Filter::WindowA, 0, 0, {1, 4, 6}},
    {"window_b_mouse", Filter::WindowB, WM_MOUSEFIRST, WM_MOUSELAST, {5}},
    {"thread_messages_only", Filter::ThreadOnly, 0, 0, {3}},
};

// MessagePump already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MessagePeek : public MessagePump, public ::testing::WithParamInterface<PeekCase> {};

TEST_P(MessagePeek, NoRemoveKeepsTheQueueAndRemoveTakesOnlyMatches) {
  const PeekCase& c = GetParam();
  ASSERT_TRUE(PostMessageW(a, WM_MOUSEMOVE, 0, 1));
  ASSERT_TRUE(PostMessageW(b, WM_KEYDOWN, 0, 2));
  ASSERT_TRUE(PostMessageW(nullptr, WM_USER, 0, 3));
  ASSERT_TRUE(PostMessageW(a, WM_LBUTTONDOWN, 0, 4));
  ASSERT_TRUE(PostMessageW(b, WM_MOUSEWHEEL, 0, 5));
  ASSERT_TRUE(PostMessageW(a, WM_KEYUP, 0, 6));

  HWND window = nullptr;
  switch (c.filter) {
    case Filter::Any: window = nullptr; break;
    case Filter::WindowA: window = a; break;
    case Filter::WindowB: window = b; break;
    // The handle value -1 selects messages posted to no window, whereas a null handle applies no
    // window filter.
    case Filter::ThreadOnly: window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)); break;
  }

  MSG m;
  // The second pass must find the same first match, which fails if PM_NOREMOVE took anything out.
  for (int repeat = 0; repeat < 2; ++repeat) {
    const BOOL found = PeekMessageW(&m, window, c.first, c.last, PM_NOREMOVE);
    ASSERT_EQ(found != FALSE, !c.taken.empty());
    if (found) {
      EXPECT_EQ(m.lParam, c.taken.front());
    }
  }

  std::vector<LPARAM> taken;
  while (PeekMessageW(&m, window, c.first, c.last, PM_REMOVE)) taken.push_back(m.lParam);
  EXPECT_EQ(taken, c.taken);

  std::vector<LPARAM> rest;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) rest.push_back(m.lParam);
  // Whatever the filter did not take, in ascending order: mouse_range takes {1, 4, 5}, so {2, 3,
  // 6} must remain.
  std::vector<LPARAM> expectedRest;
  for (LPARAM n = 1; n <= 6; ++n)
    if (std::find(c.taken.begin(), c.taken.end(), n) == c.taken.end()) expectedRest.push_back(n);
  EXPECT_EQ(rest, expectedRest);
}

// Row names become test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Filters, MessagePeek, ::testing::ValuesIn(kPeekCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Coordinates and wheel deltas packed as hosts pack them, including negative positions of a
// captured mouse outside the window.
struct PackCase {
  const char* name;
  int x;
  int y;
};

// Each coordinate gets 16 bits, so the last row holds the lowest and highest values that survive.
const PackCase kPackCases[] = {
    {"origin", 0, 0},
    {"full_hd_corner", 1919, 1079},
    {"left_and_above", -5, -7},
    {"sixteen_bit_limits", -32768, 32767},
};

class MessagePacking : public ::testing::TestWithParam<PackCase> {};

// The halves must be read back as signed: -5 is stored as 0xFFFB, which would read as 65531 if
// unsigned.
TEST_P(MessagePacking, CoordinatesSurviveTheRoundTrip) {
  const LPARAM lp = MAKELPARAM(GetParam().x, GetParam().y);
  EXPECT_EQ(GET_X_LPARAM(lp), GetParam().x);
  EXPECT_EQ(GET_Y_LPARAM(lp), GetParam().y);
  // The y value doubles as a wheel delta in the high word; a negative one must not disturb the key
  // flags in the low word.
  const WPARAM wp = MAKEWPARAM(static_cast<int>(MK_SHIFT | MK_LBUTTON), GetParam().y);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wp), GetParam().y);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(wp), static_cast<int>(MK_SHIFT | MK_LBUTTON));
}

INSTANTIATE_TEST_SUITE_P(Positions, MessagePacking, ::testing::ValuesIn(kPackCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
