#include "commands/view_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "commands/vh_command_host.h"
#include "commands/vh_dummy_cmd.h"
#include "elements/vh_level_obj.h"
#include "engine/engine_names.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_entity_cmd_res.h"
#include "input/vh_edit_aids.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/gs/OdAbstractViewPE.h"
#include "od/rx/OdStaticRxObject.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"

namespace {

VhZoomWinCmd g_zoomWindow;
VhDollyCmd g_dolly;
OdStaticRxObject<VhDummyCmd> g_dummy;

// Point options of the zoom prompts: the second draws a rectangle frame from the first corner.
constexpr int kFirstCornerOptions = 0x42;
constexpr int kSecondCornerOptions = 0x4a;
// Point options of the pan prompts: Enter ends the loop.
constexpr int kDollyOptions = static_cast<int>(0x80000052u);
constexpr char16_t kZoomKeywords[] = u"Level Object";
constexpr int kLevelKeyword = 0;
constexpr int kObjectKeyword = 1;
// The margin around zoomed extents, and the window of a level that shows nothing.
constexpr double kZoomMargin = 1.0;
constexpr double kEmptyLevelMin = -1.0;
constexpr double kEmptyLevelMax = 100.0;
// Enters in a row after which a corner prompt gives up.
constexpr int kMaxEmptyAnswers = 64;

// The command's context, user input and building document; the platform's wrong-class error
// for another context, the host's "no parameters" error without a building document.
struct CommandSetting {
  OdDbCommandContext* context = nullptr;
  OdDbUserIO* io = nullptr;
  OdDbDatabase* db = nullptr;
  VhLevelsHost* host = nullptr;
};

CommandSetting settingOf(OdEdCommandContext* pCmdCtx) {
  CommandSetting s;
  s.context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (s.context == nullptr)
    throw OdError_NotThatKindOfClass(OdString(u"OdEdCommandContext"), OdString(u"OdDbCommandContext"));
  s.io = s.context->dbUserIO();
  if (s.io == nullptr) throw OdError_NotThatKindOfClass(OdString(u"OdEdUserIO"), OdString(u"OdDbUserIO"));
  s.db = s.context->database();
  s.host = levelsHostOf(s.db);
  if (s.host == nullptr) raiseHostError("strVhCadErrNoParameters");
  return s;
}

// The views follow the record a zoom or a pan wrote, and the host is asked to redraw them.
void showMovedView(const OdDbDatabase* db) {
  if (VhCommandHost* host = commandHostOf(db)) host->redrawAllViews();
}

void finish(OdEdCommandContext* pCmdCtx, CommandSetting& s, bool changed) {
  VhEntityCmd_resPtr result = VhEntityCmd_res::createObject();
  result->documentChanged = changed;
  pCmdCtx->funcIO()->setResult(result.get());
  s.io->putString(OdString());
}

// A box that grows by the extents that count: those the platform gives without failing and
// whose maximum is nowhere below the minimum.
class ZoomBox {
public:
  void add(const OdDbObjectId& id) {
    if (id.isNull() || id.isErased()) return;
    OdDbObjectPtr object = id.openObject();
    OdDbEntityPtr entity = OdDbEntity::cast(object.get());
    if (!entity.isNull()) add(*entity);
  }
  void add(const OdDbEntity& entity) {
    OdGeExtents3d e;
    if (entity.getGeomExtents(e) != eOk) return;
    const OdGePoint3d lo = e.minPoint(), hi = e.maxPoint();
    if (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z) return;
    if (empty_) {
      box_ = e;
      empty_ = false;
    } else {
      box_.addExt(e);
    }
  }
  bool empty() const { return empty_; }
  const OdGeExtents3d& extents() const { return box_; }

private:
  OdGeExtents3d box_;
  bool empty_ = true;
};

OdSmartPtr<VhLevelObj> openCurrentLevel(const CommandSetting& s) {
  const OdDbObjectId id = s.host->levelsManager().currentLevelId();
  return openAsOrNull<VhLevelObj>(id);
}

bool zoomToBox(const CommandSetting& s, const OdGeExtents3d& box, double z) {
  const OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  return zoomViewportToWindow(s.db->activeViewportId(), OdGePoint3d(lo.x - kZoomMargin, lo.y - kZoomMargin, z),
                              OdGePoint3d(hi.x + kZoomMargin, hi.y + kZoomMargin, z));
}

void zoomToLevel(const CommandSetting& s) {
  const OdSmartPtr<VhLevelObj> level = openCurrentLevel(s);
  if (level.isNull()) return;
  ZoomBox box;
  box.add(*level);
  if (VhLevelObjManager* manager = getLevelObjManager(s.db, level->objectId())) {
    if (level->isLevelBackgroundVisible()) box.add(manager->backgroundRefId());
    if (level->isLevelManagedEntityVisible()) box.add(manager->geoMapRefId());
  }
  // The neighbours the plan shows as references below and above the current level.
  for (const OdDbObjectId& neighbourId : {level->prevLevelId(), level->nextLevelId()}) {
    if (neighbourId.isNull()) continue;
    const OdSmartPtr<VhLevelObj> neighbour = openAsOrNull<VhLevelObj>(neighbourId);
    if (neighbour.isNull()) continue;
    const OdInt32 shown = neighbourId == level->prevLevelId() ? VhLevelObj::kShownBelowCurrent
                                                              : VhLevelObj::kShownAboveCurrent;
    if (neighbour->showingMode() == shown) box.add(*neighbour);
  }
  const double z = level->getAbsoluteElevation();
  if (box.empty()) {
    zoomViewportToWindow(s.db->activeViewportId(), OdGePoint3d(kEmptyLevelMin, kEmptyLevelMin, z),
                         OdGePoint3d(kEmptyLevelMax, kEmptyLevelMax, z));
  } else {
    zoomToBox(s, box.extents(), z);
  }
}

// The decimal handle of the text, in full 64 bits; 0 for an empty or unreadable text.
std::uint64_t parseHandle(const OdString& text) {
  const std::string digits = text.toUtf8();
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c == ' ' || c == '\t') continue;
    if (c < '0' || c > '9') return 0;
    const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (next / 10 != value) return 0;  // beyond 64 bits
    value = next;
  }
  return value;
}

