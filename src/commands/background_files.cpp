/*
 * Copies a file into the background folder and, for DWG and DXF sources, turns the copy into a
 * flat drawing. Preparation reads the copy, brings the entities of all blocks and of model space
 * onto z = 0, erases those that will not go, purges unused records and writes the result back over
 * the copy. Purging must follow flattening, because entities erased there may have been the last
 * users of a layer, style or block.
 */
#include "commands/background_files.h"

#include <filesystem>
#include <system_error>

#include "engine/open_as.h"
#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/db/OdDbSymbolTableIterator.h"
#include "od/ents/OdDbHelix.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbText.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGeMatrix3d.h"

namespace fs = std::filesystem;

namespace {

fs::path toPath(const OdString& text) {
  // Drawings and the host write Windows paths: a backslash separates as a slash does.
  std::string utf8 = text.toUtf8();
  for (char& c : utf8)
    if (c == '\\') c = '/';
  return fs::path(utf8);
}

// Equal corners count as valid, since a flat entity has no depth in z. A box whose maximum lies
// below its minimum on some axis holds nothing, and its numbers must not be used.
bool validExtents(const OdGeExtents3d& e) {
  return e.maxPoint().x >= e.minPoint().x && e.maxPoint().y >= e.minPoint().y && e.maxPoint().z >= e.minPoint().z;
}

// Moves one entity onto z = 0 by the means its type offers: texts, helices and polylines through
// their own properties, the rest by the z-flattening matrix. Errors are left to
// flattenBlockEntities, which erases the entity.
void flattenOne(OdDbEntity* entity, const OdGeMatrix3d& toPlane) {
  if (OdDbTextPtr text = OdDbText::cast(entity); !text.isNull()) {
    OdGePoint3d p = text->position();
    p.z = 0.0;
    text->setPosition(p);
    // Both points are flattened, because a text carries an alignment point besides its position.
    OdGePoint3d a = text->alignmentPoint();
    a.z = 0.0;
    text->setAlignmentPoint(a);
  }
  if (OdDbMTextPtr mtext = OdDbMText::cast(entity); !mtext.isNull()) {
    OdGePoint3d p = mtext->location();
    p.z = 0.0;
    mtext->setLocation(p);
  } else if (OdDbHelixPtr helix = OdDbHelix::cast(entity); !helix.isNull()) {
    // Height 0 flattens the coil but leaves it at its own level, so it is then shifted by its
    // lowest z: a helix lying at 7.5 moves by -7.5.
    helix->setHeight(0.0);
    OdGeExtents3d e;
    if (helix->getGeomExtents(e) == eOk && validExtents(e))
      helix->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0.0, 0.0, -e.minPoint().z)));
  } else if (OdDbPolylinePtr polyline = OdDbPolyline::cast(entity); !polyline.isNull()) {
    // For a polyline the elevation is the one z value shared by its vertices.
    polyline->setElevation(0.0);
  } else if (OdDbText::cast(entity).isNull()) {
    // A plain text also comes through this second chain after its points were set above; the test
    // before this line keeps it from being scaled as well.
    entity->transformBy(toPlane);
  }
}

void appendDictionaryIds(OdDbDatabase* pDb, const OdDbObjectId& dictionaryId, OdDbObjectIdArray& ids) {
  (void)pDb;
  // A drawing need not have every dictionary, so a null id or one that does not open adds nothing.
  if (dictionaryId.isNull()) return;
  OdDbDictionaryPtr dictionary = openAsOrNull<OdDbDictionary>(dictionaryId);
  if (dictionary.isNull()) return;
  for (const auto& entry : dictionary->entries()) ids.push_back(entry.second);
}

}  // namespace

OdString getFileExtension(const OdString& path) {
  const std::u16string& s = path.str();
  const std::size_t dot = s.rfind(u'.');
  // A dot at the very start or end gives no extension: "A1.DWG" yields "dwg", while ".dwg" and
  // "A1." yield an empty string.
  if (dot == std::u16string::npos || dot == 0 || dot + 1 >= s.size()) return OdString();
  OdString ext(s.substr(dot + 1).c_str());
  ext.makeLower();
  return ext;
}

