#pragma once
// The exports' side of the handle registries: every export that takes a document
// looks the handle up in the engine's registries, answers its failure value for a null handle at
// once and, with the text of "strVhCadErrInvalidHandle", for one that names no live object, and
// runs its work inside a frame of the document, so that the host may destroy the document or the
// view, or stop the engine, from any callback the work makes.

#include <memory>
#include <utility>

#include "document/vh_doc_base.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "views/view_host_call.h"

// The live document behind a handle; raises "strVhCadErrInvalidHandle" for a handle that names
// none (null included). The view exports have their own side in views/view_host_call.h.
VhDocBase& liveDocument(const void* handle);

// Hands a document made for the host (initialised and registered) over to it: its open finishes
// inside a frame, so that the recovery warning reaches the host before the handle does and
// whatever the host does in it (stopping the engine among others) takes effect only when the
// frame ends. Raises "strVhCadErrInvalidHandle" when the host closed it meanwhile.
VhDocBase* handOverToHost(std::unique_ptr<VhDocBase> made);

template <class R, class Work>
R onDocument(const ExportGuard& guard, const void* handle, R failure, Work&& work) {
  return onHostHandle(
      guard, handle, failure, liveDocument, [](VhDocBase& doc) -> VhViewOwner& { return doc; },
      std::forward<Work>(work));
}

template <class Work>
void onDocument(const ExportGuard& guard, const void* handle, Work&& work) {
  onHostHandle(guard, handle, 0, liveDocument, [](VhDocBase& doc) -> VhViewOwner& { return doc; },
               [&](VhDocBase& doc) {
                 std::forward<Work>(work)(doc);
                 return 0;
               });
}
