/*
 * Holds one process-wide implementation of the wall queries and forwards each free function to it.
 * Installing swaps the owning pointer under a mutex and publishes a raw pointer atomically; the
 * forwarding queries load only that raw pointer. With nothing installed, opening a wall throws,
 * while the other queries answer false or empty.
 */
#include "geometry/planar/wall_owner_services.h"

#include <atomic>
#include <mutex>

#include "od/base/OdError.h"

namespace {

// Readers on many threads take the raw pointer (no lock on the hot path); the shared pointer
// keeps the installed object alive until it is replaced.
struct Installed {
  std::mutex mutex;
  std::shared_ptr<const WallOwnerServices> owner;
  std::atomic<const WallOwnerServices*> current{nullptr};
};

// The local static is constructed on the first call, which C++ makes thread-safe, so installing
// works even during static initialisation.
Installed& installed() {
  static Installed slot;
  return slot;
}

}  // namespace

std::shared_ptr<const WallOwnerServices> installWallOwnerServices(std::shared_ptr<const WallOwnerServices> services) {
  Installed& slot = installed();
  const std::lock_guard<std::mutex> guard(slot.mutex);
  slot.current.store(services.get(), std::memory_order_release);
  std::swap(slot.owner, services);
  // After the swap, services holds the previous implementation, so returning it passes that
  // ownership to the caller and its destructor cannot run under the lock.
  return services;
}

// Copying the shared pointer needs the lock, because an install may be swapping it.
std::shared_ptr<const WallOwnerServices> wallOwnerServices() {
  Installed& slot = installed();
  const std::lock_guard<std::mutex> guard(slot.mutex);
  return slot.owner;
}

PlanarWallData openWallOwner(const OdDbObjectId& id) {
  // The acquire load pairs with the release store, so the reader sees the implementation as it was
  // fully built before installation.
  const WallOwnerServices* services = installed().current.load(std::memory_order_acquire);
  if (services == nullptr) throw OdError_NotThatKindOfClass();
  return services->wall(id);
}

bool levelHasManager(const OdDbObjectId& levelId) {
  const WallOwnerServices* services = installed().current.load(std::memory_order_acquire);
  return services != nullptr && services->hasLevelManager(levelId);
}

bool firstWallJunction(const OdDbObjectId& levelId, const OdDbObjectId& wallId, const OdDbObjectId& otherWallId,
                       OdGePoint2d& point) {
  const WallOwnerServices* services = installed().current.load(std::memory_order_acquire);
  // The short circuit leaves point untouched when nothing is installed.
  return services != nullptr && services->firstJunction(levelId, wallId, otherWallId, point);
}

std::vector<PlanarGuestData> wallGuestsOf(const OdDbObjectId& wallId) {
  const WallOwnerServices* services = installed().current.load(std::memory_order_acquire);
  return services != nullptr ? services->wallGuests(wallId) : std::vector<PlanarGuestData>{};
}
