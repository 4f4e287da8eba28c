// The legends: the engine's copy of the host's legend layout, the legend names, the styles, layers
// and tag blocks a layout makes in a drawing, the label and table entities (filing, drawing,
// grips, erasing) and the element labels of a storey of a building document.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "document/document_legends.h"
#include "document/vh_arch_doc.h"
#include "elements/structure_queries.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_wall_obj.h"
#include "engine_test_support.h"
#include "levels/vh_level_obj_manager.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbTable.h"
#include "od/ents/OdDbTableStyle.h"
#include "od/gi/OdGiViewport.h"
#include "od/gi/OdGiViewportDraw.h"
#include "recording_geometry.h"
#include "roofs/vh_roof_curved_obj.h"
#include "roofs/vh_roof_standard_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "structures/structure_key.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"
#include "views/legends/block_lookups.h"
#include "views/legends/element_labels.h"
#include "views/legends/label_builders.h"
#include "views/legends/legend_entities.h"
#include "views/legends/legend_layout.h"
#include "views/legends/legend_previews.h"
#include "views/legends/legend_tables.h"
#include "views/legends/legend_texts.h"
#include "views/legends/tag_blocks.h"
#include "views_fixture.h"

namespace {

// A host record with its buffers, kept alive by the test.
struct HostLayout {
  // Its pointers refer to the strings and vectors declared below, so this object must stay where
  // it was built and must outlive each use of data; a copied HostLayout would still point into the
  // original.
  LegendLayoutData data{};
  std::u16string labelFont = u"Arial", tableFont = u"Arial Narrow";
  std::vector<std::u16string> titles;
  std::vector<std::vector<std::uint8_t>> columns;
  std::vector<LegendTableEntry> tables;
  std::vector<std::uint8_t> headers, excluded;
  std::vector<LegendRowFormat> title, header, row;
  std::vector<std::uint8_t> roomCodes{9, 14};

  // Fills ten kinds of layer, tag and content records. The format, header and exclusion arrays get
  // one entry per table, so a table index is valid in all of them.
  explicit HostLayout(int tableCount = 0) {
    data.labelFont = labelFont.c_str();
    data.labelTextHeight = 0.25;
    for (int k = 0; k < 10; ++k) {
      // The low byte of a colour is red: 0x000000FF gives red 255, green 0, as the rebuild test
      // checks.
      data.layers[k] = {0x000000FFu, 25, {}};
      data.tags[k].shape = VH_TAG_SQUARE;
      data.tags[k].size = 2.0;
      data.tags[k].gap = 0.5;
      data.tags[k].leader = 1;
      // The second and third values are property codes: 1 prints the structure's code, 6 its
      // transmittance. An unused place holds 0.
      data.contents[k] = {1, 1, 6, 1, 1, 0};
    }
    // Only kinds 0 to 6 are switched on, fewer than the ten records filled above; tests clear an
    // entry here to see a kind lose its labels.
    for (int k = 0; k < 7; ++k) data.kindOn[k] = 1;
    data.roomLabelCount = int(roomCodes.size());
    data.roomLabelCodes = roomCodes.data();
    // Sized in full before any c_str() is taken: a short string may keep its characters inside the
    // string object, so a vector that grew later would move them and leave the titles in the table
    // entries dangling.
    titles.resize(std::size_t(tableCount));
    // Each table gets a vector of its own with the codes 1, 2 and 6, so a test can overwrite one
    // table's columns without touching the others.
    columns.resize(std::size_t(tableCount), {1, 2, 6});
    for (int i = 0; i < tableCount; ++i) {
      titles[std::size_t(i)] = u"Table " + std::u16string(1, char16_t(u'0' + i));
      // The fields are the title, the mask of element groups, the column count and the column
      // codes. The count has to match the codes behind the pointer.
      tables.push_back({titles[std::size_t(i)].c_str(), 1, 3, columns[std::size_t(i)].data()});
    }
    headers.assign(std::size_t(tableCount), 1);
    excluded.assign(std::size_t(tableCount), 0);
    // The first value is the text height, 0.3, and 0x00FFFFFF is a white background, which a table
    // style takes as no fill.
    title.assign(std::size_t(tableCount), LegendRowFormat{0.3, 0, 5, {}, 0x00FFFFFF, 0, {}});
    header = title;
    row = title;
    data.tableCount = tableCount;
    // The data() pointers are taken last, once no vector grows any more; a push_back after this
    // point could leave them pointing at freed memory.
    data.tables = tables.data();
    data.tableFont = tableFont.c_str();
    data.tableShowsHeader = headers.data();
    data.tableIncludesExcluded = excluded.data();
    data.titleFormats = title.data();
    data.headerFormats = header.data();
    data.dataFormats = row.data();
  }
};

// A viewport with identity transforms and no perspective, so world, model and eye coordinates
// agree and drawing code gets fixed answers without a real view behind it.
class FixedViewport : public OdGiViewport {
public:
  OdGeMatrix3d getModelToEyeTransform() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d getEyeToModelTransform() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d getWorldToEyeTransform() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d getEyeToWorldTransform() const override { return OdGeMatrix3d(); }
  bool isPerspective() const override { return false; }
  bool doPerspective(OdGePoint3d&) const override { return false; }
  bool doInversePerspective(OdGePoint3d&) const override { return false; }
  // One pixel per drawing unit whatever the point, so anything sized by pixels comes out the same
  // at each place in the drawing.
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& density, bool) const override {
    density = OdGePoint2d(1.0, 1.0);
  }
  OdGePoint3d getCameraLocation() const override { return OdGePoint3d(0, 0, 1); }
  OdGePoint3d getCameraTarget() const override { return OdGePoint3d(); }
  OdGeVector3d getCameraUpVector() const override { return OdGeVector3d(0, 1, 0); }
  OdGeVector3d viewDir() const override { return OdGeVector3d(0, 0, 1); }
  OdUInt32 viewportId() const override { return 0; }
  OdInt16 acadWindowId() const override { return 0; }
  void getViewportDcCorners(OdGePoint2d& ll, OdGePoint2d& ur) const override {
    ll = OdGePoint2d(-1, -1);
    ur = OdGePoint2d(1, 1);
  }
  // False with both flags cleared means no clipping planes; the two distances are left unset and
  // must not be read.
  bool getFrontAndBackClipValues(bool& f, bool& b, double&, double&) const override {
    f = b = false;
    return false;
  }
};

// Records primitives and counts the drawables (the label's tag) drawn through it.
class CountingGeometry : public RecordingGeometry {
public:
  using RecordingGeometry::RecordingGeometry;
  // Counts the nested drawable without drawing it, so a label's tag adds exactly one to the total
  // however many lines its block holds.
  void draw(const OdGiDrawable*) override { ++drawables; }
  int drawables = 0;
};

// Counts what one viewport draw puts out.
class CountingDraw : public OdGiViewportDraw {
public:
  // Passing the address of traits is enough here, and traits is declared before geometry_, so it
  // is also constructed first. The viewport id may be null, which stands for a viewport that no
  // view shows.
  explicit CountingDraw(OdDbStub* viewportId) : viewportId_(viewportId), geometry_(&traits) {}
  OdGiGeometry& rawGeometry() const override { return geometry_; }
  OdGiViewportGeometry& geometry() const override { return geometry_; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
  OdGiViewport& viewport() const override { return viewport_; }
  OdDbStub* viewportObjectId() const override { return viewportId_; }
  // Sums the recorded calls of five kinds. Tests compare it with zero or take the difference of
  // two draws, so an element's own lines need not be known.
  std::size_t primitives() const {
    return geometry_.polylines.size() + geometry_.circles.size() + geometry_.polygons.size() + geometry_.shells.size() +
           std::size_t(geometry_.drawables);
  }
  // The base class asks for const accessors that return non-const references, hence the mutable
  // members here and below.
  mutable RecordingTraits traits;

private:
  OdDbStub* viewportId_;
  mutable CountingGeometry geometry_;
  mutable FixedViewport viewport_;
};

// Gives a null id when dictId opens as something other than a dictionary; a missing key is also
// expected to give null, which is how the tests check that a style was not made. The database
// argument is not used.
OdDbObjectId inDictionary(OdDbDatabase*, const OdDbObjectId& dictId, const OdString& key) {
  OdDbDictionaryPtr dict = OdDbDictionary::cast(dictId.openObject().get());
  return dict.isNull() ? OdDbObjectId() : dict->getAt(key);
}

// The same lookup for symbol tables: it goes through the common base class, so one helper serves
// layers, text styles and blocks.
OdDbObjectId symbol(const OdDbObjectId& tableId, const OdString& name) {
  OdDbSymbolTablePtr table = OdDbSymbolTable::cast(tableId.openObject().get());
  return table.isNull() ? OdDbObjectId() : table->getAt(name);
}

// Collects the block's entities that cast to T, derived classes included, in the order of the
// block. The id must be that of a block, as the record is used without a null check. The returned
// pointers keep the entities open for read as long as the vector lives.
template <class T>
std::vector<OdSmartPtr<T>> entitiesOf(const OdDbObjectId& blockId) {
  std::vector<OdSmartPtr<T>> out;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject().get());
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    if (OdSmartPtr<T> e = T::cast(it->objectId().openObject().get()); !e.isNull()) out.push_back(e);
  return out;
}

