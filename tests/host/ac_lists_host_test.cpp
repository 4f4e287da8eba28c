// The AC check lists through the C interface on the level examples made by vhsample: the divider
// and facade chains of two-rooms and two-storeys with their keys, the keys following the joints
// data, a key too long for the host's field refusing the list, null and closed handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "vhcad/vh_ac_lists.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_levels.h"

namespace fs = std::filesystem;

namespace {

vhChar g_buffer[512];

std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string narrow(const vhChar* text) {
  std::string out;
  for (; *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

template <class T>
const T& payload(const vhEntityData* r) {
  return *static_cast<const T*>(r->payload);
}

// Frees a list the way the host does, record by record (each takes its nested chains along).
void freeList(vhEntityData* head) {
  while (head) {
    vhEntityData* next = head->next;
    FreeUnmanagedItemMemory(head);
    head = next;
  }
}

std::vector<const vhEntityData*> chain(const vhEntityData* head) {
  std::vector<const vhEntityData*> out;
  for (; head; head = head->next) out.push_back(head);
  return out;
}

class AcLists : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhaclistsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, g_buffer));
    // Walls 1 outside (facade) and 2 inside (divider), the storeys' floor and ceiling 1 (divider).
    catalogue.add(1, 1, 101).opaque(0.3).layer(0.3, u"core");
    static_cast<vhOpaqueStructureData*>(catalogue.records.back().subRecord)->colorCode = 2;
    catalogue.add(2, 1, 102).opaque(0.3).layer(0.3, u"core");
    static_cast<vhOpaqueStructureData*>(catalogue.records.back().subRecord)->colorCode = 1;
    catalogue.add(1, 2, 201).opaque(0.3).layer(0.3, u"core");
    static_cast<vhOpaqueStructureData*>(catalogue.records.back().subRecord)->colorCode = 1;
    catalogue.add(1, 3, 301).opaque(0.3).layer(0.3, u"core");
    static_cast<vhOpaqueStructureData*>(catalogue.records.back().subRecord)->colorCode = 1;
  }
  void TearDown() override {
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle example(const char* name) {
    const fs::path dwg = dir / (std::string(name) + ".dwg");
    const std::string command = std::string(VHCAD_SAMPLE) + " building " + VHCAD_LEVEL_EXAMPLES + "/" + name +
                                ".txt " + dwg.string() + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    vhDocHandle d = vhCreateDoc(u16(dwg.string()).c_str(), &catalogue.records.front(), nullptr, nullptr, g_buffer);
    EXPECT_NE(d, nullptr);
    if (d) docs.push_back(d);
    return d;
  }
  void setJoints(vhDocHandle d, int first, int second) {
    const vhAcDefJointsData joints{first, second, 0.0, 0.0, 0, {}};
    vhSetAcDefJointsData(d, &joints);
  }

  HostCatalogue catalogue;
  fs::path dir;
  std::vector<vhDocHandle> docs;
};

// Every pair key of the divider chain.
std::vector<std::string> pairKeys(const vhEntityData* dividers) {
  std::vector<std::string> keys;
  for (const vhEntityData* r : chain(dividers))
    for (const vhEntityData* p : chain(payload<vhAcVerDivData>(r).pairs)) keys.push_back(narrow(payload<vhAcVerPairData>(p).code));
  return keys;
}

std::vector<std::string> contactKeys(const vhEntityData* facades) {
  std::vector<std::string> keys;
  for (const vhEntityData* f : chain(facades))
    for (const vhEntityData* s : chain(payload<vhAcVerFacadeData>(f).stretches))
      for (const vhEntityData* e : chain(payload<vhAcVerStretchData>(s).elements))
        keys.push_back(narrow(payload<vhAcVerFacadeElementData>(e).code));
  return keys;
}

}  // namespace

