// Doors, slits, small elements and opaque modules: defaults and registration, symbols, grips,
// areas, line hits, host records and the plain export audited by ezdxf.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "elements/guest_host_records.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_window_obj.h"
#include "geometry/planar/oriented_box_2d.h"
#include "guest_test_support.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/dxf/OdDxfModule.h"
#include "od/ents/OdDbHatch.h"
#include "od/ge/OdGeLine3d.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdRxClass.h"

namespace {

namespace fs = std::filesystem;
// An absolute tolerance, fit for coordinates within some ten units of the origin. Near 5e6
// neighbouring doubles already lie about 1e-9 apart, so geometry on a national grid needs a wider
// one.
constexpr double kTol = 1e-9;

using GuestKinds = GuestTest;

TEST(GuestClasses, NamesDefaultsAndKinds) {
  struct Row {
    OdRxClass* cls;
    const char16_t* name;
    const char16_t* dxf;
    double width, height, bottom;
    OdUInt8 alignment;
    int kind, mask;
  };
  // The DXF names are compared letter by letter, odd spellings included, because DXF files
  // identify a custom class by this name and a changed spelling would no longer match existing
  // drawings. The window and the base class share their sizes and differ in kind and mask alone.
  const Row rows[] = {
      {VhDoorObj::desc(), u"VhDoorObj", u"VHDOORBJ", 0.8, 2.1, 0.0, 2, 5, 3},
      {VhOpaqueModObj::desc(), u"VhOpaqueModObj", u"VHOpaqueModBJ", 0.8, 1.4, 0.9, 2, 1, 3},
      {VhSlitObj::desc(), u"VhSlitObj", u"VHSLTEBJ", 0.05, 1.0, 0.0, 1, 10, 0},
      {VhSmallElemObj::desc(), u"VhSmallElementObj", u"VHSMLEBJ", 0.1, 0.1, 0.0, 1, 8, 0},
      {VhWindowObj::desc(), u"VhWindowObj", u"VHWINDOWBJ", 1.2, 1.0, 0.3, 1, 6, 1},
      {VhGuestObj::desc(), u"VhGuestObj", u"VHGUESTOBJ", 1.2, 1.0, 0.3, 1, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(OdString(row.name).toUtf8());
    ASSERT_NE(row.cls, nullptr);
    EXPECT_EQ(row.cls->name(), OdString(row.name));
    EXPECT_EQ(row.cls->dxfName(), OdString(row.dxf));
    // The object is made through its class descriptor, the way a drawing reader makes it, so the
    // defaults seen here are those of the pseudo-constructor and not of the create functions.
    const VhGuestObjPtr g = VhGuestObj::cast(row.cls->create().get());
    ASSERT_FALSE(g.isNull());
    EXPECT_EQ(g->getWidth(), row.width);
    EXPECT_EQ(g->getHeight(), row.height);
    EXPECT_EQ(g->getBottomHeight(), row.bottom);
    EXPECT_EQ(g->alignment(), row.alignment);
    // The two flags rest at different values: side 2 and hand 0 together are the unturned frame.
    // Side 0 reverses V and hand 2 reverses U, so neither flag can be read as a plain "flipped"
    // boolean.
    EXPECT_EQ(g->flipSide(), 2);
    EXPECT_EQ(g->flipHand(), 0);
    EXPECT_EQ(g->structureKind(), row.kind);
    EXPECT_EQ(g->openingMask(), row.mask);
    EXPECT_EQ(g->selectionPriority(), 2);
  }
}

TEST_F(GuestKinds, DoorSymbolSwingsToTheSideOfItsFrame) {
  // The wall runs along +X, so U is +X and V is +Y for the unturned frame, and the expected
  // coordinates below can be read off directly.
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  const OdDbObjectId id = add(createDoor(nullptr, {3, 0}, levelId, wall, OdDbObjectId()));
  // Draws the door afresh on each call into a new trace, so the arc returned reflects the flags as
  // the last grip action left them.
  const auto arcOf = [&]() {
    TracingViewportDraw vd(viewport());
    open<VhDoorObj>(id)->drawNormal(&vd, nullptr, OdGiTextStyle());
    const auto arcs = vd.traced.of(TracedPrimitive::kArc);
    EXPECT_EQ(arcs.size(), 1u);
    EXPECT_EQ(vd.traced.of(TracedPrimitive::kPolyline).size(), 5u);  // four sides and the leaf
    return arcs.empty() ? TracedPrimitive() : arcs[0];
  };
  TracedPrimitive arc = arcOf();
  // Hinge at the +U -V corner (3.4, -0.15), radius the width, starting along -U.
  EXPECT_NEAR(arc.points[0].x, 3.4, kTol);
  // Half the default width 0.8 added to the position 3 gives the hinge's 3.4; half the wall's 0.3
  // gives the 0.15.
  EXPECT_NEAR(arc.points[0].y, -0.15, kTol);
  EXPECT_NEAR(arc.radius, 0.8, kTol);
  EXPECT_NEAR(arc.start.x, -0.8, kTol);
  EXPECT_NEAR(arc.sweep, M_PI / 2, kTol);
  EXPECT_EQ(arc.normal, OdGeVector3d::kZAxis);
  // Flipping the side through the swing grip reverses V: the arc turns the other way.
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(open<VhDoorObj>(id)->getGripPoints(grips, 1, 5, OdGeVector3d::kZAxis, 0), eOk);
  // The order counts, since the calls below pick grips by position in the array: 0 is the plain
  // one, 1 the hinge, 2 the swing.
  ASSERT_EQ(grips.size(), 3u);
  EXPECT_EQ(open<VhDoorObj>(id, OdDb::kForWrite)->applyGripAction(*grips[2]), eRebuild);
  EXPECT_EQ(open<VhDoorObj>(id)->flipSide(), 0);
  arc = arcOf();
  EXPECT_NEAR(arc.points[0].y, 0.15, kTol);
  EXPECT_EQ(arc.normal, -OdGeVector3d::kZAxis);
  // The hinge grip moves the hinge to the other jamb; twice brings it back.
  EXPECT_EQ(open<VhDoorObj>(id, OdDb::kForWrite)->applyGripAction(*grips[1]), eRebuild);
  // The grips were fetched before the side was flipped and still work: the action toggles the flag
  // as it now stands in the door.
  EXPECT_EQ(open<VhDoorObj>(id)->flipHand(), 2);
  // With U reversed the hinge corner moves from 3 + 0.4 to 3 - 0.4.
  EXPECT_NEAR(arcOf().points[0].x, 2.6, kTol);
  EXPECT_EQ(open<VhDoorObj>(id, OdDb::kForWrite)->applyGripAction(*grips[1]), eRebuild);
  EXPECT_EQ(open<VhDoorObj>(id)->flipHand(), 0);
  // The first grip has no flip behind it, so its action reports eOk and not eRebuild.
  EXPECT_EQ(open<VhDoorObj>(id, OdDb::kForWrite)->applyGripAction(*grips[0]), eOk);
  // Filled, the rectangle is one closed five-point polygon; the leaf and the arc stay.
  TracingGeometry g(nullptr);
  // The symbol function needs just a frame and a geometry sink, so the filled form can be traced
  // without setting up a view that would choose it.
  drawDoorSymbol(g, guestPlacementFrame(wall, {3, 0}, 0.8, 2, 0), 0.0, true);
  ASSERT_EQ(g.of(TracedPrimitive::kPolygon).size(), 1u);
  EXPECT_EQ(g.of(TracedPrimitive::kPolygon)[0].points.size(), 5u);
  EXPECT_EQ(g.of(TracedPrimitive::kPolyline).size(), 1u);
  EXPECT_EQ(g.of(TracedPrimitive::kArc).size(), 1u);
}

TEST_F(GuestKinds, GhostStoreyDrawsOutlinesInGrey) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  const OdDbObjectId door = add(createDoor(nullptr, {3, 0}, levelId, wall, OdDbObjectId()));
  OdSmartPtr<VhLevelObj> below = VhLevelObj::createObject();
  const OdDbObjectId belowId = appendToModelSpace(d.db, below);
  // The mode is set on the storey the door stands on, not on the door. That storey also needs a
  // next level, which is why a second one was added to the drawing first.
  open<VhLevelObj>(levelId, OdDb::kForWrite)->setShowingMode(VhLevelObj::kShownBelowCurrent);
  open<VhLevelObj>(levelId, OdDb::kForWrite)->setNextLevel(belowId);
  TracingViewportDraw vd(viewport());
  open<VhDoorObj>(door)->drawNormal(&vd, nullptr, OdGiTextStyle());
  EXPECT_TRUE(vd.traced.of(TracedPrimitive::kPolygon).empty());  // outline only
  for (const TracedPrimitive& t : vd.traced.traced) EXPECT_EQ(t.colour, OdCmEntityColor(150, 150, 150));
}

TEST_F(GuestKinds, SlitAndSmallElementAreasAndSymbols) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  vhGuestData slitRecord{};
  slitRecord.structure = 8;
  slitRecord.width = 0.05;
  slitRecord.height = 2.4;
  slitRecord.flag1 = 1;
  slitRecord.flag2 = 1;
  const OdDbObjectId slit = add(createSlit(&slitRecord, {6, 0}, levelId, wall, OdDbObjectId()));
  // The net area is 2.4, the height with no width factor, while the gross area is 0.05 * 2.4 =
  // 0.12. Swapping the two would be off by a factor of twenty.
  EXPECT_NEAR(open<VhSlitObj>(slit)->netArea(), 2.4, kTol);
  EXPECT_NEAR(open<VhSlitObj>(slit)->grossArea(), 0.12, kTol);
  EXPECT_EQ(open<VhSlitObj>(slit)->fullHeightFlag(), 1);
  const OdDbObjectId small = add(createSmallElem(nullptr, {7, 0}, levelId, wall, OdDbObjectId()));
  open<VhSmallElemObj>(small, OdDb::kForWrite)->setWidth(0.5);
  // Zero although the width 0.5 and the default height 0.1 make a face of 0.05: a small element
  // counts for no net area.
  EXPECT_EQ(open<VhSmallElemObj>(small)->netArea(), 0.0);