// The fixture gives each test a building document with one storey, a plan view and two catalogue
// structures. Elements name a structure by number alone and the catalogue key adds the kind, so
// the same number may occur under different kinds.
class Legends : public ViewsTest {
protected:
  void SetUp() override {
    ViewsTest::SetUp();
    doc = createBuildingWithPlan(level, view);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use doc and db
    // without checking them again.
    ASSERT_NE(doc, nullptr);
    db = doc->database();
    // Number 3 and code 12 are different things: elements refer to 3, while labels and tables
    // print the code as "12M". The last value, 0.35, is the transmittance.
    auto wall = std::make_unique<VhStrOpaque>(3, 12, OdString(u"Brick"), 0xFF, 1, 1, 0.35);
    wall->declaredThickness = 0.3;
    // The catalogue takes ownership, so the local pointer is empty from here on; later tests fetch
    // the structure by its key (3, 1).
    doc->catalogue().thermal.insert(makeStructureKey(3, 1), std::move(wall));
    auto curtain = std::make_unique<VhStrTrasp>(4, 40, OdString(u"Glass front"), 0xFF, 6, 9, 1.1);
    // Filed under kind 9, where a curtain wall looks for its glazing; an ordinary wall with number
    // 4 would not be looking for this entry.
    doc->catalogue().thermal.insert(makeStructureKey(4, 9), std::move(curtain));
  }

  // Appends a wall 0.3 wide on the fixture's storey and returns its id. The wall is closed when
  // the function returns, so callers can open it again in any mode. Structure 0 yields no label,
  // and -1 has property texts that read "XXX".
  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b, int structure, OdInt32 type = VhWallObj::kOrdinary) {
    VhWallObjPtr wall = VhWallObj::createObject();
    wall->setDatabaseDefaults(db);
    wall->setLocationLine(OdGeLineSeg2d(a, b));
    wall->setWidth(0.3);
    wall->setWallType(type);
    wall->setStructureNumber(structure);
    wall->setLevelId(level);
    // Appending changes the block, so model space is opened for write; it is closed again when the
    // function returns.
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    return space->appendOdDbEntity(wall);
  }

  // A roof over (0, 0)-(10, 8), moved by (offset, offset), on the storey, its south and north edges pitched 30 degrees, the
  // others gables, every edge of the structure, cut by the division lines; not yet in the drawing.
  OdSmartPtr<VhRoofStandardObj> gableRoof(int structure, const std::vector<OdGeLineSeg2d>& divisions = {},
                                          double offset = 0.0) {
    OdSmartPtr<VhRoofStandardObj> roof = VhRoofStandardObj::createObject();
    roof->setDatabaseDefaults(db);
    roof->setLevelId(level);
    std::vector<RoofSlope> edges(4);
    // Edge i runs from footprint point i to the next one, so the even edges are the sides along y
    // = 0 and y = 8 and the odd ones the gables at x = 0 and x = 10.
    for (std::size_t i = 0; i < edges.size(); ++i) {
      edges[i].record.sloped = i % 2 == 0 ? 1 : 0;
      edges[i].record.slopeAngle = i % 2 == 0 ? 30.0 : 0.0;
      edges[i].record.structureNumber = structure;
      edges[i].record.thickness = 0.3;
    }
    OdArray<OdGePoint2d> footprint;
    for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(10, 8), OdGePoint2d(0, 8)})
      footprint.append(p + OdGeVector2d(offset, offset));
    // The division lines are given to the roof before the slopes are built, because buildSlopes is
    // not passed them and yet cuts the slopes along them.
    roof->setDivisionLines(divisions);
    roof->buildSlopes(footprint, edges, {});
    return roof;
  }
  // Returns the new id without closing the entity: a caller's smart pointer keeps it open until
  // released, whereas a temporary such as append(gableRoof(5)) is closed at the end of that
  // statement.
  OdDbObjectId append(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
    return space->appendOdDbEntity(entity);
  }
  void addStructure(std::unique_ptr<VhThermStructure> structure) {
    // Number and kind are read first, since the order in which the arguments of one call are
    // evaluated is not fixed and the pointer could already be moved from when the key is made.
    const int number = structure->number, kind = structure->kind;
    doc->catalogue().thermal.insert(makeStructureKey(number, kind), std::move(structure));
  }

  // Opens for read and gives a null pointer if the object is not a selectable element.
  OdSmartPtr<VhSelectableObj> element(const OdDbObjectId& id) { return VhSelectableObj::cast(id.openObject().get()); }
  // Goes from the element to its label through the stored label id. The element must exist; the
  // label may not, so the result can be null. Open for write only when the test edits the label,
  // and release it before the engine has to change it.
  VhLabelLegendObjPtr labelOf(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return VhLabelLegendObj::cast(element(id)->labelId().openObject(mode).get());
  }
  // Reads the value of the first attribute definition of the label's block, which is enough
  // because a tag block holds exactly one. Gives an empty string if there is no definition or no
  // value; the element must have a label.
  OdString labelText(const OdDbObjectId& id) {
    VhLabelLegendObjPtr label = labelOf(id);
    const OdDbObjectIdArray definitions = label->blockAttributeDefinitionIds();
    OdDbAttributePtr value;
    if (definitions.empty() || label->getBlockAttributeValue(definitions[0], value) != eOk) return OdString();
    return value->textString();
  }

  VhArchDoc* doc = nullptr;
  OdDbDatabase* db = nullptr;
  OdDbObjectId level;
  vhViewHandle view = nullptr;
};

// The copy must be deep: the test changes each host buffer in place, so the host's pointers stay
// the same and a copy that had merely taken them over would show the new values.
TEST(LegendLayoutCopy, KeepsNothingOfTheHostAndNoTableBuffersForCountZero) {
  HostLayout host(3);
  LegendLayoutCopy copy(copyLegendLayoutData(&host.data));
  ASSERT_NE(copy, nullptr);
  // A null record gives a null copy instead of an error.
  EXPECT_EQ(copyLegendLayoutData(nullptr), nullptr);
  // Overwriting the host's buffers changes nothing in the copy.
  host.labelFont[0] = u'X';
  // Changes "Table 1" to "Xable 1" in the host's memory; the copy is still expected to read "Table
  // 1" below.
  host.titles[1][0] = u'X';
  host.columns[2][0] = 17;
  host.roomCodes[0] = 1;
  host.row[2].textHeight = 9.0;
  EXPECT_EQ(OdString(copy->labelFont), OdString(u"Arial"));
  EXPECT_EQ(OdString(copy->tableFont), OdString(u"Arial Narrow"));
  EXPECT_EQ(OdString(copy->tables[1].title), OdString(u"Table 1"));
  EXPECT_EQ(copy->tables[2].columns[0], 1);
  EXPECT_EQ(copy->roomLabelCodes[0], 9);
  EXPECT_EQ(copy->dataFormats[2].textHeight, 0.3);
  // Equal contents are not enough: the table array itself must be a new allocation.
  EXPECT_NE(static_cast<const void*>(copy->tables), static_cast<const void*>(host.data.tables));
  // The tags are a fixed array inside the record and not behind a pointer, so sizeof covers them
  // all and they must arrive byte for byte.
  EXPECT_EQ(std::memcmp(&copy->tags, &host.data.tags, sizeof host.data.tags), 0);

  // Count 0 with pointers the host left behind: none of them is followed.
  HostLayout none(0);
  // These addresses cannot be read, so a copy that followed one of them would crash. The count
  // alone decides whether a pointer is looked at.
  none.data.tables = reinterpret_cast<const LegendTableEntry*>(0x10);
  none.data.tableFont = reinterpret_cast<const vhChar*>(0x20);
  none.data.dataFormats = reinterpret_cast<const LegendRowFormat*>(0x30);
  // The code pointer is still valid here, yet with a count of 0 the copy must hold null.
  none.data.roomLabelCount = 0;
  LegendLayoutCopy empty(copyLegendLayoutData(&none.data));
  EXPECT_EQ(empty->tables, nullptr);
  EXPECT_EQ(empty->tableFont, nullptr);
  EXPECT_EQ(empty->dataFormats, nullptr);
  EXPECT_EQ(empty->titleFormats, nullptr);
  EXPECT_EQ(empty->roomLabelCodes, nullptr);
  // Freeing null must be harmless, as copying null gives null.
  freeLegendLayoutData(nullptr);
}

