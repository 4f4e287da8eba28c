/*
 * Turns a database into one block of bytes and back. The layout is a preamble (magic, version,
 * body size), the header variables, the handle seed, the root handles, a class table, the object
 * records and a checksum over everything before it; from version 2 the head and the records also
 * carry their own checksums. Reading builds a staging database, creating stubs before objects so
 * that references resolve in any order, and swaps it in at the end. With an audit object it
 * reports damage and goes on where it can; without one it refuses the file.
 */
#include "od/db/OdDbDrawingFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "od/base/OdError.h"
#include "od/db/OdDbAuditInfo.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbChecksum.h"
#include "od/db/OdDbDatabaseImpl.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbMemoryFiler.h"
#include "od/db/OdDbProxyEntity.h"
#include "od/db/OdDbProxyObject.h"
#include "od/db/OdDbRegAppTable.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbViewportTable.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxClassDictionary.h"

namespace {

// The smallest object record: handle, class index, owner, flags and the byte count.
constexpr std::size_t kMinRecordSize = 8 + 4 + 8 + 1 + 4;
// This and kMinRecordSize both come to 25 bytes. They bound the counts found in a file by the
// bytes left, so a damaged count cannot cause a huge loop or allocation.
constexpr std::size_t kMinClassSize = 4 * 3 + 4 + 4 + 4 + 1;
// Must equal the number of ids that forEach on the roots visits, since the writer writes one
// handle per visit and the reader reads this many.
constexpr OdUInt32 kRootCount = 17;

// Copies bytes because the offsets need not be aligned: the body size sits at 12, which is no
// multiple of 8.
void put64(std::vector<OdUInt8>& out, std::size_t at, OdUInt64 v) { std::memcpy(out.data() + at, &v, 8); }
OdUInt64 get64(const OdUInt8* p) {
  OdUInt64 v;
  std::memcpy(&v, p, 8);
  return v;
}

// A proxy reports the class it stands for, so its data is filed under that class again and can
// load as the real thing where the class is known.
OdDbProxyClassInfo classInfoOf(const OdDbObject* obj) {
  if (auto* p = dynamic_cast<const OdDbProxyObject*>(obj)) return p->originalClass();
  if (auto* p = dynamic_cast<const OdDbProxyEntity*>(obj)) return p->originalClass();
  OdDbProxyClassInfo info;
  const OdRxClass* cls = obj->isA();
  if (!cls) throw OdError(eNotRegistered, "an object of an unregistered class cannot be saved");
  info.className = cls->name();
  info.dxfName = cls->dxfName();
  info.appName = cls->appName();
  info.dwgVersion = cls->dwgVersion();
  info.maintVersion = cls->maintenanceVersion();
  info.proxyFlags = cls->proxyFlags();
  info.isEntity = obj->isKindOf(OdDbEntity::desc());
  return info;
}

// One object as found in the file. The data pointer refers into the caller's buffer, so records
// are usable only during read().
struct Record {
  OdUInt64 handle;
  OdUInt32 classIndex;
  OdUInt64 owner;
  OdUInt8 flags;
  const OdUInt8* data;
  OdUInt32 size;
};

// Whether an object belongs, through its owners, to a block whose contents come from a
// referenced drawing; owners already looked at are remembered.
class ReferencedContents {
public:
  // Climbs from the object's owner to the nearest block table record, whose answer decides. The
  // object itself is not tested, so the record of a referenced block is still saved while its
  // contents are not.
  bool holds(const OdDbObject* obj) {
    std::vector<OdDbStub*> chain;
    bool result = false;
    OdDbObjectId owner = obj->ownerId();
    // The limit ends the climb if owners form a loop; the answer is then false and the object is
    // saved.
    for (int depth = 0; depth < 64 && !owner.isNull(); ++depth) {
      OdDbStub* stub = static_cast<OdDbStub*>(owner);
      if (auto it = m_known.find(stub); it != m_known.end()) {
        result = it->second;
        break;
      }
      chain.push_back(stub);
      OdDbObject* o = stub->object.load(std::memory_order_acquire);
      if (!o) break;
      if (auto* block = dynamic_cast<const OdDbBlockTableRecord*>(o)) {
        result = keeps(block);
        break;
      }
      owner = o->ownerId();
    }
    // All owners passed on the way share the answer, so the next object under the same owner is
    // settled by one lookup.
    for (OdDbStub* stub : chain) m_known.emplace(stub, result);
    return result;
  }

private:
  static bool keeps(const OdDbBlockTableRecord* block) {
    OdDbBlockTableRecordPtr open = OdDbBlockTableRecord::cast(block->objectId().openObject());
    return !open.isNull() && open->keepsReferencedContents();
  }
  std::unordered_map<OdDbStub*, bool> m_known;
};

[[noreturn]] void refuse(OdResult code, const char* why) {
  throw OdError(code, OdString("The drawing file cannot be read: ") + OdString(why));
}

}  // namespace

