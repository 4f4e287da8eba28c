// Columns' per-elevation state, storeys, spaces, zones and the host records of spaces and zones.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcText.h>

#include "engine/entity_data.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "ifc/model/vh_ifc_storey_data.h"
#include "ifc_model_test_support.h"

namespace {

// A null text leaves the attribute pointer unset instead of storing an empty label, so the name
// tests can build a space that really lacks a part.
std::shared_ptr<IfcSpace> ifcSpace(int id, const wchar_t* name, const wchar_t* longName, const wchar_t* description) {
  auto space = std::make_shared<IfcSpace>(id);
  if (name) space->m_Name = std::make_shared<IfcLabel>(name);
  if (longName) space->m_LongName = std::make_shared<IfcLabel>(longName);
  if (description) space->m_Description = std::make_shared<IfcText>(description);
  return space;
}

// The id is the IFC entity id, not an object identity: two calls with the same id give two
// distinct objects that share it, which the neighbour test relies on. The null second argument
// leaves the space without that input.
std::shared_ptr<VhIfcSpaceData> spaceData(int id, const OdString& storeyName = u"Level 1") {
  return std::make_shared<VhIfcSpaceData>(ifcSpace(id, L"A", nullptr, nullptr), nullptr, storeyName);
}

// Builds a text of an exact number of UTF-16 units, so a test can land on a field's limit or just
// past it.
OdString repeated(char16_t c, std::size_t n) { return OdString(std::u16string(n, c)); }

}  // namespace

// The maps are keyed on the raw double without a tolerance, so a caller must ask with the very
// value it stored. An elevation recomputed with a rounding error finds another entry and gets the
// default.
TEST(VhIfcColumnData, ElevationMapsKeyOnTheExactValue) {
  VhIfcColumnData column(std::make_shared<IfcColumn>(1), nullptr);
  // Reads of walls, external and supported record their default.
  EXPECT_TRUE(column.IsExternal(3.0));
  EXPECT_FALSE(column.Supported(3.0));
  EXPECT_TRUE(column.Walls(3.0).empty());
  // The read above has already stored true under 3.0, so this also shows that the setter
  // overwrites an existing entry.
  column.SetExternal(3.0, false);
  EXPECT_FALSE(column.IsExternal(3.0));
  EXPECT_TRUE(column.IsExternal(3.0000000001));  // another key
  column.SetSupported(0.0, true);
  EXPECT_TRUE(column.Supported(-0.0));  // +0 and -0 are one key

  // The other reads answer their marker and insert nothing.
  EXPECT_TRUE(column.FirstWallId(0.0).isNull());
  EXPECT_TRUE(column.ThermalBridge(0.0).isNull());
  EXPECT_EQ(column.FirstWallMiddleLine(0.0).pointOnLine(), OCCUtilities::VH_INVALID_POINT2D);
  // Comparing addresses shows that the getter returns a reference to the shared marker itself, so
  // a missing line can be recognised by identity as well as by value.
  EXPECT_EQ(&column.FirstWallMiddleLine(0.0), &OCCUtilities::VH_INVALID_LINE2D);
  EXPECT_EQ(column.FirstWallOwnerSpace(0.0), nullptr);
  const OdGeLine2d line(OdGePoint2d(1, 2), OdGeVector2d(1, 0));
  // Written under -0.0 and read under 0.0: the rule that both zeros are one key holds for this map
  // too.
  column.SetFirstWallMiddleLine(-0.0, line);
  EXPECT_EQ(column.FirstWallMiddleLine(0.0).pointOnLine(), OdGePoint2d(1, 2));
  auto first = spaceData(1), second = spaceData(2);
  column.SetFirstWallOwnerSpace(0.0, first);
  // A second owner under the same key replaces the first. The linked space is kept apart from the
  // owner, so it is still null after both calls.
  column.SetFirstWallOwnerSpace(0.0, second);
  EXPECT_EQ(column.FirstWallOwnerSpace(0.0), second.get());
  EXPECT_EQ(column.FirstWallLinkedSpace(0.0), nullptr);

  column.SetHeight(3.0);
  column.SetElevation(2.5);
  EXPECT_EQ(column.RelativeHeight(2.5), 3.0);
  // The column runs from 2.5 to 2.5 + 3.0 = 5.5, so 5.5 - 3.5 = 2.0 remains above 3.5. Asked at
  // its own elevation it gives the full height.
  EXPECT_DOUBLE_EQ(column.RelativeHeight(3.5), 2.0);
}

TEST(VhIfcCoveringData, HasNoShapeDataAndTakesItsPackageWidth) {
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  package->thickness = 0.015;
  const TopoDS_Solid solid = ifcmodeltest::box(gp_Pnt(0, 0, 0), 1, 1, 0.015);
  auto owner = spaceData(7);
  VhIfcCoveringData covering(std::make_shared<IfcCovering>(1), package, solid, owner, {});
  EXPECT_EQ(covering.ProductShapeData(), nullptr);
  EXPECT_DOUBLE_EQ(covering.geometricWidth(), 0.015);
  EXPECT_TRUE(covering.Solid().IsSame(solid));
  EXPECT_EQ(covering.OwnerSpaceData(), owner);
  // The direction is a zero vector here, so a caller that normalises it has to check the length
  // first.
  EXPECT_EQ(covering.ExtrusionDirection().Magnitude(), 0.0);
}

