// libFuzzer target for the DXF reader: any bytes must be refused with OdError or read, never
// crash; a drawing that was read must write out as DXF and read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDrawingFile.h"
#include "od/db/OdDbFileFormat.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbSystemServices.h"
#include "od/dxf/OdDxfReader.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDb2LineAngularDimension.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMLeader.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbTable.h"
#include "od/ents/OdDbText.h"
#include "od/ents/OdDbViewport.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// Both objects have static storage because libFuzzer feeds every input to one process:
// odInitialize is given the address of g_system, and g_host makes the databases for the seeds and
// for each input.
ExSystemServices g_system;
OdStaticRxObject<ExHostAppServices> g_host;

// Opens model space for writing anew on each call; the pointer lets it go on return, so a caller
// can append again or have the drawing written straight afterwards. The entity takes its defaults
// from the database before it is added.
void append(OdDbDatabase* db, OdDbEntity* e) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  e->setDatabaseDefaults(db);
  ms->appendOdDbEntity(e);
}

// Multileaders (a block with an attribute, a framed text) and a table with merged title.
void writeLegendSeed(const char* dir) {
  OdDbDatabasePtr db = g_host.createDatabase(true, OdDb::kMetric);
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr tag = OdDbBlockTableRecord::createObject();
  tag->setName(u"_TagCircle-1");
  const OdDbObjectId tagId = blocks->add(tag);
  // The table is let go once the record has its id, while the record itself stays open, because
  // the attribute definition still has to be appended to it. Both ids are kept: tagId makes the
  // block the label's content, and defId says which attribute the label's value belongs to.
  blocks.release();
  OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();
  def->setDatabaseDefaults(db);
  def->setTag(u"Value");
  const OdDbObjectId defId = tag->appendOdDbEntity(def);
  tag.release();
  OdDbMLeaderPtr label = OdDbMLeader::createObject();
  label->setDatabaseDefaults(db);
  label->setContentType(OdDbMLeaderStyle::kBlockContent);
  label->setBlockContentId(tagId);
  label->setBlockPosition({3, 3, 0});
  OdDbAttributePtr value = OdDbAttribute::createObject();
  // The stored text is W1 {a}\b with a single backslash. Braces and backslash are formatting
  // characters in multiline text, so the seed brings the fuzzer to the escaping on both the
  // writing and the reading side.
  value->setTextString(u"W1 {a}\\b");
  label->setBlockAttributeValue(defId, value);
  int index;
  label->addLeaderLine({0, 0, 0}, index);
  append(db, label);
  OdDbMLeaderPtr note = OdDbMLeader::createObject();
  note->setDatabaseDefaults(db);
  OdDbMTextPtr text = OdDbMText::createObject();
  text->setContents(u"3.46 m");
  text->setLocation({5, 1, 0});
  note->setMText(text);
  note->setEnableFrameText(true);
  note->addLeaderLine({4, 0, 0}, index);
  append(db, note);
  OdDbTablePtr table = OdDbTable::createObject();
  table->setDatabaseDefaults(db);
  table->setSize(3, 2);
  // Row 0 to row 0, column 0 to column 1: the two cells of the top row become the title, whose
  // text is then set through cell (0, 0). With three rows and two columns, (2, 1) below is the
  // last cell.
  table->mergeCells(0, 0, 0, 1);
  table->setTextString(0, 0, u"Title");
  table->setTextString(2, 1, u"0.350");
  append(db, table);
  // The stream is a temporary, so the file is flushed and closed at the end of the statement.
  // Binary mode keeps the bytes exactly as the writer made them. The folder must exist already,
  // since a stream that fails to open drops the text silently.
  std::ofstream(std::string(dir) + "/seed-legend.dxf", std::ios::binary) << OdDxfWriter::write(db);
}