TEST_F(AcLists, TwoRoomsDividerList) {
  vhDocHandle d = example("two-rooms");
  ASSERT_NE(d, nullptr);
  vhEntityData* list = vhGetAcVerDivList(d);
  const std::vector<const vhEntityData*> dividers = chain(list);
  ASSERT_EQ(dividers.size(), 2u);
  std::uint64_t wall = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const vhEntityData* r = dividers[i];
    EXPECT_EQ(r->kind, VH_KIND_DIVIDER_CHECK);
    EXPECT_EQ(r->handle, 0u);
    const auto& div = payload<vhAcVerDivData>(r);
    // The two records name the rooms the two ways round.
    EXPECT_EQ(div.numberA + div.numberB, 3);
    EXPECT_EQ(div.numberA, payload<vhAcVerDivData>(dividers[1 - i]).numberB);
    EXPECT_NE(div.numberA, div.numberB);
    const std::vector<const vhEntityData*> elements = chain(div.elements);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->kind, VH_KIND_DIVIDER_CHECK_ELEMENT);
    const auto& element = payload<vhAcVerElementData>(elements[0]);
    EXPECT_EQ(element.type, 1);
    EXPECT_NE(element.handle, 0u);
    EXPECT_EQ(element.part, 0);
    if (wall) {
      EXPECT_EQ(element.handle, wall);  // the same wall seen from both rooms
    }
    wall = element.handle;
    const std::vector<const vhEntityData*> pairs = chain(div.pairs);
    ASSERT_EQ(pairs.size(), 4u);
    // The two corners (the room's height), then the floor and the ceiling along the divider cut
    // back by half the outer wall at each end.
    const double lengths[] = {3.0, 3.0, 7.7, 7.7};
    const std::uint8_t types[] = {1, 1, 2, 3};
    for (std::size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(pairs[k]->kind, VH_KIND_DIVIDER_CHECK_PAIR);
      const auto& pair = payload<vhAcVerPairData>(pairs[k]);
      EXPECT_EQ(narrow(pair.code), "1|1|1");
      EXPECT_NEAR(pair.length, lengths[k], 1e-9);
      EXPECT_EQ(pair.first.type, types[k]);
      EXPECT_EQ(pair.second.type, types[k]);
      if (types[k] != 1) {
        EXPECT_EQ(pair.first.structure, 1);
        EXPECT_EQ(pair.first.handle, 0u);
      } else {
        // The outer wall on both sides: its two halves flank the divider.
        EXPECT_EQ(pair.first.handle, pair.second.handle);
        EXPECT_NE(pair.first.handle, element.handle);
      }
    }
  }
  freeList(list);
}

TEST_F(AcLists, TwoRoomsFacadeList) {
  vhDocHandle d = example("two-rooms");
  ASSERT_NE(d, nullptr);
  vhEntityData* list = vhGetAcVerFacadeList(d);
  const std::vector<const vhEntityData*> facades = chain(list);
  ASSERT_EQ(facades.size(), 6u);  // three outer walls of each room
  int simpleCorners = 0, dividerCorners = 0, slabs = 0;
  for (const vhEntityData* f : facades) {
    EXPECT_EQ(f->kind, VH_KIND_FACADE_CHECK);
    const auto& facade = payload<vhAcVerFacadeData>(f);
    EXPECT_EQ(facade.linked, 0u);
    const std::vector<const vhEntityData*> stretches = chain(facade.stretches);
    ASSERT_EQ(stretches.size(), 1u);
    const auto& stretch = payload<vhAcVerStretchData>(stretches[0]);
    EXPECT_EQ(stretches[0]->kind, VH_KIND_FACADE_CHECK_STRETCH);
    EXPECT_EQ(stretch.element.type, 1);
    EXPECT_EQ(stretch.flags, 0);
    for (const vhEntityData* e : chain(stretch.elements)) {
      EXPECT_EQ(e->kind, VH_KIND_FACADE_CHECK_ELEMENT);
      const auto& contact = payload<vhAcVerFacadeElementData>(e);
      const std::string key = narrow(contact.code);
      if (contact.element.type == 1) {
        EXPECT_NEAR(contact.length, 3.0, 1e-9);  // the room's height
        (key == "1|4|7" ? simpleCorners : dividerCorners) += 1;
        if (key != "1|4|7") {
          EXPECT_EQ(key, "1|4|1");
        }
      } else {
        ++slabs;
        EXPECT_EQ(key, "1|4|1");
        EXPECT_EQ(contact.element.structure, 1);
      }
    }
  }
  // Each room: four corners on its own outer walls, two where its end walls meet the divider.
  EXPECT_EQ(simpleCorners, 8);
  EXPECT_EQ(dividerCorners, 4);
  EXPECT_EQ(slabs, 12);
  freeList(list);
}

