// Object selection of the command input context: the "Select objects:" loop with its selection
// keywords, corners, fences and polygons, the implied window of a pick that finds nothing, the
// merge of each pick into the result with its checks and counts, and the highlighting of what is
// selected.
#include <string>

#include "elements/vh_selectable_obj.h"
#include "engine/host_boundary.h"
#include "input/ex_db_command_context.h"
#include "input/keyword_list.h"
#include "input/selection_trackers.h"
#include "input/vh_db_selection_filter.h"
#include "input/vh_edit_aids.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/ed/OdDbGsSelectionView.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ed/OdEdSSetTracker.h"
#include "od/ed/OdResBuf.h"
#include "od/ents/OdDbViewport.h"
#include "od/ge/OdGeLineSeg2d.h"
#include "od/ge/OdGeTol.h"
#include "views/vh_view_base.h"

namespace {
using Mode = OdDbSelectionMethod::Mode;

// The order of the words must match SelectionKeyword, because select() switches on the keyword's
// index: Window is 0 and Single is 15. A word added or moved here needs the same change in the
// enum.
constexpr char16_t kSelectionKeywords[] =
    u"Window Last Crossing BOX ALL Fence WPolygon CPolygon Group Add Remove Multiple Previous Undo Auto Single";
enum SelectionKeyword {
  kKwWindow, kKwLast, kKwCrossing, kKwBox, kKwAll, kKwFence, kKwWPolygon, kKwCPolygon, kKwGroup,
  kKwAdd, kKwRemove, kKwMultiple, kKwPrevious, kKwUndo, kKwAuto, kKwSingle
};

// The option bits of a selection.
constexpr int kLastPointFirst = 0x1;
constexpr int kNoImpliedWindow = 0x2;
constexpr int kIgnorePickfirst = 0x4;
constexpr int kSingle = 0x8;
// Ends the loop after one turn, as kSingle does, but no keyword clears it, while Multiple and Auto
// clear kSingle. It also lets Enter end the selection with an empty result.
constexpr int kSinglePass = 0x10;
// Turns merges into removals. The Add, Remove and Auto keywords switch this bit while the loop
// runs, so it describes the current mode and not only what the caller asked for.
constexpr int kRemove = 0x20;
constexpr int kKeepHighlighted = 0x40;
constexpr int kAnySpace = 0x80;
constexpr int kNonEntities = 0x100;
constexpr int kPaperView = 0x200;
// Subentities are picked only while Control is down; kSubentsAlways drops that condition for the
// plain pick. Either bit makes a removal work on subentity paths instead of whole entries.
constexpr int kSubentsWithControl = 0x400;
constexpr int kLockedLayers = 0x800;
constexpr int kSubentsAlways = 0x1000;
constexpr int kOtherInputThrows = 0x40000000;
// The literal does not fit a signed int, so it is written unsigned and cast; the result is the
// sign bit, and tests must use & rather than a comparison with zero.
constexpr int kEnterThrows = static_cast<int>(0x80000000u);
// The pick point's own request: no limits check or projection, other text and Enter thrown.
constexpr int kPickOptions = static_cast<int>(0xC0000003u);
constexpr int kCornerOptions = 3;
constexpr int kOppositeCornerOptions = 0x4B;
constexpr int kNextVertexOptions = static_cast<int>(0x80000003u);
constexpr OdUInt32 kControlKey = 8;
constexpr int kPageEvery = 200;
constexpr int kHighlightLimitWithoutServices = 100;

OdString text(const char* key) { return hostText(key); }

// The block that counts as the current space: paper space while its overall viewport is active,
// else model space.
OdDbObjectId currentSpace(OdDbDatabase* db) {
  if (db == nullptr) return OdDbObjectId();
  OdDbObjectPtr active = db->activeViewportId().isNull() ? OdDbObjectPtr() : db->activeViewportId().openObject();
  if (const auto* vp = dynamic_cast<const OdDbViewport*>(active.get()); vp != nullptr && vp->number() == 1)
    return db->getPaperSpaceId();
  return db->getModelSpaceId();
}

// Whether the entity lives in the space; an entity in a block counts through no reference here,
// since the drawing's blocks keep no list of their references.
bool inSpace(const OdDbEntity& entity, const OdDbObjectId& space) { return entity.ownerId() == space; }

// Gives two separate answers: the return value is false for a frozen or switched-off layer, and a
// lock is reported only through the out parameter. spaceEntities() uses the first and merge() the
// second. An entity whose layer cannot be read as a layer record counts as usable and unlocked.
bool isLayerUsable(const OdDbEntity& entity, bool& locked) {
  locked = false;
  OdDbObjectPtr obj = entity.layerId().isNull() ? OdDbObjectPtr() : entity.layerId().openObject();
  const auto* layer = dynamic_cast<const OdDbLayerTableRecord*>(obj.get());
  if (layer == nullptr) return true;
  locked = layer->isLocked();
  return !layer->isFrozen() && !layer->isOff();
}

// The segments' intersection as the platform's 2D intersection reports it.
bool crosses(const OdGePoint2d& a0, const OdGePoint2d& a1, const OdGePoint2d& b0, const OdGePoint2d& b1) {
  OdGePoint2d at;
  return OdGeLineSeg2d(a0, a1).intersectWith(OdGeLineSeg2d(b0, b1), at);
}
}  // namespace

