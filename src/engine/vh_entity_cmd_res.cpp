#include "engine/vh_entity_cmd_res.h"

#include "engine/architecture_classes.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhEntityCmd_res, OdRxObject, VhEntityCmd_res::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhEntityCmd_res);

namespace {
[[maybe_unused]] const bool kBound =
    bindArchitectureClass(OdString(u"VhEntityCmd_res"), architectureClassBindingOf<VhEntityCmd_res>());
}