  // The small element's circle stays 1 cm inside the wall, never below a radius of 0.
  for (const auto& [width, radius] : {std::pair{0.3, 0.14}, std::pair{0.02, 0.0}, std::pair{0.01, 0.0}}) {
    SCOPED_TRACE(width);
    const OdDbObjectId w = addWall({0, 5}, {10, 5}, width);
    const SmallElemSymbol s = smallElemSymbol(guestPlacementFrame(w, {4, 5}, 0.1, 2, 0), 0.0);
    // Half the wall width less 0.01: 0.3 gives 0.15 - 0.01 = 0.14 and 0.02 gives exactly 0. For
    // 0.01 the difference is -0.005, which has to be held at 0.
    EXPECT_NEAR(s.radius, radius, kTol);
  }
  TracingGeometry g(nullptr);
  drawSmallElemSymbol(g, guestPlacementFrame(wall, {7, 0}, 0.1, 2, 0), 0.5);
  ASSERT_EQ(g.of(TracedPrimitive::kCircle).size(), 1u);
  EXPECT_EQ(g.of(TracedPrimitive::kPolyline).size(), 2u);

  // The slit symbol: four sides and the hatch across them; filled, one polygon and the hatch.
  TracingGeometry sg(nullptr);
  // The slit itself is passed along with the frame because its hatch is made from it;
  // makeSlitHatch answers null without an entity.
  drawSlitSymbol(open<VhSlitObj>(slit).get(), sg, guestPlacementFrame(wall, {6, 0}, 0.05, 2, 0), 0.0, false);
  EXPECT_EQ(sg.of(TracedPrimitive::kPolyline).size(), 4u);
  // The hatch reaches the geometry as one drawable, so its lines do not add to the polyline count.
  EXPECT_EQ(sg.of(TracedPrimitive::kDrawable).size(), 1u);
  TracingGeometry filled(nullptr);
  drawSlitSymbol(open<VhSlitObj>(slit).get(), filled, guestPlacementFrame(wall, {6, 0}, 0.05, 2, 0), 0.0, true);
  EXPECT_EQ(filled.of(TracedPrimitive::kPolygon).size(), 1u);
  // A hatch too fine to lay leaves the outline drawn without it.
  OdArray<OdGePoint2d> huge;
  for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(1e6, 0), OdGePoint2d(1e6, 1e6), OdGePoint2d(0, 1e6)})
    huge.push_back(p);
  // A square of a million units a side would take far too many hatch lines, so no hatch comes back
  // and callers must allow for null. The slit's real rectangle, 0.05 by 0.3, gets one.
  EXPECT_TRUE(makeSlitHatch(open<VhSlitObj>(slit).get(), huge, 0.0, 0.0).isNull());
  EXPECT_FALSE(makeSlitHatch(open<VhSlitObj>(slit).get(), guestPlacementFrame(wall, {6, 0}, 0.05, 2, 0).corners(0),
                             0.0, 0.0)
                   .isNull());
  EXPECT_TRUE(makeSlitHatch(nullptr, huge, 0.0, 0.0).isNull());

  // The slit files its flag; a newer version is refused.
  OdDbMemoryFiler out(OdDb::kCopyFiler, d.db);
  open<VhSlitObj>(slit)->dwgOutFields(&out);
  // Reading starts at the filer's current position, which after writing is the end.
  out.rewind();
  VhSlitObjPtr copy = VhSlitObj::createObject();
  ASSERT_EQ(copy->dwgInFields(&out), eOk);
  EXPECT_EQ(copy->fullHeightFlag(), 1);
  OdDbMemoryFiler newer(OdDb::kCopyFiler, d.db);
  // The qualified call files the guest's part alone. The number written next therefore stands
  // where the slit expects its own version, and 2 is above what it knows. Answering eMakeMeProxy
  // lets the database keep the object as a proxy instead of misreading its fields.
  open<VhSlitObj>(slit)->VhGuestObj::dwgOutFields(&newer);
  newer.wrInt16(2);
  newer.rewind();
  EXPECT_EQ(VhSlitObj::createObject()->dwgInFields(&newer), eMakeMeProxy);
}