// Parts are appended in exactly the order read() takes them. Version 1 output differs only in its
// version number and in lacking the checksums of the parts.
std::vector<OdUInt8> OdDbDrawingFile::write(const OdDbDatabase* pDb, OdUInt32 version) {
  if (version != kFormatVersion && version != kFormatVersion1) throw OdError(eInvalidInput, "unknown drawing file version");
  const bool partChecksums = version >= 2;
  OdDbDatabaseImpl& d = *OdDbDatabaseImpl::of(pDb);
  // One buffer for the whole file: the preamble is filled in at the end.
  OdDbMemoryFiler body(OdDb::kFileFiler, const_cast<OdDbDatabase*>(pDb), OdDbMemoryFiler::kIdsAsHandles);
  // The 160 bytes per object are only an estimate that saves reallocations; the buffer may grow
  // beyond it.
  body.reserve(kPreambleSize + d.m_stubs.size() * 160);
  body.wrBytes(kMagic, 8);
  body.wrUInt32(version);
  // Holds the place of the body size, which is known only when everything is written.
  body.wrUInt64(0);

  // The header variables are filed separately first because their length has to precede them.
  OdDbMemoryFiler header(OdDb::kFileFiler, const_cast<OdDbDatabase*>(pDb), OdDbMemoryFiler::kIdsAsHandles);
  d.m_header.dwgOut(&header);
  body.wrUInt32(static_cast<OdUInt32>(header.buffer().size()));
  body.wrBytes(header.buffer().data(), static_cast<OdUInt32>(header.buffer().size()));
  body.wrUInt64(pDb->handseed().value());
  // The visitor receives mutable ids, so it runs on a copy of the roots.
  OdDbRoots roots = d.m_roots;
  roots.forEach([&](OdDbObjectId& id) { body.wrUInt64(id.getHandle().value()); });

  // Live objects in handle order; erased ones (and undone appends) are not saved, nor what
  // loading an external reference brings back from its file.
  std::vector<OdDbObject*> objects;
  ReferencedContents referenced;
  for (OdDbStub& s : d.m_stubs) {
    OdDbObject* obj = s.object.load(std::memory_order_acquire);
    if (obj && !s.isErased() && !referenced.holds(obj)) objects.push_back(obj);
  }
  // Handle order makes the output independent of the order in which the stubs are stored.
  std::sort(objects.begin(), objects.end(),
            [](const OdDbObject* a, const OdDbObject* b) { return a->objectId().getHandle() < b->objectId().getHandle(); });

  std::vector<OdDbProxyClassInfo> classes;
  std::unordered_map<std::u16string, OdUInt32> classIndex;
  std::vector<OdUInt32> objectClass;
  objectClass.reserve(objects.size());
  for (const OdDbObject* obj : objects) {
    OdDbProxyClassInfo info = classInfoOf(obj);
    // Classes are numbered as they first appear: objects of classes A, B, A give the table A, B
    // and the indices 0, 1, 0. If the name is already there, emplace changes nothing and returns
    // the existing number.
    auto [it, added] = classIndex.emplace(info.className.str(), static_cast<OdUInt32>(classes.size()));
    if (added) classes.push_back(std::move(info));
    objectClass.push_back(it->second);
  }
  body.wrUInt32(static_cast<OdUInt32>(classes.size()));
  for (const OdDbProxyClassInfo& c : classes) {
    body.wrString(c.className);
    body.wrString(c.dxfName);
    body.wrString(c.appName);
    body.wrInt32(c.dwgVersion);
    body.wrInt32(c.maintVersion);
    body.wrUInt32(c.proxyFlags);
    body.wrUInt8(c.isEntity ? 1 : 0);
  }
  // Covers everything behind the preamble so far. The preamble is left out because its size field
  // is still zero here.
  if (partChecksums) body.wrUInt64(odDbChecksum(body.buffer().data() + kPreambleSize, body.size() - kPreambleSize));
  body.wrUInt32(static_cast<OdUInt32>(objects.size()));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const OdDbObject* obj = objects[i];
    const std::size_t recordAt = body.size();
    body.wrUInt64(obj->objectId().getHandle().value());
    body.wrUInt32(objectClass[i]);
    body.wrUInt64(obj->ownerId().getHandle().value());
    body.wrUInt8(0);
    // The fields go straight behind their length, which is filled in once they are written.
    const std::size_t lengthAt = body.size();
    body.wrUInt32(0);
    obj->dwgOutFields(&body);
    // The length counts the fields alone: with lengthAt at 100 and 30 bytes of fields the size is
    // 134, and 134 - 100 - 4 = 30.
    body.patchUInt32(lengthAt, static_cast<OdUInt32>(body.size() - lengthAt - 4));
    // The sum runs from the handle to the last field, so it must follow the length patch. It is
    // not counted in the record's length.
    if (partChecksums) body.wrUInt64(odDbChecksum(body.buffer().data() + recordAt, body.size() - recordAt));
  }

  std::vector<OdUInt8> out = body.takeBuffer();
  // The size must be in place before the whole checksum is taken, since that covers the preamble
  // too. It counts neither the preamble nor the final checksum. Offset 12 lies behind 8 bytes of
  // magic and 4 of version.
  put64(out, 12, out.size() - kPreambleSize);
  const OdUInt64 sum = odDbChecksum(out.data(), out.size());
  out.resize(out.size() + kChecksumSize);
  put64(out, out.size() - kChecksumSize, sum);
  return out;
}