int ExDbCommandContext::highlightLimit(OdDbDatabase* db) {
  // Read once for the life of the process.
  static const int limit = [db] {
    // The initializer runs on the first call only, so the database of that call decides the limit
    // and the argument of later calls has no effect.
    OdDbHostAppServices* services = db != nullptr ? db->appServices() : nullptr;
    return services != nullptr ? int(services->getGRIPOBJLIMIT()) : kHighlightLimitWithoutServices;
  }();
  return limit;
}

// Chooses one of three ways to show an entry. If the set holds subentity paths for it, just those
// paths are highlighted; a VhSelectableObj is told through its own selected state; anything else
// gets the plain entity highlight. The paths come from the set passed in, so merge() hands over
// the picked set and not the result.
void ExDbCommandContext::highlightEntry(const OdDbSelectionSet& set, const OdDbObjectId& id, bool on) {
  OdDbObjectPtr obj = id.isNull() ? OdDbObjectPtr() : id.openObject();
  OdDbEntityPtr entity = OdDbEntity::cast(obj.get());
  if (entity.isNull()) return;
  const OdUInt32 paths = set.subentCount(id);
  if (paths > 0) {
    for (OdUInt32 i = 0; i < paths; ++i) {
      OdDbFullSubentPath path;
      if (set.getSubentity(id, i, path)) entity->highlight(on, &path);
    }
    return;
  }
  if (dynamic_cast<const VhSelectableObj*>(entity.get()) != nullptr) {
    // setSelected() needs the object open for writing, so both pointers from the read access let
    // go of it before it is opened again.
    entity.release();
    obj.release();
    OdDbObjectPtr write = id.openObject(OdDb::kForWrite);
    if (auto* element = dynamic_cast<VhSelectableObj*>(write.get())) element->setSelected(on);
    return;
  }
  entity->highlight(on);
}

void ExDbCommandContext::highlightSet(const OdDbSelectionSet* set, bool on) {
  if (set == nullptr) return;
  int n = 0;
  for (const OdDbObjectId& id : set->objectIdArray()) {
    highlightEntry(*set, id, on);
    // Lets the database page objects out after every 200 entries, so that a large set does not
    // keep all its opened objects in memory.
    if (++n % kPageEvery == 0 && set->database() != nullptr) set->database()->pageObjects();
  }
}

OdGsView* ExDbCommandContext::selectionView() {
  VhEditAids* aids = editAidsOf(this);
  return aids != nullptr && aids->view() != nullptr ? aids->view()->activeGsView() : nullptr;
}

OdDbSelectionSetPtr ExDbCommandContext::visualSelect(const OdGePoint3dArray& points, int mode, bool subents,
                                                     const OdDbSelectionFilter* filter) {
  OdDbDatabase* db = database();
  OdGsView* view = selectionView();
  // Without a view the answer is an empty set rather than null, because select() asks the returned
  // set for its count without testing the pointer.
  if (view == nullptr) return OdDbSelectionSet::createObject(db);
  const OdDbGsSelectionView adapter(view);
  return OdDbSelectionSet::select(db, adapter, points, static_cast<Mode>(mode),
                                  subents ? OdDbSelectionSet::kEnableSubents : OdDbSelectionSet::kDisableSubents,
                                  filter);
}

