#pragma once
// The values of the grip protocol between entities and the grip manager: how a grip is drawn,
// what happens to it, the flags of a grip record and of a hot-grip call. The results a hot-grip
// function answers are OdResult eWarm (317: show the grip warm) and eRebuild (318: rebuild the
// entity's grips).

namespace OdDbGripOperations {

// How a grip is drawn; also the grip's status in the manager.
enum DrawType { kWarmGrip = 0, kHoverGrip = 1, kHotGrip = 2, kDragImageGrip = 3 };

// What happens to a grip, reported to the record's status function.
enum GripStatus { kGripStart = 0, kGripEnd = 1, kGripAbort = 2, kStretch = 3, kMove = 4, kRotate = 5, kScale = 6,
                  kMirror = 7 };

// The stages of a grip drag, reported to the dragged entity.
enum DragStat { kDragStart = 0, kDragEnd = 1, kDragAbort = 2 };

// Flags of a hot-grip or hover call.
enum GripContextFlags { kSharedGrip = 1, kMultiHotGrip = 2 };

// Flags of a grip record.
enum GripFlags {
  kSkipWhenShared = 1,             // another grip at the same point is shown instead
  kDrawAtDragImageGripPoint = 8,   // a dragged grip is drawn where the drag has taken it
  kTriggerGrip = 16,               // a click runs the hot-grip function; the grip does not turn hot
  kMapGripHotToRtClk = 64,         // a click on the hot grip opens the right-click menu
};

}  // namespace OdDbGripOperations
