#pragma once
// OdDbHostAppServices: what a host gives its drawing databases: the class of database to make,
// the undo controller, the progress meter and the warning sink, and the reading, recovering and
// creating of databases.

#include "od/base/OdStreamBuf.h"
#include "od/db/OdDb.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbHostAppProgressMeter.h"
#include "od/db/OdDbUndoController.h"
#include "od/rx/OdRxHostAppServices.h"

class OdDbAuditInfo;
class OdRxClass;

class OdDbHostAppServices : public OdRxHostAppServices {
public:
  ODRX_DECLARE_MEMBERS(OdDbHostAppServices);

  // A new database of databaseClass(), with the standard contents when asked.
  virtual OdDbDatabasePtr createDatabase(bool createDefault = true,
                                         OdDb::MeasurementValue measurement = OdDb::kEnglish);
  // Reads a drawing file; throws OdError when the file is missing, foreign or damaged.
  virtual OdDbDatabasePtr readFile(const OdString& fileName, bool allowCPConversion = false, bool partialLoad = false,
                                   OdUInt32 shareMode = Oda::kShareDenyNo, const OdString& password = OdString());
  // Loads what is sound of a damaged drawing and reports the rest to pAuditInfo (may be null).
  virtual OdDbDatabasePtr recoverFile(OdStreamBuf* pStream, OdDbAuditInfo* pAuditInfo = nullptr,
                                      const OdString& password = OdString());
  // The class of database that creating and reading make: OdDbDatabase unless overridden.
  virtual OdRxClass* databaseClass() const;
  virtual OdDbUndoControllerPtr newUndoController();
  virtual OdDbHostAppProgressMeter* newProgressMeter() { return &m_quietMeter; }
  virtual void releaseProgressMeter(OdDbHostAppProgressMeter* pMeter) { (void)pMeter; }
  // Warnings of the platform; the base drops them.
  virtual void warning(const OdString& message) { (void)message; }

private:
  OdDbDatabasePtr makeDatabase();
  OdDbHostAppProgressMeter m_quietMeter;
};

// The example host services, which are their own progress meter: progress lines go to the
// console unless disableOutput(true).
class ExHostAppServices : public OdDbHostAppServices, public OdDbHostAppProgressMeter {
public:
  void disableOutput(bool disable) { m_disableOutput = disable; }
  bool isOutputDisabled() const { return m_disableOutput; }

  OdDbHostAppProgressMeter* newProgressMeter() override { return this; }
  void start(const OdString& displayString = OdString()) override;
  void stop() override;
  void meterProgress() override;
  void setLimit(int max) override { m_limit = max; }

private:
  bool m_disableOutput = false;
  int m_limit = 0;
  int m_current = 0;
};
