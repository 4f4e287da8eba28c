// Rooms under roofs as the host reads them: the level examples with flat and mono-pitch roofs
// made into drawings by vhsample and opened as buildings; each room's net volume closed by the
// lowest roof over each part of its plan and by its own ceiling elsewhere, and whether a flat face
// of its own ceiling is left.
#include <algorithm>

#include "level_rooms_fixture.h"

namespace {

class RoofRooms : public LevelRooms {};

TEST_F(RoofRooms, RoofsCloseTheRoomsUnderThem) {
  struct Case {
    const char* name;
    std::vector<double> netVolumes;  // ascending
    int ownFlatCeiling;              // the record's byte 696 for a single room; -1 not read
  };
  const Case cases[] = {
      {"one-room-flat-half", {4.85 * 7.7 * 2.2 + 4.85 * 7.7 * 3.0}, 1},
      {"one-room-two-roofs", {4.85 * 7.7 * 2.2 + 4.85 * 7.7 * 2.6}, 0},
      {"one-room-mono", {7.7 * (2.0 * 9.7 + 0.05 * (9.85 * 9.85 - 0.15 * 0.15))}, 0},
      {"two-storeys-roof", {74.69 * 2.0, 224.07}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vhDocHandle d = example(c.name);
    if (!d) continue;
    const Listed ids = listed(d);
    ASSERT_EQ(ids.rooms.size(), c.netVolumes.size());
    std::vector<double> volumes;
    for (const std::uint64_t handle : ids.rooms) {
      vhEntityData* record = vhGetEntityData(d, handle);
      ASSERT_NE(record, nullptr);
      const auto* data = static_cast<const vhRoomData*>(record->payload);
      volumes.push_back(data->params.netVolume);
      EXPECT_NEAR(data->params.netArea, 74.69, 1e-6);
      if (c.ownFlatCeiling >= 0) {
        EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(data)[696], c.ownFlatCeiling);
      }
      FreeUnmanagedItemMemory(record);
    }
    std::sort(volumes.begin(), volumes.end());
    for (std::size_t i = 0; i < volumes.size(); ++i) EXPECT_NEAR(volumes[i], c.netVolumes[i], 1e-6);
  }
}

}  // namespace
