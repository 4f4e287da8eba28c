// What sets the angle of an edge: its height events, the first of which gives the start angle.
#pragma once

#include <string>
#include <vector>

#include "skeleton/skeleton_tolerances.h"

class Machine;

// A change of a machine's edges' angle at a height.
struct DirectionHeightEvent {
  double angle = kSkeletonDefaultAngle;
  Machine* machine = nullptr;
  double height = 0;
};

class Machine {
public:
  std::vector<DirectionHeightEvent> events;  // ascending height
  std::string name = "unnamed machine";
  double currentAngle = kSkeletonDefaultAngle;
  const DirectionHeightEvent* currentEvent = nullptr;
  int nextIndex = -1;

  // Starts the machine: its first event must be at height 0 and sets the angle. A machine whose
  // later events would change the angle in mid-flight is refused with a std::runtime_error, as the
  // solver keeps each face's plane for the whole run.
  void addNextEvent();
};

// Appends a direction event at height 0 with this angle and makes it the current angle.
void addDirectionEvent(Machine& machine, double angle);
