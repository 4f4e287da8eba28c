#pragma once
// OdDbGsSelectionView: the selection hit test of a selection set answered by a graphics view's
// select, over what the view drew at its last update. World points become device pixels through
// the view's world-to-device transform; each hit names the persistent drawables of its path,
// outermost first, and the selection marker it drew with. Transient drawables (trackers,
// previews) are no objects of the drawing and are left out.

#include "od/ed/OdDbSelectionView.h"

class OdGsView;

class OdDbGsSelectionView : public OdDbSelectionView {
public:
  // The view is not counted; it must outlive this object.
  explicit OdDbGsSelectionView(OdGsView* pView) : m_view(pView) {}

  OdGePoint2d worldToScreen(const OdGePoint3d& point) const override;
  void select(const OdGePoint3d* points, int numPoints, OdDbSelectionMethod::Mode mode,
              std::vector<OdDbFullSubentPath>& hits) const override;

private:
  OdGsView* m_view;
};
