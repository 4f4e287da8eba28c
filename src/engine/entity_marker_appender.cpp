/*
 * Makes a marker for the stored entity handle and passes it on to the target list, which is held
 * by reference and so must outlive the appender. On failure the list is emptied before the throw.
 */
#include "engine/entity_marker_appender.h"

#include "engine/entity_data.h"
#include "engine/host_boundary.h"
#include "engine/vh_entity_data_list.h"

void EntityMarkerAppender::appendEntityMarker(std::uint8_t elementKind, std::uint8_t group,
                                              std::uint64_t secondHandle, std::uint8_t notice) {
  vhEntityData* marker = newMarkerEntityData(entityHandle_, elementKind, group, secondHandle, notice);
  if (!marker) {
    target_.clear();
    raiseHostError("strVhCadErrMemoryAllocFailed");
  }
  target_.append(marker);
}
