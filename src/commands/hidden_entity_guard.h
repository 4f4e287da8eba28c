#pragma once
// HiddenEntityGuard hides an element while an interactive edit reshapes it, so that only the
// edit's preview shows, and shows it again when the edit ends, however it ends.

#include "od/db/OdDbObjectId.h"

class HiddenEntityGuard {
public:
  // Opens the element for write and makes it (and its sub-entities) invisible. An object that
  // is no entity throws OdError_NotThatKindOfClass; an id that opens nothing throws the
  // platform's open error.
  explicit HiddenEntityGuard(const OdDbObjectId& entityId);
  // Gives the element back the visibility it had. Never throws: it runs while an edit's error
  // unwinds; what fails (an element erased meanwhile) goes to the debugger output.
  ~HiddenEntityGuard();
  HiddenEntityGuard(const HiddenEntityGuard&) = delete;
  HiddenEntityGuard& operator=(const HiddenEntityGuard&) = delete;

  const OdDbObjectId& entityId() const { return entityId_; }

private:
  OdDbObjectId entityId_;
  int savedVisibility_ = 0;
};
