/*
 * Forwards the Windows calls to the section's own recursive mutex; initialising and deleting do
 * nothing because the section's constructor and destructor do that work.
 */
#include "win/WinCriticalSection.h"

void InitializeCriticalSection(LPCRITICAL_SECTION) {}

void DeleteCriticalSection(LPCRITICAL_SECTION) {}

void EnterCriticalSection(LPCRITICAL_SECTION section) { section->lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->unlock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return section->try_lock() ? TRUE : FALSE;
}
