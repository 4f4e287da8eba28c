// The drawing set-up every document receives (text style, linetypes, dimension style with its
// unit and contrast colours), the host's layer list and its updates, and a save that fails.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "document_test_support.h"
#include "engine/entity_data.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbDimStyleTableRecord.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "od/db/OdDbViewportTable.h"
#include "od/db/OdDbViewportTableRecord.h"
#include "views/vh_view_base.h"
#include "win/WinDebugOutput.h"
#include "win/WinWindow.h"

namespace {
namespace fs = std::filesystem;

// Opens the style afresh from the table on each call, for reading, so a test sees what the
// document stored. safeOpenObject throws on a missing style, which fails the test instead of
// handing back null.
OdDbDimStyleTableRecordPtr dimStyle(VhDocBase* doc) {
  OdDbDimStyleTablePtr table = doc->database()->getDimStyleTableId().safeOpenObject();
  return table->getAt(OdString(u"VhDimStyle")).safeOpenObject();
}

class DrawingSetup : public DocumentTest {};

TEST_F(DrawingSetup, NewDocumentHasTheStandardStyles) {
  VhDocBase* doc = create();
  OdDbDatabase* db = doc->database();
  OdDbTextStyleTablePtr texts = db->getTextStyleTableId().safeOpenObject();
  EXPECT_EQ(db->getTEXTSTYLE(), texts->getAt(OdString(u"VhTextStyle")));
  OdDbTextStyleTableRecordPtr text = db->getTEXTSTYLE().safeOpenObject();
  EXPECT_EQ(text->fileName().toUtf8(), std::string("VERDANA.TTF"));

  OdDbLinetypeTablePtr linetypes = db->getLinetypeTableId().safeOpenObject();
  // A negative length is a gap, and the pattern length is the sum of the sizes: 0.125 + 0.0625 =
  // 0.1875. The small linetype is the same pattern at a quarter of the size, 0.1875 / 4 =
  // 0.046875.
  struct Expected { const char16_t* name; double pattern, dash, gap; };
  for (const Expected& e : {Expected{u"VhDashedLine", 0.1875, 0.125, -0.0625},
                            Expected{u"VhSmallDashedLine", 0.046875, 0.03125, -0.015625}}) {
    OdDbLinetypeTableRecordPtr lt = linetypes->getAt(OdString(e.name)).safeOpenObject();
    EXPECT_EQ(lt->numDashes(), 2);
    EXPECT_DOUBLE_EQ(lt->patternLength(), e.pattern);
    EXPECT_DOUBLE_EQ(lt->dashLengthAt(0), e.dash);
    EXPECT_DOUBLE_EQ(lt->dashLengthAt(1), e.gap);
  }

  OdDbDimStyleTableRecordPtr dim = dimStyle(doc);
  EXPECT_EQ(dim->dimtxsty(), db->getTextStyleStandardId());
  EXPECT_DOUBLE_EQ(dim->dimtxt(), 0.25);
  EXPECT_EQ(dim->dimtad(), 2);
  EXPECT_EQ(dim->dimdec(), 2);
  EXPECT_FALSE(dim->dimtih());
  EXPECT_EQ(dim->dimpost().toUtf8(), std::string("m"));
  vhDestroyDocument(doc);
}

TEST_F(DrawingSetup, ReopeningAddsNoSecondStyle) {
  VhDocBase* doc = create();
  ASSERT_TRUE(vhSaveDB(doc, path("s.dwg").c_str(), buffer)) << text(buffer);
  ASSERT_TRUE(vhOpenDB(doc, path("s.dwg").c_str(), buffer)) << text(buffer);
  OdDbLinetypeTablePtr linetypes = doc->database()->getLinetypeTableId().safeOpenObject();
  // Counted by walking the records, because a lookup by name returns one id even if the name were
  // there twice.
  int dashed = 0;
  for (const OdDbObjectId& id : linetypes->recordIds()) {
    OdDbLinetypeTableRecordPtr lt = id.safeOpenObject();
    if (lt->getName() == OdString(u"VhDashedLine")) ++dashed;
  }
  EXPECT_EQ(dashed, 1);
  EXPECT_FALSE(vhIsDBmodified(doc));
  vhDestroyDocument(doc);
}

// factor turns metres into the unit, and decimals keeps the last digit at one millimetre: 2.5 m in
// centimetres is 2.5 * 100 = 250.0, and 0.1 cm is 1 mm. The known codes follow factor = 10^code
// and decimals = 3 - code.
struct UnitCase { const char* name; std::uint8_t code; int decimals; double factor; const char* suffix; };

class DimStyleUnit : public DocumentTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(DimStyleUnit, FollowsTheDrawingUnit) {
  VhDocBase* doc = create();
  const UnitCase& row = GetParam();
  doc->setDimStyleUnit(row.code);
  OdDbDimStyleTableRecordPtr dim = dimStyle(doc);
  // For the unknown code this expects 2, the value a new style has, not the 3 of code 0, so a
  // fallback to metres would show here.
  EXPECT_EQ(dim->dimdec(), row.decimals);
  EXPECT_DOUBLE_EQ(dim->dimlfac(), row.factor);
  EXPECT_EQ(dim->dimpost().toUtf8(), std::string(row.suffix));
  vhDestroyDocument(doc);
}

INSTANTIATE_TEST_SUITE_P(Units, DimStyleUnit,
                         ::testing::Values(UnitCase{"metre", 0, 3, 1.0, "m"}, UnitCase{"decimetre", 1, 2, 10.0, "dm"},
                                           UnitCase{"centimetre", 2, 1, 100.0, "cm"},
                                           UnitCase{"millimetre", 3, 0, 1000.0, "mm"},
                                           // an unknown code leaves the style as it was made
                                           UnitCase{"unknown_code", 7, 2, 1.0, "m"}),
                         [](const auto& info) { return std::string(info.param.name); });

// contrast is the value expected in the dimension colours' channels: 255 on a dark background, 0
// on a light one. background holds red in its low byte.
struct ContrastCase { const char* name; std::uint32_t background; std::uint8_t contrast; };

class DimStyleContrast : public DocumentTest, public ::testing::WithParamInterface<ContrastCase> {};

TEST_P(DimStyleContrast, DimensionColoursStandOutFromTheBackground) {
  VhDocBase* doc = create();
  doc->updateDimStyle(GetParam().background);
  OdDbDimStyleTableRecordPtr dim = dimStyle(doc);
  for (const OdCmColor& c : {dim->dimclrt(), dim->dimclrd(), dim->dimclre()}) {
    EXPECT_EQ(c.red(), GetParam().contrast);
    EXPECT_EQ(c.blue(), GetParam().contrast);
  }
  EXPECT_EQ(dim->dimtfillclr().red(), GetParam().background & 0xFF);
  vhDestroyDocument(doc);
}

// The background counts as light once red + green + blue exceeds 384: 0x80 * 3 = 384 still gives
// 255, while 0x81 + 0x80 + 0x80 = 385 gives 0. The top byte stays out of the sum; with it
// 0xFF3A3A3A would reach 174 + 255 = 429 and count as light.
INSTANTIATE_TEST_SUITE_P(Backgrounds, DimStyleContrast,
                         ::testing::Values(ContrastCase{"dark_default", 0xFF3A3A3A, 255},
                                           ContrastCase{"white", 0xFFFFFFFF, 0},
                                           ContrastCase{"sum_384_still_dark", 0x00808080, 255},
                                           ContrastCase{"sum_385_light", 0x00818080, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class Layers : public DocumentTest {
protected:
  void addLayer(VhDocBase* doc, const std::u16string& name) {
    OdDbLayerTablePtr table = doc->database()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OdString(name));
    table->add(layer.get());
  }
  // Copies each record and frees the list as it goes; the nodes belong to the caller and are
  // released with std::free. The next pointers inside the copies still point at freed nodes, so a
  // test must set next before it passes a copy back to the document.
  static std::vector<std::pair<std::string, vhLayerData>> list(VhDocBase* doc) {
    std::vector<std::pair<std::string, vhLayerData>> out;
    vhLayerData* head = vhGetLayersList(doc);
    while (head) {
      out.emplace_back(OdString(head->name).toUtf8(), *head);
      vhLayerData* next = head->next;
      std::free(head);
      head = next;
    }
    return out;
  }
};

TEST_F(Layers, ListFlagsLegendLayoutsAndKeepsLongestNames) {
  VhDocBase* doc = create();
  for (const char16_t* name : {u"VhLayout-12", u"VhLayout-Tables", u"VhLayout-", u"VhLayout-1a"}) addLayer(doc, name);
  // The drawing refuses longer layer names; the longest it takes arrive whole and terminated.
  addLayer(doc, std::u16string(255, u'x'));
  std::map<std::string, int> legend;
  std::size_t longest = 0;
  for (const auto& [name, record] : list(doc)) {
    legend[name] = record.legendLayout;
    longest = std::max(longest, name.size());
    EXPECT_EQ(record.color >> 24, 0xFFu);
  }
  // Digits alone (12) or the word Tables after "VhLayout-" make a legend layout; an empty rest or
  // digits followed by a letter (1a) do not.
  EXPECT_EQ(legend["VhLayout-12"], 1);
  EXPECT_EQ(legend["VhLayout-Tables"], 1);
  EXPECT_EQ(legend["VhLayout-"], 0);
  EXPECT_EQ(legend["VhLayout-1a"], 0);
  // The name is plain ASCII, so its 255 UTF-16 units are 255 bytes here; a cut or unterminated
  // name would give another length.
  EXPECT_EQ(longest, 255u);
  EXPECT_EQ(vhGetLayersList(nullptr), nullptr);
  vhDestroyDocument(doc);
}

TEST_F(Layers, UpdateThatMeetsANonLayerRollsBackEverything) {
  VhDocBase* doc = create();
  auto layers = list(doc);
  ASSERT_FALSE(layers.empty());
  // Any object that is no layer: here the standard text style.
  const OdDbObjectId notALayer = doc->database()->getTextStyleStandardId();
  // A valid change comes first and the failing one second, so that, in list order, there is
  // already something to take back when the update meets the text style.
  vhLayerData first = layers.front().second;
  first.on = 0;
  vhLayerData second{};
  second.handle = notALayer.getHandle().value();
  first.next = &second;
  EXPECT_FALSE(vhUpdateCadLayers(doc, &first, 0, buffer));
  EXPECT_EQ(text(buffer).rfind("UpdateCadLayers: ", 0), 0u) << text(buffer);
  EXPECT_EQ(list(doc).front().second.on, 1);

  // The same change without the second record goes through, which shows that the first record was
  // not what failed.
  first.next = nullptr;
  EXPECT_TRUE(vhUpdateCadLayers(doc, &first, 0, buffer)) << text(buffer);
  EXPECT_EQ(list(doc).front().second.on, 0);
  vhSwitchOnOffLayer(doc, first.handle, 1);
  EXPECT_EQ(list(doc).front().second.on, 1);
  vhDestroyDocument(doc);
}

// Names in table order, duplicates included: a viewport table may hold several records called
// *Active.
std::vector<std::string> viewportNames(VhDocBase* doc) {
  std::vector<std::string> names;
  OdDbViewportTablePtr table = doc->database()->getViewportTableId().safeOpenObject();
  for (const OdDbObjectId& id : table->recordIds()) {
    OdDbViewportTableRecordPtr record = id.safeOpenObject();
    names.push_back(record->getName().toUtf8());
  }
  return names;
}

TEST_F(DrawingSetup, SaveKeepsTheThreeDViewsViewportUnderItsNameAndOpenRebindsTheViews) {
  VhDocBase* doc = create();
  ASSERT_NE(addPlanView(doc), nullptr);
  HWND window3d = vhwinCreateSurface(100, 100, nullptr, nullptr);
  vhViewData data{};
  data.hwnd = window3d;
  data.hdc = GetDC(window3d);
  OdString(u"[Vh3D]").copyTo(data.name, 256);
  ASSERT_NE(vhAddView(doc, data, 0, buffer), nullptr) << text(buffer);
  const std::vector<std::string> inMemory = viewportNames(doc);
  ASSERT_EQ(inMemory, (std::vector<std::string>{"*Active", "*Active"}));
  ASSERT_TRUE(vhSaveDB(doc, path("v.dwg").c_str(), buffer)) << text(buffer);
  EXPECT_EQ(viewportNames(doc), inMemory);  // renamed only in the file
  EXPECT_FALSE(vhIsDBmodified(doc));

  VhDocBase* reader = create(path("v.dwg"));
  EXPECT_EQ(viewportNames(reader), (std::vector<std::string>{"*Active", "[Vh3D]"}));
  vhDestroyDocument(reader);

  // Opening into the document with its two views re-binds them: the 3D view takes its record back.
  ASSERT_TRUE(vhOpenDB(doc, path("v.dwg").c_str(), buffer)) << text(buffer);
  EXPECT_EQ(viewportNames(doc), inMemory);
  ASSERT_EQ(doc->views().size(), 2u);
  for (VhViewBase* view : doc->views()) EXPECT_NE(view->device(), nullptr);
  EXPECT_NE(doc->editView(), nullptr);
  vhDestroyDocument(doc);
  // Destroyed after the document, whose 3D view was given this window and its device context.
  DestroyWindow(window3d);
}

// A drawing written while a 3D view held the active viewport has that record under the 3D view's
// name: opening it gives the record its name back, so that a plan view attaches, and tells the
// host the drawing was repaired (modified, not written over by autosave).
TEST_F(DrawingSetup, ADrawingWhoseActiveViewportLostItsNameGetsItBackOnOpen) {
  VhDocBase* doc = create();
  {
    // The inner block ends the write access before the save, so the new name is closed into the
    // database first.
    OdDbViewportTableRecordPtr active = doc->database()->activeViewportId().safeOpenObject(OdDb::kForWrite);
    active->setName(OdString(u"[Vh3D]"));
  }
  ASSERT_TRUE(vhSaveDB(doc, path("lost.dwg").c_str(), buffer)) << text(buffer);
  vhDestroyDocument(doc);
  VhDocBase* reader = create(path("lost.dwg"));
  EXPECT_EQ(viewportNames(reader), (std::vector<std::string>{"*Active"}));
  EXPECT_TRUE(vhIsDBmodified(reader));
  EXPECT_EQ(reader->recoveredFrom(), path("lost.dwg"));
  EXPECT_NE(addPlanView(reader), nullptr) << text(buffer);
  vhDestroyDocument(reader);
}

TEST_F(DrawingSetup, ClosingDeletesTheDrawingsOwnBackgroundFilesWhoseObjectsAreGone) {
  VhDocBase* doc = create(path("b.dwg"));
  const fs::path backgrounds = dir / "VhBackgrounds";
  fs::create_directory(backgrounds);
  // Any existing object will do for both numbers in the name, since only the existence of the
  // handles matters; layer 0 is in every drawing. The handle is written in decimal.
  const OdDbObjectId layerZero = doc->database()->getLayerZeroId();
  const std::string live = std::to_string(layerZero.getHandle().value());
  const char* const gone = "VHLevel12_VHRefObj0.bkgr";                     // handle 0 names nothing
  const std::string kept = "VHLevel" + live + "_VHRefObj" + live + ".bkgr";  // both objects exist
  const char* const unreadable = "VHLevel_VHRefObj5.bkgr";                 // nothing between markers
  const char* const others = "VHLevel13_VHRefObj0.bkgr";                   // another drawing's
  for (const std::string& name : {std::string(gone), kept, std::string(unreadable), std::string(others)})
    std::ofstream(backgrounds / name) << "x";
  // The file of the other drawing is left out, and an entry that leads out of the folder to the
  // drawing itself is put in; neither file may be deleted.
  for (const std::string& name : {std::string(gone), kept, std::string(unreadable), std::string("../b.dwg")})
    doc->registerBackgroundFile(OdString(name.c_str()));
  // The list travels with the drawing.
  ASSERT_TRUE(vhSaveDB(doc, path("b.dwg").c_str(), buffer)) << text(buffer);
  ASSERT_TRUE(vhOpenDB(doc, path("b.dwg").c_str(), buffer)) << text(buffer);
  // All four entries come back, including the unreadable one and the path: names are not filtered
  // when they are registered or loaded, so the choice of what to delete falls at closing.
  EXPECT_EQ(doc->backgroundFiles().size(), 4u);
  vhDestroyDocument(doc);
  EXPECT_FALSE(fs::exists(backgrounds / gone));
  EXPECT_TRUE(fs::exists(backgrounds / kept));
  EXPECT_TRUE(fs::exists(backgrounds / unreadable));
  // Its handle 0 is as dead as that of the deleted file; what spares it is that it was never
  // registered.
  EXPECT_TRUE(fs::exists(backgrounds / others));
  EXPECT_TRUE(fs::exists(dir / "b.dwg"));
}

// A file that cannot be opened gives an empty string, so a lost drawing fails the comparison with
// the old text.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A name that fits the folder but leaves no room for the temporary file beside it: the save
// fails even for root, which writes into read-only folders.
TEST_F(DrawingSetup, FailedSaveReportsAndKeepsTheOldFileEvenForRoot) {
  // 240 + 4 = 244 characters fit the usual limit of 255 for a file name and leave 11 for whatever
  // the temporary name adds.
  const std::string name = std::string(240, 'k') + ".dwg";
  std::ofstream(dir / name) << "previous drawing";
  VhDocBase* doc = create();
  EXPECT_FALSE(vhSaveDB(doc, path(name).c_str(), buffer));
  EXPECT_EQ(text(buffer).rfind("saveDB: ", 0), 0u) << text(buffer);
  EXPECT_EQ(readAll(dir / name), "previous drawing");
  // One entry in the folder means that no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  vhDestroyDocument(doc);
}

TEST_F(DrawingSetup, FailedAutoSaveIsReportedAndKeepsTheOldFile) {
  const std::string name = std::string(240, 'a') + ".dwg";
  VhDocBase* doc = create(path(name));
  // Written after the document is created, so that creation does not meet this text where it
  // expects a drawing.
  std::ofstream(dir / name) << "previous drawing";
  std::int64_t clock = 0;
  doc->setClock([&] { return clock; });
  doc->resetModifiedState();
  // Moves the time on from the reset at 0 so that a save is due; the message expected below shows
  // that it was tried.
  clock += 100;
  DebugOutputCapture capture;
  doc->autoSave();
  // autoSave is given no error buffer, so the failure goes to the debug output, with the prefix of
  // saveDB kept inside its own.
  EXPECT_NE(capture.text().find(u"autoSave: saveDB: "), std::u16string::npos);
  EXPECT_EQ(readAll(dir / name), "previous drawing");
  EXPECT_EQ(doc->lastSaveTime(), 0);  // tried again at the next check
  vhDestroyDocument(doc);
}
}  // namespace
