/*
 * Keeps menus as item lists behind table handles and lets a host function choose from them.
 * Showing a menu copies the hook and the items, calls the hook with no lock held, and accepts the
 * answer only if it matches an item. The accepted id is then returned or posted to the owner, as
 * the flags ask.
 */
#include "win/WinMenu.h"

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "win/WinHandleTable.h"
#include "win/WinMessagePump.h"
#include "win/WinMessages.h"
#include "win/WinWindow.h"

class WinMenu {
public:
  struct Item {
    UINT flags;
    UINT_PTR id;
    std::u16string text;
  };

  void append(Item item) {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(item));
  }
  std::vector<Item> items() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_;
  }

private:
  mutable std::mutex mutex_;  // another thread may append while a menu is shown
  std::vector<Item> items_;
};

namespace {

// Handler and user pointer change together under the mutex, so a handler is not paired with
// another registration's pointer.
struct MenuHook {
  std::mutex mutex;
  VHWIN_POPUP_MENU_HANDLER handler = nullptr;
  void* user = nullptr;
};

MenuHook& menuHook() {
  static MenuHook hook;
  return hook;
}

}  // namespace

void vhwinSetPopupMenuHandler(VHWIN_POPUP_MENU_HANDLER handler, void* user) {
  MenuHook& hook = menuHook();
  std::lock_guard<std::mutex> lock(hook.mutex);
  hook.handler = handler;
  hook.user = user;
}

HMENU CreatePopupMenu() {
  try {
    return WinHandleTable::instance().addMenu(std::make_shared<WinMenu>());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  auto found = WinHandleTable::instance().findMenu(menu);
  if (!found) return FALSE;
  try {
    const bool separator = (flags & MF_SEPARATOR) != 0;
    // A separator is stored with id 0 and no text, whatever the caller passed; a null text on an
    // ordinary item becomes an empty one.
    found->append({flags, separator ? 0 : id, separator || text == nullptr ? std::u16string() : std::u16string(text)});
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

BOOL DestroyMenu(HMENU menu) { return WinHandleTable::instance().removeMenu(menu) ? TRUE : FALSE; }

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  auto found = WinHandleTable::instance().findMenu(menu);
  if (!found || !IsWindow(owner)) return 0;
  VHWIN_POPUP_MENU_HANDLER handler = nullptr;
  void* user = nullptr;
  {
    MenuHook& hook = menuHook();
    // Held only for the copy: the handler runs unlocked and may replace the hook itself, which
    // would otherwise deadlock here.
    std::lock_guard<std::mutex> lock(hook.mutex);
    handler = hook.handler;
    user = hook.user;
  }
  if (!handler) return 0;
  // The hook sees the items as they were when the menu opened; it may pump messages whose
  // handlers destroy the menu or the owner, which this copy and `found` survive.
  const std::vector<WinMenu::Item> items = found->items();
  // The text pointers lead into `items`, which must stay unchanged until the handler returns.
  std::vector<VHWIN_MENU_ITEM> shown;
  shown.reserve(items.size());
  for (const WinMenu::Item& item : items)
    shown.push_back({item.flags, item.id, (item.flags & MF_SEPARATOR) ? nullptr : item.text.c_str()});
  const UINT_PTR chosen = handler(menu, shown.data(), static_cast<int>(shown.size()), POINT{x, y}, owner, user);
  // With items 5 and 7, an answer of 7 is accepted, while 9 or 0 counts as dismissed. An item
  // whose own id is 0 cannot be chosen.
  bool onMenu = false;
  for (const WinMenu::Item& item : items)
    if (!(item.flags & MF_SEPARATOR) && item.id == chosen && chosen != 0) onMenu = true;
  if (!onMenu) return 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (!(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, chosen, 0);
  return TRUE;
}
