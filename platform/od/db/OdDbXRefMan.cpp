/*
 * Loads, unloads and detaches external references, which are blocks whose content comes from
 * another drawing. A load finds the file, refuses it if it leads back to a drawing already being
 * loaded, reads it into a separate database and clones its model space entities into the block.
 * Nested references go through the same load, so a per-thread list of open drawings and a
 * per-thread count of refused loops carry the loop check across the levels. Each outcome past the
 * argument checks is recorded in the block's status, which loadAll() uses to choose what to load.
 */
#include "od/db/OdDbXRefMan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbIdMapping.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbTextStyleTable.h"

namespace fs = std::filesystem;

namespace {

// The drawings being loaded on this thread, outermost first: a reference to one of them is a
// loop.
thread_local std::vector<fs::path> t_loading;
// How many loops were refused on this thread: a load that saw one inside its drawing refuses too.
thread_local unsigned t_loopsRefused = 0;

// Keeps a path on t_loading for the length of a scope, also when an exception leaves it. The
// destructor removes the last entry, so scopes must end in the reverse order of their making; a
// copy would remove one entry too many.
class LoadingScope {
public:
  explicit LoadingScope(const fs::path& path) { t_loading.push_back(path); }
  ~LoadingScope() { t_loading.pop_back(); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
};

// Brings different spellings of one file to the same path, so that the loop check can compare with
// ==. If the file system cannot resolve it, the path is just tidied as text: "/a/b/../c.dwg"
// becomes "/a/c.dwg".
fs::path canonicalOf(const fs::path& path) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : c;
}

bool isFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Where the referenced file lies: the path as given, then with backslashes as separators;
// a relative one from the host drawing's folder first, then from the working folder.
std::optional<fs::path> findReferencedFile(const OdDbDatabase* pHostDb, const OdString& pathName) {
  const std::string given = pathName.toUtf8();
  // The spelling as given goes first because a backslash is a legal file name character on POSIX
  // systems. "lib\door.dwg" is tried as one name, then as "lib/door.dwg".
  std::vector<std::string> spellings{given};
  if (given.find('\\') != std::string::npos) {
    std::string slashed = given;
    for (char& c : slashed)
      if (c == '\\') c = '/';
    spellings.push_back(slashed);
  }
  const std::string host = pHostDb->getFilename().toUtf8();
  for (const std::string& spelling : spellings) {
    const fs::path p(spelling);
    // An absolute path names one place, so the folder searches below do not apply to it.
    if (p.is_absolute()) {
      if (isFile(p)) return p;
      continue;
    }
    // A host without a file name has no folder to search, which leaves the working folder. With a
    // host "/proj/plan.dwg", "lib/door.dwg" is looked for at "/proj/lib/door.dwg".
    if (!host.empty()) {
      const fs::path beside = fs::path(host).parent_path() / p;
      if (isFile(beside)) return beside;
    }
    if (isFile(p)) return p;
  }
  return std::nullopt;
}

// The referenced drawing in a database of its own, its own references loaded. Plain database
// class: the host's class may be tied to a document.
OdDbDatabasePtr readReferencedDrawing(OdDbDatabase* pHostDb, const fs::path& path) {
  OdDbDatabasePtr db(new OdDbDatabase, kOdRxObjAttach);
  // Set before readFile() so that the services are in place while the drawing is read.
  db->setAppServices(pHostDb->appServices());
  db->readFile(OdString::fromUtf8(path.string()));
  return db;
}

// The text is dropped when the database's services are not of the host application kind.
void warn(const OdDbDatabase* pDb, const OdString& text) {
  if (auto* services = dynamic_cast<OdDbHostAppServices*>(pDb->appServices())) services->warning(text);
}

}  // namespace

