#pragma once
// A block record: the owner of entities. Model space, paper space, layouts, user blocks and
// external-reference blocks (those have a path) are all block records.

#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/db/OdDbSymbolTableRecord.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGePoint3d.h"

class OdDbSortentsTable;

class OdDbBlockTableRecord : public OdDbSymbolTableRecord {
public:
  ODRX_DECLARE_MEMBERS(OdDbBlockTableRecord);

  // Appends the entity to the database and to this block (which must be resident and writable).
  OdDbObjectId appendOdDbEntity(OdDbEntity* pEntity);
  OdDbObjectIteratorPtr newIterator(bool atBeginning = true, bool skipErased = true, bool sorted = false) const;
  OdDbObjectIdArray entityIds(bool includeErased = false) const;

  // The draw-order table, kept in the block's extension dictionary; created on request.
  OdSmartPtr<OdDbSortentsTable> getSortentsTable(OdDb::OpenMode mode = OdDb::kForRead, bool createIfNotFound = false);

  // The union of the extents of the live entities; eInvalidExtents when none has any.
  OdResult getGeomExtents(OdGeExtents3d& extents) const;

  OdGePoint3d origin() const;
  void setOrigin(const OdGePoint3d& origin);
  OdString comments() const;
  void setComments(const OdString& text);
  OdDbObjectId getLayoutId() const;
  void setLayoutId(const OdDbObjectId& id);
  bool isLayout() const;
  void setIsLayout(bool layout);
  // External reference: the path of the referenced drawing (empty for other blocks).
  OdString pathName() const;
  void setPathName(const OdString& path);
  bool isFromExternalReference() const { return !pathName().isEmpty(); }
  // Whether the referenced drawing lies over the host without travelling on when the host is
  // itself referenced; kept with the block.
  bool isFromOverlayReference() const;
  void setOverlaid(bool overlaid);
  // What the xref manager last did with the referenced drawing: kXrfNotAnXref for a block
  // without a path, kXrfUnresolved for one read from a file and not loaded yet. Not filed.
  OdDb::XrefStatus xrefStatus() const;
  bool isUnloaded() const { return xrefStatus() == OdDb::kXrfUnloaded; }
  // The entities of a loaded external reference, and of the blocks that came with it, stay out
  // of the drawing file: loading brings them back from the referenced file.
  bool keepsReferencedContents() const;
  bool isAnonymous() const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  friend class OdDbXRefMan;
  bool holdsReferencedContents() const;
  OdDbObjectIdArray m_entities;
  OdGePoint3d m_origin{0.0, 0.0, 0.0};
  OdString m_comments;
  OdDbObjectId m_layoutId;
  bool m_isLayout = false;
  OdString m_pathName;
  bool m_overlaid = false;
  OdDb::XrefStatus m_xrefStatus = OdDb::kXrfUnresolved;
};

using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;
