// The entity command's background operations: a storey's background drawing (48), raster image
// (49) and geographic map (53) inserted from the host's record, the raster image's reference
// line edited and the image rescaled by it (52), and the project north (35).

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "commands/background_files.h"
#include "commands/hidden_entity_guard.h"
#include "commands/vh_command_host.h"
#include "commands/vh_entity_cmd.h"
#include "commands/view_commands.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "input/azimuth_tracker.h"
#include "input/background_trackers.h"
#include "input/typed_number.h"
#include "input/vh_edit_aids.h"
#include "levels/vh_level_obj_manager.h"
#include "levels/vh_levels_host.h"
#include "levels/vh_levels_manager.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/ents/OdGeScale3d.h"
#include "od/ents/OdRxRasterServices.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/rx/OdRxDynamicLinker.h"

namespace fs = std::filesystem;

namespace {

// Sizes of the zeroth-level record blocks handed to allocatePayload; each block is then read
// through payload() as the struct of its kind, so a size must not fall below its struct.
constexpr std::size_t kBlockRefPayload = 560;
constexpr std::size_t kRasterPayload = 536;
constexpr std::size_t kGeoMapPayload = 560;
// The ground size of a map pixel when the host gives none.
constexpr double kDefaultMapPixelSize = 0.5;
constexpr double kTwoPi = 6.283185307179586;

// Point options of the placement prompts.
constexpr int kLocationOptions = 0x80;
constexpr int kNoSnapTracking = 0x40;
constexpr int kOrthoFromBase = 0x80;
// With this option typed text that is no point comes back as an OdEdOtherInput exception;
// setProjectNorth depends on it to read an angle.
constexpr int kTypedTextThrown = 0x40000000;
constexpr int kNorthDirectionOptions = 0x480;

// Built on the first call and shared afterwards. VHREADPARAMS is already in the list, so getPoint
// has nothing to add to it.
const OdString& backgroundKeywords() {
  static const OdString words = OdString().format(u"%s %s %s", kVhEnterKeyword, kVhCancelKeyword, kVhReadParamsKeyword);
  return words;
}

// The host's path field read up to its terminator or its end.
OdString boundedPath(const vhChar* field) {
  // The length test must stay ahead of the read of field[n]: a path that fills the whole field has
  // no terminator, and the scan would run past its end.
  std::size_t n = 0;
  while (n < VH_PATH_UNITS && field[n] != 0) ++n;
  // The copy into a u16string supplies the terminator that the field itself may lack.
  return OdString(std::u16string(reinterpret_cast<const char16_t*>(field), n).c_str());
}

// Backslashes become slashes so that "maps\a.png" splits into folder and name on every platform.
// By the rules of fs::path, a second path that is absolute replaces the folder instead of being
// added to it.
fs::path joined(const OdString& folder, const OdString& relative) {
  std::string rel = relative.toUtf8();
  std::replace(rel.begin(), rel.end(), '\\', '/');
  return fs::path(folder.toUtf8()) / fs::path(rel);
}

bool isKeyword(const OdEdKeyword& k, const char16_t* word) { return k.keyword() == OdString(word); }

OdRxRasterServices* rasterServices() {
  OdRxModulePtr module;
  try {
    module = odrxDynamicLinker()->loadModule(OdString(kOdRasterServicesModuleName), false);
  } catch (const OdError&) {
    module.release();
  }
  // The cast gives null both for a module that did not load and for one that lacks the raster
  // interface, so both end in the same host error.
  auto* services = dynamic_cast<OdRxRasterServices*>(module.get());
  if (services == nullptr)
    raiseHostErrorFormatted("strVhCadErrCantLoadModule", OdString(kOdRasterServicesModuleName));
  return services;
}

// The image dictionary open for write; the key must not be taken.
OdDbDictionaryPtr imageDictionaryFor(OdDbDatabase* db, const OdString& key) {
  const OdDbObjectId id = OdDbRasterImageDef::createImageDictionary(db);
  OdDbDictionaryPtr dictionary = openAsOrNull<OdDbDictionary>(id, OdDb::kForWrite);
  if (dictionary.isNull()) raiseHostError("strVhCadErrNoImageDictionary");
  // Checked before anything is stored: setAt under a key in use would displace the definition
  // other images may refer to.
  if (dictionary->has(key)) raiseHostError("strVhCadErrImageDictionaryAlreadyDefined");
  return dictionary;
}

// The image's pixel rectangle, its clip boundary.
OdGePoint2dArray pixelRectangle(const OdDbObjectId& defId) {
  // A definition that does not open counts as size 0 by 0, which puts all five points on the
  // origin instead of failing.
  OdDbRasterImageDefPtr def = openAsOrNull<OdDbRasterImageDef>(defId);
  const OdGeVector2d size = def.isNull() ? OdGeVector2d() : def->size();
  OdGePoint2dArray points;
  // The last point repeats the first to close the outline: 800 by 600 pixels give (0,0), (0,600),
  // (800,600), (800,0), (0,0).
  for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(0, size.y), OdGePoint2d(size.x, size.y),
                               OdGePoint2d(size.x, 0), OdGePoint2d(0, 0)})
    points.push_back(p);
  return points;
}

