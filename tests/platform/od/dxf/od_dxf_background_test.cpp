// Background drawings: files told by their content whatever their name (a DXF copied as
// ".bkgr"), DWG and binary DXF refused with what they are, and the import's own steps on a DXF
// read that way: everything brought onto z 0, unused records purged, the drawing saved and read
// again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "../ents/ents_test_support.h"
#include "dxf_test_support.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbHelix.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbText.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/rx/OdRxClass.h"

namespace {

// The services are reached through a database made for this call, and the pointer to it is gone
// when the function returns. Callers therefore rely on the services outliving that database.
OdDbHostAppServices& services() {
  return *dynamic_cast<OdDbHostAppServices*>(newEntsTestDatabase()->appServices());
}

// Takes a UTF-8 path and goes through the host's general readFile, not the DXF reader directly, so
// telling the format by content is part of what is tested. Files that cannot be read come back as
// a thrown OdError.
OdDbDatabasePtr readAsTheImportDoes(const std::string& path) {
  return services().readFile(OdString::fromUtf8(path), true, true, 0x40, OdString());
}

// The copy's extension says nothing about DXF, which leaves the content as the way to recognise
// it. An existing copy in the same folder is replaced.
std::string copyAsBackground(const std::string& source, const TempFolder& tmp) {
  const std::string copy = tmp.path("VHLevel42_VHRefObj31.bkgr");
  std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

// Brings a block's entities onto z 0 as a background import does, and erases what cannot lie
// flat.
void flatten(OdDbBlockTableRecord* block) {
  // A scale of 0 in z projects onto the plane: (2, 3, 5) becomes (2, 3, 0). The matrix cannot be
  // inverted, and an entity that throws on it is erased by the catch below.
  const OdGeMatrix3d toPlane = OdGeMatrix3d::scaling(OdGeVector3d(1, 1, 0));
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr e = it->entity(OdDb::kForWrite);
    // The try sits inside the loop, so one entity that fails is erased and the rest of the block
    // is still processed.
    try {
      // A text has its position put on the plane and then, being none of the types tested in the
      // chain below, also goes through the general projection at its end. The other special types
      // take their own branch instead.
      if (OdDbTextPtr t = OdDbText::cast(e); !t.isNull()) {
        OdGePoint3d p = t->position();
        p.z = 0;
        t->setPosition(p);
      }
      OdGeExtents3d ext;
      if (OdDbMTextPtr m = OdDbMText::cast(e); !m.isNull()) {
        OdGePoint3d p = m->location();
        p.z = 0;
        m->setLocation(p);
      } else if (OdDbHelixPtr h = OdDbHelix::cast(e); !h.isNull()) {
        // The height goes first, because the extents are then those of a flat curve and its lowest
        // z is the distance to move. A helix based at z 3 has a lowest z of 3 once flat and is
        // shifted by -3.
        h->setHeight(0);
        if (h->getGeomExtents(ext) == eOk && ext.isValidExtents())
          h->transformBy(OdGeMatrix3d::translation({0, 0, -ext.minPoint().z}));
      } else if (OdDbPolylinePtr p = OdDbPolyline::cast(e); !p.isNull()) {
        // The elevation is measured along the polyline's own normal. A polyline in a tilted plane
        // still spans some z after this and is erased by the check that follows.
        p->setElevation(0);
      } else {
        e->transformBy(toPlane);
      }
      // The last word for every type: an extent reaching 0.002 above or below the plane erases the
      // entity, one of 0.0005 is let through. An entity that cannot give valid extents is kept.
      if (e->getGeomExtents(ext) == eOk && ext.isValidExtents() &&
          (std::fabs(ext.minPoint().z) > 0.001 || std::fabs(ext.maxPoint().z) > 0.001))
        e->erase();
    } catch (const OdError&) {
      e->erase();
    }
  }
}

// Flattens the block definitions first and model space last, so block references in model space
// are measured when their blocks have been flattened. Purging comes after that, when erased
// entities have already dropped out.
void prepareBackground(OdDbDatabase* db) {
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject(OdDb::kForWrite));
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step()) {
    if (it->getRecordId() == db->getModelSpaceId()) continue;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecordId().openObject(OdDb::kForWrite));
    flatten(block);
    // The origin is the point of the block that lands on the insertion point. Were it left at z 5
    // while the contents moved to z 0, every reference would show them at z -5.
    OdGePoint3d origin = block->origin();
    origin.z = 0;
    block->setOrigin(origin);
  }
  flatten(OdDbBlockTableRecordPtr(OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite))));

  // Collects every table record and dictionary entry as a candidate, whether in use or not; the
  // sorting out is left to purge.
  OdDbObjectIdArray ids;
  for (const OdDbObjectId& table : {db->getBlockTableId(), db->getDimStyleTableId(), db->getLayerTableId(),
                                    db->getLinetypeTableId(), db->getTextStyleTableId(), db->getRegAppTableId()}) {
    OdDbSymbolTablePtr t = OdDbSymbolTable::cast(table.openObject());
    for (const OdDbObjectId& id : t->recordIds()) ids.append(id);
  }
  for (const OdDbObjectId& dict : {db->getGroupDictionaryId(), db->getMLeaderStyleDictionaryId(),
                                   db->getTableStyleDictionaryId(), db->getScaleListDictionaryId()}) {
    OdDbDictionaryPtr d = OdDbDictionary::cast(dict.openObject());
    // A drawing need not have all four dictionaries; a missing one gives a null pointer here and
    // adds no candidates.
    if (d.isNull()) continue;
    for (OdDbDictionaryIteratorPtr it = d->newIterator(); !it->done(); it->next()) ids.append(it->objectId());
  }
  // purge takes out of the array the ids that are still referenced, so what is left can be erased.
  // Erasing without this call would take layers, styles and blocks away from the entities using
  // them.
  db->purge(ids);
  for (const OdDbObjectId& id : ids) id.openObject(OdDb::kForWrite)->erase();
}

