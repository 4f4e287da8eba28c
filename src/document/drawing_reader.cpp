/*
 * Makes up to two attempts at a drawing, a plain read and then a recovery from a stream, and
 * returns the first database it gets. An OdError from either attempt counts as no drawing; other
 * exceptions reach the caller.
 */
#include "document/drawing_reader.h"

#include "engine/vh_cad_engine.h"
#include "od/base/OdError.h"
#include "od/db/OdDbAuditInfo.h"

namespace {
// The empty overrides drop the messages that the audit would otherwise print.
class SilentAuditInfo : public OdDbAuditInfo {
public:
  void printInfo(const OdString&) override {}
  void printError(const OdString&, const OdString&, const OdString&, const OdString&) override {}
};
}  // namespace

OdDbDatabasePtr readOrRecoverDrawing(const OdString& path, const std::function<void()>& beforeEachTry,
                                     bool* recovered) {
  if (recovered) *recovered = false;
  VhCadEngine& engine = VhCadEngine::instance();
  OdDbDatabasePtr database;
  beforeEachTry();
  try {
    database = engine.readFile(path, true, false, Oda::kShareDenyNo, OdString());
  } catch (const OdError&) {
    // A drawing the reader refuses goes to the recovery below.
    database.release();
  }
  // A read that returns null without throwing goes on to the recovery as well.
  if (database) return database;
  beforeEachTry();
  OdStreamBufPtr stream = engine.createFile(path, Oda::kFileRead, Oda::kShareDenyNo, Oda::kOpenExisting);
  SilentAuditInfo audit;
  try {
    database = engine.recoverFile(stream.get(), &audit, OdString());
  } catch (const OdError&) {
    database.release();
  }
  // Reached only after the plain read failed, so a database here can only be a recovered one.
  if (recovered) *recovered = !database.isNull();
  return database;
}
