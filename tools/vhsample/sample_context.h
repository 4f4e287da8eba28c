// What the line handlers share while a building description is built: the drawing, the storey
// the element lines belong to (the last level line above them) and the elements by the names
// the description gave them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"
#include "sample_line.h"

class OdDbDatabase;

namespace vhsample {

class SampleContext {
public:
  explicit SampleContext(OdDbDatabase* db) : db_(db) {}

  OdDbDatabase* database() const { return db_; }
  // The storey of the element lines; null before the first level line.
  const OdDbObjectId& currentLevel() const { return currentLevel_; }
  void setCurrentLevel(const OdDbObjectId& id) { currentLevel_ = id; }

  // The plan point of a line's coordinates, moved by the shift of the shift lines above it.
  OdGePoint2d at(double x, double y) const { return OdGePoint2d(x + shift_.x, y + shift_.y); }
  void addShift(const OdGeVector2d& by) { shift_ += by; }

  // Appends the entity to model space; its id.
  OdDbObjectId append(OdDbEntity* entity);
  // Keeps the element under its name; false when the name is taken.
  bool name(const std::string& name, const OdDbObjectId& id);
  // The element of the name; null when the description has none.
  OdDbObjectId find(const std::string& name) const;
  // The named elements in the order the description made them.
  const std::vector<std::pair<std::string, OdDbObjectId>>& named() const { return order_; }
  // The layer of the key; null when the drawing lacks it.
  OdDbObjectId layer(const char16_t* key) const;

  // An element that takes the lines after it (a roof its edge lines) builds itself when another
  // element starts or the description ends; false with the error when it cannot.
  void setPending(std::function<bool()> finish) { pending_ = std::move(finish); }
  bool hasPending() const { return static_cast<bool>(pending_); }
  bool finishPending() {
    if (!pending_) return true;
    std::function<bool()> finish = std::move(pending_);
    pending_ = nullptr;
    return finish();
  }

  // Handlers report a problem of their line here and return false.
  bool fail(const SampleLine& line, const std::string& why);
  const std::string& error() const { return error_; }

private:
  OdDbDatabase* db_;
  OdDbObjectId currentLevel_;
  OdGeVector2d shift_{0.0, 0.0};
  std::map<std::string, OdDbObjectId> names_;
  std::vector<std::pair<std::string, OdDbObjectId>> order_;
  std::string error_;
  std::function<bool()> pending_;
};

}  // namespace vhsample