// Returns the new file's path relative to folder, or an empty string on failure. Callers must go
// by that result, since blockName may be filled before a later step fails.
OdString copyBackgroundFile(const OdString& sourcePath, const OdString& folder, const OdDbObjectId& levelId,
                            const OdDbObjectId& refId, OdString& blockName, OdString* why) {
  blockName = OdString();
  if (sourcePath.isEmpty() || folder.isEmpty() || levelId.isNull() || refId.isNull()) return OdString();
  std::error_code ec;
  const fs::path dir = toPath(folder) / fs::path(OdString(kBackgroundFolder).toUtf8());
  if (!fs::exists(dir, ec)) {
    // Only the last directory level is created, so folder itself must already exist.
    if (!fs::create_directory(dir, ec) || ec) return OdString();
  }
  const OdString relative = makeBackgroundFileName(levelId, refId, blockName);
  const fs::path dest = toPath(folder) / toPath(relative);
  // Copied beside the target and renamed over it once complete: a failed copy leaves an earlier
  // background of the same name whole.
  fs::path partial = dest;
  partial += ".partial";
  // Overwriting lets a partial file left by an interrupted run be replaced instead of blocking the
  // copy.
  if (!fs::copy_file(toPath(sourcePath), partial, fs::copy_options::overwrite_existing, ec) || ec) {
    fs::remove(partial, ec);
    return OdString();
  }
  fs::rename(partial, dest, ec);
  if (ec) {
    fs::remove(partial, ec);
    return OdString();
  }
  const OdString ext = getFileExtension(sourcePath);
  // The source's extension decides. Other kinds of file are finished once copied, while drawings
  // are prepared in place on the copy, so the source is never written to.
  if (ext != OdString(u"dwg") && ext != OdString(u"dxf")) return relative;
  return prepareBackgroundDrawing(OdString::fromUtf8(dest.string()), why) ? relative : OdString();
}

bool prepareBackgroundDrawing(const OdString& path, OdString* why) {
  OdDbDatabasePtr db;
  try {
    db = VhCadEngine::instance().readFile(path, true, true, 0x40, OdString());
  } catch (const OdError& error) {
    // Only an unreadable file format is explained to the caller; after other failures why keeps
    // what it held.
    if (why != nullptr && error.code() == eInvalidFileFormat) *why = error.description();
    return false;
  }
  if (db.isNull()) return false;
  // Scaling z by 0 projects straight down: (3, 4, 5) becomes (3, 4, 0).
  const OdGeMatrix3d toPlane = OdGeMatrix3d::scaling(OdGeVector3d(1.0, 1.0, 0.0));
  const OdDbObjectId modelSpaceId = db->getModelSpaceId();
  {
    // The inner scope lets go of the block table before purgeBackgroundDatabase opens it again.
    OdDbBlockTablePtr blocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step()) {
      // Model space gets its own pass below, without the change of origin.
      if (it->getRecordId() == modelSpaceId) continue;
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(it->getRecord(OdDb::kForWrite).get());
      if (block.isNull()) continue;
      OdDbObjectIteratorPtr entities = block->newIterator();
      flattenBlockEntities(entities.get(), toPlane);
      OdGePoint3d origin = block->origin();
      // The origin is subtracted when a block is inserted, so a z left here would move the
      // flattened content off the plane: an origin at z = 5 would put it at -5.
      origin.z = 0.0;
      block->setOrigin(origin);
    }
  }
  {
    OdDbBlockTableRecordPtr modelSpace = modelSpaceId.safeOpenObject(OdDb::kForWrite);
    OdDbObjectIteratorPtr entities = modelSpace->newIterator();
    flattenBlockEntities(entities.get(), toPlane);
  }
  purgeBackgroundDatabase(db.get());
  try {
    // The result is DWG whatever the source was, so a DXF source is converted here.
    db->writeFile(path, OdDb::kDwg);
  } catch (const OdError&) {
    return false;
  }
  return true;
}

