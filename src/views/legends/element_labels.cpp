/*
 * Creates, refreshes and erases the legend labels of building elements. A level update collects
 * the element ids first and then handles them one by one: the element's class gives the label
 * kind, the kind selects the settings in the layout record, and the element's structure gives the
 * text. Labels that the settings or a missing structure rule out are erased. One LabelStyles
 * object serves the whole run, so style, layer and tag block are made once per kind and shared by
 * its labels.
 */
#include "views/legends/element_labels.h"

#include <vector>

#include "elements/label_hooks.h"
#include "elements/structure_queries.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "roofs/vh_skylight_obj.h"
#include "structures/vh_str_trasp.h"
#include "structures/vh_therm_structure.h"
#include "views/legends/legend_entities.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_texts.h"
#include "views/legends/tag_blocks.h"

namespace {

const OdString kUnknown(u"XXX");
constexpr int kWallCatalogueKind = 1;

// The second number is written on success only, so callers set their own starting value.
bool isSlopedTopWall(const VhSelectableObj& element, int* second = nullptr) {
  const auto* wall = dynamic_cast<const VhWallObj*>(&element);
  if (!wall || wall->wallType() != VhWallObj::kSlopedTop) return false;
  if (second) *second = wall->secondStructureNumber();
  return true;
}

// A structure that the catalogue does not hold counts as not excluded.
bool isExcluded(const OdDbDatabase* db, int number, int kind) {
  const VhThermStructure* s = findThermStructure(db, number, kind);
  return s && s->exclusionFlag != 0;
}

// A number from 0 up may still have no record, so s can be null in each case below. Code 5 relies
// on the cast of a null pointer giving null, which ends in the unknown text just as an opaque
// structure does.
OdString propertyOf(const OdDbDatabase* db, int number, int kind, int code) {
  if (number < 0) return kUnknown;
  const VhThermStructure* s = findThermStructure(db, number, kind);
  switch (code) {
    case 1: return s ? thermStructTypeCode(*s) : OdString(u"-");
    case 2: return structureDescription(db, number, kind);
    case 3: return s ? thermStructTypeLabel(*s) : OdString();
    case 4: {
      const double t = structureThickness(s);
      return t < 0.0 ? kUnknown : thicknessText(t);
    }
    case 5: {
      const auto* transparent = dynamic_cast<const VhStrTrasp*>(s);
      return transparent ? dimensionsText(transparent->referenceWidth, transparent->referenceHeight) : kUnknown;
    }
    case 6: return transmittanceText(s ? s->transmittance : 0.0);
    default: return OdString();
  }
}

OdDbObjectId firstDefinitionOf(const OdDbObjectId& blockId) {
  OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(blockId);
  if (block.isNull()) return {};
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    if (!openAsOrNull<OdDbAttributeDefinition>(it->objectId()).isNull()) return it->objectId();
  return {};
}

// The early return spares elements without a label from being opened for write.
void eraseElementLabel(const OdDbObjectId& elementId, const VhSelectableObj& element) {
  if (element.labelId().isNull()) return;
  const LabelLinkEditScope linkOnly;
  OdSmartPtr<VhSelectableObj> writable = openAsOrNull<VhSelectableObj>(elementId, OdDb::kForWrite);
  if (!writable.isNull()) writable->eraseLabel();
}

}  // namespace

// The answer indexes the record's kindOn, contents and tags as well as the LabelStyles slots. No
// value means that the class gets no legend label, and updateLegendLabel then leaves the element
// alone.
std::optional<int> elementLabelKind(const VhSelectableObj& element) {
  if (const auto* wall = dynamic_cast<const VhWallObj*>(&element))
    return wall->wallType() == VhWallObj::kCurtainWall ? VH_LEGEND_CURTAIN_WALL : VH_LEGEND_WALL;
  if (dynamic_cast<const VhWindowObj*>(&element)) return VH_LEGEND_WINDOW;
  if (dynamic_cast<const VhDoorObj*>(&element)) return VH_LEGEND_DOOR;
  if (dynamic_cast<const VhOpaqueModObj*>(&element)) return VH_LEGEND_OPAQUE_MODULE;
  if (dynamic_cast<const VhThermalBridgeObj*>(&element)) return VH_LEGEND_THERMAL_BRIDGE;
  if (dynamic_cast<const VhSkylightObj*>(&element)) return VH_LEGEND_SKYLIGHT;
  return std::nullopt;
}

