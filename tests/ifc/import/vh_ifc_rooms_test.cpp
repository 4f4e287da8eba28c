// Rooms made from imported spaces and the room groups of spaces rising through storeys: the
// flags and layer each category gives, the zone a room joins, the numbers the host gave or the
// zone's counter hands out, the names, and what the host is told; then the structures under the
// rooms' floors and over their ceilings: turned, stacked and lined as the settings and coverings
// ask, as the room's own or one part per sub-face.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSpace.h>

#include "document/ifc_import_documents.h"
#include "engine/entity_data.h"
#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "ifc_import_engine.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_import_document.h"
#include "ifc/import/vh_ifc_rooms.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "ifc_model_test_support.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"
#include "vhcad/vh_ifc_records.h"

namespace {

// What the host was told about one space: the entity's handle, the room number in the space's
// record, and the zone's number (-1 without zone record).
struct Report {
  std::uint64_t handle;
  std::int32_t number;
  std::int32_t zone;
};
// Filled by onSpaceEntity in the order the reader calls it, so the tests can index it by build
// order. It is shared by the whole binary and outlives a fixture, which is why SetUp empties it.
std::vector<Report> reports;

// Given to the reader as its space callback; rooms and room groups both arrive here. The zone
// record is null when the room joined no zone, and that becomes -1 in the report.
void onSpaceEntity(vhEntityData* space, vhEntityData* zone) {
  const auto* payload = static_cast<const vhIfcSpaceData*>(space->payload);
  // The numbers are copied out before the records are freed below; keeping the payload pointer
  // instead would leave a dangling one in the report.
  reports.push_back({space->handle, payload->id, zone ? static_cast<const vhIfcZoneData*>(zone->payload)->id : -1});
  // Both records are the host's now.
  freeEntityData(space);
  freeEntityData(zone);
}

// The host's structures: a new number for each question, from 101.
std::int32_t nextStructure = 101;
// Given to the reader as its structure callback. As no number is handed out twice between resets,
// two equal keys in a test mean that the reader reused an answer rather than asked again.
void answerStructure(vhEntityData* /*package*/, vhEntityData* structure) {
  static_cast<vhThermalStructData*>(structure->payload)->structureId = nextStructure++;
}

// Describes one imported space. The defaults give a conditioned space with a footprint, host
// number 7 and zone 1, so a test sets just the fields it is about. The zone still has to be made
// with zone(), or the number leads nowhere.
struct SpaceSpec {
  // Tells products apart when groups are formed: space() makes a new IfcSpace on every call, so
  // two spaces with the same id stand for one product on two storeys.
  int entityId = 1;
  std::wstring guid = L"0YvctVUKr0kugbFTf53O9L";
  std::uint8_t category = 2;
  std::int32_t number = 7;
  std::int32_t zone = 1;
  // Set for the copy of a space that rises from the storey below. Such a room ignores the host's
  // number and draws from its zone's counter.
  bool extended = false;
  std::wstring name = L"Hall";
  bool footprint = true;
};

class ImportRooms : public ImportEngineTest {
protected:
  // Besides making the document, this resets the globals that callbacks and name cutting write to,
  // so a test's result does not depend on which test ran before it.
  void SetUp() override {
    ImportEngineTest::SetUp();
    vhDocOptions options{};
    options.layerFlags = 1;  // the energy layers, the unconditioned rooms' among them
    document = ifcImportDocuments().createImportDocument(OdString::fromUtf8((dir / "rooms.dwg").string()), &options);
    // A borrowed pointer into the document; it is not to be used after TearDown has reset the
    // document.
    db = document->importDatabase();
    reports.clear();
    nextStructure = 101;
    namesTruncatedFlag = false;
  }
  void TearDown() override {
    // Spaces and their records and footprints hold each other: let go as the reader does.
    for (const auto& s : spaces) {
      // The record was built with a shared pointer to its space and the space holds the record, so
      // clearing the vector alone would leave both alive. The footprints, which also point back at
      // the space, are cleared for the same reason.
      s->SetVhSpaceData(nullptr);
      s->FootPrints().clear();
    }
    spaces.clear();
    // A call to the reader's own reset, not to a smart pointer: the reader is a plain member. It
    // lets go of its zones and storeys while the document that their object ids belong to still
    // exists.
    reader.reset();
    document.reset();
    ImportEngineTest::TearDown();
  }

