/*
 * Runs one of three measuring loops, chosen by the parameter object the caller passes in, and
 * reports that the document did not change. Each loop owns a local tracker that is handed to the
 * point prompts and collects the measures, so they last no longer than the loop. The user's way
 * out arrives as an exception from the prompt, which the loops absorb so that execute can still
 * set its result.
 */
#include "commands/vh_measure_cmd.h"

#include "commands/vh_command_host.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_cmd_res.h"
#include "engine/vh_measure_cmd_param.h"
#include "input/measure_trackers.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ge/OdGeTol.h"

namespace {

VhMeasureCmd g_measure;

OdGePoint3d ask(OdDbUserIO* io, const char* promptKey, int options, OdEdPointTracker* tracker) {
  return io->getPoint(hostText(promptKey), options, nullptr, OdString(), tracker);
}

}  // namespace

void measureLengths(OdDbDatabase* pDb, OdDbUserIO* io) {
  MeasureLenghtsTracker tracker(pDb, measureDimStyleId(pDb));
  // The try encloses the whole loop, so a cancel at either prompt ends measuring; at the second
  // one, finishMeasure is not reached for the open pair.
  try {
    while (true) {
      tracker.startMeasure(ask(io, "strVhCadMeasureLengthFirstPnt", 0, &tracker));
      tracker.finishMeasure(ask(io, "strVhCadMeasureLengthSecondPnt", 0x80, &tracker));
    }
  } catch (const OdEdCancel&) {
  } catch (const OdEdKeyword&) {
  }
}

void measureArea(OdDbDatabase* pDb, OdDbUserIO* io) {
  MeasureAreaTracker tracker(pDb, measureDimStyleId(pDb));
  while (true) {
    // Here the try sits inside the loop, so an exception can reset the polygon and let picking go
    // on. Other input is itself a kind of cancel, so its handler must come before the one for
    // OdEdCancel, or Enter would be treated as Escape.
    try {
      const OdGePoint3d p = ask(io, "strVhCadMeasureAreaPnt", 0, &tracker);
      tracker.addPoint(OdGePoint2d(p.x, p.y));
      tracker.updatePreview();
    } catch (const OdEdOtherInput&) {
      tracker.clear();  // Enter: a new polygon
    } catch (const OdEdKeyword&) {
      tracker.clear();
    } catch (const OdEdCancel&) {
      // Escape works in two stages: with points picked it drops them and asks again, and with none
      // it leaves. Enter and keywords never leave this loop.
      if (tracker.pickedCount() == 0) return;
      tracker.clear();
    }
  }
}

void measureHeight(OdDbDatabase* pDb, OdDbUserIO* io) {
  VhLevelsHost* levels = levelsHostOf(pDb);
  const VhCommandHost* host = commandHostOf(pDb);
  if (levels == nullptr || host == nullptr) return;
  const OdDbObjectId styleId = measureDimStyleId(pDb);
  const int method = host->commandRoofSlopeWidthMethod();
  MeasureHeightTracker tracker(pDb, levels, method, styleId);
  try {
    while (true) {
      const OdGePoint3d p = ask(io, "strVhCadMeasureHeightPnt", 0, &tracker);
      // Looked up again for each pick, so the height comes from the level that is current at that
      // moment. Without a model for it the pick is ignored and the prompt returns.
      VhLevelObjManager* manager = levels->getLevelObjManager(levels->levelsManager().currentLevelId());
      if (manager == nullptr) continue;
      // A negative height means no room was hit, while exactly 0.0 is still recorded as a measure.
      const double h = manager->measureRoomHeightAt(OdGePoint2d(p.x, p.y), method, OdGeContext::gTol);
      // A point outside every room measures nothing.
      if (h >= 0.0) tracker.finished().push_back(VhHeightMeasure::createObject(p, h, tracker.heightFormat(), pDb, styleId));
    }
  } catch (const OdEdCancel&) {
  } catch (const OdEdKeyword&) {
  }
}

void VhMeasureCmd::execute(OdEdCommandContext* pCmdCtx) {
  auto* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (context == nullptr || context->dbUserIO() == nullptr)
    throw OdError_NotThatKindOfClass(OdString(u"OdEdCommandContext"), OdString(u"OdDbCommandContext"));
  OdDbUserIO* io = context->dbUserIO();
  OdDbDatabase* db = context->database();
  OdRxObjectPtr given = context->funcIO()->param();
  auto* param = dynamic_cast<VhMeasureCmd_param*>(given.get());
  // A missing parameter and one of another type both give null here. The switch below dereferences
  // param, so it relies on this call not returning.
  if (param == nullptr || commandHostOf(db) == nullptr) raiseHostError("strVhCadErrNoParameters");
  switch (param->kind) {
    case VhMeasureCmd_param::kLength:
      measureLengths(db, io);
      break;
    case VhMeasureCmd_param::kArea:
      measureArea(db, io);
      break;
    case VhMeasureCmd_param::kHeight:
      measureHeight(db, io);
      break;
    default:
      break;
  }
  // An unknown kind measures nothing but still gets this result; a failure the loops let through
  // leaves before it is set.
  VhEntityCmd_resPtr result = VhEntityCmd_res::createObject();
  result->documentChanged = false;
  context->funcIO()->setResult(result.get());
  io->putString(OdString());
}

void registerMeasureCommand() {
  VhCadEngine::instance().commands().provide(OdString(VhMeasureCmd::kGlobalName), &g_measure);
}
