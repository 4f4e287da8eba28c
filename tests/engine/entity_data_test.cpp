// Host records: the byte layout the host reads, freeing of every kind with what it owns, copies
// and markers. Every freed tree is built of counted records whose frees a hook counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/architecture_classes.h"
#include "engine/entity_data.h"
#include "engine/entity_data_kinds.h"
#include "engine/vh_cad_engine.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_data.h"

namespace {

vhEntityData* newRecord(std::uint8_t kind, std::size_t payloadBytes) {
  auto* r = static_cast<vhEntityData*>(CallocUnmanagedMemory(sizeof(vhEntityData)));
  r->kind = kind;
  if (payloadBytes) r->payload = CallocUnmanagedMemory(static_cast<int32_t>(payloadBytes));
  return r;
}

void putPointer(void* payload, std::size_t offset, void* p) {
  std::memcpy(static_cast<char*>(payload) + offset, &p, sizeof p);
}

// Where the nested chains this file builds by hand stand in their payloads.
constexpr std::size_t kLevelNestedChainOffset = 784;           // level record (kind 15)
constexpr std::size_t kThermalPackageNestedChainOffset = 520;  // IFC thermal package (kind 29)
constexpr std::size_t kRoomFloorPartsOffset = 808;             // room (kind 8): floor parts
constexpr std::size_t kRoomCeilingPartsOffset = 816;           // ceiling parts
constexpr std::size_t kRoomLevelRecordOffset = 824;            // the record of the room's level

// Records of a kind that no table owns, whose payload frees a free hook counts: a tree whose
// leaves are such records shows by the count that every one of them was reached and freed once.
constexpr std::uint8_t kCountedKind = 200;
int g_countedBuilt = 0;
int g_countedFreed = 0;

vhEntityData* countedRecord() {
  ++g_countedBuilt;
  return newRecord(kCountedKind, 16);
}

class ScopedFreeCounter {
public:
  ScopedFreeCounter() {
    g_countedBuilt = 0;
    g_countedFreed = 0;
    VhCadEngine::instance().entityDataFreeHooks().add(kCountedKind, [](void*) { ++g_countedFreed; });
  }
  ~ScopedFreeCounter() { VhCadEngine::instance().entityDataFreeHooks().remove(kCountedKind); }
};

// A record of the kind whose every owned chain holds two records (the first with its own nested
// chain where its kind has one, else a counted record; the second counted) and whose every owned
// buffer is allocated.
vhEntityData* fullRecord(std::uint8_t kind, int depth = 0) {
  vhEntityData* r = newRecord(kind, entityPayloadSize(kind));
  if (const EntityDataOwnership* owns = entityDataOwnership(kind)) {
    for (std::size_t i = 0; i < owns->chainCount; ++i) {
      vhEntityData* first = depth < 2 ? fullRecord(kind, depth + 1) : countedRecord();
      first->next = countedRecord();
      putPointer(r->payload, owns->chains[i], first);
    }
    for (std::size_t i = 0; i < owns->bufferCount; ++i)
      putPointer(r->payload, owns->buffers[i], std::malloc(40));
  }
  return r;
}

// Enters the engine's two free hooks for the test and takes them out again.
class ScopedFreeHooks {
public:
  ScopedFreeHooks() {
    auto& hooks = VhCadEngine::instance().entityDataFreeHooks();
    hooks.add(15, &freeLevelDataNested);
    hooks.add(29, &freeThermalPackageLayerList);
  }
  ~ScopedFreeHooks() {
    auto& hooks = VhCadEngine::instance().entityDataFreeHooks();
    hooks.remove(15);
    hooks.remove(29);
  }
};

}  // namespace

