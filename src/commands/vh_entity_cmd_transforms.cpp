// Moving, copying, rotating and mirroring the working selection (type codes 64 to 67): a base
// point, then a second point or an angle while the selected elements follow the cursor; the
// level model then transforms them with everything that hangs on them.
#include <cmath>

#include "commands/vh_entity_cmd.h"
#include "elements/host_values.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_settings.h"
#include "input/live_dimension.h"
#include "input/transform_tracker.h"
#include "input/vh_edit_aids.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ge/OdGePlane.h"
#include "views/vh_view_base.h"
#include "views/vh_view_owner.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
// Single pass, the result left highlighted, non-entities accepted, subentities with Control.
constexpr int kSelectOptions = 1360;
// The second point and the angle: keys reported to the host, no ortho base of its own.
constexpr int kSecondPointOptions = 1152;
constexpr int kAxisPointOptions = 128;

OdString cancelKeyword() { return OdString(kVhCancelKeyword); }

// Runs the transform with the document taken off its database's reactors, and puts it back
// (marked modified, or as given after a failure) whatever happens.
template <class Body>
void withDocumentDetached(VhCommandHost* host, bool markOnFailure, Body&& body) {
  // Without a host the body simply runs, with nothing to detach or attach.
  if (host != nullptr) host->setDatabaseReactor(false, false);
  try {
    body();
  } catch (...) {
    if (host != nullptr) host->setDatabaseReactor(true, markOnFailure);
    throw;
  }
  // Reached only when the body returned. After an exception the reactor was already put back above
  // with the caller's flag: true for moving and copying, false for rotating and mirroring.
  if (host != nullptr) host->setDatabaseReactor(true, true);
}

// The points of a transform must give a line or vector within reach of the arithmetic: two
// finite points far apart can still differ by an infinity, whose direction is NaN.
void requireUsableTransform(const OdGePoint3d& base, const OdGePoint3d& second) {
  // The difference is tested as well as the points: x values of 1e308 and -1e308 are both finite,
  // yet subtracting them overflows to infinity.
  const OdGeVector3d v = second - base;
  if (!isUsablePoint(base) || !isUsablePoint(second) || !allUsableValues(v.x, v.y, v.z))
    throw OdError(eInvalidInput, OdString(u"the points give no usable line or vector for the transform"));
}

// Falls back to the database's standard dimension style when the named one is not found.
OdDbObjectId dimStyleOf(const VhEntityCmd& cmd) {
  const OdDbObjectId style = cmd.getDimStyleId(OdString(u"VhDimStyle"));
  return !style.isNull() ? style : cmd.database()->getDimStyleStandardId();
}

}  // namespace

// Gives white on a dark background and black otherwise. Black is also the answer whenever the
// host, document, view or settings object is not there, so callers need no check of their own. It
// stands outside the unnamed namespaces and so can be linked from other files.
OdUInt32 transformPreviewColor(OdDbDatabase* db) {
  constexpr OdUInt32 kWhite = 0x00FFFFFFu, kBlack = 0u;
  VhCommandHost* host = commandHostOf(db);
  if (host == nullptr) return kBlack;
  VhEditAids& aids = host->commandEditAids();
  if (aids.document() == nullptr || aids.view() == nullptr || aids.document()->settingsId().isNull()) return kBlack;
  OdDbObjectPtr object = aids.document()->settingsId().openObject();
  VhCadSettingsPtr settings = VhCadSettings::cast(object.get());
  if (settings.isNull()) return kBlack;
  return settings->isDarkBackground(aids.view()->activeViewportId()) ? kWhite : kBlack;
}

namespace {
// The lowest byte becomes the first colour component, so 0x000000FF gives (255, 0, 0).
OdCmEntityColor colourOf(OdUInt32 word) {
  return OdCmEntityColor(static_cast<OdUInt8>(word & 0xFF), static_cast<OdUInt8>((word >> 8) & 0xFF),
                         static_cast<OdUInt8>((word >> 16) & 0xFF));
}
}  // namespace

// Uses the working selection if it holds anything and otherwise asks for one, then hands the set
// to the method for the type code. Only a selection made here is cleared afterwards; one that
// existed before the command stays.
void VhEntityCmd::transformSelection(std::int16_t typeCode) {
  startUndoStep();
  if (param().levelId.isNull()) return;
  VhEditAids* aids = host() != nullptr ? &host()->commandEditAids() : nullptr;
  bool madeSelection = false;
  try {
    OdDbSelectionSetPtr set = getWorkingSelectionSet(context());
    if (set.isNull() || set->numEntities() == 0) {
      OdDbSelectionSetPtr chosen =
          userIO()->select(hostText("strVhCadParamSelectObjects"), kSelectOptions, set.get(), cancelKeyword());
      setWorkingSelectionSet(context(), chosen.get());
      madeSelection = true;
      set = chosen;
    }
    // An empty choice transforms nothing and falls through to the normal end, where the undo step
    // is closed.
    if (!set.isNull() && set->numEntities() > 0) {
      switch (typeCode) {
        case 64: moveSelection(set, param().levelId, false); break;
        case 65: rotateSelection(set, param().levelId); break;
        case 66: mirrorSelection(set, param().levelId); break;
        case 67: moveSelection(set, param().levelId, true); break;
        default: break;
      }
    }
  } catch (...) {
    // The host may have closed while a prompt was waiting, and aids was obtained from it
    // beforehand, so the host is asked first. The exception then goes on to the caller.
    if (madeSelection && aids != nullptr && !host()->commandHostClosed()) aids->clearWorkingSelection();
    throw;
  }
  if (madeSelection && aids != nullptr && !host()->commandHostClosed()) aids->clearWorkingSelection();
  closeUndoStep();
}