  // Makes a storey with a level in the drawing. The level of the storey made just before is passed
  // along as the previous one, so a test that stacks storeys calls this from the bottom up. The
  // first call passes a null id.
  std::shared_ptr<VhIfcBuildingStoreyData> storey(double elevation) {
    auto made = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
    made->SetName(OdString::fromUtf8("S" + std::to_string(static_cast<int>(elevation))));
    made->SetElevation(elevation);
    made->SetObjectId(reader.createStoreyLevel(db, made, previousLevel));
    previousLevel = made->objectId();
    return made;
  }
  // Makes a zone in the document and enters it in the reader under its number, where rooms look it
  // up. A second call with the same id replaces the entry, so a table test gets a fresh counter
  // starting at `next` for each case.
  std::shared_ptr<VhIfcZoneData> zone(std::int32_t id, std::int32_t next = 1) {
    auto made = std::make_shared<VhIfcZoneData>();
    made->id = id;
    made->intValue = next;
    vhZoneData record{};
    record.number = id;
    made->objectId = document->addImportZone(record);
    reader.zones[id] = made;
    return made;
  }
  // Builds what the reader would hold for one space: product, record and, if asked for, a
  // footprint of 4 x 3 with its lower left corner at (x, y). It makes no room; that takes a call
  // to buildRooms, which needs a level too.
  std::shared_ptr<VhIfcSpaceData> space(const SpaceSpec& spec, double x = 0.0, double y = 0.0) {
    auto product = std::make_shared<IfcSpace>();
    product->m_entity_id = spec.entityId;
    // An empty guid leaves the GlobalId null, which is how a test gets a space whose room is named
    // "-".
    if (!spec.guid.empty()) product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(spec.guid);
    product->m_Name = std::make_shared<IfcLabel>(spec.name);
    auto made = std::make_shared<VhIfcSpaceData>(product, nullptr, OdString(u"S"));
    auto record = std::make_shared<clsVhSpaceData>(made);
    record->type = spec.category;
    record->id = spec.number;
    // The record carries the zone's number, not a pointer; it may name a zone the reader does not
    // have.
    record->typeData = spec.zone;
    made->SetVhSpaceData(record);
    made->SetExtended(spec.extended);
    if (spec.footprint) {
      // The face lies at z = 0 whatever the storey's elevation. Its plane is the global XY plane,
      // so the bounds are drawing coordinates as they stand.
      const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), x, x + 4.0, y, y + 3.0).Face();
      made->FootPrints().push_back(std::make_shared<VhIfcSpaceFootPrintData>(face, nullptr, made));
    }
    // The space, its record and its footprints hold each other, as in an import.
    spaces.push_back(made);
    return made;
  }
  // Gives an empty string when the layer cannot be opened, so the test fails on the comparison
  // with a layer name instead of using a null object.
  std::string layerOf(const VhRoomObjPtr& room) {
    OdDbLayerTableRecordPtr layer = openAsOrNull<OdDbLayerTableRecord>(room->layerId());
    return layer.isNull() ? std::string() : layer->getName().toUtf8();
  }

  // Of the four callbacks, two stay null; the third answers questions about structures and the
  // fourth takes the reports on rooms and groups.
  VhIfcDataReader reader{vhIfcImportCallbacks{nullptr, nullptr, answerStructure, onSpaceEntity}, nullptr};
  std::unique_ptr<VhIfcImportDocument> document;
  OdDbDatabase* db = nullptr;
  OdDbObjectId previousLevel;
  // Keeps the spaces within reach of TearDown, which has to break their cycles one by one.
  std::vector<std::shared_ptr<VhIfcSpaceData>> spaces;

};