// A name matches only if it is the prefix followed by digits up to the end, with a value that fits
// an int. Leading zeros are allowed: "VhLayout-07" gives 7. 2147483647 is the largest int, and one
// more is refused, not wrapped round.
TEST(LegendNames, ThePatternTakesTheWholeNameAndIntsOnly) {
  struct Case {
    const char16_t* name;
    bool match;
    int number;
  };
  const Case cases[] = {{u"VhLayout-07", true, 7},        {u"VhLayout-3", true, 3},
                        {u"VhLayout-7a", false, 0},       {u"MyVhLayout-7", false, 0},
                        {u"VhLayout-", false, 0},         {u"VhLayout-Tables", false, 0},
                        {u"VhLayout-2147483647", true, 2147483647},
                        {u"VhLayout-2147483648", false, 0}, {u"VhLayout-99999999999", false, 0}};
  for (const Case& c : cases) {
    int number = 0;
    EXPECT_EQ(parseLegendLayoutName(OdString(c.name), &number), c.match) << OdString(c.name).toUtf8();
    // The number is compared only after a match; what it holds after a failed parse is left open.
    if (c.match) {
      EXPECT_EQ(number, c.number);
    }
  }
  // "VhLayout-Tables" has no number, so the name parser refuses it, but it is the layer of the
  // tables and counts as a layout layer all the same.
  EXPECT_TRUE(isLegendLayoutLayer(OdString(u"VhLayout-Tables")));
  EXPECT_FALSE(isLegendLayoutLayer(OdString(u"VhLayout-1a")));
  EXPECT_EQ(legendLayoutName(3), OdString(u"VhLayout-3"));
  // -1 comes out as 255, which is its value as an unsigned byte.
  EXPECT_EQ(legendLayoutName(-1), OdString(u"VhLayout-255"));
  EXPECT_EQ(legendTableStyleName(12), OdString(u"VhLayout-12"));
  EXPECT_EQ(tagBlockName(VH_TAG_CIRCLE, 3), OdString(u"_TagCircle-3"));
  // The name of the block without border carries no kind number, so the kinds that use this shape
  // all share one block.
  EXPECT_EQ(tagBlockName(VH_TAG_NO_BORDER, 5), OdString(u"_None"));
  // An unknown shape still gets a name with its kind number, so two kinds with odd shapes do not
  // collide.
  EXPECT_EQ(tagBlockName(9, 3), OdString(u"_Tag-3"));
}

TEST(LegendTexts, StructureValuesAreFormatted) {
  EXPECT_EQ(thicknessText(0.3), OdString(u"300.0 mm"));
  EXPECT_EQ(dimensionsText(1.2, 1.5), OdString(u"120.0 x 150.0 cm"));
  EXPECT_EQ(transmittanceText(0.28), OdString(u"0.280 W/m²K"));
  VhStrOpaque layered(1, 5, OdString(u"Wall"), 0, 1, 1, 0.5);
  // The layers add up to 0.1 + 0.15 = 0.25 m, so the text is 250.0 mm; the declared thickness of
  // 0.9 counts for nothing once there are layers.
  layered.layers = {{0.1, OdString(u"a")}, {0.15, OdString(u"b")}};
  layered.declaredThickness = 0.9;
  EXPECT_EQ(structurePropertyText(4, &layered), OdString(u"250.0 mm"));
  VhStrTrasp window(2, 7, OdString(u"Window"), 0, 6, 6, 1.4);
  window.referenceWidth = 1.2;
  window.referenceHeight = 1.5;
  // Code 4 is the thickness and code 5 the dimensions. A window has no thickness and a wall no
  // dimensions, so the code that does not apply gives an empty text, not a placeholder.
  EXPECT_EQ(structurePropertyText(4, &window), OdString());
  EXPECT_EQ(structurePropertyText(5, &window), OdString(u"120.0 x 150.0 cm"));
  EXPECT_EQ(structurePropertyText(5, &layered), OdString());
  // A null structure gives an empty text here; the "XXX" of an element without structure comes
  // from elementPropertyText, one level up.
  EXPECT_EQ(structurePropertyText(6, nullptr), OdString());
}

TEST_F(Legends, RebuildMakesTheStylesLayersAndTableStylesOfTheLayout) {
  // The counts rise on one and the same drawing, so each round adds to what the round before left
  // there.
  for (int count : {0, 1, 3}) {
    SCOPED_TRACE(count);
    HostLayout host(count);
    // Black and white must both become colour index 7, which is shown dark or light depending on
    // the background; any other value is kept as a true colour.
    host.data.layers[0].colour = 0x00000000;
    host.data.layers[1].colour = 0x00FFFFFF;
    host.data.layers[2].colour = 0x000000FF;
    rebuildLegendLayouts(db, &host.data);
    // Table styles exist for the indices 1 to count - 1, as index 0 is not a table of its own:
    // with a count of 3, styles 1 and 2 are there and 3 is not.
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(!inDictionary(db, db->getTableStyleDictionaryId(), legendTableStyleName(i)).isNull(), i < count) << i;
    // Each of the seven element kinds gets a layer and a leader style of the same name, whether or
    // not the layout has tables.
    for (int k = 0; k < 7; ++k) {
      EXPECT_FALSE(symbol(db->getLayerTableId(), legendLayoutName(k)).isNull());
      EXPECT_FALSE(inDictionary(db, db->getMLeaderStyleDictionaryId(), legendLayoutName(k)).isNull());
    }
    const auto colourOf = [&](int k) {
      return OdDbLayerTableRecord::cast(symbol(db->getLayerTableId(), legendLayoutName(k)).openObject().get())->color();
    };
    EXPECT_EQ(colourOf(0).colorIndex(), 7);
    EXPECT_EQ(colourOf(1).colorIndex(), 7);
    EXPECT_TRUE(colourOf(2).isByColor());
    EXPECT_EQ(colourOf(2).red(), 255);
    EXPECT_EQ(colourOf(2).green(), 0);
    EXPECT_FALSE(symbol(db->getLayerTableId(), legendTablesLayerName()).isNull());
    OdDbTextStyleTableRecordPtr label =
        OdDbTextStyleTableRecord::cast(symbol(db->getTextStyleTableId(), OdString(u"VhLayout-0")).openObject().get());
    ASSERT_FALSE(label.isNull());
    EXPECT_EQ(label->textSize(), 0.25);
    // The label style is found again by a search in the drawing, with no layout record at hand, so
    // the name "VhLayout-0" must not change on one side only.
    EXPECT_EQ(findLabelTextStyle(db), label->objectId());
  }
  // A white background means no fill.
  OdDbTableStylePtr style =
      OdDbTableStyle::cast(inDictionary(db, db->getTableStyleDictionaryId(), legendTableStyleName(2)).openObject().get());
  // The last round had three tables, so style 2 is there and carries the row formats of table 2.
  ASSERT_FALSE(style.isNull());
  EXPECT_TRUE(style->isBackgroundColorNone(OdDb::kDataRow));
  EXPECT_DOUBLE_EQ(style->horzCellMargin(), 0.05);
  EXPECT_DOUBLE_EQ(style->textHeight(OdDb::kTitleRow), 0.3);
  // Nothing for a null record.
  rebuildLegendLayouts(db, nullptr);
}

TEST_F(Legends, AnEditedLeaderStyleKeepsItsSettingsAndTakesTheNewTag) {
  // No tables are needed here: leader styles belong to the element kinds.
  HostLayout host;
  rebuildLegendLayouts(db, &host.data);
  const OdDbObjectId id = inDictionary(db, db->getMLeaderStyleDictionaryId(), OdString(u"VhLayout-3"));
  {
    OdDbMLeaderStylePtr style = OdDbMLeaderStyle::cast(id.openObject(OdDb::kForWrite).get());
    // The values a new style starts with. They are set when the style is made and not on each
    // rebuild, or the user's edits below would be lost.
    EXPECT_EQ(style->arrowSize(), 4.0);
    EXPECT_FALSE(style->enableDogleg());
    EXPECT_EQ(style->blockId(), symbol(db->getBlockTableId(), OdString(u"_TagSquare-3")));
    // Stands for an edit made by the user in the drawing. The inner block closes the style
    // afterwards, so that the second rebuild can open it for write.
    style->setArrowSize(9.0);
    style->setEnableDogleg(true);
  }
  host.data.tags[3].shape = VH_TAG_HEXAGON;
  rebuildLegendLayouts(db, &host.data);
  // Opened by the old id on purpose: the rebuild must update the existing style, since labels
  // already refer to it, and not replace it by a new one.
  OdDbMLeaderStylePtr style = OdDbMLeaderStyle::cast(id.openObject().get());
  EXPECT_EQ(style->arrowSize(), 9.0);
  EXPECT_TRUE(style->enableDogleg());
  // The shape is part of the block's name, so a new shape means another block, and the style has
  // to be pointed at it even though the rest of the style is kept.
  EXPECT_EQ(style->blockId(), symbol(db->getBlockTableId(), OdString(u"_TagHexagon-3")));
  EXPECT_EQ(style->arrowSymbolId(), symbol(db->getBlockTableId(), OdString(u"_None")));
}

