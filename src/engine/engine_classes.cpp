/*
 * Binds five class names, each to the binding built from a template argument. The string and the
 * type on a line must name the same class, or that name would bring up another class. The order of
 * the calls does not matter, as start-up follows the table's order.
 */
#include "engine/engine_classes.h"

#include "engine/architecture_classes.h"
#include "engine/vh_cad_settings.h"
#include "engine/vh_entity_cmd_param.h"
#include "engine/vh_entity_cmd_res.h"
#include "engine/vh_level_cmd_param.h"
#include "engine/vh_measure_cmd_param.h"

void registerEngineClasses() {
  bindArchitectureClass(OdString(u"VhEntityCmd_res"), architectureClassBindingOf<VhEntityCmd_res>());
  bindArchitectureClass(OdString(u"VhCadSettings"), architectureClassBindingOf<VhCadSettings>());
  bindArchitectureClass(OdString(u"VhLevelCmd_param"), architectureClassBindingOf<VhLevelCmd_param>());
  bindArchitectureClass(OdString(u"VhEntityCmd_param"), architectureClassBindingOf<VhEntityCmd_param>());
  bindArchitectureClass(OdString(u"VhMeasureCmd_param"), architectureClassBindingOf<VhMeasureCmd_param>());
}
