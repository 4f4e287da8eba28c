/*
 * Turns the host's linked records into catalogue structures and keeps their colours in step with
 * the architecture settings. Each entry point walks its chain into a vector before it touches the
 * catalogue, which proves that the chain ends. Loading then checks the numbers, sorts, has colours
 * assigned and stores each accepted structure under a key made from number and kind; updating
 * finds structures by that key and only recolours them. Refusals are thrown as OdError inside an
 * ExportGuard, which is given false as the result for a failure.
 */
#include "document/vh_structure_catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/host_boundary.h"
#include "od/base/OdError.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"

namespace {
constexpr std::uint8_t kLinkKindNotGiven = 255;
constexpr int kLinkedToZones = 2;
constexpr std::size_t kTextUnits = 256;

[[noreturn]] void refuse(const char* why) { throw OdError(eInvalidInput, OdString(why)); }

// The records of a host chain in chain order; a chain that comes back to a record it passed
// would never end. Brent's cycle search: a marker waits at steps 1, 2, 4, 8 ... of the walk, so a
// loop is met within twice its length plus its start, without a set of every record.
template <class Record>
std::vector<Record*> collectChain(Record* first) {
  std::vector<Record*> records;
  const Record* marker = first;
  std::size_t power = 1;
  std::size_t stepsSinceMarker = 0;
  for (Record* r = first; r; r = r->next) {
    // The marker starts at the first record, so the test waits until one record is stored;
    // otherwise every chain would be refused at once. For A, B, C and back to B, the marker moves
    // to A and then to C, B is stored a second time, and the second visit to C is refused.
    if (!records.empty() && r == marker) refuse("the record chain returns to a record it passed");
    records.push_back(r);
    if (++stepsSinceMarker == power) {
      marker = r;
      power *= 2;
      stepsSinceMarker = 0;
    }
  }
  return records;
}

void requireFinite(double value) {
  if (!std::isfinite(value)) refuse("a structure holds a value that is not a finite number");
}

// These ranges rely on the numeric order of the kind constants: kinds above kVhStrRoof up to
// kVhStrDoor have an opaque part but no layers.
bool hasOpaquePart(int kind) { return kind >= kVhStrWall && kind <= kVhStrDoor; }
bool hasLayers(int kind) { return kind >= kVhStrWall && kind <= kVhStrRoof; }
bool hasTransparentPart(int kind) { return kind == kVhStrTransparent || kind == kVhStrCurtainWall; }

// Every number a record hands over that reaches element geometry must be finite.
void checkRecord(const vhThermStructureData& r) {
  requireFinite(r.value);
  // Without a sub-record, value is the only number to test, and structureFrom builds a plain
  // VhThermStructure.
  if (!r.subRecord) return;
  if (hasOpaquePart(r.kind)) {
    // The kind alone decides what subRecord is cast to, here and in the builders, so the host must
    // set the two consistently.
    const auto* o = static_cast<const vhOpaqueStructureData*>(r.subRecord);
    requireFinite(o->thickness);
    if (hasLayers(r.kind))
      for (const vhStructureLayerData* layer : collectChain(o->layers)) requireFinite(layer->thickness);
  } else if (hasTransparentPart(r.kind)) {
    const auto* t = static_cast<const vhTranspStructureData*>(r.subRecord);
    for (const double v : {t->upperWidth, t->upperHeight, t->topHeight, t->referenceHeight, t->referenceWidth,
                           t->stepHeight, t->sillHeight, t->value15, t->curtainFrameHeight, t->lowerWidth,
                           t->value31, t->value32})
      requireFinite(v);
    // The first of these becomes lowerHeight in transparentFrom, which is why no height stands
    // beside lowerWidth in the list above.
    for (const double v : t->values18to27) requireFinite(v);
  }
}

// Copies the eight bytes unchanged in the machine's own byte order; memcpy avoids reading a byte
// array through a pointer of another type and alignment.
OdUInt64 bytes8(const std::uint8_t (&field)[8]) {
  OdUInt64 value = 0;
  std::memcpy(&value, field, sizeof value);
  return value;
}

// Walks the layer chain without a loop test of its own, because checkRecord has been through the
// same chain and refused one that returns. Call it only for records that passed that check.
std::unique_ptr<VhThermStructure> opaqueFrom(const vhThermStructureData& r, const OdString& text) {
  const auto* o = static_cast<const vhOpaqueStructureData*>(r.subRecord);
  auto s = std::make_unique<VhStrOpaque>(r.number, static_cast<int>(r.code), text, static_cast<int>(r.color),
                                         r.type, r.kind, r.value);
  s->declaredThickness = o->thickness;
  s->flag = o->value1;
  s->colourCode = o->colorCode;
  s->hostValue3 = bytes8(o->value3);
  s->hostValue4 = bytes8(o->value4);
  s->hostValue5 = bytes8(o->value5);
  // Door structures take no layers, whatever the record points to.
  if (hasLayers(r.kind))
    for (const vhStructureLayerData* l = o->layers; l; l = l->next)
      s->layers.push_back({l->thickness, OdString::fromBounded(l->name, kTextUnits)});
  return s;
}

std::unique_ptr<VhThermStructure> transparentFrom(const vhThermStructureData& r, const OdString& text) {
  const auto* t = static_cast<const vhTranspStructureData*>(r.subRecord);
  auto s = std::make_unique<VhStrTrasp>(r.number, static_cast<int>(r.code), text, static_cast<int>(r.color),
                                        r.type, r.kind, r.value);
  s->upperSizeSet = t->upperSizeSet;
  s->upperWidth = t->upperWidth;
  s->upperHeight = t->upperHeight;
  s->topKind = t->topKind;
  s->topFilterValue = t->topFilterValue;
  s->topHeight = t->topHeight;
  s->shape = t->shape;
  s->referenceHeight = t->referenceHeight;
  s->referenceWidth = t->referenceWidth;
  s->stepHeight = t->stepHeight;
  s->sillFilterValue = t->sillFilterValue;
  s->hostValue12 = t->value12;
  s->sillHeight = t->sillHeight;
  s->hostValue15 = t->value15;
  s->curtainFrameHeight = t->curtainFrameHeight;
  s->jambBridgeNumber = static_cast<OdInt32>(t->value33);
  s->sillBridgeNumber = static_cast<OdInt32>(t->value34);
  s->lintelBridgeNumber = static_cast<OdInt32>(t->value35);
  s->lowerSizeSet = t->lowerSizeSet;
  s->lowerWidth = t->lowerWidth;
  s->lowerHeight = t->values18to27[0];
  // Elements 1 to 9 of the array, nine values, go to hostValues19to27; element 0 was taken as
  // lowerHeight above.
  std::copy(t->values18to27 + 1, t->values18to27 + 10, s->hostValues19to27);
  s->hostValue29 = bytes8(t->value29);
  s->hostValue30 = bytes8(t->value30);
  s->hostValue31 = t->value31;
  s->hostValue32 = t->value32;
  return s;
}

// Null for a record the catalogue does not take (a thermal bridge or unknown kind with a
// sub-record).
std::unique_ptr<VhThermStructure> structureFrom(const vhThermStructureData& r) {
  const OdString text = OdString::fromBounded(r.codeText, kTextUnits);
  if (r.subRecord) {
    if (hasOpaquePart(r.kind)) return opaqueFrom(r, text);
    if (hasTransparentPart(r.kind)) return transparentFrom(r, text);
    // Other kinds up to kVhStrSlit fall through and their sub-record is ignored. A thermal bridge
    // is taken only when it has no sub-record.
    if (r.kind == kVhStrThermalBridge || r.kind > kVhStrSlit) return nullptr;
  }
  return std::make_unique<VhThermStructure>(r.number, static_cast<int>(r.code), text, static_cast<int>(r.color),
                                            r.type, r.kind, r.value);
}

// Opens the settings for writing, since both callers change colours in them. The returned smart
// pointer keeps them open until the caller's block ends, also when it ends by an exception.
VhArchSettingsPtr openSettings(const VhStructureCatalogue& catalogue) {
  if (!catalogue.owner) throw OdError(eNoDatabase);
  return VhArchSettingsPtr(catalogue.owner->archSettingsId().safeOpenObject(OdDb::kForWrite));
}
}  // namespace

