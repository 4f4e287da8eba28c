/*
 * Edits an ordered vector of smart pointers, in which a view's position is its index, so inserting
 * or erasing shifts the index of the views behind it.
 */
#include "od/gs/GsViewList.h"

#include <algorithm>

#include "od/base/OdError.h"

void GsViewList::add(OdGsView* pView) {
  if (pView == nullptr) throw OdError(eInvalidInput);
  m_views.push_back(OdGsViewPtr(pView));
}

void GsViewList::insert(int viewIndex, OdGsView* pView) {
  // An index equal to size() is accepted and appends: with three views, 0 to 3 are valid.
  if (pView == nullptr || viewIndex < 0 || viewIndex > size()) throw OdError(eInvalidIndex);
  m_views.insert(m_views.begin() + viewIndex, OdGsViewPtr(pView));
}

bool GsViewList::erase(OdGsView* pView) {
  // Compares addresses and stops at the first match, so a view added twice stays in the list once.
  // Null finds nothing, because add and insert refuse it.
  auto it = std::find_if(m_views.begin(), m_views.end(), [&](const OdGsViewPtr& v) { return v.get() == pView; });
  if (it == m_views.end()) return false;
  m_views.erase(it);
  return true;
}

bool GsViewList::erase(int viewIndex) {
  if (viewIndex < 0 || viewIndex >= size()) return false;
  m_views.erase(m_views.begin() + viewIndex);
  return true;
}

OdGsView* GsViewList::at(int viewIndex) const {
  if (viewIndex < 0 || viewIndex >= size()) return nullptr;
  return m_views[static_cast<std::size_t>(viewIndex)].get();
}
