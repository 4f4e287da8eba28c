#pragma once
// The thread's message pump: posting from any thread to the thread that owns a window, peeking
// and waiting on the calling thread's own queue, and dispatching to window procedures.

#include "win/WinTypes.h"

// Queues a message for the thread that owns `window` (null: the calling thread's queue, as a
// thread message). FALSE when `window` names no live window.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Looks at the calling thread's queue: the first message in posting order for `window` (null:
// any; (HWND)-1: thread messages only) with a number in [first, last] (both 0: any). With
// PM_REMOVE it is taken out. FALSE, `out` untouched, when none matches or `out` is null.
BOOL PeekMessageW(LPMSG out, HWND window, UINT first, UINT last, UINT removeFlags);

// Blocks until the calling thread's queue holds a message; returns at once if it already does.
BOOL WaitMessage();

// For a key-down whose character does not depend on the keyboard layout or the shift state
// (Backspace, Tab, Enter, Escape, Space), queues the WM_CHAR (WM_SYSCHAR) as the next message.
// Hosts post the characters of other keys themselves. Nonzero for any key message.
BOOL TranslateMessage(const MSG* message);

// Calls the procedure of the message's window and answers its result; 0 without calling
// anything for a thread message, an unknown window or a window without procedure.
LRESULT DispatchMessageW(const MSG* message);