TEST(VhIfcBuildingStoreyData, EmptyIgnoresGuestsOnly) {
  VhIfcBuildingStoreyData storey(nullptr, nullptr);
  EXPECT_TRUE(storey.isEmpty());
  // The guest goes in before the column, so the next check sees a storey that holds a guest and
  // nothing else.
  storey.NoOpeningGuests().push_back(std::make_shared<VhIfcNoOpeningGuestData>(nullptr, nullptr));
  EXPECT_TRUE(storey.isEmpty());
  storey.Columns().push_back(std::make_shared<VhIfcColumnData>(nullptr, nullptr));
  EXPECT_FALSE(storey.isEmpty());
}

TEST(VhIfcSpaceData, NameJoinsThePartsPresent) {
  // A missing part brings no separator with it: without a long name the result is "A102 North"
  // with a single space, and a lone part has no space before or after it.
  const struct {
    const wchar_t* name;
    const wchar_t* longName;
    const wchar_t* description;
    const char16_t* expected;
  } cases[] = {
      {L"A102", L"Office", L"North", u"A102 Office North"},
      {L"A102", nullptr, L"North", u"A102 North"},
      {nullptr, nullptr, L"North", u"North"},
      {nullptr, L"Office", nullptr, u"Office"},
      {L"A102", L"Office", nullptr, u"A102 Office"},
      {nullptr, nullptr, nullptr, u""},
  };
  for (const auto& c : cases) {
    VhIfcSpaceData space(ifcSpace(1, c.name, c.longName, c.description), nullptr, u"L");
    EXPECT_EQ(space.Name(), OdString(c.expected));
  }
  VhIfcSpaceData none(nullptr, nullptr, u"L");
  none.SetName(u"stored");
  EXPECT_EQ(none.Name(), OdString());  // a space without product has no name, not the stored one
}

TEST(VhIfcSpaceData, NeighboursAreKeptOncePerEntityId) {
  auto space = spaceData(1);
  auto a = spaceData(5);
  auto sameId = spaceData(5);
  auto b = spaceData(6);
  auto noProduct1 = std::make_shared<VhIfcSpaceData>(nullptr, nullptr, u"L");
  auto noProduct2 = std::make_shared<VhIfcSpaceData>(nullptr, nullptr, u"L");
  // Six calls leave three neighbours. The repeated a and sameId both carry id 5, so the first one
  // stays. Spaces without a product count as one id among themselves, so noProduct2 is dropped
  // after noProduct1. The order of first insertion is kept.
  for (const auto& n : {a, a, sameId, b, noProduct1, noProduct2}) space->AddNeighbor(n);
  ASSERT_EQ(space->Neighbors().size(), 3u);
  EXPECT_EQ(space->Neighbors()[0], a);
  EXPECT_EQ(space->Neighbors()[1], b);
  EXPECT_EQ(space->Neighbors()[2], noProduct1);
}

TEST(clsVhSpaceData, ConditionedCategories) {
  clsVhSpaceData record(nullptr);
  EXPECT_TRUE(record.IsClimatized());  // a new record is category 2
  // The loop also covers the values around 2, 3 and 8, so a range test such as "2 to 8" would fail
  // here.
  for (int category = 0; category < 12; ++category) {
    record.type = static_cast<std::uint8_t>(category);
    EXPECT_EQ(record.IsClimatized(), category == 2 || category == 3 || category == 8) << category;
  }
  // The record wraps a null space and still answers, with an empty text.
  EXPECT_EQ(record.Guid(), OdString());
}