// Asks for the second corner and selects by box. It serves both the Box keyword and the implied
// window, where the first corner is the pick that found nothing.
OdDbSelectionSetPtr ExDbCommandContext::selectBoxFrom(const OdGePoint3d& first, bool subents) {
  const OdGePoint3d opposite =
      getPoint(text("strVhCadParamSpecifyOppositeCorner"), kOppositeCornerOptions, nullptr, OdString(), nullptr);
  const VhDbSelectionFilter filter(database());
  OdGePoint3dArray corners;
  corners.push_back(first);
  corners.push_back(opposite);
  return visualSelect(corners, OdDbSelectionMethod::kBox, subents, &filter);
}

// Takes the picked entries into the result, or out of it when kRemove is set. Each entry passes
// the membership test, then the checks for entity, locked layer and space, then the tracker, which
// can refuse it. Refusals by the checks are counted and reported after the loop; a null io
// suppresses the messages but not the checks.
void ExDbCommandContext::merge(OdDbSelectionSet* result, int options, const OdDbSelectionSet* picked,
                               OdEdInputTracker* tracker, OdEdUserIO* io) {
  if (picked == nullptr || result == nullptr) return;
  // This number is the size of the pick before any check, so it includes entries that are skipped
  // below as duplicates or rejected.
  if (io != nullptr)
    io->putString(formatHostText(text("strVhCadSelectionItemFound"), int(picked->numEntities())));
  OdDbDatabase* db = picked->database() != nullptr ? picked->database() : result->database();
  const int limit = highlightLimit(db);
  // Both sizes are taken before the merge and each must be under the limit. With a limit of 100, a
  // result of 20 and a pick of 150 change no highlight at all.
  const bool highlight = int(result->numEntities()) < limit && int(picked->numEntities()) < limit;
  const bool removing = (options & kRemove) != 0;
  const bool subentOptions = (options & (kSubentsWithControl | kSubentsAlways)) != 0;
  auto* setTracker = dynamic_cast<OdEdSSetTracker*>(tracker);
  // A null id stands for "no space check", which is how kAnySpace takes effect in the loop.
  const OdDbObjectId space = (options & kAnySpace) ? OdDbObjectId() : currentSpace(db);
  int noEntity = 0, notInSpace = 0, locked = 0, taken = 0;
  bool paperViewMet = false;
  for (const OdDbObjectId& id : picked->objectIdArray()) {
    bool member = result->isMember(id);
    // With subentities in play, an entry counts as a member only if every path picked on it is
    // already in the result. A second edge of a solid whose first edge is selected therefore still
    // gets added. A pick without paths keeps the answer for the whole entity.
    if (member && (options & kSubentsWithControl)) {
      for (OdUInt32 i = 0; i < picked->subentCount(id) && member; ++i) {
        OdDbFullSubentPath path;
        member = picked->getSubentity(id, i, path) && result->isMember(path);
      }
    }
    // Adding skips what is already in the result, and removing skips what is not. Neither case
    // counts as a rejection, so neither is reported.
    if (member != removing) continue;
    const OdDbSelectionMethod* method = picked->method(id);
    if (db != nullptr) {
      OdDbObjectPtr obj = id.openObject();
      const auto* entity = dynamic_cast<const OdDbEntity*>(obj.get());
      if (entity == nullptr) {
        if (!(options & kNonEntities)) {
          ++noEntity;
          continue;
        }
      } else {
        bool lockedLayer = false;
        // Only the lock matters here; the return value, which tells of frozen and switched-off
        // layers, is deliberately unused by this check.
        isLayerUsable(*entity, lockedLayer);
        if (lockedLayer && !(options & kLockedLayers)) {
          ++locked;
          continue;
        }
        if (!space.isNull() && !inSpace(*entity, space)) {
          ++notInSpace;
          continue;
        }
        const auto* vp = dynamic_cast<const OdDbViewport*>(entity);
        if (vp != nullptr && vp->number() == 1 && !(options & kPaperView) && !paperViewMet) {
          paperViewMet = true;
          continue;
        }
      }
    }
    if (highlight) highlightEntry(*picked, id, !removing);
    if (!removing) {
      // The tracker is asked before the result changes, and a false answer leaves the result
      // without the entry, so the two stay in step.
      if (setTracker != nullptr && !setTracker->append(id, method)) continue;
      result->append(id, method);
      for (OdUInt32 i = 0; i < picked->subentCount(id); ++i) {
        OdDbFullSubentPath path;
        if (picked->getSubentity(id, i, path)) result->append(path, method);
      }
    } else {
      if (setTracker != nullptr && !setTracker->remove(id, method)) continue;
      // Without subentity options the whole entry goes. With them only the picked paths go, and
      // the entry follows once its last path is gone: of three selected paths, picking two leaves
      // the entry with one.
      if (!subentOptions) {
        result->remove(id);
      } else if (result->subentCount(id) > 0) {
        for (OdUInt32 i = 0; i < picked->subentCount(id); ++i) {
          OdDbFullSubentPath path;
          if (picked->getSubentity(id, i, path)) result->remove(path);
        }
        if (result->subentCount(id) == 0) result->remove(id);
      }
    }
    if (++taken % kPageEvery == 0 && db != nullptr) db->pageObjects();
  }
  if (io == nullptr) return;
  // Zero prints nothing, one uses the singular text without a number, and larger counts are
  // formatted into the plural text.
  const auto report = [io](int count, const char* one, const char* many) {
    if (count == 1) io->putString(text(one));
    else if (count > 1) io->putString(formatHostText(text(many), count));
  };
  report(noEntity, "strVhCadSelection1NoEntity", "strVhCadSelectionNrNoEntity");
  report(notInSpace, "strVhCadSelection1NotInCurrSpace", "strVhCadSelectionNrNotInCurrSpace");
  report(locked, "strVhCadSelection1InLockLayer", "strVhCadSelectionNrInLockLayer");
  if (paperViewMet) io->putString(text("strVhCadSelection1IsPaperView"));
}

