/*
 * Exercises the thread pool's task queues: completion, delivery of failures, limits on
 * concurrency, release of tasks, and loading and unloading of the module behind them. Most tests
 * queue RecordingTask objects whose parameter is the address of a Context; the tasks write their
 * counts there and the test thread reads them once the work is finished. The Context is declared
 * before the queue, so it outlives tasks that finish while the queue is being released. The
 * parameterised tests put the same expectations to multi-threaded and single-threaded queues.
 */
#include "od/thread/OdApcQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "od/base/OdError.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdRxSystemServices.h"
#include "od/thread/OdRxThreadPoolService.h"
#include "od/thread/OdTbbThreadPoolService.h"
#include "od/thread/OdThreadPoolModule.h"
#include "od/thread/OdThreadsCounter.h"

namespace {

// What the tasks of one test share; handed to them as the queue parameter.
struct Context {
  // Counts finished bodies, including those that go on to throw.
  std::atomic<int> ran{0};
  std::atomic<int> running{0};
  // The highest value that running has reached.
  std::atomic<int> mostAtOnce{0};
  std::atomic<int> destroyed{0};
  // Guards order, because workers append to it concurrently.
  std::mutex mutex;
  std::vector<int> order;
};

struct Failure {
  int index;
};

class RecordingTask : public OdApcAtom {
public:
  // Throws Failure{index} when `fails`; queues `follow` more tasks on `requeue` when set.
  RecordingTask(int index, bool fails, OdApcQueue* requeue = nullptr, int follow = 0)
      : index_(index), fails_(fails), requeue_(requeue), follow_(follow) {}
  // context_ is set only when the task runs, so a task destroyed without having run is not
  // counted.
  ~RecordingTask() override {
    if (context_ != nullptr) ++context_->destroyed;
  }

  void apcEntryPoint(OdApcParamType parameter) override {
    context_ = reinterpret_cast<Context*>(parameter);
    const int now = ++context_->running;
    int seen = context_->mostAtOnce.load();
    // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends as soon
    // as another task has stored a value of at least now.
    while (now > seen && !context_->mostAtOnce.compare_exchange_weak(seen, now)) {
    }
    {
      std::lock_guard<std::mutex> lock(context_->mutex);
      context_->order.push_back(index_);
    }
    // The follow-ups are queued before this task returns, so the queue still has unfinished work
    // when they arrive. Task 2 with three follow-ups queues 200, 201 and 202.
    for (int i = 0; i < follow_; ++i)
      requeue_->addEntryPoint(make(index_ * 100 + i, false), parameter);
    ++context_->ran;
    --context_->running;
    // Thrown only after the counters are settled, so a failing task still counts as run and no
    // longer as running.
    if (fails_) throw Failure{index_};
  }