TEST_F(GuestKinds, OpaqueModuleLooksUpWallStructuresAndIsHitOnItsSides) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  // Registers wall structure 3 with type 1 and thickness 0.2. It has to exist before the thickness
  // and the month mask are asked for, as both come from the structure and not from the module.
  opaque(3, 1, 0.2);
  vhGuestData r{};
  r.structure = 3;
  r.width = 0.8;
  r.height = 1.4;
  r.bottomHeight = 0.9;
  r.flag1 = 2;
  const OdDbObjectId id = add(createOpaqueMod(&r, {2, 0}, levelId, wall, OdDbObjectId()));
  EXPECT_NEAR(open<VhOpaqueModObj>(id)->getThickness(), 0.2, kTol);  // "StrWall_3"
  EXPECT_EQ(open<VhOpaqueModObj>(id)->monthMask(), 0x0FFF);        // type 1 shades all year
  OdGePoint3d hit;
  // Across the wall through the opening: the near side face.
  const OdGeLine3d across(OdGePoint3d(2, -5, 1.5), OdGeVector3d(0, 1, 0));
  // The opening spans x 1.6 to 2.4 and z 0.9 to 2.3, so the line passes through its middle. The
  // face hit is the wall's, at half of 0.3, and not one at half the structure's own 0.2.
  ASSERT_EQ(open<VhOpaqueModObj>(id)->intersectWithLine(OdGePoint3d(2, -5, 1.5), &across, hit), eOk);
  EXPECT_NEAR(hit.y, -0.15, kTol);
  // Down through the top face alone: no hit.
  const OdGeLine3d down(OdGePoint3d(2, 0, 5), OdGeVector3d(0, 0, -1));
  // This line runs parallel to the four side faces, so it could meet the top and bottom alone, and
  // those are not tested for hits.
  EXPECT_EQ(open<VhOpaqueModObj>(id)->intersectWithLine(OdGePoint3d(2, 0, 5), &down, hit), eNotApplicable149);
}

