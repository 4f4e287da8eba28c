#pragma once
// The plan view's camera on a storey: the target at the level's elevation, seen from +Z with +Y
// up, and a slab of kLevelClipHalfDepth above and below the target, so that only what lies at
// the level is drawn. The drawing's viewport record behind the view gets the same camera.

class VhViewBase;

// Metres either side of the level's elevation that the plan view draws: elements of the level
// lie on its floor plane, those of the neighbouring storeys a storey height away.
inline constexpr double kLevelClipHalfDepth = 0.02;

// False, the view untouched, when the view has no graphics view.
bool applyLevelCamera(VhViewBase& view, double elevation);
