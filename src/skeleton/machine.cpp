#include "skeleton/machine.h"

#include <algorithm>
#include <stdexcept>

void addDirectionEvent(Machine& machine, double angle) {
  machine.events.push_back(DirectionHeightEvent{angle, &machine, 0});
  std::stable_sort(machine.events.begin(), machine.events.end(),
                   [](const DirectionHeightEvent& a, const DirectionHeightEvent& b) {
                     return a.height < b.height;
                   });
  machine.currentAngle = angle;
}

void Machine::addNextEvent() {
  if (events.empty()) throw std::runtime_error("I need height events!");
  if (nextIndex == -1) {
    if (events.front().height != 0)
      throw std::runtime_error(
          "You have to think really hard about how the first event sets it's angle before you do "
          "this");
    currentAngle = events.front().angle;
    currentEvent = &events.front();
    nextIndex = 1;
  }
  if (nextIndex < static_cast<int>(events.size()))
    throw std::runtime_error("direction changes above the eaves are not supported");
}