// Collects the visible entities of the current space for All, or just one for Last. Locked layers
// are let through here, since merge() decides on them by the caller's options and reports them.
OdDbSelectionSetPtr ExDbCommandContext::spaceEntities(bool lastOnly) {
  OdDbDatabase* db = database();
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db);
  const OdDbObjectId spaceId = currentSpace(db);
  OdDbObjectPtr obj = spaceId.isNull() ? OdDbObjectPtr() : spaceId.openObject();
  const auto* space = dynamic_cast<const OdDbBlockTableRecord*>(obj.get());
  if (space == nullptr) return set;
  // For Last the iterator starts at the end and steps backwards. The start and the step direction
  // both come from lastOnly and must agree, or the walk would leave the block at once.
  OdDbObjectIteratorPtr it = space->newIterator(!lastOnly, true);
  int n = 0;
  for (; !it->done(); it->step(!lastOnly, true)) {
    if (++n % kPageEvery == 0) db->pageObjects();
    OdDbEntityPtr entity = it->entity();
    if (entity.isNull() || entity->visibility() != OdDb::kVisible) continue;
    bool locked = false;
    if (!isLayerUsable(*entity, locked)) continue;
    set->append(it->objectId());
    // Reached only after the visibility and layer checks, so Last means the last entity that
    // passes them, not simply the last one in the block.
    if (lastOnly) break;
  }
  return set;
}

