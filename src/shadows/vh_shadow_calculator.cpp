// The calculator's frame: attaching to a loaded drawing, the request and its rounding, the stages
// in their order, progress and cancel, and the host's reads and writes of stored results.
#include "shadows/vh_shadow_calculator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "elements/vh_selectable_obj.h"
#include "engine/create_through_class.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdEdCancel.h"
#include "od/rx/OdRxClass.h"
#include "shadows/vh_shadow_host.h"
#include "shadows/vh_shadow_settings.h"
#include "win/WinDebugOutput.h"

namespace {

// The rounding divides by the step and the stages size their arrays by it; the strips a surface
// is cut into need a width.
bool isAcceptable(const vhShadowSettings& request) {
  // An infinite width would pass the > 0.0 test, hence the isfinite checks. A half range of 0 is
  // accepted and is stored as the range 0 to 0. There is no upper bound here because
  // computeShadows() clamps large half ranges instead of refusing them.
  return request.azimuthStep > 0 && request.azimuthHalfRange >= 0 && std::isfinite(request.wallStripWidth) &&
         std::isfinite(request.guestStripWidth) && request.wallStripWidth > 0.0 && request.guestStripWidth > 0.0;
}

void note(const char16_t* text) { OutputDebugStringW(text); }

}  // namespace

VhShadowCalculatorPrivate::VhShadowCalculatorPrivate(VhShadowHost& document) : document_(document) {
  // Tells a record read through progress() before any computation apart from a started stage,
  // whose position begins at 0 in the stages here.
  progress_.minimum = progress_.maximum = progress_.position = -1;
}

bool VhShadowCalculatorPrivate::attachToDatabase() {
  // Dropping the old state first means that a missing database or a throw below leaves settingsId_
  // null, and computeShadows() refuses to run on a null id.
  detachFromDatabase();
  OdDbDatabase* db = document_.shadowDatabase();
  if (!db) return false;
  OdDbDictionaryPtr named = openAsOrNull<OdDbDictionary>(db->getNamedObjectsDictionaryId(), OdDb::kForRead);
  if (named.isNull()) throw OdError(eNotThatKindOfClass);
  OdRxClass* cls = VhShadowSettings::desc();
  if (!cls) throw OdError(eNotRegistered);
  const OdString key = cls->dxfName();
  OdDbObjectId id = named->getAt(key);
  // An erased entry counts as missing and is replaced below. A live entry of another class throws,
  // so foreign data under this key is not overwritten.
  if (!id.isNull() && !id.isErased()) {
    if (openAsOrNull<VhShadowSettings>(id, OdDb::kForRead).isNull()) throw OdError(eNotThatKindOfClass);
  } else {
    const VhShadowSettingsPtr made = createThroughClass<VhShadowSettings>();
    // The dictionary was opened for read, which is enough when the settings already exist; write
    // access is taken just for adding the entry.
    named->upgradeOpen();
    id = named->setAt(key, made.get());
  }
  // Set before the store is opened, so the settings can be read and changed even when openStore()
  // returns false.
  settingsId_ = id;
  return openStore();
}

void VhShadowCalculatorPrivate::detachFromDatabase() {
  store_.close();
  settingsId_ = OdDbObjectId();
}

bool VhShadowCalculatorPrivate::openStore() {
  const OdString folder = document_.shadowFolder();
  if (folder.isEmpty()) {
    // A drawing never saved has nowhere for its results; nothing is written elsewhere.
    note(u"Shadow store: the drawing has no folder yet, so it has no shadow results\n");
    return false;
  }
  const std::filesystem::path file = std::filesystem::path(folder.toUtf8()) / VhShadowStore::kFileName;
  return store_.openStore(file);
}