TEST(EntityDataLayout, BytesSitWhereTheHostReadsThem) {
  vhEntityData r{};
  r.handle = 0x1122334455667788ull;
  r.secondHandle = 0x99AABBCCDDEEFF00ull;
  r.name[0] = u'W';
  r.name[24] = u'z';
  r.kind = 0xAB;
  r.payload = reinterpret_cast<void*>(0x1000);
  r.next = reinterpret_cast<vhEntityData*>(0x2000);
  unsigned char bytes[sizeof r];
  std::memcpy(bytes, &r, sizeof r);
  EXPECT_EQ(bytes[0], 0x88);  // little-endian handle at 0
  EXPECT_EQ(bytes[7], 0x11);
  EXPECT_EQ(bytes[8], 0x00);
  EXPECT_EQ(bytes[15], 0x99);
  EXPECT_EQ(bytes[16], 'W');
  EXPECT_EQ(bytes[17], 0);
  EXPECT_EQ(bytes[16 + 48], 'z');  // unit 24 ends at byte 65
  EXPECT_EQ(bytes[66], 0xAB);
  std::uintptr_t payload = 0, next = 0;
  std::memcpy(&payload, bytes + 72, 8);
  std::memcpy(&next, bytes + 80, 8);
  EXPECT_EQ(payload, 0x1000u);
  EXPECT_EQ(next, 0x2000u);
}

TEST(EntityDataLayout, CallbackRecordsKeepTheirOffsets) {
  HostMessageBoxRequest request{};
  request.buttons = 4;
  request.icon = 48;
  request.result = 6;
  unsigned char bytes[sizeof request];
  std::memcpy(bytes, &request, sizeof request);
  EXPECT_EQ(bytes[16], 4);
  EXPECT_EQ(bytes[17], 48);
  EXPECT_EQ(bytes[18], 6);
  EXPECT_EQ(sizeof(EngineCallbacks), 24u);
}

class FreeEveryKind : public ::testing::TestWithParam<int> {};

TEST_P(FreeEveryKind, FreesPayloadWithItsNestedChainsAndBuffers) {
  ScopedFreeHooks hooks;
  ScopedFreeCounter counter;
  const auto kind = static_cast<std::uint8_t>(GetParam());
  vhEntityData* r = fullRecord(kind);
  if (kind == 15) putPointer(r->payload, kLevelNestedChainOffset, fullRecord(8));
  if (kind == 29) putPointer(r->payload, kThermalPackageNestedChainOffset, fullRecord(15));
  vhEntityData* rest = countedRecord();
  r->next = rest;
  FreeUnmanagedItemMemory(r);
  EXPECT_EQ(g_countedFreed, g_countedBuilt - 1);  // the rest of the chain stays
  freeEntityDataList(rest);
  EXPECT_EQ(g_countedFreed, g_countedBuilt);
}

TEST_P(FreeEveryKind, NullPayloadFreesOnlyTheRecord) {
  ScopedFreeHooks hooks;
  ScopedFreeCounter counter;
  vhEntityData* r = newRecord(static_cast<std::uint8_t>(GetParam()), 0);
  vhEntityData* rest = countedRecord();
  r->next = rest;
  FreeUnmanagedItemMemory(r);
  EXPECT_EQ(g_countedFreed, 0);
  freeEntityDataList(rest);
  EXPECT_EQ(g_countedFreed, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FreeEveryKind,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17,
                                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                           32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
                                           46, 255),
                         [](const auto& info) { return "kind" + std::to_string(info.param); });

TEST(EntityDataFree, ItemFreeLeavesTheRestOfTheChain) {
  vhEntityData* first = fullRecord(8);
  first->next = newRecord(6, 96);
  first->next->next = newRecord(255, 3);
  first->next->next->handle = 42;
  vhEntityData* second = first->next;
  FreeUnmanagedItemMemory(first);
  EXPECT_EQ(second->kind, 6);
  EXPECT_EQ(second->next->handle, 42u);
  freeEntityDataList(second);
}