void showWholeAndClipped(OdDbRasterImage& image, const OdDbObjectId& defId) {
  image.setImageDefId(defId);
  image.setDisplayOpt(OdDbRasterImage::kShow, true);
  image.setDisplayOpt(OdDbRasterImage::kShowUnAligned, true);
  image.setDisplayOpt(OdDbRasterImage::kTransparent, false);
  // The boundary is the full pixel rectangle, so clipping is switched on below without cutting
  // anything off. It is measured from the definition, which therefore has to hold its picture
  // already.
  image.setClipBoundary(OdDbRasterImage::kPoly, pixelRectangle(defId));
  image.setDisplayOpt(OdDbRasterImage::kClip, true);
}

// The image rescaled about its lower-left corner by the reference line, which is stored scaled
// the same way.
void applyReferenceScale(VhRasterImgObj& image, const BackgroundImageData& data) {
  // The origin is the fixed point of the scaling. With s = 2 and the origin at (10,0), a line from
  // (12,0) to (15,0) is stored from (14,0) to (20,0), so it still lies on the same spots of the
  // picture. The values in data stay unscaled; only the image receives the scaled ones.
  const double s = data.referenceScale();
  image.setOrientation(data.origin, data.uAxis * s, data.vAxis * s);
  const OdGePoint3d a = data.origin + (data.refLineStart - data.origin) * s;
  const OdGePoint3d b = data.origin + (data.refLineEnd - data.origin) * s;
  image.setReferenceLine(OdGeLineSeg2d(OdGePoint2d(a.x, a.y), OdGePoint2d(b.x, b.y)));
}

void eraseRasterImageDef(const OdDbObjectId& defId) {
  // A null id is accepted, so callers can clean up without checking whether a definition was made.
  if (defId.isNull()) return;
  OdDbObjectPtr def = defId.openObject(OdDb::kForWrite);
  if (!def.isNull()) def->erase();
}

// Runs an image background's prompts: VHCANCEL, Escape and any failure take the image definition
// made for the insertion out again; other keywords pass on as they are, failures as undefined.
template <class Prompts>
void promptingImage(const OdDbObjectId& defId, Prompts&& prompts) {
  try {
    prompts();
  } catch (const OdEdKeyword& k) {
    // VHENTER also passes here when the prompts do not handle it themselves; its definition is
    // then left to withOwnStep, which surrounds these prompts and takes the whole step back.
    if (isKeyword(k, kVhCancelKeyword)) eraseRasterImageDef(defId);
    throw;
  } catch (const OdEdCancel&) {
    eraseRasterImageDef(defId);
    throw;
  } catch (...) {
    eraseRasterImageDef(defId);
    // The error's own text is replaced, so the host sees the same message whatever went wrong
    // during the prompts.
    raiseHostError("strVhCadErrUndefinedError");
  }
}

// The level's elevation (0 when it does not open).
double levelElevation(const OdDbObjectId& levelId) {
  VhLevelObjPtr level = VhLevelObj::openLevel(levelId, OdDb::kForRead);
  return level.isNull() ? 0.0 : level->elevation();
}

