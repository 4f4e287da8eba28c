// The memory functions of the C interface: host and engine allocate and free records on the
// same C heap through them.
#include <cstdlib>

#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "vhcad/vh_entity_data.h"

VH_EXPORT void* CallocUnmanagedMemory(int32_t size) {
  if (size <= 0) return nullptr;
  return std::calloc(1, static_cast<std::size_t>(size));
}

VH_EXPORT void FreeUnmanagedMemory(void* block) { std::free(block); }

VH_EXPORT void FreeUnmanagedItemMemory(vhEntityData* record) {
  // A free hook is engine code; nothing it throws may reach the host.
  ExportGuard::freeing("FreeUnmanagedItemMemory").run([record] { freeEntityData(record); });
}
