#pragma once
// The drawing context of a database: the database (and whether it may be regenerated), the
// palette background and the switches the views set before they set up their layouts.

#include "od/gi/OdGiContext.h"

class OdGiContextForDbDatabase : public OdGiDefaultContext {
public:
  OdDbDatabase* database() const override { return m_pDb; }
  OdDbDatabase* getDatabase() const { return m_pDb; }
  void setDatabase(OdDbDatabase* pDb, bool bAllowRegen = true) {
    m_pDb = pDb;
    m_allowRegen = bAllowRegen;
  }
  bool isRegenAllowed() const { return m_allowRegen; }

  // Background the palette is chosen against, as 0x00BBGGRR.
  void setPaletteBackground(OdUInt32 color) { m_paletteBackground = color; }
  OdUInt32 paletteBackground() const { return m_paletteBackground; }
  void setContextualColorsManagement(bool on) { m_contextualColors = on; }
  bool isContextualColorsManagementEnabled() const { return m_contextualColors; }
  void setTtfPolyDrawMode(bool on) { m_ttfPolyDraw = on; }
  bool ttfPolyDrawMode() const { return m_ttfPolyDraw; }
  void enableGsModel(bool on) { m_useGsModel = on; }
  bool useGsModel() const { return m_useGsModel; }

private:
  OdDbDatabase* m_pDb = nullptr;
  bool m_allowRegen = true;
  OdUInt32 m_paletteBackground = 0;
  bool m_contextualColors = false;
  bool m_ttfPolyDraw = false;
  bool m_useGsModel = true;
};