// Nothing drawn on the level yet: the view shows twice the image's size from the origin.
void zoomOnEmptyLevel(OdDbDatabase* db, VhLevelObjManager& manager, const OdDbObjectId& levelId, double width,
                      double height) {
  const OdGeExtents3d box = manager.computeGeomExtents(levelId);
  const OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  // Only a box whose minimum exceeds its maximum on some axis counts as empty. A flat drawing has
  // equal Z values, passes as filled and keeps the user's view.
  if (hi.x >= lo.x && hi.y >= lo.y && hi.z >= lo.z) return;
  const double e = levelElevation(levelId);
  // An image of 10 by 5 units gives a window from (0,0) to (20,10) at the storey's elevation.
  zoomViewportToWindow(db->activeViewportId(), OdGePoint3d(0.0, 0.0, e), OdGePoint3d(2.0 * width, 2.0 * height, e));
}

// The image's definition under the key in the image dictionary (the key must be free), holding
// the loaded picture; sized by size(picture) into width and height, which must not be 0. An empty
// level is zoomed to the image first.
template <class Size>
OdDbObjectId defineImage(OdDbDatabase* db, VhLevelObjManager& manager, const OdDbObjectId& levelId,
                         const OdString& key, const OdString& source, const OdGiRasterImagePtr& picture, Size&& size,
                         double& width, double& height) {
  // The dictionary comes first so that a key already taken fails before a definition exists. The
  // picture is dereferenced below and must not be null; both callers check that.
  OdDbDictionaryPtr images = imageDictionaryFor(db, key);
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(source);
  def->setImage(picture);
  size(*picture, width, height);
  // The negated comparison also refuses NaN, which a plain "width <= 0" would let through;
  // isfinite refuses infinity. The definition is not in the dictionary yet, so a refusal adds
  // nothing to the drawing.
  if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
    raiseHostError("strVhCadErrInvalidRasterImage");
  zoomOnEmptyLevel(db, manager, levelId, width, height);
  return images->setAt(key, def.get());
}

}  // namespace

void VhEntityCmd::undoOwnStep() { undoOpenStep(); }

// Z is replaced for every point, also for one picked on geometry at another height; a level that
// does not open gives Z = 0.
OdGePoint3d VhEntityCmd::onStorey(OdGePoint3d p) const {
  // A point typed with two coordinates comes at Z = 0: a background lies on its storey's plane,
  // where the plan view shows the storey.
  p.z = levelElevation(param_->levelId);
  return p;
}

namespace {

// Every storey's records of its background and map: an insertion erases the old ones and drops
// the records; the undo of a step that ends without a new background brings the entities back
// but not the records, which are put back from here.
class BackgroundRecords {
public:
  // All storeys are recorded, not only the one being edited, because addGeoMap removes the maps of
  // the whole document. Without a levels host the list stays empty and restore does nothing.
  explicit BackgroundRecords(OdDbDatabase* db) {
    VhLevelsHost* host = levelsHostOf(db);
    if (!host) return;
    for (const OdDbObjectId& levelId : host->levelsManager().levels())
      if (VhLevelObjManager* manager = host->getLevelObjManager(levelId))
        kept_.push_back({manager, manager->backgroundRefId(), manager->geoMapRefId()});
  }
  // Has to run after the undo. Before it the old entities are still erased, alive refuses them,
  // and their records would stay lost. A storey that had no background or map is left as it is.
  void restore() const {
    for (const Kept& k : kept_) {
      if (alive(k.background)) {
        k.manager->setBackgroundRefId(k.background);
        k.manager->attachReactorTo(k.background);
      }
      if (alive(k.map)) {
        k.manager->setGeoMapRefId(k.map);
        k.manager->attachReactorTo(k.map);
      }
    }
  }

private:
  // The manager is borrowed, not owned: it has to outlive the step for restore to use it.
  struct Kept {
    VhLevelObjManager* manager;
    OdDbObjectId background, map;
  };
  static bool alive(const OdDbObjectId& id) { return !id.isNull() && !id.isErased(); }
  std::vector<Kept> kept_;
};

}  // namespace

template <class Body>
void VhEntityCmd::withOwnStep(Body&& body) {
  // Taken before body runs, since the body starts by erasing the old background or maps and with
  // them the records saved here.
  const BackgroundRecords before(database_);
  try {
    body();
  } catch (const OdEdKeyword&) {
    // Ended without a new background: the old one comes back and no empty reference stays.
    undoOwnStep();
    before.restore();
    throw;
  } catch (const OdEdCancel&) {
    undoOwnStep();
    before.restore();
    throw;
  }
}

