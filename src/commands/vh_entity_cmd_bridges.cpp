// The entity command's thermal bridge insertion: bridges placed one after the other at wall
// junctions or along single walls of the storey.

#include "commands/placement_answer.h"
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
    do {
      answerPlacement(tracker, [&] { return getPoint(prompt, kBridgeInputOptions, keywords, &tracker, [] {}); });
    } while (!tracker.placed());
    startUndoStep();
    VhThermalBridgeObjPtr bridge =
        createThermalBridge(static_cast<const vhThermalBridgeData*>(entityRecord()->payload), tracker.position(),
                            param().levelId, tracker.firstWall(), tracker.secondWall(), layer);
    appendToLevel(bridge.get());
    closeUndoStep();
  }
}
