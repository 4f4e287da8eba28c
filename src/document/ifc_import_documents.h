#pragma once
// The IFC import's temporary documents: building documents made for the import's output path,
// registered with the engine while the import fills them.

#include "ifc/import/vh_ifc_import_document.h"

// The one factory of the process; it keeps no state.
VhIfcImportDocuments& ifcImportDocuments();