bool LoadThermStructures(VhStructureCatalogue& catalogue, vhThermStructureData* first, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("LoadThermStructures: ", errorBuffer).run(false, [&] {
    std::vector<vhThermStructureData*> records = collectChain(first);
    // All records are checked before the first one is changed or built, so a bad value late in the
    // chain does not leave half a load behind.
    for (const vhThermStructureData* r : records) checkRecord(*r);
    VhArchSettingsPtr settings = openSettings(catalogue);
    const bool linkUnsetToZones = catalogue.owner->options().linkToZones == 1;
    // Equal (kind, code) keep their chain order, so the first of them wins its key every time.
    std::stable_sort(records.begin(), records.end(), [](const vhThermStructureData* a, const vhThermStructureData* b) {
      // The kind weighs first: records with (kind, code) of (2, 5), (1, 9), (1, 3) are handled as
      // (1, 3), (1, 9), (2, 5).
      if (a->kind != b->kind) return a->kind < b->kind;
      return a->code < b->code;
    });
    for (vhThermStructureData* r : records) {
      // Has to come first: it fills the record's colour fields, which the structure and the
      // settings calls below then copy.
      settings->assignStructureColors(*r);
      std::unique_ptr<VhThermStructure> structure = structureFrom(*r);
      if (!structure) continue;
      // A link kind given in the record wins. The value 255 means not given and becomes 2 when the
      // document's linkToZones option is 1, otherwise 0.
      structure->zoneLinkMode = r->linkKind != kLinkKindNotGiven ? r->linkKind
                                                                 : (linkUnsetToZones ? kLinkedToZones : 0);
      structure->useSecondColour = r->secondColorFlag;
      structure->secondColour = r->secondColor;
      // The key holds number and kind but not the code, so of two records that share both, the one
      // with the lower code comes first and stays.
      const OdString key = makeStructureKey(r->number, r->kind);
      // The structure is moved away here, so its fields must be set before this call.
      catalogue.thermal.insert(key, std::move(structure));
      settings->setStructureColor(key, r->color);
      settings->setStructureColorByCode(r->kind, r->number, r->secondColorFlag != 0,
                                        static_cast<OdUInt32>(r->secondColor));
    }
    return true;
  });
}