// Passing pAudit selects recovery. An unusable preamble, head or set of roots still ends in an
// exception; damaged records and header variables are reported instead.
void OdDbDrawingFile::read(OdDbDatabase* pDb, const OdUInt8* data, std::size_t size, OdDbAuditInfo* pAudit) {
  if (!pDb->isEmpty()) throw OdError(eInvalidInput, "a drawing is read only into an empty database");
  const bool recover = pAudit != nullptr;
  auto report = [&](const char* what) {
    if (pAudit) {
      pAudit->errorsFound(1);
      pAudit->printError(OdString("Drawing file"), OdString(what), OdString("discarded"), OdString());
    }
  };
  // A record whose bytes could not be verified: left out, or (a version 1 file) loaded as read.
  auto reportRecord = [&](OdUInt64 handle, bool loaded) {
    if (!pAudit) return;
    pAudit->errorsFound(1);
    pAudit->recordNotVerified(handle, loaded);
    pAudit->printError(OdString("Object"), OdDbHandle(handle).ascii(), OdString("could not be verified"),
                       OdString(loaded ? "loaded as read" : "discarded"));
  };
  // A record whose bytes are sound but whose class refused what they hold.
  auto reportUnreadable = [&](OdUInt64 handle) {
    if (!pAudit) return;
    pAudit->errorsFound(1);
    pAudit->printError(OdString("Object"), OdDbHandle(handle).ascii(), OdString("could not be read"),
                       OdString("discarded"));
  };

  if (size == 0) refuse(eEndOfFile, "the file is empty");
  if (size < kPreambleSize || std::memcmp(data, kMagic, 8) != 0) refuse(eBadDwgHeader, "not a drawing file");
  OdUInt32 version;
  std::memcpy(&version, data + 8, 4);
  // Holds in recovery too, as the layout of a later version is unknown.
  if (version > kFormatVersion) refuse(eInvalidDwgVersion, "the file was written by a newer version");
  if (version == 0) refuse(eBadDwgHeader, "not a drawing file");
  if (pAudit) pAudit->setFileFormatVersion(version);
  // The version branch: version 1 has no checksums of its parts.
  const bool partChecksums = version >= 2;
  OdUInt64 bodySize = get64(data + 12);
  const std::size_t available = size - kPreambleSize;
  // The first test must come first: both sizes are unsigned, and the subtraction would wrap for a
  // file too short to hold a checksum.
  bool sizeOk = available >= kChecksumSize && bodySize == available - kChecksumSize;
  bool wholeVerified = sizeOk;
  if (!sizeOk) {
    if (!recover) refuse(available < bodySize + kChecksumSize ? eEndOfFile : eInvalidFileFormat,
                         available < bodySize + kChecksumSize ? "the file is truncated" : "the file has extra bytes");
    report("the file size does not match its header");
    // A size larger than the file is cut to the bytes present, so the filer never reads beyond the
    // buffer.
    bodySize = std::min<OdUInt64>(bodySize, available);
  } else if (get64(data + kPreambleSize + bodySize) != odDbChecksum(data, kPreambleSize + bodySize)) {
    if (!recover) refuse(eDwgCRCError, "the file is damaged (checksum mismatch)");
    report("checksum mismatch");
    wholeVerified = false;
  }
  // Where a part's own checksum fails, the part cannot be trusted (strict reading has already
  // refused the file by its whole checksum).
  const auto partSound = [&](std::size_t from, std::size_t to, OdUInt64 sum) {
    return odDbChecksum(data + kPreambleSize + from, to - from) == sum;
  };

  // Everything is loaded here, and an exception on the way simply discards it.
  auto staging = std::make_unique<OdDbDatabaseImpl>(pDb);
  OdDbDatabaseImpl& s = *staging;
  // Looks handles up among the staging stubs, so it is of use only once the stubs of all records
  // exist.
  auto resolve = [&s](OdUInt64 handle, OdDbDwgFiler::IdKind) {
    return OdDbObjectId(s.findStub(handle));
  };

  OdDbMemoryFiler body(OdDb::kFileFiler, pDb, OdDbMemoryFiler::kIdsAsHandles);
  body.attach(data + kPreambleSize, static_cast<std::size_t>(bodySize));
  std::vector<OdUInt8> headerBytes;
  OdUInt64 handseed = 0;
  std::vector<OdUInt64> rootHandles;
  std::vector<OdDbProxyClassInfo> classes;
  std::vector<Record> records;
  try {
    const OdUInt32 headerSize = body.rdUInt32();
    // Checked before the resize, so a damaged length cannot ask for more memory than the file has
    // bytes.
    if (headerSize > body.size() - body.tell()) refuse(eEndOfFile, "the header section is truncated");
    headerBytes.resize(headerSize);
    body.rdBytes(headerBytes.data(), headerSize);
    handseed = body.rdUInt64();
    for (OdUInt32 i = 0; i < kRootCount; ++i) rootHandles.push_back(body.rdUInt64());
    const OdUInt32 classCount = body.rdUInt32();
    // With 250 bytes left at most 250 / 25 = 10 classes can follow. Dividing the remainder avoids
    // an overflow from multiplying the count.
    if (classCount > (body.size() - body.tell()) / kMinClassSize) refuse(eInvalidFileFormat, "bad class count");
    for (OdUInt32 i = 0; i < classCount; ++i) {
      OdDbProxyClassInfo c;
      c.className = body.rdString();
      c.dxfName = body.rdString();
      c.appName = body.rdString();
      c.dwgVersion = body.rdInt32();
      c.maintVersion = body.rdInt32();
      c.proxyFlags = body.rdUInt32();
      c.isEntity = body.rdUInt8() != 0;
      if (c.className.isEmpty()) refuse(eInvalidFileFormat, "a class without a name");
      classes.push_back(std::move(c));
    }
    if (partChecksums) {
      // Taken before the sum is read, since reading it moves the filer on.
      const std::size_t headEnd = body.tell();
      if (!partSound(0, headEnd, body.rdUInt64())) {
        if (!recover) refuse(eDwgCRCError, "the file is damaged (checksum mismatch)");
        // In recovery the unverified head is still used, because the records cannot be interpreted
        // without the class table.
        report("the header variables and class table could not be verified");
        pAudit->headerNotVerified();
      }
    }
  } catch (const OdError& e) {
    // Without the header and the class table nothing can be placed, recovery or not.
    if (e.code() == eEndOfFile) refuse(eEndOfFile, "the file is truncated");
    throw;
  }
  OdUInt32 objectCount = 0;
  try {
    objectCount = body.rdUInt32();
    if (objectCount > (body.size() - body.tell()) / kMinRecordSize) {
      if (!recover) refuse(eInvalidFileFormat, "bad object count");
      report("bad object count");
      // Gives an upper bound, for instance 100 / 25 = 4 records for 100 bytes. If fewer are really
      // there, the loop ends through the exception below.
      objectCount = static_cast<OdUInt32>((body.size() - body.tell()) / kMinRecordSize);
    }
    records.reserve(objectCount);
    for (OdUInt32 i = 0; i < objectCount; ++i) {
      Record r;
      const std::size_t recordAt = body.tell();
      r.handle = body.rdUInt64();
      r.classIndex = body.rdUInt32();
      r.owner = body.rdUInt64();
      r.flags = body.rdUInt8();
      r.size = body.rdUInt32();
      // In recovery this exception is caught below and ends the list, keeping the records gathered
      // so far; without a sound length the next record cannot be found.
      if (r.size > body.size() - body.tell()) refuse(eEndOfFile, "an object record is truncated");
      r.data = data + kPreambleSize + body.tell();
      body.skip(r.size);
      const std::size_t recordEnd = body.tell();
      // Reading the sum also moves the filer to the next record, so a damaged one can be skipped
      // by continue. Version 1 files have no sum, and the short circuit leaves the filer alone.
      if (partChecksums && !partSound(recordAt, recordEnd, body.rdUInt64())) {
        if (!recover) refuse(eDwgCRCError, "the file is damaged (checksum mismatch)");
        reportRecord(r.handle, false);
        continue;
      }
      // Handle 0 stands for a null reference, and the class index is used later without another
      // check.
      if (r.handle == 0 || r.classIndex >= classes.size()) {
        if (!recover) refuse(eInvalidFileFormat, "an object record is malformed");
        report("malformed object record");
        continue;
      }
      records.push_back(r);
    }
    if (!recover && !body.atEnd()) refuse(eInvalidFileFormat, "the file has bytes after its last object");
  } catch (const OdError& e) {
    if (!recover) {
      if (e.code() == eEndOfFile) refuse(eEndOfFile, "the file is truncated");
      throw;
    }
    report("the object list ends early");
  }

  // Stubs first, so that every reference finds its object whatever the record order.
  std::vector<OdDbStub*> stubs;
  stubs.reserve(records.size());
  std::vector<Record> placed;
  for (const Record& r : records) {
    // A null result means the handle is already taken, so in recovery the first record with it
    // wins. Stubs and placed grow together and share their indices.
    OdDbStub* stub = s.newStub(OdDbHandle(r.handle));
    if (!stub) {
      if (!recover) refuse(eInvalidFileFormat, "two objects with one handle");
      report("duplicate handle");
      continue;
    }
    stubs.push_back(stub);
    placed.push_back(r);
  }
  {
    std::unique_lock<std::shared_mutex> lock(s.m_handleLock);
    // Taking the larger value means a low seed in the file cannot lower the one the staging
    // database already has.
    s.m_handseed = std::max<OdUInt64>(s.m_handseed, handseed);
  }
  {
    OdDbMemoryFiler hf(OdDb::kFileFiler, pDb, OdDbMemoryFiler::kIdsAsHandles);
    hf.setIdReader(resolve);
    // The header is parsed only now, although its bytes were read first, because the ids in it
    // need the stubs.
    hf.attach(headerBytes);
    try {
      s.m_header.dwgIn(&hf);
    } catch (const OdError&) {
      if (!recover) refuse(eInvalidFileFormat, "the header variables are damaged");
      report("header variables");
      // The failed read may have filled some variables, so all go back to their defaults.
      s.m_header = OdDbHeaderVars();
    }
  }

  OdDbMemoryFiler filer(OdDb::kFileFiler, pDb, OdDbMemoryFiler::kIdsAsHandles);
  filer.setIdReader(resolve);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Record& r = placed[i];
    const OdDbProxyClassInfo& cls = classes[r.classIndex];
    OdDbObjectPtr obj;
    // A class that is not registered, or one that cannot create an object, leads to a proxy
    // instead of a loss.
    OdRxClass* rx = odrxFindClass(cls.className);
    bool asProxy = rx == nullptr;
    if (rx) {
      try {
        OdRxObjectPtr made = rx->create();
        obj = OdDbObject::cast(made);
      } catch (const OdError&) {
        obj.release();
      }
      if (obj.isNull()) asProxy = true;
    }
    if (!asProxy) {
      // The filer sees this record only, so a faulty reader cannot run into the next one and
      // atEnd() shows whether all fields were consumed.
      filer.attach(r.data, r.size);
      try {
        const OdResult res = obj->dwgInFields(&filer);
        if (res == eMakeMeProxy) {
          asProxy = true;
        } else if (res != eOk) {
          if (!recover) refuse(eInvalidFileFormat, "an object could not be read");
          reportUnreadable(r.handle);
          // The stub stays without an object; a root that points to it fails the check below.
          continue;
        } else if (!filer.atEnd()) {
          // Fields this class does not read stay in a proxy rather than being dropped.
          asProxy = true;
        }
      } catch (const OdError&) {
        if (!recover) refuse(eInvalidFileFormat, "an object is damaged");
        reportUnreadable(r.handle);
        continue;
      }
    }
    if (asProxy) {
      // Copied because the proxy outlives the caller's buffer. The proxy takes the complete
      // record, whatever a real class had already read of it.
      std::vector<OdUInt8> raw(r.data, r.data + r.size);
      if (cls.isEntity) {
        OdDbProxyEntityPtr p(new OdDbProxyEntity, kOdRxObjAttach);
        p->setRawData(cls, std::move(raw));
        obj = p;
      } else {
        OdDbProxyObjectPtr p(new OdDbProxyObject, kOdRxObjAttach);
        p->setRawData(cls, std::move(raw));
        obj = p;
      }
    }
    // The owner is looked up by handle, so it may come later in the file than the objects it owns.
    s.attachLoaded(stubs[i], obj.get(), OdDbObjectId(s.findStub(r.owner)));
    // Without checksums of its own a record is only as sound as the whole file.
    if (!partChecksums && !wholeVerified) reportRecord(r.handle, true);
  }

  // The roots must name objects of their kinds; a drawing without them cannot be used.
  OdRxClass* const kinds[kRootCount] = {
      OdDbBlockTable::desc(), OdDbLayerTable::desc(), OdDbTextStyleTable::desc(), OdDbLinetypeTable::desc(),
      OdDbDimStyleTable::desc(), OdDbViewportTable::desc(), OdDbRegAppTable::desc(), OdDbDictionary::desc(),
      OdDbBlockTableRecord::desc(), OdDbBlockTableRecord::desc(), OdDbLayerTableRecord::desc(),
      OdDbLinetypeTableRecord::desc(), OdDbLinetypeTableRecord::desc(), OdDbLinetypeTableRecord::desc(),
      OdDbTextStyleTableRecord::desc(), OdDbDimStyleTableRecord::desc(), OdDbViewportTableRecord::desc()};
  // Ties the visiting order of forEach to rootHandles and kinds, so all three must keep the same
  // order.
  OdUInt32 k = 0;
  bool rootsOk = true;
  s.m_roots.forEach([&](OdDbObjectId& id) {
    const OdUInt64 h = rootHandles[k];
    OdDbStub* stub = h ? s.findStub(h) : nullptr;
    OdDbObject* obj = stub ? stub->object.load() : nullptr;
    // A root that is given must exist and have the expected class. A zero handle passes only for
    // indices 9 to 16; 0 to 8 are required.
    if (h && (!obj || !obj->isKindOf(kinds[k]))) rootsOk = false;
    // The tables, the named-objects dictionary and model space are needed by everything.
    if (!h && k <= 8) rootsOk = false;
    id = OdDbObjectId(stub);
    ++k;
  });
  if (!rootsOk) refuse(eInvalidFileFormat, "the drawing's tables are missing or damaged");
  // The loaded content reaches pDb only here, after all checks have passed.
  OdDbDatabaseImpl::replace(pDb, std::move(staging));
}
