/*
 * Tests popup menus, the active window and the conversion of client points to screen points. A
 * handler installed with vhwinSetPopupMenuHandler stands in for the user: TrackPopupMenu calls it
 * with the menu's items, and a ScriptedUser records what it was shown and supplies the answer.
 * Messages that reach the owner window collect in g_seen once the test or the handler pumps the
 * queue. Active window state belongs to the thread, so one test also looks at it from a second
 * thread.
 */
#include "win/WinMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "win/WinMessagePump.h"
#include "win/WinMessages.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

// What the scripted user saw, and what it answers.
struct ScriptedUser {
  // The id returned as the user's choice; 0 dismisses the menu.
  UINT_PTR answer = 0;
  std::vector<UINT_PTR> ids;
  std::vector<std::u16string> texts;
  POINT screen{-1, -1};
  HWND owner = nullptr;
  int calls = 0;
  // Posted and pumped while the menu is open, as a real modal loop would.
  HWND postTo = nullptr;
  // Makes the handler destroy the menu while it is still being tracked.
  bool destroyMenu = false;
};

// Receives the ScriptedUser through the user pointer given at installation. It copies ids and
// texts before it pumps messages or destroys the menu, so it does not touch items afterwards.
UINT_PTR scripted(HMENU menu, const VHWIN_MENU_ITEM* items, int count, POINT screen, HWND owner, void* user) {
  auto& u = *static_cast<ScriptedUser*>(user);
  ++u.calls;
  u.screen = screen;
  u.owner = owner;
  for (int i = 0; i < count; ++i) {
    u.ids.push_back(items[i].id);
    // A separator has a null text, from which a string must not be built.
    u.texts.push_back(items[i].text ? std::u16string(items[i].text) : u"<separator>");
  }
  if (u.postTo) {
    PostMessageW(u.postTo, WM_USER + 7, 42, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  if (u.destroyMenu) DestroyMenu(menu);
  return u.answer;
}

std::vector<UINT> g_seen;

LRESULT CALLBACK recording(HWND, UINT message, WPARAM wParam, LPARAM) {
  // Packs message and wParam into one number, which stays unambiguous while wParam is below 1000.
  // WM_COMMAND is 0x0111, or 273, so item 5 is recorded as 273005. Other messages are dropped so
  // that they cannot disturb the comparisons.
  if (message >= WM_USER || message == WM_COMMAND) g_seen.push_back(message * 1000u + static_cast<UINT>(wParam));
  return 0;
}

class PopupMenu : public ::testing::Test {
protected:
  void SetUp() override {
    // The list is global and would otherwise still hold the previous test's messages.
    g_seen.clear();
    owner = vhwinCreateSurface(100, 80, recording, nullptr);
    menu = CreatePopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 3, u"Flip"));
    // The id 99 is given on purpose: the handler is expected to see 0 for a separator.
    ASSERT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 99, nullptr));
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 5, u"Stretch"));
  }
  void TearDown() override {
    // The handler points to a ScriptedUser local to the test body, which is already gone here.
    vhwinSetPopupMenuHandler(nullptr, nullptr);
    DestroyMenu(menu);
    DestroyWindow(owner);
  }
  // The meaning of the result depends on flags: with TPM_RETURNCMD it is the chosen id, without it
  // only success or failure.
  BOOL track(UINT flags, POINT clientPoint) {
    POINT p = clientPoint;
    ClientToScreen(owner, &p);
    return TrackPopupMenu(menu, flags, p.x, p.y, 0, owner, nullptr);
  }
  static constexpr UINT kEngineFlags = TPM_NOANIMATION | TPM_RETURNCMD | TPM_NONOTIFY;
  HWND owner = nullptr;
  HMENU menu = nullptr;
};

TEST_F(PopupMenu, TheHookChoosesAnItemAtTheScreenPointOfTheClick) {
  static_assert(kEngineFlags == 0x4180);
  ScriptedUser user;
  user.answer = 3;
  vhwinSetPopupMenuHandler(scripted, &user);
  ASSERT_TRUE(vhwinSetSurfaceOrigin(owner, 200, 150));
  EXPECT_EQ(track(kEngineFlags, {10, 20}), 3);
  EXPECT_EQ(user.calls, 1);
  // Origin 200, 150 plus the click at 10, 20 gives 210, 170.
  EXPECT_EQ(user.screen.x, 210);
  EXPECT_EQ(user.screen.y, 170);
  EXPECT_EQ(user.owner, owner);
  EXPECT_EQ(user.ids, (std::vector<UINT_PTR>{3, 0, 5}));
  EXPECT_EQ(user.texts, (std::vector<std::u16string>{u"Flip", u"<separator>", u"Stretch"}));
  EXPECT_TRUE(g_seen.empty());  // TPM_NONOTIFY: nothing posted
}