// The layer follows the conditioned flag alone: categories 6 and 7 set the greenhouse flag and
// still go to the unconditioned layer, while 8 is left out of checks and stays on the conditioned
// one.
TEST_F(ImportRooms, EachCategoryGivesItsFlagsAndLayer) {
  struct Case {
    std::uint8_t category;
    bool conditioned, option1, option2;
    const char* layer;
  } cases[] = {
      {2, true, false, false, "VhConditionedRoomsLayerName"},   {3, true, false, false, "VhConditionedRoomsLayerName"},
      {4, false, false, false, "VhUnConditionedRoomsLayerName"}, {6, false, true, false, "VhUnConditionedRoomsLayerName"},
      {7, false, true, false, "VhUnConditionedRoomsLayerName"},  {8, true, false, true, "VhConditionedRoomsLayerName"},
      {9, false, false, false, "VhUnConditionedRoomsLayerName"},
  };
  const auto level = storey(0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.category));
    SpaceSpec spec;
    spec.category = c.category;
    // Coordinates this large make a label point that is computed near the origin, or loses its
    // offset, fall outside the 4 x 3 footprint checked below.
    const auto s = space(spec, 5e5, 5e6);
    buildRooms(reader, db, s, level);
    VhRoomObjPtr room = openAs<VhRoomObj>(s->objectId());
    ASSERT_FALSE(room.isNull());
    EXPECT_EQ(room->isConditioned(), c.conditioned);
    EXPECT_EQ(room->isSolarGreenhouse(), c.option1);
    EXPECT_EQ(room->isExcludedFromChecks(), c.option2);
    EXPECT_EQ(room->calcCode(), 255);
    EXPECT_EQ(layerOf(room), c.layer);
    EXPECT_EQ(room->levelId(), level->objectId());
    // At a point inside the footprint, wherever the drawing lies.
    EXPECT_GT(room->location().x, 5e5);
    EXPECT_LT(room->location().x, 5e5 + 4.0);
    EXPECT_GT(room->location().y, 5e6);
    EXPECT_LT(room->location().y, 5e6 + 3.0);
    // getName carries the GlobalId; the space's own name, "Hall" here, goes to getRoomName.
    EXPECT_EQ(room->getName(), OdString(u"0YvctVUKr0kugbFTf53O9L"));
  }
  EXPECT_EQ(reports.size(), std::size(cases));
}

TEST_F(ImportRooms, OnlyConditionedRoomsJoinTheirZone) {
  const auto level = storey(0.0);
  const auto known = zone(1);
  SpaceSpec conditioned, unconditioned, outside;
  // The zone stays at the default 1, which exists, so nothing but the category can keep this room
  // out of it.
  unconditioned.category = 4;
  unconditioned.entityId = 2;
  outside.zone = 9;  // no such zone
  outside.entityId = 3;
  const auto a = space(conditioned), b = space(unconditioned, 10, 0), c = space(outside, 20, 0);
  for (const auto& s : {a, b, c}) buildRooms(reader, db, s, level);
  EXPECT_EQ(openAs<VhRoomObj>(a->objectId())->zoneId(), known->objectId);
  EXPECT_TRUE(openAs<VhRoomObj>(b->objectId())->zoneId().isNull());
  EXPECT_TRUE(openAs<VhRoomObj>(c->objectId())->zoneId().isNull());
  // The link is checked from the zone's side as well: its list must hold the first room and
  // neither of the others.
  EXPECT_EQ(openAs<VhZoneObj>(known->objectId)->roomIds(), std::vector<OdDbObjectId>{a->objectId()});
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].zone, 1);
  EXPECT_EQ(reports[1].zone, -1);
  EXPECT_EQ(reports[2].zone, -1);
  EXPECT_EQ(reports[0].handle, a->objectId().getHandle().value());
}

// The counter starts at 5. The first three spaces keep the host's 12, 0 and -3 and leave it alone,
// so zero and negative numbers count as given. The two spaces from below ignore 12 and 40, take 5
// and 6, and leave the counter at 7.
TEST_F(ImportRooms, NumbersAreTheHostsAndTheZoneCounterForSpacesFromBelow) {
  const auto level = storey(0.0);
  const auto counter = zone(1, 5);
  struct Case {
    std::int32_t hostNumber;
    bool extended;
    std::int32_t expected;
  } cases[] = {{12, false, 12}, {0, false, 0}, {-3, false, -3}, {12, true, 5}, {40, true, 6}};
  int id = 1;
  for (const Case& c : cases) {
    SpaceSpec spec;
    spec.entityId = id++;
    spec.number = c.hostNumber;
    spec.extended = c.extended;
    const auto s = space(spec);
    buildRooms(reader, db, s, level);
    EXPECT_EQ(openAs<VhRoomObj>(s->objectId())->number(), c.expected) << c.hostNumber;
    ASSERT_FALSE(reports.empty());
    // The report reads the number from the record, so a number drawn from the counter must have
    // reached the record as well as the room.
    EXPECT_EQ(reports.back().number, c.expected);
  }
  EXPECT_EQ(counter->intValue, 7);
}