void VhEntityCmd::tellStep(std::int32_t step) {
  // Steps run from 1 to 5 and fit the byte. The caller must have allocated an options record of at
  // least one byte; the raster image and map operations do so at their start, while the background
  // drawing has no steps to tell.
  optionsRecord_->options[0] = static_cast<std::uint8_t>(step);
  tellHost(&DocumentCallbacks::auxiliaryNotice, optionsRecord_);
}

// --- 48: the background drawing

void VhEntityCmd::addXRefBlock(const OdString& folder) {
  const OdDbObjectId dimStyleId = getDimStyleId(OdString(u"VhDimStyle"));
  allocatePayload(VH_KIND_BLOCK_REF, kBlockRefPayload);
  // The host fills the record just allocated: its path is read at once, its scale and anchor only
  // after the prompt.
  tellHost(&DocumentCallbacks::elementData, entityRecord_);
  auto* record = payload<vhBlockRefData>();
  const OdString source = boundedPath(record->path);
  if (source.isEmpty()) raiseHostError("strVhCadErrInvalidFilePath");
  // Opened after the path check, so a refused path leaves no step, and before the old background
  // is erased, so that taking the step back returns it.
  startUndoStep();
  withOwnStep([&] {
    levelManager_->eraseBackgroundReference();
    VhBlockRefObjPtr ref = VhBlockRefObj::createObject();
    ref->setDatabaseDefaults(database_);
    // The still empty reference goes into the drawing first because the file copy needs its id. It
    // is closed before the prompt and opened again for write once the location is known.
    const OdDbObjectId refId = appendToModelSpace(ref.get());
    ref.release();

    OdString blockName, why;
    const OdString relative = copyBackgroundFile(source, folder, param_->levelId, refId, blockName, &why);
    // A drawing the platform cannot read says so in its own words.
    if (!why.isEmpty()) throw OdError(eInvalidFileFormat, why);
    OdGeExtents3d bounds;
    const OdDbObjectId blockId = addLoadedXRefBlock(database_, relative, blockName, bounds);
    const OdGePoint3d lo = bounds.minPoint(), hi = bounds.maxPoint();

    // The tracker works on the same record the host rewrites; after VHREADPARAMS the callback
    // passed to getPoint makes it take over the new values.
    BlockReferenceTracker tracker(record, blockId, dimStyleId, database_);
    OdGePoint3d p;
    try {
      p = onStorey(getPoint(hostText("strVhCadParamBackgroundLocation"), kLocationOptions, backgroundKeywords(),
                            &tracker, [&] { tracker.updateFromRecord(); }));
    } catch (const OdEdKeyword&) {
      throw;
    } catch (const OdEdCancel&) {
      throw;
    } catch (const OdError&) {
      // Keywords and cancel go round this handler, as withOwnStep takes their step back; for other
      // errors the loaded block is detached here before the error goes on.
      detachXRefBlock(blockId, true);
      throw;
    }
    VhBlockRefObjPtr placed = openAsOrNull<VhBlockRefObj>(refId, OdDb::kForWrite);
    if (placed.isNull()) raiseHostError("strVhCadErrNoXRefDefBlock");
    placed->setLevelId(param_->levelId);
    placed->setBlockTableRecord(blockId);
    placed->clipToBoundary();
    // Read after the prompt, because the host may have changed the scale while the user was
    // placing the drawing.
    const double sx = record->scaleX, sy = record->scaleY;
    placed->setScaleFactors(OdGeScale3d(sx, sy, 1.0));
    // A nonzero scaleAnchor places the drawing by its lower-left corner, 0 by its centre.
    const OdGePoint3d a = record->scaleAnchor != 0 ? lo : OdGePoint3d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    // Scaling works from the block's own origin, so the scaled anchor is subtracted to bring it
    // onto p. With bounds (0,0) to (100,50), scale 2 and p = (200,100), the centre (50,25) gives
    // position (100,50), and 100 + 2 * 50 is 200 again. Z has scale 1 and needs no factor.
    placed->setPosition(OdGePoint3d(p.x - sx * a.x, p.y - sy * a.y, p.z - a.z));
    // Keeps the path as the host gave it, not the relative path of the copy.
    placed->setSourcePath(source);
    placed->setFromHostRecord(entityRecord_);
    levelManager_->scanEntity(placed.get());
    placed.release();
    levelManager_->attachReactorTo(refId);
  });
}