TEST_F(PopupMenu, DismissedOrUnknownChoicesAnswerZero) {
  struct Case {
    UINT_PTR answer;
    const char* what;
  };
  // The menu offers only 3 and 5, so 7 must be treated like a dismissal; the call count shows that
  // the handler was asked in both cases.
  for (const Case c : {Case{0, "dismissed"}, Case{7, "an id that is not on the menu"}}) {
    ScriptedUser user;
    user.answer = c.answer;
    vhwinSetPopupMenuHandler(scripted, &user);
    EXPECT_EQ(track(kEngineFlags, {1, 1}), 0) << c.what;
    EXPECT_EQ(user.calls, 1) << c.what;
  }
}

TEST_F(PopupMenu, WithoutAHookTheMenuIsDismissedAtOnce) {
  EXPECT_EQ(track(kEngineFlags, {1, 1}), 0);
  EXPECT_EQ(track(0, {1, 1}), 0);
}

TEST_F(PopupMenu, WithoutReturnCmdTheOwnerIsToldByWmCommand) {
  ScriptedUser user;
  user.answer = 5;
  vhwinSetPopupMenuHandler(scripted, &user);
  // The result says only that a choice was made; the id itself arrives as a posted message and
  // shows up after pumping.
  EXPECT_EQ(track(0, {1, 1}), TRUE);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_COMMAND * 1000u + 5}));
}

TEST_F(PopupMenu, AHookThatPumpsDeliversMessagesAndSurvivesTheMenuGoing) {
  ScriptedUser user;
  user.answer = 5;
  user.postTo = owner;
  user.destroyMenu = true;
  vhwinSetPopupMenuHandler(scripted, &user);
  // The choice still counts although the menu was destroyed before the handler returned.
  EXPECT_EQ(track(kEngineFlags, {1, 1}), 5);
  // The failure proves that the handler has already destroyed the menu; the member is then cleared
  // so that TearDown does not use the dead handle.
  EXPECT_FALSE(DestroyMenu(menu));
  menu = nullptr;
  EXPECT_EQ(g_seen, (std::vector<UINT>{(WM_USER + 7) * 1000u + 42}));
}

TEST_F(PopupMenu, DeadMenusAndOwnersAreRefused) {
  ScriptedUser user;
  user.answer = 3;
  vhwinSetPopupMenuHandler(scripted, &user);
  // The menu is still alive here, so the missing owner alone causes the refusal; further down the
  // owner is alive and the menu is dead.
  EXPECT_EQ(TrackPopupMenu(menu, kEngineFlags, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_FALSE(AppendMenuW(menu, MF_STRING, 1, u"x"));
  EXPECT_EQ(TrackPopupMenu(menu, kEngineFlags, 0, 0, 0, owner, nullptr), 0);
  EXPECT_FALSE(DestroyMenu(nullptr));
  EXPECT_EQ(user.calls, 0);
  menu = nullptr;
}

TEST(ActiveWindow, FollowsActivationAndClicksOfTheThreadsOwnWindows) {
  HWND a = vhwinCreateSurface(10, 10, nullptr, nullptr);
  HWND b = vhwinCreateSurface(10, 10, nullptr, nullptr);
  // An earlier test on this thread may have left a window active.
  SetActiveWindow(nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(SetActiveWindow(a), nullptr);
  EXPECT_EQ(GetActiveWindow(), a);

  PostMessageW(b, WM_MOUSEMOVE, 0, 0);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(GetActiveWindow(), a);  // moving over a window does not activate it
  PostMessageW(b, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(GetActiveWindow(), b);

  // Both start as a, so a nullptr afterwards must come from the calls on the other thread.
  HWND seenElsewhere = a;
  HWND setElsewhere = a;
  std::thread other([&] {
    seenElsewhere = GetActiveWindow();
    setElsewhere = SetActiveWindow(a);  // a belongs to this test's thread
  });
  other.join();
  EXPECT_EQ(seenElsewhere, nullptr);
  EXPECT_EQ(setElsewhere, nullptr);
  EXPECT_EQ(GetActiveWindow(), b);

  ASSERT_TRUE(DestroyWindow(b));
  // Destroying the active window leaves none active; a does not take its place.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(SetActiveWindow(b), nullptr);
  DestroyWindow(a);
}

TEST(ScreenPoints, ClientToScreenAddsTheSurfacesOrigin) {
  HWND a = vhwinCreateSurface(10, 10, nullptr, nullptr);
  POINT p{3, 4};
  ASSERT_TRUE(ClientToScreen(a, &p));
  EXPECT_EQ(p.x, 3);  // no origin set: the screen's corner
  EXPECT_EQ(p.y, 4);
  ASSERT_TRUE(vhwinSetSurfaceOrigin(a, -50, 70));
  ASSERT_TRUE(ClientToScreen(a, &p));
  // The point is converted in place and still holds 3, 4 from the first call: 3 - 50 is -47 and 4
  // + 70 is 74.
  EXPECT_EQ(p.x, -47);
  EXPECT_EQ(p.y, 74);
  EXPECT_FALSE(ClientToScreen(a, nullptr));
  DestroyWindow(a);
  // A refused conversion must leave the point as it was, which the last line checks.
  EXPECT_FALSE(ClientToScreen(a, &p));
  EXPECT_FALSE(vhwinSetSurfaceOrigin(a, 0, 0));
  EXPECT_EQ(p.x, -47);
}

}  // namespace