TEST_F(AcLists, KeysFollowTheJointsDataAndATooLongKeyRefusesTheList) {
  vhDocHandle d = example("two-rooms");
  ASSERT_NE(d, nullptr);
  setJoints(d, 2, 3);
  vhEntityData* dividers = vhGetAcVerDivList(d);
  vhEntityData* facades = vhGetAcVerFacadeList(d);
  const std::vector<std::string> keys = pairKeys(dividers);
  ASSERT_EQ(keys.size(), 8u);
  for (const std::string& k : keys) EXPECT_EQ(k, "2|1|3");
  const std::vector<std::string> contacts = contactKeys(facades);
  ASSERT_EQ(contacts.size(), 24u);
  for (const std::string& k : contacts) EXPECT_EQ(k, "2|4|3");  // no simple corner from 2 on
  freeList(dividers);
  freeList(facades);

  // "10000|1|1" does not fit the host's seven characters: no list rather than a cut key.
  setJoints(d, 10000, 1);
  EXPECT_EQ(vhGetAcVerDivList(d), nullptr);
  EXPECT_EQ(vhGetAcVerFacadeList(d), nullptr);
  setJoints(d, 1, 100);  // "1|1|100" fits
  dividers = vhGetAcVerDivList(d);
  EXPECT_EQ(chain(dividers).size(), 2u);
  freeList(dividers);
}

TEST_F(AcLists, TwoStoreysHorizontalDividers) {
  vhDocHandle d = example("two-storeys");
  ASSERT_NE(d, nullptr);
  vhEntityData* list = vhGetAcVerDivList(d);
  const std::vector<const vhEntityData*> dividers = chain(list);
  // The ceiling of the lower room toward the upper one, and the floor of the upper one back.
  ASSERT_EQ(dividers.size(), 2u);
  for (const vhEntityData* r : dividers) {
    const auto& div = payload<vhAcVerDivData>(r);
    EXPECT_EQ(div.numberA + div.numberB, 3);
    const std::vector<const vhEntityData*> elements = chain(div.elements);
    ASSERT_EQ(elements.size(), 1u);
    const auto& element = payload<vhAcVerElementData>(elements[0]);
    EXPECT_EQ(element.type, div.numberA == 1 ? 3 : 2);
    EXPECT_EQ(element.structure, 1);
    double perimeter = 0.0;
    for (const vhEntityData* p : chain(div.pairs)) {
      const auto& pair = payload<vhAcVerPairData>(p);
      EXPECT_EQ(narrow(pair.code), "1|1|1");
      EXPECT_EQ(pair.first.type, 1);
      EXPECT_EQ(pair.second.type, 1);
      EXPECT_GT(pair.length, 0.0);
      perimeter += pair.length;
    }
    EXPECT_GT(perimeter, 0.0);
  }
  freeList(list);
  // The upper room's ceiling is no facade and the lower one lies under a room: the facades are
  // the walls of the two rooms.
  vhEntityData* facades = vhGetAcVerFacadeList(d);
  EXPECT_EQ(chain(facades).size(), 8u);
  for (const std::string& key : contactKeys(facades)) {
    EXPECT_EQ(key.substr(0, 4), "1|4|");
  }
  freeList(facades);
}