TEST_F(Legends, TagBlocksHoldTheirFrameAndOneValueDefinition) {
  HostLayout host;
  struct Case {
    int shape;
    std::size_t vertices;
    OdGePoint2d first;
    double halfExtent;
  };
  // All shapes have size 2. The square reaches 1 from its centre. The triangle has side 2, so its
  // top lies 2/√3 = 1.155 above the centre and half its height is √3/2 = 0.866. The hexagon has
  // radius 1. The diamond is the square on its corner, reaching √2 = 1.414.
  const Case cases[] = {{VH_TAG_SQUARE, 4, {1.0, 1.0}, 1.0},
                        {VH_TAG_TRIANGLE, 3, {0.0, 2.0 / std::sqrt(3.0)}, std::sqrt(3.0) * 0.5},
                        {VH_TAG_HEXAGON, 6, {1.0, 0.0}, 1.0},
                        {VH_TAG_DIAMOND, 4, {std::sqrt(2.0), 0.0}, std::sqrt(2.0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    // The same kind takes each shape in turn. As the block name contains the shape, each round
    // gets a block of its own and finds no frame from the round before.
    host.data.tags[0].shape = std::uint8_t(c.shape);
    const OdDbObjectId block = makeTagBlock(db, host.data, 0);
    makeTagBlock(db, host.data, 0);  // a second rebuild reuses what the block holds
    const auto lines = entitiesOf<OdDbPolyline>(block);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->numVerts(), c.vertices);
    OdGePoint2d p;
    lines[0]->getPointAt(0, p);
    EXPECT_NEAR(p.x, c.first.x, 1e-9);
    EXPECT_NEAR(p.y, c.first.y, 1e-9);
    EXPECT_TRUE(lines[0]->isClosed());
    EXPECT_EQ(entitiesOf<OdDbAttributeDefinition>(block).size(), 1u);
    // The half extent is worked out from the record alone; label placing adds the gap to it, so it
    // has to agree with the frame drawn in the block.
    EXPECT_NEAR(tagHalfExtent(host.data.tags[0]), c.halfExtent, 1e-12);
  }
  host.data.tags[1].shape = VH_TAG_SQUARE;
  const OdDbObjectId square = makeTagBlock(db, host.data, 1);
  const auto corners = entitiesOf<OdDbPolyline>(square);
  // Counter-clockwise from the upper right corner, centred on the block's origin, which is the
  // point a label's block position refers to.
  const OdGePoint2d expected[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (unsigned i = 0; i < 4; ++i) {
    OdGePoint2d p;
    corners[0]->getPointAt(i, p);
    EXPECT_NEAR(p.x, expected[i].x, 1e-9);
    EXPECT_NEAR(p.y, expected[i].y, 1e-9);
  }
  host.data.tags[2].shape = VH_TAG_CIRCLE;
  const auto circles = entitiesOf<OdDbCircle>(makeTagBlock(db, host.data, 2));
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0]->radius(), 1.0);
  // Two kinds without border share "_None" with one definition; an unknown shape a frameless tag.
  host.data.tags[4].shape = host.data.tags[5].shape = VH_TAG_NO_BORDER;
  EXPECT_EQ(makeTagBlock(db, host.data, 4), makeTagBlock(db, host.data, 5));
  EXPECT_EQ(entitiesOf<OdDbAttributeDefinition>(makeTagBlock(db, host.data, 4)).size(), 1u);
  // Without a frame, size 2 gives a half extent of 2.0, twice that of the square, so these labels
  // stand further from their element.
  EXPECT_EQ(tagHalfExtent(host.data.tags[4]), 2.0);
  host.data.tags[3].shape = 9;
  // Shape 9 is not a known one: the tag is still made and can carry its text, it only has no
  // frame.
  const OdDbObjectId odd = makeTagBlock(db, host.data, 3);
  EXPECT_EQ(odd, symbol(db->getBlockTableId(), OdString(u"_Tag-3")));
  EXPECT_TRUE(entitiesOf<OdDbPolyline>(odd).empty());
  const auto definitions = entitiesOf<OdDbAttributeDefinition>(odd);
  ASSERT_EQ(definitions.size(), 1u);
  EXPECT_EQ(definitions[0]->tag(), OdString(u"Value"));
  // The attribute's height is the label text height of the layout record, not the size of the tag.
  EXPECT_EQ(definitions[0]->height(), 0.25);
}

// Each class files its parent's fields, then a version number, then its own fields. Reading must
// accept version 1 and answer a higher one with eMakeMeProxy, so that an unknown layout is never
// read as if it were this one.
TEST_F(Legends, EntitiesFileVersionOneAndAreProxiesAboveIt) {
  const OdDbObjectId owner = addWall({0, 0}, {4, 0}, 3);
  VhLabelLegendObjPtr label = VhLabelLegendObj::createObject();
  label->setLevelId(level);
  label->setOwnerId(owner);
  VhTableLegendObjPtr table = VhTableLegendObj::createObject();
  table->setLevelId(level);
  table->setTableIndex(2);
  VhLabelLegendSubObjPtr sub = VhLabelLegendSubObj::createObject();
  sub->setAnchor({1, 2, 3});
  sub->setText(OdString(u"Room\nA"));
  sub->setStyle(VhLabelLegendSubObj::kFrame);
  sub->setBelow(true);
  for (OdInt16 version : {1, 2}) {
    SCOPED_TRACE(version);
    // Writes one object to memory and reads the bytes into a fresh one, returning the result of
    // the read. parentOut writes the parent's fields alone, which puts the false version number
    // exactly where the reader looks for it.
    const auto roundTrip = [&](OdDbEntity& from, OdDbEntity& to, auto parentOut) {
      OdDbMemoryFiler out(OdDb::kCopyFiler, db);
      from.dwgOutFields(&out);
      std::vector<OdUInt8> bytes = out.buffer();
      if (version != 1) {
        // The version follows the parent's fields: patch it in a second stream written by hand.
        OdDbMemoryFiler patched(OdDb::kCopyFiler, db);
        // The callers name the parent class in the call, which switches off virtual dispatch;
        // otherwise the class's own version and fields would be written too.
        parentOut(patched);
        // Nothing follows the version, so the reader has to return before it tries to read a field
        // of its own.
        patched.wrInt16(version);
        bytes = patched.buffer();
      }
      OdDbMemoryFiler in(OdDb::kCopyFiler, db);
      in.attach(bytes);
      return to.dwgInFields(&in);
    };
    VhLabelLegendObjPtr l = VhLabelLegendObj::createObject();
    EXPECT_EQ(roundTrip(*label, *l, [&](OdDbMemoryFiler& f) { label->OdDbMLeader::dwgOutFields(&f); }),
              version == 1 ? eOk : eMakeMeProxy);
    VhTableLegendObjPtr t = VhTableLegendObj::createObject();
    EXPECT_EQ(roundTrip(*table, *t, [&](OdDbMemoryFiler& f) { table->OdDbTable::dwgOutFields(&f); }),
              version == 1 ? eOk : eMakeMeProxy);
    VhLabelLegendSubObjPtr s = VhLabelLegendSubObj::createObject();
    EXPECT_EQ(roundTrip(*sub, *s, [&](OdDbMemoryFiler& f) { sub->OdDbEntity::dwgOutFields(&f); }),
              version == 1 ? eOk : eMakeMeProxy);
    // After a refused version the fields are not checked, as reading stopped before them.
    if (version == 1) {
      EXPECT_EQ(l->levelId(), level);
      EXPECT_EQ(l->ownerId(), owner);
      EXPECT_EQ(t->levelId(), level);
      EXPECT_EQ(t->tableIndex(), 2);
      EXPECT_EQ(s->anchor(), OdGePoint3d(1, 2, 3));
      EXPECT_EQ(s->text(), OdString(u"Room\nA"));
      EXPECT_EQ(s->style(), VhLabelLegendSubObj::kFrame);
      EXPECT_TRUE(s->below());
      // Never set on the original, so the default has to come through as false.
      EXPECT_FALSE(s->onCurrentLevel());
    }
  }
}