// Used after prepareBackground, so it relies on has() not finding a record that was erased.
bool hasRecord(const OdDbObjectId& table, const OdString& name) {
  return OdDbSymbolTable::cast(table.openObject())->has(name);
}

TEST(BackgroundDrawing, ADxfCopiedAsBkgrIsReadFlattenedPurgedAndSaved) {
  TempFolder tmp;
  const std::string source = tmp.path("plan & site.dxf");
  const ScriptResult made = runPythonScript("make_background_dxf.py", {source});
  ASSERT_EQ(made.status, 0) << made.joined();
  const std::string copy = copyAsBackground(source, tmp);

  OdDbDatabasePtr db = readAsTheImportDoes(copy);
  ASSERT_FALSE(db.isNull());
  EXPECT_EQ(db->getFilename(), OdString::fromUtf8(copy));
  prepareBackground(db);

  // Counted over all block records, model space and paper space included, so an entity inside a
  // block definition counts once, however many references show it.
  std::map<std::string, int> kinds;
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(db->getBlockTableId().openObject());
  for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecordId().openObject());
    EXPECT_EQ(block->origin().z, 0.0);
    for (const OdDbObjectId& id : block->entityIds()) {
      OdDbEntityPtr e = OdDbEntity::cast(id.openObject());
      ++kinds[e->isA()->name().toUtf8()];
      OdGeExtents3d ext;
      // Stops the test if there are no extents, as the two z checks after it would compare
      // meaningless numbers.
      ASSERT_EQ(e->getGeomExtents(ext), eOk) << e->isA()->name().toUtf8();
      EXPECT_NEAR(ext.minPoint().z, 0.0, 1e-9) << e->isA()->name().toUtf8();
      EXPECT_NEAR(ext.maxPoint().z, 0.0, 1e-9) << e->isA()->name().toUtf8();
      // Flattening may take the height alone: the place of the axis, the radius and the number of
      // turns must be those of the source drawing.
      if (OdDbHelixPtr h = OdDbHelix::cast(e); !h.isNull()) {
        EXPECT_EQ(h->height(), 0.0);
        EXPECT_NEAR(h->axisPoint().x, 20.0, 1e-9);
        EXPECT_NEAR(h->baseRadius(), 1.0, 1e-9);
        EXPECT_NEAR(h->turns(), 2.0, 1e-9);
      }
    }
  }
  EXPECT_EQ(kinds["OdDbHelix"], 1);
  EXPECT_EQ(kinds["OdDbText"], 1);
  EXPECT_EQ(kinds["OdDbLine"], 3);  // two in model space, one in "Inner"
  EXPECT_EQ(kinds["OdDbBlockReference"], 2);
  EXPECT_GE(kinds["OdDbPolyline"], 1);  // the 3D polyline, flat on the plane

  EXPECT_TRUE(hasRecord(db->getLayerTableId(), u"Plan"));
  EXPECT_FALSE(hasRecord(db->getLayerTableId(), u"Unused"));
  EXPECT_TRUE(hasRecord(db->getTextStyleTableId(), u"Notes"));
  EXPECT_FALSE(hasRecord(db->getTextStyleTableId(), u"Spare"));
  EXPECT_TRUE(hasRecord(db->getBlockTableId(), u"Inner"));
  EXPECT_TRUE(hasRecord(db->getBlockTableId(), u"Outer"));

  // Saved over the copy in the platform's own format, and read back as it was (compared as
  // DXF: the file leaves out the erased records the prepared database still lists).
  db->writeFile(OdString::fromUtf8(copy), OdDb::SaveType(0), OdDb::DwgVersion(33));
  // The name still ends in .bkgr but the content is now the platform's own format, so the same
  // call has to choose another reader this time.
  OdDbDatabasePtr again = readAsTheImportDoes(copy);
  EXPECT_EQ(OdDxfWriter::write(again), OdDxfWriter::write(db));
}

