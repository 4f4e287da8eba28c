/* The public headers are plain C: this file only has to compile as C. */
#include "vhcad/vh_ac_lists.h"
#include "vhcad/vh_building_data.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_data.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_ifc_records.h"
#include "vhcad/vh_legends.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_types.h"

size_t vhHostRecordSizeForCCheck(void);
size_t vhHostRecordSizeForCCheck(void) {
  return sizeof(vhEntityData) + sizeof(EngineCallbacks) + sizeof(HostMessageBoxRequest) + sizeof(vhElementRecord);
}