TEST(EntityDataFree, RoomWithPartsAndNestedLevelChainIsFreedWhole) {
  ScopedFreeHooks hooks;
  ScopedFreeCounter counter;
  vhEntityData* room = newRecord(8, entityPayloadSize(8));
  vhEntityData* level = newRecord(15, entityPayloadSize(15));
  putPointer(level->payload, kLevelNestedChainOffset, fullRecord(9));
  putPointer(room->payload, kRoomFloorPartsOffset, countedRecord());
  putPointer(room->payload, kRoomCeilingPartsOffset, countedRecord());
  putPointer(room->payload, kRoomLevelRecordOffset, level);
  FreeUnmanagedItemMemory(room);
  EXPECT_GT(g_countedBuilt, 2);
  EXPECT_EQ(g_countedFreed, g_countedBuilt);
}

TEST(EntityDataFree, NullsAreIgnored) {
  ScopedFreeCounter counter;
  FreeUnmanagedItemMemory(nullptr);
  FreeUnmanagedMemory(nullptr);
  freeEntityDataList(nullptr);
  vhEntityData* head = nullptr;
  freeEntityDataListAt(&head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(g_countedFreed, 0);
}

TEST(EntityDataMemory, CallocRefusesSizesBelowOne) {
  EXPECT_EQ(CallocUnmanagedMemory(0), nullptr);
  EXPECT_EQ(CallocUnmanagedMemory(-5), nullptr);
  auto* block = static_cast<unsigned char*>(CallocUnmanagedMemory(16));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0);
  FreeUnmanagedMemory(block);
}

TEST(EntityDataClone, KeepsOnlyDaylightRecordsWithOwnPayloads) {
  vhEntityData* a = newRecord(31, 32);
  a->handle = 1;
  static_cast<unsigned char*>(a->payload)[31] = 0x5A;
  a->next = newRecord(15, 792);
  a->next->next = newRecord(33, 0);  // a null payload copies as zeros
  a->next->next->handle = 3;
  ScopedEntityDataChain source(a);
  ScopedEntityDataChain copy(cloneEntityDataList(source.get()));
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(copy.get()->kind, 31);
  EXPECT_EQ(copy.get()->handle, 1u);
  EXPECT_NE(copy.get()->payload, a->payload);
  EXPECT_EQ(std::memcmp(copy.get()->payload, a->payload, 32), 0);
  ASSERT_NE(copy.get()->next, nullptr);
  EXPECT_EQ(copy.get()->next->kind, 33);
  EXPECT_EQ(copy.get()->next->handle, 3u);
  ASSERT_NE(copy.get()->next->payload, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(copy.get()->next->payload)[0], 0);
  EXPECT_EQ(copy.get()->next->next, nullptr);
}

TEST(EntityDataClone, UsesACopyHookWhereOneIsEntered) {
  auto& hooks = VhCadEngine::instance().entityDataCopyHooks();
  hooks.add(6, [](const vhEntityData* r) {
    vhEntityData* c = newMarkerEntityData(r->handle, 6, 0, 0, 0);
    return c;
  });
  vhEntityData* window = newRecord(6, 96);
  window->handle = 77;
  ScopedEntityDataChain source(window);
  ScopedEntityDataChain copy(cloneEntityDataList(source.get()));
  hooks.remove(6);
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(copy.get()->handle, 77u);
  EXPECT_EQ(copy.get()->kind, 255);
}

TEST(EntityDataMarker, CarriesItsCodesInOrder) {
  vhEntityData* m = newMarkerEntityData(0x10, 27, 11, 0x20, 99);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, 255);
  EXPECT_EQ(m->handle, 0x10u);
  EXPECT_EQ(m->secondHandle, 0x20u);
  EXPECT_EQ(m->name[0], 0);
  const auto* bytes = static_cast<const unsigned char*>(m->payload);
  EXPECT_EQ(bytes[0], 27);
  EXPECT_EQ(bytes[1], 11);
  EXPECT_EQ(bytes[2], 99);
  FreeUnmanagedItemMemory(m);
}
