/*
 * Keeps two replaceable callbacks in atomics and forwards label drawing and export to them. Each
 * call loads its pointer once, so the null test and the call use the same value, and a null
 * viewport or target does nothing.
 */
#include "rooms/room_label_hooks.h"

#include <atomic>

namespace {
// Set once at start-up, read from the drawing passes.
std::atomic<void (*)(const VhRoomObj&, OdGiViewportDraw*)> g_draw{nullptr};
std::atomic<void (*)(const VhRoomObj&, OdDbDatabase*, int)> g_write{nullptr};
}  // namespace

VhRoomLabelHooks setRoomLabelHooks(const VhRoomLabelHooks& hooks) {
  VhRoomLabelHooks previous;
  previous.draw = g_draw.exchange(hooks.draw);
  previous.write = g_write.exchange(hooks.write);
  return previous;
}

void drawRoomLabels(const VhRoomObj& room, OdGiViewportDraw* pVd) {
  if (const auto draw = g_draw.load(); draw && pVd) draw(room, pVd);
}

void writeRoomLabels(const VhRoomObj& room, OdDbDatabase* target, int displayMode) {
  if (const auto write = g_write.load(); write && target) write(room, target, displayMode);
}
