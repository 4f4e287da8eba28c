#pragma once
// A copy of an entity record the test holds, changed by the test and handed back to the engine
// through vhModifyEntity as one undo step; the engine frees the copy, the test's record stays.

#include <cstdlib>

#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_records.h"

template <class T, class Change>
void modifyRecordCopy(vhDocHandle doc, const vhEntityData& record, Change change) {
  auto* copy = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  *copy = record;
  copy->next = nullptr;
  auto* data = static_cast<T*>(std::calloc(1, sizeof(T)));
  *data = *static_cast<const T*>(record.payload);
  change(*data);
  copy->payload = data;
  vhModifyEntity(doc, copy, 3);
}
