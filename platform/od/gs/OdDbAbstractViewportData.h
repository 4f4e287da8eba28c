#pragma once
// Grid, snap and UCS of a viewport object, whatever kind of viewport it is; reached as a
// protocol extension of the viewport record: OdDbAbstractViewportDataPtr(pRecord).

#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gs/OdAbstractViewPE.h"

class OdDbAbstractViewportData : public OdAbstractViewPE {
public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewportData);

  virtual bool isGridOn(const OdRxObject* pVp) const = 0;
  virtual void setGridOn(OdRxObject* pVp, bool on) const = 0;
  virtual OdGeVector2d gridIncrement(const OdRxObject* pVp) const = 0;
  // Refuses a non-positive or non-finite increment with eInvalidInput.
  virtual void setGridIncrement(OdRxObject* pVp, const OdGeVector2d& increment) const = 0;
  // Grid lines per major line.
  virtual OdUInt16 gridMajor(const OdRxObject* pVp) const = 0;
  virtual void setGridMajor(OdRxObject* pVp, OdUInt16 major) const = 0;
  virtual bool isSnapOn(const OdRxObject* pVp) const = 0;
  virtual void setSnapOn(OdRxObject* pVp, bool on) const = 0;
  virtual OdGeVector2d snapIncrement(const OdRxObject* pVp) const = 0;
  virtual void setSnapIncrement(OdRxObject* pVp, const OdGeVector2d& increment) const = 0;
  virtual void getUcs(const OdRxObject* pVp, OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const = 0;
  virtual void setUcs(OdRxObject* pVp, const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                      const OdGeVector3d& yAxis) const = 0;
};

using OdDbAbstractViewportDataPtr = OdSmartPtr<OdDbAbstractViewportData>;
