/*
 * Turns the analysis's divider and facade records into linked host records, with child chains
 * hanging from their parent's payload. The build functions at the end run the analysis on the
 * document's context and hand its vectors to the chain functions, which call the element, pair and
 * stretch helpers for each record. A ChainBuilder owns its chain until release, so an exception at
 * any depth unwinds through the nested builders and frees what they hold. The allocator travels
 * down through every level, so one choice at the top covers the whole tree.
 */
#include "document/ac_list_records.h"

#include <cstdlib>

#include "document/vh_arch_doc.h"
#include "engine/entity_data.h"
#include "vhcad/vh_ac_lists.h"

namespace {

// A chain being built: its records go with it unless it is handed over.
class ChainBuilder {
public:
  explicit ChainBuilder(AcRecordAllocator allocate) : allocate_(allocate) {}
  ~ChainBuilder() { freeEntityDataList(head_); }
  // A copy would free the same records twice, and its tail_ would still point into the source
  // object.
  ChainBuilder(const ChainBuilder&) = delete;
  ChainBuilder& operator=(const ChainBuilder&) = delete;

  // A new zero-filled record of the kind with its payload, linked at the end.
  template <class Payload>
  Payload& append(std::uint8_t kind) {
    // Zero-filled memory matters here: next and the child chain pointers start null, so a chain
    // dropped halfway can still be walked and freed.
    auto* record = static_cast<vhEntityData*>(allocate_(1, sizeof(vhEntityData)));
    auto* payload = record ? static_cast<Payload*>(allocate_(1, sizeof(Payload))) : nullptr;
    // Neither block is linked yet, so the destructor would not reach them and they are freed by
    // hand. free accepts null, which covers both failures. The allocator's memory must be of a
    // kind that std::free can release.
    if (!record || !payload) {
      std::free(record);
      std::free(payload);
      throw AcListError{OdString(u"Memory allocation failed for structure")};
    }
    // Filled in before linking, so the chain never contains a record without its kind and payload.
    record->kind = kind;
    record->payload = payload;
    *tail_ = record;
    // tail_ is the address of the pointer to fill next: head_ for the first record, then the last
    // record's next. An empty chain therefore needs no case of its own.
    tail_ = &record->next;
    return *payload;
  }
  // Passes ownership to the caller and leaves the builder empty, so its destructor frees nothing
  // handed over. Without an append the result is null.
  vhEntityData* release() {
    vhEntityData* head = head_;
    head_ = nullptr;
    tail_ = &head_;
    return head;
  }
  AcRecordAllocator allocator() const { return allocate_; }

private:
  AcRecordAllocator allocate_;
  vhEntityData* head_ = nullptr;
  vhEntityData** tail_ = &head_;
};

void fillElement(vhAcVerElementData& out, std::uint8_t kind, const WallEdge& edge, std::int32_t index,
                 std::int32_t structure) {
  out.type = kind;
  out.handle = ownerHandleOf(edge);
  out.part = index;
  out.structure = structure;
}

void fillElement(vhAcVerElementData& out, const DividerElement& e) { fillElement(out, e.kind, e.edge, e.index, e.structure); }

vhEntityData* dividerElements(const std::vector<DividerElement>& elements, AcRecordAllocator allocate) {
  ChainBuilder chain(allocate);
  for (const DividerElement& e : elements) fillElement(chain.append<vhAcVerElementData>(VH_KIND_DIVIDER_CHECK_ELEMENT), e);
  return chain.release();
}

vhEntityData* dividerPairs(const std::vector<DividerJunction>& junctions, AcRecordAllocator allocate) {
  ChainBuilder chain(allocate);
  for (const DividerJunction& j : junctions) {
    auto& pair = chain.append<vhAcVerPairData>(VH_KIND_DIVIDER_CHECK_PAIR);
    fillElement(pair.first, j.sideA);
    fillElement(pair.second, j.sideB);
    j.key.copyTo(pair.code, VH_AC_CODE_UNITS);
    pair.length = j.length;
  }
  return chain.release();
}

vhEntityData* facadeElements(const std::vector<FacadeContact>& contacts, AcRecordAllocator allocate) {
  ChainBuilder chain(allocate);
  for (const FacadeContact& c : contacts) {
    auto& element = chain.append<vhAcVerFacadeElementData>(VH_KIND_FACADE_CHECK_ELEMENT);
    fillElement(element.element, c.kind, c.edge, c.index, c.structure);
    c.key.copyTo(element.code, VH_AC_CODE_UNITS);
    element.length = c.length;
  }
  return chain.release();
}

// One stretch per facade element, each carrying the chain of its contacts; an element without
// contacts gets a null chain.
vhEntityData* facadeStretches(const std::vector<FacadeElement>& elements, AcRecordAllocator allocate) {
  ChainBuilder chain(allocate);
  for (const FacadeElement& e : elements) {
    auto& stretch = chain.append<vhAcVerStretchData>(VH_KIND_FACADE_CHECK_STRETCH);
    stretch.wallValue = e.acValue;
    for (std::size_t i = 0; i < 3; ++i) stretch.wallCodes[i] = e.acIntegers[i];
    stretch.sideValueAway = e.sideValueAway;
    stretch.sideValueToward = e.sideValueToward;
    fillElement(stretch.element, e.kind, e.edge, e.index, e.structure);
    stretch.flags = e.flags;
    stretch.value = e.value;
    e.code.copyTo(stretch.code, VH_AC_CODE_UNITS);
    // The stretch is already linked here. If the contacts fail, their own builder frees the
    // partial chain and this one frees the stretches.
    stretch.elements = facadeElements(e.contacts, allocate);
  }
  return chain.release();
}

}  // namespace

// Two dividers, the first with two elements and one junction, give two records of kind 40; the
// first one's payload points to a chain of two records of kind 42 and a chain of one of kind 43.
vhEntityData* acDividerChain(const std::vector<DividerRecord>& dividers, AcRecordAllocator allocate) {
  ChainBuilder chain(allocate);
  for (const DividerRecord& d : dividers) {
    auto& record = chain.append<vhAcVerDivData>(VH_KIND_DIVIDER_CHECK);
    record.zoneNumberA = d.zoneNumberA;
    record.numberA = d.numberA;
    record.zoneNumberB = d.zoneNumberB;
    record.numberB = d.numberB;
    record.sideValueA = d.sideValueA;
    record.sideValueB = d.sideValueB;
    record.elements = dividerElements(d.elements, allocate);
    record.pairs = dividerPairs(d.junctions, allocate);
  }
  return chain.release();
}

vhEntityData* acFacadeChain(const std::vector<FacadeRecord>& facades, AcRecordAllocator allocate) {
  ChainBuilder chain(allocate);
  for (const FacadeRecord& f : facades) {
    auto& record = chain.append<vhAcVerFacadeData>(VH_KIND_FACADE_CHECK);
    record.zoneNumber = f.zoneNumber;
    record.number = f.number;
    f.name.copyTo(record.names, VH_AC_FACADE_NAME_UNITS);
    record.linked = static_cast<std::uint32_t>(f.linked);
    record.stretches = facadeStretches(f.elements, allocate);
  }
  return chain.release();
}

// The analysis finishes before the first record is allocated. calloc fits both demands of append:
// zeroed memory that std::free can release.
vhEntityData* buildAcVerDivList(VhArchDoc& document) {
  return acDividerChain(buildDividerList(acContextOf(document, document.database())), std::calloc);
}

vhEntityData* buildAcVerFacadeList(VhArchDoc& document) {
  return acFacadeChain(buildFacadeList(acContextOf(document, document.database())), std::calloc);
}
