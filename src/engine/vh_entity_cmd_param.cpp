#include "engine/vh_entity_cmd_param.h"

#include "engine/architecture_classes.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhEntityCmd_param, OdRxObject, VhEntityCmd_param::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhEntityCmd_param);

namespace {
[[maybe_unused]] const bool kBound = bindArchitectureClass(OdString(u"VhEntityCmd_param"),
                                          architectureClassBindingOf<VhEntityCmd_param>());
}
