#pragma once
// VhEngineCommand: what the engine's own commands share: each is one object that lives as long
// as the library (its reference counting does nothing), in the engine's command group, and
// opens no undo marker of the stack (a command that changes the drawing opens its own step).

#include "engine/engine_names.h"
#include "od/ed/OdEdCommand.h"

class VhEngineCommand : public OdEdCommand {
public:
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  const OdString groupName() const override { return OdString(kVhCommandGroup); }
  OdInt32 flags() const override { return kNoUndoMarker; }
};