TEST_F(ImportRooms, NamesAreCutToTheFieldAndTheImportSaysSo) {
  const auto level = storey(0.0);
  // The two lengths stand on either side of the limit: 255 fits and must not raise the flag, 256
  // loses one character and must. The flag is reset per length so that each result is its own.
  for (std::size_t length : {255u, 256u}) {
    SCOPED_TRACE(length);
    namesTruncatedFlag = false;
    SpaceSpec spec;
    spec.name = std::wstring(length, L'n');
    spec.guid.clear();
    const auto s = space(spec);
    buildRooms(reader, db, s, level);
    VhRoomObjPtr room = openAs<VhRoomObj>(s->objectId());
    EXPECT_EQ(room->getRoomName().getLength(), 255);
    EXPECT_EQ(namesTruncatedFlag.load(), length > 255);
    // A space without GlobalId names its room "-".
    EXPECT_EQ(room->getName(), OdString(u"-"));
  }
}

TEST_F(ImportRooms, NoFootprintOrNoLevelMakesNoRoomAndTellsNobody) {
  const auto level = storey(0.0);
  SpaceSpec spec;
  spec.footprint = false;
  const auto bare = space(spec);
  buildRooms(reader, db, bare, level);
  EXPECT_TRUE(bare->objectId().isNull());
  // Built directly instead of through storey(), so it has no level object id. The space used with
  // it has a footprint, which leaves the missing level as the one cause.
  auto noLevel = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
  const auto placed = space(SpaceSpec{});
  buildRooms(reader, db, placed, noLevel);
  EXPECT_TRUE(placed->objectId().isNull());
  EXPECT_TRUE(reports.empty());
}

// A space rising through storeys: its copy on each storey above is a room too, and all its
// rooms form one group, made and reported once.
TEST_F(ImportRooms, ASpaceThroughThreeStoreysIsOneGroupReportedOnce) {
  const auto counter = zone(1, 3);
  // The spaces of the storey below. It is empty on the first pass, so that pass forms no group.
  std::vector<std::shared_ptr<VhIfcSpaceData>> previous;
  std::vector<OdDbObjectId> rooms;
  for (int i = 0; i < 3; ++i) {
    const auto level = storey(3.0 * i);
    SpaceSpec spec;
    spec.extended = i > 0;
    const auto s = space(spec);
    buildRooms(reader, db, s, level);
    rooms.push_back(s->objectId());
    // Comes after buildRooms because the group lists the rooms by object id. On the third storey
    // the space is matched with the second storey's copy, and its room must join the group already
    // made instead of starting another.
    reader.buildRoomGroups(db, previous, {s});
    previous = {s};
  }
  ASSERT_EQ(reader.roomGroupIds.size(), 1u);
  VhRoomGroupObjPtr group = openAs<VhRoomGroupObj>(reader.roomGroupIds[0]);
  // Highest storey first.
  EXPECT_EQ(group->members(), (std::vector<OdDbObjectId>{rooms[2], rooms[1], rooms[0]}));
  EXPECT_EQ(group->name(), OdString(u"Hall"));
  EXPECT_EQ(group->secondText(), OdString(u"0YvctVUKr0kugbFTf53O9L"));
  // The lowest room keeps the host's number; on the second storey the copy's room takes 3 from
  // the counter and the new group 4, on the third the copy's room 5.
  EXPECT_EQ(group->number(), 4);
  // 3, 4 and 5 were handed out. A 7 here would mean that the third storey had drawn a second
  // number for the group.
  EXPECT_EQ(counter->intValue, 6);
  ASSERT_EQ(reports.size(), 4u);  // three rooms, one group
  // The reports run lowest room, second room, group, third room, so the group stands at index 2.
  EXPECT_EQ(reports[2].handle, reader.roomGroupIds[0].getHandle().value());
  EXPECT_EQ(reports[2].number, 4);
  EXPECT_EQ(reports[2].zone, 1);
}

