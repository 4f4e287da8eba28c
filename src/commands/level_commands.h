#pragma once
// The level commands the host runs with a VhLevelCmd_param: add a level from the host's level
// record, move a level to another position in the stack, delete a level. Each opens its own undo
// step, so that a failed run is undone without touching the commands before it.

#include "commands/vh_engine_command.h"

class VhLevelCommandBase : public VhEngineCommand {
public:
  void execute(OdEdCommandContext* pCmdCtx) final;

protected:
  // The command's own steps; throwing ends the run as failed.
  virtual void run(OdEdCommandContext* pCmdCtx) = 0;
  // What the command leaves for the runner once it has reported its end.
  virtual void afterEnd(OdEdCommandContext*) {}
};

class VhAddLevelCmd : public VhLevelCommandBase {
public:
  const OdString globalName() const override { return OdString(u"VhAddLevelCmd"); }

protected:
  void run(OdEdCommandContext* pCmdCtx) override;
};

class VhModifyLevelCmd : public VhLevelCommandBase {
public:
  const OdString globalName() const override { return OdString(u"VhModifyLevelCmd"); }

protected:
  void run(OdEdCommandContext* pCmdCtx) override;
};

class VhDeleteLevelCmd : public VhLevelCommandBase {
public:
  const OdString globalName() const override { return OdString(u"VhDeleteLevelCmd"); }

protected:
  void run(OdEdCommandContext* pCmdCtx) override;
  void afterEnd(OdEdCommandContext* pCmdCtx) override;
};

// Provides the three level commands to the engine's command set; harmless when done already.
// Called by the composition root.
void registerLevelCommands();
