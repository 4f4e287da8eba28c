#pragma once
// "VhMeasureCmdName": measures in the plan view without changing the drawing, as the host's
// measure parameter asks: lengths between pairs of points (1), the area and perimeter of
// polygons (2) or the clear height of the rooms at picked points (3), until Enter or Escape. The
// measures show while the command runs and go with it; its result reports no document change.

#include "commands/vh_engine_command.h"

class OdDbDatabase;
class OdDbUserIO;

class VhMeasureCmd : public VhEngineCommand {
public:
  static constexpr char16_t kGlobalName[] = u"VhMeasureCmdName";
  const OdString globalName() const override { return OdString(kGlobalName); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

// The three loops; each returns when the user ends it and lets other failures through.
void measureLengths(OdDbDatabase* pDb, OdDbUserIO* io);
void measureArea(OdDbDatabase* pDb, OdDbUserIO* io);
void measureHeight(OdDbDatabase* pDb, OdDbUserIO* io);

// Provides the measure command to the engine's command set; harmless when done already. Called
// by the composition root.
void registerMeasureCommand();
