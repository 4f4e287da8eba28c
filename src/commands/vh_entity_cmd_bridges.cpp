// The entity command's thermal bridge insertion: bridges placed one after the other at wall
// junctions or along single walls of the storey.

#include "commands/vh_entity_cmd.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "engine/host_boundary.h"
#include "input/thermal_bridge_tracker.h"
#include "od/ed/OdEdCancel.h"
#include "vhcad/vh_entity_records.h"

namespace {
// The bridge prompt: keys go to the host, no grid or object snap.
constexpr int kBridgeInputOptions = 0x440;
}  // namespace

void VhEntityCmd::addThermalBridges() {
  const OdDbObjectId layer = getLayerId(OdString(u"VhThermalBridgeLayerName"));
  if (!ensureLayerOn(layer)) return;
  const OdDbObjectId dimStyle = getDimStyleId(OdString(u"VhDimStyle"));
  allocatePayload(VH_KIND_THERMAL_BRIDGE, VH_PAYLOAD_THERMAL_BRIDGE);
  const OdCmEntityColor colour = layerColour(layer);
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  const OdString prompt = hostText("strVhCadParamThermBridgeLocation");
  const OdString keywords(kVhCancelKeyword);
  while (true) {
    ThermalBridgeTracker tracker(levelManager(), database(), colour, dimStyle);
    while (true) {
      try {
        // The answered point, not the cursor's last place: typed coordinates are answers too.
        tracker.setValue(getPoint(prompt, kBridgeInputOptions, keywords, &tracker, [] {}));
      } catch (const OdEdOtherInput& typed) {
        if (dynamic_cast<const OdEdEmptyInput*>(&typed) != nullptr) throw;
        bool hasNumber = false;
        const double distance = readTypedNumber(typed.string(), &hasNumber);
        // A word is no distance: read as 0 it would put the bridge at the wall's end.
        if (!hasNumber) continue;
        tracker.placeAtDistance(distance);
      }
      if (tracker.placed()) break;
    }
    startUndoStep();
    VhThermalBridgeObjPtr bridge =
        createThermalBridge(static_cast<const vhThermalBridgeData*>(entityRecord()->payload), tracker.position(),
                            param().levelId, tracker.firstWall(), tracker.secondWall(), layer);
    appendToLevel(bridge.get());
    closeUndoStep();
  }
}
