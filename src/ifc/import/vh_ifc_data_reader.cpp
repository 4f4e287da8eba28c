/*
 * Sets up, loads and tears down the state of one IFC import, and carries its progress to the host.
 * The constructor makes an empty model with its IFC4 hooks, and LoadModel then fills it from a
 * STEP file. Reader messages and later steps write into one shared progress record, whose address
 * goes to the host; the host's cancel mark comes back through that record. The destructor runs
 * reset, which breaks ownership cycles before it drops the lists, the converter and the model.
 */
#include "ifc/import/vh_ifc_data_reader.h"

#include <cstring>
#include <string>

#include "engine/host_boundary.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc/model/vh_ifc_names_truncated.h"

namespace {

// The host's paths are UTF-16; the reader opens wide paths.
std::wstring toWide(const OdString& text) {
  // Joins each surrogate pair into one code point, so wchar_t must be wide enough to hold it.
  // Units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner
  // is copied as it stands.
  std::wstring out;
  const OdChar* p = text.c_str();
  for (int i = 0; i < text.getLength(); ++i) {
    const char32_t unit = static_cast<char16_t>(p[i]);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.getLength()) {
      const char32_t low = static_cast<char16_t>(p[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    out.push_back(static_cast<wchar_t>(unit));
  }
  return out;
}

}  // namespace

void copyWideTruncated(vhChar* destination, std::size_t capacity, const OdString& source) {
  copyToHostField(source, destination, capacity);
}

VhIfcDataReader::VhIfcDataReader(const vhIfcImportCallbacks& hostCallbacks, const IfcImportSettings* hostSettings)
    : callbacks(hostCallbacks) {
  model = std::make_shared<VhIfcEngine::BuildingModel>();
  model->getUnitConverter()->setPrefixMap(&VhIfcEngine::Ifc4HelperFunctions::InitPrefixMap);
  model->setCallbackFuncs(&VhIfcEngine::Ifc4HelperFunctions::InitIfcModel,
                          &VhIfcEngine::Ifc4HelperFunctions::FindPrimaryEntities,
                          &VhIfcEngine::Ifc4HelperFunctions::InitUnitConverter,
                          &VhIfcEngine::Ifc4HelperFunctions::CheckEraseEntity,
                          &VhIfcEngine::Ifc4HelperFunctions::CheckEntityGlobalId);
  // A bytewise copy, so IfcImportSettings must stay trivially copyable.
  if (hostSettings) std::memcpy(&settings, hostSettings, sizeof(settings));
}

VhIfcDataReader::~VhIfcDataReader() { reset(); }

// May run more than once: the pointers are tested and nulled, and the lists are empty the second
// time.
void VhIfcDataReader::reset() {
  // A space and its host record hold each other: the space lets go of its record first.
  // Its footprints and their records hold it too, and so do its neighbours.
  for (const auto& storey : storeys)
    for (const auto& space : storey->Spaces()) {
      space->SetVhSpaceData(nullptr);
      space->FootPrints().clear();
      space->ClearNeighbors();
    }
  // Reaches spaces through their records as well, so one that no storey lists is also released.
  // This must come before spaceRecords is cleared.
  for (const auto& [id, record] : spaceRecords)
    if (const auto space = record->space()) {
      space->SetVhSpaceData(nullptr);
      space->FootPrints().clear();
      space->ClearNeighbors();
    }
  // Walls and slabs hold their footprints (and walls their columns), which hold them back.
  for (const auto& storey : storeys) {
    for (const auto& wall : storey->Walls()) releaseFootprints(*wall);
    for (const auto& slab : storey->Slabs()) releaseFootprints(*slab);
  }
  // These slabs are kept in a list of their own, apart from the storeys' slabs.
  for (const auto& slab : roofSlabs) releaseFootprints(*slab);
  packageWrappers.clear();
  thermalPackages.clear();
  derivedPackages.clear();
  materialLayers.clear();
  spaceRecords.clear();
  zones.clear();
  storeys.clear();
  roomGroupIds.clear();
  roofSlabs.clear();
  gatheredProducts.clear();
  if (geometryConverter) {
    geometryConverter->clearInputCache();
    geometryConverter->resetModel();
    geometryConverter.reset();
  }
  if (componentQuantities) {
    componentQuantities->clear();
    componentQuantities.reset();
  }
  if (model) {
    model->clearIfcModel();
    model->unsetCallbackFuncs();
    model.reset();
  }
}

// --- progress

void VhIfcDataReader::callProgress() {
  if (!callbacks.progress) return;
  // The fence lives until the function returns, so it spans the whole host call.
  const HostCallbackFence fence;
  callbacks.progress(&progress);
}

void VhIfcDataReader::throwIfCancelled() {
  if (progress.cancel) throw userCancelledException();
}

void VhIfcDataReader::startPhase(std::int32_t rangeMax) {
  // A cancel mark left from an earlier phase is wiped here, so it must be tested before the next
  // phase starts.
  progress.cancel = 0;
  progress.rangeMin = 0;
  progress.rangeMax = rangeMax;
  progress.position = 0;
}

void VhIfcDataReader::reportStep(const OdString& phaseText, const OdString& detail, bool counts) {
  // Without a progress callback nothing is counted and cancel is not tested.
  if (!callbacks.progress) return;
  OdString text = phaseText;
  if (!detail.isEmpty()) text += OdString().format(u": %s", detail);
  copyWideTruncated(progress.text, VH_IFC_NAME_UNITS, text);
  // Raised before the call, so the host sees this step already counted; an uncounted step changes
  // only the text.
  if (counts) ++progress.position;
  callProgress();
  throwIfCancelled();
}

// --- loading

bool VhIfcDataReader::LoadModel(const OdString& path, IfcImportResult& result) {
  if (callbacks.progress) {
    startPhase(100);
    copyWideTruncated(progress.text, VH_IFC_NAME_UNITS, hostText("strVhCadIFCReadingData"));
    callProgress();
  }
  try {
    auto reader = std::make_unique<VhIfcEngine::ReaderSTEP>();
    reader->setCallbackFuncs(&VhIfcEngine::Ifc4HelperFunctions::CreateEntityObject,
                             &VhIfcEngine::Ifc4HelperFunctions::ApplyBackwardCompatibility,
                             &VhIfcEngine::Ifc4HelperFunctions::ApplyBackwardCompatibilityArgs);
    reader->setMessageCallBack(this, &VhIfcDataReader::onReaderMessage);
    // The reader's message function must not outlive the load, whatever the load throws.
    struct Unhook {
      VhIfcEngine::ReaderSTEP& reader;
      // Declared after the reader, the guard is destroyed first, while its reference is still
      // valid.
      ~Unhook() {
        reader.unsetMessageCallBack();
        reader.unsetCallbackFuncs();
      }
    } unhook{*reader};
    const VhIfcEngine::STEPdata header = reader->LoadModelFromFile(toWide(path), model);
    for (int i = 0; i < 5; ++i)
      copyWideTruncated(result.header[i], VH_IFC_NAME_UNITS, VhIfcEngine::toOdString(header.text(i)));
  } catch (...) {
    // Every exception ends as false; whatever the model holds by then stays until reset.
    return false;
  }
  // The reader refuses a file it cannot read whole, leaving the model empty.
  return model && !model->getMapIfcEntities().empty();
}

void VhIfcDataReader::onReaderMessage(void* context, std::shared_ptr<VhIfcEngine::Message> message) {
  auto* reader = static_cast<VhIfcDataReader*>(context);
  if (!message || !reader || !reader->callbacks.progress) return;
  if (message->type != VhIfcEngine::Message::kProgressValue && message->type != VhIfcEngine::Message::kProgressText)
    return;
  const double value = message->progress * 100.0;
  // Written as a negated range test so that NaN is refused too, which keeps the integer cast below
  // defined.
  if (!(value >= 0.0 && value <= 100.0)) return;
  const auto percentage = static_cast<std::int32_t>(value);
  // Only a higher whole percentage reaches the host: 0.426 reports 42, and a following 0.429 is
  // also 42 and is dropped. Position therefore never falls during a load.
  if (percentage <= reader->progress.position) return;
  reader->progress.position = percentage;
  reader->callProgress();
}
