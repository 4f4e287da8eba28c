#pragma once
// The views of a device in drawing order, as every device keeps them: null and out-of-range
// indices refused as the device interface says.

#include <vector>

#include "od/gs/OdGsView.h"

class GsViewList {
public:
  // OdError(eInvalidInput) for null.
  void add(OdGsView* pView);
  // OdError(eInvalidIndex) for null or an index outside 0..size().
  void insert(int viewIndex, OdGsView* pView);
  bool erase(OdGsView* pView);
  bool erase(int viewIndex);
  void clear() { m_views.clear(); }
  int size() const { return static_cast<int>(m_views.size()); }
  // Null outside 0..size() - 1.
  OdGsView* at(int viewIndex) const;
  std::vector<OdGsViewPtr>::const_iterator begin() const { return m_views.begin(); }
  std::vector<OdGsViewPtr>::const_iterator end() const { return m_views.end(); }

private:
  std::vector<OdGsViewPtr> m_views;
};
