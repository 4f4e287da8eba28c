#pragma once
// OdApcAtom: a task for a thread-pool queue. Tasks are reference-counted runtime objects: a
// queue holds its own reference from addEntryPoint until the task has run, so the creator may
// drop its pointer as soon as the task is queued.

#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"

// The value a queue hands to a task's entry point: a number, or the address of a context the
// caller keeps alive until the queue's wait returns.
using OdApcParamType = OdUIntPtr;

class OdApcAtom : public OdRxObject {
public:
  // Runs on a worker thread of the queue. An exception that leaves it is kept by the queue and
  // rethrown by the queue's wait.
  virtual void apcEntryPoint(OdApcParamType parameter) = 0;
};

using OdApcAtomPtr = OdSmartPtr<OdApcAtom>;