  static OdSmartPtr<RecordingTask> make(int index, bool fails, OdApcQueue* requeue = nullptr,
                                        int follow = 0) {
    // Attaching takes over the reference the new object starts with; adding another would keep the
    // task alive for good and destroyed would stay at zero.
    return OdSmartPtr<RecordingTask>(
        new OdRxObjectImpl<RecordingTask>(index, fails, requeue, follow), kOdRxObjAttach);
  }

private:
  int index_;
  bool fails_;
  OdApcQueue* requeue_;
  int follow_;
  Context* context_ = nullptr;
};

OdApcParamType param(Context& c) { return reinterpret_cast<OdApcParamType>(&c); }

// Initialises the module on every call, so tests need no set-up of their own and the pool comes
// back after a test has unloaded it.
OdRxThreadPoolService& pool() {
  odThreadPoolModuleInitApp();
  OdRxThreadPoolService* service = odThreadsCounter().getThreadPoolService();
  if (service == nullptr) throw OdError(eNotRegistered);
  return *service;
}

enum class Kind { MultiThreaded, SingleThreaded };

struct QueueCase {
  const char* name;
  Kind kind;
  int threads;  // for a multi-threaded queue; 0: the pool's default
};

const QueueCase kQueueCases[] = {
    {"multi_threaded", Kind::MultiThreaded, 0},
    {"multi_threaded_two_threads", Kind::MultiThreaded, 2},
    {"single_threaded", Kind::SingleThreaded, 0},
};

class ApcQueue : public ::testing::TestWithParam<QueueCase> {
protected:
  // The number of threads matters only for the multi-threaded kind; the single-threaded queue
  // ignores that column of the table.
  OdApcQueuePtr makeQueue() {
    if (GetParam().kind == Kind::SingleThreaded) return pool().newSTQueue();
    return pool().newMTQueue(2, GetParam().threads, 0);
  }
};

TEST_P(ApcQueue, TaskExceptionReachesTheWaiterAfterEveryTaskHasRun) {
  constexpr int kTasks = 40;
  Context context;
  OdApcQueuePtr queue = makeQueue();
  for (int i = 0; i < kTasks; ++i) {
    // Tasks 7 and 23 throw; the queue keeps its own references, ours go at once.
    queue->addEntryPoint(RecordingTask::make(i, i == 7 || i == 23), param(context));
  }

  bool caught = false;
  try {
    queue->wait();
  } catch (const Failure& f) {
    caught = true;
    // Which of the two failures is delivered depends on scheduling, so either index will do.
    EXPECT_TRUE(f.index == 7 || f.index == 23);
  }
  EXPECT_TRUE(caught);
  EXPECT_EQ(context.ran, kTasks);
  EXPECT_EQ(context.destroyed, kTasks);  // each task released once it ran

  // The failure was delivered once; the queue serves new work without replaying it.
  queue->addEntryPoint(RecordingTask::make(99, false), param(context));
  EXPECT_NO_THROW(queue->wait());
  EXPECT_EQ(context.ran, kTasks + 1);
}

// Five tasks add three each, so a single wait has to cover 20 runs, 15 of which were not queued
// when the test finished adding. The tasks hold the queue as a plain pointer, which stays valid
// because the test keeps its reference until the wait is over.
TEST_P(ApcQueue, TasksQueuedByRunningTasksAreWaitedFor) {
  Context context;
  OdApcQueuePtr queue = makeQueue();
  for (int i = 1; i <= 5; ++i)
    queue->addEntryPoint(RecordingTask::make(i, false, queue.get(), 3), param(context));
  queue->wait();
  EXPECT_EQ(context.ran, 5 + 5 * 3);
  EXPECT_EQ(context.destroyed, 20);
}

TEST_P(ApcQueue, NullTaskIsRefused) {
  OdApcQueuePtr queue = makeQueue();
  try {
    queue->addEntryPoint(nullptr, 0);
    FAIL() << "a null task was accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  // The refused task must leave nothing behind that a wait would block on or report.
  EXPECT_NO_THROW(queue->wait());
}

// Tasks queued at once, each part a number, and queued from inside tasks that wait for them (a
// storey's task queueing its parts): every number runs once, the atom is released once a run.
TEST_P(ApcQueue, TasksQueuedAtOnceRunOnceEachWithTheirNumbers) {
  class Counting : public OdApcAtom {
  public:
    // One counter for each number: 0 to 99 are queued directly and 100 to 199 come from the ten
    // Feeding runs. A number outside the range makes at() throw instead of writing elsewhere.
    std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(200);
    void apcEntryPoint(OdApcParamType parameter) override { ++runs.at(static_cast<std::size_t>(parameter)); }
  };
  class Feeding : public OdApcAtom {
  public:
    // A plain pointer; the test's own smart pointer keeps the object alive.
    Counting* counting = nullptr;
    void apcEntryPoint(OdApcParamType parameter) override {
      OdApcQueuePtr parts = pool().newMTQueue(0, 0);
      // The run with parameter 3 queues the numbers 130 to 139, so the runs do not overlap.
      parts->addEntryPoints(counting, 100 + 10 * parameter, 10);
      parts->wait();
    }
  };
  OdSmartPtr<Counting> counting = OdRxObjectImpl<Counting>::createObject();
  OdSmartPtr<Feeding> feeding = OdRxObjectImpl<Feeding>::createObject();
  feeding->counting = counting.get();
  OdApcQueuePtr queue = makeQueue();
  queue->addEntryPoints(counting.get(), 0, 100);
  queue->addEntryPoints(feeding.get(), 0, 10);
  // A count of zero must queue nothing; if number 5 ran again, its counter would show 2 below.
  queue->addEntryPoints(counting.get(), 5, 0);
  queue->wait();
  for (std::size_t i = 0; i < counting->runs.size(); ++i) EXPECT_EQ(counting->runs[i], 1) << "number " << i;
  // Only the test's own reference may remain. A missed release would leave a higher count, one
  // release too many a lower one.
  EXPECT_EQ(counting->numRefs(), 1);
  EXPECT_EQ(feeding->numRefs(), 1);
  try {
    queue->addEntryPoints(nullptr, 0, 3);
    FAIL() << "a null task was accepted";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_NO_THROW(queue->wait());
}

INSTANTIATE_TEST_SUITE_P(Queues, ApcQueue, ::testing::ValuesIn(kQueueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApcSingleThreadedQueue, RunsTasksOneAtATimeInTheOrderAdded) {
  constexpr int kTasks = 200;
  Context context;
  OdApcQueuePtr queue = pool().newSTQueue();
  for (int i = 0; i < kTasks; ++i)
    queue->addEntryPoint(RecordingTask::make(i, false), param(context));
  queue->wait();

  std::vector<int> expected(kTasks);
  for (int i = 0; i < kTasks; ++i) expected[i] = i;
  // The order is comparable without sorting because this queue must start each task only after the
  // one before it; mostAtOnce confirms that no two overlapped.
  EXPECT_EQ(context.order, expected);
  EXPECT_EQ(context.mostAtOnce, 1);
}

TEST(ApcMultiThreadedQueue, NeverRunsMoreTasksAtOnceThanItsThreads) {
  Context context;
  OdApcQueuePtr queue = pool().newMTQueue(0, 2, 2);
  for (int i = 0; i < 300; ++i) queue->addEntryPoint(RecordingTask::make(i, false), param(context));
  queue->wait();
  EXPECT_EQ(context.ran, 300);
  // Only an upper bound: scheduling may well run the tasks one after another, so reaching two is
  // not required.
  EXPECT_LE(context.mostAtOnce, 2);
}

// Each task waits (bounded) until `expected` tasks of its round have started: they can only all
// get there if the pool runs them at the same time.
class MeetingTask : public OdApcAtom {
public:
  // arrived counts the tasks that have started, met those that saw the whole round start.
  struct Round {
    int expected = 0;
    std::atomic<int> arrived{0};
    std::atomic<int> met{0};
  };
  void apcEntryPoint(OdApcParamType parameter) override {
    Round& round = *reinterpret_cast<Round*>(parameter);
    ++round.arrived;
    // The deadline turns a pool that runs the tasks one by one into a failed expectation instead
    // of a hang.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (round.arrived.load() < round.expected && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::yield();
    if (round.arrived.load() >= round.expected) ++round.met;
  }
};

TEST(ApcMultiThreadedQueue, RunsAsManyTasksAtOnceAsItHasThreads) {
  // Limited by the CPU count, since a round larger than the pool could never meet. The second pass
  // uses 0, the pool's default, which must offer at least as many threads.
  const int threads = std::min(4, pool().numCPUs());
  for (const int numThreads : {threads, 0}) {
    MeetingTask::Round round;
    round.expected = threads;
    OdApcQueuePtr queue = pool().newMTQueue(0, numThreads);
    // The smart pointer to each new task dies with its statement, so the queue's own reference is
    // what keeps the task alive until it runs.
    for (int i = 0; i < threads; ++i)
      queue->addEntryPoint(OdRxObjectImpl<MeetingTask>::createObject().get(),
                           reinterpret_cast<OdApcParamType>(&round));
    queue->wait();
    EXPECT_EQ(round.met, threads) << "queue of " << numThreads << " threads";
  }
}

TEST(ApcMultiThreadedQueue, TasksThatWaitForQueuesOfTheirOwnFinish) {
  // More waiting tasks than the pool has threads: each wait runs its own queue's tasks.
  class Outer : public OdApcAtom {
  public:
    void apcEntryPoint(OdApcParamType parameter) override {
      OdApcQueuePtr inner = pool().newMTQueue(0, 2);
      for (int i = 0; i < 5; ++i)
        inner->addEntryPoint(RecordingTask::make(i, false), parameter);
      inner->wait();
    }
  };
  Context context;
  OdApcQueuePtr queue = pool().newMTQueue();
  // With 8 CPUs this makes 24 outer tasks and 120 inner runs. If a waiting task merely blocked its
  // thread, the inner tasks could find no thread left to run on.
  const int outer = 3 * pool().numCPUs();
  for (int i = 0; i < outer; ++i)
    queue->addEntryPoint(OdRxObjectImpl<Outer>::createObject().get(), param(context));
  queue->wait();
  EXPECT_EQ(context.ran, outer * 5);
}

TEST(ApcMultiThreadedQueue, QueuesMadeAndFedFromSeveralThreadsAtOnce) {
  // Four threads with a queue each, and all four adding to and waiting for one shared queue.
  constexpr int kThreads = 4, kTasks = 100;
  // A separate Context for each private queue lets its own thread limit be checked apart from the
  // others.
  Context own[kThreads], shared;
  OdApcQueuePtr sharedQueue = pool().newMTQueue(0, 3);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      OdApcQueuePtr queue = pool().newMTQueue(0, 1 + t);
      for (int i = 0; i < kTasks; ++i) {
        queue->addEntryPoint(RecordingTask::make(i, false), param(own[t]));
        // Each thread adds one failing task, number 50, to the shared queue.
        sharedQueue->addEntryPoint(RecordingTask::make(i, i == 50), param(shared));
      }
      queue->wait();
      // An exception leaving a std::thread function would terminate the process, so whichever
      // waiter gets the failure must catch it here.
      try {
        sharedQueue->wait();
      } catch (const Failure&) {
        // one of the threads receives the shared queue's failure
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(own[t].ran, kTasks);
    // Queue t was made with 1 + t threads, so the first may run only one task at a time and the
    // last up to four.
    EXPECT_LE(own[t].mostAtOnce, 1 + t);
  }
  EXPECT_EQ(shared.ran, kThreads * kTasks);
  EXPECT_EQ(shared.destroyed, kThreads * kTasks);
  EXPECT_LE(shared.mostAtOnce, 3);
}

// Letting go of the last reference has to act like a wait that swallows the failure; the counts
// are read straight after the block, with no other synchronisation.
TEST(ApcQueueLifetime, ReleasingTheQueueLetsQueuedTasksFinish) {
  Context context;
  {
    OdApcQueuePtr queue = pool().newMTQueue();
    for (int i = 0; i < 50; ++i)
      queue->addEntryPoint(RecordingTask::make(i, i == 3), param(context));
  }  // no wait: the last reference finishes the work, and the failure dies with the queue
  EXPECT_EQ(context.ran, 50);
  EXPECT_EQ(context.destroyed, 50);
}

TEST(ThreadPoolModule, LoadingItOffersTheServiceAndUnloadingTakesItAway) {
  // Earlier tests may have loaded the module through pool(), so it is unloaded first to start from
  // a known state.
  odThreadPoolModuleUninitApp();
  OdRxSystemServices services;
  odInitialize(&services);
  // Initialising the system alone must not offer the service; only loading the module does.
  EXPECT_EQ(odThreadsCounter().getThreadPoolService(), nullptr);

  OdRxModulePtr module = odrxDynamicLinker()->loadApp(OdString(kOdThreadPoolModuleName), false);
  ASSERT_FALSE(module.isNull());
  OdRxThreadPoolService* service = odThreadsCounter().getThreadPoolService();
  ASSERT_NE(service, nullptr);
  EXPECT_GE(service->numCPUs(), 1);

  Context context;
  OdApcQueuePtr queue = service->newMTQueue(2);
  queue->addEntryPoint(RecordingTask::make(1, false), param(context));
  queue->wait();
  EXPECT_EQ(context.ran, 1);

  module.release();
  odUninitialize();
  EXPECT_EQ(odThreadsCounter().getThreadPoolService(), nullptr);
}

TEST(ThreadPoolModule, UnloadingItEndsTheWorkersAndAQueueStillHeldRunsItsTasksInItsWait) {
  Context context;
  OdApcQueuePtr queue = pool().newMTQueue();
  for (int i = 0; i < 20; ++i) queue->addEntryPoint(RecordingTask::make(i, false), param(context));
  EXPECT_GT(OdTbbThreadPoolService::instance().workers().workerThreads(), 0);
  odThreadPoolModuleUninitApp();  // before the wait: the workers finish what is queued first
  EXPECT_EQ(OdTbbThreadPoolService::instance().workers().workerThreads(), 0);
  // No wait has been called yet, so these runs can only be due to the unloading.
  EXPECT_EQ(context.ran, 20);

  // Obtained while the module is unloaded; the comparison further down shows that loading it again
  // offers the same object.
  OdRxThreadPoolService& service = OdTbbThreadPoolService::instance();
  // There are no workers now, so the thread that calls wait has to run these ten itself.
  for (int i = 0; i < 10; ++i) queue->addEntryPoint(RecordingTask::make(i, false), param(context));
  queue->wait();
  EXPECT_EQ(context.ran, 30);
  EXPECT_EQ(context.destroyed, 30);
  queue.release();

  // Loaded again, the pool starts its workers with the next task.
  EXPECT_EQ(&pool(), &service);
  OdApcQueuePtr again = pool().newMTQueue();
  again->addEntryPoint(RecordingTask::make(1, false), param(context));
  again->wait();
  // 20 before the unloading, 10 without workers and 1 after loading again.
  EXPECT_EQ(context.ran, 31);
}

}  // namespace
