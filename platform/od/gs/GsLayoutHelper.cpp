/*
 * Resolves the active view against the device's list, and clears it on erase.
 */
#include "od/gs/GsLayoutHelper.h"

OdGsView* GsLayoutHelper::activeView() const {
  const int n = m_device->numViews();
  for (int i = 0; i < n; ++i)
    if (m_device->viewAt(i) == m_active) return m_active;
  return n > 0 ? m_device->viewAt(0) : nullptr;
}

bool GsLayoutHelper::eraseView(OdGsView* v) {
  if (v == m_active) m_active = nullptr;
  return m_device->eraseView(v);
}

bool GsLayoutHelper::eraseView(int i) {
  // Compared before erasing, while index i still names this view.
  if (m_device->viewAt(i) == m_active) m_active = nullptr;
  return m_device->eraseView(i);
}
