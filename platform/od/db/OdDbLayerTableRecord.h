/*
 * Declares the layer record, whose properties are held as members and filed through the two dwg
 * overrides. The in-use flag stands apart from them: it is worked out by the layer table, is not
 * filed, and has no access check.
 */
#pragma once
// A layer: on/off, frozen, locked, colour, linetype, lineweight and transparency.

#include "od/base/OdCmColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/db/OdDbSymbolTableRecord.h"

class OdDbLayerTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbLayerTableRecord);

  bool isOff() const;
  void setIsOff(bool off);
  bool isFrozen() const;
  void setIsFrozen(bool frozen);
  bool isLocked() const;
  void setIsLocked(bool locked);
  OdCmColor color() const;
  void setColor(const OdCmColor& color);
  OdDbObjectId linetypeObjectId() const;
  void setLinetypeObjectId(const OdDbObjectId& id);
  OdDb::LineWeight lineWeight() const;
  void setLineWeight(OdDb::LineWeight weight);
  OdCmTransparency transparency() const;
  void setTransparency(const OdCmTransparency& transparency);
  // Answers what OdDbLayerTable::generateUsageData found; true until it ran.
  bool isInUse() const { return m_inUse; }
  // Const over a mutable member, so the table can mark layers that it has opened only for reading.
  void setInUseFlag(bool inUse) const { m_inUse = inUse; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  bool m_off = false;
  bool m_frozen = false;
  bool m_locked = false;
  OdCmEntityColor m_color = OdCmEntityColor::fromColorIndex(OdCmEntityColor::kACIforeground);
  // Filed as a hard pointer, by id and not by linetype name.
  OdDbObjectId m_linetype;
  // Kept as the 16-bit number that is filed; lineWeight() turns it into the enum.
  OdInt16 m_lineWeight = OdDb::kLnWtByLwDefault;
  OdCmTransparency m_transparency{OdUInt8(255)};
  mutable bool m_inUse = true;
};

using OdDbLayerTableRecordPtr = OdSmartPtr<OdDbLayerTableRecord>;
