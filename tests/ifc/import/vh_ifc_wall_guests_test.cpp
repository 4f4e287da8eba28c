// What a wall entity made from an IFC wall receives, on walls, openings and columns built here:
// windows and doors sized and placed from their openings (through the database), the curtain
// wall's window per entity with its own package, the thermal bridges at columns, and the
// external columns standing free as neighbouring buildings.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS.hxx>
#include <gp_Ax2.hxx>

#include <ifcpp/IFC4/include/IfcBuildingStorey.h>
#include <ifcpp/IFC4/include/IfcColumn.h>
#include <ifcpp/IFC4/include/IfcCurtainWall.h>
#include <ifcpp/IFC4/include/IfcDoor.h>
#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcPositiveLengthMeasure.h>
#include <ifcpp/IFC4/include/IfcRelFillsElement.h>
#include <ifcpp/IFC4/include/IfcSpace.h>
#include <ifcpp/IFC4/include/IfcWall.h>
#include <ifcpp/IFC4/include/IfcWindow.h>

#include "document/ifc_import_documents.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "ifc/convert/vh_ifc_boundary_wall_segments.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_import_document.h"
#include "ifc/import/vh_ifc_wall_guests.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "ifc_import_engine.h"
#include "ifc_model_test_support.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "shadows/entities/vh_shadow_neighboring_building_obj.h"

namespace {
using namespace ifcmodeltest;
using Space = std::shared_ptr<VhIfcSpaceData>;

// The shapes' owner: solids are only handed out while the object they belong to lives.
const std::shared_ptr<IfcSpace>& owner() {
  // One product, made on first use and kept to the end of the run, serves as the object of each
  // shape built here. The solids of an opening or a column can therefore be read however late a
  // test asks for them.
  static const auto object = std::make_shared<IfcSpace>();
  return object;
}

// A room of the category (2 conditioned, 4 another room), zone and design value.
Space room(std::uint8_t category, int entityId, std::int32_t zone = 1, double design = 20.0) {
  // The numeric entity id and a GlobalId derived from it keep the rooms of a test apart. The
  // product has no shape, since a room here counts by its category, zone and design value.
  auto product = std::make_shared<IfcSpace>();
  product->m_entity_id = entityId;
  product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(L"space-" + std::to_wstring(entityId));
  auto data = std::make_shared<VhIfcSpaceData>(product, nullptr, OdString(u"s"));
  auto record = std::make_shared<clsVhSpaceData>(data);
  record->type = category;
  record->typeData = zone;
  record->value = design;
  data->SetVhSpaceData(record);
  // The space holds the record and the record is made from the space, so the room goes out through
  // a handle that clears the record when the last copy is dropped. Tests need no cleanup of their
  // own for rooms.
  return releasingItsRecord(data);
}

// Each question gets the next number: different packages or situations, different answers.
std::int32_t nextAnswer = 100;
// The package is ignored and each call hands out a fresh number. Two guests with equal structure
// numbers therefore show that the reader reused an earlier answer instead of asking again, which
// the test of shared curtain wall packages relies on.
void answerStructure(vhEntityData* /*package*/, vhEntityData* structure) {
  auto* answer = static_cast<vhThermalStructData*>(structure->payload);
  answer->structureId = nextAnswer++;
}

// Makes an element that can fill an opening. A size of zero or less, such as the default -1.0,
// leaves that attribute null, which stands for a size the IFC does not give.
template <class Element>
std::shared_ptr<Element> filler(const wchar_t* guid, double width = -1.0, double height = -1.0) {
  auto element = std::make_shared<Element>();
  element->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
  // The branch has to be discarded at compile time, because IfcWall has no overall width or height
  // and a plain if would not compile for it.
  if constexpr (!std::is_same_v<Element, IfcWall>) {
    if (width > 0.0) element->m_OverallWidth = std::make_shared<IfcPositiveLengthMeasure>(width);
    if (height > 0.0) element->m_OverallHeight = std::make_shared<IfcPositiveLengthMeasure>(height);
  }
  return element;
}
using Openings = std::vector<std::shared_ptr<VhIfcOpeningElementData>>;

// An opening of the solid filled by the element; the relation lives as long as the record.
struct FilledOpening {
  // The opening's inverse list holds weak pointers in ifcpp. If this member were dropped, the
  // relation would be gone as soon as filledOpening returns, and the opening would look unfilled.
  std::shared_ptr<IfcRelFillsElement> relation;
  std::shared_ptr<VhIfcOpeningElementData> data;
};
// Links opening and element through the relation in both directions, then gives the record its
// body and its bounding box. The box is computed from the same solid, so the two agree.
FilledOpening filledOpening(const TopoDS_Solid& solid, const std::shared_ptr<IfcElement>& element) {
  auto opening = std::make_shared<IfcOpeningElement>();
  FilledOpening out;
  out.relation = std::make_shared<IfcRelFillsElement>();
  out.relation->m_RelatingOpeningElement = opening;
  out.relation->m_RelatedBuildingElement = element;
  opening->m_HasFillings_inverse.push_back(out.relation);
  out.data = std::make_shared<VhIfcOpeningElementData>(opening, shapeData({rep(L"Body", {solid})}, {}, owner()));
  Bnd_Box box;
  VhIfcProductData::computeBoundingBoxOf(std::vector<TopoDS_Solid>{solid}, box);
  out.data->SetBBox(box);
  return out;
}

// Values copied out of a guest entity, so that a test can compare them after the entity's pointer
// has been let go.
struct GuestSeen {
  bool window;
  std::string name;
  OdGePoint2d position;
  double width, height, bottom;
  OdDbObjectId host, layer;
  std::int32_t structure;
};

// Gives each test a fresh import document and a reader whose thermal questions go to
// answerStructure. A test makes a storey with its level, then a wall entity on that level, then
// calls the reader, and last reads back from model space what was made.
class WallGuests : public ImportEngineTest {
protected:
  void SetUp() override {
    ImportEngineTest::SetUp();
    vhDocOptions options{};
    options.layerFlags = VH_OPTIONS_ENERGY_LAYERS;
    document = ifcImportDocuments().createImportDocument(OdString::fromUtf8((dir / "out.dwg").string()), &options);
    // Numbering starts anew for each test, so a structure of 100 or more on a guest came from
    // answerStructure.
    nextAnswer = 100;
  }
  void TearDown() override {
    // The document goes before the base fixture is torn down, the reverse of the order in SetUp.
    // Its drawing path lies in the base fixture's directory.
    document.reset();
    ImportEngineTest::TearDown();
  }
  OdDbDatabase* db() { return document->importDatabase(); }
  std::shared_ptr<VhIfcBuildingStoreyData> storey(double elevation, double height, bool withLevel = true) {
    auto s = std::make_shared<VhIfcBuildingStoreyData>(std::make_shared<IfcBuildingStorey>(), nullptr);
    s->SetName(OdString(u"Storey"));
    s->SetElevation(elevation);
    s->SetHeight(height);
    // The level is made after name, elevation and height are set, because the storey itself is
    // what the reader is given to make it from. Without a level the storey's object id is left
    // unset, the case the guests' test needs.
    if (withLevel) s->SetObjectId(reader.createStoreyLevel(db(), s, OdDbObjectId()));
    return s;
  }
  // Puts a real wall entity from start to end into model space and returns its id, which the
  // reader takes as the host of guests and bridges. The width of 0.3 equals the default layer
  // thickness in ifcWall, so entity and IFC wall agree unless a test says otherwise.
  OdDbObjectId wallEntity(const OdGePoint2d& start, const OdGePoint2d& end, const OdDbObjectId& level,
                          double width = 0.3) {
    vhWallData params{};
    params.locationLine = 1;
    params.width = width;
    VhWallObjPtr wall = createWall(&params, start, end, level, db());
    OdDbBlockTableRecordPtr modelSpace = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return modelSpace->appendOdDbEntity(wall.get());
  }
  // Collects the entities of model space that are a T or derived from it, in the order of the
  // block's iterator. Tests take back() for the entity made last, so this order matters to them.
  template <class T>
  std::vector<OdSmartPtr<T>> entities() {
    std::vector<OdSmartPtr<T>> out;
    OdDbBlockTableRecordPtr modelSpace = db()->getModelSpaceId().safeOpenObject(OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = modelSpace->newIterator(); !it->done(); it->step()) {
      // The cast gives null for another type, which is how walls drop out when guests are asked
      // for.
      OdSmartPtr<T> e = T::cast(it->entity().get());
      if (!e.isNull()) out.push_back(e);
    }
    return out;
  }
  std::vector<GuestSeen> guests() {
    std::vector<GuestSeen> out;
    for (const auto& g : entities<VhGuestObj>()) {
      // A guest counts as a window when it casts to VhWindowObj. For a door the cast is null and
      // the flag is false.
      out.push_back({!VhWindowObj::cast(g.get()).isNull(), g->getName().toUtf8(), g->position(), g->getWidth(),
                     g->getHeight(), g->getBottomHeight(), g->hostId(), g->layerId(), g->structureNumber()});
    }
    return out;
  }
  OdDbObjectId layer(const char16_t* name) { return getLayerIdByName(OdString(name), db()); }