// A corner of the window. Enter is no answer: the prompt comes again, up to a bound, so that an
// input that answers nothing but Enter (a script at its end) ends the command as a cancel.
OdGePoint3d askCorner(OdDbUserIO& io, const OdString& prompt, int options, const OdString& keywords) {
  for (int asked = 0; asked < kMaxEmptyAnswers; ++asked) {
    try {
      return io.getPoint(prompt, options, nullptr, keywords, nullptr);
    } catch (const OdEdOtherInput& other) {
      if (!other.string().isEmpty()) throw;
    }
  }
  throw OdEdCancel();
}

// Zooms to the element the typed handle names; answers the id to select (null: none).
OdDbObjectId zoomToObject(const CommandSetting& s) {
  const OdString text = s.io->getString(OdString(), 0, OdString(), OdString());
  const std::uint64_t handle = parseHandle(text);
  if (handle == 0) return OdDbObjectId();
  OdDbObjectId id = s.db->getOdDbObjectId(OdDbHandle(handle));
  if (id.isNull() || id.isErased()) return OdDbObjectId();
  OdDbObjectPtr object = id.openObject();
  if (const auto* group = dynamic_cast<const VhRoomGroupObj*>(object.get())) {
    // A group stands for its member on the current level, where it has one.
    const std::vector<OdDbObjectId>& members = group->members();
    OdDbObjectIdArray ids;
    for (const OdDbObjectId& m : members) ids.push_back(m);
    const OdDbObjectId member = findFirstOnCurrentLevel(ids, s.db);
    if (!member.isNull()) {
      id = member;
      object = id.openObject();
    }
  }
  OdDbEntityPtr entity = OdDbEntity::cast(object.get());
  const OdSmartPtr<VhLevelObj> level = openCurrentLevel(s);
  if (!entity.isNull() && !level.isNull()) {
    ZoomBox box;
    box.add(*entity);
    if (!box.empty()) zoomToBox(s, box.extents(), level->getAbsoluteElevation());
  }
  return id;
}

}  // namespace

void VhZoomWinCmd::execute(OdEdCommandContext* pCmdCtx) {
  CommandSetting s = settingOf(pCmdCtx);
  OdDbObjectId selected;
  const OdString firstPrompt = hostText("strVhCadZoomWinFirstPnt");
  const OdString secondPrompt = hostText("strVhCadZoomWinSecondPnt");
  try {
    const OdGePoint3d first = askCorner(*s.io, firstPrompt, kFirstCornerOptions, OdString(kZoomKeywords));
    const OdGePoint3d second = askCorner(*s.io, secondPrompt, kSecondCornerOptions, OdString());
    zoomViewportToWindow(s.db->activeViewportId(), first, second);
  } catch (const OdEdKeyword& keyword) {
    if (keyword.keywordIndex() == kLevelKeyword) zoomToLevel(s);
    else if (keyword.keywordIndex() == kObjectKeyword) selected = zoomToObject(s);
  } catch (const OdEdCancel&) {
    // Escape or other typed text: no zoom (an other input is a cancel too).
  }
  if (!selected.isNull()) {
    if (VhEditAids* aids = editAidsOf(s.context)) aids->selectEntity(selected);
  }
  showMovedView(s.db);
  finish(pCmdCtx, s, !selected.isNull());
}

void VhDollyCmd::execute(OdEdCommandContext* pCmdCtx) {
  CommandSetting s = settingOf(pCmdCtx);
  const OdDbObjectId viewportId = s.db->activeViewportId();
  if (viewportId.isNull() || viewportId.openObject().isNull()) throw OdError(eNullObjectId);
  const OdString startPrompt = hostText("strVhCadDollyStartPnt");
  const OdString runPrompt = hostText("strVhCadDollyRunPnt");
  VhDollyTracker tracker;
  try {
    for (;;) {
      tracker.start(OdDbObjectId(), OdGePoint3d::kOrigin);
      const OdGePoint3d picked = s.io->getPoint(startPrompt, kDollyOptions, nullptr, OdString(), &tracker);
      tracker.start(viewportId, picked);
      s.io->getPoint(runPrompt, kDollyOptions, nullptr, OdString(), &tracker);
    }
  } catch (const OdEdKeyword&) {
  } catch (const OdEdCancel&) {
    // Escape, Enter or typed text end the pan.
  }
  tracker.start(OdDbObjectId(), OdGePoint3d::kOrigin);
  finish(pCmdCtx, s, false);
}

