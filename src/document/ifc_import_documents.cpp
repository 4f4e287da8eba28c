/*
 * Gives the IFC import two kinds of temporary building document through one factory. An import
 * document is built, initialised and registered here and belongs to its wrapper, which forwards
 * the import's calls to it. A merge document comes ready from VhArchDoc::createDocument as a raw
 * pointer, and its wrapper gives it back through destroyHostObject. Either document ends with its
 * wrapper.
 */
#include "document/ifc_import_documents.h"

#include <memory>

#include "document/host_object_destroyer.h"
#include "document/vh_arch_doc.h"
#include "engine/vh_cad_engine.h"

namespace {

class ImportDocument final : public VhIfcImportDocument {
public:
  ImportDocument(const OdString& path, const vhDocOptions* block) : doc_(std::make_unique<VhArchDoc>(block)) {
    // Initialised before it is registered: if this throws, the registry has no entry to take back,
    // and doc_ frees the document.
    doc_->initDocument(path);
    VhCadEngine::instance().registerDocument(doc_.get());
  }
  ~ImportDocument() override {
    // Out of the registry before it goes, so that nothing finds it half destroyed.
    VhCadEngine::instance().unregisterDocument(doc_.get());
    doc_.reset();
  }
  ImportDocument(const ImportDocument&) = delete;
  ImportDocument& operator=(const ImportDocument&) = delete;

  // The pointer is borrowed from the document and must not be used once this wrapper is gone.
  OdDbDatabase* importDatabase() override { return doc_->database(); }
  void autoSaveImport() override { doc_->autoSave(); }
  OdString importFolder() const override { return doc_->folder(); }
  OdDbObjectId addImportZone(const vhZoneData& zone) override { return doc_->addZoneEntity(zone); }
  void registerImportBackground(const OdString& fileName) override { doc_->registerBackgroundFile(fileName); }

private:
  std::unique_ptr<VhArchDoc> doc_;
};

class MergeDocument final : public VhIfcMergeDocument {
public:
  explicit MergeDocument(VhArchDoc* doc) : doc_(doc) {}
  // The pointer is looked up in the engine's registries before it is deleted, so a document no
  // longer registered is left alone.
  ~MergeDocument() override { destroyHostObject(doc_); }
  // A copy would hold the same raw pointer and destroy the document a second time.
  MergeDocument(const MergeDocument&) = delete;
  MergeDocument& operator=(const MergeDocument&) = delete;

  OdDbDatabase* mergeDatabase() override { return doc_->database(); }

private:
  VhArchDoc* doc_;
};

class ImportDocuments final : public VhIfcImportDocuments {
public:
  std::unique_ptr<VhIfcMergeDocument> openMergeDocument(const OdString& path, void* thermalRecords,
                                                        void* shadowRecords, const vhDocOptions* block) override {
    VhArchDoc* doc = VhArchDoc::createDocument(path, static_cast<vhThermStructureData*>(thermalRecords),
                                               static_cast<const vhShadowStructureData*>(shadowRecords), block,
                                               nullptr);
    // No wrapper is made for a failed open, so one from this factory holds a document.
    if (!doc) return nullptr;
    return std::make_unique<MergeDocument>(doc);
  }
  std::unique_ptr<VhIfcImportDocument> createImportDocument(const OdString& path, const vhDocOptions* block) override {
    return std::make_unique<ImportDocument>(path, block);
  }
};

}  // namespace

VhIfcImportDocuments& ifcImportDocuments() {
  static ImportDocuments documents;
  return documents;
}
