#pragma once
// Which threads run the pool's single-threaded queues and odParallelForEach: oneTBB normally;
// under ThreadSanitizer, plain std::threads instead: the system's oneTBB is not instrumented, so
// the sanitizer cannot see the hand-over of a task to a worker and would report every task as a
// race, hiding the engine's real ones. The multi-threaded queues run on the pool's own workers
// (OdApcWorkerPool.h), plain std::threads in every build.

#include <functional>

#if defined(__SANITIZE_THREAD__)
#define OD_THREAD_STD_BACKEND 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OD_THREAD_STD_BACKEND 1
#endif
#endif
#ifndef OD_THREAD_STD_BACKEND
#define OD_THREAD_STD_BACKEND 0
#endif

// Runs `worker` on `threads` threads at once (the calling thread is one of them; at least one)
// and returns when all have returned. Used by the std::thread back end.
void odRunOnWorkerThreads(int threads, const std::function<void()>& worker);

// The number of threads the std::thread back end uses by default.
int odDefaultWorkerThreads();