ElementStructure getElementStructure(const VhSelectableObj& element) {
  if (const auto* wall = dynamic_cast<const VhWallObj*>(&element)) return {wall->structureNumber(), wall->structureKind()};
  // Being a guest is not enough: the structure is taken from windows, doors and opaque modules,
  // and any other guest falls through to the tests below.
  if (const auto* guest = dynamic_cast<const VhGuestObj*>(&element);
      guest && (dynamic_cast<const VhWindowObj*>(&element) || dynamic_cast<const VhDoorObj*>(&element) ||
                dynamic_cast<const VhOpaqueModObj*>(&element)))
    return {guest->structureNumber(), guest->structureKind()};
  if (const auto* bridge = dynamic_cast<const VhThermalBridgeObj*>(&element))
    return {bridge->structureNumber(), bridge->structureKind()};
  return {};
}

OdString elementPropertyText(const VhSelectableObj& element, int code) {
  const OdDbDatabase* db = element.database();
  const ElementStructure s = getElementStructure(element);
  OdString text = propertyOf(db, s.number, s.kind, code);
  int second = 0;
  // A sloped-top wall has two structures, so texts "12" and "15" become "12 / 15". The second is
  // looked up as a wall whatever the kind of the first. Code 5 stays single.
  if (isSlopedTopWall(element, &second) && (code == 1 || code == 2 || code == 3 || code == 4 || code == 6))
    text = text + OdString(u" / ") + propertyOf(db, second, kWallCatalogueKind, code);
  return text;
}

// The kind must be a valid index into the record's contents. With headers on, a header "U" and a
// value "0.30" give "U : 0.30"; the second property goes on a line of its own.
OdString elementLabelText(const LegendLayoutData& record, int kind, const VhSelectableObj& element) {
  const LegendLabelContent& content = record.contents[kind];
  const auto line = [&](int code) {
    const OdString value = elementPropertyText(element, code);
    return content.showHeaders ? legendPropertyHeader(code, kLabelHeader) + OdString(u" : ") + value : value;
  };
  OdString text = line(content.firstProperty);
  if (content.showSecond) text = text + OdString(u"\n") + line(content.secondProperty);
  return text;
}

const LabelStyles::Kind& LabelStyles::of(int kind) {
  std::optional<Kind>& slot = kinds_.at(std::size_t(kind));
  // The slot is filled on first use and kept, so later changes to the record do not reach a kind
  // already built. The style comes first because making it rebuilds the tag block whose id and
  // attribute definition are read afterwards. Filling a local copy leaves the slot empty if a step
  // throws, and the next call starts afresh.
  if (!slot) {
    Kind k;
    k.style = makeLegendLeaderStyle(db_, record_, kind);  // rebuilds the tag block
    k.layer = makeLegendKindLayer(db_, record_, kind);
    k.block = makeTagBlock(db_, record_, kind);
    k.definition = firstDefinitionOf(k.block);
    slot = k;
  }
  return *slot;
}

// Runs for new and existing labels alike, so a refresh also moves an old label to the current
// style, layer and block.
void setupLabelLeader(OdDbMLeader& label, LabelStyles& styles, int kind) {
  const LabelStyles::Kind& k = styles.of(kind);
  label.setMLeaderStyle(k.style);
  label.setLayer(k.layer, true);
  label.setContentType(OdDbMLeaderStyle::kBlockContent);
  label.setBlockContentId(k.block);
}

// Without a definition there is no attribute to address, and the label keeps its text. The
// attribute made here just carries the text and is not appended to any block.
void setLabelLeaderText(OdDbMLeader& label, const OdDbObjectId& definition, const OdString& text) {
  if (definition.isNull()) return;
  OdDbAttributePtr value = OdDbAttribute::createObject();
  value->setDatabaseDefaults(label.database());
  value->setTextString(text);
  label.setBlockAttributeValue(definition, value);
}