TEST_F(GuestKinds, HostRecordsRoundTrip) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  const OdDbObjectId door = add(createDoor(nullptr, {3, 0}, levelId, wall, OdDbObjectId()));
  const OdDbObjectId slit = add(createSlit(nullptr, {5, 0}, levelId, wall, OdDbObjectId()));
  const OdDbObjectId small = add(createSmallElem(nullptr, {6, 0}, levelId, wall, OdDbObjectId()));
  const OdDbObjectId module = add(createOpaqueMod(nullptr, {8, 0}, levelId, wall, OdDbObjectId()));
  // Each guest gets the same value, yet the door and the opaque module alone report it as
  // shadowStructure; the slit and the small element leave 0 there.
  for (const OdDbObjectId& id : {door, slit, small, module})
    open<VhGuestObj>(id, OdDb::kForWrite)->setIntValue(4);
  struct Row {
    OdDbObjectId id;
    std::uint8_t kind;
    std::int32_t shadow;
    // What a flag means depends on the kind. For the door they are alignment, side flip and hand
    // flip, so its defaults give 2, 2, 0.
    std::uint8_t flags[3];
  };
  for (const Row& row : {Row{door, VH_KIND_DOOR, 4, {2, 2, 0}}, Row{slit, VH_KIND_SLIT, 0, {0, 1, 0}},
                         Row{small, VH_KIND_SMALL_ELEMENT, 0, {1, 0, 0}},
                         Row{module, VH_KIND_OPAQUE_MODULE, 4, {2, 0, 0}}}) {
    SCOPED_TRACE(int(row.kind));
    vhGuestData back{};
    fillGuestDataRecord(&back, open<VhGuestObj>(row.id).get());
    EXPECT_EQ(back.shadowStructure, row.shadow);
    EXPECT_EQ(back.hostWallHandle, static_cast<std::uint64_t>(wall.handle()));
    EXPECT_EQ(back.flag1, row.flags[0]);
    EXPECT_EQ(back.flag2, row.flags[1]);
    EXPECT_EQ(back.flag3, row.flags[2]);
    // What the host sends back lands in the same fields; the host handle is never read.
    back.width += 0.25;
    back.flag1 = 1;
    back.hostWallHandle = 0;
    vhEntityData record{};
    record.kind = row.kind;
    record.payload = &back;
    const double before = open<VhGuestObj>(row.id)->getWidth();
    open<VhGuestObj>(row.id, OdDb::kForWrite)->setFromHostRecord(&record);
    EXPECT_NEAR(open<VhGuestObj>(row.id)->getWidth(), before + 0.25, kTol);
    // The handle was zeroed above, so a setter that read it would have taken the guest off its
    // wall.
    EXPECT_EQ(open<VhGuestObj>(row.id)->hostId(), wall);
    // The kind tells a setter how to read the untyped payload, so a mismatch has to be turned away
    // before any field is touched. The width of 9 would show if it were not.
    record.kind = VH_KIND_WINDOW;  // another kind changes nothing
    back.width = 9.0;
    open<VhGuestObj>(row.id, OdDb::kForWrite)->setFromHostRecord(&record);
    EXPECT_NEAR(open<VhGuestObj>(row.id)->getWidth(), before + 0.25, kTol);
  }
  // The door's two flips come back through bytes 41 and 42.
  vhGuestData flips{};
  // The record is filled from the door first, so that sending it back changes the two flips and
  // nothing else.
  fillGuestDataRecord(&flips, open<VhDoorObj>(door).get());
  flips.flag2 = 0;
  flips.flag3 = 2;
  vhEntityData record{};
  record.kind = VH_KIND_DOOR;
  record.payload = &flips;
  open<VhDoorObj>(door, OdDb::kForWrite)->setFromHostRecord(&record);
  EXPECT_EQ(open<VhDoorObj>(door)->flipSide(), 0);
  EXPECT_EQ(open<VhDoorObj>(door)->flipHand(), 2);
}