OdDbObjectId VhEntityCmd::appendToModelSpace(OdDbEntity* entity) {
  // safeOpenObject throws when model space does not open, hence no null test. Unlike
  // appendToLevel, this leaves the level's model and reactor alone; each insertion calls
  // scanEntity and attachReactorTo once its entity is complete.
  OdDbBlockTableRecordPtr space = database_->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(entity);
}

// --- 49: the raster image

void VhEntityCmd::addRasterImage(const OdString& folder) {
  allocatePayload(VH_KIND_RASTER_IMAGE, kRasterPayload);
  // One option byte, through which tellStep shows the host the current prompt.
  allocateOptions(VH_KIND_RASTER_IMAGE, 1);
  tellHost(&DocumentCallbacks::elementData, entityRecord_);
  auto* record = payload<vhRasterImgData>();
  const OdString source = boundedPath(record->path);
  if (source.isEmpty()) raiseHostError("strVhCadErrInvalidFilePath");
  startUndoStep();
  withOwnStep([&] {
    levelManager_->eraseBackgroundReference();
    VhRasterImgObjPtr created = VhRasterImgObj::createObject();
    created->setDatabaseDefaults(database_);
    const OdDbObjectId imageId = appendToModelSpace(created.get());
    created.release();

    // Fetched before the file is copied, so a missing raster module fails without leaving a copy
    // in the folder.
    OdRxRasterServices* services = rasterServices();
    OdString key;
    const OdString relative = copyBackgroundFile(source, folder, param_->levelId, imageId, key);
    OdGiRasterImagePtr picture =
        relative.isEmpty() ? OdGiRasterImagePtr()
                           : services->loadRasterImage(OdString::fromUtf8(joined(folder, relative).string()));
    if (picture.isNull()) raiseHostError("strVhCadErrInvalidRasterImage");
    double width = 0.0, height = 0.0;
    BackgroundImageData data;
    // One drawing unit a pixel where the file gives no resolution (or less than one a metre).
    data.imageDefId = defineImage(database_, *levelManager_, param_->levelId, key, relative, picture,
                                  [](const OdGiRasterImage& image, double& w, double& h) {
                                    double xRes = 0.0, yRes = 0.0;
                                    image.defaultResolution(xRes, yRes);
                                    // 3000 pixels at a resolution of 100 become 30 units; at 0 or
                                    // 0.5 the divisor is held at 1 and they become 3000.
                                    w = image.pixelWidth() / std::max(1.0, xRes);
                                    h = image.pixelHeight() / std::max(1.0, yRes);
                                  },
                                  width, height);
    data.step = 1;
    data.uAxis = OdGeVector3d(width, 0.0, 0.0);
    data.vAxis = OdGeVector3d(0.0, height, 0.0);
    data.readAdjustments(record->brightness, record->contrast, record->fade, record->alpha);
    data.refLength = record->referenceLength;
    const auto paramsRead = [&] {
      // A length of 0 from the host means none given and keeps the last one; the display
      // adjustments are taken over each time.
      if (record->referenceLength > 0.0) data.refLength = record->referenceLength;
      data.readAdjustments(record->brightness, record->contrast, record->fade, record->alpha);
    };
    // The tracker lives only inside these prompts, so the preview is gone before the image entity
    // is opened and filled.
    promptingImage(data.imageDefId, [&] {
      RasterImageTracker tracker(&data, database_);
      runReferenceLineSteps(data, tracker, paramsRead, false);
    });

    VhRasterImgObjPtr image = openAsOrNull<VhRasterImgObj>(imageId, OdDb::kForWrite);
    if (image.isNull()) raiseHostError("strVhCadErrInvalidRasterImage");
    image->setLevelId(param_->levelId);
    showWholeAndClipped(*image, data.imageDefId);
    // Needs the final reference line and length, hence after the prompts; until then data holds
    // the picture at its unscaled size.
    applyReferenceScale(*image, data);
    image->setSourcePath(source);
    image->setFromHostRecord(entityRecord_);
    levelManager_->scanEntity(image.get());
    image.release();
    levelManager_->attachReactorTo(imageId);
  });
}

