#pragma once
// "VhHookUpWallCmd": aligns a wall. The user names a base point beside the wall and the point it
// must come to; the wall's end nearer the base point moves, turning the wall about its other end,
// so that the base point's offset from the wall is kept at the new place. A wall alone in the
// working selection is taken as it is; otherwise the command asks for one.

#include "commands/vh_engine_command.h"
#include "od/ge/OdGePoint3d.h"

class VhHookUpWallCmd : public VhEngineCommand {
public:
  static constexpr char16_t kGlobalName[] = u"VhHookUpWallCmd";
  const OdString globalName() const override { return OdString(kGlobalName); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

// How far the moving end N of a wall from F (fixed) to N must move so that the base point B comes
// to A; false, with nothing set, when no wall position puts B there (B's offset from the wall
// longer than its reach from F or from A, or A or B on the fixed end).
bool hookUpOffset(const OdGePoint3d& moving, const OdGePoint3d& fixed, const OdGePoint3d& base,
                  const OdGePoint3d& target, OdGeVector3d& offset);

// Provides the command to the engine's command set; called by the composition root.
void registerHookUpWallCommand();
