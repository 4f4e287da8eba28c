// Runtime classes of the tracker interfaces.
#include "od/ed/OdEdInputTracker.h"

#include "od/ed/OdEdPointDefTracker.h"
#include "od/ed/OdEdPointTracker.h"
#include "od/ed/OdEdRealTracker.h"
#include "od/ed/OdEdSSetTracker.h"
#include "od/rx/OdRxDefineMembers.h"

// The second argument is the direct base: OdEdPointDefTracker hangs below OdEdPointTracker, the
// rest below OdEdInputTracker. odedInitialize registers them parents first, so a changed base may
// need a new order there.
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdInputTracker, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdPointTracker, OdEdInputTracker);
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdPointDefTracker, OdEdPointTracker);
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdRealTracker, OdEdInputTracker);
ODRX_NO_CONS_DEFINE_MEMBERS(OdEdSSetTracker, OdEdInputTracker);