// A group needs a room on the lower storey, but the copy above may lack one: the group then has a
// single member. An unconditioned space is still grouped and still numbered by its zone's counter,
// though its group is reported with zone -1.
TEST_F(ImportRooms, GroupsNeedALowerRoomAndTheSameProduct) {
  struct Case {
    const char* what;
    bool lowerHasFootprint, upperHasFootprint;
    int upperProduct;
    std::uint8_t category;
    std::size_t groups, members;
    std::int32_t zoneReported;
  } cases[] = {
      {"both rooms", true, true, 1, 2, 1, 2, 1},
      {"the copy without room", true, false, 1, 2, 1, 1, 1},
      {"no lower room", false, true, 1, 2, 0, 0, -1},
      {"another product", true, true, 2, 2, 0, 0, -1},
      {"unconditioned in a zone", true, true, 1, 4, 1, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reader lives through the whole table, so groups and reports of the case before are
    // dropped first; otherwise the counts and index 0 below would refer to them.
    reader.roomGroupIds.clear();
    reports.clear();
    const auto counter = zone(1, 10);
    const auto low = storey(0.0), high = storey(3.0);
    SpaceSpec lower, upper;
    lower.category = upper.category = c.category;
    lower.footprint = c.lowerHasFootprint;
    upper.footprint = c.upperHasFootprint;
    upper.extended = true;
    // Both spaces have the same GlobalId, so in the "another product" case the entity id alone
    // sets them apart.
    upper.entityId = c.upperProduct;
    const auto a = space(lower), b = space(upper);
    buildRooms(reader, db, a, low);
    buildRooms(reader, db, b, high);
    // One or two rooms are reported depending on the case. Counting them here lets the check below
    // isolate the report that the group adds.
    const std::size_t roomReports = reports.size();
    reader.buildRoomGroups(db, {a}, {b});
    ASSERT_EQ(reader.roomGroupIds.size(), c.groups);
    EXPECT_EQ(reports.size(), roomReports + c.groups);
    if (c.groups == 0) continue;
    VhRoomGroupObjPtr group = openAs<VhRoomGroupObj>(reader.roomGroupIds[0]);
    EXPECT_EQ(group->members().size(), c.members);
    // The group draws its number from the zone's counter, after the rooms' (the copy took 10
    // when it became a room).
    EXPECT_EQ(group->number(), c.upperHasFootprint ? 11 : 10);
    EXPECT_EQ(reports.back().zone, c.zoneReported);
    (void)counter;
  }
}

// --- the structures under floors and over ceilings

std::shared_ptr<clsVhIfcThermalPackageData> layered(std::vector<double> thicknesses, int directionSense = 2) {
  // One layer per thickness, kept in the given order, so a test can recognise a turned package by
  // its reversed numbers.
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  package->directionSense = directionSense;
  for (double t : thicknesses) {
    auto layer = std::make_shared<clsVhIfcMaterialLayerData>();
    layer->thickness = t;
    package->layers.push_back(layer);
  }
  return package;
}

// A null package gives an empty list, which makes a comparison fail with readable values instead
// of crashing.
std::vector<double> thicknesses(const std::shared_ptr<clsVhIfcThermalPackageData>& package) {
  std::vector<double> out;
  if (package)
    for (const auto& layer : package->layers) out.push_back(layer->thickness);
  return out;
}

// Senses 2 and 0 turn the layers when the direction points up, sense 1 when it points down: {0.1,
// 0.2} becomes {0.2, 0.1}. The keep flag prevents the turn, and a zero direction gives no side to
// turn towards, so the order stays.
TEST(PackageOrientation, LayersTurnWhenTheElementRunsFromTheSideTheyCountFrom) {
  struct Case {
    int directionSense;
    gp_Vec direction;
    bool keep;
    std::vector<double> expected;
  } cases[] = {
      {2, {0, 0, 1}, false, {0.2, 0.1}},  {0, {0, 0, 1}, false, {0.2, 0.1}}, {2, {0, 0, -1}, false, {0.1, 0.2}},
      {1, {0, 0, 1}, false, {0.1, 0.2}},  {1, {0, 0, -1}, false, {0.2, 0.1}}, {2, {0, 0, 1}, true, {0.1, 0.2}},
      {2, {0, 0, 0}, false, {0.1, 0.2}},
  };
  for (const Case& c : cases) {
    const auto source = layered({0.1, 0.2}, c.directionSense);
    EXPECT_EQ(thicknesses(orientPackageLayers(source, c.direction, c.keep)), c.expected)
        << c.directionSense << " " << c.direction.Z() << " " << c.keep;
    // The element's own package is never turned.
    EXPECT_EQ(thicknesses(source), (std::vector<double>{0.1, 0.2}));
  }
  const auto single = layered({0.3});
  EXPECT_EQ(thicknesses(orientPackageLayers(single, gp_Vec(0, 0, 1), false)), std::vector<double>{0.3});
  // No package is a valid input and gives none back.
  EXPECT_EQ(orientPackageLayers(nullptr, gp_Vec(0, 0, 1), false), nullptr);
}

class RoomStructures : public ImportRooms {
protected:
  // The corner is the lowest one and the thickness goes up from it: a corner at z = -0.3 with
  // thickness 0.3 puts the slab's top at 0, level with the footprints.
  std::shared_ptr<VhIfcSlabData> slab(const wchar_t* guid, const gp_Pnt& corner, double thickness,
                                      std::shared_ptr<clsVhIfcThermalPackageData> package) {
    auto product = std::make_shared<IfcSlab>();
    // Ids run from 101, clear of the small ids that the tests give their spaces.
    product->m_entity_id = ++entity;
    product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
    const TopoDS_Solid solid = ifcmodeltest::box(corner, 4.0, 3.0, thickness);
    auto made = std::make_shared<VhIfcSlabData>(product, ifcmodeltest::shapeData({ifcmodeltest::rep(L"Body", {solid})}, {}, product),
                                                std::move(package), VhIfcBuildingElementData::Openings_t{});
    return made;
  }
  // The room of a conditioned space over the footprint at (x, y), 4 x 3, on a new level.
  std::shared_ptr<VhIfcSpaceData> roomSpace(int id, double x, double y, std::uint8_t category = 2) {
    // The level is made on the first call and shared by the later ones, so all rooms of one test
    // stand on the same storey.
    if (!level) level = storey(0.0);
    SpaceSpec spec;
    spec.entityId = id;
    spec.category = category;
    const auto made = space(spec, x, y);
    buildRooms(reader, db, made, level);
    return made;
  }
  // Takes two opposite corners, while the face maker wants the x range and then the y range, hence
  // the changed order of the arguments.
  static TopoDS_Face rectangle(double x0, double y0, double x1, double y1, double z = 0.0) {
    return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp::DZ()), x0, x1, y0, y1).Face();
  }
  // A null slab stands for a stretch of floor with no slab under it. `across` is the space on the
  // slab's other side, null if there is none.
  std::shared_ptr<VhIfcSpaceSlabSubFace> sub(const std::shared_ptr<VhIfcSlabData>& s, const std::shared_ptr<VhIfcSpaceData>& owner,
                                             const TopoDS_Face& face, const std::shared_ptr<VhIfcSpaceData>& across = nullptr) {
    return std::make_shared<VhIfcSpaceSlabSubFace>(s, owner, face, across);
  }
  std::shared_ptr<VhIfcBuildingStoreyData> level;
  int entity = 100;
};