void updateLegendLabel(const OdDbObjectId& elementId, const LegendLayoutData& record, LabelStyles& styles) {
  OdSmartPtr<VhSelectableObj> element = openAsOrNull<VhSelectableObj>(elementId);
  if (element.isNull()) return;
  const std::optional<int> kind = elementLabelKind(*element);
  if (!kind) return;
  const int k = *kind;
  const OdDbDatabase* db = element->database();
  if (record.kindOn[k] == 0) return eraseElementLabel(elementId, *element);

  const ElementStructure s = getElementStructure(*element);
  int second = 0;
  const bool sloped = isSlopedTopWall(*element, &second);
  // The first structure decides when its number is 1 or more; the second is asked only when the
  // first is 0. Numbers 3 and 7 test 3, numbers 0 and 7 test 7. A negative number is never looked
  // up.
  if (record.contents[k].includeExcluded == 0) {
    bool excluded = false;
    if (s.number >= 1)
      excluded = isExcluded(db, s.number, s.kind);
    else if (s.number == 0 && sloped && second >= 1)
      excluded = isExcluded(db, second, kWallCatalogueKind);
    if (excluded) return eraseElementLabel(elementId, *element);
  }
  // Number 0 stands for no structure. A negative number counts as present, so the element keeps a
  // label that reads "XXX".
  const bool present = s.number != 0 || (sloped && second != 0);
  if (!present) return eraseElementLabel(elementId, *element);

  VhLabelLegendObjPtr label = openAsOrNull<VhLabelLegendObj>(element->labelId(), OdDb::kForWrite);
  // True for an element that never had a label and also for one whose stored id no longer opens as
  // a label.
  const bool created = label.isNull();
  OdGePoint3d p;
  OdGeVector3d n = OdGeVector3d::kYAxis;
  if (created) {
    // A label goes beside the element's place, out along its outward side (an element may answer
    // a side while it says it has no room to face); an element without a place gets none.
    if (element->locationPoint3d(p) != eOk) return;
    element->outwardNormal(n);
    OdDbDatabase* target = element->database();
    label = VhLabelLegendObj::createObject();
    label->setDatabaseDefaults(target);
    OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
    if (space.isNull()) throw OdError(eNotThatKindOfClass);
    // Appending comes before linking because the element stores the label's id, which exists only
    // once the label is in the database.
    const OdDbObjectId labelId = space->appendOdDbEntity(label);
    {
      const LabelLinkEditScope linkOnly;
      // The element needs write access for the link alone and goes back to read before its texts
      // are queried.
      element->upgradeOpen();
      element->setLabel(labelId);
      element->downgradeOpen();
    }
    label->setOwnerId(elementId);
    label->setLevelId(element->levelId());
  }
  setupLabelLeader(*label, styles, k);
  setLabelLeaderText(*label, styles.of(k).definition, elementLabelText(record, k, *element));
  // Position and leader line are set at creation only, so a refresh leaves a moved label where it
  // is. For a unit normal, a half extent of 0.5 and a gap of 0.2 put the block 0.7 from the
  // element's place.
  if (created) {
    const LegendTagStyle& tag = record.tags[k];
    OdGePoint3d block = p + n * (tagHalfExtent(tag) + tag.gap);
    label->setBlockPosition(block);
    if (tag.leader) {
      int index = -1;
      label->addLeaderLine(p, index);
    }
  }
}

void updateLevelLegendLabels(const OdDbObjectId& levelId, const LegendLayoutData& record, bool forceAll) {
  OdDbObjectPtr level = levelId.openObject();
  if (level.isNull()) return;
  OdDbDatabase* db = level->database();
  level.release();
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(db->getModelSpaceId());
  if (space.isNull()) return;
  // Ids are gathered before any update because updating appends new labels to the very block being
  // iterated.
  std::vector<OdDbObjectId> elements;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdSmartPtr<VhSelectableObj> element = openAsOrNull<VhSelectableObj>(it->objectId());
    if (element.isNull() || element->isErased() || element->levelId() != levelId) continue;
    // A label the user erased comes back only with forceAll. The test has to happen here, as
    // updateLegendLabel does not look at the label state.
    if (forceAll || element->labelState() != VhSelectableObj::kLabelErasedByUser) elements.push_back(it->objectId());
  }
  // Model space must be closed before the updates: updateLegendLabel opens it for write to append
  // a label and throws when that fails.
  space.release();
  LabelStyles styles(db, record);
  for (const OdDbObjectId& id : elements) updateLegendLabel(id, record, styles);
}