TEST(clsVhSpaceData, HostRecordCarriesTheSpace) {
  auto ifc = ifcSpace(77, L"A102", L"Office", nullptr);
  ifc->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(L"0YvctVUKr0kugbFTf53O9L");  // 22 units
  const struct {
    std::size_t storeyUnits;
    std::size_t expectedUnits;
    // The storey name field keeps 255 units: 300 units are cut and flagged, while exactly 255 pass
    // whole and must not raise the flag.
    bool truncated;
  } cases[] = {{300, 255, true}, {255, 255, false}, {10, 10, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storeyUnits);
    auto space = std::make_shared<VhIfcSpaceData>(ifc, nullptr, repeated(u'S', c.storeyUnits));
    space->SetNetArea(12.5);
    space->SetNetVolume(37.5);
    clsVhSpaceData record(space);
    record.id = 4;
    record.type = 3;
    record.typeData = 9;
    record.value = 18.5;
    record.tag = u"Zone-Guid";
    record.levelOffset = -0.2;
    // The flag outlives a single record, so it is cleared just before the conversion; the check
    // below then speaks for this record and not for the 300-unit case before it.
    namesTruncatedFlag = false;
    ScopedEntityDataChain host(record.vhGetEntityData());
    ASSERT_NE(host.get(), nullptr);
    EXPECT_EQ(namesTruncatedFlag.load(), c.truncated);
    EXPECT_EQ(host.get()->kind, 0);
    EXPECT_EQ(host.get()->handle, 0u);  // no entity made yet
    // The GlobalId travels as the name of the outer record, while the readable name joined from
    // the space's parts sits in the payload.
    EXPECT_EQ(OdString(host.get()->name), OdString(u"0YvctVUKr0kugbFTf53O9L"));
    const auto* payload = static_cast<const vhIfcSpaceData*>(host.get()->payload);
    EXPECT_EQ(payload->productId, 77);
    EXPECT_EQ(payload->id, 4);
    EXPECT_EQ(OdString(payload->name), OdString(u"A102 Office"));
    EXPECT_EQ(OdString(payload->storeyName), repeated(u'S', c.expectedUnits));
    EXPECT_EQ(payload->type, 3);
    EXPECT_EQ(payload->typeData, 9);
    EXPECT_EQ(payload->value, 18.5);
    EXPECT_EQ(payload->netArea, 12.5);
    EXPECT_EQ(payload->netVolume, 37.5);
    EXPECT_EQ(OdString(payload->tag), OdString(u"Zone-Guid"));
    EXPECT_EQ(payload->levelOffset, -0.2);
    // The padding bytes have to be zero as well; OR-ing them checks the three in one comparison.
    EXPECT_EQ(payload->pad1[0] | payload->pad1[1] | payload->pad1[2], 0);
  }
  // A tag of 25 units travels as its first 24.
  clsVhSpaceData record(std::make_shared<VhIfcSpaceData>(nullptr, nullptr, u"L"));
  record.tag = repeated(u'T', 25);
  namesTruncatedFlag = false;
  ScopedEntityDataChain host(record.vhGetEntityData());
  const auto* payload = static_cast<const vhIfcSpaceData*>(host.get()->payload);
  EXPECT_EQ(OdString(payload->tag), repeated(u'T', 24));
  // Without a product there is no entity id or GlobalId to send, so the record carries -1 and the
  // name "-" in their place.
  EXPECT_EQ(payload->productId, -1);
  EXPECT_EQ(OdString(host.get()->name), OdString(u"-"));
  EXPECT_TRUE(namesTruncatedFlag.load());
}

TEST(clsVhSpaceData, ReadBackTakesOnlyTheHostsFields) {
  auto space = spaceData(1);
  space->SetNetArea(10.0);
  clsVhSpaceData record(space);
  record.levelOffset = 0.5;
  // The payload's net area and level offset are set to values that differ from the record's, so
  // copying either back by mistake would show in the last two checks.
  vhIfcSpaceData payload{};
  payload.id = 12;
  payload.type = 8;
  payload.typeData = 3;
  payload.value = 21.0;
  payload.netArea = 99.0;
  payload.levelOffset = 7.0;
  // A tag without terminator ends at the field's end.
  for (auto& unit : payload.tag) unit = u'G';
  record.vhSetEntityData(&payload);
  // The null call follows the real one, so the checks below also prove that null changes nothing,
  // rather than resetting the fields.
  record.vhSetEntityData(nullptr);
  EXPECT_EQ(record.id, 12);
  EXPECT_EQ(record.type, 8);
  EXPECT_EQ(record.typeData, 3);
  EXPECT_EQ(record.value, 21.0);
  EXPECT_EQ(record.tag, repeated(u'G', 25));
  EXPECT_EQ(record.levelOffset, 0.5);
  // The area belongs to the space behind the record, which the read-back leaves at 10.0 although
  // the payload says 99.0.
  EXPECT_EQ(space->NetArea(), 10.0);
}

TEST(VhIfcZoneData, HostRecord) {
  VhIfcZoneData zone;
  zone.id = 3;
  // Of the two texts just the name is too long: it is cut from 300 to 255 units and sets the flag,
  // while the 22-unit guid arrives whole as the outer record's name.
  zone.name = repeated(u'Z', 300);
  zone.value = 19.0;
  zone.intValue = 14;
  zone.guid = u"3YvctVUKr0kugbFTf53O9L";
  namesTruncatedFlag = false;
  ScopedEntityDataChain host(zone.vhGetEntityData());
  EXPECT_TRUE(namesTruncatedFlag.load());
  EXPECT_EQ(host.get()->kind, 0);
  EXPECT_EQ(host.get()->handle, 0u);
  EXPECT_EQ(OdString(host.get()->name), OdString(u"3YvctVUKr0kugbFTf53O9L"));
  const auto* payload = static_cast<const vhIfcZoneData*>(host.get()->payload);
  EXPECT_EQ(payload->id, 3);
  EXPECT_EQ(OdString(payload->name), repeated(u'Z', 255));
  EXPECT_EQ(payload->value, 19.0);
  EXPECT_EQ(payload->intValue, 14);
}
