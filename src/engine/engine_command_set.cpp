/*
 * Keeps command pointers in an array whose index is the name's position in kRegistrationOrder.
 * Providing and finding both go through that index, so subsystems may hand over commands in
 * whatever order they like and the stack still receives them in the fixed one.
 */
#include "engine/engine_command_set.h"

#include <algorithm>

#include "engine/engine_names.h"
#include "od/ed/OdEdCommand.h"
#include "od/ed/OdEdCommandStack.h"

int EngineCommandSet::indexOf(const OdString& globalName) {
  // For example, "DOLLY" gives 7; a name not in the list gives -1.
  for (std::size_t i = 0; i < kRegistrationOrder.size(); ++i)
    if (globalName == kRegistrationOrder[i]) return static_cast<int>(i);
  return -1;
}

bool EngineCommandSet::provide(const OdString& globalName, OdEdCommand* pCommand) {
  const int index = indexOf(globalName);
  if (index < 0 || !pCommand) return false;
  OdEdCommand*& slot = commands_[static_cast<std::size_t>(index)];
  // Handing over the same object again succeeds and changes nothing.
  if (slot && slot != pCommand) return false;
  slot = pCommand;
  return true;
}

OdEdCommand* EngineCommandSet::find(const OdString& globalName) const {
  const int index = indexOf(globalName);
  return index < 0 ? nullptr : commands_[static_cast<std::size_t>(index)];
}

void EngineCommandSet::addToCommandStack() {
  OdEdCommandStack* stack = odedRegCmds();
  // Places nobody has filled are null and are skipped.
  for (OdEdCommand* command : commands_)
    if (command) stack->addCommand(command);
}

void EngineCommandSet::removeFromCommandStack() {
  OdEdCommandStack* stack = odedRegCmds();
  const auto groups = stack->groupNames();
  const OdString group(kVhCommandGroup);
  if (std::find(groups.begin(), groups.end(), group) != groups.end()) stack->removeGroup(group);
}
