// Polyface meshes: vertices and face records owned by the mesh, faces in their own colours.

#include <gtest/gtest.h>

#include "ents_test_support.h"
#include "od/ents/OdDbPolyFaceMesh.h"

namespace {

// A unit cube's bottom and top as two quadrilateral faces over eight vertices, the top face red.
struct MeshFixture : ::testing::Test {
  OdDbDatabasePtr db = newEntsTestDatabase();
  OdDbObjectId meshId, topFaceId;
  void SetUp() override {
    OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::createObject();
    meshId = appendToModelSpace(db, mesh);
    for (int z = 0; z < 2; ++z) {
      for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        OdDbPolyFaceMeshVertexPtr v = OdDbPolyFaceMeshVertex::createObject();
        v->setPosition(OdGePoint3d(x, y, z));
        mesh->appendVertex(v);
      }
    }
    for (int f = 0; f < 2; ++f) {
      OdDbFaceRecordPtr face = OdDbFaceRecord::createObject();
      face->setDatabaseDefaults(db);
      // Vertex numbers start at 1 and follow append order, so face 0 gets 1 to 4 (the corners at z
      // = 0) and face 1 gets 5 to 8 (those at z = 1).
      for (int i = 0; i < 4; ++i) face->setVertexAt(i, static_cast<OdInt16>(f * 4 + i + 1));
      if (f == 1) {
        OdCmColor red;
        red.setRGB(255, 0, 0);
        face->setColor(red);
        // This one hidden edge is why the draw test counts seven polylines, and the round trip
        // reads the flag back.
        face->makeEdgeInvisibleAt(2);
      }
      const OdDbObjectId id = mesh->appendFaceRecord(face);
      if (f == 1) topFaceId = id;
    }
  }
};

TEST_F(MeshFixture, DrawsEachFaceAndOnlyItsVisibleEdges) {
  RecordingWorldDraw wd;
  OdDbPolyFaceMesh::cast(meshId.openObject())->worldDraw(&wd);
  EXPECT_EQ(wd.count("polygon"), 2);
  EXPECT_EQ(wd.count("polyline"), 7);  // 4 + 3 edges
}

TEST_F(MeshFixture, ExtentsTransformAndFaceValidation) {
  OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::cast(meshId.openObject(OdDb::kForWrite));
  EXPECT_EQ(mesh->numVertices(), 8);
  EXPECT_EQ(mesh->numFaces(), 2);
  // Scaling z by 0 moves the top face from z = 1 down to 0 and leaves x and y alone. The mesh must
  // accept such a matrix although it has no inverse.
  ASSERT_EQ(mesh->transformBy(OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0))), eOk);
  OdGeExtents3d ext;
  ASSERT_EQ(mesh->getGeomExtents(ext), eOk);
  EXPECT_DOUBLE_EQ(ext.maxPoint().z, 0.0);
  EXPECT_DOUBLE_EQ(ext.maxPoint().x, 1.0);
  OdDbFaceRecordPtr bad = OdDbFaceRecord::createObject();
  // The number is stored here unchecked, as a record on its own has no mesh to compare with; the
  // refusal comes from appendFaceRecord, as an exception.
  bad->setVertexAt(0, 9);  // the mesh has 8 vertices
  EXPECT_THROW(mesh->appendFaceRecord(bad), OdError);
}

TEST_F(MeshFixture, RoundTripsWithItsPartsThroughTheDrawingFile) {
  const std::vector<OdUInt8> file = db->writeToMemory();
  OdDbDatabasePtr back = OdDbDatabasePtr(new OdDbDatabase, kOdRxObjAttach);
  back->readFromMemory(file.data(), file.size());
  // Object ids belong to one database, but handles are kept in the file, so both parts are looked
  // up in the new database by handle.
  OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::cast(back->getOdDbObjectId(meshId.getHandle()).openObject());
  ASSERT_FALSE(mesh.isNull());
  EXPECT_EQ(mesh->numVertices(), 8);
  OdDbFaceRecordPtr top = OdDbFaceRecord::cast(back->getOdDbObjectId(topFaceId.getHandle()).openObject());
  ASSERT_FALSE(top.isNull());
  EXPECT_EQ(top->color().red(), 255);
  EXPECT_FALSE(top->isEdgeVisibleAt(2));
  // Corner index 2 of face 1 was set to 1 * 4 + 2 + 1 = 7.
  EXPECT_EQ(top->getVertexAt(2), 7);
}

TEST_F(MeshFixture, ErasingTheMeshErasesItsParts) {
  OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::cast(meshId.openObject(OdDb::kForWrite));
  ASSERT_EQ(mesh->erase(), eOk);
  // Only the mesh was erased, so the face's state shows that the erasure reached what the mesh
  // owns.
  EXPECT_TRUE(topFaceId.isErased());
}

}  // namespace