TEST_F(Legends, ElementLabelsFollowTheLayoutAndTheUsersChoices) {
  const OdDbObjectId wall = addWall({0, 0}, {4, 0}, 3);
  // Structure number 0 means no structure, and such a wall must end up without a label.
  const OdDbObjectId bare = addWall({0, 0}, {0, 4}, 0);
  const OdDbObjectId curtain = addWall({4, 0}, {4, 4}, 4, VhWallObj::kCurtainWall);
  HostLayout host;
  {
    // The header words come from the host and are available only inside this block. The label is
    // read after it has ended, so the finished text must be stored in the label.
    ScopedTestHost texts({{u"strLegendPropertyDbKeyHeader", u"Code"}, {u"strLegendPropertyUHeader", u"U"}});
    updateDocumentLegends(*doc, &host.data, false, false);
  }
  // Kind 0: code and transmittance with headers; the label beside the wall's middle.
  EXPECT_EQ(labelText(wall), OdString(u"Code : 12M\nU : 0.350 W/m²K"));
  EXPECT_EQ(element(wall)->labelState(), VhSelectableObj::kLabelAttached);
  EXPECT_TRUE(element(bare)->labelId().isNull());
  {
    VhLabelLegendObjPtr label = labelOf(wall);
    EXPECT_EQ(label->levelId(), level);
    EXPECT_EQ(label->ownerId(), wall);
    EXPECT_EQ(label->MLeaderStyle(), inDictionary(db, db->getMLeaderStyleDictionaryId(), OdString(u"VhLayout-0")));
    EXPECT_EQ(label->layerId(), symbol(db->getLayerTableId(), OdString(u"VhLayout-0")));
    // The middle of the wall is (2, 0). The label stands beside it by the tag's half extent plus
    // the gap: 1.0 + 0.5 = 1.5.
    EXPECT_TRUE(label->blockPosition().isEqualTo({2.0, 1.5, 0.0})) << label->blockPosition().y;
    ASSERT_EQ(label->numLeaderLines(), 1);
  }
  // The curtain wall takes kind 2's style and its glazing structure from catalogue kind 9.
  EXPECT_EQ(labelOf(curtain)->MLeaderStyle(),
            inDictionary(db, db->getMLeaderStyleDictionaryId(), OdString(u"VhLayout-2")));
  // Code 2 is the name of the structure. "Glass front" is filed only under kind 9, so this text
  // proves that the glazing catalogue was used.
  EXPECT_EQ(elementPropertyText(*element(curtain), 2), OdString(u"Glass front"));

  // Moved by the user, the label stays; its text follows the layout.
  {
    VhLabelLegendObjPtr label = labelOf(wall, OdDb::kForWrite);
    // Stands for the user dragging the label; the block closes it so that the next update can
    // write to it.
    label->setBlockPosition({7, 7, 0});
  }
  // No headers, code 2 and nothing in the second place: the label shrinks to one line with the
  // structure's name.
  host.data.contents[0] = {0, 2, 0, 1, 0, 0};
  updateDocumentLegends(*doc, &host.data, false, false);
  EXPECT_EQ(labelText(wall), OdString(u"Brick"));
  EXPECT_TRUE(labelOf(wall)->blockPosition().isEqualTo({7, 7, 0}));

  // Erased by hand: state 2, no label until forced, then a new one at the default place.
  {
    VhLabelLegendObjPtr label = labelOf(wall, OdDb::kForWrite);
    // The element must hear of this at once: its state and label id are checked right below,
    // before any update has run.
    label->erase();
  }
  EXPECT_EQ(element(wall)->labelState(), VhSelectableObj::kLabelErasedByUser);
  EXPECT_TRUE(element(wall)->labelId().isNull());
  // An ordinary update respects the user's erasing; without the stored state it would bring the
  // label back each time.
  updateDocumentLegends(*doc, &host.data, false, false);
  EXPECT_TRUE(element(wall)->labelId().isNull());
  // With the flags set the label is made anew, and the old place (7, 7) went with the erased
  // label, so it stands at the default place again.
  updateDocumentLegends(*doc, &host.data, true, true);
  ASSERT_FALSE(element(wall)->labelId().isNull());
  EXPECT_TRUE(labelOf(wall)->blockPosition().isEqualTo({2.0, 1.5, 0.0}));

  // A kind switched off loses its labels; its elements are back to state 0.
  host.data.kindOn[0] = 0;
  updateDocumentLegends(*doc, &host.data, false, false);
  EXPECT_TRUE(element(wall)->labelId().isNull());
  // The engine erased this label, not the user, so the state must not be the one for labels erased
  // by hand, which would keep the element from being labelled later.
  EXPECT_EQ(element(wall)->labelState(), VhSelectableObj::kNoLabel);
  // The curtain wall belongs to kind 2, which is still on.
  EXPECT_FALSE(element(curtain)->labelId().isNull());
}

TEST_F(Legends, PropertyTextsOfElementsWithoutStructure) {
  // A new door with number 0 and no entry in the catalogue; it is never appended, since the
  // property texts need only the object.
  VhDoorObjPtr door = VhDoorObj::createObject();
  door->setDatabaseDefaults(db);
  struct Case {
    int code;
    const char16_t* text;
  };
  // Number 0 with no catalogue entry: the structure is not there.
  for (const Case& c : {Case{1, u"-"}, Case{2, u"-"}, Case{3, u""}, Case{4, u"XXX"}, Case{5, u"XXX"},
                        Case{6, u"0.000 W/m²K"}, Case{9, u""}})
    EXPECT_EQ(elementPropertyText(*door, c.code), OdString(c.text)) << c.code;
  // A negative number differs from 0: the transmittance of the door above reads 0.000 W/m²K, while
  // here it is the placeholder "XXX".
  const OdDbObjectId none = addWall({0, 0}, {1, 0}, -1);
  EXPECT_EQ(elementPropertyText(*element(none), 6), OdString(u"XXX"));
}

TEST_F(Legends, LabelsDrawOnTheCurrentLevelInThePlanAndTheirArrowSnapsOntoTheWall) {
  // The same steps near the origin and far away. At 1e7 doubles lie about 2e-9 apart and stay
  // within the tolerance of 1e-6, while a float there steps by a whole unit, so a single float on
  // the way would show.
  for (double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    const OdDbObjectId wall = addWall({offset, offset}, {offset + 4, offset}, 3);
    HostLayout host;
    updateDocumentLegends(*doc, &host.data, true, false);
    VhLabelLegendObjPtr label = labelOf(wall, OdDb::kForWrite);
    ASSERT_FALSE(label.isNull());
    const OdDbObjectId plan = doc->views()[0]->viewportId();
    CountingDraw planDraw(plan.stub());
    label->viewportDraw(&planDraw);
    EXPECT_GT(planDraw.primitives(), 0u);
    // A null viewport id matches no plan of the document, so the label must draw nothing there.
    CountingDraw otherDraw(nullptr);  // a viewport no view shows: drawn as the 3D view
    label->viewportDraw(&otherDraw);
    EXPECT_EQ(otherDraw.primitives(), 0u);

    OdDbGripDataPtrArray grips;
    ASSERT_EQ(label->getGripPoints(grips, 1.0, 3, OdGeVector3d::kZAxis, 0), eOk);
    ASSERT_EQ(grips.size(), 2u);
    // Dropped beside the wall, the arrow lands on its location line, closest to the drop.
    OdDbVoidPtrArray moving;
    // The grips to move are named by their application data, not by index; grips[1] is the
    // arrow's.
    moving.push_back(grips[1]->appData());
    // The arrow starts at the wall's middle, 2 along the wall. Moved by (1, -3) it would hang 3
    // below the wall; the closest point of the location line is 3 along, back on the line.
    ASSERT_EQ(label->moveGripPointsAt(moving, OdGeVector3d(1.0, -3.0, 0.0), 0), eOk);
    OdGePoint3d arrow;
    ASSERT_TRUE(label->leaderPoint(arrow, 0.0));
    EXPECT_NEAR(arrow.x, offset + 3.0, 1e-6);
    EXPECT_NEAR(arrow.y, offset, 1e-6);
    // The label is open for write and is let go before its wall is erased, in case the erasing has
    // to open it.
    label.release();
    { OdSmartPtr<VhSelectableObj> w = VhSelectableObj::cast(wall.openObject(OdDb::kForWrite).get()); w->erase(); }
  }
  // Away from the current level: neither drawn nor gripped.
  const OdDbObjectId wall = addWall({0, 0}, {4, 0}, 3);
  HostLayout host;
  updateDocumentLegends(*doc, &host.data, true, false);
  {
    OdSmartPtr<VhLevelObj> l = VhLevelObj::cast(level.openObject(OdDb::kForWrite).get());
    // The label was made while the storey was shown, so a count of zero below comes from the
    // storey's mode and not from a missing label.
    l->setShowingMode(VhLevelObj::kNotShown);
  }
  VhLabelLegendObjPtr label = labelOf(wall);
  CountingDraw planDraw(doc->views()[0]->viewportId().stub());
  label->viewportDraw(&planDraw);
  EXPECT_EQ(planDraw.primitives(), 0u);
}