// With a facade ceiling the upper room's ceiling is a horizontal facade of its own; the lower
// room's is covered by the upper room.
TEST_F(AcLists, TwoStoreysCeilingFacade) {
  static_cast<vhOpaqueStructureData*>(catalogue.records[3].subRecord)->colorCode = 2;
  vhDocHandle d = example("two-storeys");
  ASSERT_NE(d, nullptr);
  vhEntityData* list = vhGetAcVerFacadeList(d);
  const std::vector<const vhEntityData*> facades = chain(list);
  ASSERT_EQ(facades.size(), 9u);
  int ceilings = 0;
  for (const vhEntityData* f : facades) {
    const auto& facade = payload<vhAcVerFacadeData>(f);
    for (const vhEntityData* s : chain(facade.stretches)) {
      const auto& stretch = payload<vhAcVerStretchData>(s);
      if (stretch.element.type != 3) continue;
      ++ceilings;
      EXPECT_EQ(facade.number, 2) << "the upper room";
      EXPECT_EQ(stretch.element.structure, 1);
      EXPECT_EQ(stretch.flags, 4);
      EXPECT_EQ(chain(facade.stretches).size(), 1u);
    }
  }
  EXPECT_EQ(ceilings, 1);
  freeList(list);
}

TEST_F(AcLists, NullAndClosedDocuments) {
  EXPECT_EQ(vhGetAcVerDivList(nullptr), nullptr);
  EXPECT_EQ(vhGetAcVerFacadeList(nullptr), nullptr);
  vhDocHandle d = example("one-room");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(vhGetAcVerDivList(d), nullptr);  // one room: no divider
  vhEntityData* facades = vhGetAcVerFacadeList(d);
  EXPECT_EQ(chain(facades).size(), 4u);
  freeList(facades);
  vhDestroyDocument(d);
  docs.clear();
  EXPECT_EQ(vhGetAcVerDivList(d), nullptr);
  EXPECT_EQ(vhGetAcVerFacadeList(d), nullptr);
}

// Under roofs the facade lists are made: a wall's flanking contacts take the height of the roof
// over each end, its top contacts are the faces of the roof along the wall's inner face (roof
// structure 1, facade), 3D lengths along a sloped face.
TEST_F(AcLists, RoofedRoomsGiveTheirFacades) {
  catalogue.add(1, 4, 401).opaque(0.3).layer(0.3, u"core");
  static_cast<vhOpaqueStructureData*>(catalogue.records.back().subRecord)->colorCode = 2;
  struct Case {
    const char* name;
    std::vector<double> flankingHeights;  // ascending
    std::vector<double> roofContacts;     // ascending
  };
  const double slopeLength = 9.7 * std::sqrt(1.01);
  const Case cases[] = {
      {"one-room-flat-half", {2.2, 2.2, 2.2, 2.2, 3.0, 3.0, 3.0, 3.0}, {4.85, 4.85, 7.7}},
      {"one-room-mono", {2.015, 2.015, 2.015, 2.015, 2.985, 2.985, 2.985, 2.985}, {7.7, 7.7, slopeLength, slopeLength}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vhDocHandle d = example(c.name);
    ASSERT_NE(d, nullptr);
    vhEntityData* list = vhGetAcVerFacadeList(d);
    ASSERT_NE(list, nullptr);
    std::vector<double> flanking, roof;
    for (const vhEntityData* f : chain(list))
      for (const vhEntityData* s : chain(payload<vhAcVerFacadeData>(f).stretches))
        for (const vhEntityData* e : chain(payload<vhAcVerStretchData>(s).elements)) {
          const auto& contact = payload<vhAcVerFacadeElementData>(e);
          if (contact.element.type == 1) flanking.push_back(contact.length);
          if (contact.element.type == 3) {
            EXPECT_EQ(contact.element.structure, 1);
            roof.push_back(contact.length);
          }
        }
    std::sort(flanking.begin(), flanking.end());
    std::sort(roof.begin(), roof.end());
    ASSERT_EQ(flanking.size(), c.flankingHeights.size());
    for (std::size_t i = 0; i < flanking.size(); ++i) EXPECT_NEAR(flanking[i], c.flankingHeights[i], 1e-6);
    ASSERT_EQ(roof.size(), c.roofContacts.size());
    for (std::size_t i = 0; i < roof.size(); ++i) EXPECT_NEAR(roof[i], c.roofContacts[i], 1e-6);
    freeList(list);
  }
}
