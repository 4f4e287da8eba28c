/*
 * Makes databases for a host, filled from defaults, a file or a stream, and implements the checked
 * grip settings and the console progress lines. Creating, reading and recovering all go through
 * makeDatabase, which takes the class from the overridable databaseClass and ties the new database
 * to these services before anything is loaded. A caller gets the database only when loading did
 * not throw.
 */
#include "od/db/OdDbHostAppServices.h"

#include <cstdio>
#include <vector>

#include "od/base/OdError.h"
#include "od/base/OdFileBuf.h"
#include "od/db/ExUndoController.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbHostAppServices, OdRxHostAppServices);

namespace {
std::vector<OdUInt8> readAll(OdStreamBuf& stream) {
  const OdUInt64 n = stream.length();
  // The byte count is passed to getBytes as 32 bits, so a longer stream is refused here before the
  // cast below could cut its length.
  if (n > 0xFFFFFFFFull) throw OdError(eOutOfMemory, "drawing file too large");
  std::vector<OdUInt8> bytes(static_cast<std::size_t>(n));
  // The buffer is sized for the whole stream, so reading has to begin at its first byte wherever
  // the caller left the position.
  stream.seek(0, OdDb::kSeekFromStart);
  if (n) stream.getBytes(bytes.data(), static_cast<OdUInt32>(n));
  return bytes;
}

OdInt16 checkedGripSetting(OdInt16 value, OdInt16 low, OdInt16 high, const char* name) {
  // Throwing here comes before the assignment in the setter, which is what keeps the old setting.
  // Both bounds are themselves allowed.
  if (value < low || value > high) throw OdError(eOutOfRange, OdString(name) + OdString(" out of range"));
  return value;
}
}  // namespace

void OdDbHostAppServices::setGRIPSIZE(OdInt16 value) { m_gripSize = checkedGripSetting(value, 1, 255, "GRIPSIZE"); }
void OdDbHostAppServices::setGRIPOBJLIMIT(OdInt16 value) {
  m_gripObjLimit = checkedGripSetting(value, 0, 32767, "GRIPOBJLIMIT");
}
void OdDbHostAppServices::setGRIPCOLOR(OdInt16 value) { m_gripColor = checkedGripSetting(value, 1, 255, "GRIPCOLOR"); }
void OdDbHostAppServices::setGRIPHOVER(OdInt16 value) { m_gripHover = checkedGripSetting(value, 1, 255, "GRIPHOVER"); }
void OdDbHostAppServices::setGRIPHOT(OdInt16 value) { m_gripHot = checkedGripSetting(value, 1, 255, "GRIPHOT"); }

OdString OdDbHostAppServices::fileDialog(int, const OdString&, const OdString&, const OdString&, const OdString&) {
  return OdString(u"*unsupported*");
}

OdRxClass* OdDbHostAppServices::databaseClass() const { return OdDbDatabase::desc(); }

OdDbUndoControllerPtr OdDbHostAppServices::newUndoController() {
  return OdDbUndoControllerPtr(new ExUndoController, kOdRxObjAttach);
}

OdDbDatabasePtr OdDbHostAppServices::makeDatabase() {
  OdRxClass* cls = databaseClass();
  // An override of databaseClass may answer null; the plain database class then stands in.
  if (!cls) cls = OdDbDatabase::desc();
  // An overriding host must name OdDbDatabase or a class derived from it, and this is checked
  // before an object is created.
  if (!cls || !cls->isDerivedFrom(OdDbDatabase::desc())) throw OdError_NotThatKindOfClass();
  OdDbDatabasePtr db = OdDbDatabase::cast(cls->create());
  if (db.isNull()) throw OdError(eNotThatKindOfClass);
  db->setAppServices(this);
  return db;
}

OdDbDatabasePtr OdDbHostAppServices::createDatabase(bool createDefault, OdDb::MeasurementValue measurement) {
  OdDbDatabasePtr db = makeDatabase();
  if (createDefault) db->initialize(measurement);
  return db;
}

// Code-page conversion, partial loading, the share mode and the password change nothing here:
// the file is read whole, and nothing is encrypted.
OdDbDatabasePtr OdDbHostAppServices::readFile(const OdString& fileName, bool, bool, OdUInt32, const OdString&) {
  OdDbDatabasePtr db = makeDatabase();
  // The drawing knows its file afterwards, so that the references it holds are found beside it.
  db->readFile(fileName);
  return db;
}

OdDbDatabasePtr OdDbHostAppServices::recoverFile(OdStreamBuf* pStream, OdDbAuditInfo* pAuditInfo, const OdString&) {
  if (!pStream) throw OdError(eInvalidInput);
  // Reading comes before makeDatabase, so a stream that fails to read leaves no database behind.
  const std::vector<OdUInt8> bytes = readAll(*pStream);
  OdDbDatabasePtr db = makeDatabase();
  db->recoverFromMemory(bytes.data(), bytes.size(), pAuditInfo);
  return db;
}

void ExHostAppServices::start(const OdString& displayString) {
  // Only the count starts again; a limit given earlier by setLimit stays in force.
  m_current = 0;
  if (!m_disableOutput) std::printf("%s\n", displayString.toUtf8().c_str());
}

void ExHostAppServices::stop() {
  if (!m_disableOutput) std::printf("done\n");
}

void ExHostAppServices::meterProgress() {
  ++m_current;
  // Whole-number division drops the fraction, so step 1 of 3 prints 33%. The test of the limit
  // also keeps out a division by zero.
  if (!m_disableOutput && m_limit > 0) std::printf("%d%%\n", 100 * m_current / m_limit);
}