  std::unique_ptr<VhIfcImportDocument> document;
  // Zero-initialised, so the structure question is the one callback set. This member has to stay
  // declared before reader: members are initialised in the order of declaration, and reader is
  // built from it.
  vhIfcImportCallbacks callbacks = [] {
    vhIfcImportCallbacks c{};
    c.resolveThermalStruct = &answerStructure;
    return c;
  }();
  VhIfcDataReader reader{callbacks, nullptr};
};

// A box across the wall axis y = y0 (0.4 thick), from x to x + width, z from bottom to top.
TopoDS_Solid openingBox(double x0, double y0, double x, double width, double bottom, double top) {
  // The box reaches 0.2 to either side of the axis, so the wall's line runs through its middle and
  // the expected guest position has y = y0.
  return box(gp_Pnt(x0 + x, y0 - 0.2, bottom), width, 0.4, top - bottom);
}

// Each case makes its own storey and wall in the same drawing and offers one opening. Guests pile
// up from case to case, so the check is on how many were added and on the last one.
TEST_F(WallGuests, FilledOpeningsAreSizedAndPlacedFromTheirOwnSection) {
  const auto room1 = room(2, 11);
  struct Case {
    const char* what;
    bool window;
    double x, width, bottom, top;  // the opening in the wall from (0, 0) to (5, 0)
    bool placed;
    double expectedX, expectedWidth, expectedHeight, expectedBottom;
  };
  // The expected values follow from the box: x from 1.0 with width 0.9 has its middle at 1.45, and
  // 0.8 to 2.9 is 2.1 high. Whether an opening counts in height goes by its middle: -1.14 to 0.96
  // has it at -0.09 and is taken, -1.25 to 0.85 at -0.2 is not, and 2.0 to 4.18 at 3.09 is taken
  // under a top of 3.0. A door from -0.3 to 1.8 keeps its full height of 2.1 while its sill is
  // raised to 0.
  const Case cases[] = {
      {"a window 0.9 x 2.1, its sill its lower edge above the axis", true, 1.0, 0.9, 0.8, 2.9, true, 1.45, 0.9, 2.1, 0.8},
      {"a door reaching the floor", false, 3.0, 1.0, 0.0, 2.1, true, 3.5, 1.0, 2.1, 0.0},
      {"a door partly below the axis level never gets a negative sill", false, 3.0, 1.0, -0.3, 1.8, true, 3.5, 1.0, 2.1,
       0.0},
      {"an opening whose middle lies 0.09 below the storey still counts", false, 3.0, 1.0, -1.14, 0.96, true, 3.5, 1.0,
       2.1, 0.0},
      {"an opening whose middle lies lower does not", false, 3.0, 1.0, -1.25, 0.85, false, 0, 0, 0, 0},
      {"an opening whose middle lies 0.09 above the storey top still counts", true, 1.0, 0.9, 2.0, 4.18, true, 1.45, 0.9,
       2.18, 2.0},
      {"an opening beside the wall's segment", true, 5.5, 0.9, 0.8, 2.9, false, 0, 0, 0, 0},
  };
  // Models may lie far from the origin, as with map coordinates. Near 1e7 neighbouring doubles are
  // about 2e-9 apart, so a measure that keeps its digits still meets the tolerance of 1e-6. The
  // checks subtract the offset again to compare with the same table.
  for (const double offset : {0.0, 5e6, 1e7}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at offset " + std::to_string(offset));
      const auto s = storey(0.0, 3.0);
      const OdDbObjectId wall = wallEntity(OdGePoint2d(offset, offset), OdGePoint2d(offset + 5.0, offset), s->objectId());
      // The IFC sizes of a filled opening are never used.
      std::shared_ptr<IfcElement> element;
      if (c.window) element = filler<IfcWindow>(L"window-guid", 1.2, 1.5);
      else element = filler<IfcDoor>(L"door-guid", 1.2, 1.5);
      const auto opening = filledOpening(openingBox(offset, offset, c.x, c.width, c.bottom, c.top), element);
      const std::size_t before = guests().size();
      // One room on one side and none on the other, a boundary for which the reader asks for a
      // structure. The last two points are the ends of the wall's segment, and the opening is
      // judged against them.
      reader.createWallOpeningGuests(db(), s, 1.0, wall, Openings{opening.data}, room1, nullptr, gp_Pnt(offset, offset, 0.0),
                                     gp_Pnt(offset + 5.0, offset, 0.0));
      const std::vector<GuestSeen> seen = guests();
      // An assert, because the checks below read the last guest. After a rejected case that would
      // be the guest of an earlier one, hence the continue.
      ASSERT_EQ(seen.size(), before + (c.placed ? 1 : 0));
      if (!c.placed) continue;
      const GuestSeen& g = seen.back();
      EXPECT_EQ(g.window, c.window);
      EXPECT_EQ(g.name, c.window ? "window-guid" : "door-guid");
      EXPECT_NEAR(g.position.x - offset, c.expectedX, 1e-6);
      EXPECT_NEAR(g.position.y - offset, 0.0, 1e-6);
      EXPECT_NEAR(g.width, c.expectedWidth, 1e-6);
      EXPECT_NEAR(g.height, c.expectedHeight, 1e-6);
      EXPECT_NEAR(g.bottom, c.expectedBottom, 1e-6);
      EXPECT_EQ(g.host, wall);
      EXPECT_EQ(g.layer, layer(c.window ? u"VhWindowsLayerName" : u"VhDoorsLayerName"));
      EXPECT_GE(g.structure, 100) << "the host's answer";
    }
  }
}

