#include "document/host_handles.h"

VhDocBase& liveDocument(const void* handle) {
  VhDocBase* doc = VhCadEngine::instance().findDocument(handle);
  if (doc == nullptr || doc->isClosing()) raiseHostError("strVhCadErrInvalidHandle");
  return *doc;
}