// Step 1 takes the origin, 2 the line's start, 3 its end; 4 waits with the line complete, and 5
// moves one end and returns to 4. Points (0,0), (10,10), (30,10) thus set origin, start and end
// and arrive at 4. An insertion begins at 1, an edit at 4. The loop ends normally through Enter at
// step 4; another keyword or a cancel leaves it as an exception.
void VhEntityCmd::runReferenceLineSteps(BackgroundImageData& data, RasterImageTracker& tracker,
                                        const Action& paramsRead, bool editing) {
  while (data.step != 0) {
    tellStep(data.step);
    const char* prompt = data.step == 1   ? "strVhCadParamBackgroundLocation"
                         : data.step == 2 ? "strVhCadParamRasterImageRefLineStartPnt"
                         : data.step == 5 ? "strVhCadParamRasterImageEditRefLine"
                                          : "strVhCadParamRasterImageRefLineEndPnt";
    int options = kTypedTextThrown;
    if (data.step == 3) options |= kOrthoFromBase;
    if (data.step == 4) options |= kNoSnapTracking;
    // The edit drags an end against the fixed one, snapped; the insertion drags it free.
    if (data.step == 5) options |= editing ? kOrthoFromBase : kNoSnapTracking;
    OdGePoint3d p;
    try {
      p = onStorey(getPoint(hostText(prompt), options, backgroundKeywords(), &tracker, paramsRead));
    } catch (const OdEdKeyword& k) {
      // Enter finishes the line once the host has given its real length; elsewhere it waits.
      if (!isKeyword(k, kVhEnterKeyword)) throw;
      // Tests the host's record, not data.refLength. An edit fills that record from the image, so
      // Enter can accept the stored length straight away. In other steps, or without a length,
      // Enter only repeats the prompt.
      if (data.step == 4 && payload<vhRasterImgData>()->referenceLength > 0.0) data.step = 0;
      continue;
    }
    switch (data.step) {
      case 1:
        data.origin = p;
        data.step = 2;
        break;
      case 2:
        data.refLineStart = p;
        data.step = 3;
        break;
      case 3:
        data.refLineEnd = p;
        data.step = 4;
        break;
      case 4:
        // A click away from both ends discards the line and becomes the start of a new one. A
        // click on an end only selects it; the clicked point itself is not used.
        if (tracker.hoveredEnd() < 0) {
          data.refLineStart = p;
          data.step = 3;
        } else {
          data.step = 5;
        }
        break;
      case 5:
        (tracker.hoveredEnd() == 1 ? data.refLineEnd : data.refLineStart) = p;
        // Reset after the line above has read which end is moving; otherwise step 4 could take the
        // next click as one on that same end.
        tracker.resetHover();
        data.step = 4;
        break;
      default:
        data.step = 0;
        break;
    }
  }
}

// --- 53: the geographic map