// Offers openings that differ in what fills them, in shape, in name and in the storey's level,
// always on the same wall. The counts build on each other: one guest after the first call, two
// after the second, still two after the third.
TEST_F(WallGuests, OnlyWindowsAndDoorsFillingOpeningsOfAStoreyWithALevelBecomeGuests) {
  const auto room1 = room(2, 11);
  const auto s = storey(0.0, 3.0);
  const OdDbObjectId wall = wallEntity(OdGePoint2d(0, 0), OdGePoint2d(5, 0), s->objectId());
  const auto byAWall = filledOpening(openingBox(0, 0, 1.0, 0.9, 0.8, 2.9), filler<IfcWall>(L"wall-guid"));
  // A cylinder of radius 0.5 along the y axis, centred at x = 2.5 and z = 1.5 and as deep as the
  // boxes. It has no flat sides from which a width and height could be read directly.
  const auto round = filledOpening(
      TopoDS::Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2.5, -0.2, 1.5), gp::DY()), 0.5, 0.4).Shape()),
      filler<IfcWindow>(L"round-guid"));
  reader.createWallOpeningGuests(db(), s, 1.0, wall, Openings{byAWall.data, round.data}, room1, nullptr, gp_Pnt(0, 0, 0),
                                 gp_Pnt(5, 0, 0));
  const auto seen = guests();
  ASSERT_EQ(seen.size(), 1u) << "an opening filled by a wall makes nothing";
  EXPECT_EQ(seen[0].name, "round-guid");
  // The area is pi * 0.25 = 0.785, so the square's side is about 0.886. Centred at z = 1.5, its
  // lower edge lies at 1.5 - 0.443 = 1.057. The tolerance of 0.01 leaves room for an approximated
  // circle.
  const double side = std::sqrt(M_PI * 0.25);
  EXPECT_NEAR(seen[0].width, side, 0.01) << "a round opening keeps its area in a square";
  EXPECT_NEAR(seen[0].height, side, 0.01);
  EXPECT_NEAR(seen[0].position.x, 2.5, 1e-3);
  EXPECT_NEAR(seen[0].bottom, 1.5 - side / 2.0, 0.01);

  // A window without GlobalId takes its wall's name: one named "-" would count as the user's own
  // when a later import is merged into this drawing.
  {
    // The inner scope closes the wall, opened for writing, before the reader is called and needs
    // its name.
    VhWallObjPtr entity = wall.safeOpenObject(OdDb::kForWrite);
    entity->setName(OdString(u"ifc-wall-guid"));
  }
  auto anonymous = std::make_shared<IfcWindow>();
  const auto unnamed = filledOpening(openingBox(0, 0, 3.5, 0.9, 0.8, 2.9), anonymous);
  reader.createWallOpeningGuests(db(), s, 1.0, wall, Openings{unnamed.data}, room1, nullptr, gp_Pnt(0, 0, 0),
                                 gp_Pnt(5, 0, 0));
  ASSERT_EQ(guests().size(), 2u);
  EXPECT_EQ(guests().back().name, "ifc-wall-guid");

  // The round opening was accepted on this wall above, so the missing level is the one reason left
  // for it to make nothing here.
  const auto withoutLevel = storey(0.0, 3.0, false);
  reader.createWallOpeningGuests(db(), withoutLevel, 1.0, wall, Openings{round.data}, room1, nullptr, gp_Pnt(0, 0, 0),
                                 gp_Pnt(5, 0, 0));
  EXPECT_EQ(guests().size(), 2u) << "a storey without level gets no guests";
}