OdResult OdDbXRefMan::load(OdDbBlockTableRecord* pBlock) {
  if (!pBlock || !pBlock->database() || pBlock->objectId().isNull()) return eInvalidInput;
  if (!pBlock->isFromExternalReference()) return eNotApplicable;
  OdDbDatabase* host = pBlock->database();
  const OdString pathName = pBlock->pathName();
  const std::optional<fs::path> found = findReferencedFile(host, pathName);
  if (!found) {
    pBlock->m_xrefStatus = OdDb::kXrfFileNotFound;
    return eFileNotFound;
  }
  const fs::path file = canonicalOf(*found);
  const std::string hostFile = host->getFilename().toUtf8();
  // True when the host has a file name that is not on the list yet, as when the load starts from
  // the host itself. In a nested load the outer call has already listed it.
  const bool hostLoading = !hostFile.empty() && std::find(t_loading.begin(), t_loading.end(),
                                                          canonicalOf(hostFile)) == t_loading.end();
  // A loop is either a drawing further up the chain or the host naming its own file.
  if (std::find(t_loading.begin(), t_loading.end(), file) != t_loading.end() ||
      (!hostFile.empty() && canonicalOf(hostFile) == file)) {
    warn(host, OdString(u"The external reference ") + pBlock->getName() + OdString(u" leads back to ") +
                   OdString::fromUtf8(file.string()) + OdString(u": not loaded"));
    pBlock->m_xrefStatus = OdDb::kXrfUnresolved;
    // Tells the loads further out, which do not see this return value, that a loop was found
    // beneath them.
    ++t_loopsRefused;
    return eInvalidInput;
  }
  // Optional because the host is listed in some cases only, yet must stay listed until the
  // function returns. Being declared before scope, it is destroyed after it, which keeps the list
  // in order.
  std::optional<LoadingScope> hostScope;
  if (hostLoading) hostScope.emplace(canonicalOf(hostFile));
  LoadingScope scope(file);

  // The count only grows, so a difference after the read shows a loop in between. If A refers to B
  // and B back to A, loading B lists A and B; the nested load of A is refused and moves the count
  // from 0 to 1, and the load of B then fails too.
  const unsigned loopsBefore = t_loopsRefused;
  OdDbDatabasePtr source;
  try {
    source = readReferencedDrawing(host, file);
  } catch (const OdError& e) {
    warn(host, OdString(u"The external reference ") + pBlock->getName() + OdString(u" cannot be read: ") +
                   e.description());
    // A block that was loaded earlier keeps its resolved status, since its entities have not been
    // touched yet.
    if (pBlock->m_xrefStatus != OdDb::kXrfResolved) pBlock->m_xrefStatus = OdDb::kXrfUnresolved;
    return e.code() == eFileNotFound ? eFileNotFound : eInvalidFileFormat;
  }
  if (t_loopsRefused != loopsBefore) {
    // A reference inside the referenced drawing led back: the loop is refused as a whole.
    if (pBlock->m_xrefStatus != OdDb::kXrfResolved) pBlock->m_xrefStatus = OdDb::kXrfUnresolved;
    return eInvalidInput;
  }

  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(pBlock->objectId().openObject(OdDb::kForWrite));
  // The old content goes only after the new drawing has been read, so a reload that fails earlier
  // leaves the block as it was.
  odDbEraseBlockEntities(block);
  OdDbBlockTableRecordPtr sourceModel = OdDbBlockTableRecord::cast(source->getModelSpaceId().openObject());
  const OdDbObjectIdArray entities = sourceModel->entityIds();
  sourceModel.release();
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  // The name-mangling mode marks the records that come along as belonging to this reference;
  // detach() later finds them by the block name and "|".
  source->wblockCloneObjects(entities, block->objectId(), *map, OdDb::kDrcXrefMangleName, false);
  pBlock->m_xrefStatus = OdDb::kXrfResolved;
  return eOk;
}

// Loads the references still marked unresolved; unloaded, missing and already resolved ones are
// passed over. The result of each load is not looked at, so one failure does not keep the others
// from loading.
void OdDbXRefMan::loadAll(OdDbDatabase* pDb) {
  if (!pDb || pDb->getBlockTableId().isNull()) return;
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(pDb->getBlockTableId().openObject());
  if (blocks.isNull()) return;
  for (const OdDbObjectId& id : blocks->recordIds()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(id.openObject());
    if (block.isNull() || !block->isFromExternalReference() || block->m_xrefStatus != OdDb::kXrfUnresolved) continue;
    load(block);
  }
}

