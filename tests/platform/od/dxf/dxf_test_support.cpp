/*
 * Builds a drawing in memory with known values, gives a test a folder for its files, and turns a
 * Python script's printed facts into lines to compare. The three parts share no state: a test
 * joins them by passing a path from its folder to the script. Inside the drawing, order matters,
 * because layers, blocks, boundaries and image definitions must be in the database before anything
 * can refer to them by id or name.
 */
#include "dxf_test_support.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "od/base/OdCmColor.h"
#include "od/base/OdError.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "../ents/ents_test_support.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbArc.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbHatch.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyFaceMesh.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbRasterImage.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "od/db/OdDbDictionary.h"
#include "od/ents/OdDbText.h"
#include "od/ents/OdDbViewport.h"

TempFolder::TempFolder() {
  // mkdtemp writes the unique letters over the six X in place, so the template must be a
  // modifiable string, and m_path takes it only after the call.
  std::string templ = (std::filesystem::temp_directory_path() / "vhdxf-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw OdError(eFileAccessErr);
  m_path = templ;
}

TempFolder::~TempFolder() {
  // The error_code form reports failure without throwing, so a folder that can't be removed
  // doesn't end the test run from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

bool ScriptResult::has(const std::string& line) const {
  // Only a whole line counts: "layers 2" is not found in "layers 20".
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

std::string ScriptResult::joined() const {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

namespace {
// Single quotes keep every other character literal in the shell; the paths here are the tests'
// own, but a quote in them must not end the word.
std::string shellQuote(const std::string& s) {
  std::string q = "'";
  // Within single quotes nothing can be escaped, so a quote closes the word, adds an escaped quote
  // and opens the word again: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

ScriptResult runPythonScript(const std::string& script, const std::vector<std::string>& args) {
  // Without VHCAD_SOURCE_DIR the script is looked for relative to the current directory, which
  // then has to be the source root.
  const char* root = std::getenv("VHCAD_SOURCE_DIR");
  const std::string dir = std::string(root ? root : ".") + "/tests/platform/od/dxf/";
  std::string cmd = "/usr/bin/python3 " + shellQuote(dir + script);
  for (const std::string& a : args) cmd += " " + shellQuote(a);
  ScriptResult result;
  FILE* pipe = popen(cmd.c_str(), "r");
  // A pipe that can't be opened leaves status at -1 with no lines, so it can't pass for a script
  // that exited with 0.
  if (!pipe) return result;
  std::array<char, 4096> buf;
  // The output is read to its end before pclose waits for the child; waiting first could block
  // forever on a full pipe. Standard error is not captured.
  std::string out;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  const int status = pclose(pipe);
  // A shell ended by a signal has no exit code and gives -1. If the interpreter is missing, the
  // shell itself answers 127.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
  return result;
}

OdDbObjectId addLayer(OdDbDatabase* db, const OdString& name, OdUInt8 r, OdUInt8 g, OdUInt8 b) {
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().openObject(OdDb::kForWrite));
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(name);
  OdCmColor c;
  c.setRGB(r, g, b);
  layer->setColor(c);
  return layers->add(layer);
}

// A storey-like drawing: a wall outline with an arc on layer "Walls" in a true colour, a line,
// a circle, an arc and a text, and a legend block of a swatch and a label.
OdDbDatabasePtr plainDrawing() {
  OdDbDatabasePtr db = newEntsTestDatabase();
  // The layers come first because the outline takes "Walls" by id and the second mesh face looks
  // up "Texts" by name.
  const OdDbObjectId walls = addLayer(db, u"Walls", 200, 10, 30);
  addLayer(db, u"Texts", 0, 128, 255);

  OdDbPolylinePtr outline = OdDbPolyline::createObject();
  outline->addVertexAt(0, {0, 0});
  // The bulge belongs to the side that starts at this vertex, from (10, 0) to (10, 8). The arc
  // rises 0.5 * 8 / 2 = 2 above its chord, so the outline reaches x = 12.
  outline->addVertexAt(1, {10, 0}, 0.5);
  outline->addVertexAt(2, {10, 8});
  outline->addVertexAt(3, {0, 8});
  outline->setClosed(true);
  // A wall band 0.2 wide that widens to 0.4 along its first side.
  outline->setConstantWidth(0.2);
  // Set after the constant width, which would otherwise replace the first side's own widths.
  outline->setWidthsAt(0, 0.2, 0.4);
  appendToModelSpace(db, outline);
  outline->setLayer(walls);

  OdDbLinePtr line = OdDbLine::createObject();
  // In double, 0.1 + 0.2 is 0.30000000000000004, so writing too few digits changes the value read
  // back.
  line->setStartPoint({0.1 + 0.2, 1.0 / 3.0, -2.5e-7});
  line->setEndPoint({5, 5, 0});
  appendToModelSpace(db, line);
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->setCenter({3, 3, 0});
  circle->setRadius(0.5);
  appendToModelSpace(db, circle);
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->setCenter({0, 0, 1});
  arc->setRadius(2);
  // With the normal pointing down, the arc's own x axis is the world's -x, from which its angles
  // count, and the centre's world z of 1 is -1 in the arc's own axes.
  arc->setNormal({0, 0, -1});
  arc->setStartAngle(0.25);
  arc->setEndAngle(2.0);
  appendToModelSpace(db, arc);
  OdDbTextPtr text = OdDbText::createObject();
  text->setPosition({1, 1, 0});
  // Text with a vertical mode other than baseline is placed by its alignment point, so the
  // position alone would not do.
  text->setAlignmentPoint({1, 1, 0});
  text->setHeight(0.25);
  text->setTextString(u"Wand \u00e4 \u20ac");
  text->setVerticalMode(OdDb::kTextTop);
  appendToModelSpace(db, text);

  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
  OdDbBlockTableRecordPtr legend = OdDbBlockTableRecord::createObject();
  legend->setName(u"VhThermStrLegend");
  blocks->add(legend);
  OdDbPolylinePtr swatch = OdDbPolyline::createObject();
  swatch->setDatabaseDefaults(db);
  // For i = 0 to 3 this gives (0, 0), (1, 0), (1, 1), (0, 1): a unit square, counter-clockwise.
  for (unsigned i = 0; i < 4; ++i) swatch->addVertexAt(i, {double(i % 3 != 0), double(i / 2)});
  swatch->setClosed(true);
  legend->appendOdDbEntity(swatch);
  OdDbTextPtr label = OdDbText::createObject();
  label->setDatabaseDefaults(db);
  label->setTextString(u"Legend");
  legend->appendOdDbEntity(label);
  OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::createObject();
  def->setDatabaseDefaults(db);
  def->setTag(u"STOREY");
  def->setPrompt(u"Storey");
  def->setTextString(u"-");
  def->setPosition({0, -1, 0});
  legend->appendOdDbEntity(def);

  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(legend->objectId());
  ref->setPosition({12, 9, 0});
  ref->setScaleFactors(OdGeScale3d(2.0));
  ref->setRotation(0.5);
  appendToModelSpace(db, ref);
  OdDbAttributePtr value = OdDbAttribute::createObject();
  // The position, scale and rotation must be set by now, as the transform is taken from them: the
  // definition's (0, -1) is doubled, turned by 0.5 and moved to about (12.96, 7.25). The text
  // follows, so that "Ground floor" stands instead of the definition's "-".
  value->setAttributeFromBlock(def, ref->blockTransform());
  value->setTextString(u"Ground floor");
  ref->appendAttribute(value);

  // A solid swatch over the outline and a section hatch inside it with a hole.
  OdDbHatchPtr solid = OdDbHatch::createObject();
  appendToModelSpace(db, solid);
  solid->setPattern(OdDbHatch::kPreDefined, u"SOLID");
  // The loop refers to the outline by id, which exists only because the outline was appended
  // above.
  solid->appendLoop(OdDbHatch::kExternal, OdDbObjectIdArray{outline->objectId()});
  OdDbHatchPtr section = OdDbHatch::createObject();
  appendToModelSpace(db, section);
  section->setPattern(OdDbHatch::kPreDefined, u"ANSI31");
  section->setPatternScale(0.1);
  section->appendLoop(OdDbHatch::kExternal, OdGePoint2dArray{{1, 1}, {4, 1}, {4, 4}, {1, 4}}, OdGeDoubleArray());
  section->appendLoop(OdDbHatch::kDefault, OdGePoint2dArray{{2, 2}, {3, 2}, {3, 3}, {2, 3}}, OdGeDoubleArray());
  // Comes last, since the hatch lines depend on the pattern, its scale and both loops.
  section->evaluateHatch();

  OdDbMTextPtr note = OdDbMText::createObject();
  note->setLocation({0, 12, 0});
  note->setTextHeight(0.2);
  note->setWidth(3);
  note->setAttachment(OdDbMText::kBottomLeft);
  // The contents come to 316 characters, more than the 250 that one DXF text group holds, so they
  // have to be split when written.
  note->setContents(OdString(std::u16string(300, u'x').c_str()) + u"\\Pzweite Zeile \u00fc");
  appendToModelSpace(db, note);

  OdDbDictionaryPtr images =
      OdDbDictionary::cast(OdDbRasterImageDef::createImageDictionary(db).openObject(OdDb::kForWrite));
  OdDbRasterImageDefPtr imageDef = OdDbRasterImageDef::createObject();
  imageDef->setSourceFileName(u"ground-floor.png");
  imageDef->setImageSize(OdGeVector2d(640, 320));
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  // setAt stores the definition in the dictionary and returns the id that the image needs.
  image->setImageDefId(images->setAt(u"ground-floor", imageDef));
  image->setOrientation({-20, 0, 0}, {6.4, 0, 0}, {0, 3.2, 0});
  // The clip points are in pixels, not drawing units: 640 pixels span 6.4 units, so a pixel is
  // 0.01 wide.
  image->setClipBoundary(OdDbRasterImage::kPoly, OdGePoint2dArray{{0, 0}, {640, 0}, {320, 320}});
  image->setClipped(true);
  image->setDisplayOpt(OdDbRasterImage::kTransparent, true);
  image->setBrightness(70);
  appendToModelSpace(db, image);

  // The sheet's view into model space.
  OdDbViewportPtr viewport = OdDbViewport::createObject();
  viewport->setCenterPoint({150, 100, 0});
  viewport->setWidth(200);
  viewport->setHeight(120);
  viewport->setViewCenter({5, 4});
  // A height of 120 on paper shows 12 units of the model, a scale of 10 to 1, so the width of 200
  // shows 20 units about the outline's middle.
  viewport->setViewHeight(12);
  viewport->setNumber(2);
  OdDbBlockTableRecordPtr paper = OdDbBlockTableRecord::cast(db->getPaperSpaceId().openObject(OdDb::kForWrite));
  viewport->setDatabaseDefaults(db);
  paper->appendOdDbEntity(viewport);

  // A roof-like polyface mesh: four vertices, two triangles, the second on layer "Texts".
  OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::createObject();
  appendToModelSpace(db, mesh);
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 3), OdGePoint3d(10, 0, 3), OdGePoint3d(10, 8, 5), OdGePoint3d(0, 8, 5)}) {
    OdDbPolyFaceMeshVertexPtr v = OdDbPolyFaceMeshVertex::createObject();
    v->setDatabaseDefaults(db);
    v->setPosition(p);
    mesh->appendVertex(v);
  }
  for (int f = 0; f < 2; ++f) {
    OdDbFaceRecordPtr face = OdDbFaceRecord::createObject();
    face->setDatabaseDefaults(db);
    // Face corners count vertices from 1 in the order appended, and 0 means none. The faces are 1,
    // 2, 3 and 1, 3, 4, sharing the edge from 1 to 3; the fourth corner stays unset.
    face->setVertexAt(0, 1);
    face->setVertexAt(1, static_cast<OdInt16>(2 + f));
    face->setVertexAt(2, static_cast<OdInt16>(3 + f));
    // The lookup by name reports failure through its result, so it is checked here; otherwise the
    // face would quietly keep its default layer.
    if (f == 1 && face->setLayer(u"Texts") != eOk) throw OdError(eKeyNotFound);
    mesh->appendFaceRecord(face);
  }
  return db;
}

