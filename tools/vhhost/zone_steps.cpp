// The zone and numbering steps of a scenario: a zone added by name (the name then names its
// handle, as the names step's do), updated or removed, and the numbering questions: the first free room number in a
// zone or among the unconditioned rooms, and whether a number is taken, each leaving out a named
// room or group.
#include <algorithm>

#include "scenario_runner.h"
#include "utf16_text.h"
#include "vhcad/vh_entity_records.h"

namespace vhhost {

bool ScenarioRunner::zoneStep(const ScenarioStep& step) {
  // zone add|update NAME NUMBER [LABEL] | zone remove NAME
  const auto& a = step.args;
  if (!requireDocument()) return false;
  if (a[0] != "add") {
    const auto it = entityNames_.find(a[1]);
    if (it == entityNames_.end()) return fail("no zone is named \"" + a[1] + "\"");
    if (a[0] == "remove") {
      if (!requireExport(api_.removeZone, "vhRemoveZone")) return false;
      return api_.removeZone(doc_, it->second) ? true : fail("zone remove: the engine removed nothing");
    }
  }
  vhZoneData zone{};
  zone.number = std::stoi(a[2]);
  const std::u16string label = toUtf16(a.size() > 3 ? a[3] : a[1]);
  label.copy(zone.name, std::min<std::size_t>(label.size(), VH_NAME_UNITS - 1));
  if (a[0] == "update") {
    if (!requireExport(api_.updateZone, "vhUpdateZone")) return false;
    return api_.updateZone(doc_, entityNames_[a[1]], &zone) ? true : fail("zone update: the engine refused it");
  }
  if (!requireExport(api_.addZone, "vhAddZone")) return false;
  const std::uint64_t handle = api_.addZone(doc_, &zone);
  if (handle == 0) return fail("zone add: the engine made no zone");
  entityNames_[a[1]] = handle;
  return true;
}

bool ScenarioRunner::expectNumbers(const ScenarioStep& step, bool& handled) {
  // expect free-number ZONE|none N [except NAME] | number-used ZONE|none NUMBER yes|no except NAME
  const auto& a = step.args;
  handled = a[0] == "free-number" || a[0] == "number-used";
  if (!handled) return false;
  if (!requireDocument()) return false;
  auto handleOf = [&](const std::string& name, std::uint64_t& handle) {
    if (name == "none") return handle = 0, true;
    const auto it = entityNames_.find(name);
    if (it == entityNames_.end()) return false;
    handle = it->second;
    return true;
  };
  std::uint64_t zone = 0, excluded = 0;
  if (!handleOf(a[1], zone)) return fail("no zone is named \"" + a[1] + "\"");
  const std::size_t exceptAt = a[0] == "free-number" ? 3 : 4;
  if (a.size() > exceptAt + 1 && !handleOf(a[exceptAt + 1], excluded))
    return fail("no element is named \"" + a[exceptAt + 1] + "\"");
  if (a[0] == "free-number") {
    if (!requireExport(api_.getFirstFreeConditionedRoomNr, "vhGetFirstFreeConditionedRoomNr") ||
        !requireExport(api_.getFirstFreeUnconditionedRoomNr, "vhGetFirstFreeUnconditionedRoomNr"))
      return false;
    const std::int32_t got = zone ? api_.getFirstFreeConditionedRoomNr(doc_, zone, excluded)
                                  : api_.getFirstFreeUnconditionedRoomNr(doc_, excluded);
    if (got == std::stoi(a[2])) return true;
    return fail("expected the free number " + a[2] + " in " + a[1] + ", it is " + std::to_string(got));
  }
  if (!requireExport(api_.conditionedRoomNrExists, "vhConditionedRoomNrExists_excludeRoom") ||
      !requireExport(api_.unconditionedRoomNrExists, "vhUnconditionedRoomNrExists_excludeRoom"))
    return false;
  const std::int32_t number = std::stoi(a[2]);
  const bool used = zone ? api_.conditionedRoomNrExists(doc_, zone, number, excluded)
                         : api_.unconditionedRoomNrExists(doc_, number, excluded);
  if (used == (a[3] == "yes")) return true;
  return fail("expected the number " + a[2] + (used ? " free" : " taken") + " in " + a[1] + ", it is " +
              (used ? "taken" : "free"));
}

}  // namespace vhhost
