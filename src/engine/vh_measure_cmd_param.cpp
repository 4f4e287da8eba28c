#include "engine/vh_measure_cmd_param.h"

#include "engine/architecture_classes.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS(VhMeasureCmd_param, OdRxObject, VhMeasureCmd_param::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhMeasureCmd_param);

namespace {
[[maybe_unused]] const bool kBound = bindArchitectureClass(OdString(u"VhMeasureCmd_param"),
                                          architectureClassBindingOf<VhMeasureCmd_param>());
}