void VhEntityCmd::addGeoMap(const OdString& folder) {
  allocatePayload(VH_KIND_GEO_MAP, kGeoMapPayload);
  allocateOptions(VH_KIND_GEO_MAP, 1);
  tellHost(&DocumentCallbacks::elementData, entityRecord_);
  auto* record = payload<vhGeoMapData>();
  const OdString path = boundedPath(record->path);
  if (path.isEmpty()) raiseHostError("strVhCadErrInvalidFilePath");
  startUndoStep();
  withOwnStep([&] {
    host_->deleteAllGeoMaps();
    VhGeoMapObjPtr created = VhGeoMapObj::createObject();
    created->setDatabaseDefaults(database_);
    const OdDbObjectId mapId = appendToModelSpace(created.get());
    created.release();

    OdRxRasterServices* services = rasterServices();
    // The map's file is the host's, relative to the document's folder; it is not copied.
    OdGiRasterImagePtr picture = services->loadRasterImage(OdString::fromUtf8(joined(folder, path).string()));
    if (picture.isNull()) raiseHostError("strVhCadErrInvalidRasterImage");
    // The new entity's handle is unique in the drawing and so makes a free key; a handle of
    // hexadecimal 2A gives "VHRefObj42".
    const OdString key = OdString().format(u"VHRefObj%llu", static_cast<unsigned long long>(mapId.getHandle().value()));
    // A size of 0 or less falls back to the default, so 1000 pixels become 500 units. The fallback
    // is used for drawing only; the record stored with the map keeps the host's value.
    const double pixel = record->value3 > 0.0 ? record->value3 : kDefaultMapPixelSize;
    double width = 0.0, height = 0.0;
    BackgroundImageData data;
    data.imageDefId = defineImage(database_, *levelManager_, param_->levelId, key, path, picture,
                                  [pixel](const OdGiRasterImage& image, double& w, double& h) {
                                    w = image.pixelWidth() * pixel;
                                    h = image.pixelHeight() * pixel;
                                  },
                                  width, height);
    data.uAxis = OdGeVector3d(width, 0.0, 0.0);
    data.vAxis = OdGeVector3d(0.0, height, 0.0);
    // Turns both axes by the project north, so the picture's up side points along it; north at +Y
    // gives 0 and no rotation.
    const double angle = northAngle(host_->commandNorthDirection());
    if (angle != 0.0) {
      data.uAxis.rotateBy(angle, OdGeVector3d::kZAxis);
      data.vAxis.rotateBy(angle, OdGeVector3d::kZAxis);
    }
    data.readAdjustments(record->brightness, record->contrast, record->fade, record->alpha);
    data.step = 1;
    promptingImage(data.imageDefId, [&] {
      GeoMapTracker tracker(&data, database_);
      tellStep(data.step);
      // Only a point places the map. Enter has no meaning here, so it leaves as a keyword and the
      // insertion is taken back like a cancelled one.
      data.origin = onStorey(getPoint(hostText("strVhCadParamGeoMapLocation"), kTypedTextThrown, backgroundKeywords(),
                                      &tracker, [&] {
                                        data.readAdjustments(record->brightness, record->contrast, record->fade,
                                                             record->alpha);
                                      }));
      data.step = 0;
    });

    VhGeoMapObjPtr map = openAsOrNull<VhGeoMapObj>(mapId, OdDb::kForWrite);
    if (map.isNull()) raiseHostError("strVhCadErrInvalidRasterImage");
    map->setLevelId(param_->levelId);
    showWholeAndClipped(*map, data.imageDefId);
    // The picked point is the map's centre, while the orientation wants a corner: a map of 40 by
    // 20 units at (100,100) without rotation starts at (80,90).
    map->setOrientation(data.origin - data.uAxis / 2.0 - data.vAxis / 2.0, data.uAxis, data.vAxis);
    // The adjustments, the host's two values and bytes and the pixel size as the host gave it.
    vhGeoMapData kept = *record;
    kept.brightness = data.brightness;
    kept.contrast = data.contrast;
    kept.fade = data.fade;
    kept.alpha = data.alpha;
    // Wraps the adjusted copy so that the host's own record stays unchanged. Both are locals and
    // are valid only for the call below.
    vhEntityData keptRecord{};
    keptRecord.kind = VH_KIND_GEO_MAP;
    keptRecord.payload = &kept;
    map->setFromHostRecord(&keptRecord);
    levelManager_->scanEntity(map.get());
    map.release();
    levelManager_->attachReactorTo(mapId);
  });
}

double northAngle(const OdGeVector2d& north) {
  // The signs make the angle grow counter-clockwise from +Y: (0,1) gives 0, (-1,0) gives pi/2, and
  // (1,0) gives -pi/2, which becomes 3 pi/2. A zero vector gives 0.
  double angle = std::atan2(-north.x, north.y);
  if (angle < 0.0) angle += kTwoPi;
  return angle;
}

// --- 52: the reference-line edit

