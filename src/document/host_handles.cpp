/*
 * Checks host handles against the engine's registry and finishes opening a new document before the
 * host receives it.
 */
#include "document/host_handles.h"

VhDocBase& liveDocument(const void* handle) {
  VhDocBase* doc = VhCadEngine::instance().findDocument(handle);
  if (doc == nullptr || doc->isClosing()) raiseHostError("strVhCadErrInvalidHandle");
  return *doc;
}

VhDocBase* handOverToHost(std::unique_ptr<VhDocBase> made) {
  // Ownership is given up before any callback can run: if the host destroys the document there, no
  // unique_ptr deletes it again.
  VhDocBase* doc = made.release();
  bool closed = false;
  {
    VhDocBase::Frame frame(*doc);
    try {
      doc->finishOpen();
    } catch (...) {
      VhDocBase::destroy(doc);
      throw;
    }
    // Read while the frame still holds the document; afterwards only this copy is used.
    closed = doc->isClosing();
  }
  if (closed) raiseHostError("strVhCadErrInvalidHandle");
  return doc;
}
