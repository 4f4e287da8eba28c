#pragma once
// OdDbSortentsTable: the draw order of a block's entities. Entities it does not list (appended
// after the last reordering) are drawn after the listed ones, in block order.

#include "od/db/OdDbObject.h"

class OdDbSortentsTable : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbSortentsTable);

  OdDbObjectId blockId() const;
  void setBlockId(const OdDbObjectId& id);
  // The block's entities (blockEntities, in block order) in draw order.
  OdDbObjectIdArray drawOrder(const OdDbObjectIdArray& blockEntities) const;
  void getFullDrawOrder(OdDbObjectIdArray& ids) const;
  // Moves the entities to the top (drawn last) or the bottom, keeping their order among
  // themselves as it was; ids the block does not hold are passed by.
  void moveToTop(const OdDbObjectIdArray& ids);
  void moveToBottom(const OdDbObjectIdArray& ids);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdDbObjectIdArray blockEntities() const;
  void move(const OdDbObjectIdArray& ids, bool toTop);

  OdDbObjectId m_blockId;
  OdDbObjectIdArray m_order;
};

using OdDbSortentsTablePtr = OdSmartPtr<OdDbSortentsTable>;
