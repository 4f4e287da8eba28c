#pragma once
// Loading helpers of the IFC reader's tests: a reader hooked as the import hooks it, files
// written to a scratch folder, the sample models' folder.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <ifcpp/model/BuildingObject.h>

#include "ifc/VhIfcEngine.h"

namespace ifctest {

struct Loaded {
  std::shared_ptr<VhIfcEngine::BuildingModel> model;
  VhIfcEngine::STEPdata header;
  std::vector<VhIfcEngine::Message> messages;
};

// A model hooked with the helper functions, as the import makes it.
std::shared_ptr<VhIfcEngine::BuildingModel> hookedModel();
// Loads a file through a hooked reader; throws what the reader throws.
Loaded load(const std::filesystem::path& path);
Loaded loadText(const std::string& text);

// A scratch file holding `content`, removed with the test program's temporary folder.
std::filesystem::path writeScratch(const std::string& name, const std::string& content);

// The sample models' folder, or empty (with the reason printed) when it is not there.
std::filesystem::path samplesFolder();

// Instances of one class, by the library's class name ("IfcWall", not its subtypes).
int countOf(const VhIfcEngine::BuildingModel& model, const char* className);

template <class T>
std::vector<std::shared_ptr<T>> all(const VhIfcEngine::BuildingModel& model) {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& [id, entity] : model.getMapIfcEntities())
    if (auto t = std::dynamic_pointer_cast<T>(entity)) out.push_back(t);
  return out;
}

std::string utf8(const OdString& text);

}  // namespace ifctest
