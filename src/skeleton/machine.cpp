/*
 * Releases a machine's height events one at a time: the first sets the start angle, and each later
 * one, when processed, changes the angle and then has its successor queued.
 */
#include "skeleton/machine.h"

#include <algorithm>
#include <stdexcept>

#include "skeleton/collision_q.h"
#include "skeleton/skeleton.h"

void addDirectionEvent(Machine& machine, double angle, double height) {
  // currentEvent points into the events vector once started, so growing or sorting it then could
  // leave that pointer dangling or on another event.
  if (machine.nextIndex != -1) throw std::logic_error("machine already started");
  machine.events.push_back(DirectionHeightEvent{angle, &machine, height});
  // Events mostly come in height order (heights that are numbers, each no lower than the one
  // before): then the sort would leave them as they are.
  const bool ordered =
      std::adjacent_find(machine.events.begin(), machine.events.end(),
                         [](const DirectionHeightEvent& a, const DirectionHeightEvent& b) {
                           return !(a.height <= b.height);
                         }) == machine.events.end();
  // Events of equal height keep the order they were added in.
  if (!ordered)
    std::stable_sort(machine.events.begin(), machine.events.end(),
                   [](const DirectionHeightEvent& a, const DirectionHeightEvent& b) {
                     return a.height < b.height;
                   });
  // This is the angle added last, whatever its height; starting the machine resets it to the first
  // event's.
  machine.currentAngle = angle;
}

void Machine::addNextEvent(CollisionQ& q) {
  if (events.empty()) throw std::runtime_error("I need height events!");
  if (nextIndex == -1) {
    if (events.front().height != 0)
      throw std::runtime_error(
          "You have to think really hard about how the first event sets it's angle before you do "
          "this");
    currentAngle = events.front().angle;
    currentEvent = &events.front();
    nextIndex = 1;
  } else {
    ++nextIndex;
  }
  // With heights 0, 5 and 9, the first call queues 5, the second 9, and the third returns here
  // with currentEvent still on 9.
  if (nextIndex >= static_cast<int>(events.size())) return;
  currentEvent = &events[static_cast<std::size_t>(nextIndex)];
  q.addOtherEvent(currentEvent);
}

bool DirectionHeightEvent::process(Skeleton& skeleton) const {
  machine->currentAngle = angle;
  skeleton.changeDirection(*this);
  machine->addNextEvent(skeleton.queue());
  return true;
}