bool UpdateThermStructures(VhStructureCatalogue& catalogue, const vhThermStructureData* first,
                           std::int8_t colorSchemeIndex, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("UpdateThermStructures: ", errorBuffer).run(false, [&] {
    if (colorSchemeIndex >= static_cast<std::int8_t>(VhArchSettings::kSchemeCount))
      refuse("the colour scheme index names no scheme");
    // Only colours and key fields are read from these records, so checkRecord is not needed here.
    const std::vector<const vhThermStructureData*> records = collectChain(first);
    VhArchSettingsPtr settings = openSettings(catalogue);
    for (const vhThermStructureData* r : records) {
      const OdString key = makeStructureKey(r->number, r->kind);
      VhThermStructure* structure = catalogue.thermal.findByKey(key);
      // A record whose key the catalogue does not hold is passed over: an update never adds a
      // structure, and it leaves the settings alone for that record.
      if (!structure) continue;
      structure->colour = static_cast<int>(r->color);
      settings->setStructureColor(key, r->color);
      structure->secondColour = r->secondColor;
      // Whether the second colour is used comes from the structure as loaded, not from the record;
      // an update changes the colour but not that choice.
      settings->setStructureColorByCode(r->kind, r->number, structure->useSecondColour != 0,
                                        static_cast<OdUInt32>(r->secondColor));
    }
    if (colorSchemeIndex >= 0) settings->setColorSchemeIndex(colorSchemeIndex);
    return true;
  });
}

// Needs no owner, because no colours are involved and the settings stay closed. Records go in by
// chain order, without sorting.
bool LoadShadowStructures(VhStructureCatalogue& catalogue, const vhShadowStructureData* first,
                          vhChar* errorBuffer) {
  return ExportGuard::withPrefix("LoadShadowStructures: ", errorBuffer).run(false, [&] {
    for (const vhShadowStructureData* r : collectChain(first)) {
      auto shadow = std::make_unique<VhShadowStructure>();
      shadow->code = r->code;
      shadow->value = r->value;
      shadow->text = OdString::fromBounded(r->text, kTextUnits);
      catalogue.shadows.insert(makeShadowStructureKey(r->code), std::move(shadow));
    }
    return true;
  });
}
