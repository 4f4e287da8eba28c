// The building document's display services: the roof slope width method, the display mode of
// each view and the north arrow's colour.
#include "document/vh_arch_doc.h"
#include "elements/vh_wall_obj.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/gs/OdGsView.h"
#include "roofs/vh_roof_base_obj.h"
#include "roofs/vh_roof_guest_obj.h"
#include "roofs/vh_skylight_obj.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_obj.h"
#include "structures/vh_arch_settings.h"
#include "views/vh_view_2d.h"
#include "views/vh_view_base.h"

namespace {
// The modes a view can be given run from 0 to 255, so this value cannot be mistaken for one of
// them.
constexpr std::uint16_t kNoViewMode = 0xFFFF;
}  // namespace

void VhArchDoc::setRoofSlopeWidthMethod(std::int32_t method) {
  const OdDbObjectId id = getArchSettingsId();
  if (id.isNull()) return;
  VhArchSettingsPtr settings = id.safeOpenObject(OdDb::kForWrite);
  if (method == 0 || method == 1) settings->setRoofSlopeWidthMethod(static_cast<OdUInt8>(method));
  // Ends the write access before the walk, so the settings are not still held for writing while
  // entities are being marked.
  settings.release();
  // Whatever follows the slopes' thickness is drawn again: walls (their faces under roofs),
  // roofs, skylights, roof guests, rooms (their volumes) and room groups.
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(database()->getModelSpaceId());
  if (space.isNull()) return;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbObjectPtr object = it->objectId().openObject(OdDb::kForNotify);
    OdDbEntity* entity = object.isNull() ? nullptr : OdDbEntity::cast(object.get()).get();
    if (!entity) continue;
    // Walls and rooms keep computed caches that have to be marked out of date before the redraw.
    // The four classes tested below only need new graphics, and any other entity is skipped by the
    // continue.
    if (const auto* wall = dynamic_cast<const VhWallObj*>(entity)) wall->markCachesOutOfDate();
    else if (const auto* room = dynamic_cast<const VhRoomObj*>(entity)) room->markCachesOutOfDate();
    else if (!dynamic_cast<const VhRoofBaseObj*>(entity) && !dynamic_cast<const VhSkylightObj*>(entity) &&
             !dynamic_cast<const VhRoofGuestObj*>(entity) &&
             !dynamic_cast<const VhRoomGroupObj*>(entity))
      continue;
    entity->recordGraphicsModified(true);
  }
}

// Uses the stored settings id as it stands and does not make missing settings. Without them the
// mode is not stored and the view is not redrawn either.
void VhArchDoc::setViewMode(VhViewBase& view, std::int32_t mode) {
  if (archSettingsId_.isNull()) return;
  OdDbObjectPtr object = archSettingsId_.openObject(OdDb::kForWrite);
  if (object.isNull()) return;
  VhArchSettingsPtr settings = object;  // another class raises the wrong-class error
  settings->setViewMode(view.viewportId(), mode);
  // Both pointers refer to the same settings object, so both must let go before its write access
  // ends and the redraw can read the new mode.
  settings.release();
  object.release();
  view.invalidate();
  if (OdGsView* gsView = view.activeGsView()) gsView->invalidate();
  view.requestRedraw();
}

std::uint16_t VhArchDoc::viewMode(const VhViewBase& view) {
  if (archSettingsId_.isNull()) return kNoViewMode;
  OdDbObjectPtr object = archSettingsId_.openObject();
  if (object.isNull()) return kNoViewMode;
  VhArchSettingsPtr settings = object;
  return static_cast<std::uint16_t>(settings->getViewMode(view.viewportId()));
}

// Only a 2D plan view has the arrow control read here. With any other active view, or none, the
// result is false and the caller's colour stays untouched.
bool VhArchDoc::activeNorthArrowColour(OdCmEntityColor& colour) const {
  const auto* plan = dynamic_cast<const VhView2D*>(getActiveView());
  if (plan == nullptr) return false;
  const OdCmEntityColor& shown = plan->azimuthCtrl().color();
  colour = OdCmEntityColor(shown.red(), shown.green(), shown.blue());
  return true;
}

// The cast is needed because getArchSettingsId is not const: it makes a missing settings object,
// so this query can change the drawing.
int VhArchDoc::commandRoofSlopeWidthMethod() const {
  // Without settings the slopes are measured as the settings' default does.
  const OdDbObjectId id = const_cast<VhArchDoc*>(this)->getArchSettingsId();
  if (id.isNull()) return 1;
  VhArchSettingsPtr settings = openAsOrNull<VhArchSettings>(id);
  return settings.isNull() ? 1 : settings->roofSlopeWidthMethod();
}
