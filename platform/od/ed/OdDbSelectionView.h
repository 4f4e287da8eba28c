#pragma once
// OdDbSelectionView: the hit test a selection set runs in a viewport. It stands for the graphics
// view's select: a view adapter answers, for the given world points and mode, the paths of what
// it drew there in screen space, in drawing order, one per drawable and selection marker.

#include <vector>

#include "od/ed/OdDbFullSubentPath.h"
#include "od/ed/OdDbSelectionMethod.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"

class OdDbSelectionView {
public:
  virtual ~OdDbSelectionView() = default;

  // The point's position on the screen (pixels, x to the right), for the drag-direction rule.
  virtual OdGePoint2d worldToScreen(const OdGePoint3d& point) const = 0;

  // Appends what the mode hits to hits. The mode is never kBox (the selection set resolves it);
  // the point count fits the mode. A path's subentity is the selection marker the part drew with
  // (null when the drawable set none).
  virtual void select(const OdGePoint3d* points, int numPoints, OdDbSelectionMethod::Mode mode,
                      std::vector<OdDbFullSubentPath>& hits) const = 0;
};
