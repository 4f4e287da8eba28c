// The building document: construction, creation over a drawing with the host's catalogues, the
// element layers, the settings object and the steps the document base leaves to it.
#include "document/vh_arch_doc.h"

#include <cstring>
#include <memory>

#include "document/host_handles.h"
#include "document/vh_arch_db_database.h"
#include "engine/cad_settings_placement.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "structures/vh_arch_settings.h"

namespace {

// Which options bit enables a layer; kAlways for the layers every building has.
enum LayerSwitch : std::uint8_t { kAlways = 0, kEnergy = VH_OPTIONS_ENERGY_LAYERS, kAc = VH_OPTIONS_AC_LAYERS };

// rgb0 is the colour under layer colour variant 0 and rgb1 the one under variant 1, both as red,
// green, blue. enabledBy is a mask tested against the options' layerFlags.
struct LayerRow {
  const char16_t* key;  // the settings key, also the layer's name
  std::uint8_t rgb0[3];
  std::uint8_t rgb1[3];
  LayerSwitch enabledBy;
};

// In the order the missing layers are created.
constexpr LayerRow kLayerRows[] = {
    {u"VhWallsLayerName", {253, 238, 181}, {254, 235, 194}, kAlways},
    {u"VhCurtainWallsLayerName", {209, 229, 217}, {209, 229, 217}, kAlways},
    {u"VhWindowsLayerName", {166, 220, 253}, {199, 234, 254}, kAlways},
    {u"VhSkylightLayerName", {166, 220, 253}, {199, 234, 254}, kAlways},
    {u"VhDormerLayerName", {254, 82, 63}, {183, 92, 87}, kAlways},
    {u"VhSawToothRoofLayerName", {254, 82, 63}, {183, 92, 87}, kAlways},
    {u"VhDoorsLayerName", {139, 69, 19}, {125, 101, 100}, kAlways},
    {u"VhSmallElemLayerName", {230, 130, 0}, {230, 130, 0}, kAc},
    {u"VhSlitLayerName", {220, 220, 220}, {220, 220, 220}, kAc},
    {u"VhThermalBridgeLayerName", {160, 81, 22}, {227, 126, 51}, kEnergy},
    {u"VhConditionedRoomsLayerName", {255, 180, 180}, {255, 180, 180}, kAlways},
    {u"VhUnConditionedRoomsLayerName", {180, 180, 255}, {180, 180, 255}, kEnergy},
    {u"VhRoofsLayerName", {254, 82, 63}, {183, 92, 87}, kAlways},
    {u"VhFloorsLayerName", {120, 120, 120}, {192, 192, 192}, kAlways},
    {u"VhCeilingsLayerName", {120, 120, 120}, {192, 192, 192}, kAlways},
    {u"VhShadowNeighboringBuildingLayerName", {120, 120, 120}, {120, 120, 120}, kEnergy},
    {u"VhShadowBalconyLayerName", {220, 220, 220}, {220, 220, 220}, kEnergy},
    {u"VhShadowTreeLayerName", {18, 91, 55}, {0, 193, 97}, kEnergy},
    {u"VhObstructionLayerName", {120, 120, 120}, {120, 120, 120}, kEnergy},
    {u"VhOpaqueModLayerName", {215, 150, 15}, {244, 200, 108}, kAlways},
};
static_assert(std::size(kLayerRows) == 20);

constexpr std::uint32_t kOpaqueTop = 0xFF000000u;
constexpr std::size_t kMapBuckets = 8;

// Packs red into the lowest byte, green into the second and blue into the third, under a top byte
// of 0xFF: {253, 238, 181} becomes 0xFFB5EEFD.
std::uint32_t colorWord(const std::uint8_t (&rgb)[3]) {
  return kOpaqueTop | rgb[0] | (std::uint32_t(rgb[1]) << 8) | (std::uint32_t(rgb[2]) << 16);
}

OdCmColor trueColor(const std::uint8_t (&rgb)[3]) {
  OdCmColor colour;
  colour.setRGB(rgb[0], rgb[1], rgb[2]);
  return colour;
}

const LayerRow* findRow(const OdString& key) {
  for (const LayerRow& row : kLayerRows)
    if (key == row.key) return &row;
  return nullptr;
}

}  // namespace

VhArchDoc::VhArchDoc(const vhDocOptions* options) : layerColors_(kMapBuckets) {
  catalogue_.owner = this;
  // A plain byte copy, so the caller's record must be at least sizeof options_ long. With null
  // options the member keeps its initial values.
  if (options) std::memcpy(&options_, options, sizeof options_);
  layerColors_.max_load_factor(1.0f);
  // Every row goes in, also those whose layer the options switch off, so layerDefaultColors
  // answers for disabled layers too.
  for (const LayerRow& row : kLayerRows)
    layerColors_.emplace(OdString(row.key), std::make_pair(colorWord(row.rgb0), colorWord(row.rgb1)));
}