// Tells whether vertex q can join the polygon without its outline crossing itself. Only the two
// edges that q brings are tested, the one from the last vertex to q and the closing one from q to
// the first. With fewer than three points no two edges could be apart from each other, so the
// answer is true.
bool ExDbCommandContext::polygonStaysSimple(const OdGePoint3dArray& points, const OdGePoint3d& q) {
  const std::size_t n = points.size();
  if (n < 3) return true;
  // The polygon's normal from its fan; triangles turning against the running sum are kept apart
  // and used when the two cancel.
  OdGeVector3d with, against;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const OdGeVector3d c = (points[i] - points[0]).crossProduct(points[i + 1] - points[0]);
    // The running sum starts at zero, whose dot product is never negative, so the first triangle
    // always lands in "with" and sets the reference side.
    if (c.dotProduct(with) < 0.0) against += c;
    else with += c;
  }
  OdGeVector3d normal = with + against;
  if (normal.isZeroLength()) normal = with;
  // Points in one line span no plane to project onto, so the test is skipped and the vertex
  // accepted.
  if (normal.length() <= 1e-10) return true;
  normal.normalize();
  OdGePoint3dArray all = points;
  all.push_back(q);
  const std::size_t m = all.size();
  OdGeVector3d x;
  // Takes the first edge of non-zero length as the plane's x axis, stepping over repeated points.
  // One must exist, because coincident points would have given no normal above.
  for (std::size_t i = 0; i + 1 < m && x.isZeroLength(); ++i) x = all[i + 1] - all[i];
  x.normalize();
  const OdGeVector3d y = normal.crossProduct(x).normal();
  std::vector<OdGePoint2d> p(m);
  // Relative to the first point, so that far-off coordinates keep their digits.
  for (std::size_t i = 0; i < m; ++i) {
    const OdGeVector3d d = all[i] - all[0];
    p[i].set(x.dotProduct(d), y.dotProduct(d));
  }
  // Tests the edge from the last vertex to q. The loop stops before the preceding edge, which
  // shares a vertex with it and would always be reported as touching. With four points, edge 2-3
  // is tested against edge 0-1 alone.
  for (std::size_t j = 0; j + 3 < m; ++j)
    if (crosses(p[m - 2], p[m - 1], p[j], p[j + 1])) return false;
  // Tests the closing edge, leaving out its two neighbours for the same reason: with four points,
  // edge 3-0 is tested against edge 1-2 alone.
  for (std::size_t k = 1; k + 2 < m; ++k)
    if (crosses(p[m - 1], p[0], p[k], p[k + 1])) return false;
  return true;
}

// Fills points until Enter and returns whatever was gathered, possibly a single vertex; select()
// checks that there are enough. It can only clear subents, never set it.
void ExDbCommandContext::readVertices(OdGePoint3dArray& points, bool polygon, bool& subents) {
  points.clear();
  OdSmartPtr<PolylineSelectionTracker> tracker =
      polygon ? OdSmartPtr<PolylineSelectionTracker>(makeTracker<PolygonSelectionTracker>(points, database()))
              : makeTracker<PolylineSelectionTracker>(points, database());
  const OdString firstPrompt =
      text(polygon ? "strVhCadParamSpecifyFirstPolygonPoint" : "strVhCadParamSpecifyFirstFencePoint");
  const OdString nextPrompt = text(polygon ? "strVhCadParamSpecifyEndLinePoint" : "strVhCadParamSpecifyNextFencePoint");
  while (true) {
    // Undo can take away the only vertex, so the first point is asked for inside the loop and the
    // start prompt comes back in that case.
    if (points.empty()) {
      points.push_back(getPoint(firstPrompt, kCornerOptions, nullptr, OdString(), nullptr));
      if (!(stream().getKeyState() & kControlKey)) subents = false;
    }
    OdGePoint3d next;
    try {
      // Undo is the only keyword offered, so the handler need not look at which one arrived. The
      // list holds at least one point here, which makes removeLast() valid.
      next = getPoint(nextPrompt, kNextVertexOptions, nullptr, OdString(u"Undo"), tracker.get());
    } catch (const OdEdKeyword&) {
      points.removeLast();
      tracker->redraw();
      continue;
    } catch (const OdEdEmptyInput&) {
      return;
    }
    // A refused vertex leaves the list as it was and the prompt is repeated. A fence is not
    // checked and may cross itself.
    if (polygon && !polygonStaysSimple(points, next)) {
      putError(text("strVhCadErrInvalidPntOnPolygon"));
      continue;
    }
    points.push_back(next);
    tracker->redraw();
  }
}