// Adds a layer with default settings and returns its id. The table is open for write inside the
// call and closed when the smart pointers go, so calls can follow one another.
OdDbObjectId addLayer(OdDbDatabase* db, const char16_t* name) {
  OdSmartPtr<OdDbSymbolTable> layers = OdDbSymbolTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite).get());
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(OdString(name));
  return layers->add(layer.get());
}

TEST_F(GuestKinds, PlainExportAuditedByEzdxf) {
  odDxfInitialize();
  // Large coordinates and a slanted wall together show whether the export keeps its precision and
  // turns the symbols with the wall. The guests below sit on the same diagonal, about 1.41 apart,
  // so with widths of at most 1.0 they do not overlap.
  const OdDbObjectId wall = addWall({5e5, 5e6}, {5e5 + 10, 5e6 + 10}, 0.3);  // at 45 degrees
  const OdDbObjectId windows = addLayer(d.db, u"VhWindowsLayerName");
  const OdDbObjectId doors = addLayer(d.db, u"VhDoorsLayerName");
  const OdDbObjectId slits = addLayer(d.db, u"VhSlitLayerName");
  const OdDbObjectId smalls = addLayer(d.db, u"VhSmallElemLayerName");
  const OdDbObjectId modules = addLayer(d.db, u"VhOpaqueModLayerName");
  const OdGePoint2d at(5e5 + 5, 5e6 + 5);
  // Window structure 2 has to be registered before the window that names it is made.
  window(2, 1.0);
  vhWindowData w{};
  w.structure = 2;
  w.width = 1.0;
  const OdDbObjectId ids[] = {
      add(createWindow(&w, at, levelId, wall, windows)),
      add(createDoor(nullptr, at + OdGeVector2d(1, 1), levelId, wall, doors)),
      add(createSlit(nullptr, at + OdGeVector2d(2, 2), levelId, wall, slits)),
      add(createSmallElem(nullptr, at + OdGeVector2d(3, 3), levelId, wall, smalls)),
      add(createOpaqueMod(nullptr, at - OdGeVector2d(1, 1), levelId, wall, modules)),
  };
  // Object ids belong to one database, so the target gets layers of the same names, and the checks
  // below find the exported entities by those names.
  OdDbDatabasePtr target = newElementsTestDatabase();
  for (const char16_t* name : {u"VhWindowsLayerName", u"VhDoorsLayerName", u"VhSlitLayerName",
                               u"VhSmallElemLayerName", u"VhOpaqueModLayerName"})
    addLayer(target, name);
  for (const OdDbObjectId& id : ids) EXPECT_TRUE(open<VhGuestObj>(id)->writePlainEntities(target, 1));
  // The process id keeps test runs going on side by side out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("vh_guests_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "guests.dxf";
  target->writeFile(OdString::fromUtf8(file.string()), OdDb::kDxf);
  // The audit's findings come back as text, one entity to a line, so the files can be removed
  // before anything is checked.
  const std::string facts = checkHatchDxf(file.string());
  fs::remove_all(dir);
  for (const char* layer : {"VhWindowsLayerName", "VhDoorsLayerName", "VhOpaqueModLayerName"}) {
    // "1 4" is a closed polyline of four vertices, unlike the slit's open one further down.
    EXPECT_NE(facts.find(std::string("polyline ") + layer + " 1 4"), std::string::npos) << layer << facts;
    EXPECT_NE(facts.find(std::string("hatch ") + layer + " SOLID 1 PolylinePath"), std::string::npos) << facts;
  }
  // The slit: an open polyline of five vertices, hatched ANSI31 at the wall's angle.
  EXPECT_NE(facts.find("polyline VhSlitLayerName 0 5"), std::string::npos) << facts;
  // The wall rises 10 over 10, which gives the 45.0; a hatch laid without regard to the wall would
  // show another angle.
  EXPECT_NE(facts.find("hatch VhSlitLayerName ANSI31 0 PolylinePath 45.0"), std::string::npos) << facts;
  // The small element: its circle and two lines.
  EXPECT_NE(facts.find("circle VhSmallElemLayerName 0.14"), std::string::npos) << facts;
  std::size_t lines = 0;
  // The search text also occurs inside "polyline VhSmallElemLayerName", so a match counts only at
  // the start of a line.
  for (std::size_t p = facts.find("line VhSmallElemLayerName"); p != std::string::npos;
       p = facts.find("line VhSmallElemLayerName", p + 1))
    if (p == 0 || facts[p - 1] == '\n') ++lines;
  EXPECT_EQ(lines, 2u) << facts;
}