// The catalogue's records are deleted here, so no pointer obtained from either map may be used
// once destruction has begun.
VhArchDoc::~VhArchDoc() {
  catalogue_.thermal.clear();
  catalogue_.shadows.clear();
  deleteLevelManagers();
}

// The engine must be initialised before anything is built. Both catalogues are loaded before
// loadLevelStructures, which brings the levels in line with them; a failed load raises and
// abandons the document.
VhArchDoc* VhArchDoc::createDocument(const OdString& path, vhThermStructureData* thermal,
                                     const vhShadowStructureData* shadows, const vhDocOptions* options,
                                     vhChar* errorBuffer) {
  return ExportGuard::withPrefixKey("strVhCreateDoc", errorBuffer).run(static_cast<VhArchDoc*>(nullptr), [&] {
    VhCadEngine& engine = VhCadEngine::instance();
    if (!engine.isInitialized()) raiseHostError("strVhCadErrVhCadEngineNotInitializes");
    // Held until the end: a document that fails after its registration is destroyed, and its
    // destructor takes it out of the registry again.
    auto doc = std::make_unique<VhArchDoc>(options);
    doc->initDocument(path);
    engine.registerDocument(doc.get());
    if (!LoadThermStructures(doc->catalogue_, thermal, errorBuffer))
      raiseHostError("strVhCadErrThermStructsLoadingFailed");
    if (!LoadShadowStructures(doc->catalogue_, shadows, errorBuffer))
      raiseHostError("strVhCadErrShadowsLoadingFailed");
    doc->loadLevelStructures();
    // The catalogue's structures applied and the storeys' tasks are no step of the user's: an
    // undo would put back the drawing's stale keys and heights under the loaded catalogue.
    doc->database()->clearUndoHistory();
    doc->resetModifiedState();
    // Ownership leaves the unique_ptr only here, after the last step that can reject the document.
    return static_cast<VhArchDoc*>(handOverToHost(std::move(doc)));
  });
}

// The database has to be of this class: VhArchDbDatabase::archDocument casts to it and finds no
// document for a plain database.
OdRxClass* VhArchDoc::databaseClass() const { return VhArchDbDatabase::desc(); }

void VhArchDoc::initDB(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  if (hasUnsetRoomOption_ && callbacks().initDatabase) callbacks().initDatabase(this, a, b, c);
}

// A negative variant means no change. Only the stored setting changes here; layers already in the
// table keep their colour, and createMissingLayers reads the setting when it adds new ones.
void VhArchDoc::setLayerColorVariant(std::int8_t variant) {
  if (variant < 0) return;
  const OdDbObjectId id = getArchSettingsId();
  if (id.isNull()) return;
  VhArchSettingsPtr settings = id.safeOpenObject(OdDb::kForWrite);
  settings->setLayerColorVariant(variant);
}

// Everything that refers to the database is released before the base closes it: the shadow
// calculator, the level managers, the level list and the stored ids, which would otherwise point
// into a closed drawing.
bool VhArchDoc::closeDatabase() {
  shadowCalculator_.detachFromDatabase();
  deleteLevelManagers();
  levels_.levels().clear();
  levels_.setCurrentLevelId(OdDbObjectId());
  archSettingsId_ = OdDbObjectId();
  return VhDocBase::closeDatabase();
}

void VhArchDoc::afterDatabaseLoaded() {
  VhDocBase::afterDatabaseLoaded();
  // Layers come first, yet the settings already exist by the time they are coloured, because
  // createMissingLayers calls getArchSettingsId, which creates them when absent.
  createMissingLayers();
  initializeLoadedDatabase();
}

// A null argument or a layer name outside the table leaves the record as it was.
void VhArchDoc::fillLayerDefaultColors(const OdDbLayerTableRecord* layer, vhLayerData* record) {
  std::pair<std::uint32_t, std::uint32_t> colors;
  if (!layer || !record || !layerDefaultColors(layer->getName(), colors)) return;
  record->defaultColor1 = colors.first;
  record->defaultColor2 = colors.second;
}

bool VhArchDoc::layerDefaultColors(const OdString& key, std::pair<std::uint32_t, std::uint32_t>& colors) const {
  const auto it = layerColors_.find(key);
  if (it == layerColors_.end()) return false;
  colors = it->second;
  return true;
}

