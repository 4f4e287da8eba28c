#pragma once
// VhBaseDbDatabase: the drawing database of a document. It knows the document it belongs to,
// which is handed over at its construction: the document names itself as the pending owner right
// before it asks the platform to create, read or recover a database, and the first database
// built afterwards takes it (and clears it, so no other database takes it).

#include "od/db/OdDbDatabase.h"

class VhDocBase;

class VhBaseDbDatabase : public OdDbDatabase {
public:
  ODRX_DECLARE_MEMBERS(VhBaseDbDatabase);

  VhBaseDbDatabase();

  VhDocBase* document() const { return document_; }

  // The document the next database takes (host thread only).
  static void setPendingDocument(VhDocBase* doc);
  static VhDocBase* pendingDocument();

private:
  VhDocBase* document_ = nullptr;
};