// Runs the selection loop. Each turn produces a pass from a pick, a keyword or an evaluated
// expression, and merge() works it into the result under the current options. The options are a
// local copy that keywords change as the loop goes on. Input that the loop does not handle leaves
// as the exception that brought it.
OdDbSelectionSetPtr ExDbCommandContext::select(const OdString& prompt, int options, const OdDbSelectionSet* pDefVal,
                                               const OdString& keywords, OdEdInputTracker* pTracker,
                                               OdGePoint3dArray* pPoints) {
  OdDbDatabase* db = database();
  OdDbSelectionSetPtr result = OdDbSelectionSet::createObject(db);
  auto* tracker = dynamic_cast<OdEdSSetTracker*>(pTracker);
  OdSelectionSetPtr first = pickfirst();
  // The pickfirst set is cleared before it is known whether it will be used, so it serves one
  // selection at most; the local pointer keeps it alive until then.
  setPickfirst(nullptr);
  auto* firstSet = dynamic_cast<OdDbSelectionSet*>(first.get());
  if (firstSet != nullptr && firstSet->numEntities() > 0 && pDefVal == nullptr && !(options & kIgnorePickfirst)) {
    // Preselected entries and, below, the default set are starting content, so they are added even
    // if the caller starts in remove mode.
    merge(result.get(), options & ~kRemove, firstSet, tracker, this);
    return result;
  }
  const OdString shown = prompt.isEmpty() ? OdString(u"Select objects:") : prompt;
  // Only the built-in words are handled in the loop. If the caller brings its own keywords, each
  // one is rethrown for the caller to handle.
  const bool ownKeywords = keywords.isEmpty();
  const OdString words = ownKeywords ? OdString(kSelectionKeywords) : keywords;
  if (pDefVal != nullptr) merge(result.get(), options & ~kRemove, pDefVal, tracker, this);
  const VhDbSelectionFilter filter(db);
  const bool subentsAsked = (options & (kSubentsWithControl | kSubentsAlways)) != 0;
  const auto controlHeld = [this] { return (stream().getKeyState() & kControlKey) != 0; };
  while (true) {
    OdDbSelectionSetPtr pass;
    bool subents = subentsAsked;
    bool nextPassAtOnce = false;
    try {
      OdGePoint3d point;
      if (options & kLastPointFirst) {
        point = lastPoint_;
        // The stored point answers the first turn only; without clearing the bit the loop would
        // use it again forever and never prompt.
        options &= ~kLastPointFirst;
      } else {
        point = getPoint(shown, kPickOptions, nullptr, words, nullptr);
      }
      if (pPoints != nullptr) pPoints->push_back(point);
      if (!controlHeld() && !(options & kSubentsAlways)) subents = false;
      OdGePoint3dArray one;
      one.push_back(point);
      pass = visualSelect(one, OdDbSelectionMethod::kPoint, subents, &filter);
      if (pass->numEntities() == 0 && !(options & kNoImpliedWindow)) {
        // With subentities always on, a miss is tried again for whole entities before the implied
        // window opens, so a pick on an entity does not start a box.
        if (subents && (options & kSubentsAlways)) pass = visualSelect(one, OdDbSelectionMethod::kPoint, false, &filter);
        if (pass->numEntities() == 0) pass = selectBoxFrom(point, subents);
      }
    } catch (const OdEdEmptyInput&) {
      // Enter ends the loop once something is selected. On an empty result it is rethrown if the
      // caller wants that, and otherwise the prompt is repeated.
      if (result->numEntities() > 0 || (options & kSinglePass)) break;
      if (options & kEnterThrows) throw;
      continue;
    } catch (const OdEdOtherInput& other) {
      // The expression's answer is left as the function result; the command's own result stays.
      const OdRxObjectPtr kept = this->result();
      if (evaluateExpression(other.string())) {
        pass = OdDbSelectionSet::createObject(db);
        // The chain must be fetched before the kept result is put back, because the expression's
        // answer sits in the same place.
        OdResBufPtr chain = OdResBuf::cast(this->result());
        setResult(kept.get());
        for (OdResBuf* rb = chain.get(); rb != nullptr; rb = rb->next().get()) {
          const OdDbObjectId id = db != nullptr ? db->getOdDbObjectId(rb->getHandle()) : OdDbObjectId();
          // Handles that lead to no object in this database are dropped silently.
          if (!id.isNull()) pass->append(id);
        }
      } else {
        if (options & kOtherInputThrows) throw;
        continue;
      }
    } catch (const OdEdKeyword& keyword) {
      if (!ownKeywords) throw;
      switch (keyword.keywordIndex()) {
        case kKwWindow:
        case kKwCrossing: {
          OdGePoint3dArray corners;
          corners.push_back(getPoint(text("strVhCadParamSpecifyFirstCorner"), kCornerOptions, nullptr, OdString(), nullptr));
          if (!controlHeld()) subents = false;
          corners.push_back(
              getPoint(text("strVhCadParamSpecifyOppositeCorner"), kOppositeCornerOptions, nullptr, OdString(), nullptr));
          pass = visualSelect(corners,
                              keyword.keywordIndex() == kKwWindow ? OdDbSelectionMethod::kWindow
                                                                  : OdDbSelectionMethod::kCrossing,
                              subents, &filter);
          break;
        }
        case kKwLast: pass = spaceEntities(true); break;
        case kKwBox: {
          const OdGePoint3d corner =
              getPoint(text("strVhCadParamSpecifyFirstCorner"), kCornerOptions, nullptr, OdString(), nullptr);
          if (!controlHeld()) subents = false;
          pass = selectBoxFrom(corner, subents);
          break;
        }
        case kKwAll: pass = spaceEntities(false); break;
        case kKwFence:
        case kKwWPolygon:
        case kKwCPolygon: {
          const bool polygon = keyword.keywordIndex() != kKwFence;
          OdGePoint3dArray vertices;
          readVertices(vertices, polygon, subents);
          // A fence needs two vertices and a polygon three. With fewer, pass stays null and the
          // merge below is skipped.
          if (vertices.size() >= (polygon ? 3u : 2u)) {
            const int mode = keyword.keywordIndex() == kKwFence     ? OdDbSelectionMethod::kFence
                             : keyword.keywordIndex() == kKwWPolygon ? OdDbSelectionMethod::kWPoly
                                                                     : OdDbSelectionMethod::kCPoly;
            pass = visualSelect(vertices, mode, subents, &filter);
          }
          break;
        }
        case kKwGroup:
        case kKwUndo: putError(text("strVhCadErrMethodNotImplemented")); break;
        case kKwAdd: options &= ~kRemove; break;
        case kKwRemove: options |= kRemove; break;
        case kKwMultiple: options &= ~kSingle; break;
        // Stays null if there is no previous selection or it is of another type, which the test
        // before the merge allows for.
        case kKwPrevious: pass = OdDbSelectionSetPtr(dynamic_cast<OdDbSelectionSet*>(previousSelection().get())); break;
        case kKwAuto: options &= ~(kSingle | kRemove); break;
        case kKwSingle:
          options |= kSingle;
          // Single only sets the mode for the next pick. Without this flag the kSingle test at the
          // end of the turn would leave the loop before that pick was made.
          nextPassAtOnce = true;
          break;
        default: break;
      }
    }
    if (!pass.isNull() && pass->numEntities() > 0) merge(result.get(), options, pass.get(), tracker, this);
    if (nextPassAtOnce) continue;
    if (options & (kSingle | kSinglePass)) break;
  }
  if (!(options & kKeepHighlighted) && int(result->numEntities()) < highlightLimit(db)) highlightSet(result.get(), false);
  // Makes this result available to the Previous keyword of a later call; an empty result replaces
  // the earlier one too.
  setPreviousSelection(result.get());
  return result;
}

OdEdPointDefTrackerPtr ExDbCommandContext::createRubberBand(const OdGePoint3d& base, OdGsModel* pModel) const {
  OdSmartPtr<RubberBand> band = makeTracker<RubberBand>(base, OdDbDatabase::cast(database_.get()).get());
  if (pModel != nullptr) band->setModel(pModel);
  return OdEdPointDefTrackerPtr(band.get());
}

OdEdPointDefTrackerPtr ExDbCommandContext::createRectFrame(const OdGePoint3d& base, OdGsModel* pModel) const {
  OdDbDatabase* db = OdDbDatabase::cast(database_.get()).get();
  // The mere presence of data under this key selects the enhanced frame; its value is not read.
  OdSmartPtr<RectFrame> frame = arbitraryData(OdString(kEnhRectFrameKey)).isNull()
                                    ? makeTracker<RectFrame>(base, db)
                                    : OdSmartPtr<RectFrame>(makeTracker<EnhRectFrame>(base, db));
  if (pModel != nullptr) frame->setModel(pModel);
  return OdEdPointDefTrackerPtr(frame.get());
}
