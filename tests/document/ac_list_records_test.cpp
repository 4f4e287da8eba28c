// The AC lists' host chains byte by byte (kinds 40 to 45 at the offsets the host reads), and a
// failed allocation at every point of the copy: nothing is left behind and the list's error says
// so (AddressSanitizer's leak check sees the rest).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>

#include "document/ac_list_records.h"
#include "engine/entity_data.h"
#include "od/db/OdDbObjectId.h"
#include "od/db/OdDbStub.h"
#include "vhcad/vh_ac_lists.h"

namespace {

// Copies the bytes out instead of casting the pointer, so the read needs no alignment and breaks
// no aliasing rule. T must be trivially copyable.
template <class T>
T at(const void* payload, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(payload) + offset, sizeof value);
  return value;
}

// Stops at the first zero or after units characters, so a text that fills its field needs no
// terminator to be read within bounds.
std::u16string textAt(const void* payload, std::size_t offset, std::size_t units) {
  std::u16string out;
  const auto* p = reinterpret_cast<const char16_t*>(static_cast<const char*>(payload) + offset);
  for (std::size_t i = 0; i < units && p[i]; ++i) out.push_back(p[i]);
  return out;
}

// An edge owned by an object of the handle (a stub of no database).
WallEdge edgeOf(std::uint64_t handle) {
  // The ids point into this container, so the stubs must stay in place. A deque does not move its
  // elements on emplace_back, as a vector could, and static storage keeps them alive after the
  // call.
  static std::deque<OdDbStub> stubs;
  stubs.emplace_back();
  stubs.back().handle = OdDbHandle(handle);
  return WallEdge(OdDbObjectId(&stubs.back()), OdGeLineSeg2d(OdGePoint2d(0, 0), OdGePoint2d(1, 0)), 0);
}

// The six leading numbers differ, so two swapped fields would show in the byte checks. One element
// has an owning edge and the other has none, which covers both forms of the handle.
std::vector<DividerRecord> oneDivider() {
  DividerRecord d;
  d.zoneNumberA = 1;
  d.numberA = 2;
  d.zoneNumberB = 3;
  d.numberB = 4;
  d.sideValueA = 5;
  d.sideValueB = 6;
  d.addWall(edgeOf(0x51), 1);
  d.elements.push_back({kAcFloorElement, WallEdge(), 2, 7});
  DividerJunction j;
  j.sideA.kind = kAcWallElement;
  j.sideA.edge = edgeOf(0x52);
  j.sideB.kind = kAcCeilingElement;
  j.sideB.index = 3;
  j.sideB.structure = 8;
  j.key = OdString(u"1|3|1");
  j.length = 2.5;
  d.junctions.push_back(j);
  return {d};
}

// One facade holding one element with one contact, enough to reach each of the three record kinds
// of this chain.
std::vector<FacadeRecord> oneFacade() {
  FacadeRecord f;
  f.zoneNumber = 9;
  f.number = 10;
  f.name = OdString(u"N-S");
  f.linked = 1;
  FacadeElement e;
  e.acValue = 0.75;
  e.acIntegers = {11, 12, 13};
  e.kind = kAcWallElement;
  e.edge = edgeOf(0x60);
  e.index = 1;
  e.sideValueAway = 14;
  e.sideValueToward = 15;
  e.flags = 4;
  e.value = 1.5;
  e.code = OdString(u"AB");
  FacadeContact c;
  c.kind = kAcFloorElement;
  c.index = 2;
  c.structure = 16;
  c.key = OdString(u"1|4|7");
  c.length = 3.25;
  e.contacts.push_back(c);
  f.elements.push_back(e);
  return {f};
}

// The number of allocations that may still succeed. With 3, the first three calls return memory
// and every later one null, until a test sets it again.
int g_callsLeft = 0;
void* failingCalloc(std::size_t count, std::size_t size) { return g_callsLeft-- > 0 ? std::calloc(count, size) : nullptr; }

}  // namespace

TEST(AcListRecords, DividerChainBytes) {
  vhEntityData* head = acDividerChain(oneDivider(), std::calloc);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->kind, 40);
  EXPECT_EQ(head->handle, 0u);
  EXPECT_EQ(head->next, nullptr);
  const void* p = head->payload;
  // Six 32-bit integers lie back to back at offsets 0 to 20, in the order in which oneDivider sets
  // them from 1 to 6.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(at<std::int32_t>(p, 4 * i), i + 1);
  EXPECT_EQ(at<std::uint64_t>(p, 24), 0u);
  const auto* elements = at<const vhEntityData*>(p, 32);
  ASSERT_NE(elements, nullptr);
  EXPECT_EQ(elements->kind, 42);
  EXPECT_EQ(at<std::uint8_t>(elements->payload, 0), 1);
  EXPECT_EQ(at<std::uint64_t>(elements->payload, 8), 0x51u);
  EXPECT_EQ(at<std::int32_t>(elements->payload, 16), 1);
  ASSERT_NE(elements->next, nullptr);
  EXPECT_EQ(at<std::uint8_t>(elements->next->payload, 0), 2);
  // An element whose edge has no owner is written with handle 0.
  EXPECT_EQ(at<std::uint64_t>(elements->next->payload, 8), 0u);
  EXPECT_EQ(at<std::int32_t>(elements->next->payload, 16), 2);
  EXPECT_EQ(at<std::int32_t>(elements->next->payload, 20), 7);
  const auto* pairs = at<const vhEntityData*>(p, 40);
  ASSERT_NE(pairs, nullptr);
  EXPECT_EQ(pairs->kind, 43);
  const void* q = pairs->payload;
  EXPECT_EQ(at<std::uint8_t>(q, 0), 1);
  EXPECT_EQ(at<std::uint64_t>(q, 8), 0x52u);
  // Side B repeats the layout of side A 24 bytes further on: kind at 24, index at 24 + 16 = 40,
  // structure at 24 + 20 = 44.
  EXPECT_EQ(at<std::uint8_t>(q, 24), 3);
  EXPECT_EQ(at<std::int32_t>(q, 40), 3);
  EXPECT_EQ(at<std::int32_t>(q, 44), 8);
  // The key field has 8 units of 2 bytes, so it runs from 48 to 64, where the length begins.
  EXPECT_EQ(textAt(q, 48, 8), u"1|3|1");
  EXPECT_EQ(at<double>(q, 64), 2.5);
  freeEntityDataList(head);
}