// --- the pan tracker

namespace {

// The centre of the record's view in world coordinates.
OdGePoint3d viewCentre(const OdAbstractViewPE& pe, const OdRxObject* view) {
  const OdGeMatrix3d toWorld = pe.eyeToWorld(view);
  const OdGeVector2d offset = pe.viewOffset(view);
  return toWorld * OdGePoint3d(offset.x, offset.y, 0.0);
}

}  // namespace

void VhDollyTracker::start(const OdDbObjectId& viewportId, const OdGePoint3d& picked) {
  viewportId_ = viewportId;
  OdDbObjectPtr view = viewportId_.isNull() ? OdDbObjectPtr() : viewportId_.openObject();
  if (view.isNull()) {
    viewportId_ = OdDbObjectId();
    return;
  }
  OdAbstractViewPEPtr pe(view.get());
  position_ = viewCentre(*pe, view.get());
  offset_ = picked - position_;
}

void VhDollyTracker::setValue(const OdGePoint3d& point) {
  OdDbObjectPtr view = viewportId_.isNull() ? OdDbObjectPtr() : viewportId_.openObject(OdDb::kForWrite);
  if (view.isNull()) return;
  OdAbstractViewPEPtr pe(view.get());
  const OdGeVector3d d = point - position_;
  const OdGeVector3d v = offset_ - d;
  offset_ = d;
  // The move in eye coordinates: the view's centre moves across, the target along the axis.
  const OdGeVector3d eye = pe->worldToEye(view.get()) * v;
  const OdGeVector2d offset = pe->viewOffset(view.get()) + OdGeVector2d(eye.x, eye.y);
  const OdGeVector3d axis = pe->direction(view.get()).normal();
  pe->setView(view.get(), pe->target(view.get()) + axis * eye.z, pe->direction(view.get()), pe->upVector(view.get()),
              pe->fieldWidth(view.get()), pe->fieldHeight(view.get()), pe->isPerspective(view.get()), offset);
  position_ = viewCentre(*pe, view.get());
  OdDbDatabase* db = view->database();
  view.release();
  showMovedView(db);
}

// --- free functions

bool zoomViewportToWindow(const OdDbObjectId& viewportId, const OdGePoint3d& corner1, const OdGePoint3d& corner2) {
  if (viewportId.isNull()) return false;
  OdDbObjectPtr viewport = viewportId.openObject(OdDb::kForWrite);
  if (viewport.isNull()) return false;
  OdAbstractViewPEPtr pe(viewport.get());
  const double width = pe->fieldWidth(viewport.get()), height = pe->fieldHeight(viewport.get());
  if (!(width > 0.0) || !(height > 0.0)) return false;
  // Eye coordinates run from the record's target: the new offset is the window's centre there.
  const OdGeMatrix3d toEye = pe->worldToEye(viewport.get());
  const OdGePoint3d e1 = toEye * corner1, e2 = toEye * corner2;
  const double dx = std::fabs(e2.x - e1.x), dy = std::fabs(e2.y - e1.y);
  const OdGeVector2d centre((e1.x + e2.x) / 2.0, (e1.y + e2.y) / 2.0);
  double factor = 1.0;
  if (dx > 0.0 && dy > 0.0) factor = std::min(width / dx, height / dy);
  else if (dx > 0.0) factor = width / dx;
  else if (dy > 0.0) factor = height / dy;
  if (!std::isfinite(factor) || !(factor > 0.0)) factor = 1.0;
  pe->setView(viewport.get(), pe->target(viewport.get()), pe->direction(viewport.get()), pe->upVector(viewport.get()),
              width / factor, height / factor, pe->isPerspective(viewport.get()), centre);
  return true;
}

OdDbObjectId findFirstOnCurrentLevel(const OdDbObjectIdArray& ids, OdDbDatabase* pDb) {
  if (ids.isEmpty()) return OdDbObjectId();
  VhLevelsHost* host = levelsHostOf(pDb);
  const OdDbObjectId current = host ? host->levelsManager().currentLevelId() : OdDbObjectId();
  for (const OdDbObjectId& id : ids) {
    if (id.isNull() || id.isErased()) continue;
    const VhRoomObjPtr room = openAsOrNull<VhRoomObj>(id);
    if (!room.isNull() && !current.isNull() && room->levelId() == current) return id;
  }
  return OdDbObjectId();
}

void registerViewCommands() {
  auto& commands = VhCadEngine::instance().commands();
  commands.provide(OdString(VhZoomWinCmd::kGlobalName), &g_zoomWindow);
  commands.provide(OdString(VhDollyCmd::kGlobalName), &g_dolly);
  commands.provide(OdString(VhDummyCmd::kGlobalName), &g_dummy);
}
