// The document's views on the host's windows: attaching and detaching them, the edit view, and
// the viewport record each view shows.
#include "document/vh_doc_base.h"