TEST_F(GuestKinds, SmallElementInAThinWallExportsNoCircle) {
  odDxfInitialize();
  // Half of 0.015 is less than the 0.01 kept clear inside the wall, so the radius comes out as 0
  // and a circle would be degenerate. The element's lines are still written.
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.015);
  const OdDbObjectId id = add(createSmallElem(nullptr, {5, 0}, levelId, wall, OdDbObjectId()));
  OdDbDatabasePtr target = newElementsTestDatabase();
  EXPECT_TRUE(open<VhSmallElemObj>(id)->writePlainEntities(target, 1));
  const fs::path dir = fs::temp_directory_path() / ("vh_small_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "small.dxf";
  target->writeFile(OdString::fromUtf8(file.string()), OdDb::kDxf);
  const std::string facts = checkHatchDxf(file.string());
  fs::remove_all(dir);
  EXPECT_EQ(facts.find("circle"), std::string::npos) << facts;
  EXPECT_NE(facts.find("line "), std::string::npos) << facts;
}

}  // namespace

namespace {

TEST_F(GuestKinds, WallFillIsCutAtItsOpeningsAndListsItsGuests) {
  const OdDbObjectId wall = addWall({0, 0}, {10, 0}, 0.3);
  const OdDbObjectId door = add(createDoor(nullptr, {3, 0}, levelId, wall, OdDbObjectId()));
  add(createSmallElem(nullptr, {6, 0}, levelId, wall, OdDbObjectId()));  // cuts nothing
  // Done by hand and not through addLayer, because this layer has to be switched off before it is
  // added.
  OdSmartPtr<OdDbSymbolTable> layers = OdDbSymbolTable::cast(d.db->getLayerTableId().openObject(OdDb::kForWrite).get());
  OdDbLayerTableRecordPtr off = OdDbLayerTableRecord::createObject();
  off->setName(OdString(u"off"));
  off->setIsOff(true);
  const OdDbObjectId offLayer = layers->add(off.get());
  // Closes the layer table, which was open for write, before more guests are made.
  layers.release();
  add(createOpaqueMod(nullptr, {8, 0}, levelId, wall, offLayer));  // on a layer that is off
  {
    const VhWallObjPtr w = open<VhWallObj>(wall);
    // The loops are what this call leaves in the wall, so it has to come before fillLoops, and
    // each further call replaces them. Its second argument decides whether openings cut the fill.
    w->buildOutline(0.0, true, false, true);
    const std::vector<WallFillLoop>& loops = w->fillLoops();
    // One piece on either side of the door, whose opening runs from 3 - 0.4 to 3 + 0.4. A third
    // loop would mean that the small element or the module on the switched-off layer had cut the
    // fill as well.
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_NEAR(loops[0][1].x, 2.6, kTol);
    EXPECT_NEAR(loops[1][0].x, 3.4, kTol);
    w->buildOutline(0.0, false, false, true);  // the plain export's outline runs through
    EXPECT_EQ(w->fillLoops().size(), 1u);
  }
  std::ostringstream xml;
  open<VhWallObj>(wall)->writeXml(xml);
  const std::string text = xml.str();
  // The door was added first and so opens the list.
  EXPECT_NE(text.find("<guests><guest id=\"" + xmlIdText(door).toUtf8() + "\"/>"), std::string::npos) << text;
  EXPECT_NE(text.find("\"/></guests>"), std::string::npos) << text;
  // A guest id of another class is refused.
  network.guests.emplace_back(wall, levelId);
  EXPECT_THROW(open<VhWallObj>(wall)->buildOutline(0.0, true, false, true), OdError);
}

}  // namespace
