#pragma once
// OdEdCommandStack: the registry of commands by group and name, and the runner that executes one
// with a context. Names are compared without regard to case. The process has one global stack,
// odedRegCmds().
//
// Each run of a command whose flags lack OdEdCommand::kNoUndoMarker begins with a new undo record
// of the context's drawing database, so that undoing the last step after a failed run reaches no
// further back than that run. Commands may run nested, from inside another command's input wait;
// a nested run closes its record when it ends, so that what the waiting command changes
// afterwards is a step of its own. The stack may be changed (even the running command removed)
// while a command runs.

#include <memory>
#include <vector>

#include "od/base/OdString.h"
#include "od/ed/OdEdCommand.h"

class OdEdCommandContext;

class OdEdCommandStack {
public:
  // Lookup flags: which names a lookup compares.
  enum LookupFlags : int {
    kGlobalNames = 1,
    kLocalNames = 2,
  };

  OdEdCommandStack();
  ~OdEdCommandStack();
  OdEdCommandStack(const OdEdCommandStack&) = delete;
  OdEdCommandStack& operator=(const OdEdCommandStack&) = delete;

  // Adds the command to its group. A command whose global or local name is already taken in
  // its group throws OdError eAlreadyRegistered; a null command throws eNullObjectPointer.
  void addCommand(OdEdCommand* pCommand);

  // The first command, in registration order, whose global name (flag 1) or local name (flag 2)
  // equals the name; limited to one group when groupName is not empty. Null when none.
  // lookupFlags 0 counts as both.
  OdEdCommandPtr lookupCmd(const OdString& name, int lookupFlags = kGlobalNames | kLocalNames,
                           const OdString& groupName = OdString()) const;

  // The commands of one group (all groups when empty), in registration order.
  std::vector<OdEdCommandPtr> commands(const OdString& groupName = OdString()) const;
  // The group names, in the order their first command was added.
  std::vector<OdString> groupNames() const;

  // Removes one command; eKeyNotFound when the group has no command of that global name.
  void removeCmd(const OdString& groupName, const OdString& globalName);
  // Removes every command of the group; eKeyNotFound when there is none.
  void removeGroup(const OdString& groupName);

  // Runs the command with the context (see above). Exceptions of the command reach the caller.
  void executeCommand(OdEdCommand* pCommand, OdEdCommandContext* pCmdCtx);
  // Looks the name up (both kinds of name, all groups) and runs it; eKeyNotFound when unknown.
  void executeCommand(const OdString& name, OdEdCommandContext* pCmdCtx);

  // "Undo the last step" of a failing run, called while the run is still executing: undoes what
  // the context's drawing recorded since the run's own record began (undo recording switched off
  // around it) and answers true. When the run recorded nothing there, it does nothing and answers
  // false: the step before it belongs to another command and stays.
  static bool undoRunStep(OdEdCommandContext* pCmdCtx);

  // The commands now running, outermost first.
  std::vector<OdEdCommandPtr> activeCommands() const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The process's command stack.
OdEdCommandStack* odedRegCmds();
