#pragma once
// The two view commands: "VhZoomWinCmd" zooms the active viewport to a window of two picked
// points, to the current level (keyword "Level") or to one element named by its handle (keyword
// "Object", which also selects it); "DOLLY" pans the active viewport while the cursor moves, as
// often as the user picks a start point. Neither changes the drawing: their result reports a
// document change only when the zoom selected an element. The views take up the viewport
// record's new camera when they next update.

#include "commands/vh_engine_command.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class OdDbDatabase;
class OdRxObject;

class VhZoomWinCmd : public VhEngineCommand {
public:
  static constexpr char16_t kGlobalName[] = u"VhZoomWinCmd";
  const OdString globalName() const override { return OdString(kGlobalName); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

class VhDollyCmd : public VhEngineCommand {
public:
  static constexpr char16_t kGlobalName[] = u"DOLLY";
  const OdString globalName() const override { return OdString(kGlobalName); }
  void execute(OdEdCommandContext* pCmdCtx) override;
};

// Pans the view it is given so that the picked point stays under the cursor; does nothing
// while it has no view.
class VhDollyTracker : public OdEdPointTracker {
public:
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}
  void setValue(const OdGePoint3d& point) override;

  // The viewport record to pan (null: none) and the point picked on it. The record is opened at
  // each move, so that nothing stays open while the user moves the cursor.
  void start(const OdDbObjectId& viewportId, const OdGePoint3d& picked);
  const OdDbObjectId& viewportId() const { return viewportId_; }

private:
  OdDbObjectId viewportId_;
  OdGeVector3d offset_;
  OdGePoint3d position_;
};

// Zooms the viewport record to the window of the two world points: the window's centre comes to
// the middle and the window fills the field where it is tighter. A window without extent in X
// and Y only moves the view. False when the id does not open as a viewport with a camera.
bool zoomViewportToWindow(const OdDbObjectId& viewportId, const OdGePoint3d& corner1, const OdGePoint3d& corner2);

// The first room of the ids on the current level of the drawing's building; null when none lies
// there.
OdDbObjectId findFirstOnCurrentLevel(const OdDbObjectIdArray& ids, OdDbDatabase* pDb);

// Provides both commands and the dummy command to the engine's command set; harmless when done
// already. Called by the composition root.
void registerViewCommands();