// Finds the settings object or creates it, so a mere query can write to the drawing. The result is
// null without a database or without the engine's dictionary; archSettingsId_ is not updated here.
OdDbObjectId VhArchDoc::getArchSettingsId() {
  if (!database()) return OdDbObjectId();
  OdDbDictionaryPtr named = database()->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbDictionaryPtr engineDict =
      OdDbDictionary::cast(named->getAt(OdString(kVhEngineDictionaryName), OdDb::kForRead).get());
  if (engineDict.isNull()) return OdDbObjectId();
  const OdDbObjectId id = engineDict->getAt(OdString(kVhArchSettingsKey));
  if (!id.isNull() && !id.isErased()) return id;
  // Missing or erased: a drawing without the settings would lose every structure colour.
  if (!VhArchSettings::desc()) throw OdError(eNotRegistered);
  // The dictionary was opened for reading only, and setAt below needs it open for writing.
  engineDict->upgradeOpen();
  VhArchSettingsPtr settings = VhArchSettings::createObject();
  // A scheme index that names neither scheme is not stored: it would fail every later load.
  if (options_.colorSchemeIndex >= 0 &&
      static_cast<std::size_t>(options_.colorSchemeIndex) < VhArchSettings::kSchemeCount)
    settings->setColorSchemeIndex(options_.colorSchemeIndex);
  // A negative option leaves the variant a new settings object starts with.
  if (options_.layerColorVariant >= 0) settings->setLayerColorVariant(options_.layerColorVariant);
  return engineDict->setAt(OdString(kVhArchSettingsKey), settings.get());
}

// A key outside the table counts as enabled. kAlways needs its own test because it is 0, and
// masking the flags with 0 would report those layers as disabled.
bool VhArchDoc::isLayerEnabled(const OdString& key) const {
  const LayerRow* row = findRow(key);
  if (!row || row->enabledBy == kAlways) return true;
  return (options_.layerFlags & row->enabledBy) != 0;
}

void VhArchDoc::createMissingLayers() {
  if (!database()) return;
  OdDbLayerTablePtr table = openAsOrNull<OdDbLayerTable>(database()->getLayerTableId(), OdDb::kForWrite);
  if (table.isNull()) return;
  int variant = 0;
  const OdDbObjectId settingsId = getArchSettingsId();
  if (!settingsId.isNull()) {
    VhArchSettingsPtr settings = openAsOrNull<VhArchSettings>(settingsId);
    // Any stored variant other than 1 is drawn as 0, so a value of 2 selects rgb0.
    if (!settings.isNull()) variant = settings->layerColorVariant() == 1 ? 1 : 0;
  }
  for (const LayerRow& row : kLayerRows) {
    const OdString name(row.key);
    // A layer the drawing already has keeps its colour, and it stays even when the options disable
    // it; the switch only prevents creation.
    if (table->has(name) || !isLayerEnabled(name)) continue;
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    layer->setColor(trueColor(variant == 1 ? row.rgb1 : row.rgb0));
    table->add(layer.get());
  }
}

// Takes the thermal colour ramp from the settings object and then attaches the shadow calculator,
// whose result is the return value. Unusable settings raise an error instead of returning false.
bool VhArchDoc::initializeLoadedDatabase() {
  archSettingsId_ = getArchSettingsId();
  if (!archSettingsId_.isNull()) {
    OdDbObjectPtr object = archSettingsId_.openObject();
    // Tested before the cast: a proxy would merely cast to null, and the ramp would silently stay
    // unset.
    if (!object.isNull() && object->isAProxy()) raiseHostError("strVhCadErrLoadProxyEntity");
    VhArchSettingsPtr settings = VhArchSettings::cast(object.get());
    if (!settings.isNull()) {
      thermalColorMap_.count = settings->thermalStepCount();
      thermalColorMap_.lower = settings->thermalLowerBound();
      thermalColorMap_.upper = settings->thermalUpperBound();
      // The top byte is taken from a default-constructed ramp record, not from the drawing's
      // settings.
      thermalColorMap_.topByte = VhThermalRampSettings{}.topByte;
    }
  }
  // Reached when getArchSettingsId had no database or no engine dictionary to work with.
  if (archSettingsId_.isNull()) raiseHostError("strVhCadErrDatabaseInitializationFailed");
  return shadowCalculator_.attachToDatabase();
}

bool VhArchDoc::reportShadowProgress(ShadowProgressRecord& record) {
  if (isClosing()) return false;
  if (callbacks().progress) callbacks().progress(&record);
  // Asked a second time because the host may start closing the document from within the callback.
  // Without a callback the answer is simply whether the document is still open.
  return !isClosing();
}

OdString VhArchDoc::shadowHostText(const char* resourceKey) const { return hostText(resourceKey); }
