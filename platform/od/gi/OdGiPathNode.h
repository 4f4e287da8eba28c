#pragma once
// One link of the chain that names what a selection hit: the drawable (persistent id or
// transient pointer), the selection marker active when it drew, and the node of the drawable
// it was drawn inside (a block reference), null at the top.

#include "od/gi/OdGiTypes.h"

struct OdDbStub;
class OdGiDrawable;

class OdGiPathNode {
public:
  virtual ~OdGiPathNode() = default;
  virtual const OdGiPathNode* parent() const = 0;
  virtual OdDbStub* persistentDrawableId() const = 0;
  virtual const OdGiDrawable* transientDrawable() const = 0;
  virtual OdGsMarker selectionMarker() const = 0;
};