void VhEntityCmd::scaleRasterImage() {
  allocatePayload(VH_KIND_RASTER_IMAGE, kRasterPayload);
  allocateOptions(VH_KIND_RASTER_IMAGE, 1);
  // No elementData call here: the record is filled from the image itself, so the host starts from
  // the values in the drawing.
  auto* record = payload<vhRasterImgData>();
  startUndoStep();
  const OdDbObjectId imageId = param_->entityId;
  if (imageId.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  BackgroundImageData data;
  {
    // This block closes the image before the prompts begin; it is opened again for the result.
    VhRasterImgObjPtr image = openAsOrNull<VhRasterImgObj>(imageId, OdDb::kForWrite);
    if (image.isNull()) raiseHostError("strVhCadErrNoEntityFound");
    const double e = levelElevation(param_->levelId);
    data.imageDefId = image->imageDefId();
    image->getOrientation(data.origin, data.uAxis, data.vAxis);
    // Holds the stored values to 0 to 100 before they go into bytes: -5 becomes 0 and 120 becomes
    // 100.
    const auto clamp = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 100)); };
    record->brightness = data.brightness = clamp(image->brightness());
    record->contrast = data.contrast = clamp(image->contrast());
    record->fade = data.fade = clamp(image->fade());
    const OdCmTransparency t = image->transparency();
    // A transparency that is not given as an alpha, such as one by layer, counts as fully opaque.
    record->alpha = data.alpha = t.isByAlpha() ? t.alpha() : 255;
    record->referenceLength = data.refLength = image->referenceLength();
    const OdGeLineSeg2d line = image->referenceLine();
    // The stored line has no Z, so its ends are lifted to the storey's elevation, where the picked
    // points lie too.
    data.refLineStart = OdGePoint3d(line.startPoint().x, line.startPoint().y, e);
    data.refLineEnd = OdGePoint3d(line.endPoint().x, line.endPoint().y, e);
    // The line exists already, so the edit enters at the waiting step and skips origin, start and
    // end.
    data.step = 4;
  }
  // Only the tracker's image shows while the line is edited; the image comes back however the
  // edit ends.
  HiddenEntityGuard hidden(imageId);
  host_->commandEditAids().clearWorkingSelection();
  const auto paramsRead = [&] {
    if (record->referenceLength > 0.0) data.refLength = record->referenceLength;
    data.readAdjustments(record->brightness, record->contrast, record->fade, record->alpha);
  };
  try {
    RasterImageTracker tracker(&data, database_);
    // The loop writes to data and the record only. The image gets its new values after it, so an
    // edit that is broken off has not touched its scale or line.
    runReferenceLineSteps(data, tracker, paramsRead, true);
  } catch (const OdEdKeyword&) {
    undoOwnStep();
    throw;
  } catch (const OdEdCancel&) {
    throw;
  } catch (...) {
    raiseHostError("strVhCadErrUndefinedError");
  }
  VhRasterImgObjPtr image = openAsOrNull<VhRasterImgObj>(imageId, OdDb::kForWrite);
  if (image.isNull()) raiseHostError("strVhCadErrNoEntityFound");
  image->setBrightness(static_cast<OdInt8>(data.brightness));
  image->setContrast(static_cast<OdInt8>(data.contrast));
  image->setFade(static_cast<OdInt8>(data.fade));
  image->setTransparency(alphaTransparency(data.alpha));
  applyReferenceScale(*image, data);
  image->setFromHostRecord(entityRecord_);
}

// --- 35: the project north

void VhEntityCmd::setProjectNorth() {
  startUndoStep();
  const OdGePoint3d location = userIO_->getPoint(hostText("strVhCadParamPrjNorthLocation"), 0, nullptr, OdString(), nullptr);
  // Green serves when the host has no active north arrow to take a colour from.
  OdCmEntityColor colour(0, 255, 0);
  OdCmEntityColor shown;
  if (host_->activeNorthArrowColour(shown)) colour = shown;
  AzimuthTracker tracker(location, colour);
  double azimuth = 0.0;
  try {
    const OdGePoint3d picked = userIO_->getPoint(hostText("strVhCadParamPrjNorthDirection"),
                                                 kNorthDirectionOptions | kTypedTextThrown, nullptr, OdString(), &tracker);
    // The point answered is the direction (a typed one never reached the tracker); on the
    // location itself the direction last shown stays.
    tracker.setValue(picked);
    // Only X and Y count, so a difference in height between the two points does not affect the
    // angle.
    const OdGeVector3d v = tracker.currentPoint() - location;
    azimuth = northAngle(OdGeVector2d(v.x, v.y));
  } catch (const OdEdOtherInput& typed) {
    // Empty text is no angle and goes on to the caller as it came.
    if (typed.string().isEmpty()) throw;
    // A typed angle in degrees.
    azimuth = std::fmod(readTypedNumber(typed.string()) * 3.141592653589793 / 180.0, kTwoPi);
    // fmod keeps the sign, so -90 degrees arrives as -pi/2 and becomes 3 pi/2, while 450 is
    // already reduced to pi/2. Typed angles run like northAngle's: 90 means the same as picking
    // towards -X.
    if (azimuth < 0.0) azimuth += kTwoPi;
    // fmod of an infinite value is NaN, which fails the comparison above unchanged and is stopped
    // here; the typed text is thrown on and the north stays as it was.
    if (!std::isfinite(azimuth)) throw;
  }
  host_->setCommandAzimuth(azimuth);
  // Reached only once the azimuth is set; from here a later failure in the run no longer takes it
  // back.
  closeUndoStep();
}
