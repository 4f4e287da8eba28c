#pragma once
// VhSimpleDatabase: the drawing of a preview document. Like the document's own database it takes
// its owner at construction from a pending value the preview document sets right before it
// asks the platform for a database.

#include "od/db/OdDbDatabase.h"

class VhSimpleDocument;

class VhSimpleDatabase : public OdDbDatabase {
public:
  ODRX_DECLARE_MEMBERS(VhSimpleDatabase);

  VhSimpleDatabase();

  VhSimpleDocument* document() const { return document_; }

  // The preview document the next database takes (host thread only).
  static void setPendingDocument(VhSimpleDocument* doc);

private:
  VhSimpleDocument* document_ = nullptr;
};
