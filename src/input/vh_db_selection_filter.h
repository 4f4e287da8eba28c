#pragma once
// VhDbSelectionFilter: keeps a visual selection to the current storey: building elements,
// background drawings and raster backgrounds are picked only on the storey the document shows;
// anything else (the platform's own entities) and anything of a database without a building
// document is picked as it comes. It lives on the stack of one selection.

#include "od/ed/OdDbSelectionFilter.h"

class OdDbDatabase;

class VhDbSelectionFilter : public OdDbSelectionFilter {
public:
  ODRX_DECLARE_MEMBERS(VhDbSelectionFilter);

  explicit VhDbSelectionFilter(OdDbDatabase* db = nullptr) : db_(db) {}

  // Counted only: the filter never deletes itself.
  void addRef() override { ++refs_; }
  void release() override { --refs_; }
  long numRefs() const override { return refs_; }

  bool accept(const OdDbObjectId& objectId) const override;

private:
  OdDbDatabase* db_;
  long refs_ = 0;
};

// Binds the filter's row of the engine's class table; called by the composition root.
void registerInputClasses();
