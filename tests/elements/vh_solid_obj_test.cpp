/*
 * Checks a face-set entity from three sides: what it files and reads back, what it draws in a
 * viewport, and how it guards its face list. A SolidDrawing puts one solid into a fresh database,
 * and the tests open it through its id. The filing tests take the solid's bytes from a copy filer,
 * alter them at computed offsets and read them back into the same open object. The drawing tests
 * run viewportDraw on a recorder and compare what was recorded.
 */
#include "elements/vh_solid_obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "elements_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbMemoryFiler.h"

namespace {

using Face = HoledPolygon<OdGePoint3d>;

// A square of side s at height z, with a centred square hole of side h when h > 0.
Face square(double s, double z = 0.0, double h = 0.0) {
  // Tests compare a solid's faces with a second face made here, not with literal points, so they
  // hold whatever order setOuterLoop stores the corners in.
  Face f;
  f.setOuterLoop({{0, 0, z}, {s, 0, z}, {s, s, z}, {0, s, z}});
  if (h > 0) {
    // With s = 2 and h = 1 the hole runs from a = 0.5 to b = 1.5 on both axes.
    const double a = (s - h) / 2, b = a + h;
    f.addHole({{a, a, z}, {b, a, z}, {b, b, z}, {a, b, z}});
  }
  return f;
}

// Keeps the database and the solid's id, not an open pointer: each test decides how, and for how
// long, the solid is open.
struct SolidDrawing {
  OdDbDatabasePtr db = newElementsTestDatabase();
  OdDbObjectId id;

