#pragma once
// Appends marker records about one entity to a record list: a check or a re-application points
// the host at the entity and says what it found by three codes.

#include <cstdint>

class VhEntityDataList;

class EntityMarkerAppender {
public:
  // entityHandle: the handle the markers name (the entity's own).
  EntityMarkerAppender(VhEntityDataList& target, std::uint64_t entityHandle)
      : target_(target), entityHandle_(entityHandle) {}

  // Builds the marker and appends it under the list's lock. When memory is short every record
  // collected in the list so far is freed and the translated "strVhCadErrMemoryAllocFailed" is
  // raised.
  void appendEntityMarker(std::uint8_t elementKind, std::uint8_t group,
                          std::uint64_t secondHandle, std::uint8_t notice);

private:
  VhEntityDataList& target_;
  std::uint64_t entityHandle_;
};
