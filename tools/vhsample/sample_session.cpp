/*
 * Starts the engine, opens one document on it and, at destruction, undoes both in reverse order. A
 * failed start or a failed creation leaves the document pointer null, so database() returns null
 * and error() holds the reason. The engine calls write their messages into a fixed buffer of 256
 * units, which is turned into UTF-8 before it is kept.
 */
#include "sample_session.h"

#include <algorithm>
#include <cstring>

#include "document/vh_arch_doc.h"
#include "host_texts.h"
#include "utf16_text.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"

namespace vhsample {
namespace {

constexpr std::size_t kTextUnits = 256;

// The host's texts, as vhhost gives them; a key the table lacks shows as itself.
void translate(const vhChar* key, vhChar* text) {
  const std::u16string k = key ? std::u16string(key) : std::u16string();
  const char16_t* found = vhhost::hostText(k);
  const std::u16string value = found ? std::u16string(found) : k;
  // At most 255 units are copied, so a text of 300 loses its last 45 and the terminator still
  // fits.
  const std::size_t units = std::min(value.size(), kTextUnits - 1);
  std::memcpy(text, value.data(), units * sizeof(vhChar));
  text[units] = 0;
}

std::string errorText(const vhChar* buffer) { return vhhost::boundedUtf8(buffer, kTextUnits); }

}  // namespace

SampleSession::SampleSession() {
  vhChar error[kTextUnits] = {};
  if (!vhInitializeCAD(nullptr, EngineCallbacks{translate, nullptr, nullptr}, error)) {
    error_ = "the engine did not start: " + errorText(error);
    return;
  }
  started_ = true;
  // Every element layer, the energy and the small-element ones too.
  vhDocOptions options{};
  options.layerFlags = VH_OPTIONS_ENERGY_LAYERS | VH_OPTIONS_AC_LAYERS;
  doc_ = vhCreateDoc(u"", nullptr, nullptr, &options, error);
  if (!doc_) error_ = "no building document: " + errorText(error);
}

SampleSession::~SampleSession() {
  // The document must go while the engine still runs; started_ keeps an engine that never started
  // from being terminated.
  if (doc_) vhDestroyDocument(doc_);
  if (started_) vhTerminateCAD();
}

OdDbDatabase* SampleSession::database() const {
  return doc_ ? static_cast<VhArchDoc*>(doc_)->database() : nullptr;
}

bool SampleSession::save(const std::string& path) {
  vhChar error[kTextUnits] = {};
  if (vhSaveDB(doc_, vhhost::toUtf16(path).c_str(), error)) return true;
  error_ = "the drawing was not saved: " + errorText(error);
  return false;
}

}  // namespace vhsample