TEST_F(Legends, SubLabelCircleTouchesTheAnchorWithItsTop) {
  VhLabelLegendSubObjPtr sub = VhLabelLegendSubObj::createObject();
  sub->setText(OdString(u"Room 1\n12.00 m²"));
  sub->setBelow(true);
  // Set to show that the circle ignores it: the centre must still lie at the anchor's x.
  sub->setLeftAligned(true);
  for (double offset : {0.0, 5e6, 1e7}) {
    SCOPED_TRACE(offset);
    sub->setAnchor({offset, offset, 3.0});
    // Builds the pieces without putting them into the drawing; the database is passed for what the
    // text needs from it. No style was set, so the default one, a circle without frame, applies.
    const VhLabelLegendSubObj::Pieces pieces = VhLabelLegendSubObj::buildPlainEntities(*sub, db);
    ASSERT_FALSE(pieces.circle.isNull());
    ASSERT_FALSE(pieces.text.isNull());
    EXPECT_TRUE(pieces.frame.isNull());
    OdGeExtents3d extents;
    // Moving the text to the origin keeps the measured box exact; at 1e7 the subtraction of two
    // large coordinates would lose digits.
    pieces.text->setLocation(OdGePoint3d::kOrigin);
    ASSERT_EQ(pieces.text->getGeomExtents(extents), eOk);
    // Half the diagonal would just reach the corners of the text, and 0.55 leaves a tenth more: a
    // box of 3 by 4 has the diagonal 5 and gets a radius of 2.75 instead of 2.5.
    const double r = 0.55 * (extents.maxPoint() - extents.minPoint()).length();
    EXPECT_NEAR(pieces.circle->radius(), r, 1e-9);
    // With below set, the circle hangs from the anchor: centre plus radius is the anchor's y.
    EXPECT_NEAR(pieces.circle->center().y + r, offset, 1e-6);
    EXPECT_NEAR(pieces.circle->center().x, offset, 1e-6);
  }
  sub->setStyle(4);
  // An unknown style raises an error instead of falling back to some other shape.
  EXPECT_THROW(VhLabelLegendSubObj::buildPlainEntities(*sub, db), OdError);
}

// A gable roof's slopes: the label's title numbers the slope (a letter for a sub-slope), its lines
// list the roof structure of a plain slope; the label stands on the roofs layer at the slope's
// label point, draws with the roof's drawing although it is in none, and a selected roof draws one
// label per slope.
TEST_F(Legends, SlopeLabelsNumberTheirSlopesAndDrawOnTheSelectedRoof) {
  ScopedTestHost texts({{u"strVhCadSlopeLabel", u"Slope %s"}, {u"strLegendPropertyDbKeyHeader", u"Code"}});
  // Number 5, code 45. The letter after the code depends on the kind, so this roof structure
  // prints as "45S" where a wall would end in M.
  doc->catalogue().thermal.insert(makeStructureKey(5, kVhStrRoof),
                                  std::make_unique<VhStrOpaque>(5, 45, OdString(u"Tiles"), 0xFF, 1, kVhStrRoof, 0.2));
  OdSmartPtr<VhRoofStandardObj> roof = gableRoof(5);
  const OdDbObjectId roofId = append(roof);
  const std::vector<std::uint8_t> codes{1};
  // A reference into the roof's own slopes, good only as long as the roof is not rebuilt.
  const RoofSlope& slope = roof->slopes()[0];
  struct Case {
    int index, number;
    const char* title;
  };
  // From 100 on, the hundreds number the slope and the rest the sub-slope: 302 is slope 3, second
  // part, "3b". A rest of 30 is past the alphabet and stays at z. A number below 100 is printed
  // whole, so 50 gives "50z".
  for (const Case& c : {Case{2, 300, "Slope 3"}, Case{0, 100, "Slope 1"}, Case{200, 302, "Slope 3b"},
                        Case{100, 330, "Slope 3z"}, Case{100, 50, "Slope 50z"}}) {
    EXPECT_EQ(slopeLabelText(*roof, slope, c.index, c.number, codes).toUtf8(), std::string(c.title) + "\nCode : 45S")
        << c.index << " " << c.number;
  }
  // A copy, so that the roof itself keeps its plain slope for the checks further down.
  RoofSlope other = slope;
  other.record.extraFlag = 1;  // not a roof face: the title only
  EXPECT_EQ(slopeLabelText(*roof, other, 0, 100, codes), OdString(u"Slope 1"));

  // The roof has no slope with index 7, which gives a null label and no error.
  EXPECT_TRUE(buildSlopeLabelEntity(*roof, 7, 800, 1, codes).isNull());
  VhLabelLegendSubObjPtr label = buildSlopeLabelEntity(*roof, 0, 100, 1, codes);
  ASSERT_FALSE(label.isNull());
  std::uint32_t colour = 0;
  EXPECT_EQ(label->layerId(), layerNamed(db, u"VhRoofsLayerName", colour, 0));
  EXPECT_EQ(label->style(), VhLabelLegendSubObj::kCircle);
  EXPECT_NEAR(label->anchor().x, slope.getLabelPoint().x, 1e-9);
  EXPECT_NEAR(label->anchor().y, slope.getLabelPoint().y, 1e-9);
  const OdDbObjectId plan = doc->views()[0]->viewportId();
  CountingDraw labelDraw(plan.stub());
  label->viewportDraw(&labelDraw);
  EXPECT_EQ(labelDraw.primitives(), 2u);  // its text and its circle
  // A label without any drawing has no text style to draw with: nothing, and no error.
  VhLabelLegendSubObjPtr loose = VhLabelLegendSubObj::createObject();
  // Drawing code may meet such a label, for instance before it is appended, so it has to cope
  // without a database.
  CountingDraw looseDraw(plan.stub());
  loose->viewportDraw(&looseDraw);
  EXPECT_EQ(looseDraw.primitives(), 0u);

  // Counts the primitives of one draw of the roof in the plan, selected or not. The roof is opened
  // anew for each call and closed when it ends.
  const auto drawn = [&](bool selected) {
    OdSmartPtr<VhRoofStandardObj> r = VhRoofStandardObj::cast(roofId.openObject(OdDb::kForWrite).get());
    r->setSelected(selected);
    CountingDraw draw(plan.stub());
    r->viewportDraw(&draw);
    return draw.primitives();
  };
  // The two gables have no slope to label.
  EXPECT_EQ(drawn(true) - drawn(false), 2u);
}

// A skylight has no structure a label reads: both lines read "XXX". Its label stands beside the
// skylight's centre on the storey, the label's arrow dropped anywhere snaps back onto that centre,
// and it follows the skylight when the skylight moves.
TEST_F(Legends, ASkylightIsLabelledBesideItsCentre) {
  double z = 0.0;
  {
    // The storey's elevation is needed for the height at which the label's arrow is read and
    // dropped.
    OdSmartPtr<VhLevelObj> l = VhLevelObj::cast(level.openObject().get());
    z = l->elevation();
  }
  for (double offset : {0.0, 5e6, 1e7}) {
    const OdDbObjectId roofId = append(gableRoof(5, {}, offset));
    VhSkylightObjPtr skylight = VhSkylightObj::createObject();
    skylight->setDatabaseDefaults(db);
    skylight->setLevelId(level);
    skylight->setHostRoof(roofId);
    skylight->setLocation({offset + 3.0, offset + 2.0});
    skylight->setSizes(1.0, true, 1.0, true);
    const OdDbObjectId id = append(skylight);
    // Closed here, so that the manager and the update can open the skylight themselves.
    skylight.release();
    // The storey keeps the skylight and hears of its edits, as after the host's edit.
    VhLevelObjManager* manager = doc->getLevelObjManager(level);
    manager->addSkylight(id);
    manager->attachReactorTo(id);
    HostLayout host;
    {
      ScopedTestHost texts({{u"strLegendPropertyDbKeyHeader", u"Code"}, {u"strLegendPropertyUHeader", u"U"}});
      updateDocumentLegends(*doc, &host.data, false, false);
    }
    ASSERT_FALSE(element(id)->labelId().isNull()) << offset;
    EXPECT_EQ(labelText(id), OdString(u"Code : XXX\nU : XXX"));
    VhLabelLegendObjPtr label = labelOf(id, OdDb::kForWrite);
    // Skylights are kind 4, with the leader style of that number.
    EXPECT_EQ(label->MLeaderStyle(), inDictionary(db, db->getMLeaderStyleDictionaryId(), OdString(u"VhLayout-4")));
    EXPECT_EQ(label->ownerId(), id);
    // Out along +y by the square tag's half size and the gap: 1 + 0.5.
    EXPECT_NEAR(label->blockPosition().x, offset + 3.0, 1e-6);
    // The centre is at 2.0 above the offset, so 2.0 + 1 + 0.5 = 3.5.
    EXPECT_NEAR(label->blockPosition().y, offset + 3.5, 1e-6);
    OdGePoint3d arrow;
    ASSERT_TRUE(label->leaderPoint(arrow, z));
    EXPECT_NEAR(arrow.x, offset + 3.0, 1e-6);
    EXPECT_NEAR(arrow.y, offset + 2.0, 1e-6);
    // A wall offers its whole line to snap to, a skylight only its centre, so a drop far away
    // brings the arrow back to where it was.
    label->moveArrowOntoOwner({offset + 8.0, offset + 8.0, z});
    ASSERT_TRUE(label->leaderPoint(arrow, z));
    EXPECT_NEAR(arrow.x, offset + 3.0, 1e-6);
    EXPECT_NEAR(arrow.y, offset + 2.0, 1e-6);
    // The label is open for write, and moving the skylight has to change its arrow, so it is
    // closed first.
    label.release();
    // The skylight moved along its slope: the arrow follows, the label's block stays.
    {
      VhSkylightObjPtr moved = VhSkylightObj::cast(id.openObject(OdDb::kForWrite).get());
      // No update is run after this: the arrow follows only because the storey's manager was
      // attached to the skylight and is told of the change when it closes.
      moved->setLocation({offset + 4.0, offset + 2.5});
    }
    label = labelOf(id);
    ASSERT_TRUE(label->leaderPoint(arrow, z));
    EXPECT_NEAR(arrow.x, offset + 4.0, 1e-6);
    EXPECT_NEAR(arrow.y, offset + 2.5, 1e-6);
    EXPECT_NEAR(label->blockPosition().y, offset + 3.5, 1e-6);
    label.release();
    // Clears the storey for the next offset, the skylight before the roof that carries it. The
    // null check skips an object that can no longer be opened.
    for (const OdDbObjectId& gone : {id, roofId})
      if (OdDbObjectPtr e = gone.openObject(OdDb::kForWrite); !e.isNull()) e->erase();
  }
}

