#pragma once
// EngineCommandSet: the engine's ten commands, the order they join the command stack in and the
// flag telling whether the class registration brought up VhSolidObj itself. The command objects
// belong to the subsystems that define them, which hand each one over by its global name from
// their register functions (called by the composition root); the set only names their places and
// moves them in and out of the stack.

#include <array>
#include <cstddef>

#include "od/base/OdString.h"

class OdEdCommand;

class EngineCommandSet {
public:
  // Global names in the order the commands are added to the command stack.
  static constexpr std::size_t kCommandCount = 10;
  static constexpr std::array<const char16_t*, kCommandCount> kRegistrationOrder = {
      u"VhAddLevelCmd", u"VhModifyLevelCmd", u"VhDeleteLevelCmd", u"VhErase",
      u"VhHookUpWallCmd", u"VhMeasureCmdName", u"VhZoomWinCmd", u"DOLLY",
      u"VhDummyCmd", u"VhEntityCmd"};

  // Hands a command to its place; false for a global name that is not one of the ten or a
  // place already taken by another object.
  bool provide(const OdString& globalName, OdEdCommand* pCommand);
  // The command provided under the name; null when not provided (yet).
  OdEdCommand* find(const OdString& globalName) const;

  // Adds the provided commands to the command stack in registration order. A command the stack
  // already holds stops it with the stack's error; the ones added before stay.
  void addToCommandStack();
  // Removes the engine's command group from the stack; nothing when the group is not there.
  void removeFromCommandStack();

  // True when the class registration registered VhSolidObj (and so must remove it).
  bool solidRegisteredHere = false;

private:
  static int indexOf(const OdString& globalName);
  std::array<OdEdCommand*, kCommandCount> commands_{};
};