TEST_F(RoomStructures, OneSubFaceIsTheRoomsOwnFloorSeveralArePartsBetweenSplitLines) {
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {5e5, 5e6}, {1e7, 1e7}}) {
    SCOPED_TRACE(x);
    const auto floorSlab = slab(L"1SlabVUKr0kugbFTf53O9L", gp_Pnt(x, y, -0.3), 0.3, layered({0.1, 0.2}));
    // One sub-face: the room's own floor, no parts.
    const auto single = roomSpace(1, x, y);
    auto& one = *single->FootPrints().front();
    one.floorSubFaces.push_back(sub(floorSlab, single, rectangle(x, y, x + 4, y + 3)));
    reader.applySpaceThermalPackages(single, true);
    {
      VhRoomObjPtr room = openAs<VhRoomObj>(single->objectId());
      EXPECT_FALSE(room->floorFromLevel());
      // This holds on the later passes too, where the host's counter already stands above 200: 101
      // can then come only from the answer the reader kept from the first pass.
      EXPECT_EQ(room->getFloorStructureKey(), 101);
      EXPECT_NEAR(room->getFloorThickness(), 0.3, 1e-12);
      EXPECT_EQ(room->ownFloorStructureName(), OdString(u"1SlabVUKr0kugbFTf53O9L"));
      EXPECT_NEAR(room->floorOffset(), 0.0, 1e-12);
      EXPECT_TRUE(room->floorParts().empty());
      EXPECT_TRUE(room->floorSplitLines().empty());
    }
    // Three sub-faces, over a heated and an unheated room below and over no slab: three parts,
    // two split lines.
    const auto split = roomSpace(2, x, y);
    const auto below1 = roomSpace(3, x, y), below2 = roomSpace(4, x, y, 4);
    auto& three = *split->FootPrints().front();
    // Strips 1, 1 and 2 wide that together cover the 4 x 3 footprint. The edges below are their
    // two shared borders, one fewer than the strips.
    three.floorSubFaces = {sub(floorSlab, split, rectangle(x, y, x + 1, y + 3), below1),
                           sub(floorSlab, split, rectangle(x + 1, y, x + 2, y + 3), below2),
                           sub(nullptr, split, rectangle(x + 2, y, x + 4, y + 3))};
    three.floorSubFaceEdges = {ifcmodeltest::segment(gp_Pnt(x + 1, y, 0), gp_Pnt(x + 1, y + 3, 0)),
                               ifcmodeltest::segment(gp_Pnt(x + 2, y, 0), gp_Pnt(x + 2, y + 3, 0))};
    // Moves the host's numbers away from 101, so new answers cannot be mistaken for the single
    // floor's. The exact keys are not checked below, because later passes may reuse earlier ones.
    nextStructure = 201;
    reader.applySpaceThermalPackages(split, true);
    VhRoomObjPtr room = openAs<VhRoomObj>(split->objectId());
    ASSERT_EQ(room->floorSplitLines().size(), 2u);
    EXPECT_NEAR(room->floorSplitLines()[1].startPoint().x, x + 2, 1e-9);
    EXPECT_NEAR(room->floorSplitLines()[1].length(), 3.0, 1e-9);
    const auto& parts = room->floorParts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_NE(parts[0].structureKey, parts[1].structureKey);  // over rooms of other kinds
    EXPECT_GT(parts[0].structureKey, 0);
    EXPECT_GT(parts[1].structureKey, 0);
    // Zero says that there is no structure at all, unlike the -1 of a slab whose structure the
    // host did not settle.
    EXPECT_EQ(parts[2].structureKey, 0);  // over no slab
    EXPECT_EQ(parts[2].thickness, 0.0);
    EXPECT_EQ(parts[2].structureName, OdString(u"-"));
    for (const RoomSlabPart& part : parts) {
      EXPECT_FALSE(part.fromLevel);
      EXPECT_GT(part.labelPoint.x, x);
      EXPECT_LT(part.labelPoint.x, x + 4);
    }
    // The label must lie in the part's own strip, not just somewhere in the room: the first below
    // x + 1, the last beyond x + 2.
    EXPECT_LT(parts[0].labelPoint.x, x + 1);
    EXPECT_GT(parts[2].labelPoint.x, x + 2);
  }
}