TEST(AcListRecords, FacadeChainBytes) {
  vhEntityData* head = acFacadeChain(oneFacade(), std::calloc);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->kind, 41);
  const void* p = head->payload;
  EXPECT_EQ(at<std::int32_t>(p, 0), 9);
  EXPECT_EQ(at<std::int32_t>(p, 4), 10);
  // 256 units take 512 bytes, which puts the next field at 8 + 512 = 520.
  EXPECT_EQ(textAt(p, 8, 256), u"N-S");
  EXPECT_EQ(at<std::uint32_t>(p, 520), 1u);
  const auto* stretch = at<const vhEntityData*>(p, 528);
  ASSERT_NE(stretch, nullptr);
  EXPECT_EQ(stretch->kind, 45);
  const void* s = stretch->payload;
  EXPECT_EQ(at<double>(s, 0), 0.75);
  EXPECT_EQ(at<std::int32_t>(s, 8), 11);
  EXPECT_EQ(at<std::int32_t>(s, 12), 12);
  EXPECT_EQ(at<std::int32_t>(s, 16), 13);
  EXPECT_EQ(at<std::int32_t>(s, 24), 14);
  EXPECT_EQ(at<std::int32_t>(s, 28), 15);
  EXPECT_EQ(at<std::uint64_t>(s, 32), 0u);
  // The element part starts at 40 with the same spacing as in a divider element: kind at 40,
  // handle at 48, index at 56.
  EXPECT_EQ(at<std::uint8_t>(s, 40), 1);
  EXPECT_EQ(at<std::uint64_t>(s, 48), 0x60u);
  EXPECT_EQ(at<std::int32_t>(s, 56), 1);
  EXPECT_EQ(at<std::int32_t>(s, 64), 4);
  EXPECT_EQ(at<double>(s, 72), 1.5);
  EXPECT_EQ(textAt(s, 80, 8), u"AB");
  // The code takes 16 bytes from 80, so the pointer to the contact list follows at 96.
  const auto* contact = at<const vhEntityData*>(s, 96);
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(contact->kind, 44);
  const void* c = contact->payload;
  EXPECT_EQ(at<std::uint8_t>(c, 0), 2);
  EXPECT_EQ(at<std::int32_t>(c, 16), 2);
  EXPECT_EQ(at<std::int32_t>(c, 20), 16);
  EXPECT_EQ(textAt(c, 24, 8), u"1|4|7");
  EXPECT_EQ(at<double>(c, 40), 3.25);
  freeEntityDataList(head);
}

TEST(AcListRecords, AFailedAllocationFreesWhatWasMade) {
  // The divider chain makes 4 records with payloads (8 allocations), the facade chain 3 (6).
  const std::vector<DividerRecord> dividers = oneDivider();
  const std::vector<FacadeRecord> facades = oneFacade();
  // Each round lets one more allocation through, so the failure falls on each of the eight in
  // turn, on records and payloads alike.
  for (int calls = 0; calls < 8; ++calls) {
    SCOPED_TRACE(calls);
    g_callsLeft = calls;
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
    try {
      acDividerChain(dividers, failingCalloc);
      ADD_FAILURE() << "no error";
    } catch (const AcListError& error) {
      EXPECT_EQ(error.text, OdString(u"Memory allocation failed for structure"));
    }
  }
  for (int calls = 0; calls < 6; ++calls) {
    SCOPED_TRACE(calls);
    g_callsLeft = calls;
    EXPECT_THROW(acFacadeChain(facades, failingCalloc), AcListError);
  }
  // Exactly eight allocations must be enough. This ties the loop bound to the real count: if the
  // chain needed a ninth, this call would throw and show that the loop missed a failure point.
  g_callsLeft = 8;
  freeEntityDataList(acDividerChain(dividers, failingCalloc));
  // An empty list gives a null chain without an error, so null alone does not mean that memory ran
  // out.
  EXPECT_EQ(acDividerChain({}, std::calloc), nullptr);
}