TEST(BackgroundDrawing, WhatCannotBeReadIsRefusedSayingWhatItIs) {
  TempFolder tmp;
  const std::string text = tmp.path("good.dxf");
  ASSERT_EQ(runPythonScript("make_background_dxf.py", {text}).status, 0);
  std::ifstream in(text, std::ios::binary);
  const std::string dxf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;  // empty: refused by the drawing file's reader, for its own reason
  };
  // Contents with zero bytes are built with explicit lengths. "AC1c32" has a letter where the DWG
  // mark has a digit, so no DWG message is expected for it. The lone "0" line is too little to be
  // called DXF, whereas the cut file with its comment and SECTION is expected to be refused as
  // DXF.
  const Case cases[] = {
      {"a DWG drawing", std::string("AC1032\0\0\0\0\0\x01", 12) + std::string(200, '\x7f'), "DWG drawings cannot be read here"},
      {"a binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string(64, '\0'), "binary DXF"},
      {"a truncated DXF", dxf.substr(0, dxf.size() / 3), "DXF"},
      {"a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ""},
      {"a group code without its value", "0\n", ""},
      {"a start of a DXF cut after its section", "999\nnotes\n0\nSECTION", "DXF"},
      {"something like a DWG header", std::string("AC1c32\0\0\0\0\xf2\x01", 12), ""},
      {"an empty file", std::string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tmp.path("VHLevel1_VHRefObj2.bkgr");
    // Every case reuses the one path, so the old content is truncated; the temporary stream is
    // closed before the file is read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    try {
      OdDbDatabasePtr db = readAsTheImportDoes(path);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "read";
    } catch (const OdError& e) {
      // For a case with an empty text the error code is left open. The search below then passes
      // for any description, because an empty string is found at position 0.
      if (*c.says) {
        EXPECT_EQ(e.code(), eInvalidFileFormat) << e.description().toUtf8();
      }
      EXPECT_NE(e.description().toUtf8().find(c.says), std::string::npos) << e.description().toUtf8();
    }
  }
}

}  // namespace
