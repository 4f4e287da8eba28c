#pragma once
// OdEdCommand: a command the command stack can run. It names its group, its global name (the
// name scripts use) and its local name (the name a user types), carries flags and executes with
// a command context.

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdEdCommandContext;

class OdEdCommand : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdEdCommand);

  enum Flags : OdInt32 {
    kNoFlags = 0,
    // The stack opens no undo record of its own for a run of this command.
    kNoUndoMarker = 0x1000000,
  };

  virtual const OdString groupName() const = 0;
  virtual const OdString globalName() const = 0;
  // Equal to the global name unless a command translates its name.
  virtual const OdString localName() const { return globalName(); }
  virtual OdInt32 flags() const { return kNoFlags; }
  virtual void execute(OdEdCommandContext* pCmdCtx) = 0;
};
using OdEdCommandPtr = OdSmartPtr<OdEdCommand>;
