// What sets the angle of an edge: its height events, the first of which gives the start angle and
// each later one a new angle from its height on.
#pragma once

#include <string>
#include <vector>

#include "skeleton/skeleton_tolerances.h"

class Machine;
class Skeleton;
class CollisionQ;

// A change of a machine's edges' angle at a height.
struct DirectionHeightEvent {
  double angle = kSkeletonDefaultAngle;
  Machine* machine = nullptr;
  double height = 0;

  double getHeight() const { return height; }
  // Gives the machine's edges the new angle from this height on; the wavefront is cut there and
  // rises again from the cut. Always changes the topology.
  bool process(Skeleton& skeleton) const;
};

class Machine {
public:
  std::vector<DirectionHeightEvent> events;  // ascending height
  std::string name = "unnamed machine";
  double currentAngle = kSkeletonDefaultAngle;
  const DirectionHeightEvent* currentEvent = nullptr;
  int nextIndex = -1;

  // Steps to the next event. The first call starts the machine: its first event sets the angle.
  // Each later event is queued in q in turn. Events must not be added once the machine started.
  void addNextEvent(CollisionQ& q);
};

// Adds a direction event at this height (0: the start angle), keeping the events sorted by height;
// the angle becomes the machine's current angle.
void addDirectionEvent(Machine& machine, double angle, double height = 0);