// The measures made ahead for a wall's segments, on the pool each opening's apart: the entries
// one after the other would give, in their order (segment by segment, each segment's openings in
// turn, an opening filled twice offered twice, a segment of no length skipped), each the measure
// of its offer alone.
TEST_F(WallGuests, MeasuresMadeAheadOnThePoolComeInTheOrderTheyAreOffered) {
  const auto room1 = room(2, 11);
  for (const double offset : {0.0, 5e6}) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    const auto s = storey(0.0, 3.0);
    const auto window = filledOpening(openingBox(offset, offset, 1.0, 0.9, 0.8, 2.9), filler<IfcWindow>(L"w-guid"));
    const auto door = filledOpening(openingBox(offset, offset, 3.0, 1.0, 0.0, 2.1), filler<IfcDoor>(L"d-guid"));
    // The second relation is held by this local pointer, since the opening's inverse list does not
    // keep it alive. It has to outlive both calls that measure the group, or the door would be
    // offered once.
    auto second = std::make_shared<IfcRelFillsElement>();
    second->m_RelatingOpeningElement = std::dynamic_pointer_cast<IfcOpeningElement>(door.data->Product());
    second->m_RelatedBuildingElement = filler<IfcDoor>(L"d2-guid");
    std::dynamic_pointer_cast<IfcOpeningElement>(door.data->Product())->m_HasFillings_inverse.push_back(second);
    const auto round = filledOpening(
        TopoDS::Solid(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(offset + 4.2, offset - 0.2, 1.5), gp::DY()), 0.3, 0.4).Shape()),
        filler<IfcWindow>(L"r-guid"));
    auto product = std::make_shared<IfcWall>();
    product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(L"wall-guid");
    VhIfcBoundaryWallData group;
    group.wall = std::make_shared<VhIfcWallData>(product, nullptr, nullptr,
                                                 VhIfcBuildingElementData::Openings_t{window.data, door.data, round.data});
    // A segment carries its ends twice, as a line in plan and as points in space. Both are set
    // from the same numbers, as the key and the measure expected below are made from the points.
    auto segment = [&](double x0, double x1) {
      VhIfcBoundaryWallSegment S;
      S.space = room1;
      S.segment.set(OdGePoint2d(offset + x0, offset), OdGePoint2d(offset + x1, offset));
      S.start = gp_XYZ(offset + x0, offset, 0.0);
      S.end = gp_XYZ(offset + x1, offset, 0.0);
      return S;
    };
    // The middle segment starts and ends at 2.5 and has no length. It stands between the other two
    // so that a skipped segment must not shift the entries that follow it.
    group.segments = {segment(0.0, 2.5), segment(2.5, 2.5), segment(2.5, 5.0)};
    VhIfcGuestMeasures inOrder, onThePool;
    // The same group is measured twice, first one opening after the other and then on the pool,
    // into separate results.
    reader.measureSegmentGuests(s, group, inOrder, false);
    reader.measureSegmentGuests(s, group, onThePool, true);
    std::vector<VhIfcGuestMeasures::Entry> alone;
    // The expected list is built by hand: segments 0 and 2, each with window, door, door again and
    // round window, so 2 * 4 = 8 entries. An opening off the segment still gets an entry, with an
    // empty measure.
    for (const auto& S : {group.segments[0], group.segments[2]})
      for (const auto* opening : {&window, &door, &door, &round}) {
        const std::vector<TopoDS_Solid> solids = VhIfcProductData::getSolidsOf(opening->data->ProductShapeData()->representations);
        alone.push_back({VhIfcGuestMeasures::keyOf(solids, gp_Pnt(S.start), gp_Pnt(S.end)),
                         measureOfferedOpening(solids, gp_Pnt(S.start), gp_Pnt(S.end))});
      }
    for (const VhIfcGuestMeasures* got : {&inOrder, &onThePool}) {
      ASSERT_EQ(got->entries.size(), alone.size());
      for (std::size_t k = 0; k < alone.size(); ++k) {
        SCOPED_TRACE("entry " + std::to_string(k));
        EXPECT_EQ(got->entries[k].key, alone[k].key);
        ASSERT_EQ(got->entries[k].measure.has_value(), alone[k].measure.has_value());
        if (!alone[k].measure) continue;
        // Compared exactly and not within a tolerance: the same solid on the same segment has to
        // give the same bits, whichever thread measured it.
        EXPECT_EQ(got->entries[k].measure->width, alone[k].measure->width);
        EXPECT_EQ(got->entries[k].measure->height, alone[k].measure->height);
        EXPECT_EQ(got->entries[k].measure->centre.X(), alone[k].measure->centre.X());
        EXPECT_EQ(got->entries[k].measure->centre.Z(), alone[k].measure->centre.Z());
      }
    }
    // Each opening is measured on the segment its middle lies on, the door twice.
    std::vector<bool> measured;
    for (const auto& entry : alone) measured.push_back(entry.measure.has_value());
    // The window's middle is at 1.45, on the segment from 0 to 2.5. The door's at 3.5 and the
    // round window's at 4.2 lie on the one from 2.5 to 5. The first four entries thus hold one
    // measure, the last four hold three.
    EXPECT_EQ(measured, (std::vector<bool>{true, false, false, false, false, true, true, true}));
  }
}

