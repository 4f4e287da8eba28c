#pragma once
// Popup menus. A menu is a list of items (command ids with their texts, and separators) behind a
// handle. No screen exists here, so TrackPopupMenu asks the host in the user's place: a hook set
// with vhwinSetPopupMenuHandler gets the items and the screen point and answers the chosen id,
// pumping messages meanwhile if it likes, as the real modal loop would. Without a hook a menu is
// dismissed at once, so that a test host can never hang in one.

#include "win/WinTypes.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_NONOTIFY = 0x0080;     // no WM_COMMAND to the owner
constexpr UINT TPM_RETURNCMD = 0x0100;    // answer the chosen id instead of TRUE
constexpr UINT TPM_NOANIMATION = 0x4000;

// One item as the hook sees it. `text` stays valid for the call only; null for a separator.
struct VHWIN_MENU_ITEM {
  UINT flags;
  UINT_PTR id;
  LPCWSTR text;
};

// Answers the id of the chosen item, 0 when the menu is dismissed.
using VHWIN_POPUP_MENU_HANDLER = UINT_PTR (*)(HMENU menu, const VHWIN_MENU_ITEM* items, int count,
                                              POINT screen, HWND owner, void* user);

// Sets (null: removes) the process's menu hook; `user` is handed to it as is.
void vhwinSetPopupMenuHandler(VHWIN_POPUP_MENU_HANDLER handler, void* user);

// A new empty menu; null when out of memory.
HMENU CreatePopupMenu();
// Appends an item (MF_STRING with its id and text, or MF_SEPARATOR); FALSE for an unknown menu.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// FALSE for an unknown or already destroyed menu.
BOOL DestroyMenu(HMENU menu);
// Shows the menu at the screen point (x, y) for `owner`, a live window, and returns when the
// hook has answered. With TPM_RETURNCMD the answer is the chosen id, 0 when the menu was
// dismissed, the id is none of its items', or no hook is set; without it TRUE when an item was
// chosen, and unless TPM_NONOTIFY the owner gets WM_COMMAND with the id posted. 0 for an unknown
// menu or owner. `reserved` and `rect` are not used.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