bool VhShadowCalculatorPrivate::computeShadows(const vhShadowSettings* request) {
  if (settingsId_.isNull() || computing_) return false;
  if (request && !isAcceptable(*request)) return false;
  computing_ = true;
  // Clears computing_ on each way out of the function, early returns and exceptions included.
  // Without it one failed run would leave the calculator refusing all later requests.
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{computing_};
  try {
    if (request) {
      // The half range is kept within a quarter turn and rounded down to a whole number of
      // steps. The settings keep the request even when the computation then fails.
      std::int32_t half = std::min(request->azimuthHalfRange, kHalfRangeLimit);
      // A half range of 50 with step 7 loses 50 % 7 = 1 and becomes 49, so the range -49 to 49 has
      // 0 on a step. A step larger than the half range, such as 10 against 5, gives 0.
      half -= half % request->azimuthStep;
      // Scoped to this block so that the write access is released before the stages run;
      // saveData() opens the same object for read through azimuthRange().
      VhShadowSettingsPtr settings = openAsOrNull<VhShadowSettings>(settingsId_, OdDb::kForWrite);
      if (settings.isNull()) return false;
      settings->setAzimuthRange(-half, half, request->azimuthStep);
      settings->setStripWidths(request->wallStripWidth, request->guestStripWidth);
    }
    // The && chain stops at the first stage that returns false, so saveData() replaces the stored
    // results only after the four stages before it have succeeded.
    return extractEntitiesToAnalize() && computeBlockageAngleByExternalSource() &&
           computeBlockageAngleByHorizontalProjections() && postProcessing() && saveData();
  } catch (const OdEdCancel&) {
    // startStage() and progressStep() signal a cancel by throwing. The caller gets the same false
    // as for a failure and cannot tell the two apart.
    return false;
  } catch (...) {
    return false;
  }
}

// Takes the slopes of curved and saw-tooth roofs out of roofSlopes_, groups them by roof, then
// hands each group to its merge function together with roofSlopes_. Slopes of other roofs stay
// where they are. Without such roofs it returns before reporting a stage.
bool VhShadowCalculatorPrivate::postProcessing() {
  const std::size_t roofs = curvedRoofIds_.size() + sawToothRoofIds_.size();
  if (roofs == 0) return true;
  try {
    startStage("strShadowPostProcessing", 0, static_cast<std::int32_t>(roofs), 0);
    std::map<OdDbObjectId, std::list<ShadowRoofSlopeData>> curved, sawTooth;
    for (auto it = roofSlopes_.begin(); it != roofSlopes_.end();) {
      // Taken before the splice, because splicing moves the node itself: afterwards the iterator
      // walks the target list, and advancing it would leave roofSlopes_.
      const auto next = std::next(it);
      if (curvedRoofIds_.count(it->entityId) != 0) {
        std::list<ShadowRoofSlopeData>& target = curved[it->entityId];
        // Relinks the node without copying the record and appends it, so a roof's slopes keep the
        // order they had in roofSlopes_.
        target.splice(target.end(), roofSlopes_, it);
      } else if (sawToothRoofIds_.count(it->entityId) != 0) {
        std::list<ShadowRoofSlopeData>& target = sawTooth[it->entityId];
        target.splice(target.end(), roofSlopes_, it);
      }
      it = next;
    }
    // Merging waits until the loop above has ended, since the merge functions receive the very
    // list that loop walks. The maps make the roofs come in id order.
    for (auto& [id, records] : curved) mergeCurvedRoofSlopes(id, records, roofSlopes_);
    for (auto& [id, records] : sawTooth) mergeSawToothRoofSlopes(id, records, roofSlopes_);
  } catch (...) {
    // What was moved out and not merged yet is lost; the rest is saved.
  }
  return true;
}

bool VhShadowCalculatorPrivate::saveData() {
  const std::vector<ShadowRecordRows> rows = recordRows();
  startStage("strShadowSaveResults", 0, static_cast<std::int32_t>(rows.size()), 0);
  // The callback can throw OdEdCancel out of replaceResults() while the store is at work;
  // computeShadows() catches it.
  return store_.replaceResults(rows, azimuthRange(), [this] { progressStep(); });
}

namespace {

// Flattens one record of whichever kind into plain values for the store. Objects are named by
// handle because an object id holds only while the drawing is loaded, whereas a handle is saved
// with it.
ShadowRecordRows rowsOf(const ShadowData& record, const OdGeVector2d& north) {
  ShadowRecordRows rows;
  rows.handle = static_cast<std::uint64_t>(record.entityId.handle());
  rows.subId = record.subId;
  rows.entityType = record.entityType;
  rows.bearing = record.getObservationAzimuth(north);
  rows.revealAngle = record.verticalProjectionAngle;
  for (std::size_t m = 0; m < 12; ++m) {
    rows.sectors[m] = record.months[m].angles;
    rows.horizontal[m] = record.months[m].horizontalProjection;
  }
  rows.levelHandle = static_cast<std::uint64_t>(record.getLevelId().handle());
  rows.landscape = record.getLandscapeAngles();
  return rows;
}

}  // namespace

std::vector<ShadowRecordRows> VhShadowCalculatorPrivate::recordRows() const {
  std::vector<ShadowRecordRows> rows;
  rows.reserve(recordCount());
  for (const ShadowWallData& r : walls_) rows.push_back(rowsOf(r, north_));
  for (const ShadowFrameGuestData& r : frameGuests_) rows.push_back(rowsOf(r, north_));
  for (const ShadowSkylightData& r : skylights_) rows.push_back(rowsOf(r, north_));
  for (const ShadowRoofSlopeData& r : roofSlopes_) rows.push_back(rowsOf(r, north_));
  return rows;
}