// Guests that bring their own solid instead of an opening element. Here the IFC sizes do count,
// but as a pair, and the position still comes from the solid: 2.0 + 0.9 / 2 = 2.45.
TEST_F(WallGuests, AGuestWithoutOpeningElementKeepsItsIfcSizesWhenItHasBoth) {
  const auto room1 = room(2, 11);
  struct Case {
    const char* what;
    double ifcWidth, ifcHeight;
    double bottom, top;
    bool placed;
    double expectedWidth, expectedHeight;
  };
  // The solid is 0.9 wide and, from 1.0 to 2.1, 1.1 high, unlike the given 1.0 x 1.2, so the
  // result shows which source was used. In height the ends decide, not the middle: a top of 3.09
  // passes under a storey top of 3.0 and 3.15 does not, though the middle of 2.0 to 3.15 lies well
  // inside.
  const Case cases[] = {
      {"both sizes given", 1.0, 1.2, 1.0, 2.1, true, 1.0, 1.2},
      {"only its width given: measured", 1.0, -1.0, 1.0, 2.1, true, 0.9, 1.1},
      {"reaching 0.09 above the storey top", 1.0, 1.2, 2.0, 3.09, true, 1.0, 1.2},
      {"reaching higher", 1.0, 1.2, 2.0, 3.15, false, 0, 0},
      {"starting more than 0.1 below the floor", 1.0, 1.2, -0.15, 1.0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto s = storey(0.0, 3.0);
    const OdDbObjectId wall = wallEntity(OdGePoint2d(0, 0), OdGePoint2d(5, 0), s->objectId());
    auto guest = std::make_shared<VhIfcNoOpeningGuestData>(filler<IfcWindow>(L"guest-guid", c.ifcWidth, c.ifcHeight),
                                                          nullptr);
    guest->SetOpening(openingBox(0, 0, 2.0, 0.9, c.bottom, c.top));
    // A guest that never got a solid goes along in each call. It has both IFC sizes, yet must add
    // nothing, because there is no solid to place it by.
    auto noSolid = std::make_shared<VhIfcNoOpeningGuestData>(filler<IfcWindow>(L"empty-guid", 1.0, 1.0), nullptr);
    const std::size_t before = guests().size();
    reader.createNoOpeningGuests(db(), s, 1.0, wall, {guest, noSolid}, room1, nullptr, gp_Pnt(0, 0, 0),
                                 gp_Pnt(5, 0, 0));
    const auto seen = guests();
    ASSERT_EQ(seen.size(), before + (c.placed ? 1 : 0));
    if (!c.placed) continue;
    EXPECT_EQ(seen.back().name, "guest-guid");
    EXPECT_NEAR(seen.back().width, c.expectedWidth, 1e-6);
    EXPECT_NEAR(seen.back().height, c.expectedHeight, 1e-6);
    EXPECT_NEAR(seen.back().position.x, 2.45, 1e-6);
  }
}

std::shared_ptr<VhIfcWallData> curtainWall(const wchar_t* guid, int entityId, double height) {
  auto product = std::make_shared<IfcCurtainWall>();
  product->m_entity_id = entityId;
  product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
  auto wall = std::make_shared<VhIfcWallData>(product, nullptr, nullptr, VhIfcBuildingElementData::Openings_t{});
  // The height is set directly, as the wall has no shape to take it from. It is what a window gets
  // when its storey has no real top.
  wall->height = height;
  return wall;
}

// The window fills the segment: as wide as the segment is long, standing on the floor, its
// position at the middle. The wall runs along y from 2, so a length of 4 puts it at y = 4.
TEST_F(WallGuests, ACurtainWallSegmentGetsOneWindowWithThePackageOfItsLengthAndHeight) {
  const auto room1 = room(2, 11);
  const auto wall = curtainWall(L"curtain-guid", 77, 2.5);
  struct Case {
    const char* what;
    double storeyHeight;
    double length;
    bool placed;
    double expectedHeight;
  };
  // The height is the storey's, 3.0, and not the wall's 2.5, except in the last case, where a
  // storey 1000 high counts as having no top. A segment 0.09 long is too short for a window.
  const Case cases[] = {
      {"a segment 0.09 long", 3.0, 0.09, false, 0},
      {"a storey 3.0 high", 3.0, 4.0, true, 3.0},
      {"a storey without real top takes the wall's height", 1000.0, 4.0, true, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto s = storey(0.0, c.storeyHeight);
    const OdDbObjectId entity = wallEntity(OdGePoint2d(1, 2), OdGePoint2d(1, 2 + c.length), s->objectId());
    const std::size_t before = guests().size();
    reader.createCurtainWallWindow(db(), s, entity, wall, room1, nullptr, gp_Pnt(1, 2, 0), gp_Pnt(1, 2 + c.length, 0));
    const auto seen = guests();
    ASSERT_EQ(seen.size(), before + (c.placed ? 1 : 0));
    if (!c.placed) continue;
    const GuestSeen& g = seen.back();
    EXPECT_TRUE(g.window);
    EXPECT_EQ(g.name, "curtain-guid");
    EXPECT_NEAR(g.width, c.length, 1e-9);
    EXPECT_NEAR(g.height, c.expectedHeight, 1e-9);
    EXPECT_EQ(g.bottom, 0.0);
    EXPECT_NEAR(g.position.x, 1.0, 1e-9);
    EXPECT_NEAR(g.position.y, 2.0 + c.length / 2.0, 1e-9);
    EXPECT_EQ(g.host, entity);
  }
}

TEST_F(WallGuests, CurtainWallWindowsShareAPackageOnlyWithEqualWidthAndHeight) {
  const auto room1 = room(2, 11);
  const auto wall = curtainWall(L"curtain-guid", 77, 2.5);
  const auto s = storey(0.0, 3.0);
  std::map<double, std::int32_t> structureOfLength;
  // The length 4.0 comes back after 2.0, so a reader that remembered just its latest package would
  // fail on the third segment.
  for (const double length : {4.0, 2.0, 4.0}) {
    const OdDbObjectId entity = wallEntity(OdGePoint2d(0, 0), OdGePoint2d(length, 0), s->objectId());
    reader.createCurtainWallWindow(db(), s, entity, wall, room1, nullptr, gp_Pnt(0, 0, 0), gp_Pnt(length, 0, 0));
    const auto seen = guests();
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().width, length, 1e-9);
    // emplace leaves an existing entry alone, so the first structure seen for a length is the one
    // later segments are compared with.
    const auto [at, added] = structureOfLength.emplace(length, seen.back().structure);
    if (!added) EXPECT_EQ(at->second, seen.back().structure) << "the same length and height: the same package";
  }
  EXPECT_NE(structureOfLength[4.0], structureOfLength[2.0]) << "a shorter segment keeps its own width";
  EXPECT_EQ(reader.derivedPackages.size(), 2u);
}

// --- thermal bridges at columns

std::shared_ptr<VhIfcColumnData> column(const TopoDS_Solid& s, const wchar_t* guid = L"column-guid") {
  auto product = std::make_shared<IfcColumn>();
  product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(guid);
  auto data = std::make_shared<VhIfcColumnData>(product, shapeData({rep(L"Body", {s})}, {}, owner()));
  Bnd_Box b;
  VhIfcProductData::computeBoundingBoxOf(std::vector<TopoDS_Solid>{s}, b);
  // The bounding box is set separately from the shape, from the same solid, just as for the
  // openings.
  data->SetBBox(b);
  return data;
}

std::shared_ptr<VhIfcWallData> ifcWall(int entityId, double width = 0.3) {
  auto product = std::make_shared<IfcWall>();
  product->m_entity_id = entityId;
  product->m_GlobalId = std::make_shared<IfcGloballyUniqueId>(L"wall-" + std::to_wstring(entityId));
  auto package = std::make_shared<clsVhIfcThermalPackageData>();
  auto layer = std::make_shared<clsVhIfcMaterialLayerData>();
  // The wall's thickness is given as one material layer. The bridge at a wall's end is kept inside
  // by half of this width.
  layer->thickness = width;
  package->layers.push_back(layer);
  return std::make_shared<VhIfcWallData>(product, nullptr, package, VhIfcBuildingElementData::Openings_t{});
}


// The values of a thermal bridge a test compares. For a column on a single wall, first and second
// are the same entity.
struct BridgeSeen {
  std::string name;
  OdGePoint2d location;
  OdDbObjectId first, second, layer;
};

// Drives the reader as for a wall split into entities: walls and columns are linked first, then
// the reader is called once for each wall entity, and the column carries what was found from one
// call to the next.
class ColumnBridges : public WallGuests {
protected:
  // A column and a wall hold each other, as the import links them; the test lets go of the
  // links at its end, as the import does.
  void link(const std::shared_ptr<VhIfcColumnData>& c, const std::shared_ptr<VhIfcWallData>& w, double z) {
    // The column lists its walls by the storey's elevation, so z has to be the elevation of the
    // storey passed to the reader, 0.0 in these tests.
    c->Walls(z).push_back(w);
    w->Columns().push_back(c);
    linked.push_back(w);
  }
  void TearDown() override {
    for (const auto& w : linked) w->Columns().clear();
    WallGuests::TearDown();
  }
  std::vector<std::shared_ptr<VhIfcWallData>> linked;
  std::vector<BridgeSeen> bridges() {
    std::vector<BridgeSeen> out;
    for (const auto& b : entities<VhThermalBridgeObj>())
      out.push_back({b->getName().toUtf8(), b->location(), b->firstWallId(), b->secondWallId(), b->layerId()});
    return out;
  }
  // The wall's entity and its centre line.
  struct Made {
    OdDbObjectId id;
    OdGeLineSeg2d centre;
  };
  Made made(const OdGePoint2d& a, const OdGePoint2d& b, const OdDbObjectId& level) {
    Made m;
    m.id = wallEntity(a, b, level);
    // The centre line is read from the entity, so a test passes on what createWall made of the two
    // points and not the points themselves.
    VhWallObjPtr w = m.id.safeOpenObject(OdDb::kForRead);
    m.centre = w->getCenterLine();
    return m;
  }
};

TEST_F(ColumnBridges, ACornerColumnJoinsTheTwoWallsOnceAndAThirdWallMovesTheBridge) {
  const auto s = storey(0.0, 3.0);
  const auto inside = room(2, 11);
  // Its centre of mass at (0.05, 0.05), off the corner of the middle lines.
  const auto c = column(box(gp_Pnt(-0.1, -0.1, 0.0), 0.3, 0.3, 3.0));
  const auto wallA = ifcWall(1), wallB = ifcWall(2), wallC = ifcWall(3);
  // All three walls are linked before the first call, so the column is known to touch several
  // walls when the first of them is handled.
  link(c, wallA, 0.0);
  link(c, wallB, 0.0);
  link(c, wallC, 0.0);
  const Made a = made(OdGePoint2d(0, 0), OdGePoint2d(5, 0), s->objectId());
  const Made b = made(OdGePoint2d(0, 0), OdGePoint2d(0, 4), s->objectId());
  reader.createColumnThermalBridges(db(), s, 1.0, a.id, wallA, inside, nullptr, a.centre);
  EXPECT_TRUE(bridges().empty()) << "the first wall is only recorded";
  EXPECT_EQ(c->FirstWallId(0.0), a.id);
  reader.createColumnThermalBridges(db(), s, 1.0, b.id, wallB, inside, nullptr, b.centre);
  auto seen = bridges();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].name, "column-guid");
  EXPECT_EQ(seen[0].first, a.id);
  EXPECT_EQ(seen[0].second, b.id);
  EXPECT_NEAR(seen[0].location.x, 0.0, 1e-9) << "where the middle lines cross";
  EXPECT_NEAR(seen[0].location.y, 0.0, 1e-9);
  EXPECT_EQ(seen[0].layer, layer(u"VhThermalBridgeLayerName"));

  // A third wall, parallel to the first: the bridge moves to the foot on the first's middle line.
  const Made third = made(OdGePoint2d(-5, 0.1), OdGePoint2d(0, 0.1), s->objectId());
  // The lines y = 0 and y = 0.1 never cross, so the crossing cannot be used. The column's centre
  // (0.05, 0.05) is dropped onto the first wall's line instead, which gives (0.05, 0). The second
  // wall's id is replaced, the first one's stays.
  reader.createColumnThermalBridges(db(), s, 1.0, third.id, wallC, inside, nullptr, third.centre);
  seen = bridges();
  ASSERT_EQ(seen.size(), 1u) << "moved, not made again";
  EXPECT_EQ(seen[0].first, a.id);
  EXPECT_EQ(seen[0].second, third.id);
  EXPECT_NEAR(seen[0].location.x, 0.05, 1e-6);
  EXPECT_NEAR(seen[0].location.y, 0.0, 1e-6);
}