// A small drawing of every entity kind the reader knows, to start the corpus from.
void writeSeed(const char* dir) {
  OdDbDatabasePtr db = g_host.createDatabase(true, OdDb::kMetric);
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint({1, 2, 0});
  append(db, line);
  OdDbPolylinePtr pl = OdDbPolyline::createObject();
  // A bulge is the tangent of a quarter of the arc's angle, so 0.5 makes the first side an arc of
  // 4 * atan(0.5), about 106 degrees. Closing the polyline adds the side from (2, 2) back to (0,
  // 0).
  pl->addVertexAt(0, {0, 0}, 0.5);
  pl->addVertexAt(1, {2, 0});
  pl->addVertexAt(2, {2, 2});
  pl->setClosed(true);
  append(db, pl);
  OdDbHatchPtr h = OdDbHatch::createObject();
  // One bulge per vertex, each for the side that starts there: 0.3 curves the side from (2, 0) to
  // (2, 2), and the other two stay straight.
  h->appendLoop(OdDbHatch::kExternal, OdGePoint2dArray{{0, 0}, {2, 0}, {2, 2}}, OdGeDoubleArray{0.0, 0.3, 0.0});
  append(db, h);
  OdDbTextPtr t = OdDbText::createObject();
  t->setTextString(u"Seed \u00e4");
  append(db, t);
  OdDbPolylinePtr wide = OdDbPolyline::createObject();
  // Bulge 0.4, then a width tapering from 0.1 to 0.3, so that curved and wide segments occur
  // together.
  wide->addVertexAt(0, {0, 0}, 0.4, 0.1, 0.3);
  wide->addVertexAt(1, {3, 1});
  append(db, wide);
  OdDbAlignedDimensionPtr dim = OdDbAlignedDimension::createObject();
  dim->setDatabaseDefaults(db);
  dim->setXLine2Point({4, 0, 0});
  dim->setDimLinePoint({4, 1, 0});
  dim->setDimtxt(0.2);
  // The two "<>" nest: the measured number goes into the dimpost pattern, and that result goes
  // into the dimension text, giving a number followed by "m total".
  dim->setDimpost(u"<> m");
  dim->setDimensionText(u"<> total");
  append(db, dim);
  OdDb2LineAngularDimensionPtr ang = OdDb2LineAngularDimension::createObject();
  ang->setDatabaseDefaults(db);
  ang->setXLine1End({2, 0, 0});
  ang->setXLine2End({0, 2, 0});
  ang->setArcPoint({1, 1, 0});
  ang->setDimadec(1);
  append(db, ang);
  OdDbViewportPtr vp = OdDbViewport::createObject();
  vp->setWidth(10);
  vp->setHeight(5);
  // A viewport belongs on a layout, so it is put into paper space here instead of going through
  // append, which knows model space alone.
  OdDbBlockTableRecordPtr ps = OdDbBlockTableRecord::cast(db->getPaperSpaceId().openObject(OdDb::kForWrite));
  vp->setDatabaseDefaults(db);
  ps->appendOdDbEntity(vp);
  ps.release();
  std::ofstream(std::string(dir) + "/seed.dxf", std::ios::binary) << OdDxfWriter::write(db);
  writeLegendSeed(dir);
  // Old-style polylines and a spline, as other writers put them.
  std::ofstream(std::string(dir) + "/seed-old.dxf", std::ios::binary)
      << "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n66\n1\n70\n1\n0\nVERTEX\n10\n0\n20\n0\n42\n0.5\n"
         "0\nVERTEX\n10\n2\n20\n0\n40\n0.1\n41\n0.2\n0\nSEQEND\n0\nSPLINE\n71\n3\n40\n0\n40\n0\n40\n0\n"
         "40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n10\n0\n20\n0\n30\n0\n10\n1\n20\n2\n30\n0\n10\n2\n20\n2\n30\n0\n"
         "10\n3\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
  // A helix as other writers put it: the spline part first, then its own groups.
  std::ofstream(std::string(dir) + "/seed-helix.dxf", std::ios::binary)
      << "999\nhelix\n0\nSECTION\n2\nENTITIES\n0\nHELIX\n100\nAcDbEntity\n8\n0\n100\nAcDbSpline\n71\n3\n"
         "40\n0\n10\n1\n20\n0\n30\n0\n100\nAcDbHelix\n90\n29\n91\n63\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n"
         "31\n0\n12\n0\n22\n0\n32\n1\n40\n1\n41\n2\n42\n1.5\n290\n1\n280\n1\n0\nENDSEC\n0\nEOF\n";
  // What the content test refuses or passes by before the reader.
  std::ofstream(std::string(dir) + "/seed-dwg.bkgr", std::ios::binary) << std::string("AC1032\0\0\0\0\0\x01", 12);
  // The length is given because the signature ends in a zero byte: 18 letters and spaces, two line
  // end characters, 0x1a and 0 make 22. Built from the bare literal, the string would stop before
  // that zero.
  std::ofstream(std::string(dir) + "/seed-binary.bkgr", std::ios::binary)
      << std::string("AutoCAD Binary DXF\r\n\x1a\0", 22);
  // Takes the size of the whole array, so kMagic has to remain an array; for a pointer, sizeof
  // would give the pointer's own size.
  std::ofstream(std::string(dir) + "/seed-drawing.bkgr", std::ios::binary)
      << std::string(OdDbDrawingFile::kMagic, sizeof OdDbDrawingFile::kMagic);
}

}  // namespace

// libFuzzer calls this once before the first input. The order counts: the platform is initialised
// first, then the entity module, and the seeds last, since they create databases and entities of
// that module.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_host.disableOutput(true);
  odInitialize(&g_system);
  odEntsInitialize();
  // Seeds are written when the variable names a folder; otherwise the step is skipped. Returning 0
  // lets the run go on to fuzzing either way.
  if (const char* dir = std::getenv("VHDXF_FUZZ_SEED_DIR")) writeSeed(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // As a drawing is read: by its content, DXF text to the reader, the rest refused before it.
  switch (odDbFileFormatOf(data, size)) {
    case OdDbFileFormat::kDwg:
    case OdDbFileFormat::kBinaryDxf:
    case OdDbFileFormat::kEngineDrawing:
      return 0;
    // Besides DXF text this takes in whatever the content test does not recognise, so arbitrary
    // bytes still get to the reader.
    default:
      break;
  }
  OdDbDatabasePtr db = g_host.createDatabase(true, OdDb::kMetric);
  try {
    OdDxfReader::read(db, reinterpret_cast<const char*>(data), size);
  } catch (const OdError&) {
    // A refusal is a good outcome for damaged input. Any exception other than OdError is not
    // caught here and ends the run as a finding.
    return 0;
  }
  // From here on nothing is caught: the drawing was accepted, so an OdError from the writer or
  // from the second reading escapes and counts as a finding. The second reading goes into a fresh
  // database, so nothing from the first can help it.
  const std::string text = OdDxfWriter::write(db);
  OdDbDatabasePtr back = g_host.createDatabase(true, OdDb::kMetric);
  OdDxfReader::read(back, text.data(), text.size());  // what the writer wrote must read
  return 0;
}
