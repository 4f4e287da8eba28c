// The DXF writer: files a third-party reader opens and audits without error, with the entities,
// layers, true colours and texts of the database.

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <numbers>

#include "../ents/ents_test_support.h"
#include "dxf_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDxfWriterHook.h"
#include "od/dxf/OdDxfModule.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRegion.h"
#include "od/dxf/OdDxfReader.h"
#include "od/ents/OdDbText.h"

namespace {

// Gives the shortest decimal text that parses back to exactly the same double, so comparing text
// compares values bit for bit: 0.1 + 0.2 becomes 0.30000000000000004, not 0.3. std::to_chars
// writes no terminating zero, so the string is built from the buffer start and the returned end
// pointer.
std::string shortest(double v) {
  char buf[40];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(DxfWriter, FileOpensAndAuditsCleanInAThirdPartyReader) {
  TempFolder tmp;
  OdDbDatabasePtr db = plainDrawing();
  const std::string path = tmp.path("storey.dxf");
  OdDxfWriter::writeFile(db, OdString::fromUtf8(path));

  // The script prints what it found in the file as lines of text. Its exit status is asserted
  // first, because the lines mean nothing if it could not run or open the file.
  const ScriptResult r = runPythonScript("check_dxf.py", {path});
  ASSERT_EQ(r.status, 0) << r.joined();
  EXPECT_TRUE(r.has("audit_errors 0")) << r.joined();
  // A layer's last number is its true colour packed as red * 65536 + green * 256 + blue: 13109790
  // is 200, 10, 30 and 33023 is 0, 128, 255.
  for (const char* line : {"count LWPOLYLINE 1", "count LINE 1", "count CIRCLE 1", "count ARC 1", "count TEXT 1",
                           "layer Walls 7 13109790", "layer Texts 7 33023", "block VhThermStrLegend 3",
                           "count INSERT 1", "count HATCH 2", "count MTEXT 1", "count IMAGE 1", "count POLYLINE 1", "image ground-floor.png 640 320", "attrib STOREY Ground floor"}) {
    EXPECT_TRUE(r.has(line)) << line << "\n" << r.joined();
  }
  EXPECT_TRUE(r.has("text Wand \u00e4 \u20ac")) << r.joined();
  // The polyline's widths, the sheet's viewport and the image's triangle (closed: 4 vertices).
  for (const char* line : {"width 0 0.2 0.4", "width 1 0.2 0.2", "paper VIEWPORT 1", "viewport 200.0 120.0 2",
                           "image_clip 4"}) {
    EXPECT_TRUE(r.has(line)) << line << "\n" << r.joined();
  }
  // Every coordinate reads back as the very double that was written.
  EXPECT_TRUE(r.has("line_start " + shortest(0.1 + 0.2) + " " + shortest(1.0 / 3.0) + " " + shortest(-2.5e-7)))
      << r.joined();
}

TEST(DxfWriter, EmptyDrawingIsAValidFile) {
  TempFolder tmp;
  const std::string path = tmp.path("empty.dxf");
  OdDxfWriter::writeFile(newEntsTestDatabase(), OdString::fromUtf8(path));
  const ScriptResult r = runPythonScript("check_dxf.py", {path});
  ASSERT_EQ(r.status, 0) << r.joined();
  EXPECT_TRUE(r.has("audit_errors 0")) << r.joined();
}

// Walks the DXF text as pairs of lines, a group code and then its value. Reading both in one
// condition keeps the two in step; a single extra or missing line would turn values into codes and
// make std::stoi throw.
TEST(DxfWriter, HandlesAreUniqueAndTheSeedLiesAboveThem) {
  const std::string text = OdDxfWriter::write(plainDrawing());
  std::istringstream in(text);
  std::string code, value, seedText;
  std::set<unsigned long long> handles;
  bool nextIsSeed = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::stoi(code);
    // The seed is itself written under group 5, right after the $HANDSEED variable name. It has to
    // stay out of the set: counted as a handle it would be the largest one, and the final strict
    // comparison would fail.
    if (nextIsSeed && c == 5) {
      seedText = value;
      nextIsSeed = false;
      continue;
    }
    if (c == 9 && value == "$HANDSEED") nextIsSeed = true;
    // Dimension style records carry their handle under 105 instead of 5, so both codes feed the
    // one set. Handles are hexadecimal, and insert reports false for a value already present.
    if (c == 5 || c == 105) {
      EXPECT_TRUE(handles.insert(std::stoull(value, nullptr, 16)).second) << value;
    }
  }
  ASSERT_FALSE(seedText.empty());
  // The set is ordered, so its last element is the highest handle in use. An equal seed is not
  // enough, since the next object created would then take a handle that is already taken.
  EXPECT_GT(std::stoull(seedText, nullptr, 16), *handles.rbegin());
}

TEST(DxfWriter, DatabaseWritesDxfThroughWriteFileAlsoFromACopy) {
  odDxfInitialize();
  TempFolder tmp;
  OdDbDatabasePtr db = plainDrawing();
  const std::string path = tmp.path("storey copy.dxf");
  OdDbDatabasePtr copy;
  // An OdError is turned into a failure that shows its description. FAIL also leaves the test, so
  // the file is not checked after a failed write.
  try {
    copy = db->wblock();
    copy->writeFile(OdString::fromUtf8(path), OdDb::kDxf, OdDb::kDHL_1024, true, 16);
  } catch (const OdError& e) {
    FAIL() << e.description().toUtf8();
  }
  // An export does not make the DXF the drawing's own file.
  EXPECT_TRUE(copy->getFilename().isEmpty());
  const ScriptResult r = runPythonScript("check_dxf.py", {path});
  ASSERT_EQ(r.status, 0) << r.joined();
  for (const char* line : {"audit_errors 0", "count LWPOLYLINE 1", "count INSERT 1", "attrib STOREY Ground floor",
                           "layer Walls 7 13109790", "paper VIEWPORT 1"}) {
    EXPECT_TRUE(r.has(line)) << line << "\n" << r.joined();
  }
}

// A region has no body in DXF here: it goes out as its loops (closed lightweight polylines)
// and one SOLID hatch over them, which a third-party reader audits clean and ours reads back.
TEST(DxfWriter, RegionGoesOutAsClosedOutlinesAndASolidHatch) {
  TempFolder tmp;
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdRxObjectPtrArray curves, regions;
  // Two squares with their lower left corners on the diagonal at 5e6. Measured from there, the
  // first spans 0 to 10 and the second 3 to 7, so the second lies wholly inside the first.
  for (const auto& [x, side] : {std::pair{5e6, 10.0}, std::pair{5e6 + 3, 4.0}}) {
    OdDbPolylinePtr pl = OdDbPolyline::createObject();
    pl->addVertexAt(0, {x, x});
    pl->addVertexAt(1, {x + side, x}, 0.0);
    pl->addVertexAt(2, {x + side, x + side});
    pl->addVertexAt(3, {x, x + side});
    pl->setClosed(true);
    curves.append(OdRxObjectPtr(pl.get()));
  }
  // The nested outlines must give one region with a hole, not two regions.
  ASSERT_EQ(OdDbRegion::createFromCurves(curves, regions), eOk);
  ASSERT_EQ(regions.size(), 1u);
  OdDbRegionPtr region = OdDbRegion::cast(regions[0].get());
  region->setColorIndex(3);
  appendToModelSpace(db, region);
  const std::string path = tmp.path("region.dxf");
  OdDxfWriter::writeFile(db, OdString::fromUtf8(path));

  const ScriptResult r = runPythonScript("check_dxf.py", {path});
  ASSERT_EQ(r.status, 0) << r.joined();
  for (const char* line : {"audit_errors 0", "count LWPOLYLINE 2", "count HATCH 1"})
    EXPECT_TRUE(r.has(line)) << line << "\n" << r.joined();

  // The second half reads the same file into a fresh database with the project's own reader, so
  // the result depends only on what the file holds.
  OdDbDatabasePtr back = newEntsTestDatabase();
  OdDxfReader::readFile(back, OdString::fromUtf8(path));
  OdDbBlockTableRecordPtr ms = back->getModelSpaceId().safeOpenObject();
  int polylines = 0;
  double hatchArea = 0.0;
  for (const OdDbObjectId& id : ms->entityIds()) {
    OdDbEntityPtr e = OdDbEntity::cast(id.openObject());
    if (OdDbPolyline::cast(e.get()).get() != nullptr) ++polylines;
    if (OdDbHatchPtr h = OdDbHatch::cast(e.get()); !h.isNull()) {
      EXPECT_TRUE(h->isSolidFill());
      // Areas are summed over all hatches, so the total also shows how the loops were filled: 10 *
      // 10 - 4 * 4 = 84 with the hole kept, 100 if the hole were lost, 116 if each square were
      // filled separately.
      hatchArea += h->area();
    }
  }
  EXPECT_EQ(polylines, 2);
  EXPECT_NEAR(hatchArea, 84.0, 1e-6);
}

// Takes the DXF writer out of the database for a test, and puts it back.
struct DxfWriterRemoved {
  // Member initialisers run before the constructor body, so the current writer is saved before it
  // is cleared. The destructor restores it however the test ends; without that, later DXF exports
  // in the same process would fail.
  OdDbDxfWriteFunc saved = odDbDxfWriter();
  DxfWriterRemoved() { odDbSetDxfWriter(nullptr); }
  ~DxfWriterRemoved() { odDbSetDxfWriter(saved); }
};

TEST(DxfWriter, WriteFileWithoutTheDxfLayerFailsAndLeavesTheTargetAlone) {
  odDxfInitialize();
  TempFolder tmp;
  const std::string path = tmp.path("old.dxf");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // export is tried.
  std::ofstream(path) << "previous";
  DxfWriterRemoved removed;
  EXPECT_THROW(plainDrawing()->writeFile(OdString::fromUtf8(path), OdDb::kDxf), OdError);
  std::ifstream in(path);
  std::string content;
  std::getline(in, content);
  // The old content must survive, so the missing writer has to be noticed before the target is
  // opened for writing.
  EXPECT_EQ(content, "previous");
}

TEST(DxfWriter, NullDatabaseIsRefused) {
  EXPECT_THROW(OdDxfWriter::write(nullptr), OdError);
}

}  // namespace