TEST_F(RoomStructures, AStructureTheHostLeftOpenStaysOpenAndThePartIsStillMade) {
  // With no callback nobody can answer, so the key stays at -1. The thickness comes from the
  // slab's layers and needs no answer.
  reader.callbacks.resolveThermalStruct = nullptr;
  const auto floorSlab = slab(L"1SlabVUKr0kugbFTf53O9L", gp_Pnt(0, 0, -0.3), 0.3, layered({0.3}));
  const auto s = roomSpace(1, 0, 0);
  auto& footprint = *s->FootPrints().front();
  footprint.floorSubFaces = {sub(floorSlab, s, rectangle(0, 0, 2, 3)), sub(floorSlab, s, rectangle(2, 0, 4, 3))};
  footprint.floorSubFaceEdges = {ifcmodeltest::segment(gp_Pnt(2, 0, 0), gp_Pnt(2, 3, 0))};
  reader.applySpaceThermalPackages(s, true);
  VhRoomObjPtr room = openAs<VhRoomObj>(s->objectId());
  ASSERT_EQ(room->floorParts().size(), 2u);
  for (const RoomSlabPart& part : room->floorParts()) {
    EXPECT_EQ(part.structureKey, -1);
    EXPECT_NEAR(part.thickness, 0.3, 1e-12);
  }
}

