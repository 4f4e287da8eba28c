#pragma once
// OdDbSymbolTableRecord: a named entry of a symbol table (layer, block, style, ...). Names are
// compared without regard to case; a name with "|" comes from an external reference.

#include "od/base/OdString.h"
#include "od/db/OdDbObject.h"

class OdDbSymbolTableRecord : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableRecord);

  OdString getName() const;
  // eInvalidInput for an empty name or one with a character symbol names may not hold.
  virtual OdResult setName(const OdString& name);
  // From an external reference: the name carries the reference's prefix and "|".
  bool isDependent() const;
  bool isResolved() const { return true; }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  static bool isValidName(const OdString& name);
  // Counts the renames of records that live in a database (setName, and filing in, which undo
  // and copies run): the tables' name indexes are good while it stays as it was.
  static unsigned long long renameCount();

protected:
  // For filing, which runs on objects that are not open.
  const OdString& filedName() const { return m_name; }

private:
  OdString m_name;
};

using OdDbSymbolTableRecordPtr = OdSmartPtr<OdDbSymbolTableRecord>;
