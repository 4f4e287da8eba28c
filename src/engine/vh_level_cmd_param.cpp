#include "engine/vh_level_cmd_param.h"

#include "engine/architecture_classes.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhLevelCmd_param, OdRxObject, VhLevelCmd_param::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhLevelCmd_param);

namespace {
[[maybe_unused]] const bool kBound = bindArchitectureClass(OdString(u"VhLevelCmd_param"),
                                          architectureClassBindingOf<VhLevelCmd_param>());
}