// Empties the block but leaves its definition and path in the table, so that load() can fill it
// again.
OdResult OdDbXRefMan::unload(OdDbBlockTableRecord* pBlock) {
  if (!pBlock || !pBlock->database() || pBlock->objectId().isNull()) return eInvalidInput;
  if (!pBlock->isFromExternalReference()) return eNotApplicable;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(pBlock->objectId().openObject(OdDb::kForWrite));
  odDbEraseBlockEntities(block);
  pBlock->m_xrefStatus = OdDb::kXrfUnloaded;
  return eOk;
}

OdResult OdDbXRefMan::detach(OdDbBlockTableRecord* pBlock) {
  // unload() does the argument checks and empties the block, so a block that is not a reference is
  // turned away before anything is erased.
  const OdResult r = unload(pBlock);
  if (r != eOk) return r;
  OdDbDatabase* db = pBlock->database();
  const OdString prefix = pBlock->getName() + OdString(u"|");
  for (const OdDbObjectId& tableId : {db->getLayerTableId(), db->getLinetypeTableId(), db->getTextStyleTableId(),
                                      db->getDimStyleTableId(), db->getBlockTableId()}) {
    OdDbSymbolTablePtr table = OdDbSymbolTable::cast(tableId.openObject());
    if (table.isNull()) continue;
    for (const OdDbObjectId& id : table->recordIds()) {
      OdDbSymbolTableRecordPtr rec = OdDbSymbolTableRecord::cast(id.openObject(OdDb::kForWrite));
      // The bar is part of the prefix: for "Site|", the record "SITE|Walls" matches, as case is
      // ignored, while "Site2|Walls" does not.
      if (rec.isNull() || rec->getName().left(prefix.getLength()).iCompare(prefix) != 0) continue;
      // A dependent block's entities are records of their own, so they are erased along with the
      // definition.
      if (auto* block = dynamic_cast<OdDbBlockTableRecord*>(rec.get())) odDbEraseBlockEntities(block);
      rec->erase(true);
    }
  }
  // The reference's own block has no bar after its name, so the prefix search above does not find
  // it.
  OdDbObjectPtr self = pBlock->objectId().openObject(OdDb::kForWrite);
  if (!self.isNull() && !self->isErased()) self->erase(true);
  return eOk;
}

// Marks each entity of the block as erased and leaves the block record itself alone. A null block
// is accepted, which lets callers pass on the result of a failed cast.
void odDbEraseBlockEntities(const OdDbBlockTableRecord* pBlock) {
  if (!pBlock) return;
  for (const OdDbObjectId& id : pBlock->entityIds()) {
    OdDbObjectPtr e = id.openObject(OdDb::kForWrite);
    if (!e.isNull()) e->erase(true);
  }
}

// Makes the block that stands for a reference without reading the drawing; OdDbXRefMan::load()
// does that. A null pointer comes back for a missing host, an empty path, an invalid or already
// used name, or a block table that cannot be opened.
OdDbBlockTableRecordPtr OdDbXRefManExt::addNewXRefDefBlock(OdDbDatabase* pHostDb, const OdString& pathName,
                                                          const OdString& blockName, bool overlaid,
                                                          const OdString& /*password*/, const OdDbHandle& handle) {
  if (!pHostDb || pathName.isEmpty() || !OdDbSymbolTableRecord::isValidName(blockName)) return OdDbBlockTableRecordPtr();
  OdDbBlockTablePtr blocks = OdDbBlockTable::cast(pHostDb->getBlockTableId().openObject(OdDb::kForWrite));
  if (blocks.isNull() || !blocks->getAt(blockName).isNull()) return OdDbBlockTableRecordPtr();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(blockName);
  block->setPathName(pathName);
  block->setOverlaid(overlaid);
  // A requested handle has to be given as the record enters the database, so this comes before the
  // table takes the record.
  if (!handle.isNull()) pHostDb->addOdDbObject(block, pHostDb->getBlockTableId(), handle);
  blocks->add(block);
  return block;
}
