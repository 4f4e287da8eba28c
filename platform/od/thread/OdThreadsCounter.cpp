/*
 * Holds the process's one counter, built on the first call.
 */
#include "od/thread/OdThreadsCounter.h"

OdThreadsCounter& odThreadsCounter() {
  static OdThreadsCounter counter;
  return counter;
}
