#pragma once
// The loops of the conversion's steps over the elements of a storey.

#include <Standard_Failure.hxx>

#include "od/base/OdError.h"
#include "od/thread/OdParallelForEach.h"

// The loop over the elements of one step: in order on this thread, or on the pool's workers when
// the host asked for parallel loops (one element runs here). A geometry failure of any element
// reaches the driver as a platform error once every element is done.
template <class List, class Body>
void forEachIfcElement(List& list, bool parallel, Body body) {
  auto guarded = [&body](auto& element) {
    try {
      body(element);
    } catch (const Standard_Failure& failure) {
      throw OdError(OdString::fromUtf8(failure.GetMessageString() ? failure.GetMessageString() : "Standard_Failure"));
    }
  };
  if (parallel) {
    odParallelForEach(list.begin(), list.end(), guarded);
  } else {
    for (auto& element : list) guarded(element);
  }
}

