#pragma once
// The labels a room shows beside itself (its own framed label, the circled titles of its floor
// and ceiling parts) are legend entities of the views, which sit above the rooms: the views give
// the rooms the way to draw and to export them. Until they do, rooms show no labels.

class OdDbDatabase;
class OdGiViewportDraw;
class VhRoomObj;

struct VhRoomLabelHooks {
  // The room's labels through the viewport (the plan view; nothing in 3D).
  void (*draw)(const VhRoomObj& room, OdGiViewportDraw* pVd) = nullptr;
  // The room's labels as plain entities in the target's model space, in the display mode.
  void (*write)(const VhRoomObj& room, OdDbDatabase* target, int displayMode) = nullptr;
};

// Installs the hooks; the previous ones are returned.
VhRoomLabelHooks setRoomLabelHooks(const VhRoomLabelHooks& hooks);
void drawRoomLabels(const VhRoomObj& room, OdGiViewportDraw* pVd);
void writeRoomLabels(const VhRoomObj& room, OdDbDatabase* target, int displayMode);
