#pragma once
// "VhErase": erases the working selection's elements with what depends on them (a wall's openings
// and thermal bridges) through their storeys' level models, and the selection's entities of no
// storey as they are, as one undo step, and leaves the working selection empty. The plan view runs it for the Delete key while no command waits.

#include "commands/vh_engine_command.h"

class VhEraseCmd : public VhEngineCommand {
public:
  static constexpr char16_t kGlobalName[] = u"VhErase";
  const OdString globalName() const override { return OdString(kGlobalName); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

// Provides the erase command to the engine's command set; harmless when done already. Called by
// the composition root.
void registerEraseCommand();