TEST_F(ColumnBridges, BoundariesNeedingNoStructureAndSupportedColumnsMakeNoBridge) {
  const auto s = storey(0.0, 3.0);
  // Two conditioned rooms of one zone with equal design values.
  const auto one = room(2, 11, 1, 20.0), two = room(2, 12, 1, 20.0);
  const auto c = column(box(gp_Pnt(-0.15, -0.15, 0.0), 0.3, 0.3, 3.0));
  const auto wallA = ifcWall(1), wallB = ifcWall(2);
  link(c, wallA, 0.0);
  link(c, wallB, 0.0);
  const Made a = made(OdGePoint2d(0, 0), OdGePoint2d(5, 0), s->objectId());
  // With rooms of one zone and equal design values on both sides the boundary needs no structure.
  // The wall is then taken off the column's list and not recorded as its first, so a later wall
  // cannot be paired with it.
  reader.createColumnThermalBridges(db(), s, 1.0, a.id, wallA, one, two, a.centre);
  EXPECT_TRUE(bridges().empty());
  ASSERT_EQ(c->Walls(0.0).size(), 1u) << "the first wall leaves the column";
  EXPECT_EQ(c->Walls(0.0).front(), wallB);
  EXPECT_TRUE(c->FirstWallId(0.0).isNull());

  // A column standing on a wall below and touching one wall.
  const auto supported = column(box(gp_Pnt(2.0, 0.15, 0.0), 0.3, 0.3, 3.0), L"supported-guid");
  const auto wallD = ifcWall(4);
  link(supported, wallD, 0.0);
  // The room and the missing neighbour are the kind of boundary that does give a bridge in the
  // other tests, so the support below is what prevents it here.
  supported->SetSupported(0.0, true);
  const auto inside = room(2, 13);
  reader.createColumnThermalBridges(db(), s, 1.0, a.id, wallD, inside, nullptr, a.centre);
  EXPECT_TRUE(bridges().empty());
}