// Must sum the same lists that recordRows() walks, as it sizes that method's reservation.
std::size_t VhShadowCalculatorPrivate::recordCount() const {
  return walls_.size() + frameGuests_.size() + skylights_.size() + roofSlopes_.size();
}

void VhShadowCalculatorPrivate::startStage(const char* resourceKey, std::int32_t position, std::int32_t maximum,
                                           std::int32_t minimum) {
  // The host writes its cancel into this same record, so the flag is cleared before the record is
  // handed out for a new stage.
  progress_.cancel = 0;
  progress_.position = position;
  progress_.maximum = maximum;
  progress_.minimum = minimum;
  // Zeroing the whole buffer removes the tail of a longer earlier text and supplies the
  // terminator, which copy_n does not write. The length is therefore capped at one less than the
  // buffer size.
  std::fill(std::begin(progress_.text), std::end(progress_.text), u'\0');
  const OdString text = document_.shadowHostText(resourceKey);
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.getLength()), std::size(progress_.text) - 1);
  std::copy_n(text.c_str(), length, progress_.text);
  // Two separate signals end the computation: a false return when the document was closed inside
  // the call, and a cancel value set by the host.
  if (!document_.reportShadowProgress(progress_) || progress_.cancel != 0) throw OdEdCancel();
}

void VhShadowCalculatorPrivate::progressStep() {
  // Counted before reporting, so a stage that starts at 0 and steps once per item reports its
  // maximum at the last item.
  ++progress_.position;
  if (!document_.reportShadowProgress(progress_) || progress_.cancel != 0) throw OdEdCancel();
}

ShadowAzimuthRange VhShadowCalculatorPrivate::azimuthRange() const {
  VhShadowSettingsPtr settings = openAsOrNull<VhShadowSettings>(settingsId_, OdDb::kForRead);
  // The value-initialized range stands for missing settings; the caller gets no error.
  if (settings.isNull()) return {};
  return {settings->azimuthMinValue(), settings->azimuthMaxValue(), settings->azimuthStep()};
}

vhShadowSettings* VhShadowCalculatorPrivate::getShadowSettings() const {
  VhShadowSettingsPtr settings = openAsOrNull<VhShadowSettings>(settingsId_, OdDb::kForRead);
  if (settings.isNull()) return nullptr;
  auto* record = static_cast<vhShadowSettings*>(std::calloc(1, sizeof(vhShadowSettings)));
  if (!record) return nullptr;
  // The maximum alone gives the half range because computeShadows() stores the range as -half to
  // half. Untouched settings give 90 with step 1.
  record->azimuthHalfRange = settings->azimuthMaxValue();
  record->azimuthStep = settings->azimuthStep();
  record->wallStripWidth = settings->wallStripWidth();
  record->guestStripWidth = settings->guestStripWidth();
  return record;
}

vhEntityData* VhShadowCalculatorPrivate::getShadowData(std::uint64_t handle, std::int32_t subId) {
  if (!store_.isOpen()) return nullptr;
  // Stays 0 when there is no drawing, or when the handle does not open as a VhSelectableObj; the
  // store is asked in either case.
  std::uint64_t levelHandle = 0;
  if (OdDbDatabase* db = document_.shadowDatabase()) {
    // The handle is looked up without making an id for it.
    const OdDbObjectId id = db->getOdDbObjectId(OdDbHandle(handle), false);
    VhSelectableObjPtr element = openAsOrNull<VhSelectableObj>(id, OdDb::kForRead);
    if (!element.isNull()) levelHandle = static_cast<std::uint64_t>(element->levelId().handle());
  }
  return store_.getShadowData(handle, levelHandle, subId);
}

bool VhShadowCalculatorPrivate::setExtraFlowData(const vhEntityData& record) {
  // The host's values belong to an element of the drawing: a row for handle 0 or for a handle
  // that names nothing would only wait for the next computation to drop it.
  OdDbDatabase* db = document_.shadowDatabase();
  if (!db || record.handle == 0) return false;
  const OdDbObjectId id = db->getOdDbObjectId(OdDbHandle(record.handle));
  // A handle can also name a dictionary or a table record, so the object is opened as an entity
  // just to test its class.
  if (id.isNull() || id.isErased() || openAsOrNull<OdDbEntity>(id, OdDb::kForRead).isNull()) return false;
  return store_.setExtraFlowData(record);
}