  explicit SolidDrawing(std::initializer_list<Face> faces, OdCmEntityColor color = OdCmEntityColor(200, 100, 50)) {
    VhSolidObjPtr solid = VhSolidObj::createObject();
    for (const Face& f : faces) solid->addFace(f);
    solid->setObjGuid(OdString(u"2O2Fr$t4X7Zf8NOew3FLOH"));
    id = appendToModelSpace(db, solid);
    solid->setColor(OdCmColor(color));
  }
  VhSolidObjPtr open(OdDb::OpenMode mode = OdDb::kForRead) const { return VhSolidObj::cast(id.openObject(mode)); }
};

// Gives back the first shell, or a default one when nothing was drawn. A test that expects no
// drawing has to look at the recorder itself.
DrawnShell drawOnce(const VhSolidObj* solid) {
  RecordingViewportDraw vd;
  solid->viewportDraw(&vd);
  const auto& drawn = vd.recorded().drawn;
  return drawn.empty() ? DrawnShell{} : drawn.front();
}

std::vector<OdUInt8> filed(const VhSolidObj* solid) {
  OdDbMemoryFiler out(OdDb::kCopyFiler, solid->database());
  solid->dwgOutFields(&out);
  return out.takeBuffer();
}

// Where the face-set's own block starts: after the entity's fields.
std::size_t entityFieldBytes(const VhSolidObj* solid) {
  OdDbMemoryFiler out(OdDb::kCopyFiler, solid->database());
  // The qualified name switches off virtual dispatch, so just the base class files its part. Its
  // length is the offset of the solid's version number in the buffer from filed().
  solid->OdDbEntity::dwgOutFields(&out);
  return out.buffer().size();
}

// Reads over the object's present state, so the solid must be open for write. A bad stream shows
// up either as a returned status or as a thrown OdError, and callers that damage bytes must expect
// both.
OdResult readInto(VhSolidObj* solid, const std::vector<OdUInt8>& bytes) {
  OdDbMemoryFiler in(OdDb::kCopyFiler, solid->database());
  in.attach(bytes);
  return solid->dwgInFields(&in);
}

TEST(VhSolidObj, DrawingFileRoundTripKeepsEverythingButTheSelection) {
  SolidDrawing d({square(2.0, 0.0, 1.0), square(1.0, 3.0)});
  const OdDbObjectId level = d.db->getModelSpaceId();
  {
    VhSolidObjPtr s = d.open(OdDb::kForWrite);
    s->setVisible(false);
    s->setFilled(false);
    s->setLevel(level);
    s->setSelected(true);
  }
  const std::vector<OdUInt8> bytes = d.db->writeToMemory();
  OdDbDatabasePtr back = elementsTestHost().createDatabase(false);
  back->readFromMemory(bytes.data(), bytes.size());
  // Ids belong to one database, so the solid is found again by its handle; the level is compared
  // by handle for the same reason.
  VhSolidObjPtr s = VhSolidObj::cast(back->getOdDbObjectId(d.id.getHandle()).openObject());
  ASSERT_TRUE(s.get());
  EXPECT_FALSE(s->visible());
  EXPECT_FALSE(s->filled());
  EXPECT_FALSE(s->selected());
  EXPECT_EQ(s->levelId().getHandle(), level.getHandle());
  EXPECT_EQ(s->objGuid(), OdString(u"2O2Fr$t4X7Zf8NOew3FLOH"));
  ASSERT_EQ(s->numFaces(), 2);
  const Face original = square(2.0, 0.0, 1.0);
  EXPECT_EQ(s->getFace(0).outer, original.outer);
  EXPECT_EQ(s->getFace(0).holes, original.holes);
  EXPECT_EQ(s->getFace(0).normal, original.normal);
  EXPECT_EQ(s->getFace(1).outer, square(1.0, 3.0).outer);
}

TEST(VhSolidObj, VersionZeroFacesGetTheirNormalsFromTheirLoops) {
  SolidDrawing d({square(2.0)});
  VhSolidObjPtr s = d.open(OdDb::kForWrite);
  std::vector<OdUInt8> bytes = filed(s);
  // Version 0 files no normal: rebuild the block without it.
  const std::size_t entityBytes = entityFieldBytes(s);
  OdDbMemoryFiler head(OdDb::kCopyFiler, d.db);
  head.attach(bytes);
  // The id and the string that follow are read rather than skipped by a number, since the string's
  // length depends on its content.
  head.skip(entityBytes + 2 + 1 + 1);  // version, visible, filled
  head.rdSoftPointerId();
  head.rdString();
  const std::size_t faceStart = head.tell() + 4;  // after the face count
  std::vector<OdUInt8> v0(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(faceStart));
  // Leaves out 24 bytes, the three doubles of the normal at the head of the face. This works for a
  // single face only: a second would have its own normal further on.
  v0.insert(v0.end(), bytes.begin() + static_cast<std::ptrdiff_t>(faceStart + 24), bytes.end());
  v0[entityBytes] = 0;
  v0[entityBytes + 1] = 0;
  ASSERT_EQ(readInto(s, v0), eOk);
  ASSERT_EQ(s->numFaces(), 1);
  // The loop's own normal: the filed outer loop runs clockwise about the original normal, so the
  // one derived from it points the other way, and the loop is kept clockwise about it.
  const OdGeVector3d n = s->getFace(0).normal;
  EXPECT_NEAR(n.length(), 1.0, 1e-12);
  // Either direction along Z will do; a loop in a horizontal plane can give no other axis.
  EXPECT_NEAR(std::abs(n.z), 1.0, 1e-12);
  EXPECT_EQ(s->getFace(0).outer.size(), 4u);
}

TEST(VhSolidObj, NewerBlockIsRefusedAndLeavesTheFaces) {
  SolidDrawing d({square(2.0)});
  VhSolidObjPtr s = d.open(OdDb::kForWrite);
  std::vector<OdUInt8> bytes = filed(s);
  // The low byte of the version comes first, so this makes it version 2. The reader has to stop
  // here, before it touches the face list.
  bytes[entityFieldBytes(s)] = 2;
  EXPECT_EQ(readInto(s, bytes), eMakeMeProxy);
  EXPECT_EQ(s->numFaces(), 1);
}

TEST(VhSolidObj, DamagedCountsAreRefusedBeforeAnythingIsAllocated) {
  SolidDrawing d({square(2.0, 0.0, 1.0), square(1.0)});
  VhSolidObjPtr s = d.open(OdDb::kForWrite);
  const std::vector<OdUInt8> bytes = filed(s);
  // Every 4-byte word that could be a count, set to a huge or negative value: the read is refused
  // or fails as a damaged stream, never allocates for the count, and never leaves half a face list.
  for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
    for (const OdUInt32 bad : {0x7FFFFFFFu, 0x80000000u, 0x10000000u}) {
      std::vector<OdUInt8> damaged = bytes;
      // The offset moves by one byte, not four, because a count may start anywhere in the stream;
      // memcpy can write at such unaligned places.
      std::memcpy(damaged.data() + at, &bad, 4);
      SCOPED_TRACE(at);
      try {
        const OdResult res = readInto(s, damaged);
        // After eOk the faces are not counted: the damage may have hit a coordinate or a flag and
        // still read as valid data.
        if (res != eOk) {
          EXPECT_EQ(s->numFaces(), 2);
        }
      } catch (const OdError&) {
        EXPECT_EQ(s->numFaces(), 2);
      }
      // Put the original back for the next round.
      ASSERT_EQ(readInto(s, bytes), eOk);
    }
  }
  // Cut at every length: refused or thrown as damage, the faces as they were.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<OdUInt8> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    try {
      // The longest cut lacks a single byte, and even that must not read as eOk.
      EXPECT_NE(readInto(s, cut), eOk);
    } catch (const OdError&) {
    }
    EXPECT_EQ(s->numFaces(), 2);
  }
}

