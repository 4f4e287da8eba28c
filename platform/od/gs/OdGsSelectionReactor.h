#pragma once
// Receives what OdGsView::select hits: one path per drawable, or, where the drawable set
// selection markers, one path per marker hit, the leaf carrying the marker (nested drawables
// name their parents); answering false stops the selection.

#include "od/gi/OdGiPathNode.h"

class OdGiViewport;
class OdGiDrawable;

class OdGsSelectionReactor {
public:
  virtual ~OdGsSelectionReactor() = default;
  virtual bool selected(const OdGiPathNode& pathNode, const OdGiViewport& viewInfo) = 0;
};
