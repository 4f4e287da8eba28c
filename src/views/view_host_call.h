#pragma once
// The view exports' side of the handle registries: a view handle is looked up in the engine's
// registry (a null one answers the failure value at once; one that names no live view, with the
// text of "strVhCadErrInvalidHandle"), and the work runs while the view's owner is held for the
// host call, so that the host may destroy the view, its document or the engine from any callback
// the work makes: what it destroys goes when the hold ends.

#include <utility>

#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "views/vh_view_base.h"
#include "views/vh_view_owner.h"

// The live view behind a handle; raises "strVhCadErrInvalidHandle" for one that names none.
inline VhViewBase& liveView(const void* handle) {
  VhViewBase* view = VhCadEngine::instance().findView(handle);
  // A registered view always belongs to a live owner: closing a document unregisters its views.
  if (view == nullptr || view->document() == nullptr) raiseHostError("strVhCadErrInvalidHandle");
  return *view;
}

// Holds the owner for a scope; the release may delete the owner.
class HostCallHold {
public:
  explicit HostCallHold(VhViewOwner& owner) : owner_(owner) { owner_.holdForHostCall(); }
  ~HostCallHold() { owner_.releaseAfterHostCall(); }
  HostCallHold(const HostCallHold&) = delete;
  HostCallHold& operator=(const HostCallHold&) = delete;

private:
  VhViewOwner& owner_;
};

// Runs the work on the object a lookup finds for the handle, with the owner the hold takes held
// for the call. A null handle answers the failure value without a word.
template <class R, class Lookup, class OwnerOf, class Work>
R onHostHandle(const ExportGuard& guard, const void* handle, R failure, Lookup&& lookup, OwnerOf&& ownerOf,
               Work&& work) {
  if (handle == nullptr) return failure;
  return guard.run(failure, [&]() -> R {
    auto& object = lookup(handle);
    HostCallHold hold(ownerOf(object));
    return std::forward<Work>(work)(object);
  });
}

template <class R, class Work>
R onView(const ExportGuard& guard, const void* handle, R failure, Work&& work) {
  return onHostHandle(
      guard, handle, failure, liveView, [](VhViewBase& view) -> VhViewOwner& { return *view.document(); },
      std::forward<Work>(work));
}

template <class Work>
void onView(const ExportGuard& guard, const void* handle, Work&& work) {
  onHostHandle(guard, handle, 0, liveView, [](VhViewBase& view) -> VhViewOwner& { return *view.document(); },
               [&](VhViewBase& view) {
                 std::forward<Work>(work)(view);
                 return 0;
               });
}