TEST(VhSolidObj, FilledSolidIsOneSeeThroughShellWithHalvedEdges) {
  SolidDrawing d({square(2.0, 0.0, 1.0), square(1.0, 3.0)});
  const DrawnShell shell = drawOnce(d.open());
  EXPECT_EQ(shell.fill, kOdGiFillAlways);
  EXPECT_EQ(shell.transparency.serializeOut(), 0x200001Eu);
  EXPECT_EQ(shell.color, OdCmEntityColor(200, 100, 50));
  EXPECT_TRUE(shell.drawFlags & 1u);
  // One colour for each edge, three loops of four. Every channel is half the solid's: 200, 100, 50
  // become 100, 50, 25.
  ASSERT_EQ(shell.edgeTrueColors.size(), 12u);
  for (const OdCmEntityColor& c : shell.edgeTrueColors) EXPECT_EQ(c, OdCmEntityColor(100, 50, 25));
  // Three loops of four vertices each, none shared: 4 (outer), -4 (hole), 4 (second face).
  EXPECT_EQ(shell.shell.vertices.size(), 12u);
  // A loop takes its count and four indices, so the counts stand at 0, 5 and 10 and the list has
  // 15 entries.
  ASSERT_EQ(shell.shell.faceList.size(), 15u);
  EXPECT_EQ(shell.shell.faceList[0], 4);
  EXPECT_EQ(shell.shell.faceList[5], -4);
  EXPECT_EQ(shell.shell.faceList[10], 4);
  EXPECT_EQ(std::set<OdInt32>(shell.shell.faceList.begin() + 1, shell.shell.faceList.begin() + 5),
            (std::set<OdInt32>{0, 1, 2, 3}));
  ASSERT_EQ(shell.shell.vertexNormals.size(), 12u);
  const OdGeVector3d n = shell.shell.vertexNormals[0];
  EXPECT_NEAR(std::abs(n.z), 1.0, 1e-12);
  EXPECT_EQ(shell.shell.vertexNormals[4], -n);  // the hole's normal is reversed
}

TEST(VhSolidObj, UnfilledSolidKeepsItsColourOnOpaqueEdges) {
  SolidDrawing d({square(2.0)});
  d.open(OdDb::kForWrite)->setFilled(false);
  const DrawnShell shell = drawOnce(d.open());
  EXPECT_EQ(shell.fill, kOdGiFillNever);
  EXPECT_EQ(shell.transparency.serializeOut(), 0x20000FFu);
  for (const OdCmEntityColor& c : shell.edgeTrueColors) EXPECT_EQ(c, OdCmEntityColor(200, 100, 50));
}

TEST(VhSolidObj, InvisibleButSelectedIsDrawnOpaqueWithHalvedEdges) {
  SolidDrawing d({square(2.0)});
  {
    VhSolidObjPtr s = d.open(OdDb::kForWrite);
    s->setVisible(false);
    s->setSelected(true);
  }
  const DrawnShell shell = drawOnce(d.open());
  EXPECT_EQ(shell.transparency.serializeOut(), 0x20000FFu);
  ASSERT_FALSE(shell.edgeTrueColors.empty());
  EXPECT_EQ(shell.edgeTrueColors[0], OdCmEntityColor(100, 50, 25));
  d.open(OdDb::kForWrite)->setSelected(false);
  // The recorder is used directly, as drawOnce would turn an empty recording into a default shell.
  RecordingViewportDraw vd;
  d.open()->viewportDraw(&vd);
  EXPECT_TRUE(vd.recorded().drawn.empty());
}

TEST(VhSolidObj, OnePointLoopContributesNothingHolesIncluded) {
  Face dot;
  dot.outer = {{5, 5, 0}};
  // The hole is a proper triangle, so its absence shows that the whole face is dropped, not just
  // the one-point loop.
  dot.holes = {{{5, 5, 0}, {6, 5, 0}, {6, 6, 0}}};
  SolidDrawing d({dot, square(1.0)});
  const DrawnShell shell = drawOnce(d.open());
  EXPECT_EQ(shell.shell.vertices.size(), 4u);
  EXPECT_EQ(shell.shell.faceList.size(), 5u);
}

TEST(VhSolidObj, BadFaceIndexGivesOneReadOnlyEmptyFace) {
  SolidDrawing d({square(1.0)});
  VhSolidObjPtr s = d.open(OdDb::kForWrite);
  const Face& below = s->getFace(-1);
  const Face& past = s->getFace(s->numFaces());
  // Comparing addresses, not contents, shows that both bad indices lead to the same shared face.
  EXPECT_EQ(&below, &past);
  EXPECT_TRUE(below.outer.empty());
  // Writing has no such fallback: a shared face handed out for change would alter what later bad
  // indices read.
  EXPECT_THROW(s->faceForWrite(1), OdError);
  EXPECT_THROW(s->faceForWrite(-1), OdError);
  s->faceForWrite(0).outer.push_back(OdGePoint3d(9, 9, 0));
  EXPECT_EQ(s->getFace(0).outer.size(), 5u);
  EXPECT_TRUE(s->getFace(7).outer.empty());
}

TEST(VhSolidObj, WorldDrawLeavesTheDrawingToTheViewports) {
  SolidDrawing d({square(1.0)});
  // False tells the drawing system that the geometry depends on the viewport, so it goes on to
  // call viewportDraw.
  EXPECT_FALSE(d.open()->worldDraw(nullptr));
}

}  // namespace
