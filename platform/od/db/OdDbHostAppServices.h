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

  // --- grip settings: grip size in pixels (GRIPSIZE), the entity count above which no grips
  // are shown (GRIPOBJLIMIT), and the colour indices of warm, hover and hot grips (GRIPCOLOR,
  // GRIPHOVER, GRIPHOT). Out-of-range values (size 1..255, limit 0..32767, colours 1..255)
  // throw eOutOfRange and leave the setting as it was.
  static constexpr OdInt16 kDefaultGripSize = 5;
  static constexpr OdInt16 kDefaultGripObjLimit = 100;
  static constexpr OdInt16 kDefaultGripColor = 150;  // warm: a blue of the colour index
  static constexpr OdInt16 kDefaultGripHover = 11;   // hover: a light red
  static constexpr OdInt16 kDefaultGripHot = 12;     // hot: red
  virtual OdInt16 getGRIPSIZE() const { return m_gripSize; }
  virtual void setGRIPSIZE(OdInt16 value);
  virtual OdInt16 getGRIPOBJLIMIT() const { return m_gripObjLimit; }
  virtual void setGRIPOBJLIMIT(OdInt16 value);
  virtual OdInt16 getGRIPCOLOR() const { return m_gripColor; }
  virtual void setGRIPCOLOR(OdInt16 value);
  virtual OdInt16 getGRIPHOVER() const { return m_gripHover; }
  virtual void setGRIPHOVER(OdInt16 value);
  virtual OdInt16 getGRIPHOT() const { return m_gripHot; }
  virtual void setGRIPHOT(OdInt16 value);

  // --- file paths: whether commands show file dialogs (FILEDIA), and the dialog itself, which
  // answers the chosen path or "*unsupported*" where the host shows none (the base).
  virtual bool getFILEDIA() const { return m_fileDia; }
  virtual void setFILEDIA(bool value) { m_fileDia = value; }
  virtual OdString fileDialog(int flags, const OdString& dialogCaption, const OdString& defExt,
                              const OdString& defFilename, const OdString& filter);

private:
  OdDbDatabasePtr makeDatabase();
  OdDbHostAppProgressMeter m_quietMeter;
  OdInt16 m_gripSize = kDefaultGripSize;
  OdInt16 m_gripObjLimit = kDefaultGripObjLimit;
  OdInt16 m_gripColor = kDefaultGripColor;
  OdInt16 m_gripHover = kDefaultGripHover;
  OdInt16 m_gripHot = kDefaultGripHot;
  bool m_fileDia = true;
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