// Each entity has its own try block, so one that fails does not stop the rest. After flattening,
// the extents are measured again and anything still reaching beyond the tolerance in z is erased;
// an entity without usable extents is kept.
void flattenBlockEntities(OdDbObjectIterator* entities, const OdGeMatrix3d& toPlane) {
  if (entities == nullptr) return;
  for (entities->start(); !entities->done(); entities->step()) {
    OdDbEntityPtr entity;
    try {
      entity = entities->entity(OdDb::kForWrite);
      if (entity.isNull()) continue;
      flattenOne(entity.get(), toPlane);
      OdGeExtents3d e;
      if (entity->getGeomExtents(e) == eOk && validExtents(e) &&
          (std::abs(e.minPoint().z) > kFlatnessTol || std::abs(e.maxPoint().z) > kFlatnessTol))
        entity->erase();
    } catch (...) {
      // What cannot be brought onto the plane does not stay in the background.
      try {
        // The pointer is still null if opening the entity was what failed. An erase that throws
        // too is swallowed, so that the loop reaches the next entity.
        if (!entity.isNull()) entity->erase();
      } catch (...) {
      }
    }
  }
}

void appendSymbolTableIds(const OdDbSymbolTable* table, OdDbObjectIdArray& ids) {
  if (table == nullptr) return;
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) ids.push_back(it->getRecordId());
}

// Gathers the ids of all records in the listed tables and dictionaries, lets the database narrow
// them to the unused ones and erases those.
void purgeBackgroundDatabase(OdDbDatabase* pDb) {
  if (pDb == nullptr) return;
  {
    OdDbLayerTablePtr layers = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId extId = layers->extensionDictionary();
    if (!extId.isNull()) {
      OdDbDictionaryPtr ext = openAsOrNull<OdDbDictionary>(extId, OdDb::kForWrite);
      if (!ext.isNull()) {
        // Saved layer states go first, so that they do not hold back records at the purge.
        OdDbObjectPtr states = ext->getAt(OdString(u"ACAD_LAYERSTATES"), OdDb::kForWrite);
        if (!states.isNull()) states->erase();
      }
    }
  }
  OdDbObjectIdArray ids;
  for (const OdDbObjectId& tableId : {pDb->getBlockTableId(), pDb->getDimStyleTableId(), pDb->getLayerTableId(),
                                      pDb->getLinetypeTableId(), pDb->getTextStyleTableId(), pDb->getRegAppTableId()}) {
    OdDbSymbolTablePtr table = openAsOrNull<OdDbSymbolTable>(tableId);
    appendSymbolTableIds(table.get(), ids);
  }
  for (const OdDbObjectId& dictionaryId :
       {pDb->getDetailViewStyleDictionaryId(), pDb->getGroupDictionaryId(), pDb->getMaterialDictionaryId(),
        pDb->getMLeaderStyleDictionaryId(), pDb->getPlotStyleNameDictionaryId(), pDb->getMLStyleDictionaryId(),
        pDb->getSectionViewStyleDictionaryId(), pDb->getTableStyleDictionaryId(),
        pDb->getVisualStyleDictionaryId(), pDb->getScaleListDictionaryId()})
    appendDictionaryIds(pDb, dictionaryId, ids);
  // purge erases nothing itself: it takes out of ids those still referred to, which leaves the
  // loop below only what can go. Without it the loop would try to erase layers, styles and blocks
  // in use.
  pDb->purge(ids);
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
    if (object.isNull()) continue;
    // Caught per record, so that one refusal does not end the clean-up of the others.
    try {
      object->erase();
    } catch (const OdError&) {
      // A record the database will not let go of stays.
    }
  }
}