// The far entity, the near one and the far one again go in, and one bridge on the near one must
// come out. The column's centre is at x = 0, on the near entity from 0 to 2 and 2 away from the
// far one.
TEST_F(ColumnBridges, AFreeColumnOnOneWallGetsOneBridgeKeptInsideTheWallOnTheNearestEntity) {
  const auto s = storey(0.0, 3.0);
  const auto inside = room(2, 11);
  // Against the wall's face, just off its start.
  const auto c = column(box(gp_Pnt(-0.1, 0.15, 0.0), 0.2, 0.3, 3.0));
  const auto wall = ifcWall(1, 0.3);
  link(c, wall, 0.0);
  // The wall cut into two entities; the far one comes first.
  const Made far = made(OdGePoint2d(2, 0), OdGePoint2d(5, 0), s->objectId());
  const Made near = made(OdGePoint2d(0, 0), OdGePoint2d(2, 0), s->objectId());
  reader.createColumnThermalBridges(db(), s, 1.0, far.id, wall, inside, nullptr, far.centre);
  reader.createColumnThermalBridges(db(), s, 1.0, near.id, wall, inside, nullptr, near.centre);
  // The far one again: it does not take the bridge back.
  reader.createColumnThermalBridges(db(), s, 1.0, far.id, wall, inside, nullptr, far.centre);
  const auto seen = bridges();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, near.id);
  EXPECT_EQ(seen[0].second, near.id);
  // The centre's foot on the middle line is the wall's very start. It is pushed in by half of 0.3
  // plus 0.01, to x = 0.16.
  EXPECT_NEAR(seen[0].location.x, 0.15 + 0.01, 1e-9) << "0.01 beyond half the width from the end";
  EXPECT_NEAR(seen[0].location.y, 0.0, 1e-9);
  EXPECT_EQ(c->objectId(), c->ThermalBridge(0.0));
}