TEST_F(RoomStructures, SlabsBehindTheFloorAreStackedWithAnAirLayerInAGapTheSettingsAllow) {
  reader.settings.compositeSlabPackages = 1;
  reader.settings.slabStackOffset = 1.0;
  reader.settings.maxSlabAirGap = 0.1;
  struct Case {
    double gap;
    std::vector<double> layers;
  } cases[] = {
      {0.05, {0.1, 0.2, 0.05, 0.15}},  // an air layer in the gap
      {0.005, {0.1, 0.2, 0.15}},      // too thin for one
      {0.2, {0.1, 0.2}},              // beyond the largest gap: not stacked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    reader.storeys.clear();
    auto own = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
    const auto floorSlab = slab(L"1SlabVUKr0kugbFTf53O9L", gp_Pnt(5e5, 5e6, -0.3), 0.3, layered({0.1, 0.2}));
    const auto under = slab(L"2SlabVUKr0kugbFTf53O9L", gp_Pnt(5e5, 5e6, -0.3 - c.gap - 0.15), 0.15, layered({0.15}));
    // The floor slab is in the storey's list too, as in an import, so the search must pass over
    // it: its layers are expected once.
    own->Slabs() = {floorSlab, under};
    reader.storeys.push_back(own);
    std::vector<double> got;
    // The floor slab extruded down: its layers as stored.
    const auto stacked = reader.stackSlabPackages(floorSlab, rectangle(5e5, 5e6, 5e5 + 4, 5e6 + 3), nullptr, nullptr,
                                                  floorSlab->thermalPackageData(), true);
    EXPECT_EQ(thicknesses(stacked).size(), c.layers.size());
    // The size check above does not stop the test, so the loop is bounded by both lengths to stay
    // inside a result that is too short.
    for (std::size_t i = 0; i < c.layers.size() && i < thicknesses(stacked).size(); ++i)
      EXPECT_NEAR(thicknesses(stacked)[i], c.layers[i], 1e-9) << i;
    reader.storeys.clear();
  }
}

TEST_F(RoomStructures, TheSpacesOwnCoveringLinesTheSlabAndShiftsTheSurface) {
  const auto owner = roomSpace(1, 0, 0);
  const auto floorSlab = slab(L"1SlabVUKr0kugbFTf53O9L", gp_Pnt(0, 0, -0.3), 0.3, layered({0.3}));
  // A floor covering of 0.05 on the slab, a ceiling covering of 0.02 under a slab over a 3 m room.
  owner->FloorCeilingCoverings() = {
      std::make_shared<VhIfcCoveringData>(std::make_shared<IfcCovering>(), layered({0.05}),
                                          ifcmodeltest::box(gp_Pnt(0, 0, 0), 4, 3, 0.05), nullptr,
                                          VhIfcBuildingElementData::Openings_t{}),
      std::make_shared<VhIfcCoveringData>(std::make_shared<IfcCovering>(), layered({0.02}),
                                          ifcmodeltest::box(gp_Pnt(0, 0, 2.68), 4, 3, 0.02), nullptr,
                                          VhIfcBuildingElementData::Openings_t{})};
  double offset = 0.0;
  // The covering rises from the face at z = 0 to 0.05, so the surface moves up by 0.05 and the
  // width grows from 0.3 to 0.35. The ceiling covering must not be counted here.
  const auto floor = reader.addCoveringPackages(floorSlab, rectangle(0, 0, 4, 3, 0.0), owner, nullptr,
                                                floorSlab->thermalPackageData(), true, offset);
  EXPECT_NEAR(offset, 0.05, 1e-12);
  EXPECT_NEAR(floor->layerWidth(), 0.35, 1e-12);
  // Reset so that the second call's shift is read by itself.
  offset = 0.0;
  // The same slab seen as a ceiling: the 0.02 covering lies below the face, so the shift is
  // negative and the width is 0.32. A width of 0.37 would mean that the floor covering had been
  // added as well.
  const auto ceiling = reader.addCoveringPackages(floorSlab, rectangle(0, 0, 4, 3, 3.0), owner, nullptr,
                                                  floorSlab->thermalPackageData(), false, offset);
  EXPECT_NEAR(offset, -0.02, 1e-12);
  EXPECT_NEAR(ceiling->layerWidth(), 0.32, 1e-12);
  // TearDown clears the record and the footprints but not the coverings, so they are let go here.
  owner->FloorCeilingCoverings().clear();
}

}  // namespace
