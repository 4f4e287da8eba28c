/*
 * Puts elements into the drawing and keeps their ids by name: a handler appends an entity first,
 * then registers the id it got, and later lines look it up.
 */
#include "sample_context.h"

#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbSymbolTable.h"

namespace vhsample {

OdDbObjectId SampleContext::append(OdDbEntity* entity) {
  OdDbBlockTableRecordPtr space = db_->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(entity);
}

bool SampleContext::name(const std::string& name, const OdDbObjectId& id) {
  // emplace leaves an existing entry alone, so the first holder keeps the name, and order_ gains
  // nothing for a refused one.
  if (!names_.emplace(name, id).second) return false;
  order_.emplace_back(name, id);
  return true;
}

OdDbObjectId SampleContext::find(const std::string& name) const {
  const auto it = names_.find(name);
  return it == names_.end() ? OdDbObjectId() : it->second;
}

OdDbObjectId SampleContext::layer(const char16_t* key) const {
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::cast(db_->getLayerTableId().openObject().get());
  return table.isNull() ? OdDbObjectId() : table->getAt(OdString(key));
}

bool SampleContext::fail(const SampleLine& line, const std::string& why) {
  error_ = "line " + std::to_string(line.number) + ": " + line.kind + ": " + why;
  return false;
}

}  // namespace vhsample