// The roof rows of a structures table: a curved roof gives the roof and ceiling structures of
// its data; a pitched roof each plain slope's roof and second structures and those of its
// sub-slopes; a slope that is not a plain slope is left out with its sub-slopes; each under its
// own bit only.
TEST_F(Legends, RoofRowsComeFromCurvedRoofDataAndPlainSlopesWithTheirSubSlopes) {
  for (int n : {7, 9, 11, 12, 13, 14, 21})
    addStructure(std::make_unique<VhStrOpaque>(n, 400 + n, OdString(u"roof"), 0xFF, 1, kVhStrRoof, 0.2));
  // The numbers do not overlap with those of the roof structures above, so each row in the
  // expected lists can come from one place only.
  for (int n : {8, 10, 15, 22})
    addStructure(std::make_unique<VhStrOpaque>(n, 300 + n, OdString(u"ceiling"), 0xFF, 1, kVhStrCeiling, 0.2));

  OdSmartPtr<VhRoofCurvedObj> curved = VhRoofCurvedObj::createObject();
  curved->setDatabaseDefaults(db);
  curved->setLevelId(level);
  vhCurvedRoofParams params{};
  params.facetWidth = 1.0;
  params.middleRun = params.endRun = 4.0;
  params.length = 10.0;
  params.startHeight = params.endHeight = 3.0;
  params.middleHeight = 5.0;
  params.structureNumber = 21;
  params.thickness = 0.3;
  params.secondStructureNumber = 22;
  ASSERT_TRUE(curved->buildSlopes({20, 0}, {1, 0}, params));

  // South and north slopes cut in two at x = 5; the north slope is a wall face, not a plain slope.
  OdSmartPtr<VhRoofStandardObj> roof = gableRoof(7, {OdGeLineSeg2d(OdGePoint2d(5, -1), OdGePoint2d(5, 9))});
  OdArray<OdGePoint2d> footprint;
  std::vector<RoofSlope> edges;
  roof->getFootprintAndSlopes(footprint, edges);
  edges[2].record.extraFlag = 1;
  edges[2].record.structureNumber = 12;
  // Built again from the changed edges. The structures are set after this, because the indices
  // below name the slopes that this call makes.
  roof->buildSlopes(footprint, edges, {});
  roof->setSlopeSecondStructure(0, 8, 0.0);
  // The sub-slopes of slope i are numbered from (i + 1) * 100: slope 0 has 100 and 101, slope 2
  // has 300 and 301.
  roof->setSlopeStructure(100, 9, 0.3);
  roof->setSlopeSecondStructure(100, 10, 0.0);
  roof->setSlopeStructure(101, 11, 0.3);
  // The same second structure as sub-slope 100, yet 10 may appear only once in the rows.
  roof->setSlopeSecondStructure(101, 10, 0.0);
  // Makes sure the northern sub-slopes exist; otherwise the absence of 13, 14 and 15 from the rows
  // would prove nothing.
  ASSERT_NE(roof->getSlopeByIndex(300), nullptr);
  roof->setSlopeStructure(300, 13, 0.3);
  roof->setSlopeStructure(301, 14, 0.3);
  roof->setSlopeSecondStructure(301, 15, 0.0);
  append(curved);
  append(roof);

  const auto rows = [](const VhSelectableObj& element, int mask) {
    // A new collector for each call, so rows from one mask cannot leak into the next.
    LegendTableCollector c;
    collectLegendStructures(element, c, mask);
    std::vector<std::pair<int, int>> out;
    for (const VhThermStructure* s : c.structures) out.emplace_back(s->number, s->kind);
    return out;
  };
  using Rows = std::vector<std::pair<int, int>>;
  struct Case {
    int mask;
    Rows curvedRows, roofRows;
  };
  // The rows come slope by slope: 7 and 8 from the southern slope, 9 and 10 from its first part,
  // 11 from its second, whose 10 is already there. Number 12 and those of its parts, 13 to 15,
  // appear under no mask.
  for (const Case& c : {Case{kLegendRoofs, {{21, 4}}, {{7, 4}, {9, 4}, {11, 4}}},
                        Case{kLegendCeilings, {{22, 3}}, {{8, 3}, {10, 3}}},
                        Case{kLegendRoofs | kLegendCeilings, {{21, 4}, {22, 3}}, {{7, 4}, {8, 3}, {9, 4}, {10, 3}, {11, 4}}},
                        Case{kLegendWalls | kLegendSkylights | kLegendWindows, {}, {}}}) {
    EXPECT_EQ(rows(*curved, c.mask), c.curvedRows) << c.mask;
    EXPECT_EQ(rows(*roof, c.mask), c.roofRows) << c.mask;
  }
}

TEST(LegendTableRows, SizesSplitRowsAndExcludedStructuresStayOut) {
  HostLayout host(2);
  // Code 5 is the size column; its presence is what splits a structure into one row per size.
  std::vector<std::uint8_t> columns{1, 5, 6};
  host.tables[1] = {host.titles[1].c_str(), kLegendWindows | kLegendWalls, 3, columns.data()};
  VhStrTrasp window(2, 60, OdString(u"Window"), 0, 6, 6, 1.4);
  VhStrOpaque inner(7, 12, OdString(u"Inner"), 0, 1, 1, 0.5);
  VhStrOpaque outer(3, 12, OdString(u"Outer"), 0, 1, 1, 0.35);
  VhStrOpaque hidden(4, 5, OdString(u"Hidden"), 0, 1, 1, 0.2);
  VhStrOpaque none(0, 1, OdString(u"None"), 0, 1, 1, 0.2);
  hidden.exclusionFlag = 1;
  LegendTableCollector c;
  // Sizes are compared as whole centimetres: 0.9 and 0.9049 m are both 90, so the window ends up
  // with two sizes, 120 x 140 and 90 x 140.
  c.addStructureSize(&window, 1.2, 1.4);
  c.addStructureSize(&window, 0.9, 1.4);
  c.addStructureSize(&window, 0.9049, 1.4);  // the same whole centimetres
  c.addStructure(&inner);
  c.addStructure(&outer);
  c.addStructure(&hidden);
  c.addStructure(&none);
  c.addStructure(&outer);
  c.addStructure(nullptr);
  // Five out of nine calls: the window's three sizes count as one structure, the second outer wall
  // is a duplicate and null is ignored. The hidden and the zero structure are collected here and
  // left out only when the rows are made.
  EXPECT_EQ(c.structures.size(), 5u);
  const auto rowsOf = [](const LegendTableContent& content) {
    std::vector<std::string> out;
    for (const auto& row : content.rows) {
      std::string line;
      for (const OdString& cell : row) line += cell.toUtf8() + "|";
      out.push_back(line);
    }
    return out;
  };
  // Walls before windows, codes ascending, equal codes by key; the sizes ascending; number 0 and
  // the excluded structure left out.
  LegendTableContent content = buildLegendTableContent(host.data, 1, c);
  EXPECT_EQ(content.title, OdString(u"Table 1"));
  ASSERT_EQ(content.headers.size(), 3u);
  // Both walls have code 12, so the numbers decide: Outer is 3 and comes before Inner, which is 7.
  // Walls have no size, which leaves their second cell empty.
  EXPECT_EQ(rowsOf(content), (std::vector<std::string>{"12M||0.350|", "12M||0.500|", "60W|90 x 140|1.400|",
                                                         "60W|120 x 140|1.400|"}));
  host.excluded[1] = 1;
  // The four rows from before plus the hidden wall. Number 0 stays out even now.
  EXPECT_EQ(buildLegendTableContent(host.data, 1, c).rows.size(), 5u);
  // Without a size column one row per structure.
  columns = {1, 6};
  // Two codes fit into the buffer that held three, so the table's column pointer still stands and
  // only the count has to follow.
  host.tables[1].columnCount = 2;
  // Outer, Inner, Hidden and a single row for the window, as the exclusion flag set above still
  // lets the hidden wall in.
  EXPECT_EQ(buildLegendTableContent(host.data, 1, c).rows.size(), 4u);
}

