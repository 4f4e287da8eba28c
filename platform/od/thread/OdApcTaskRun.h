#pragma once
// Runs one queued task: its entry point, then the queue's reference is dropped. An exception
// goes to the queue's keeper, never into the pool. Internal to platform/od/thread.

#include "od/thread/OdApcAtom.h"
#include "od/thread/OdFirstException.h"

inline void odApcRunTask(OdApcAtom* atom, OdApcParamType parameter, OdFirstException& failure) {
  try {
    atom->apcEntryPoint(parameter);
  } catch (...) {
    failure.capture();
  }
  atom->release();
}
