#pragma once
// A linetype: its dash pattern (positive lengths draw, negative ones are gaps) and its total
// pattern length.

#include <vector>

#include "od/db/OdDbSymbolTableRecord.h"

class OdDbLinetypeTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTableRecord);

  int numDashes() const;
  // Keeps the first lengths, new dashes have length 0; eInvalidInput below 0.
  void setNumDashes(int count);
  double patternLength() const;
  void setPatternLength(double length);
  // OdError_InvalidIndex outside [0, numDashes).
  double dashLengthAt(int index) const;
  void setDashLengthAt(int index, double length);
  OdString comments() const;
  void setComments(const OdString& text);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  std::vector<double> m_dashes;
  double m_patternLength = 0.0;
  OdString m_comments;
};

using OdDbLinetypeTableRecordPtr = OdSmartPtr<OdDbLinetypeTableRecord>;