// Moves or copies by the vector between two points. The tracker holds a pointer to state and both
// methods and tracker exchange the base point, step and vector through it, so state is declared
// first and outlives the tracker.
void VhEntityCmd::moveSelection(OdDbSelectionSetPtr set, const OdDbObjectId& levelId, bool copy) {
  TransformState state;
  state.kind = TransformState::kMove;
  EntitiesTransformCmdTracker tracker(&state, colourOf(transformPreviewColor(database())), OdDbObjectId());
  const OdGePoint3d base =
      userIO()->getPoint(hostText(copy ? "strVhCadParamCloneFirstPnt" : "strVhCadParamMoveFirstPnt"), 0, nullptr,
                         cancelKeyword(), nullptr);
  state.basePoint = base;
  state.step = TransformState::kSecondPoint;
  OdDbAlignedDimensionPtr dimension = createLiveDimension(database(), dimStyleOf(*this));
  dimension->setElevation(base.z);
  dimension->setXLine1Point(base);
  state.dimension = dimension;
  // The entities are given to the tracker only once the base point is known; the first prompt runs
  // without a tracker.
  tracker.setEntities(set.get());
  OdGePoint3d second;
  try {
    second = userIO()->getPoint(hostText(copy ? "strVhCadParamCloneSecondPnt" : "strVhCadParamMoveSecondPnt"),
                                kSecondPointOptions, nullptr, cancelKeyword(), &tracker);
    // The move stays in plan: from base (0,0,3), a pick at (4,2,0) becomes (4,2,3), a translation
    // of (4,2,0).
    second.z = base.z;
  } catch (const OdEdOtherInput& typed) {
    // Plain Enter leaves as thrown. Other text is read as a distance below.
    if (dynamic_cast<const OdEdEmptyInput*>(&typed) != nullptr) throw;
    OdGeVector3d direction = state.vector;
    // A typed distance runs along the vector last previewed, or along X if there is none yet. With
    // a vector of (0,2,0), typing 5 puts the second point at base + (0,5,0).
    direction = direction.isZeroLength() ? OdGeVector3d::kXAxis : direction.normal();
    second = base + direction * readTypedNumber(typed.string());
  }
  state.step = TransformState::kDone;
  // A zero move, picked or typed, ends here without detaching the document or calling the level
  // model.
  if (second.isEqualTo(base)) return;
  requireUsableTransform(base, second);
  withDocumentDetached(host(), true, [&] {
    // With no manager for the level nothing is transformed. A copy passes the move flag too, so
    // the translation applies to it as well.
    if (VhLevelObjManager* manager = levelsHost()->getLevelObjManager(levelId))
      manager->transformEntities(set->objectIdArray(), OdGeMatrix3d::translation(second - base),
                                 copy ? VhLevelObjManager::kTransformCopy | VhLevelObjManager::kTransformMove
                                      : VhLevelObjManager::kTransformMove);
  });
}

