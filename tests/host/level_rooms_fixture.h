#pragma once
// The level examples as the host sees them: each made into a drawing by vhsample and opened with
// vhCreateDoc, with the drawing's zone and room handles copied out of the engine's lists and the
// rooms' records read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "vhcad/vh_building.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"

namespace fs = std::filesystem;

namespace {

vhChar g_buffer[512];

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The handles of a names file (NAME HANDLE lines, as vhsample writes them) by name.
std::map<std::string, std::uint64_t> namesOf(const fs::path& file) {
  std::map<std::string, std::uint64_t> out;
  std::ifstream in(file);
  std::string name;
  std::uint64_t handle = 0;
  while (in >> name >> handle) out[name] = handle;
  return out;
}

struct RoomSeen {
  double netArea;
  double netVolume;
  bool conditioned;
};

class LevelRooms : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhlevelroomsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, g_buffer));
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  // The example made into a drawing by vhsample and opened as a building (with the catalogue).
  vhDocHandle example(const char* name, vhThermStructureData* thermal = nullptr) {
    const fs::path dwg = dir / (std::string(name) + ".dwg");
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + VHCAD_LEVEL_EXAMPLES + "/" + name +
                                ".txt " + dwg.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), thermal, nullptr, nullptr, g_buffer);
    EXPECT_NE(d, nullptr);
    if (d) docs.push_back(d);
    return d;
  }
  // The elements' handles by the names vhsample gave them (the names file beside its drawing).
  std::map<std::string, std::uint64_t> names(const char* example) const {
    return namesOf(dir / (std::string(example) + ".names.txt"));
  }
  // The drawing's zone and room handles, copied out of the lists the engine hands over (freed).
  struct Listed {
    bool ok = false;
    std::vector<std::uint64_t> zones, rooms;
  };
  Listed listed(vhDocHandle d) {
    std::int32_t zones = -1, count = -1;
    std::uint64_t* zoneHandles = nullptr;
    std::uint64_t* roomHandles = nullptr;
    Listed out;
    out.ok = vhGetRoomsZonesIds(d, &zones, &zoneHandles, &count, &roomHandles);
    if (zoneHandles) out.zones.assign(zoneHandles, zoneHandles + zones);
    if (roomHandles) out.rooms.assign(roomHandles, roomHandles + count);
    FreeUnmanagedMemory(zoneHandles);
    FreeUnmanagedMemory(roomHandles);
    return out;
  }
  std::vector<RoomSeen> rooms(vhDocHandle d) {
    const Listed ids = listed(d);
    EXPECT_TRUE(ids.ok);
    EXPECT_EQ(ids.zones.size(), 0u);
    std::vector<RoomSeen> out;
    for (const std::uint64_t handle : ids.rooms) {
      vhEntityData* record = vhGetEntityData(d, handle);
      EXPECT_NE(record, nullptr);
      if (!record) continue;
      EXPECT_EQ(record->kind, VH_KIND_ROOM);
      const RoomParams& p = static_cast<const vhRoomData*>(record->payload)->params;
      out.push_back({p.netArea, p.netVolume, p.conditioned != 0});
      FreeUnmanagedItemMemory(record);
    }
    return out;
  }

  // The storeys' handles by their names.
  static std::map<std::u16string, std::uint64_t> levelsByName(vhDocHandle d) {
    std::map<std::u16string, std::uint64_t> out;
    for (vhEntityData* l = vhGetLevelsList(d); l;) {
      out[static_cast<const vhLevelData*>(l->payload)->name] = l->handle;
      vhEntityData* next = l->next;
      FreeUnmanagedItemMemory(l);
      l = next;
    }
    return out;
  }
  // The handle of the drawing's layer of the name (0 when none).
  static std::uint64_t layerHandle(vhDocHandle d, const std::u16string& name) {
    std::uint64_t out = 0;
    for (vhLayerData* l = vhGetLayersList(d); l;) {
      if (std::u16string(l->name) == name) out = l->handle;
      vhLayerData* next = l->next;
      FreeUnmanagedMemory(l);
      l = next;
    }
    return out;
  }
  // Each room's net area and room group, by the room's name.
  struct RoomInGroup {
    double netArea = -1.0;
    std::uint64_t group = 0;
  };
  std::map<std::u16string, RoomInGroup> roomsByName(vhDocHandle d) {
    std::map<std::u16string, RoomInGroup> out;
    for (const std::uint64_t handle : listed(d).rooms) {
      vhEntityData* r = vhGetEntityData(d, handle);
      if (r && r->kind == VH_KIND_ROOM) {
        const RoomParams& p = static_cast<const vhRoomData*>(r->payload)->params;
        out[p.name] = {p.netArea, p.roomGroupHandle};
      }
      FreeUnmanagedItemMemory(r);
    }
    return out;
  }

  fs::path dir;
  std::vector<vhDocHandle> docs;
};

}  // namespace