TEST_F(Legends, TablesStandBesideEachOtherAndReplaceTheirPrevious) {
  // Four entries, but table 0 is never made: the tables in the drawing start at index 1, so the
  // expected ones are 1 and 2.
  HostLayout host(4);
  std::vector<std::uint8_t> one{1}, three{1, 2, 6};
  host.tables[1] = {host.titles[1].c_str(), kLegendWalls, 1, one.data()};
  host.tables[2] = {host.titles[2].c_str(), kLegendWalls, 3, three.data()};
  host.tables[3] = {host.titles[3].c_str(), kLegendWalls, 0, nullptr};  // no columns: no table
  addWall({0, 0}, {4, 0}, 3);
  // Comes first because it makes the table styles and the layer that the tables are placed on.
  rebuildLegendLayouts(db, &host.data);
  const auto tables = [&] {
    std::vector<VhTableLegendObjPtr> out;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject().get());
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (VhTableLegendObjPtr t = VhTableLegendObj::cast(it->objectId().openObject().get()); !t.isNull()) out.push_back(t);
    return out;
  };
  // The second pass must find the same two tables and not four: a rebuild replaces what the last
  // one made.
  for (int pass = 0; pass < 2; ++pass) {
    rebuildLevelLegendTables(level, host.data);
    const auto made = tables();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->tableIndex(), 1);
    EXPECT_EQ(made[1]->tableIndex(), 2);
    EXPECT_EQ(made[0]->levelId(), level);
    EXPECT_EQ(made[0]->layerId(), symbol(db->getLayerTableId(), legendTablesLayerName()));
    // The tables stand in a row from left to right, 1.0 apart, with their upper edges level.
    EXPECT_NEAR(made[1]->position().x, made[0]->position().x + made[0]->width() + 1.0, 1e-9);
    EXPECT_EQ(made[1]->position().y, made[0]->position().y);
    // The title and the one structure: without the host's header texts no header row.
    ASSERT_EQ(made[1]->numRows(), 2u);
    EXPECT_EQ(made[1]->textString(1, 0), OdString(u"12M"));
    // A table cell holds the bare number; the unit is printed only in labels.
    EXPECT_EQ(made[1]->textString(1, 2), OdString(u"0.350"));
  }
  // Three tables of widths w1, w2, w3 from x0: at x0, x0 + w1 + 1, x0 + w1 + w2 + 2.
  std::vector<LegendTableCollector> collectors(4);
  collectors[1].addStructure(doc->catalogue().thermal.findByKey(makeStructureKey(3, 1)));
  OdGePoint3d point(5e6, 5e6, 0.0);
  std::vector<double> xs, widths;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite).get());
  for (int i : {1, 2, 1}) {
    OdDbTablePtr table = OdDbTable::createObject();
    table->setDatabaseDefaults(db);
    space->appendOdDbEntity(table);
    // The start is noted before the call, because placeLegendTable moves the point on to where the
    // next table begins.
    xs.push_back(point.x);
    placeLegendTable(*table, host.data, i, collectors, point);
    widths.push_back(table->width());
  }
  EXPECT_NEAR(xs[1], 5e6 + widths[0] + 1.0, 1e-6);
  EXPECT_NEAR(xs[2], 5e6 + widths[0] + widths[1] + 2.0, 1e-6);
}

TEST_F(Legends, PreviewsReuseTheirSamplesAndKeepOneTable) {
  HostLayout host(3);
  // The first ten entries are headers and the next ten the values that belong to them. Here only
  // the first pair is complete: the second has no header and the third no value, so neither gets a
  // line.
  const char16_t* texts[20] = {u"Code", u"", u"U", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               u"12M", u"Brick", u"", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  host.data.contents[2].showHeaders = 0;
  // Entries empty on either side are skipped; kind 10 shows its headers whatever the record says.
  EXPECT_EQ(previewLabelText(host.data, 2, texts), OdString(u"12M"));
  EXPECT_EQ(previewLabelText(host.data, VH_LEGEND_ROOM, texts), OdString(u"Code : 12M"));
  const char16_t* two[20] = {u"A", u"B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             u"1", u"2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(previewLabelText(host.data, VH_LEGEND_ROOM, two), OdString(u"A : 1\nB : 2"));

  // A drawing apart from the building's, so the samples never appear in the user's document.
  OdDbDatabasePtr preview = doc->database()->appServices()->createDatabase(true);
  const OdDbObjectId space = preview->getModelSpaceId();
  const auto shown = [](const OdDbObjectId& id) {
    return OdDbEntity::cast(id.openObject().get())->visibility() == OdDb::kVisible;
  };
  // Kind 8 is shown as a sub-label and not with a leader, so no leader exists in the drawing until
  // kind 2 is asked for.
  ASSERT_TRUE(previewLegendLabel(preview, host.data, 8, texts));
  const OdDbObjectId sub = findFirstEntityOfClass(space, VhLabelLegendSubObj::desc());
  ASSERT_FALSE(sub.isNull());
  EXPECT_TRUE(findFirstEntityOfClass(space, OdDbMLeader::desc()).isNull());
  ASSERT_TRUE(previewLegendLabel(preview, host.data, 2, texts));
  const OdDbObjectId leader = findFirstEntityOfClass(space, OdDbMLeader::desc());
  const OdDbObjectId scale = findBlockReferenceByName(space, OdString(u"_SCALE"));
  ASSERT_FALSE(leader.isNull());
  ASSERT_FALSE(scale.isNull());
  EXPECT_FALSE(findBlockReferenceByName(space, OdString(u"_REFERENCE")).isNull());
  // The search by name is case-sensitive, unlike block names in a drawing.
  EXPECT_TRUE(findBlockReferenceByName(space, OdString(u"_scale")).isNull());
  // Samples of the other sort are hidden, not erased, so that they can be shown again when the
  // user switches back.
  EXPECT_FALSE(shown(sub));
  EXPECT_TRUE(shown(leader) && shown(scale));
  ASSERT_TRUE(previewLegendLabel(preview, host.data, 8, texts));
  EXPECT_TRUE(shown(sub));
  EXPECT_FALSE(shown(leader) || shown(scale));
  // The id is the same as at first: the hidden sample was reused and no second one made.
  EXPECT_EQ(findFirstEntityOfClass(space, VhLabelLegendSubObj::desc()), sub);

  // The title comes first, then six headers, then six values. The fourth pair has a value but an
  // empty header, and the table still has only three columns.
  const char16_t* table[13] = {u"Walls", u"Code", u"Name", u"U", u"", nullptr, nullptr, u"12M", u"Brick", u"0.35",
                               u"x", nullptr, nullptr};
  ASSERT_TRUE(previewLegendTable(preview, host.data, 2, table));
  // Called twice on purpose; the second call must replace the table and not add another.
  ASSERT_TRUE(previewLegendTable(preview, host.data, 2, table));
  int tables = 0;
  OdDbBlockTableRecordPtr records = OdDbBlockTableRecord::cast(space.openObject().get());
  for (OdDbObjectIteratorPtr it = records->newIterator(); !it->done(); it->step())
    if (OdDbTablePtr t = OdDbTable::cast(it->objectId().openObject().get()); !t.isNull()) {
      ++tables;
      EXPECT_EQ(t->numColumns(), 3u);
      ASSERT_EQ(t->numRows(), 5u);
      // The last of the five rows still holds the sample values, although only one set of them was
      // passed in.
      EXPECT_EQ(t->textString(4, 1), OdString(u"Brick"));
    }
  EXPECT_EQ(tables, 1);
}

}  // namespace
