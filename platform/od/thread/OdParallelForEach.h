#pragma once
// odParallelForEach: calls `body` once for every element of a range (a vector, a list, any
// forward range) on the pool's worker threads, one task per element, and returns when every
// element is done. A range of one element runs on the calling thread.
//
// An exception from one element does not stop the others: every element is visited, and then
// the first exception caught is rethrown on the calling thread. Elements run concurrently, so
// the body guards whatever they share.

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_for_each.h>
#include <oneapi/tbb/partitioner.h>

#include "od/thread/OdFirstException.h"
#include "od/thread/OdThreadBackend.h"

template <std::forward_iterator Iterator, class Body>
void odParallelForEach(Iterator first, Iterator last, Body&& body) {
  if (first == last) return;
  if (std::next(first) == last) {
    body(*first);
    return;
  }

  OdFirstException failure;
  auto guarded = [&body, &failure](auto&& element) {
    try {
      body(std::forward<decltype(element)>(element));
    } catch (...) {
      failure.capture();
    }
  };

  if constexpr (OD_THREAD_STD_BACKEND) {
    std::mutex mutex;
    Iterator next = first;
    const auto count = std::distance(first, last);
    const int threads =
        static_cast<int>(std::min<decltype(count)>(odDefaultWorkerThreads(), count));
    odRunOnWorkerThreads(threads, [&] {
      for (;;) {
        Iterator it;
        {
          std::lock_guard<std::mutex> lock(mutex);
          if (next == last) return;
          it = next++;
        }
        guarded(*it);
      }
    });
  } else if constexpr (std::random_access_iterator<Iterator>) {
    using Index = std::iter_difference_t<Iterator>;
    // One element per task: elements differ widely in cost, so no chunking is guessed.
    oneapi::tbb::parallel_for(
        oneapi::tbb::blocked_range<Index>(0, last - first, 1),
        [&](const oneapi::tbb::blocked_range<Index>& r) {
          for (Index i = r.begin(); i != r.end(); ++i) guarded(first[i]);
        },
        oneapi::tbb::simple_partitioner());
  } else {
    oneapi::tbb::parallel_for_each(first, last, guarded);
  }
  failure.rethrowIfAny();
}

template <class Range, class Body>
void odParallelForEach(Range& range, Body&& body) {
  odParallelForEach(std::begin(range), std::end(range), std::forward<Body>(body));
}
