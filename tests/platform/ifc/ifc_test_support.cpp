/*
 * Builds IFC models for the tests, from a file on disk or from text in memory. Both loaders go
 * through one template that makes a hooked model, hooks a reader, gathers its messages and runs
 * the read call passed to it. Small helpers write scratch files, find the sample folder and count
 * entities.
 */
#include "ifc_test_support.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "od/base/OdUtf.h"

namespace ifctest {

using VhIfcEngine::Ifc4HelperFunctions;
using VhIfcEngine::Message;
using Model = VhIfcEngine::BuildingModel;
using Reader = VhIfcEngine::ReaderSTEP;

std::shared_ptr<Model> hookedModel() {
  auto model = std::make_shared<Model>();
  model->getUnitConverter()->setPrefixMap(&Ifc4HelperFunctions::InitPrefixMap);
  model->setCallbackFuncs(&Ifc4HelperFunctions::InitIfcModel,
                          &Ifc4HelperFunctions::FindPrimaryEntities,
                          &Ifc4HelperFunctions::InitUnitConverter,
                          &Ifc4HelperFunctions::CheckEraseEntity,
                          &Ifc4HelperFunctions::CheckEntityGlobalId);
  return model;
}

namespace {

// The context is the message vector registered in loadWith. Each message is copied into it by
// value, so the result does not depend on the reader's pointers.
void collect(void* context, std::shared_ptr<Message> message) {
  static_cast<std::vector<Message>*>(context)->push_back(*message);
}

template <class Read>
Loaded loadWith(Read read) {
  Loaded loaded;
  loaded.model = hookedModel();
  Reader reader;
  reader.setCallbackFuncs(&Ifc4HelperFunctions::CreateEntityObject,
                          &Ifc4HelperFunctions::ApplyBackwardCompatibility,
                          &Ifc4HelperFunctions::ApplyBackwardCompatibilityArgs);
  // The reader gets the address of a member of the local result, so this object has to stay in
  // place until the read is over.
  reader.setMessageCallBack(&loaded.messages, &collect);
  loaded.header = read(reader, loaded.model);
  reader.unsetCallbackFuncs();
  return loaded;
}

}  // namespace

Loaded load(const std::filesystem::path& path) {
  return loadWith([&](Reader& reader, std::shared_ptr<Model>& model) {
    return reader.LoadModelFromFile(path.wstring(), model);
  });
}

Loaded loadText(const std::string& text) {
  return loadWith([&](Reader& reader, std::shared_ptr<Model>& model) {
    return reader.LoadModelFromText(text, model, L"text");
  });
}

std::filesystem::path writeScratch(const std::string& name, const std::string& content) {
  // The process id keeps test programs that run at the same time out of each other's folders.
  auto folder = std::filesystem::temp_directory_path() / ("vhifc-tests-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto path = folder / name;
  // The temporary stream closes at the end of this statement, so the content is written out before
  // the path is returned. Binary mode keeps line endings as given.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::filesystem::path samplesFolder() {
  std::filesystem::path folder;
  // A variable that is set but empty counts as unset, and VH_IFC_SAMPLES wins over the source
  // folder.
  if (const char* env = std::getenv("VH_IFC_SAMPLES"); env && *env) folder = env;
  else if (const char* src = std::getenv("VHCAD_SOURCE_DIR"); src && *src)
    folder = std::filesystem::path(src) / ".." / "shared" / "data" / "ifc-samples";
  // duplex.ifc is the marker: a folder that exists without it is treated as not found.
  if (folder.empty() || !std::filesystem::exists(folder / "duplex.ifc")) {
    std::cout << "IFC samples not found (set VH_IFC_SAMPLES to their folder)\n";
    return {};
  }
  return folder;
}

int countOf(const Model& model, const char* className) {
  int n = 0;
  for (const auto& [id, entity] : model.getMapIfcEntities())
    if (std::strcmp(entity->className(), className) == 0) ++n;
  return n;
}

std::string utf8(const OdString& text) { return odUtf16ToUtf8(text.c_str()); }

}  // namespace ifctest
