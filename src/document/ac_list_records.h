#pragma once
// The AC check lists as host record chains: the divider records of kind 40 with their element
// (42) and pair (43) chains, the facade records of kind 41 with their stretch (45) and element
// (44) chains. A record or payload that cannot be allocated frees every record made so far and
// raises "Memory allocation failed for structure" (an AcListError).

#include <cstddef>
#include <vector>

#include "levels/ac/ac_divider_records.h"
#include "levels/ac/ac_facade_records.h"
#include "vhcad/vh_entity_data.h"

class VhArchDoc;

// How the chains allocate their records and payloads (zero-filled, as calloc).
using AcRecordAllocator = void* (*)(std::size_t count, std::size_t size);

vhEntityData* acDividerChain(const std::vector<DividerRecord>& dividers, AcRecordAllocator allocate);
vhEntityData* acFacadeChain(const std::vector<FacadeRecord>& facades, AcRecordAllocator allocate);

// The document's lists; null when the analysis finds nothing.
vhEntityData* buildAcVerDivList(VhArchDoc& document);
vhEntityData* buildAcVerFacadeList(VhArchDoc& document);