// --- external columns standing free

class FreeColumns : public WallGuests {
protected:
  // Storeys at 0, 3 and 6, each 3 high, every level made with the id of the one before. They are
  // put into reader.storeys because createFreeStandingColumnBuildings is handed just the database
  // and the columns.
  void threeStoreys() {
    OdDbObjectId previous;
    for (int i = 0; i < 3; ++i) {
      auto st = std::make_shared<VhIfcBuildingStoreyData>(std::make_shared<IfcBuildingStorey>(), nullptr);
      st->SetName(OdString(u"Storey"));
      st->SetElevation(3.0 * i);
      st->SetHeight(3.0);
      previous = reader.createStoreyLevel(db(), st, previous);
      st->SetObjectId(previous);
      reader.storeys.push_back(st);
    }
  }
  std::shared_ptr<VhIfcColumnData> tall(double height) {
    auto c = column(box(gp_Pnt(10.0, 10.0, 0.0), 0.3, 0.3, height));
    // Elevation and height are set to match the solid, which stands on 0.0, so the storeys a
    // column passes can be told from these values.
    c->SetElevation(0.0);
    c->SetHeight(height);
    return c;
  }
};

TEST_F(FreeColumns, EachRunOfStoreysWhereTheColumnStandsFreeBecomesOneNeighbouringBuilding) {
  threeStoreys();
  struct Case {
    const char* what;
    double height;
    int wallsAtSecond;
    bool supportedAtSecond, insideAtFirst;
    std::vector<std::pair<int, double>> expected;  // (storey of the level, height)
  };
  // A storey gives at most its own height: 10 m over three storeys makes 3 + 3 + 3 = 9, and 4 m
  // makes 3 + 1. A storey where the column is not free ends the run, and the next free one starts
  // a new building on its own level. One wall breaks the run unless the column is supported there;
  // two walls break it in any case listed.
  const Case cases[] = {
      {"10 m over three 3 m storeys: each storey at most its height", 10.0, 0, false, false, {{0, 9.0}}},
      {"touching two walls at the second storey", 10.0, 2, false, false, {{0, 3.0}, {2, 3.0}}},
      {"touching one wall there while standing on one", 10.0, 1, true, false, {{0, 9.0}}},
      {"touching one wall there, not supported", 10.0, 1, false, false, {{0, 3.0}, {2, 3.0}}},
      {"inside the building at the first storey", 10.0, 0, false, true, {{1, 6.0}}},
      {"4 m high: the second storey gives its rest", 4.0, 0, false, false, {{0, 4.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The buildings of the case before are erased, so that the count below is this case's alone.
    // The list is complete before the first erase, so no iterator runs over the block while it
    // changes.
    for (const auto& b : entities<VhShadowNeighboringBuildingObj>()) {
      OdDbObjectPtr open = b->objectId().safeOpenObject(OdDb::kForWrite);
      open->erase();
    }
    const auto col = tall(c.height);
    for (int i = 0; i < c.wallsAtSecond; ++i) col->Walls(3.0).push_back(ifcWall(i + 1));
    col->SetSupported(3.0, c.supportedAtSecond);
    if (c.insideAtFirst) col->SetExternal(0.0, false);
    reader.createFreeStandingColumnBuildings(db(), {col});
    const auto made = entities<VhShadowNeighboringBuildingObj>();
    ASSERT_EQ(made.size(), c.expected.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i]->getName(), OdString(u"column-guid"));
      EXPECT_NEAR(made[i]->height(), c.expected[i].second, 1e-9);
      EXPECT_EQ(made[i]->levelId(), reader.storeys[c.expected[i].first]->objectId());
      ASSERT_EQ(made[i]->outline().size(), 4u) << "the column's section";
      for (const OdGePoint2d& p : made[i]->outline()) {
        // The distance from the middle, 10.15, has to be 0.15 in both directions, which holds for
        // the corners at 10.0 and 10.3 and for no point along the sides.
        EXPECT_NEAR(std::abs(p.x - 10.15), 0.15, 1e-9);
        EXPECT_NEAR(std::abs(p.y - 10.15), 0.15, 1e-9);
      }
    }
  }
}

TEST_F(FreeColumns, TheFirstBuildingSwitchesItsLayerOn) {
  threeStoreys();
  const OdDbObjectId id = layer(u"VhShadowNeighboringBuildingLayerName");
  ASSERT_FALSE(id.isNull());
  {
    // The layer is switched off in a scope of its own, so it is closed again before the reader has
    // to open it. Finding it on afterwards is then the reader's doing.
    OdDbLayerTableRecordPtr l = id.safeOpenObject(OdDb::kForWrite);
    l->setIsOff(true);
  }
  reader.createFreeStandingColumnBuildings(db(), {tall(10.0)});
  const auto made = entities<VhShadowNeighboringBuildingObj>();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->layerId(), id);
  OdDbLayerTableRecordPtr l = id.safeOpenObject(OdDb::kForRead);
  EXPECT_FALSE(l->isOff());
}

}  // namespace
