/*
 * Moves one end of a wall so that a point beside it comes to a picked place while the other end
 * stays put. execute settles on a wall, asks for the base and target points, and then reads the
 * wall's grips, whose positions feed the geometry. hookUpOffset is the pure calculation: it turns
 * those points into a displacement or refuses, and the displacement reaches the wall through its
 * grip-moving method.
 */
#include "commands/vh_hook_up_wall_cmd.h"

#include <cmath>

#include "elements/vh_grip_app_data.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "input/vh_edit_aids.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdPointDefTracker.h"

namespace {
VhHookUpWallCmd g_hookUp;

// Selection options of the wall question: one pass, no window from a pick on empty space.
constexpr int kWallSelectionOptions = 10;
constexpr char16_t kSelectWallPrompt[] = u"Selezionare il muro da allineare: ";
constexpr char16_t kBasePointPrompt[] = u"Specificare punto base di allineamento: ";
constexpr char16_t kTargetPrompt[] = u"Specificare punto di allineamento: ";
constexpr char16_t kCannotAlign[] = u"Impossibile allineare il muro a quel punto.";


// The wall's grips by their index: 0 start, 1 middle, 2 end.
bool wallGrips(VhWallObj& wall, OdDbGripDataPtrArray& byIndex) {
  OdDbGripDataPtrArray grips;
  if (wall.getGripPoints(grips, 0.0, 5, OdGeVector3d::kZAxis, 0) != eOk) return false;
  byIndex.resize(3);
  int found = 0;
  for (const OdDbGripDataPtr& grip : grips) {
    const auto* data = static_cast<const VhGripAppData*>(grip->appData());
    // A grip counts only while its slot is empty, so a repeated index cannot make up for a missing
    // one.
    if (data != nullptr && data->index >= 0 && data->index < 3 && !byIndex[data->index]) {
      byIndex[data->index] = grip;
      ++found;
    }
  }
  return found == 3;
}
}  // namespace

bool hookUpOffset(const OdGePoint3d& moving, const OdGePoint3d& fixed, const OdGePoint3d& base,
                  const OdGePoint3d& target, OdGeVector3d& offset) {
  const OdGeVector2d along(moving.x - fixed.x, moving.y - fixed.y);
  if (along.isZeroLength()) return false;
  const OdGeVector2d d = along.normal();
  const OdGeVector2d n(-d.y, d.x);
  // t is signed along the left normal, so p leads from the base point to its foot on the wall
  // line, whichever side the point is on.
  const double t = OdGeVector2d(moving.x - base.x, moving.y - base.y).dotProduct(n);
  OdGeVector2d p = n * t;
  const OdGeVector3d c = target - fixed, dd = base - fixed;
  const double reach = p.length();
  // asin of more than 1 has no angle; a zero reach from the fixed end has no direction.
  if (c.isZeroLength() || dd.isZeroLength() || reach > c.length() || reach > dd.length()) return false;
  const double a = std::asin(reach / c.length());
  const double b = std::asin(reach / dd.length());
  const double g = c.angleTo(dd, OdGeVector3d::kZAxis);
  // Once turned, p leads from the target to the new end, so the wall's length can change. Take a
  // wall from (0,0) to (10,0), base (4,3) and target (0,5), all at height 0: p is (0,-3), a equals
  // b, and the turn is 53.13 degrees. p becomes (2.4,-1.8), the end lands on (2.4,3.2) and the
  // offset is (-7.6,3.2).
  p.rotateBy(b - a - g);
  offset.set(target.x - moving.x + p.x, target.y - moving.y + p.y, target.z - moving.z + base.z);
  return true;
}

void VhHookUpWallCmd::execute(OdEdCommandContext* pCmdCtx) {
  auto* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (context == nullptr)
    throw OdError_NotThatKindOfClass(OdString(u"OdEdCommandContext"), OdString(u"OdDbCommandContext"));
  OdDbUserIO* io = context->dbUserIO();
  if (io == nullptr) throw OdError_NotThatKindOfClass(OdString(u"OdEdUserIO"), OdString(u"OdDbUserIO"));
  OdSmartPtr<VhWallObj> wall;
  OdDbSelectionSetPtr working = getWorkingSelectionSet(context);
  if (!working.isNull() && working->numEntities() == 1) wall = openAsOrNull<VhWallObj>(working->objectIdArray().front(), OdDb::kForWrite);
  // A preselected entity that is not a wall also ends up here. An empty pick or another kind of
  // entity asks again; only a wall or an exception from the prompt ends the loop.
  while (wall.isNull()) {
    OdDbSelectionSetPtr picked = io->select(OdString(kSelectWallPrompt), kWallSelectionOptions);
    if (!picked.isNull() && picked->numEntities() > 0) wall = openAsOrNull<VhWallObj>(picked->objectIdArray().front(), OdDb::kForWrite);
  }
  const OdGePoint3d base = io->getPoint(OdString(kBasePointPrompt));
  OdEdPointDefTrackerPtr band = io->createRubberBand(base);
  const OdGePoint3d target = io->getPoint(OdString(kTargetPrompt), 0, nullptr, OdString(), band.get());
  OdDbGripDataPtrArray grips;
  if (!wallGrips(*wall, grips)) throw OdError(eInvalidIndex);
  const OdGePoint3d g0 = grips[0]->gripPoint(), g1 = grips[1]->gripPoint(), g2 = grips[2]->gripPoint();
  const bool startMoves = base.distanceTo(g0) <= base.distanceTo(g1);
  const OdDbGripDataPtr& moved = startMoves ? grips[0] : grips[2];
  OdGeVector3d offset;
  // A refusal leaves the wall unmoved and ends the command normally, with a message instead of an
  // exception.
  if (!hookUpOffset(startMoves ? g0 : g2, startMoves ? g2 : g0, base, target, offset)) {
    io->putString(OdString(kCannotAlign));
    return;
  }
  OdDbVoidPtrArray which;
  which.push_back(moved->appData());
  wall->moveGripPointsAt(which, offset, 0);
  io->putString(OdString());
}

void registerHookUpWallCommand() {
  VhCadEngine::instance().commands().provide(OdString(VhHookUpWallCmd::kGlobalName), &g_hookUp);
}