// Takes a base point, then a point giving the direction from which the angle counts, then the
// angle itself as a point or as typed degrees. The state's step tells the tracker which of these
// is being asked for, so it is set before each prompt that uses the tracker.
void VhEntityCmd::rotateSelection(OdDbSelectionSetPtr set, const OdDbObjectId& levelId) {
  TransformState state;
  state.kind = TransformState::kRotate;
  const OdDbObjectId dashed = getLinetypeId(OdString(u"VhDashedLine"));
  EntitiesTransformCmdTracker tracker(&state, colourOf(transformPreviewColor(database())), dashed);
  const OdGePoint3d base =
      userIO()->getPoint(hostText("strVhCadParamRotateBasePnt"), 0, nullptr, cancelKeyword(), nullptr);
  state.basePoint = base;
  state.step = TransformState::kSecondPoint;
  const OdGePoint3d axisPoint =
      userIO()->getPoint(hostText("strVhCadParamRotateAxesPnt"), kAxisPointOptions, nullptr, cancelKeyword(), &tracker);
  // The answer is the direction the tracker shows: a typed point is shown first.
  tracker.setValue(axisPoint);
  // Built from the tracker's vector rather than from the answered point, so setValue must run
  // first. The dimension and the angle then start from the same direction.
  const OdGePoint3d second = base + state.vector;
  state.step = TransformState::kAngle;
  OdSmartPtr<OdDb2LineAngularDimension> dimension = OdDb2LineAngularDimension::createObject();
  if (dimension.isNull()) throw OdError(OdString(u"OdDbOdDb2LineAngularDimensionis not loaded"));
  dimension->setDatabaseDefaults(database());
  const OdDbObjectId style = dimStyleOf(*this);
  // If even the standard style is missing, the database defaults set above remain.
  if (!style.isNull()) {
    dimension->setDimensionStyle(style);
    dimension->setDimstyleData(style);
  }
  dimension->setElevation(base.z);
  dimension->setXLine1Start(base);
  dimension->setXLine2Start(base);
  dimension->setXLine1End(second);
  // Both dimension lines start at the base point. The small offset keeps the second line's end
  // from falling on the first's before the cursor has given an angle.
  const OdGePoint3d nudged = second + OdGeVector3d(0.0001, 0.0001, 0.0001);
  dimension->setXLine2End(nudged);
  dimension->setArcPoint(nudged);
  dimension->setDimensionText(OdString());
  dimension->recomputeDimBlock(true);
  state.dimension = dimension;
  state.currentPoint = second;
  tracker.setEntities(set.get());
  double angle = 0.0;
  try {
    const OdGePoint3d p = userIO()->getPoint(hostText("strVhCadParamRotateAngle"), kSecondPointOptions, nullptr,
                                             cancelKeyword(), &tracker);
    // A picked point counts as an angle from the axis direction, not from the X axis.
    angle = angleAboutZ(state.vector, p - base);
  } catch (const OdEdOtherInput& typed) {
    if (dynamic_cast<const OdEdEmptyInput*>(&typed) != nullptr) throw;
    double value = readTypedNumber(typed.string()) * kPi / 180.0;
    // Negative degrees are brought into one turn: -90 becomes 270. Larger values are not wrapped,
    // so 360 and 450 fail the range test below and give 0, which rotates nothing.
    if (value > -kTwoPi && value < 0.0) value += kTwoPi;
    angle = value > 0.0 && value < kTwoPi ? value : 0.0;
  }
  state.step = TransformState::kDone;
  // Written as a negated range so that a NaN angle, for which both comparisons are false, also
  // ends here.
  if (!(angle > 0.0 && angle < kTwoPi)) return;
  // Only the base point and the angle enter the rotation matrix, so the base is passed for both
  // points.
  requireUsableTransform(base, base);
  withDocumentDetached(host(), false, [&] {
    if (VhLevelObjManager* manager = levelsHost()->getLevelObjManager(levelId))
      manager->transformEntities(set->objectIdArray(), OdGeMatrix3d::rotation(angle, OdGeVector3d::kZAxis, base),
                                 VhLevelObjManager::kTransformRotate);
  });
}

// Mirrors across the vertical plane through the base point and the direction to the second point.
// Entities and step are set before the second prompt, so the preview can follow the cursor from
// its start.
void VhEntityCmd::mirrorSelection(OdDbSelectionSetPtr set, const OdDbObjectId& levelId) {
  TransformState state;
  state.kind = TransformState::kMirror;
  EntitiesTransformCmdTracker tracker(&state, colourOf(transformPreviewColor(database())), OdDbObjectId());
  const OdGePoint3d base =
      userIO()->getPoint(hostText("strVhCadParamMirrorFirstPnt"), 0, nullptr, cancelKeyword(), nullptr);
  state.basePoint = base;
  tracker.setEntities(set.get());
  state.step = TransformState::kSecondPoint;
  const OdGePoint3d answered = userIO()->getPoint(hostText("strVhCadParamMirrorSecondPnt"), kSecondPointOptions,
                                                  nullptr, cancelKeyword(), &tracker);
  tracker.setValue(answered);
  // The axis end comes from the vector the tracker holds after setValue, which need not equal the
  // answered point. That is why both points are checked below.
  const OdGePoint3d second = base + state.vector;
  state.step = TransformState::kDone;
  // Two equal points give no axis, and the vector could not be normalised for the plane.
  if (second.isEqualTo(base)) return;
  requireUsableTransform(base, answered);
  requireUsableTransform(base, second);
  const OdGeVector3d v = state.vector.normal();
  // The plane's normal is the axis turned a quarter in plan. For a base at the origin and v =
  // (1,0,0) it is (0,-1,0), so (2,3) goes to (2,-3) and heights are unchanged.
  const OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePlane(base, OdGeVector3d(v.y, -v.x, 0.0)));
  withDocumentDetached(host(), false, [&] {
    // The copy flag is always passed with mirroring, whereas moveSelection passes it only on
    // request.
    if (VhLevelObjManager* manager = levelsHost()->getLevelObjManager(levelId))
      manager->transformEntities(set->objectIdArray(), mirror,
                                 VhLevelObjManager::kTransformCopy | VhLevelObjManager::kTransformMirror);
  });
}
